/*
 * Appends bytes to a file and makes them durable either at once with fdatasync or later on the
 * flush lane. A failed append cuts the file back to its former size.
 */
#include "FileAppend.h"

#include "LocalWriteError.h"
#include "WorkLane.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

void syncLater(const QString &path)
{
    // One flush waiting per file at most: it takes every write before it.
    static QMutex lock;
    // Names that already have a flush queued; a later write to the same file is covered by that
    // flush.
    static QSet<QByteArray> waiting;
    const QByteArray name = QFile::encodeName(path);
    {
        QMutexLocker held(&lock);
        if (waiting.contains(name))
            return;
        waiting.insert(name);
    }
    WorkLane::flushes().run([name] {
        {
            QMutexLocker held(&lock);
            // Removed before syncing, so a write landing during the sync queues a fresh flush.
            waiting.remove(name);
        }
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fdatasync(fd);
        ::close(fd);
    });
}

} // namespace

bool FileAppend::append(const QString &path, const QByteArray &bytes, QString *why, Flush flush)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *why = out.errorString();
        return false;
    }
    const qint64 was = out.size();
    const bool written =
        out.write(bytes) == bytes.size() && out.flush() && (flush == Later || ::fdatasync(out.handle()) == 0);
    if (written) {
        if (flush == Later)
            syncLater(path);
        return true;
    }
    *why = LocalWriteError::reason(out);
    // Drops any partial bytes, so the file holds only whole appends.
    out.resize(was);
    return false;
}
