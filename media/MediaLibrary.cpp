/*
 * Keeps the media index (four parallel lists of paths, checksums, sizes and permissions, stored
 * '|'-joined in an encrypted parameter file) in step with an operation journal whose AJOUTER,
 * SUPPRIMER and PERMISSION records the server replays. Outside a batch each change writes the
 * index at once, then the journal, and puts the lists back if either write fails. Inside a batch
 * (beginBatch(), or waitWhileHeld() while a worker holds the index turn) writeIndex() only marks
 * the lists dirty and journal() queues records and changes; takeBatch(), write() and endBatch()
 * then commit them together, possibly off the GUI thread. The MediaIndexTurn generation shows when
 * a worker replaced the index, and rebase() replays the batch's changes on what it left. Failures
 * are gathered as (title, text) pairs for takeReports().
 */
#include "MediaLibrary.h"

#include "Checksum.h"
#include "ClassLog.h"
#include "ClassParam.h"
#include "MediaFileOwner.h"
#include "MediaIndexTurn.h"
#include "OperationJournal.h"
#include "SlicedCopy.h"
#include "TransferPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Keys of the index file; the four lists share their row numbers.
const QString kPath = QStringLiteral("FILEPATH");
const QString kChecksum = QStringLiteral("FILECHK");
const QString kSize = QStringLiteral("FILESIZE");
const QString kPermission = QStringLiteral("FILEPATHPERMISSION");
const QString kAdministrator = QStringLiteral("ADMINISTRATEUR");

// "NULL" (absent key) reads as no list at all.
bool readList(ClassParam &store, const QString &key, QStringList *list)
{
    const QString value = store.getInfoBalise(key);
    // A missing key and an empty one differ: an empty value still gives a one-item list of "".
    if (value == QLatin1String("NULL")) {
        list->clear();
        return false;
    }
    *list = value.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    return true;
}

QStringList listOf(ClassParam &store, const QString &key)
{
    QStringList list;
    readList(store, key, &list);
    return list;
}

QString at(const QStringList &list, int i)
{
    // Out-of-range rows read as empty, so entry() works on lists shorter than FILEPATH.
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

void padTo(QStringList &list, int size)
{
    while (list.size() < size)
        list.append(QString());
}

void fitTo(QStringList &list, int size)
{
    padTo(list, size);
    // Pads or cuts the list to exactly `size` items: 5 items with size 3 lose the last two, 2
    // items gain one empty item.
    list.erase(list.begin() + size, list.end());
}

// What the parameter file refuses to store: the write would fail.
bool storable(const QString &value)
{
    return !value.contains(QChar(0)) && !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}

QString sizeOf(const QString &file)
{
    const QFileInfo info(file);
    // A missing file or a folder counts as size "0".
    return QString::number(info.isFile() ? info.size() : 0);
}

} // namespace

MediaLibrary::MediaLibrary(const QString &workFolder)
    : m_work(workFolder)
{
    // With the trailing slash, relative paths such as "TEMP/MEDIA.orvex" can be appended directly.
    if (!m_work.isEmpty() && !m_work.endsWith(QLatin1Char('/')))
        m_work += QLatin1Char('/');
}

QString MediaLibrary::indexFile() const
{
    return work(QStringLiteral("TEMP/MEDIA.orvex"));
}

QString MediaLibrary::journalFile() const
{
    return work(QStringLiteral("TEMP/INFOMEDIA.orvex"));
}

QString MediaLibrary::folder(int type)
{
    switch (type) {
    case Picture: return QStringLiteral("IMAGE/");
    case Video: return QStringLiteral("VIDEO/");
    case TextPoster: return QStringLiteral("TEXT/");
    default: return QString();
    }
}

QString MediaLibrary::companion(const QString &path)
{
    // Every ".png" in the path is replaced, not only the ending; a path without ".png" comes back
    // unchanged, so callers check text != path.
    return QString(path).replace(QLatin1String(".png"), QLatin1String(".txt"));
}

QString MediaLibrary::storedName(const QString &chosenName, int type, const QTime &now)
{
    // Accented letters keep their plain form so the name stays readable
    // once only plain characters remain.
    QString plain;
    // Decomposed form splits an accented letter into its base letter and a non-spacing mark, and
    // the mark is dropped below.
    for (const QChar c : chosenName.normalized(QString::NormalizationForm_D)) {
        switch (c.unicode()) {
        case 0x0153: plain += QLatin1String("oe"); break;
        case 0x0152: plain += QLatin1String("OE"); break;
        case 0x00E6: plain += QLatin1String("ae"); break;
        case 0x00C6: plain += QLatin1String("AE"); break;
        case 0x00DF: plain += QLatin1String("ss"); break;
        case 0x00F8: plain += QLatin1Char('o'); break;
        case 0x00D8: plain += QLatin1Char('O'); break;
        default:
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c;
        }
    }
    QString cleaned;
    for (const QChar c : qAsConst(plain)) {
        const ushort u = c.unicode();
        // Only ASCII letters, digits, dots and spaces remain; any other character is dropped.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == ' ')
            cleaned += c;
    }
    // The last dot splits off the extension, so "a.b.png" keeps ".png" and base "a.b".
    const int dot = cleaned.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? cleaned : cleaned.left(dot);
    QString extension = dot < 0 ? QString() : cleaned.mid(dot);
    // For a picture the extension is cut to four characters, dot included.
    if (type == Picture)
        extension = extension.left(4);
    // Traced: "Photo été!.JPEG" at 14:05:09 as a picture becomes "Photo ete.JPEG", then ".JPEG" is
    // cut to ".JPE", giving "Photo ete-140509.JPE".
    return base + QLatin1Char('-') + now.toString(QStringLiteral("hhmmss")) + extension;
}

bool MediaLibrary::copyNew(const QString &from, const QString &to)
{
    SlicedCopy copy;
    if (!copy.start(from, to))
        return false;
    // Steps of up to 1000 ms until the copy ends; unlike ImportJob, this blocks the caller until
    // the whole file is copied.
    while (!copy.step(1000)) {
    }
    return copy.ok();
}

MediaLibrary::Check MediaLibrary::checkImport(int type, const QString &chosenName, qint64 bytes, int usedMo,
                                              int maxMo, bool ios)
{
    // The quota is checked first, so a file that fails both checks is reported as QuotaReached.
    if (!fitsQuota(type, bytes, usedMo, maxMo))
        return Check::QuotaReached;
    // A video name may have up to 50 characters: 51 is refused.
    if (type == Video)
        return chosenName.size() >= 51 ? Check::NameTooLong : Check::Accepted;
    // Other names may have up to 30 characters, or 60 when `ios` is set: a 31-character picture
    // name passes only with `ios`.
    return chosenName.size() > (ios ? 60 : 30) ? Check::NameTooLong : Check::Accepted;
}

bool MediaLibrary::fitsQuota(int type, qint64 bytes, int usedMo, int maxMo)
{
    // Only a video's own size counts: with 95 of 100 Mo used, a video that toMo() puts at 6 Mo
    // gives 101 and is refused, while any picture passes because 95 < 100.
    return (type == Video ? usedMo + toMo(bytes) : usedMo) < maxMo;
}

bool MediaLibrary::safePath(const QString &path)
{
    return !path.isEmpty() && !path.contains(QLatin1Char('|')) && !path.contains(QLatin1Char('\r'))
        && !path.contains(QLatin1Char('\n'));
}

double MediaLibrary::quotaPercent(int usedMo, int maxMo)
{
    // 45 of 300 Mo gives 15.0; a zero quota gives 0 rather than a division by zero.
    return maxMo > 0 ? double(usedMo) / double(maxMo) * 100.0 : 0.0;
}

bool MediaLibrary::isAdministrator(const QString &userType)
{
    return userType == QLatin1String("ADMIN") || userType == kAdministrator;
}

bool MediaLibrary::load()
{
    // A batch holds the newest state itself.
    if (m_batch)
        return true;
    // The generation is noted before the read, so takeBatch() can tell when a worker has replaced
    // the index since then.
    m_seen = MediaIndexTurn::of(m_work)->generation();
    ClassParam store;
    const bool read = store.getParamCrypt(indexFile(), QStringList{QStringLiteral("ALL")}, 0);
    if (!read)
        store.BALISE.clear();
    m_hasPaths = readList(store, kPath, &m_paths);
    m_hasChecksums = readList(store, kChecksum, &m_checksums);
    m_hasSizes = readList(store, kSize, &m_sizes);
    m_hasPermissions = readList(store, kPermission, &m_permissions);
    // A present but empty FILEPATH is an index without files, not one file
    // with an empty path.
    if (m_paths == QStringList{QString()})
        m_paths.clear();
    // Every list as long as FILEPATH, so that an append lands on its own
    // entry and never next to another file's stale one.
    fitTo(m_checksums, m_paths.size());
    fitTo(m_permissions, m_paths.size());
    // The sizes are fitted only when the file has them, so an index without FILESIZE is not given
    // one on the next write.
    if (m_hasSizes)
        fitTo(m_sizes, m_paths.size());
    dropForeignEntries();
    pathsMoved();
    return read;
}

void MediaLibrary::dropForeignEntries()
{
    // Walks backwards so removing a row does not shift rows still to be checked.
    for (int i = m_paths.size() - 1; i >= 0; --i) {
        const QString path = m_paths.at(i);
        if (TransferPaths::isMediaPath(path))
            continue;
        for (QStringList *list : {&m_paths, &m_checksums, &m_sizes, &m_permissions}) {
            if (i < list->size())
                list->removeAt(i);
        }
        // Each foreign path is logged once per library, however often it is reloaded.
        if (m_dropped.contains(path))
            continue;
        m_dropped.append(path);
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Entrée de l'index retirée: ") + TransferPaths::printable(path));
    }
}

int MediaLibrary::indexOf(const QString &path) const
{
    if (path.isEmpty())
        return -1;
    // Built lazily on the first lookup. With duplicate paths the first row wins, as append() also
    // keeps.
    if (!m_rowOfBuilt) {
        m_rowOf.reserve(m_paths.size());
        for (int i = 0; i < m_paths.size(); ++i) {
            if (!m_rowOf.contains(m_paths.at(i)))
                m_rowOf.insert(m_paths.at(i), i);
        }
        m_rowOfBuilt = true;
    }
    return m_rowOf.value(path, -1);
}

MediaLibrary::Entry MediaLibrary::entry(int i) const
{
    return {at(m_paths, i), at(m_checksums, i), at(m_permissions, i), at(m_sizes, i)};
}

qint64 MediaLibrary::usedBytes() const
{
    qint64 sum = 0;
    // An empty or non-numeric size adds 0.
    for (const QString &size : m_sizes)
        sum += size.toLongLong();
    return sum;
}

void MediaLibrary::loadLogin()
{
    // Within a batch the login file is read once, when the batch starts.
    if (m_batch && m_loginRead)
        return;
    ClassParam login;
    if (!login.getParamCrypt(work(QStringLiteral("LoginCrypt.orvex")), QStringList{QStringLiteral("ALL")}, 0))
        login.BALISE.clear();
    m_users = listOf(login, QStringLiteral("USERLIST"));
    m_userRows = listOf(login, QStringLiteral("PLAYPERMISSION"));
    m_loginRead = true;
}

QString MediaLibrary::permissionOf(const QString &userName, const QString &userType, bool companion) const
{
    const int i = m_users.indexOf(userName);
    const bool listed = i >= 0 && i < m_userRows.size();
    // An administrator gets the administrator row for a listed user, and for a text poster's
    // companion even when unlisted; anyone else gets their own row, or an empty one when unlisted.
    if (isAdministrator(userType) && (listed || companion))
        return kAdministrator;
    return listed ? m_userRows.at(i) : QString();
}

void MediaLibrary::beginBatch()
{
    if (m_batch)
        return;
    // The batch starts from the index as it is on disk now.
    load();
    startBatch();
}

void MediaLibrary::startBatch()
{
    // The state before the batch, which abandonBatch() restores and endBatch() judges against.
    m_before = {m_paths, m_checksums, m_sizes, m_permissions};
    // Forces loadLogin() to read afresh for the new batch.
    m_loginRead = false;
    loadLogin();
    m_batch = true;
    m_dirty = false;
    m_changes.clear();
}

void MediaLibrary::waitWhileHeld()
{
    // The lists as last read or changed are the newest this library knows;
    // what the worker leaves is taken in by rebase().
    if (m_batch || !MediaIndexTurn::of(m_work)->held())
        return;
    startBatch();
    // The batch is committed by writeWaiting() once the worker has let go of the index.
    m_waiting = true;
}

bool MediaLibrary::mayWriteOffThread() const
{
    return !MediaIndexTurn::of(m_work)->held();
}

bool MediaLibrary::writeWaiting()
{
    // Nothing waits, or the worker still holds the index: nothing to do yet, and no failure.
    if (!m_waiting || MediaIndexTurn::of(m_work)->held())
        return true;
    return commitBatch();
}

void MediaLibrary::rebase()
{
    const QList<QStringList> changes = m_changes;
    // The batch flag is cleared only so load() reads the file instead of returning early.
    m_batch = false;
    load();
    m_batch = true;
    // The reloaded lists become the pre-batch state, then the batch's changes are applied again on
    // top of them.
    m_before = {m_paths, m_checksums, m_sizes, m_permissions};
    for (const QStringList &change : changes)
        replay(change);
    m_dirty = m_dirty || !changes.isEmpty();
}

void MediaLibrary::replay(const QStringList &change)
{
    const QString kind = change.value(0);
    // Sizes are measured again on the new lists rather than copied from the old ones.
    if (kind == QLatin1String("SIZES")) {
        m_sizes = sizesNow();
        m_hasSizes = true;
        return;
    }
    const Entry e{change.value(1), change.value(2), change.value(3), change.value(4)};
    const int i = indexOf(e.path);
    // LOCAL entries leave the index like SUPPRIMER but are never journalled.
    if (kind == QLatin1String("SUPPRIMER") || kind == QLatin1String("LOCAL")) {
        if (i >= 0)
            takeAt(i);
    } else if (kind == QLatin1String("PERMISSION")) {
        if (i < 0)
            return;
        padTo(m_permissions, i + 1);
        m_permissions[i] = e.permission;
        m_hasPermissions = true;
    } else if (kind == QLatin1String("AJOUTER")) {
        // A replayed AJOUTER replaces any row of that path and lands at the end, as add() put it.
        if (i >= 0)
            takeAt(i);
        append(e);
    }
}

void MediaLibrary::append(const Entry &e)
{
    // Keeps the lookup map valid without rebuilding it; a path already mapped keeps its earlier
    // row.
    if (m_rowOfBuilt && !m_rowOf.contains(e.path))
        m_rowOf.insert(e.path, m_paths.size());
    m_paths.append(e.path);
    m_checksums.append(e.checksum);
    m_permissions.append(e.permission);
    // Sizes are appended only while the index has a FILESIZE list, keeping its length equal to
    // FILEPATH's.
    if (m_hasSizes)
        m_sizes.append(e.size);
    m_hasPaths = m_hasChecksums = m_hasPermissions = true;
}

bool MediaLibrary::commitBatch()
{
    // A worker writes the index: the batch waits for its result and goes
    // on what it left (writeWaiting()), as a single change does.
    if (m_batch && writtenByAnother()) {
        // Reports success: the batch stays open and writeWaiting() commits it later.
        m_waiting = true;
        return true;
    }
    BatchWrite batch = takeBatch();
    // The write goes through MediaFileOwner's apply() for this work folder.
    MediaFileOwner::of(m_work)->apply([&batch] {
        write(&batch);
        return true;
    });
    return endBatch(batch);
}

bool MediaLibrary::writtenByAnother() const
{
    const MediaIndexTurn *turn = MediaIndexTurn::of(m_work);
    return turn->held() && !turn->heldBy(this);
}

MediaLibrary::BatchWrite MediaLibrary::takeBatch(bool offThread)
{
    BatchWrite batch;
    if (!m_batch)
        return batch;
    // A worker replaced the index since it was read: the batch goes on it.
    if (m_seen != MediaIndexTurn::of(m_work)->generation())
        rebase();
    m_waiting = false;
    m_changes.clear();
    // The turn is taken only when the caller asks for an off-thread write and take() grants it.
    m_offThread = offThread && MediaIndexTurn::of(m_work)->take(this);
    // Kept so endBatch() can judge the write against the state before this batch.
    m_committing = m_before;
    m_batch = false;
    batch.batch = true;
    batch.indexFile = indexFile();
    batch.journalFile = journalFile();
    batch.records = m_records;
    m_records.clear();
    // Records only for what the index holds; an index only with its records.
    if (m_dirty)
        batch.values = indexValues();
    return batch;
}

void MediaLibrary::write(BatchWrite *batch)
{
    if (!batch->values.isEmpty()) {
        // Without an index there is nothing to update: the journal alone
        // carries the change.
        batch->noIndex = !QFileInfo::exists(batch->indexFile);
        if (!batch->noIndex) {
            ClassParam store;
            batch->indexWritten = store.setParamsCrypt(batch->indexFile, batch->values, &batch->indexWhy);
            // An index write that failed stops here, so no record is journalled for lists that
            // were not saved.
            if (!batch->indexWritten)
                return;
        }
    }
    const bool existed = QFileInfo::exists(batch->journalFile);
    batch->journalled = OperationJournal::appendAll(batch->journalFile, batch->records, &batch->journalError);
    // True when the journal existed or exists now, which tells a write failure from a failed
    // creation.
    batch->journalCreated = existed || QFileInfo::exists(batch->journalFile);
}

bool MediaLibrary::endBatch(const BatchWrite &batch)
{
    if (m_offThread) {
        m_offThread = false;
        MediaIndexTurn *turn = MediaIndexTurn::of(m_work);
        // Its own write: the lists are what the worker wrote.
        const bool current = m_seen == turn->generation();
        turn->release(this);
        if (current)
            m_seen = turn->generation();
    }
    if (!batch.batch)
        return true;
    // Changes made while the worker wrote stay aside while its write is
    // judged, then wait on what it left.
    const bool waited = m_waiting;
    const QList<QStringList> changes = m_changes;
    const Lists waitingBefore = m_before;
    // Changes queued during the write are moved aside, so judge() sees only the batch just
    // written.
    if (waited) {
        m_batch = false;
        m_waiting = false;
        m_changes.clear();
        m_before = m_committing;
    }
    const bool ok = judge(batch);
    if (!waited)
        return ok;
    // After a good write the waiting changes keep their own start; otherwise they are replayed on
    // the lists as they are now.
    if (ok && !batch.noIndex) {
        m_before = waitingBefore;
    } else {
        m_before = {m_paths, m_checksums, m_sizes, m_permissions};
        for (const QStringList &change : changes)
            replay(change);
    }
    m_loginRead = true;
    m_batch = true;
    m_waiting = true;
    m_changes = changes;
    m_records.clear();
    // LOCAL and SIZES changes touch only the index, so they are not put back as journal records.
    for (const QStringList &change : changes) {
        if (change.value(0) != QLatin1String("LOCAL") && change.value(0) != QLatin1String("SIZES"))
            m_records.append(change);
    }
    m_dirty = true;
    return ok;
}

bool MediaLibrary::judge(const BatchWrite &batch)
{
    const bool dirty = !batch.values.isEmpty();
    m_dirty = false;
    // No index existed, so the lists are read again from disk.
    if (batch.noIndex)
        load();
    if (!batch.indexWritten) {
        indexNotWritten(batch.indexWhy);
        return false;
    }
    if (batch.journalled)
        return true;
    // "CreateFile" names a journal that could not be created; any other
    // failure is a write that failed.
    m_errors.append({batch.journalCreated ? saveFailureTitle() : createFailureTitle(), batch.journalError});
    // The index was written but the journal was not: the batch is reopened, put back to its start
    // and the index written again, so no change stays unrecorded.
    if (dirty) {
        m_batch = true;
        abandonBatch();
        writeIndex();
    }
    return false;
}

bool MediaLibrary::add(int type, const QString &path, const QString &userName, const QString &userType,
                       const QString &checksum)
{
    waitWhileHeld();
    // The path must have a media folder type and no '|', CR, LF or NUL, since any of them would
    // break the joined lists or the file.
    if (folder(type).isEmpty() || !safePath(path) || !storable(path)) {
        qWarning().noquote() << "Media refused, not indexed:" << path;
        return false;
    }
    load();
    // A path already indexed is not added again, and the call returns false.
    if (indexOf(path) >= 0)
        return false;
    loadLogin();

    QList<Entry> added;
    // The import's checksum is used when given; otherwise the file is read to compute one.
    added.append({path, checksum.isEmpty() ? CalculChecksum(work(path)) : checksum,
                  permissionOf(userName, userType, false), sizeOf(work(path))});
    const QString text = companion(path);
    // A text poster brings its .txt companion, unless the companion is already indexed or the path
    // has no ".png".
    if (type == TextPoster && text != path && indexOf(text) < 0)
        added.append({text, CalculChecksum(work(text)), permissionOf(userName, userType, true), sizeOf(work(text))});
    // A row the index cannot hold (a NUL from the server's login file)
    // would fail both writes: nothing is indexed, nothing is sent.
    for (const Entry &e : qAsConst(added)) {
        if (!storable(e.permission)) {
            m_errors.append({saveFailureTitle(), QCoreApplication::translate("MediaLibrary",
                                                     "Impossible de sauvegarder le fichier %1: %2.")
                                                     .arg(indexFile(), QStringLiteral("permission illisible"))});
            return false;
        }
    }

    for (const Entry &e : qAsConst(added))
        append(e);
    // Inside a batch this only marks the lists dirty.
    if (!writeIndex())
        return false;
    // The text of a text poster is journalled before its picture, both in
    // one write.
    QList<QStringList> records;
    // Reverse order puts the companion's record before its picture's.
    for (int k = added.size() - 1; k >= 0; --k)
        records.append(record(QStringLiteral("AJOUTER"), added.at(k)));
    if (journal(records))
        return true;
    // Indexed but not journalled, the file would stay local and unknown to
    // the server: the index goes back as it was.
    for (int k = 0; k < added.size(); ++k)
        takeAt(m_paths.size() - 1);
    writeIndex();
    return false;
}

bool MediaLibrary::renew(int type, const QString &path, const QString &userName, const QString &userType)
{
    waitWhileHeld();
    load();
    // Without a local index the server's may still list it: renewed too.
    if (indexOf(path) < 0 && QFileInfo::exists(indexFile()))
        return add(type, path, userName, userType);
    // Saved again under its own name: "SUPPRIMER" then "AJOUTER" give the
    // server's index the new MD5 and size; one index write, one journal write.
    const bool outer = m_batch;
    beginBatch();
    // A refused add undoes this renewal only: the rest of an open batch (an
    // import's files, changes waiting for a worker's write) stays.
    const Lists before{m_paths, m_checksums, m_sizes, m_permissions};
    const int records = m_records.size();
    const int changes = m_changes.size();
    const bool dirty = m_dirty;
    remove(path);
    const QString text = companion(path);
    if (type == TextPoster && text != path)
        remove(text);
    // Inside an outer batch, its owner commits; otherwise this renewal is committed now.
    if (add(type, path, userName, userType))
        return outer || commitBatch();
    if (!outer) {
        abandonBatch();
        return false;
    }
    // Only this renewal's rows, records and changes are undone; earlier ones of the batch stay.
    restore(before);
    m_records.erase(m_records.begin() + records, m_records.end());
    m_changes.erase(m_changes.begin() + changes, m_changes.end());
    m_dirty = dirty;
    return false;
}

void MediaLibrary::restore(const Lists &lists)
{
    // Called before the lists are replaced, as takeAt() does before rows shift.
    pathsMoved();
    m_paths = lists.paths;
    m_checksums = lists.checksums;
    m_sizes = lists.sizes;
    m_permissions = lists.permissions;
}

void MediaLibrary::abandonBatch()
{
    restore(m_before);
    m_records.clear();
    m_changes.clear();
    m_dirty = false;
    m_batch = false;
    m_waiting = false;
}

MediaLibrary::Entry MediaLibrary::takeAt(int i)
{
    const Entry e = entry(i);
    pathsMoved();
    for (QStringList *list : {&m_paths, &m_checksums, &m_permissions, &m_sizes}) {
        if (i < list->size())
            list->removeAt(i);
    }
    return e;
}

bool MediaLibrary::remove(const QString &path)
{
    waitWhileHeld();
    load();
    const int i = indexOf(path);
    // Without an index the removal can still be journalled by its path alone.
    if (i < 0)
        return withoutIndex(record(QStringLiteral("SUPPRIMER"), {path, QString(), QString(), QString()}));
    const Lists before{m_paths, m_checksums, m_sizes, m_permissions};
    const Entry removed = takeAt(i);
    // If either write fails, the row is put back.
    return recorded({record(QStringLiteral("SUPPRIMER"), removed)}, before);
}

bool MediaLibrary::recorded(const QList<QStringList> &records, const Lists &before)
{
    if (!writeIndex())
        return false;
    if (journal(records))
        return true;
    // Out of the index but not journalled, the change would never reach the
    // server's index while the page goes on as if it had: put back.
    restore(before);
    writeIndex();
    return false;
}

bool MediaLibrary::withoutIndex(const QStringList &pathOnly)
{
    // No local index (its last fetch failed): the server's index may still
    // list the file, so the journal alone carries the change by its path.
    if (QFileInfo::exists(indexFile()) || !TransferPaths::isMediaPath(pathOnly.value(1)))
        return false;
    return journal({pathOnly});
}

bool MediaLibrary::dropLocal(const QString &pathOrLocalFile)
{
    // A full path inside the work folder becomes relative: with work "/w/", "/w/IMAGE/a.png" gives
    // "IMAGE/a.png".
    QString path = QDir::cleanPath(pathOrLocalFile);
    const QString root = QDir::cleanPath(m_work) + QLatin1Char('/');
    if (path.startsWith(root))
        path = path.mid(root.size());
    waitWhileHeld();
    load();
    const int i = indexOf(path);
    if (i < 0)
        return false;
    takeAt(i);
    // The row leaves the index only; no journal record is written, so nothing changes on the
    // server.
    if (m_batch)
        m_changes.append({QStringLiteral("LOCAL"), path});
    return writeIndex();
}

bool MediaLibrary::grant(const QString &path, const QString &row)
{
    waitWhileHeld();
    load();
    const int i = indexOf(path);
    if (i < 0)
        return withoutIndex(record(QStringLiteral("PERMISSION"), {path, QString(), row, QString()}));
    const Lists before{m_paths, m_checksums, m_sizes, m_permissions};
    // The permission list may be shorter than the row; it is padded before the row is set.
    padTo(m_permissions, i + 1);
    m_permissions[i] = row;
    m_hasPermissions = true;
    return recorded({record(QStringLiteral("PERMISSION"), {path, QString(), row, QString()})}, before);
}

bool MediaLibrary::rebuildSizes()
{
    waitWhileHeld();
    load();
    // Sizes come from the files on disk; inside a batch a SIZES change makes rebase() measure them
    // again.
    m_sizes = sizesNow();
    m_hasSizes = true;
    if (m_batch)
        m_changes.append({QStringLiteral("SIZES")});
    return writeIndex();
}

QStringList MediaLibrary::sizesNow() const
{
    QStringList sizes;
    for (int i = 0; i < m_paths.size(); ++i) {
        const QFileInfo info(work(m_paths.at(i)));
        // A file not downloaded yet still counts what the index says.
        if (info.isFile())
            sizes.append(QString::number(info.size()));
        else
            sizes.append(at(m_sizes, i).isEmpty() ? QStringLiteral("0") : at(m_sizes, i));
    }
    return sizes;
}

bool MediaLibrary::inUse(int type, const QString &name) const
{
    ClassParam player;
    if (!player.getParamCrypt(work(QStringLiteral("DATA/PLAYER.orvex")), QStringList{QStringLiteral("ALL")}, 0))
        return false;
    const QString key = type == Video ? QStringLiteral("SLIDENAMEVIDEO") : QStringLiteral("SLIDENAMEIMAGE");
    const QStringList entries = listOf(player, key);
    // The player file may name the media with or without its folder, so both forms are checked.
    return entries.contains(name) || entries.contains(folder(type) + name);
}

int MediaLibrary::textUses(const QString &name) const
{
    ClassParam player;
    if (!player.getParamCrypt(work(QStringLiteral("DATA/PLAYER.orvex")), QStringList{QStringLiteral("ALL")}, 0))
        return 0;
    const QStringList entries = listOf(player, QStringLiteral("SLIDENAMETXT"));
    // Each slide naming the poster counts, in either form: two entries "x.png" and one
    // "TEXT/x.png" give 3.
    return entries.count(name) + entries.count(folder(TextPoster) + name);
}

QStringList MediaLibrary::takeErrors()
{
    QStringList texts;
    for (const QPair<QString, QString> &error : takeReports())
        texts.append(error.second);
    return texts;
}

QList<QPair<QString, QString>> MediaLibrary::takeReports()
{
    QList<QPair<QString, QString>> errors;
    // Swapping hands over the reports and empties the library's list, so each is given once.
    errors.swap(m_errors);
    return errors;
}

QString MediaLibrary::saveFailureTitle()
{
    return QStringLiteral("FTP");
}

QString MediaLibrary::createFailureTitle()
{
    return QStringLiteral("CreateFile");
}

QStringList MediaLibrary::record(const QString &operation, const Entry &e)
{
    // A record is the operation then the entry's four fields, the order replay() reads them in.
    return {operation, e.path, e.checksum, e.permission, e.size};
}

QList<QPair<QString, QString>> MediaLibrary::indexValues() const
{
    QList<QPair<QString, QString>> values;
    const QChar bar(QLatin1Char('|'));
    // Only lists the file had, or that a change created, are written, so a missing key is not
    // added as empty.
    if (m_hasPaths)
        values.append({kPath, m_paths.join(bar)});
    if (m_hasChecksums)
        values.append({kChecksum, m_checksums.join(bar)});
    if (m_hasPermissions)
        values.append({kPermission, m_permissions.join(bar)});
    if (m_hasSizes)
        values.append({kSize, m_sizes.join(bar)});
    return values;
}

void MediaLibrary::indexNotWritten(const QString &why)
{
    m_errors.append({saveFailureTitle(),
                     QCoreApplication::translate("MediaLibrary", "Impossible de sauvegarder le fichier %1: %2.")
                         .arg(indexFile(), why)});
    // After a failed write the lists are read again, so they match the file on disk.
    load();
}

bool MediaLibrary::writeIndex()
{
    // A batch writes its index once, at commit.
    if (m_batch) {
        m_dirty = true;
        return true;
    }
    const QList<QPair<QString, QString>> values = indexValues();
    if (values.isEmpty())
        return true;
    // Without an index (none loaded, or its last fetch failed) there is
    // nothing to update: the journal alone carries the change.
    if (!QFileInfo::exists(indexFile())) {
        load();
        return true;
    }
    QString why;
    const QString file = indexFile();
    if (MediaFileOwner::of(m_work)->apply([&] { return ClassParam().setParamsCrypt(file, values, &why); }))
        return true;
    indexNotWritten(why);
    return false;
}

bool MediaLibrary::journal(const QList<QStringList> &records)
{
    // Queued twice: as records for the journal, and as changes for rebase() and endBatch() to
    // replay.
    if (m_batch) {
        m_records.append(records);
        m_changes.append(records);
        return true;
    }
    return appendRecords(records);
}

bool MediaLibrary::appendRecords(const QList<QStringList> &records)
{
    BatchWrite batch;
    batch.journalFile = journalFile();
    batch.records = records;
    MediaFileOwner::of(m_work)->apply([&batch] {
        write(&batch);
        return true;
    });
    // The failure is reported here; the caller gets only false.
    if (!batch.journalled)
        m_errors.append({batch.journalCreated ? saveFailureTitle() : createFailureTitle(), batch.journalError});
    return batch.journalled;
}
