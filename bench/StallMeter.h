#pragma once

#include <QObject>
#include <QTextStream>
#include <QTimer>

#include <time.h>

// Longest gap between ticks of a timer (1 ms unless told), the event
// loop's longest block. With ZO_BENCH_BLOCK_WINDOW set, stop() prints that
// block's start and end on the monotonic clock to stderr, so that a
// profile taken on the same clock (perf record -k mono) can be cut to it:
//   perf script --time <from>,<to>
class StallMeter : public QObject
{
public:
    explicit StallMeter(int intervalMs = 1)
    {
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = monotonicNs();
            if (now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestFrom = m_last;
            }
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = monotonicNs();
        m_longestFrom = m_last;
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        if (qEnvironmentVariableIsSet("ZO_BENCH_BLOCK_WINDOW"))
            QTextStream(stderr) << "longest block " << double(m_longest) / 1e6 << " ms, monotonic "
                                << QString::number(double(m_longestFrom) / 1e9, 'f', 6) << ','
                                << QString::number(double(m_longestFrom + m_longest) / 1e9, 'f', 6) << '\n';
    }
    // The gap still open counts too: a block that ends the measure.
    double longestMs() const
    {
        const qint64 open = m_timer.isActive() ? monotonicNs() - m_last : 0;
        return double(qMax(m_longest, open)) / 1e6;
    }

private:
    static qint64 monotonicNs()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestFrom = 0;
};
