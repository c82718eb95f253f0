/*
 * Keeps a copy of the last media index read whole under the work folder, its file time standing
 * for when it was read. readable() gives the index's bytes only when JournalDeployment accepts it
 * and it opens; record() writes non-empty bytes over the kept copy; lastRead() reads that copy's
 * time back.
 */
#include "MediaIndexReads.h"

#include "FileReplace.h"
#include "JournalDeployment.h"

#include <QFile>
#include <QFileInfo>

QString MediaIndexReads::path(const QString &work)
{
    // Plain concatenation, so `work` must already end with a separator.
    return work + QLatin1String("TEMP/KEPT-MEDIA-lu.orvex");
}

QByteArray MediaIndexReads::readable(const QString &index)
{
    QFile file(index);
    if (!JournalDeployment::indexReadable(index) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool MediaIndexReads::record(const QString &work, const QByteArray &index, QString *why)
{
    // Written again at every read: its time is when it was last read.
    return index.isEmpty() || FileReplace::write(path(work), index, why);
}

QDateTime MediaIndexReads::lastRead(const QString &work)
{
    const QFileInfo kept(path(work));
    return kept.isFile() ? kept.lastModified() : QDateTime();
}
