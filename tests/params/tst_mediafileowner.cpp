// The media files' owner: every write it is handed runs on its own thread,
// in the order handed in, whoever waits for the answer.
#include "MediaFileOwner.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

class TstMediaFileOwner : public QObject
{
    Q_OBJECT

private slots:
    void waiterNeverRunsTheWorkItself();
};

// A page's destructor waits for the write it handed in while the owner's
// thread still runs an earlier one: the wait once took the queued write off
// the lane and ran it on the page's thread, beside the earlier write.
void TstMediaFileOwner::waiterNeverRunsTheWorkItself()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    MediaFileOwner *owner = MediaFileOwner::of(work.path() + "/");

    QThread *lane = nullptr;
    QSemaphore earlierStarted;
    QSemaphore release;
    std::atomic<bool> earlierDone{false};
    owner->post([&] {
        lane = QThread::currentThread();
        earlierStarted.release();
        // Held until the later write has had its chance to run elsewhere;
        // let go on its own after a while when nothing takes it.
        release.tryAcquire(1, 2000);
        earlierDone = true;
        return true;
    });
    earlierStarted.acquire();

    QThread *ranOn = nullptr;
    bool earlierDoneFirst = false;
    QFuture<bool> later = owner->post([&] {
        ranOn = QThread::currentThread();
        earlierDoneFirst = earlierDone;
        release.release();
        return true;
    });
    later.waitForFinished();

    QCOMPARE(later.result(), true);
    QVERIFY2(ranOn == lane, "the later write ran on the waiting thread");
    QVERIFY2(earlierDoneFirst, "the later write ran beside the earlier one");
    owner->settle();
}

QTEST_GUILESS_MAIN(TstMediaFileOwner)
#include "tst_mediafileowner.moc"
