/*
 * Drives the demo console's settings pages on a real display and saves a PNG of each. initTestCase
 * writes a schedule into poster 2's player file, shows the first screen and selects poster 2, so
 * the calendar follows it. Each data row resizes the window, then uses open() to click the panel
 * buttons in turn. For each page it checks that the page reflects the schedule, saves a screenshot
 * and closes the page. open() needs the stack resting on the panel at index 0, so each page must
 * be closed before the next is opened.
 */
#include "../console/ConsoleFixture.h"
#include "../console/DemoWindow.h"
#include "AnimationStackedWidget.h"
#include "ClassParam.h"
#include "ModalAnswerer.h"
#include "PosterPanel.h"
#include "ZoManager.h"
#include "ZoScreenshot.h"
#include "classCalendar.h"
#include "classEcran.h"
#include "classPower.h"
#include "classPrincipal.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The demo account on a real X server: poster 2 of the hall screen gets a
// schedule, is chosen on the panel, and each settings page is opened from
// its panel button at two window sizes and grabbed.
class SettingsPagesXvfb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after each data row: any modal box that m_boxes had to cancel fails the row, with the
    // boxes' texts joined by " | " as the message.
    void cleanup() { QVERIFY2(m_boxes.done(), qPrintable(m_boxes.texts().join(" | "))); }
    // The same check runs once more after the last row, for boxes raised after the final
    // cleanup().
    void cleanupTestCase() { QVERIFY2(m_boxes.done(), qPrintable(m_boxes.texts().join(" | "))); }
    void pagesShowPoster2_data();
    void pagesShowPoster2();

private:
    // Boxes that no step expects: cancelled, their text fails the test.
    ModalAnswerer m_boxes;
    // Looks the button up by caption on the demo panel; a null result is reported by open() with
    // the caption as the message.
    QToolButton *button(const QString &text) const { return m_demo.panelButton(text); }
    void open(const QString &buttonText, QWidget *page);

    DemoWindow m_demo;
    // Borrowed from m_demo once showFirstScreen() succeeds; it stays null if initTestCase stops
    // earlier.
    ZoManager *m_window = nullptr;
};

void SettingsPagesXvfb::initTestCase()
{
    // The demo account must exist before the PLAYER.orvex file under account 10234 can be written.
    QVERIFY(m_demo.prepare());
    ClassParam param;
    // The pages later read these values back, for example 08:00:00 on the calendar's first hours
    // button and 14:00 on the power page's second stop button.
    QVERIFY(param.setParamsCrypt(m_demo.work() + QStringLiteral("/server/zolink/zobox/zo_demo/10234/PLAYER.orvex"),
                                 {{"DATEDEBUT", "||01/03/2025"},
                                  {"DATEFIN", "||31/03/2025"},
                                  {"HEUREDEBUT", "||08:00:00"},
                                  {"HEUREFIN", "||12:30:00"},
                                  {"JOURSSEMAINE", "||67"},
                                  {"POWERTIME1", "12:00|14:00|6"}}));

    QVERIFY(m_demo.showFirstScreen());
    m_window = m_demo.window();
    classPrincipal *panel = m_window->panel();
    auto *posters = panel->findChild<QListWidget *>(QStringLiteral("posterList"));
    // Waits for any selection the panel is still applying, so that setting row 2 is not mixed with
    // it.
    QTRY_VERIFY(!panel->posterPanel()->selectionPending());
    posters->setCurrentRow(2);
    QTRY_VERIFY(!panel->posterPanel()->selectionPending());
    auto *calendar = m_window->findChild<classCalendar *>();
    // The calendar must follow poster 2 before any row opens it; otherwise its checks would read
    // another poster's schedule.
    QTRY_COMPARE(calendar->posterIndex(), 2);
}

void SettingsPagesXvfb::open(const QString &buttonText, QWidget *page)
{
    QToolButton *b = button(buttonText);
    QVERIFY2(b, qPrintable(buttonText));
    // Waits until the button can take the click.
    QTRY_VERIFY(b->isEnabled());
    AnimationStackedWidget *stack = m_window->stack();
    // A slide in progress ignores the next request.
    QTRY_VERIFY(stack->currentIndex() == 0 && !stack->isSliding());
    b->click();
    // The click only counts once the stack shows the expected page, for example classCalendar for
    // "Date/Heure".
    QTRY_COMPARE(stack->currentWidget(), page);
    QTRY_VERIFY(!stack->isSliding());
    // Gives the page a fixed settle time after the slide, before the caller grabs the window.
    QTest::qWait(300);
}

void SettingsPagesXvfb::pagesShowPoster2_data()
{
    QTest::addColumn<QSize>("size");
    // Each size is its own row: all three pages are opened and grabbed at both sizes, and the size
    // goes into each file name.
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void SettingsPagesXvfb::pagesShowPoster2()
{
    QFETCH(QSize, size);
    AnimationStackedWidget *stack = m_window->stack();
    QTRY_VERIFY(!stack->isSliding());
    // Resizes only with the stack at rest; the QTRY_COMPARE that follows waits until the window
    // really has the new size.
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
    QTest::qWait(1500); // the panel relays out once the burst of resizes ends
    // For example, 1280x800 gives "-1280x800.png", so the first grab is saved as
    // settings-calendar-1280x800.png.
    const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());

    auto *calendar = m_window->findChild<classCalendar *>();
    open(QStringLiteral("Date/Heure"), calendar);
    QCOMPARE(calendar->startButton(PosterSchedule::Hours1)->text(), QStringLiteral("08:00:00"));
    QCOMPARE(calendar->transListJoursToString(calendar->weekdayBoxes()), QStringLiteral("67"));
    QVERIFY(calendar->isRangeOn(PosterSchedule::Dates1));
    QVERIFY(saveScreenshot(m_window, QStringLiteral("settings-calendar") + suffix));
    // Closes the page so the stack returns to index 0, which the next open() waits for.
    calendar->slotAnnuler();

    auto *ecran = m_window->findChild<classEcran *>();
    // The orientation button is captioned with the screen's layout.
    open(QStringLiteral("Paysage"), ecran);
    QCOMPARE(ecran->layout(), 0);
    QVERIFY(saveScreenshot(m_window, QStringLiteral("settings-ecran") + suffix));
    ecran->slotFermer();

    auto *power = m_window->findChild<classPower *>();
    open(QStringLiteral("Alimentation"), power);
    // Both power slots must be on, and the 14:00 stop text comes from the POWERTIME1 value written
    // in initTestCase.
    QVERIFY(power->isSlotOn(0) && power->isSlotOn(1));
    QCOMPARE(power->stopButton(1)->text(), QStringLiteral("14:00"));
    QVERIFY(saveScreenshot(m_window, QStringLiteral("settings-power") + suffix));
    power->slotAnnuler();
    // With the last page closed, the next row starts its resize from the panel.
    QTRY_COMPARE(stack->currentIndex(), 0);
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(SettingsPagesXvfb)
#include "tst_settingspages_xvfb.moc"
