// The read-back rule: two reads a short moment apart, three tries a read.
#include "ReadBack.h"
#include "TimeScale.h"

#include <QElapsedTimer>
#include <QtTest>

// Tests of ReadBack: each test calls start(), then feeds reads in turn, checking wantsRead()
// before each and reporting it with shown() or failed(), and finally checks result(). They check
// the verdict per sequence of reads, the wait before the second read, the spacing between retries,
// and the time bound read through leftMs(). The metatype declaration lets ReadBack::Result be a
// data column and be fetched.
Q_DECLARE_METATYPE(ReadBack::Result)

class ReadBackTest : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void secondReadWaits();
    void triesSpaced_data();
    void triesSpaced();
    void triesShareOneBound_data();
    void triesShareOneBound();
};

void ReadBackTest::reads_data()
{
    // Each letter one read as the machine reports it: s shows the change,
    // n shows something else, f no answer or an error answer.
    // `once`: a file of one writer, read once.
    QTest::addColumn<QString>("reads");
    QTest::addColumn<bool>("once");
    QTest::addColumn<ReadBack::Result>("result");
    QTest::newRow("both reads show it") << "ss" << false << ReadBack::Shown;
    QTest::newRow("first read alone is not a success") << "s" << false << ReadBack::Pending;
    QTest::newRow("upload under way landed between the reads") << "sn" << false << ReadBack::NotShown;
    QTest::newRow("not there at the first read") << "n" << false << ReadBack::NotShown;
    QTest::newRow("three failed tries of the first read") << "fff" << false << ReadBack::Unchecked;
    QTest::newRow("three failed tries of the second read") << "sfff" << false << ReadBack::Unchecked;
    // Two failures, then a success, twice over: this ends as Shown only if each read gets its own
    // three tries, since four failures in all would pass the limit.
    QTest::newRow("tries counted per read") << "ffsffs" << false << ReadBack::Shown;
    QTest::newRow("one read: shown at the first") << "s" << true << ReadBack::Shown;
    QTest::newRow("one read: a failed try then shown") << "ffs" << true << ReadBack::Shown;
    QTest::newRow("one read: three failed tries") << "fff" << true << ReadBack::Unchecked;
}

void ReadBackTest::reads()
{
    QFETCH(QString, reads);
    QFETCH(bool, once);
    QFETCH(ReadBack::Result, result);
    ReadBack back;
    // The second argument is the number of reads that must show the change: 1 for the single-read
    // rows, otherwise 2.
    back.start(-1, once ? 1 : 2);
    for (const QChar r : reads) {
        // This polls instead of checking once, because a read after a failure or after the first
        // success only becomes wanted after a wait.
        QTRY_VERIFY(back.wantsRead());
        if (r == 'f')
            back.failed();
        else
            back.shown(r == 's');
    }
    QCOMPARE(back.result(), result);
    // Once a verdict is reached, no further read may be asked for.
    if (result != ReadBack::Pending)
        QVERIFY(!back.wantsRead());
}

void ReadBackTest::secondReadWaits()
{
    ReadBack back;
    back.start();
    QVERIFY(back.wantsRead());
    QElapsedTimer clock;
    clock.start();
    back.shown(true);
    QCOMPARE(back.read(), 2);
    QTRY_VERIFY(back.wantsRead());
    // The second read may only be wanted after the scaled second-read wait has passed since the
    // first success.
    QVERIFY(clock.elapsed() >= TimeScale::ms(ReadBack::SecondReadMs));
    // A failed try of the second read is tried again after its wait.
    back.failed();
    QCOMPARE(back.failures(), 1);
    // A failed try is not repeated at once; it becomes wanted again only after its wait.
    QVERIFY(!back.wantsRead());
    QTRY_VERIFY(back.wantsRead());
}

void ReadBackTest::triesSpaced_data()
{
    QTest::addColumn<bool>("secondRead");
    QTest::newRow("tries of the first read 40 ms apart made a hiccup a verdict") << false;
    QTest::newRow("tries of the second read 40 ms apart made a hiccup a verdict") << true;
}

void ReadBackTest::triesSpaced()
{
    QFETCH(bool, secondRead);
    ReadBack back;
    back.start();
    if (secondRead) {
        back.shown(true);
        QTRY_VERIFY(back.wantsRead());
    }
    // Each of the first Tries-1 failures must be followed by at least RetryMs[failure] before the
    // next try; the last failure ends in Unchecked.
    for (int failure = 0; failure < ReadBack::Tries - 1; ++failure) {
        QElapsedTimer clock;
        clock.start();
        back.failed();
        QVERIFY(!back.wantsRead());
        QTRY_VERIFY(back.wantsRead());
        QVERIFY(clock.elapsed() >= TimeScale::ms(ReadBack::RetryMs[failure]));
    }
    back.failed();
    QCOMPARE(back.result(), ReadBack::Unchecked);
}

void ReadBackTest::triesShareOneBound_data()
{
    QTest::addColumn<bool>("secondRead");
    QTest::newRow("first read: a deadline per try") << false;
    QTest::newRow("second read: a deadline per try, its own bound") << true;
}

void ReadBackTest::triesShareOneBound()
{
    QFETCH(bool, secondRead);
    ReadBack back;
    back.start(1000);
    if (secondRead) {
        // This spends the bound given to start() before the first read succeeds, so a positive
        // leftMs() afterwards shows that the second read got a fresh bound.
        QTRY_VERIFY(back.leftMs() == 0);
        back.shown(true);
        // The second read has a bound of its own.
        QVERIFY(back.leftMs() > 0);
        QTRY_VERIFY(back.wantsRead());
    }
    QVERIFY(back.leftMs() > 0);
    back.failed();
    QCOMPARE(back.result(), ReadBack::Pending);
    // Once the bound runs out, the next failure is final after only two tries, although Tries
    // would allow more.
    QTRY_VERIFY(back.leftMs() == 0);
    // The bound is spent: this failed try is the last.
    back.failed();
    QCOMPARE(back.result(), ReadBack::Unchecked);
    QCOMPARE(back.failures(), 2);
}

QTEST_GUILESS_MAIN(ReadBackTest)
#include "tst_readback.moc"
