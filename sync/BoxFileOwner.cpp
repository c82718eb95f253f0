#include "BoxFileOwner.h"

#include "BoxFileOrigin.h"
#include "ClassLog.h"
#include "FolderOwners.h"
#include "FileReplace.h"
#include "LocalWriteError.h"

#include <QDir>
#include <QFutureInterface>
#include <QFile>

namespace {

bool appendTo(const QString &path, const QByteArray &lines, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *why = file.errorString();
        return false;
    }
    const qint64 was = file.size();
    if (file.write(lines) == lines.size() && file.flush())
        return true;
    *why = LocalWriteError::reason(file);
    // No line cut short stays behind.
    file.resize(was);
    return false;
}

} // namespace

BoxFileOwner::BoxFileOwner(const QString &work)
    : m_work(work)
    // One thread, kept for the process: the writes come in order.
    , m_lane(1, true)
{
}

BoxFileOwner *BoxFileOwner::of(const QString &workFolder)
{
    return FolderOwners<BoxFileOwner>::of(workFolder,
                                          [](const QString &key) { return new BoxFileOwner(key + QLatin1Char('/')); });
}

QFuture<QString> BoxFileOwner::post(const std::function<QString()> &work)
{
    // A future of the lane's own task would let a waiter take that task and
    // run it on its own thread, beside the one the lane runs: this one only
    // answers, so every write stays on the lane, in its turn.
    QFutureInterface<QString> answer;
    answer.reportStarted();
    m_lane.run([answer, work]() mutable {
        answer.reportResult(work());
        answer.reportFinished();
    });
    return answer.future();
}

void BoxFileOwner::settle()
{
    m_lane.waitForDone();
}

void BoxFileOwner::handSeen(const QByteArray &lines, bool whole)
{
    {
        const QMutexLocker locked(&m_seenLock);
        if (whole) {
            m_seen = lines;
            m_whole = true;
            ++m_replaced;
        } else {
            m_seen += lines;
        }
    }
    m_lane.run([this] { writeSeen(); });
}

void BoxFileOwner::writeSeen()
{
    QByteArray lines;
    bool whole = false;
    quint64 replaced = 0;
    {
        const QMutexLocker locked(&m_seenLock);
        if (m_seen.isEmpty() && !m_whole)
            return;
        lines = m_seen;
        whole = m_whole;
        replaced = m_replaced;
    }
    const QString path = BoxFileOrigin::path(m_work);
    QString why;
    const bool written = whole ? FileReplace::write(path, lines, &why) : appendTo(path, lines, &why);
    {
        const QMutexLocker locked(&m_seenLock);
        ++m_writes;
        m_failure = written ? QString() : why;
        // A whole replacement handed in meanwhile holds these lines too.
        if (written && replaced == m_replaced) {
            m_seen.remove(0, lines.size());
            m_whole = m_whole && !whole;
        }
    }
    if (!written)
        ClassLog().log(QStringLiteral("OrvexLog"), path + QLatin1String(": ") + why);
}

QByteArray BoxFileOwner::seenLines()
{
    for (;;) {
        quint64 writes = 0;
        {
            const QMutexLocker locked(&m_seenLock);
            writes = m_writes;
        }
        QFile file(BoxFileOrigin::path(m_work));
        QByteArray lines = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QMutexLocker locked(&m_seenLock);
        // A write ended while the file was read: what it took from memory
        // may be in neither.
        if (writes != m_writes)
            continue;
        if (m_whole)
            return m_seen;
        // A line a kill cut short ends where the waiting ones begin.
        if (!lines.isEmpty() && !lines.endsWith('\n'))
            lines += '\n';
        return lines + m_seen;
    }
}

QString BoxFileOwner::seenFailure()
{
    const QMutexLocker locked(&m_seenLock);
    return m_failure;
}
