/*
 * Drives the demo window from start to finish. Once the demo account is prepared and its first
 * screen shown, the test selects that screen's second poster and opens the publication page by its
 * button code. There it picks a poster and the website network, validates, and reads the stored
 * keys and the 1920x1080 picture back. It then opens the widget page, sets the clock kind and
 * checks that poster's slide type. openPage waits until each page is settled before its widgets
 * are touched, and stored reads keys back from DATA/PLAYER.orvex in the work folder.
 */
#include "../console/DemoWindow.h"
#include "PagesFixture.h"
#include "AnimationStackedWidget.h"
#include "ClassParam.h"
#include "ModalAnswerer.h"
#include "PosterPanel.h"
#include "ZoManager.h"
#include "ZoScreenshot.h"
#include "classPrincipal.h"
#include "classReseaux.h"
#include "classVersion.h"
#include "classWidget.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// The demo account in the real window: a screen is chosen, its second
// poster published on the publication page and turned into a clock on the
// widget page;
// the box's poster list file and share picture say so.
class PagesConsoleXvfbTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void publishAndWidgetFromThePanel();

private:
    // A key of the chosen screen's poster list file, read as the box will.
    QString stored(const QString &key) const;
    // Sends a button code, then waits for the stack index and for the slide animation to end; code
    // and index need not match, as code 11 shows page 9.
    void openPage(int code, int index);

    DemoWindow m_demo;
    // Null until showFirstScreen has run, so openPage and stored-dependent steps must come after
    // it.
    ZoManager *m_window = nullptr;
};

void PagesConsoleXvfbTest::initTestCase()
{
    QVERIFY(m_demo.prepare());
}

QString PagesConsoleXvfbTest::stored(const QString &key) const
{
    ClassParam param;
    return param.getParamCrypt(m_demo.work() + QStringLiteral("/DATA/PLAYER.orvex"), key, 1);
}

void PagesConsoleXvfbTest::openPage(int code, int index)
{
    // The local-mode demo hides "Réseaux" and "Spéciales": send their codes.
    m_window->slotButtons(code);
    QTRY_COMPARE(m_window->stack()->currentIndex(), index);
    // Without this wait, later clicks could reach a page that is still sliding in.
    QTRY_VERIFY(!m_window->stack()->isSliding());
}

void PagesConsoleXvfbTest::publishAndWidgetFromThePanel()
{
    QVERIFY(m_demo.showFirstScreen());
    m_window = m_demo.window();
    classPrincipal *panel = m_window->panel();
    const QString serial = panel->findChild<QListWidget *>(QStringLiteral("screensList"))->currentItem()->text();
    auto *posters = panel->findChild<QListWidget *>(QStringLiteral("posterList"));
    PosterPanel *p = panel->posterPanel();
    // Row 1 is the second poster; the wait lets the panel finish applying the selection before the
    // pages read it.
    posters->setCurrentRow(1);
    QTRY_VERIFY(!p->selectionPending());

    openPage(8, 8);
    auto *reseaux = m_window->findChild<classReseaux *>();
    const QString link = classVersion().NomDeDomaine() + "zobox/zo_demo/LINKS/" + serial + "/index.html";
    QCOMPARE(reseaux->findChild<QComboBox *>("posterChoice")->count(), 3);
    QCOMPARE(reseaux->findChild<QTextEdit *>("linkBox")->toPlainText(), link);
    reseaux->findChild<QComboBox *>("posterChoice")->setCurrentIndex(1);
    QTest::mouseClick(toolButton(*reseaux, "Site web"), Qt::LeftButton);
    // A short pause so the toggled network button is drawn before the grab.
    QTest::qWait(300);
    QVERIFY(saveScreenshot(m_window, QStringLiteral("pages-console-reseaux.png")));
    QTest::mouseClick(reseaux->findChild<QPushButton *>("valider"), Qt::LeftButton);
    // Validation returns the window to page 0; the file is read only after that.
    QTRY_COMPARE(m_window->stack()->currentIndex(), 0);
    // Only the website network is kept, with a trailing separator, and WEBSITE equals the
    // posterChoice index set above.
    QCOMPARE(stored("NETWORK"), QStringLiteral("SiteWeb|"));
    QCOMPARE(stored("WEBSITE"), QStringLiteral("1"));
    QCOMPARE(stored("LINKSITE"), link);
    QCOMPARE(QImage(m_demo.work() + "/LINKS/Picture.png").size(), QSize(1920, 1080));

    // The return to page 0 also slides, and a new page command must not start during it.
    QTRY_VERIFY(!m_window->stack()->isSliding());
    openPage(11, 9);
    auto *widget = m_window->findChild<classWidget *>();
    widget->findChild<QComboBox *>("kindList")->setCurrentText("HORLOGE");
    QTest::mouseClick(widget->findChild<QPushButton *>("valider"), Qt::LeftButton);
    QTRY_COMPARE(m_window->stack()->currentIndex(), 0);
    // Field 1 is the second poster's slide type; the size of 3 shows the other posters' fields are
    // neither lost nor added.
    QCOMPARE(stored("SLIDETYPE").split('|').value(1), QStringLiteral("WIDGETHEURE"));
    QCOMPARE(stored("SLIDETYPE").split('|').size(), 3);
}

QTEST_MAIN(PagesConsoleXvfbTest)
#include "tst_pages_console_xvfb.moc"
