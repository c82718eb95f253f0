/*
 * Builds the messages for a local write that failed, and makes the file copies whose failures they
 * describe. reason() turns a file device's error into the text shown, counting silent or full-disk
 * failures as noSpaceText(). text() wraps a reason with the disk found by diskOf() and the file's
 * native path. copy() reads the whole source into memory and hands it to FileReplace::write, while
 * copyInto() streams it in blocks into a truncated target that it deletes on failure.
 */
#include "LocalWriteError.h"

#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

QString LocalWriteError::diskOf(const QString &path)
{
    // The climb starts at the file's folder and stops at an existing folder, a root, or a path
    // that is its own parent: for /data/new/a/f.txt with only /data existing, it stops at /data.
    QFileInfo info(QFileInfo(path).absolutePath());
    // A folder not made yet lies on the disk of the first one that is.
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info.setFile(info.absolutePath());
    const QStorageInfo disk(info.absoluteFilePath());
    // When no mount is found for that folder, the folder path itself names the disk.
    return disk.isValid() ? disk.rootPath() : info.absoluteFilePath();
}

QString LocalWriteError::text(const QString &file, const QString &why)
{
    return tr("Écriture impossible sur le disque %1: le fichier %2 n'a pas pu être enregistré (%3). "
              "Vérifiez la place libre sur ce disque puis recommencez.")
        .arg(diskOf(file), QDir::toNativeSeparators(file), why);
}

bool LocalWriteError::copy(const QString &from, const QString &to, QString *why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = source.errorString();
        return false;
    }
    return FileReplace::write(to, source.readAll(), why);
}

bool LocalWriteError::copyInto(const QString &from, const QString &to, QString *why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = source.errorString();
        return false;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = target.errorString();
        return false;
    }
    QByteArray block;
    bool written = true;
    while (written && !source.atEnd()) {
        block = source.read(1024 * 1024);
        // An empty block with no error is the end of the file; only an empty read with an error
        // aborts, and the partial target is removed.
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            *why = source.errorString();
            target.close();
            target.remove();
            return false;
        }
        // A short write ends the loop, skips the flush, and reason() then reports a full disk.
        written = target.write(block) == block.size();
    }
    written = written && target.flush();
    if (!written)
        *why = reason(target);
    target.close();
    if (!written)
        target.remove();
    return written;
}

QString LocalWriteError::noSpaceText()
{
    return tr("plus de place libre sur le disque");
}

QString LocalWriteError::reason(const QFileDevice &file)
{
    // A flush that filled the disk part-way reports a write error without
    // any reason; a write that came out short reports none at all.
    const QString said = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    // An empty text, Qt's generic unknown error, or the system's text for no space, file too large
    // or quota exceeded all count as a full disk; any other text is passed through as it is.
    if (said.isEmpty() || said == QIODevice::tr("Unknown error") || said == qt_error_string(ENOSPC)
        || said == qt_error_string(EFBIG) || said == qt_error_string(EDQUOT))
        return noSpaceText();
    return said;
}
