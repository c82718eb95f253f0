// The box information and status pages on a real X server after a check,
// grabbed for review.
#include "../sync/ParamFixture.h"
#include "DemoBoxInfo.h"
#include "AppGlobals.h"
#include "ZoScreenshot.h"
#include "ZoTestInit.h"
#include "classInfo.h"
#include "classStatistiques.h"
#include "classVersion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// Builds a throwaway data folder, points ApplicationPath at it and fills it with box, info,
// player, status and event files before any page is built. It then shows the information page and
// the status page at 1280x800, checks what they display and that captions and buttons are no
// narrower than their size hints, and saves screenshots. initTestCase has to run first, since both
// pages read their files through ApplicationPath. The status record gets the player file's
// EMPREINTE copied into it, so the two prints agree.
class BoxPagesXvfbTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void informationPage();
    void statusPage();

private:
    static void present(QWidget &page);
    // Joins the name straight onto ApplicationPath. With ApplicationPath "/tmp/x/",
    // data("BOX.orvex") gives "/tmp/x/DATA/BOX.orvex".
    QString data(const QString &name) const { return ApplicationPath + "DATA/" + name; }

    // Lives as long as the test object, so both pages see the same folder.
    QTemporaryDir m_dir;
};

void BoxPagesXvfbTest::initTestCase()
{
    zoInitWidgetTest();
    // The trailing slash is needed because data() and the DATA path append with no separator.
    ApplicationPath = m_dir.path() + '/';
    QVERIFY(QDir().mkpath(ApplicationPath + "DATA"));
    QVERIFY(writeParams(data("BOX.orvex"), {{"MARQUE", "Orvex"},
                                            {"MODELE", "Zobox"},
                                            {"NUMEROSERIE", "10234"},
                                            {"VERSION", "2.4.1"},
                                            {"DATEFABRICATION", "12/03/2021"},
                                            {"DATEMISEAJOUR", "02/05/2024"},
                                            {"CODE", "4F7K"}}));
    QVERIFY(writeParams(data("INFO.orvex"), demoBoxInfo("Vitrine")));
    QVERIFY(writeParams(data("PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}}));
    // Reads back the print of the player file just written, so STATUS.orvex carries the same
    // value.
    const QString print = ClassParam().getParamCrypt(data("PLAYER.orvex"), QString("EMPREINTE"), 0);
    QFile status(data("STATUS.orvex"));
    QVERIFY(status.open(QIODevice::WriteOnly));
    // The whole status record is encrypted with CryptRC4 and written as Latin-1 bytes.
    status.write(ClassParam()
                     .CryptRC4("STATE=\"0\"\r\nCONNECT=\"2026-12-10 09:12:40\"\r\nEMPREINTE=\"" + print + "\"")
                     .toLatin1());
    status.close();
    QFile events(data("EVENTS.orvex"));
    QVERIFY(events.open(QIODevice::WriteOnly));
    // The last event carries HTML tags; statusPage checks that they show as literal text in the
    // event box.
    events.write("2026-12-10 08:00:02 | Démarrage du boîtier 10234\n"
                 "2026-12-10 08:00:40 | Affiches à jour\n"
                 "2026-12-10 09:12:38 | Envoi des événements demandé\n"
                 "2026-12-10 09:12:39 | <b>HDMI</b> écran détecté\n");
}

void BoxPagesXvfbTest::present(QWidget &page)
{
    // The stylesheet is set before sizing, so the size hints compared later include its fonts and
    // padding.
    page.setStyleSheet(classVersion().Style());
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // slotResize is invoked by name, after the window is exposed, with the same 1280x800 size.
    QMetaObject::invokeMethod(&page, "slotResize", Q_ARG(int, 1280), Q_ARG(int, 800), Q_ARG(int, 0));
    QTest::qWait(200);
}

void BoxPagesXvfbTest::informationPage()
{
    classInfo page;
    present(page);
    // The last factory value is the CODE written into BOX.orvex.
    QCOMPARE(page.factoryValues().last()->text(), QStringLiteral("4F7K"));
    QCOMPARE(page.positionFields().first()->text(), QStringLiteral("Vitrine"));
    // The demo's record holds every key, the blank ones empty: no "NULL" shows.
    for (QLineEdit *field : page.ownerFields() + page.positionFields()) {
        QVERIFY2(field->text() != QLatin1String("NULL"), qPrintable(field->objectName()));
        QVERIFY2(field->height() >= field->fontMetrics().height(), qPrintable(field->text()));
    }
    // Grabbed once every caption is laid out whole, however late on a busy machine.
    const auto cutCaption = [&page] {
        for (QLabel *label : page.findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
                return label->text();
        }
        return QString();
    };
    // Polls until no visible caption is narrower than its hint. On a timeout, the text of the cut
    // caption appears in the failure.
    QTRY_COMPARE(cutCaption(), QString());
    QVERIFY(saveScreenshot(&page, "screenshot-box-info.png"));
}

void BoxPagesXvfbTest::statusPage()
{
    classStatistiques page;
    present(page);
    page.checkButton()->click();
    QTest::qWait(100);
    // The check under way counts its seconds on the button, not cut.
    page.slotCheckProgress();
    QTest::qWait(50);
    QVERIFY(saveScreenshot(&page, "screenshot-box-status-checking.png"));
    QVERIFY2(page.checkButton()->width() >= page.checkButton()->sizeHint().width(),
             qPrintable(page.checkButton()->text()));
    // Called directly, as if the status download had finished.
    page.slotStatusEstAJour();
    QTest::qWait(200);
    QVERIFY(saveScreenshot(&page, "screenshot-box-status.png"));
    // The third status row shows the update result.
    QCOMPARE(page.statusTexts().at(2)->text(), QStringLiteral("Mise à jour effectuée."));
    QVERIFY(page.eventBox()->toPlainText().contains("<b>HDMI</b>"));
    for (QLabel *text : page.statusTexts())
        QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->text()));
    for (QPushButton *button : {page.checkButton(), page.commandButtons().first()})
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
}

QTEST_MAIN(BoxPagesXvfbTest)
#include "tst_boxpages_xvfb.moc"
