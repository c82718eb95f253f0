#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

// The waits of the whole-console helpers (ServerDesk, TwoDesks). By
// default QTest::qWaitFor's: events handled, then 10 ms asleep whatever
// arrives meanwhile. A test that sets `EventWait::inLoop` (the explorer,
// whose runs chain hundreds of exchanges) waits asleep in the event loop
// instead: a reply, a thread's signal or a timer of the console wakes it at
// once, and a tick wakes it besides for what no event tells (a file another
// process writes). Either way events are handled once before the first
// look, and objects deleted later are deleted.
namespace EventWait {
inline bool inLoop = false;
} // namespace EventWait

template <typename Done> bool zoWaitFor(Done done, int ms)
{
    if (!EventWait::inLoop)
        return QTest::qWaitFor(done, ms);
    const QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(5);
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
    } while (!deadline.hasExpired());
    return done();
}
