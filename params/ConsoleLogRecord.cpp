/*
 * Formats log lines with a time stamp and an ANSI colour escape, then writes them to stdout or
 * stderr either at once or through one background writer. A shared Held record, guarded by its
 * mutex, keeps the lines gathered while a ConsoleLogHold is alive, plus a queue of lines handed to
 * the writer. A new line goes behind the queue whenever the writer is busy, so lines keep their
 * order. The printf-style functions at the end build a record and call write(), which picks the
 * path.
 */
#include "ConsoleLogRecord.h"

#include "WorkLane.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sys/time.h>
#include <time.h>

namespace {

// Indexed by the level; 30 plus the entry is the SGR code, so level 3 gives \x1b[0;32m.
const int kColourOffset[] = {1, 1, 3, 2, 7, 4};

// Lines handed to the writer past this size make the next hand-on wait:
// a console that reads slower than the scenes log is not outrun forever.
constexpr qint64 kMaxQueuedBytes = qint64(16) << 20;

struct Run {
    FILE *stream;
    QByteArray bytes;
};

void writeRun(const Run &run)
{
    std::fwrite(run.bytes.constData(), 1, size_t(run.bytes.size()), run.stream);
    // Flushed after each run, so buffered bytes never fall behind a later run on the other stream.
    std::fflush(run.stream);
}

// Appends a line to runs of consecutive lines of one stream.
void addTo(QList<Run> &runs, FILE *stream, const QByteArray &line)
{
    // A new run starts whenever the stream changes, so stdout and stderr lines keep their relative
    // order.
    if (runs.isEmpty() || runs.last().stream != stream)
        runs.append({stream, QByteArray()});
    runs.last().bytes += line;
}

// Lines kept by ConsoleLogHold, and the writer thread they are handed to
// when the hold ends: a console (a terminal) that reads slowly holds the
// writer, not the GUI thread. A line logged while the writer has lines to
// write waits behind them; otherwise it is written at once, as always.
struct Held {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    int holds = 0;
    QList<Run> runs;
    QList<Run> queue;
    qint64 queued = 0;
    // Set while the writer writes with the mutex released, so idle() stays false and a new line
    // queues behind that run.
    bool writing = false;
    bool stopping = false;
    WorkLane lane{1};
    QFuture<void> writer;
    bool started = false;

    bool idle() const { return queue.isEmpty() && !writing; }

    // Called with the mutex held.
    void handOn(std::unique_lock<std::mutex> &lock, QList<Run> lines)
    {
        for (Run &run : lines) {
            queued += run.bytes.size();
            if (!queue.isEmpty() && queue.last().stream == run.stream)
                queue.last().bytes += run.bytes;
            else
                queue.append(std::move(run));
        }
        // The writer task is only started on the first hand-on.
        if (!std::exchange(started, true))
            writer = lane.run([this] { writeQueue(); });
        wake.notify_one();
        // Blocks the logging thread, with the mutex released, until the writer brings the queued
        // total below 16 << 20 = 16,777,216 bytes.
        written.wait(lock, [this] { return queued < kMaxQueuedBytes; });
    }

    void writeQueue()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !queue.isEmpty() || stopping; });
            // Reached empty only when stopping is set, so the destructor's last lines are all
            // written before the loop ends.
            if (queue.isEmpty())
                return;
            const Run run = queue.takeFirst();
            writing = true;
            lock.unlock();
            writeRun(run);
            lock.lock();
            writing = false;
            queued -= run.bytes.size();
            written.notify_all();
        }
    }

    ~Held()
    {
        // Lines still held or queued when the process ends are written.
        std::unique_lock<std::mutex> lock(mutex);
        // With no writer task, the held runs are written here on the exiting thread.
        if (!started) {
            for (const Run &run : qAsConst(runs))
                writeRun(run);
            return;
        }
        queue.append(runs);
        stopping = true;
        wake.notify_one();
        lock.unlock();
        writer.waitForFinished();
    }
};

Held &held()
{
    static Held h;
    return h;
}

void release()
{
    Held &h = held();
    std::unique_lock<std::mutex> lock(h.mutex);
    // Only the last hold to end hands on the lines; nested holds keep gathering.
    if (--h.holds > 0 || h.runs.isEmpty())
        return;
    QList<Run> lines;
    lines.swap(h.runs);
    h.handOn(lock, std::move(lines));
}

QByteArray timeStamp()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm local;
    localtime_r(&tv.tv_sec, &local);
    char buf[32];
    // For example, 9:05:03 and 42,300 microseconds give "09:05:03.042 ".
    const int n = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                                local.tm_sec, int(tv.tv_usec / 1000));
    return QByteArray(buf, n);
}

bool logFormatted(int level, bool result, const char *format, va_list args)
{
    ConsoleLogRecord record;
    record.level = level;
    va_list copy;
    va_copy(copy, args);
    // Measured on a copy because vsnprintf consumes the va_list; the second call uses the
    // original.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A zero or negative size leaves the text empty; the extra byte is room for the terminating
    // NUL, chopped after.
    if (size > 0) {
        record.text.resize(size + 1);
        std::vsnprintf(record.text.data(), size_t(size) + 1, format, args);
        record.text.chop(1);
    }
    record.write();
    // Returns the macro's fixed value, so callers can return the logging call itself.
    return result;
}

} // namespace

QByteArray ConsoleLogRecord::line() const
{
    const int colour = kColourOffset[(level >= 0 && level <= 5) ? level : 1];
    QByteArray out = timeStamp();
    out += "\x1b[0;" + QByteArray::number(30 + colour) + 'm';
    out += text;
    out += "\x1b[0m\n";
    return out;
}

void ConsoleLogRecord::write() const
{
    // Levels 0 and 1, and any negative level, go to stderr; 2 and up go to stdout.
    FILE *stream = level > 1 ? stdout : stderr;
    const QByteArray l = line();
    Held &h = held();
    std::unique_lock<std::mutex> lock(h.mutex);
    if (h.holds > 0) {
        addTo(h.runs, stream, l);
        return;
    }
    // Writing now would put this line ahead of lines the writer still has, so it is queued as
    // well.
    if (!h.idle()) {
        h.handOn(lock, {{stream, l}});
        return;
    }
    // Written with the mutex held, so direct writes from several threads do not interleave.
    writeRun({stream, l});
}

ConsoleLogHold::ConsoleLogHold()
{
    Held &h = held();
    std::lock_guard<std::mutex> lock(h.mutex);
    ++h.holds;
}

ConsoleLogHold::~ConsoleLogHold()
{
    release();
}

void ConsoleLogHold::untilNextTurn()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Only on the application's thread, whose event loop runs the release.
    if (!app || QThread::currentThread() != app->thread())
        return;
    Held &h = held();
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        // An existing hold already gathers the lines, so no second hold is taken.
        if (h.holds > 0)
            return;
        ++h.holds;
    }
    // The zero-delay timer fires when the event loop next runs, so the lines logged until then are
    // handed on as one batch.
    QTimer::singleShot(0, app, release);
}

void ConsoleLogHold::waitWritten()
{
    Held &h = held();
    std::unique_lock<std::mutex> lock(h.mutex);
    // Waits only for lines already handed to the writer; lines still under a hold are not counted.
    h.written.wait(lock, [&h] { return h.idle(); });
}

void consoleLogLiteral(int level, const QByteArray &message)
{
    ConsoleLogRecord record;
    record.level = level;
    record.text = message;
    record.write();
}

// Defines a printf-style logger for a fixed level; the third argument is what it returns (true for
// levels 3 to 5, false for 1 and 2).
#define ZO_CONSOLE_LOG(name, level, result)                                                                           \
    bool name(const char *format, ...)                                                                                \
    {                                                                                                                 \
        va_list args;                                                                                                 \
        va_start(args, format);                                                                                       \
        const bool r = logFormatted(level, result, format, args);                                                     \
        va_end(args);                                                                                                 \
        return r;                                                                                                     \
    }

ZO_CONSOLE_LOG(consoleLogDebug, 5, true)
ZO_CONSOLE_LOG(consoleLogVerbose, 4, true)
ZO_CONSOLE_LOG(consoleLogInfo, 3, true)
ZO_CONSOLE_LOG(consoleLogWarn, 2, false)
ZO_CONSOLE_LOG(consoleLogError, 1, false)
