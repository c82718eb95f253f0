#include "AnimationStackedWidget.h"
#include "BoxCover.h"
#include "DemoWindow.h"
#include "AccountDeployment.h"
#include "MessageOverlay.h"
#include "ModalAnswerer.h"
#include "ZoScreenshot.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

// The top window on the demo account as the user sees it once a screen was
// chosen: why "Ajouter un Ecran" is grey, and what the panel still names
// after a rename and after a change of category.
class TestPanelLookXvfb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addScreenTooltip();
    void renameThenOtherCategory();

private:
    QToolButton *button(const QString &text) const { return m_demo.panelButton(text); }
    QLabel *notice() const { return m_demo.window()->panel()->findChild<QLabel *>(QStringLiteral("noticeLabel")); }
    void settle() const;

    DemoWindow m_demo;
};

void TestPanelLookXvfb::initTestCase()
{
    QVERIFY(m_demo.prepare());
    // The demo's boxes report the list they run as they start, as
    // scripts/run starts them: the panel shows them up to date.
    QCOMPARE(QProcess::execute(qEnvironmentVariable("ZO_BIN_DIR") + "/zoboxsim",
                               {m_demo.work() + "/server/zolink/zobox", "--once"}),
             0);
    // The panel as the demo opens: no screen chosen yet, both boxes up to date.
    QVERIFY(m_demo.showPanel());
    classPrincipal *panel = m_demo.window()->panel();
    for (const char *serial : {"10234", "10235"}) {
        QTRY_COMPARE_WITH_TIMEOUT(boxCover(panel, serial).value_or(BoxRowContent()).iconPaths(),
                                  (QStringList{":/images/Status/BoxConnexionON.png", ":/images/Status/BoxEcranON.png",
                                               ":/images/Status/BoxMiseAJourON.png"}),
                                  20000);
    }
    settle();
    QVERIFY(saveScreenshot(m_demo.window(), QStringLiteral("panel.png")));
    QVERIFY(m_demo.showFirstScreen());
}

void TestPanelLookXvfb::settle() const
{
    auto *stack = m_demo.window()->panel()->findChild<AnimationStackedWidget *>(QStringLiteral("panelStack"));
    QTRY_VERIFY(!stack->isSliding());
    QTest::qWait(300);
}

void TestPanelLookXvfb::addScreenTooltip()
{
    // Back to the screens: the button shows, grey, and says why.
    m_demo.window()->panel()->slotSwitch();
    settle();
    QToolButton *add = button(QStringLiteral("Ajouter un Ecran"));
    QVERIFY(add);
    QVERIFY(!add->isEnabled());
    QToolTip::showText(add->mapToGlobal(add->rect().center()), add->toolTip(), add);
    QTRY_VERIFY(QToolTip::isVisible());
    QTest::qWait(200);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString dir = qEnvironmentVariable("ZO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(screen.save(QDir(dir).filePath(QStringLiteral("panel-add-tooltip.png")), "PNG"));
    QVERIFY(QToolTip::text().contains(QStringLiteral("redémarrez")));
    QToolTip::hideText();
}

void TestPanelLookXvfb::renameThenOtherCategory()
{
    ModalAnswerer answerer;
    answerer.enterText(QStringLiteral("Hall principal"));
    button(QStringLiteral("Renommer un Ecran"))->click();
    QVERIFY(answerer.waitUntilDone());
    // The login file goes to the server; a closing box, if any, is dismissed.
    ModalAnswerer closing;
    classPrincipal *panel = m_demo.window()->panel();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->accountDeployment()->running() && !panel->messageOverlay()->isVisible(), 20000);
    settle();
    QVERIFY(saveScreenshot(m_demo.window(), QStringLiteral("panel-after-rename.png")));
    QCOMPARE(notice()->text(), QString());
    QVERIFY(!button(QStringLiteral("Renommer un Ecran"))->isEnabled());

    auto *groups = m_demo.window()->panel()->findChild<QListWidget *>(QStringLiteral("groupList"));
    groups->setCurrentRow(1);
    settle();
    QVERIFY(saveScreenshot(m_demo.window(), QStringLiteral("panel-other-category.png")));
    QCOMPARE(notice()->text(), QString());
}

QTEST_MAIN(TestPanelLookXvfb)
#include "tst_panellook_xvfb.moc"
