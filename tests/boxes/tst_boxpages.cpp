// The box information and status pages offscreen, on a work folder of
// their own; the check's give-up wait is scaled by ZOMANAGER_TIME_SCALE.
#include "../sync/ParamFixture.h"
#include "AppGlobals.h"
#include "ModalAnswerer.h"
#include "TimeScale.h"
#include "ZoTestInit.h"
#include "DemoBoxInfo.h"
#include "InfoValueEdit.h"
#include "classInfo.h"
#include "classStatistiques.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// Each private slot is one QtTest case on the two box pages, classInfo and classStatistiques. init
// runs before every case and every data row, so each starts in an empty work folder with no box
// files.
class BoxPagesTest : public QObject
{
    Q_OBJECT
private slots:
    // The give-up case divides 60000 ms by ZOMANAGER_TIME_SCALE, so the scale must be at least 100
    // to keep that wait at 600 ms or less; a smaller or unset value stops the whole run here.
    void initTestCase();
    // reset deletes the previous QTemporaryDir, which removes its folder and every file a prior
    // case or row wrote into it. Only after that does ApplicationPath point at the new folder.
    void init();

    void infoShowsBothRecords();
    void infoWithoutFilesShowsNull();
    void infoSavesTheTwentyKeys();
    void infoRefusedSaveStaysOnPage_data();
    void infoRefusedSaveStaysOnPage();
    void infoNextBoxWithoutRecordShowsNoOldValues();
    void infoValuesCutFromTheLeft();
    void infoValueCutAtTheRightUnreadable();
    void demoValuesWhole_data();
    void demoValuesWhole();

    void checkAsksAndWaits();
    void completionShowsRows_data();
    void completionShowsRows();
    void eventsShownAsPlainText();
    void checkWithoutEventLogKeepsSearching();
    void commands_data();
    void commands();
    void checkGivesUpAfterTheLongestWait();
    void anotherBoxClearsThePage();
    void statusRowsKeepTheLayout();

private:
    // ApplicationPath ends with '/' as set in init, so "BOX.orvex" becomes
    // "<temp>/DATA/BOX.orvex", inside the folder that init creates.
    QString data(const QString &name) const { return ApplicationPath + "DATA/" + name; }
    // A file that cannot be opened gives an empty array. In the "missing" save row, the before and
    // after reads of an absent INFO.orvex therefore both come out empty and compare equal.
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The bytes go to EVENTS.orvex exactly as given, with no encoding step. A failed QVERIFY here
    // records the failure but only returns from this helper.
    void writeEvents(const QByteArray &text) const
    {
        QFile f(data("EVENTS.orvex"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void writeBox() const
    {
        // The seven factory keys in display order. classInfo shows all seven, while
        // classStatistiques shows the first six, leaving out CODE.
        QVERIFY(writeParams(data("BOX.orvex"), {{"MARQUE", "Orvex"},
                                                {"MODELE", "Zobox 4K"},
                                                {"NUMEROSERIE", "ZB-1001"},
                                                {"VERSION", "2.4.1"},
                                                {"DATEFABRICATION", "2025-06-02"},
                                                {"DATEMISEAJOUR", "2026-11-30"},
                                                {"CODE", "7781"}}));
    }
    // One check of the page, answered at once as the panel would.
    void check(classStatistiques &page)
    {
        // The click sends the UPLOADEVENTS command and the download request and starts the wait.
        // Calling slotStatusEstAJour directly plays the completion, so no box or network is
        // involved.
        page.checkButton()->click();
        page.slotStatusEstAJour();
    }

    // Holds the current case's work folder; it stays alive until the next init replaces it.
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {
// completionShowsRows replaces this text with PLAYER.orvex's own EMPREINTE whenever that file is
// written, so rows using it end with matching prints.
const QString kPrint = QStringLiteral("D21B1CC5CF4ACD1E4C15D5A0B58401A26AC03534");
// This text differs from kPrint, so the replace in completionShowsRows leaves it as it is and the
// status print does not match the poster list.
const QString kOther = QStringLiteral("0000000000000000000000000000000000000000");
}

void BoxPagesTest::initTestCase()
{
    zoInitWidgetTest();
    // Example: a scale of 100 turns the 60000 ms wait into 600 ms.
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 100);
}

void BoxPagesTest::init()
{
    m_dir.reset(new QTemporaryDir);
    ApplicationPath = m_dir->path() + '/';
    // The pages read and write under DATA/, so the folder must exist before any writeParams or
    // page save.
    QDir().mkpath(ApplicationPath + "DATA");
}

void BoxPagesTest::infoShowsBothRecords()
{
    writeBox();
    // Only two of the twenty keys are written; every other field must fall back to "NULL".
    QVERIFY(writeParams(data("INFO.orvex"), {{"NOM_PROPRIETAIRE", "Café du Port"}, {"LONGITUDE_POSITION", "3.6970"}}));
    classInfo page;
    QStringList factory;
    for (QLabel *value : page.factoryValues())
        factory << value->text();
    QCOMPARE(factory, (QStringList{"Orvex", "Zobox 4K", "ZB-1001", "2.4.1", "2025-06-02", "2026-11-30", "7781"}));
    // The 9 owner fields and 11 position fields make the twenty keys that infoSavesTheTwentyKeys
    // expects back in the file.
    QCOMPARE(page.ownerFields().size(), 9);
    QCOMPARE(page.positionFields().size(), 11);
    QCOMPARE(page.ownerFields().first()->text(), QStringLiteral("Café du Port"));
    // Field 1 has no key in INFO.orvex, so it shows "NULL" and not an empty string.
    QCOMPARE(page.ownerFields().at(1)->text(), QStringLiteral("NULL"));
    QCOMPARE(page.positionFields().last()->text(), QStringLiteral("3.6970"));
}

void BoxPagesTest::infoWithoutFilesShowsNull()
{
    // With neither BOX.orvex nor INFO.orvex present, every label and field shows "NULL".
    classInfo page;
    for (QLabel *value : page.factoryValues())
        QCOMPARE(value->text(), QStringLiteral("NULL"));
    for (QLineEdit *field : page.ownerFields() + page.positionFields())
        QCOMPARE(field->text(), QStringLiteral("NULL"));
}

void BoxPagesTest::infoSavesTheTwentyKeys()
{
    QVERIFY(writeParams(data("INFO.orvex"), {{"NOM_POSITION", "Hall"}}));
    classInfo page;
    // The spy is attached before slotValider, so the single emission with code 0 that follows a
    // good save is caught.
    QSignalSpy back(&page, &classInfo::signalButton);
    page.ownerFields().at(0)->setText("Le \"Central\"");
    page.positionFields().at(0)->setText("Entrée\nNord");
    // The save removes the double quotes from the first value ("Le \"Central\"" becomes "Le
    // Central") and the line break from the second ("Entrée\nNord" becomes "EntréeNord"). Fields
    // never filled are stored as "NULL".
    page.slotValider();
    QCOMPARE(back.count(), 1);
    QCOMPARE(back.first().first().toInt(), 0);
    ClassParam reader;
    // The file is read back through ClassParam, so the checks are on what was written and not on
    // the page's fields.
    QVERIFY(reader.getParamCrypt(data("INFO.orvex"), QStringList{"ALL"}, 0));
    QCOMPARE(reader.BALISE.at(0).size(), 21); // the 20 keys and the fingerprint line
    QCOMPARE(reader.getInfoBalise("NOM_PROPRIETAIRE"), QStringLiteral("Le Central"));
    QCOMPARE(reader.getInfoBalise("NOM_POSITION"), QStringLiteral("EntréeNord"));
    QCOMPARE(reader.getInfoBalise("FAX_POSITION"), QStringLiteral("NULL"));
    // The page shows what was stored.
    QCOMPARE(page.ownerFields().at(0)->text(), QStringLiteral("Le Central"));
}

// Each row breaks the save in a different way and gives a fragment the refusal message must
// contain.
void BoxPagesTest::infoRefusedSaveStaysOnPage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only INFO.orvex") << "readonly" << "lecture seule";
    QTest::newRow("no INFO.orvex") << "missing" << "n'existe pas";
    QTest::newRow("character the file cannot hold") << "euro" << "€";
}

void BoxPagesTest::infoRefusedSaveStaysOnPage()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // The "missing" row never writes INFO.orvex, so the page opens with no file at all.
    if (damage != "missing")
        QVERIFY(writeParams(data("INFO.orvex"), {{"NOM_POSITION", "Hall"}}));
    classInfo page;
    page.resize(1024, 720);
    page.show();
    if (damage == "readonly")
        QVERIFY(QFile::setPermissions(data("INFO.orvex"), QFileDevice::ReadOwner));
    const QByteArray before = bytes(data("INFO.orvex"));
    page.positionFields().at(0)->setText(damage == "euro" ? "Menu à 5 €" : "Entrée");
    QSignalSpy back(&page, &classInfo::signalButton);
    ModalAnswerer answerer;
    // The answer is armed before slotValider, because the refusal opens a modal box that would
    // otherwise block the test.
    answerer.confirm();
    page.slotValider();
    QVERIFY(answerer.waitUntilDone());
    QVERIFY(answerer.done());
    // Only the first message box text is checked; the failure output shows that text.
    QVERIFY2(answerer.texts().value(0).contains(message), qPrintable(answerer.texts().value(0)));
    QCOMPARE(back.count(), 0);
    // The file is byte for byte unchanged, or still absent in the "missing" row.
    QCOMPARE(bytes(data("INFO.orvex")), before);
    // The typing is still there to be mended.
    QVERIFY(page.positionFields().at(0)->text().startsWith(damage == "euro" ? "Menu" : "Entrée"));
}

void BoxPagesTest::infoNextBoxWithoutRecordShowsNoOldValues()
{
    writeBox();
    QVERIFY(writeParams(data("INFO.orvex"), {{"NOM_PROPRIETAIRE", "Boulangerie"}}));
    classInfo page;
    QCOMPARE(page.factoryValues().at(2)->text(), QStringLiteral("ZB-1001"));
    QVERIFY(QFile::remove(data("BOX.orvex")));
    QVERIFY(QFile::remove(data("INFO.orvex")));
    // AfficheINFO reloads from disk. With both files gone, the serial number and the owner name
    // must go back to "NULL" and not keep "Boulangerie" or "ZB-1001".
    page.AfficheINFO();
    QCOMPARE(page.factoryValues().at(2)->text(), QStringLiteral("NULL"));
    QCOMPARE(page.ownerFields().at(0)->text(), QStringLiteral("NULL"));
}

void BoxPagesTest::infoValuesCutFromTheLeft()
{
    writeBox();
    const QString address = "12 quai de la Fontaine, résidence des Tilleuls, bâtiment C";
    const QString email = "accueil.boulangerie-du-port@example.com.example.org";
    QVERIFY(writeParams(data("INFO.orvex"), {{"ADRESSE1_PROPRIETAIRE", address}, {"EMAIL_POSITION", email}}));
    classInfo page;
    page.resize(1366, 768);
    // Lays the page out for 1366x768 before it is shown, so field widths match that size when
    // values are measured.
    page.slotResize(1366, 768, 0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Collects every field whose cursor is not at 0. Such a field has been scrolled toward the end
    // of its text, so its start is hidden.
    const auto fromStart = [&page] {
        QStringList cut;
        for (QLineEdit *field : page.ownerFields() + page.positionFields()) {
            if (field->cursorPosition() != 0)
                cut << field->text();
        }
        return cut;
    };
    QCOMPARE(page.ownerFields().at(1)->text(), address);
    QCOMPARE(page.positionFields().at(6)->text(), email);
    QCOMPARE(fromStart(), QStringList());
    // Too long for its field at this size: the start is what shows.
    QVERIFY(page.ownerFields().at(1)->fontMetrics().horizontalAdvance(address) > page.ownerFields().at(1)->width());
    // Runs a second load to check that reloading also leaves each cursor at the start.
    page.AfficheINFO();
    QCOMPARE(fromStart(), QStringList());
}

void BoxPagesTest::demoValuesWhole_data()
{
    QTest::addColumn<QSize>("size");
    // Three common desk window sizes.
    QTest::newRow("demo address and e-mail cut at 1280x720") << QSize(1280, 720);
    QTest::newRow("demo address and e-mail cut at 1366x768") << QSize(1366, 768);
    QTest::newRow("demo address and e-mail cut at 1920x1080") << QSize(1920, 1080);
}

// The values of the demo's boxes show whole on the page at every size of
// window a desk has.
void BoxPagesTest::demoValuesWhole()
{
    QFETCH(QSize, size);
    writeBox();
    QVERIFY(writeParams(data("INFO.orvex"), demoBoxInfo("Borne d'accueil")));
    classInfo page;
    page.resize(size);
    page.slotResize(size.width(), size.height(), 0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.AfficheINFO();
    QStringList cut;
    for (QLineEdit *field : page.ownerFields() + page.positionFields()) {
        // shownText is what the field draws. Any field where it differs from the full value has
        // been cut, and all cut values are listed in the failure message.
        const QString shown = qobject_cast<InfoValueEdit *>(field)->shownText();
        if (shown != field->text())
            cut << shown;
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void BoxPagesTest::infoValueCutAtTheRightUnreadable()
{
    writeBox();
    const QString address = "12 quai de la Fontaine, résidence des Tilleuls, bâtiment C";
    QVERIFY(writeParams(data("INFO.orvex"), {{"ADRESSE1_PROPRIETAIRE", address}, {"VILLE_PROPRIETAIRE", "Sète"}}));
    classInfo page;
    page.resize(1366, 768);
    page.slotResize(1366, 768, 0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QLineEdit *cut = page.ownerFields().at(1);
    QLineEdit *city = page.ownerFields().at(4);
    // Establishes that the address overflows before the cut display is checked.
    QVERIFY(cut->fontMetrics().horizontalAdvance(address) > cut->width());
    // The whole value is a hover away; the field shows its start and "…".
    QCOMPARE(cut->toolTip(), address);
    const QString shown = qobject_cast<InfoValueEdit *>(cut)->shownText();
    // The shown text is a prefix of the address followed by U+2026. chopped(1) drops that single
    // character so the prefix can be compared.
    QVERIFY2(shown.endsWith(QChar(0x2026)) && address.startsWith(shown.chopped(1)), qPrintable(shown));
    // In the smaller font the field gives a value too wide for it.
    const QFont smaller = qobject_cast<InfoValueEdit *>(cut)->shownFont();
    // The cut field draws in a font smaller than its own, and the shortened text fits the field
    // width in that font.
    QVERIFY(smaller.pointSize() < cut->font().pointSize());
    QVERIFY(QFontMetrics(smaller).horizontalAdvance(shown) < cut->width());
    // "Sète" fits, so it has no tooltip and shows whole.
    QCOMPARE(city->toolTip(), QString());
    QCOMPARE(qobject_cast<InfoValueEdit *>(city)->shownText(), QStringLiteral("Sète"));
    // Typed or loaded, the tooltip follows the value.
    city->setText(address);
    QCOMPARE(city->toolTip(), address);
    page.AfficheINFO();
    QCOMPARE(city->toolTip(), QString());
    QCOMPARE(cut->toolTip(), address);
    QCOMPARE(cut->text(), address);
}

void BoxPagesTest::checkAsksAndWaits()
{
    classStatistiques page;
    QStringList seen;
    connect(&page, &classStatistiques::signalCommandZobox, [&](const QString &w) { seen << "command " + w; });
    connect(&page, &classStatistiques::signalDownloadStatus, [&] { seen << "download"; });
    QCOMPARE(page.checkButton()->text(), QStringLiteral("Vérifier"));
    page.checkButton()->click();
    // The command is emitted before the download request, and only one of each is sent.
    QCOMPARE(seen, (QStringList{"command UPLOADEVENTS", "download"}));
    QVERIFY(!page.checkButton()->isEnabled());
    QVERIFY(page.waiting());
    QCOMPARE(page.eventBox()->toPlainText(), QStringLiteral("Recherche en cours... Veuillez patienter s.v.p..."));
    // Regression: a minute or more with nothing moving on the page.
    QCOMPARE(page.checkButton()->text(), QStringLiteral("Vérification en cours... 0 s (90 s au plus)"));
    page.slotCheckProgress();
    QCOMPARE(page.checkButton()->text(), QStringLiteral("Vérification en cours... 1 s (90 s au plus)"));
    // A second press while waiting asks nothing more.
    page.slotDemandeStatus();
    QCOMPARE(seen.size(), 2);
}

void BoxPagesTest::completionShowsRows_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("statusPrint"); // "<none>": no key
    QTest::addColumn<QString>("playerPrint"); // "<nofile>": no poster list
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // Rows: the prints match (BoxOK); quotes around the print still match; the prints differ with
    // STATE 0 (waiting) or STATE 1 (running); STATE alone decides when there is no PLAYER.orvex;
    // with no STATE and no print, the page shows nothing known.
    QTest::newRow("box runs the deployed list") << "0" << kPrint << kPrint << "BoxOK" << "Mise à jour effectuée.";
    QTest::newRow("quoted print") << "0" << "\"" + kPrint + "\"" << kPrint << "BoxOK" << "Mise à jour effectuée.";
    QTest::newRow("waiting") << "0" << kOther << kPrint << "BoxHeure" << "Mise à jour en attente.";
    QTest::newRow("running") << "1" << kOther << kPrint << "BoxUpdate" << "Mise à jour en cours...";
    QTest::newRow("no poster list: STATE decides") << "2" << kPrint << "<nofile>" << "BoxOK"
                                                  << "Mise à jour effectuée.";
    QTest::newRow("no print anywhere") << "NULL" << "<none>" << "<nofile>" << "BoxClose" << "Aucune information!!!";
}

void BoxPagesTest::completionShowsRows()
{
    QFETCH(QString, state);
    QFETCH(QString, statusPrint);
    QFETCH(QString, playerPrint);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QString print = statusPrint;
    if (playerPrint != "<nofile>") {
        // One key is enough for PLAYER.orvex to have an EMPREINTE line that the reader can return.
        QVERIFY(writeParams(data("PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}}));
        ClassParam reader;
        // The status print stands for the real one of this poster list.
        print.replace(kPrint, reader.getParamCrypt(data("PLAYER.orvex"), QString("EMPREINTE"), 0));
    }
    // The box puts the running list's print where the file's own stands.
    QString plain;
    // The "NULL" row leaves the STATE line out entirely.
    if (state != "NULL")
        plain += "STATE=\"" + state + "\"\r\n";
    plain += "CONNECT=\"2026-12-10 10:00:00\"\r\n";
    if (print != "<none>")
        plain += "EMPREINTE=\"" + print + "\"";
    QFile f(data("STATUS.orvex"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The status text is written in the same CryptRC4 form that ClassParam reads, converted to
    // Latin-1 bytes.
    f.write(ClassParam().CryptRC4(plain).toLatin1());
    f.close();
    writeBox();

    classStatistiques page;
    page.resize(1280, 800);
    check(page);
    QVERIFY(page.checkButton()->isEnabled());
    QVERIFY(!page.waiting());
    // Only the prefix is compared, because the check time follows it.
    QVERIFY(page.checkButton()->text().startsWith("Vérifié le "));
    // STATUS.orvex has no screen or TV keys, so rows 0 and 1 show their "off" texts and the
    // BoxPowerOFF picture.
    QCOMPARE(page.statusTexts().at(0)->text(), QStringLiteral("L'écran est éteint."));
    QCOMPARE(page.statusTexts().at(1)->text(), QStringLiteral("La TV est éteinte."));
    QCOMPARE(page.statusPictures().at(0)->property("picture").toString(), QStringLiteral(":/images/Status/BoxPowerOFF.png"));
    QCOMPARE(page.statusPictures().at(2)->property("picture").toString(), ":/images/Status/" + picture + ".png");
    // The picture is actually loaded from the resource and drawn 128 pixels wide, not only named
    // in the property.
    QVERIFY(!page.statusPictures().at(2)->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(page.statusPictures().at(2)->pixmap(Qt::ReturnByValue).width(), 128);
    QCOMPARE(page.statusTexts().at(2)->text(), text);
    QStringList factory;
    for (QLabel *value : page.factoryValues())
        factory << value->text();
    // CODE is not on this page.
    QCOMPARE(factory, (QStringList{"Orvex", "Zobox 4K", "ZB-1001", "2.4.1", "2025-06-02", "2026-11-30"}));
}

void BoxPagesTest::eventsShownAsPlainText()
{
    // The log holds bold, image and link tags; the page must show them as literal characters.
    const QByteArray log = "2026-12-10 09:00:01 | <b>démarrage</b>\n<img src=\"x.png\"> <a href=\"http://x\">lien</a>\n";
    writeEvents(log);
    classStatistiques page;
    check(page);
    QCOMPARE(page.eventBox()->toPlainText(), QString::fromUtf8(log));
    // The document's HTML contains no image element, which shows the tags were escaped rather than
    // interpreted.
    QVERIFY(!page.eventBox()->document()->toHtml().contains("<img"));
}

void BoxPagesTest::checkWithoutEventLogKeepsSearching()
{
    classStatistiques page;
    check(page);
    // With no EVENTS.orvex, the searching text stays in place after the completion.
    QCOMPARE(page.eventBox()->toPlainText(), QStringLiteral("Recherche en cours... Veuillez patienter s.v.p..."));
    // An event log that cannot be read empties the box.
    QVERIFY(QDir().mkpath(data("EVENTS.orvex")));
    check(page);
    QCOMPARE(page.eventBox()->toPlainText(), QString());
}

void BoxPagesTest::commands_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("visible");
    // Only REBOOT is visible. The other buttons are hidden but can still be clicked, and all of
    // them follow the same path.
    QTest::newRow("reboot") << "REBOOT" << true;
    QTest::newRow("system update") << "RESEARCHSYST" << false;
    QTest::newRow("previous version") << "BACKUPSYST" << false;
    QTest::newRow("stop HDMI") << "STOPHDMI" << false;
}

void BoxPagesTest::commands()
{
    QFETCH(QString, word);
    QFETCH(bool, visible);
    classStatistiques page;
    page.show();
    // Each button is found by an object name equal to its command word.
    QPushButton *button = page.findChild<QPushButton *>(word);
    QVERIFY(button);
    QCOMPARE(button->isVisible(), visible);
    QStringList seen;
    connect(&page, &classStatistiques::signalCommandZobox, [&](const QString &w) { seen << "command " + w; });
    connect(&page, &classStatistiques::signalButton, [&](int code) { seen << QString("page %1").arg(code); });
    button->click();
    // The command goes out first, and then the page emits signalButton(0).
    QCOMPARE(seen, (QStringList{"command " + word, "page 0"}));
}

void BoxPagesTest::checkGivesUpAfterTheLongestWait()
{
    // The give-up is the subject: its network part is shortened like the wait.
    const TimeScale::ShortTimeouts shorter(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE"));
    classStatistiques page;
    page.checkButton()->click();
    // Not before the fetch could still answer (60 s + 3 x 5 s, scaled).
    QTest::qWait(60000 / qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE"));
    QVERIFY(page.waiting());
    // The give-up must then happen within 2 s. After it, the status row and the event box both
    // show "Aucune information!!!" and the button reads "Vérifier" again.
    QTRY_VERIFY_WITH_TIMEOUT(!page.waiting(), 2000);
    QVERIFY(page.checkButton()->isEnabled());
    QCOMPARE(page.statusTexts().at(2)->text(), QStringLiteral("Aucune information!!!"));
    QCOMPARE(page.eventBox()->toPlainText(), QStringLiteral("Aucune information!!!"));
    QCOMPARE(page.checkButton()->text(), QStringLiteral("Vérifier"));
    // The button works again, and a late completion still shows.
    QSignalSpy download(&page, &classStatistiques::signalDownloadStatus);
    page.checkButton()->click();
    // After a give-up, one click again sends exactly one download request.
    QCOMPARE(download.count(), 1);
    // A completion that arrives after a fresh request ends the wait just as a timely one would.
    page.slotStatusEstAJour();
    QVERIFY(!page.waiting());
}

void BoxPagesTest::anotherBoxClearsThePage()
{
    writeBox();
    // An event log is written so that slotClear has text to remove.
    writeEvents("ancien journal");
    classStatistiques page;
    check(page);
    QCOMPARE(page.factoryValues().at(2)->text(), QStringLiteral("ZB-1001"));
    // slotClear empties the factory values, the status row and the event box, and resets the
    // button label.
    page.slotClear();
    QCOMPARE(page.factoryValues().at(2)->text(), QString());
    QCOMPARE(page.statusTexts().at(2)->text(), QString());
    QCOMPARE(page.eventBox()->toPlainText(), QString());
    QCOMPARE(page.checkButton()->text(), QStringLiteral("Vérifier"));
    // The next box has no factory record: nothing of the previous one comes back.
    QVERIFY(QFile::remove(data("BOX.orvex")));
    check(page);
    QCOMPARE(page.factoryValues().at(2)->text(), QStringLiteral("NULL"));
}

void BoxPagesTest::statusRowsKeepTheLayout()
{
    writeBox();
    classStatistiques page;
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The resize slot is called after the window is exposed, so the layout below has real sizes to
    // measure.
    page.slotResize(1280, 800, 0);
    QWidget *factory = page.factoryValues().first()->parentWidget();
    QWidget *events = page.eventBox()->parentWidget();
    // The short wait lets pending layout events run before the geometries are read.
    QTest::qWait(50);
    const QRect factoryBefore = factory->geometry();
    const QRect eventsBefore = events->geometry();

    check(page);
    // By this point the pictures are loaded, which is the moment the layout used to move.
    QVERIFY(!page.statusPictures().at(2)->pixmap(Qt::ReturnByValue).isNull());
    QTest::qWait(50);
    // Regression: the three pictures took their room only once shown, and
    // the factory panel shrank from about 500 to 270 pixels under the user.
    QCOMPARE(factory->geometry(), factoryBefore);
    QCOMPARE(events->geometry(), eventsBefore);
    // Clearing the page must not move the factory panel either.
    page.slotClear();
    QTest::qWait(50);
    QCOMPARE(factory->geometry(), factoryBefore);
}

// QTEST_MAIN builds the application object and runs each private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(BoxPagesTest)
#include "tst_boxpages.moc"
