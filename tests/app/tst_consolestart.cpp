#include "../console/ConsoleFixture.h"
#include "AnimationStackedWidget.h"
#include "ClassStartPhoto.h"
#include "ConsoleStart.h"
#include "MessageOverlay.h"
#include "ModalAnswerer.h"
#include "QProgressIndicator.h"
#include "UnfinishedDeployment.h"
#include "ScaledPicture.h"
#include "ZoManager.h"
#include "classPrincipal.h"
#include "classVersion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <numeric>

// The window, its first paint and its question come when a loaded machine
// gets to them: the waits are about whether they come, not how soon.
static const int kWindowWait = 120000;

// The start: the splash turns while the window is built a page per turn of
// the event loop, and what the start tells or keeps comes in order whatever
// happens meanwhile.
class TestConsoleStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startOrder_data();
    void startOrder();
    void splashMovesWhileTheWindowIsBuilt();
    void startStillOnceTheWindowCoveredTheSplash();
    void pagesStyledOnceWhileBuilt();
    void panelBuiltInParts();
    void relayoutBackgroundsMadeBeforeTheShow();
};

namespace {
enum Meanwhile { Nothing, QuitWhileBuilding, SplashClosedByHand };
}

void TestConsoleStart::initTestCase()
{
    zoInitWidgetTest();
    // The splash's stay over the window, a wait, comes sooner.
    qputenv("ZOMANAGER_TIME_SCALE", "20");
}

void TestConsoleStart::startOrder_data()
{
    QTest::addColumn<int>("meanwhile");
    QTest::addColumn<bool>("windowComes");
    QTest::addColumn<bool>("recordKept");

    QTest::newRow("unfinished deployment named once, over the shown window") << int(Nothing) << true << false;
    QTest::newRow("quit while the window is built keeps the unfinished record")
        << int(QuitWhileBuilding) << false << true;
    QTest::newRow("splash closed by hand: the window still comes") << int(SplashClosedByHand) << true << false;
}

void TestConsoleStart::startOrder()
{
    QFETCH(int, meanwhile);
    QFETCH(bool, windowComes);
    QFETCH(bool, recordKept);

    WorkDirFixture work;
    QVERIFY(work.isValid());
    QVERIFY(UnfinishedDeployment::record(work.path(), {"10234"}));
    int shownOverWindow = 0;
    ModalAnswerer answerer;
    answerer.answer([&](QDialog *d) {
        auto *start = d->parentWidget();
        if (start && start->isVisible() && UnfinishedDeployment::screens(work.path()) == QStringList{"10234"})
            ++shownOverWindow;
        qobject_cast<QMessageBox *>(d)->button(QMessageBox::Ok)->click();
    });

    auto start = std::make_unique<ConsoleStart>();
    bool wholeWhenQuit = true;
    connect(start.get(), &ConsoleStart::splashPainted, this, [&] {
        if (meanwhile == SplashClosedByHand)
            QTimer::singleShot(0, start->splash(), &QWidget::close);
        if (meanwhile != QuitWhileBuilding)
            return;
        // The build takes a page per idle turn: quit once the panel is
        // there, the other pages not yet.
        auto *watch = new QTimer(this);
        watch->setInterval(0);
        connect(watch, &QTimer::timeout, this, [&, watch] {
            if (!start->window() || !start->window()->panel())
                return;
            watch->stop();
            watch->deleteLater();
            wholeWhenQuit = start->window()->built();
            start.reset();
        });
        watch->start();
    });
    QSignalSpy shown(start.get(), &ConsoleStart::windowShown);
    QSignalSpy finished(start.get(), &ConsoleStart::finished);
    // Only this start's own question may come: its start-up machine stays still.
    connect(start.get(), &ConsoleStart::windowShown, this, [&] { stopStartup(start->window()->panel()); });
    start->start();

    if (windowComes) {
        QVERIFY(shown.count() || shown.wait(kWindowWait));
        QVERIFY(start->window()->isVisible());
        QVERIFY(finished.count() || finished.wait(kWindowWait));
        QVERIFY(!start->splash()->isVisible());
        QVERIFY(answerer.waitUntilDone(kWindowWait));
        QCOMPARE(answerer.texts(), QStringList{UnfinishedDeployment::text({"10234"})});
        QCOMPARE(shownOverWindow, 1);
    } else {
        QTRY_VERIFY(!start);
        QVERIFY2(!wholeWhenQuit, "the window was whole before the quit");
        QCOMPARE(answerer.texts(), QStringList());
    }
    QCOMPARE(UnfinishedDeployment::screens(work.path()).isEmpty(), !recordKept);
}

void TestConsoleStart::splashMovesWhileTheWindowIsBuilt()
{
    WorkDirFixture work;
    QVERIFY(work.isValid());
    ConsoleStart start;
    QSignalSpy shown(&start, &ConsoleStart::windowShown);
    start.start();
    auto *spinner = start.splash()->findChild<QProgressIndicator *>(QStringLiteral("startSpinner"));
    QVERIFY(spinner && spinner->isAnimated());
    QVERIFY(start.window() == nullptr || !start.window()->built());
    QSignalSpy painted(&start, &ConsoleStart::splashPainted);
    QVERIFY(painted.count() || painted.wait(kWindowWait));
    // The window is not built inside the paint's turn: the splash is on screen first.
    QVERIFY(start.window() == nullptr || !start.window()->built());
    connect(&start, &ConsoleStart::windowShown, this, [&] { stopStartup(start.window()->panel()); });
    QVERIFY(shown.wait(kWindowWait));
    QVERIFY(start.splash()->isVisible());
}

// The maximised window covers the splash while the start-up machine waits
// before its first read: the band it shows meanwhile turns.
void TestConsoleStart::startStillOnceTheWindowCoveredTheSplash()
{
    WorkDirFixture work;
    QVERIFY(work.isValid());
    ConsoleStart start;
    QSignalSpy shown(&start, &ConsoleStart::windowShown);
    start.start();
    QVERIFY(shown.wait(kWindowWait));
    MessageOverlay *band = start.window()->panel()->messageOverlay();
    QTRY_VERIFY(band->isVisible());
    const bool turning = band->spinner()->isVisible() && band->spinner()->isAnimated();
    stopStartup(start.window()->panel());
    QVERIFY2(turning, "the start's band stands still");
}

namespace {
// Counts the style changes a widget receives.
class StyleChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};
} // namespace

// Each page is styled once, in its own step: none is styled again as a whole
// in a later block, by a move into the window's page stack or by the
// window's flags set at the show.
void TestConsoleStart::pagesStyledOnceWhileBuilt()
{
    WorkDirFixture work;
    QVERIFY(work.isValid());
    ConsoleStart start;
    StyleChanges changes;
    QWidget *panel = nullptr;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!start.window() || !start.window()->panel())
            return;
        watch.stop();
        panel = start.window()->panel();
        panel->installEventFilter(&changes);
    });
    connect(&start, &ConsoleStart::splashPainted, &watch, QOverload<>::of(&QTimer::start));
    connect(&start, &ConsoleStart::windowShown, this, [&] { stopStartup(start.window()->panel()); });
    QSignalSpy shown(&start, &ConsoleStart::windowShown);
    start.start();
    QVERIFY(shown.wait(kWindowWait));
    QVERIFY(panel);
    QCOMPARE(changes.count, 0);
    // The player page, a dialog, is a plain page of the stack all the same.
    QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(start.window()->stack()));
    QCOMPARE(start.window()->stack()->count(), 14);
    for (int i = 0; i < start.window()->stack()->count(); ++i)
        QVERIFY(!start.window()->stack()->widget(i)->isWindow());
}

// The panel, the heaviest page, is built over several steps: one step
// making all its widgets was the longest block of the start.
void TestConsoleStart::panelBuiltInParts()
{
    WorkDirFixture work;
    QVERIFY(work.isValid());
    ZoManager window(ZoManager::InSteps);
    QList<int> made;
    int before = window.findChildren<QWidget *>().size();
    QVERIFY(!window.buildNext());
    while (window.panel() && !window.panel()->built()) {
        made << window.findChildren<QWidget *>().size() - before;
        before += made.last();
        QVERIFY(!window.buildNext());
    }
    made << window.findChildren<QWidget *>().size() - before;
    const int whole = std::accumulate(made.cbegin(), made.cend(), 0);
    for (int step : made) {
        const QString told = QStringLiteral("%1 of the panel's %2 widgets in one step").arg(step).arg(whole);
        QVERIFY2(step * 2 < whole, qPrintable(told));
    }
    stopStartup(window.panel());
}

// What the relayout at the window's first size asks for is scaled while
// the splash turns: asked at the show, it was scaled beside the first paint
// and waited for.
void TestConsoleStart::relayoutBackgroundsMadeBeforeTheShow()
{
    WorkDirFixture work;
    QVERIFY(work.isValid());
    ConsoleStart start;
    QSize firstSize;
    QStringList missing;
    const auto check = [&](QResizeEvent *event) {
        if (firstSize.isValid())
            return;
        firstSize = event->size();
        const QList<QPair<QString, QSize>> asked{
            {classVersion().Background(), firstSize - QSize(3, 3)},
            {QStringLiteral(":/images/BackgroundMessage.png"), firstSize - QSize(3, 3)},
            {classVersion().BackgroundColor(), firstSize}};
        for (const auto &picture : asked) {
            if (!ScaledPicture::prepared(picture.first, picture.second))
                missing << picture.first;
        }
    };
    // Heard before the window's own relayout, wired at its last step.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!start.window())
            return;
        watch.stop();
        connect(start.window(), &ZoManager::resizeEvent, this, check);
    });
    connect(&start, &ConsoleStart::splashPainted, &watch, QOverload<>::of(&QTimer::start));
    connect(&start, &ConsoleStart::windowShown, this, [&] { stopStartup(start.window()->panel()); });
    QSignalSpy shown(&start, &ConsoleStart::windowShown);
    start.start();
    QVERIFY(shown.wait(kWindowWait));
    QVERIFY(firstSize.isValid());
    QCOMPARE(missing, QStringList());
}

QTEST_MAIN(TestConsoleStart)
#include "tst_consolestart.moc"
