/*
 * Deletes stale side files under a set of folder trees, a bounded slice of entries per call. The
 * constructor resolves, de-duplicates and un-nests the folders through walkedFolders. Each walk()
 * then takes entries from the QDirIterator kept in m_walk, opening the next folder when the
 * current one runs dry. Because the iterator lives between calls, a slice resumes where the last
 * one stopped. A side file goes only if it is neither a folder nor a link and has gone unmodified
 * for SideFiles::StaleSeconds. The counters of slices, entries and removals add up across calls.
 */
#include "SideFileSweep.h"

#include "SideFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The folders as they lie on disk, each once, without those inside another.
QStringList walkedFolders(const QStringList &folders)
{
    QStringList real;
    for (const QString &folder : folders) {
        // canonicalFilePath resolves links and ".." and is empty for a path that does not exist,
        // so missing folders drop out here.
        const QString path = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        if (!path.isEmpty() && QFileInfo(path).isDir())
            real << path;
    }
    QStringList kept;
    for (const QString &path : real) {
        // Nested means the path starts with another one plus '/': "/a/b" lies under "/a", but
        // "/ab" does not. The root needs its own test, since "/" plus '/' would never be a prefix.
        const bool inside = std::any_of(real.cbegin(), real.cend(), [&path](const QString &other) {
            return path.startsWith(other + QLatin1Char('/')) || (other == QLatin1String("/") && path != other);
        });
        // Two spellings of one folder become the same canonical path, and this keeps it once.
        if (!inside && !kept.contains(path))
            kept << path;
    }
    return kept;
}

} // namespace

SideFileSweep::SideFileSweep() = default;

SideFileSweep::SideFileSweep(const QStringList &folders, int entriesPerSlice)
    : m_folders(walkedFolders(folders))
    , m_perSlice(qMax(1, entriesPerSlice))
{
}

SideFileSweep::SideFileSweep(SideFileSweep &&other) noexcept = default;
SideFileSweep &SideFileSweep::operator=(SideFileSweep &&other) noexcept = default;
SideFileSweep::~SideFileSweep() = default;

bool SideFileSweep::done() const
{
    // Done only when no iterator is open and no folder is left to open.
    return !m_walk && m_folders.isEmpty();
}

bool SideFileSweep::walk()
{
    if (done())
        return true;
    ++m_slices;
    // Anything modified after this cutoff (now minus 600 s) may belong to a live transfer and is
    // kept.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-SideFiles::StaleSeconds);
    // Folders are entries too: a tree of empty folders still ends a slice.
    const QDir::Filters kinds = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Every entry counts, side file or not, so a slice is bounded by entries walked and not by
    // removals.
    for (int walked = 0; walked < m_perSlice;) {
        if (!m_walk) {
            if (m_folders.isEmpty())
                break;
            m_walk = std::make_unique<QDirIterator>(m_folders.takeFirst(), kinds, QDirIterator::Subdirectories);
        }
        // An exhausted iterator is dropped without counting an entry, so the same slice goes on
        // into the next folder.
        if (!m_walk->hasNext()) {
            m_walk.reset();
            continue;
        }
        const QString path = m_walk->next();
        ++walked;
        ++m_entries;
        if (!SideFiles::isSideFile(m_walk->fileName()))
            continue;
        const QFileInfo info = m_walk->fileInfo();
        // Folders and links named like side files stay; only plain files this old are removed.
        if (info.isDir() || info.isSymLink() || info.lastModified().toUTC() > before)
            continue;
        // A removal that fails is not counted and leaves the file for a later sweep.
        if (QFile::remove(path))
            ++m_removed;
    }
    // If the last slice ends exactly on the last entry, the iterator is still open and this is
    // false; the next call finds it empty and returns true.
    return done();
}
