#include "../console/ConsoleFixture.h"
#include "ConsoleStart.h"
#include "ZoManager.h"
#include "classPrincipal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The start watched as the user sees it: the screen grabbed ten times a
// second, at the product's own pace, from the splash's first paint until
// the panel is handed over after the login.
class TestStartFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenMovesEverySecondFromFirstPaintToThePanel();
};

namespace {

// Grabs between two checks of the screen.
constexpr int kGrabMs = 100;
// A run of this many grab intervals without a changed frame is a second
// the user sees nothing move.
constexpr int kStillGrabs = 1000 / kGrabMs;
// The start, login included, comes when a loaded machine gets to it.
constexpr int kStartWait = 300000;

// The screen grabbed at a steady pace: the longest run of identical frames,
// counted in grabs, and the phase of the start it began in.
class FrameWatch : public QObject
{
public:
    FrameWatch()
    {
        m_timer.setInterval(kGrabMs);
        connect(&m_timer, &QTimer::timeout, this, &FrameWatch::grab);
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
        grab();
    }
    void stop()
    {
        grab();
        m_timer.stop();
    }
    void setPhase(const QString &phase) { m_phase = phase; }
    int grabs() const { return m_grabs; }
    int changes() const { return m_changes; }
    int longestStill() const { return m_longest; }
    QString longestStillPhase() const { return m_longestPhase; }
    // Told, not checked: a loaded machine delays the grabs as much as a
    // blocked window's thread would (the start-up bench measures blocks).
    qint64 longestGapMs() const { return m_longestGap; }

private:
    void grab()
    {
        const QImage frame = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const qint64 now = m_clock.elapsed();
        m_longestGap = qMax(m_longestGap, now - m_lastGrab);
        m_lastGrab = now;
        ++m_grabs;
        if (frame != m_last) {
            ++m_changes;
            m_last = frame;
            m_still = 0;
            m_stillPhase = m_phase;
            return;
        }
        if (++m_still > m_longest) {
            m_longest = m_still;
            m_longestPhase = m_stillPhase;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastGrab = 0;
    qint64 m_longestGap = 0;
    QImage m_last;
    QString m_phase = QStringLiteral("splash");
    QString m_stillPhase;
    QString m_longestPhase;
    int m_grabs = 0;
    int m_changes = 0;
    int m_still = 0;
    int m_longest = 0;
};

} // namespace

void TestStartFrames::initTestCase()
{
    zoInitWidgetTest();
}

// Every phase moves: the splash while the window is built, the window's
// band while the start-up machine waits, the login's progress until the
// panel is handed over.
void TestStartFrames::screenMovesEverySecondFromFirstPaintToThePanel()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeDemoAccount(dir.path()));
    qputenv("ZOMANAGER_WORKDIR", dir.path().toLocal8Bit());
    ModalAnswerer answerer; // no question comes on the demo's start

    FrameWatch watch;
    bool handedOver = false;
    ConsoleStart start;
    connect(&start, &ConsoleStart::splashPainted, &watch, &FrameWatch::start);
    connect(&start, &ConsoleStart::windowShown, this, [&] {
        watch.setPhase(QStringLiteral("window shown"));
        connect(start.window()->panel(), &classPrincipal::SignalUserLogin, this, [&] { handedOver = true; });
    });
    connect(&start, &ConsoleStart::finished, this, [&] { watch.setPhase(QStringLiteral("splash closed")); });
    start.start();
    QVERIFY(QTest::qWaitFor([&] { return handedOver || answerer.unexpected() > 0; }, kStartWait));
    watch.stop();
    qunsetenv("ZOMANAGER_WORKDIR");

    QCOMPARE(answerer.texts(), QStringList());
    QVERIFY(handedOver);
    const QString seen =
        QStringLiteral("%1 grabs, %2 changes, longest still run %3 grabs from the phase \"%4\", longest gap %5 ms")
            .arg(watch.grabs())
            .arg(watch.changes())
            .arg(watch.longestStill())
            .arg(watch.longestStillPhase())
            .arg(watch.longestGapMs());
    qInfo().noquote() << seen;
    QVERIFY2(watch.longestStill() < kStillGrabs, qPrintable(seen));
}

QTEST_MAIN(TestStartFrames)
#include "tst_startframes_xvfb.moc"
