#include "MediaFileOwner.h"

#include "FolderOwners.h"

#include <QFutureInterface>
#include <QSemaphore>

MediaFileOwner::MediaFileOwner()
    // One thread, kept for the process: the writes come in order.
    : m_lane(1, true)
{
}

MediaFileOwner *MediaFileOwner::of(const QString &workFolder)
{
    return FolderOwners<MediaFileOwner>::of(workFolder, [](const QString &) { return new MediaFileOwner; });
}

QFuture<bool> MediaFileOwner::post(const std::function<bool()> &work)
{
    std::function<void()> seen;
    {
        const QMutexLocker locked(&m_seenLock);
        seen = m_seen;
    }
    if (seen)
        seen();
    // A future of the lane's own task would let a waiter take that task and
    // run it on its own thread, beside the one the lane runs: this one only
    // answers, so every write stays on the lane, in its turn.
    QFutureInterface<bool> answer;
    answer.reportStarted();
    m_lane.run([answer, work]() mutable {
        answer.reportResult(work());
        answer.reportFinished();
    });
    return answer.future();
}

void MediaFileOwner::setHandedIn(std::function<void()> seen)
{
    const QMutexLocker locked(&m_seenLock);
    m_seen = std::move(seen);
}

void MediaFileOwner::settle()
{
    m_lane.waitForDone();
}

bool MediaFileOwner::apply(const std::function<bool()> &work)
{
    // Waited for on a semaphore: a future's wait may run a queued task on
    // the waiting thread, beside the one the I/O thread is running.
    QSemaphore done;
    bool answer = false;
    post([&] {
        answer = work();
        done.release();
        return answer;
    });
    done.acquire();
    return answer;
}
