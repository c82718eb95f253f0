#include "FileReplace.h"

#include "LocalWriteError.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

bool FileReplace::write(const QString &path, const QByteArray &bytes, QString *why)
{
    // write() only buffers and this Qt's commit() misses a failed flush: on
    // a full disk the short temporary would take the file's place. Flush first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (why)
            *why = LocalWriteError::reason(file);
        if (file.isOpen())
            file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

bool FileReplace::rename(const QString &from, const QString &to, QString *why)
{
    // QFile::rename refuses an existing target, and removing it first
    // leaves a moment without it: rename() puts the new file in place.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (why)
        *why = qt_error_string(errno);
    return false;
}

bool FileReplace::build(const QString &path,
                        const std::function<bool(const QString &side, QString *error)> &writeSide, QString *error)
{
    const QString side = path + QLatin1String(".new");
    QFile::remove(side);
    QString message;
    if (!writeSide(side, &message)) {
        QFile::remove(side);
        if (error)
            *error = message;
        return false;
    }
    QString why;
    if (rename(side, path, &why))
        return true;
    QFile::remove(side);
    if (error)
        *error = replaceFailedText(path, why);
    return false;
}

bool FileReplace::remove(const QString &path, QString *error)
{
    if (!QFile::exists(path) || QFile::remove(path))
        return true;
    if (error)
        *error = removeFailedText(path);
    return false;
}

QString FileReplace::writeFailedText(const QString &path, const QString &why)
{
    return tr("Impossible d'écrire le fichier %1: %2.").arg(path, why);
}

QString FileReplace::replaceFailedText(const QString &path, const QString &why)
{
    return tr("Impossible de remplacer le fichier %1: %2.").arg(path, why);
}

QString FileReplace::removeFailedText(const QString &path)
{
    return tr("Impossible de supprimer le fichier %1.").arg(path);
}

QString FileReplace::renameRefusedReason(const QString &from)
{
    return tr("renommage de %1 impossible").arg(from);
}
