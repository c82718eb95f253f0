/*
 * Polled read-back state: start() resets it, the owner reads while wantsRead() holds, and shown()
 * or failed() either set the result or arm a wait before the next read or try.
 */
#include "ReadBack.h"

void ReadBack::start(int boundMs, int reads)
{
    m_boundMs = boundMs;
    // Clamped to 1 or 2: 0 gives 1, 5 gives 2.
    m_reads = qBound(1, reads, 2);
    m_bound.start();
    m_result = Pending;
    m_read = 1;
    m_failures = 0;
    m_waiting = false;
}

bool ReadBack::wantsRead() const
{
    // The hold callback only delays the second read, and only once its wait is over.
    return m_result == Pending && (!m_waiting || (m_wait.expired() && !(m_read >= 2 && m_hold && m_hold())));
}

void ReadBack::shown(bool ok)
{
    if (m_result != Pending)
        return;
    if (!ok) {
        m_result = NotShown;
        return;
    }
    if (m_read >= m_reads) {
        m_result = Shown;
        return;
    }
    m_read = 2;
    m_failures = 0;
    // The second read gets its own bound and its own tries.
    m_bound.start();
    m_waiting = true;
    m_wait.InitWait(SecondReadMs);
}

void ReadBack::failed()
{
    if (m_result != Pending)
        return;
    if (++m_failures >= Tries || leftMs() == 0) {
        m_result = Unchecked;
        return;
    }
    m_waiting = true;
    // Failure 1 waits RetryMs[0] = 500 ms and failure 2 waits 1000 ms; the third is caught above
    // as Unchecked.
    m_wait.InitWait(RetryMs[m_failures - 1]);
}

int ReadBack::leftMs() const
{
    if (m_boundMs < 0)
        return -1;
    return int(qMax<qint64>(0, m_boundMs - m_bound.elapsed()));
}
