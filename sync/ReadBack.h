#pragma once

#include "StepTimeout.h"

#include <QElapsedTimer>

#include <functional>

// The one read-back rule for a change sent to a shared file of the server:
// success only when a second read, a short moment after the first, still
// shows the change (an upload of another console that was under way lands
// in that moment, not after the success). A read with no answer or an
// error answer is tried again, up to Tries times per read, each try after a
// longer wait (RetryMs) so that a hiccup of a second is not a verdict; then
// the change counts as sent but unchecked, to be checked at the next fetch
// of the file.
//
// The machine that owns the read polls it: it reads while wantsRead(),
// reports each read with shown() / failed(), and goes on once result() is
// no longer Pending. The wait between the reads is a step-machine wait
// (scaled by TimeScale in tests).
class ReadBack
{
public:
    static constexpr int SecondReadMs = 500;
    static constexpr int Tries = 3;
    // The wait before the second and the third try of one read.
    static constexpr int RetryMs[Tries - 1] = {500, 1000};

    enum Result {
        Pending,
        Shown,     // both reads showed the change
        NotShown,  // a read showed something else
        Unchecked, // a read had no answer Tries times
    };

    // The most a read may bring back: what was sent, grown by another
    // console's rows at most as much again.
    static qint64 capFor(qint64 sentBytes) { return 2 * qMax<qint64>(sentBytes, 0) + 64 * 1024; }

    // A read-back starts: the first read is due at once. `boundMs` (0 or
    // more): how long the tries of each read may take together, waits
    // included; past it a failed try is the last. `reads`: 1 for a file
    // no other console writes (a new box's), whose first read is the
    // verdict.
    void start(int boundMs = -1, int reads = 2);
    // A read is due now (the first, a try again once its wait is over, or
    // the second once the wait is over).
    bool wantsRead() const;
    // The read came back and does (`ok`) or does not show the change.
    void shown(bool ok);
    // The read had no answer or an error answer.
    void failed();

    Result result() const { return m_result; }
    // 1 or 2: the read under way or last made.
    int read() const { return m_read; }
    // Tries of the read under way that failed.
    int failures() const { return m_failures; }
    // What is left of the read's bound, in ms (-1: no bound).
    int leftMs() const;
    // The bound of the read under way counts from now: a second read put
    // off while other work went does not find it spent.
    void restartBound() { m_bound.start(); }
    // Test seam: once the wait is over, the second read also waits while
    // `hold` says so (a test lands another console's upload in the gap).
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }

private:
    Result m_result = Pending;
    int m_read = 1;
    int m_reads = 2;
    int m_failures = 0;
    bool m_waiting = false;
    StepTimeout m_wait;
    int m_boundMs = -1;
    QElapsedTimer m_bound;
    std::function<bool()> m_hold;
};
