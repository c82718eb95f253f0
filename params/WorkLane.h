#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

// The one way work leaves the window's thread: a lane of threads of its own
// (a QThreadPool of a fixed width, named after what it serves) on which a
// task runs through QtConcurrent. Its answer comes back to the window's
// thread through a QFutureWatcher's finished() or a queued call; a task
// that only flushes or writes what nobody waits for logs its own failure.
// The lanes:
// - a work folder's media files (MediaFileOwner): one thread, writes in order;
// - a work folder's box files (BoxFileOwner): one thread, writes in order;
// - pictures (ScaledPicture) and thumbnails (each ThumbnailLoader's own);
// - the flushes of the kept journals to disk: one thread;
// - the console log's writer (ConsoleLogRecord): one thread;
// - reads that can hang (SlowReadPool): one read in flight, never waited for.
class WorkLane
{
public:
    // `width` threads at most; `keep`: they stay for the process rather
    // than end after a while idle.
    explicit WorkLane(int width, bool keep = false);

    template <typename Work, typename... Args>
    auto run(Work work, const Args &...args)
    {
        return QtConcurrent::run(&m_pool, work, args...);
    }
    // Drops the tasks not started yet.
    void clear() { m_pool.clear(); }
    // Returns once every task started has ended.
    void waitForDone() { m_pool.waitForDone(); }

    // The picture scaling shared by the pages: every core but the window's.
    // Waited for by the application object's end, as flushes() is.
    static WorkLane &pictures();
    // Flushes to disk of files written on the window's thread.
    static WorkLane &flushes();

private:
    QThreadPool m_pool;
};
