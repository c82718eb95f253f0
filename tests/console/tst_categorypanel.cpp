/*
 * Drives the control panel of a demo account through its widgets, found by object name, and
 * through its public slots. initTestCase builds the demo work folder, writes a status file for
 * three screens and shows one classPrincipal that all the tests then share. Each test therefore
 * starts from the categories, selection, DATA folder and saved names the earlier ones left behind,
 * and the order of the slots matters. ModalAnswerer scripts the dialogs a step opens, and
 * QSignalSpy counts the category and deployment signals a step emits.
 */
#include "AccountDeployment.h"
#include "AnimationStackedWidget.h"
#include "BoxCover.h"
#include "BoxStatus.h"
#include "ClassParam.h"
#include "ConsoleFixture.h"
#include "MessageOverlay.h"
#include "ModalAnswerer.h"
#include "StepMachines.h"
#include "ZoScreenshot.h"
#include "classPrincipal.h"
#include "classVersion.h"

#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Formats the moment `seconds` before now in BoxStatus's last-seen format, so a status file can
// claim a screen was seen 20 s or two hours ago whenever the test runs.
QString seenAgo(int seconds)
{
    return QDateTime::currentDateTime().addSecs(-seconds).toString(BoxStatus::lastSeenFormat());
}

// Builds the resource path iconPaths() is compared against: icon("BoxEcranON") gives
// ":/images/Status/BoxEcranON.png".
QString icon(const char *name)
{
    return QStringLiteral(":/images/Status/") + QLatin1String(name) + QStringLiteral(".png");
}

} // namespace

// The categories and screens of the control panel on the demo account:
// status icons, their refresh beside a running screen download, renaming.
class TestCategoryPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void statusIconsAfterLogin();
    void statusRefreshLeavesTheDownloadRunning();
    void statusRefreshKeepsTheChosenScreen();
    void categoryChangeCancelsTheDownload();
    void rename_data();
    void rename();
    void playlistHasNothingToRename();
    void groupMode();
    void accountRunEndToldBeforeItsButtons_data();
    void accountRunEndToldBeforeItsButtons();

private:
    void writeStatus(const QString &json);
    QListWidget *list(const char *name) const { return m_panel->findChild<QListWidget *>(QLatin1String(name)); }
    QStringList texts(const char *name) const;
    // An optional, so the tests check it before reading, since the row may not be in the list yet
    // while a refill is pending.
    std::optional<BoxRowContent> item(int row) const { return rowContent(list("screensList"), row); }
    QToolButton *renameButton() const;
    QToolButton *toolButton(const QString &text) const;
    bool overlayShown() const { return m_panel->messageOverlay()->isVisible(); }
    // Chooses a screen and lets its folder download to the end.
    void chooseScreen(int row);
    QString loginValue(const QString &key) const;

    // m_dir owns the temporary folder and deletes it at the end; m_work is the demo account inside
    // it; m_panel is created in initTestCase and deleted in cleanupTestCase.
    QTemporaryDir m_dir;
    QString m_work;
    classPrincipal *m_panel = nullptr;
};

void TestCategoryPanel::initTestCase()
{
    zoInitWidgetTest();
    QVERIFY(m_dir.isValid());
    m_work = m_dir.filePath(QStringLiteral("demo"));
    QVERIFY(makeDemoAccount(m_work));

    // Three entries: 10234 seen 20 s ago, 10235 seen 7200 s ago with a different last field, and
    // 10417 all "null"; statusIconsAfterLogin checks the icons the first two give.
    writeStatus(QStringLiteral(R"({"10234":["%1","0","0"],"10235":["%2","0","1"],"10417":["null","null","null"]})")
                    .arg(seenAgo(20), seenAgo(7200)));

    // Set just before the panel is built and unset only in cleanupTestCase, once the panel is
    // gone.
    qputenv("ZOMANAGER_WORKDIR", m_work.toLocal8Bit());
    m_panel = new classPrincipal;
    // The top window's sheet, so the grab looks as the console does.
    m_panel->setStyleSheet(classVersion().Style());
    // The media library page is not here to finish the login's media step.
    connect(m_panel, &classPrincipal::SignalUpdateMediaFile, m_panel, &classPrincipal::slotUpdateMediaFinish);
    m_panel->slotMinimumSize(1280, 800);
    m_panel->show();
    QString box;
    // On failure, box holds the text that becomes the failure message.
    QVERIFY2(waitPanelShown(m_panel, &box), qPrintable(box));
}

void TestCategoryPanel::cleanupTestCase()
{
    // The panel is deleted before the variable it was built under is removed.
    delete m_panel;
    qunsetenv("ZOMANAGER_WORKDIR");
}

void TestCategoryPanel::writeStatus(const QString &json)
{
    // Truncated, so a shorter status leaves no tail of the previous one. A failing QVERIFY here
    // returns only from this helper, not from the calling test.
    QFile file(m_work + QStringLiteral("/server/zolink/zobox/zo_demo/STATUSBOX.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json.toUtf8());
}

QStringList TestCategoryPanel::texts(const char *name) const
{
    QStringList out;
    QListWidget *widget = list(name);
    // A missing list gives an empty QStringList instead of a crash.
    for (int i = 0; widget && i < widget->count(); ++i)
        out << widget->item(i)->text();
    return out;
}

// Returns the first button with this caption, or nullptr; callers dereference it directly, so the
// caption must be on screen.
QToolButton *TestCategoryPanel::renameButton() const
{
    for (QToolButton *b : m_panel->findChildren<QToolButton *>()) {
        if (b->text() == QStringLiteral("Renommer un Ecran"))
            return b;
    }
    return nullptr;
}

QToolButton *TestCategoryPanel::toolButton(const QString &text) const
{
    for (QToolButton *b : m_panel->findChildren<QToolButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The posters are cleared so the wait below cannot pass on the previous screen's posters. Row -1
// is set with signals blocked, so the panel does not react to it, yet the next setCurrentRow(row)
// is a real change that emits even when `row` was already current.
void TestCategoryPanel::chooseScreen(int row)
{
    list("posterList")->clear();
    {
        const QSignalBlocker blocker(list("screensList"));
        list("screensList")->setCurrentRow(-1);
    }
    list("screensList")->setCurrentRow(row);
    QTRY_VERIFY(list("posterList")->count() > 0 && !overlayShown());
}

// Reads one value of the account's encrypted login file, the place where the screen names end up
// after a rename.
QString TestCategoryPanel::loginValue(const QString &key) const
{
    return ClassParam().getParamCrypt(m_work + QStringLiteral("/LoginCrypt.orvex"), key, 0);
}

// Runs first, on the lists as login left them: four categories, and only the first category's two
// screens.
void TestCategoryPanel::statusIconsAfterLogin()
{
    QCOMPARE(texts("groupList"), (QStringList{"Accueil", "Restaurant", "Salles de réunion", "PLAYLIST"}));
    QCOMPARE(texts("screensList"), (QStringList{"10234", "10235"}));
    // The first fill has no status yet; the reply then refills the list.
    QTRY_VERIFY(item(0) && !item(0)->iconPaths().isEmpty());
    QCOMPARE(item(0)->name(), QString("Hall d'entrée"));
    // 10234, seen 20 s ago, gets three ON icons; 10235, seen 7200 s ago, gets Connexion OFF, Ecran
    // NULL and MiseAJour OFF.
    QCOMPARE(item(0)->iconPaths(),
             (QStringList{icon("BoxConnexionON"), icon("BoxEcranON"), icon("BoxMiseAJourON")}));
    QCOMPARE(item(1)->iconPaths(),
             (QStringList{icon("BoxConnexionOFF"), icon("BoxEcranNULL"), icon("BoxMiseAJourOFF")}));

    // Then it waits five minutes before asking again.
    QTimer *relaunch = statusRelaunchTimer(m_panel);
    // The helper may find no timer, hence the check before the wait.
    QVERIFY(relaunch);
    QTRY_VERIFY(relaunch->isActive());
}

// Starts a download of screen 10234 by hand, then refreshes the category as a status reply would,
// and checks that the download still completes.
void TestCategoryPanel::statusRefreshLeavesTheDownloadRunning()
{
    list("screensList")->setCurrentRow(0);
    // Two steps of the download: DATA wiped, "Connexion en cours..." shown.
    m_panel->slotDownloadFileBox();
    m_panel->slotDownloadFileBox();
    // The overlay up and PLAYER.orvex gone show the download halfway, before the refresh.
    QVERIFY(overlayShown());
    QVERIFY(!QFile::exists(m_work + QStringLiteral("/DATA/PLAYER.orvex")));

    // What every status reply does to the list.
    m_panel->SlotUpdateCategorie(list("groupList")->currentItem()->text());

    // Overlay gone, posters listed, PLAYER.orvex back and row 0 still chosen: the refresh neither
    // stopped the download nor lost the selection.
    QTRY_VERIFY(!overlayShown());
    QTRY_COMPARE(texts("posterList"), (QStringList{"Bienvenue", "Café offert", "Horloge"}));
    QVERIFY(QFile::exists(m_work + QStringLiteral("/DATA/PLAYER.orvex")));
    QTRY_VERIFY(list("posterList")->isEnabled());
    QCOMPARE(list("screensList")->currentRow(), 0);
    QVERIFY(renameButton()->isEnabled());
}

void TestCategoryPanel::statusRefreshKeepsTheChosenScreen()
{
    chooseScreen(1);
    // A file a new download would wipe with the rest of DATA.
    QFile marker(m_work + QStringLiteral("/DATA/marker.txt"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    // Both screens now seen 5 s ago; the "1" in 10234's second field gives it BoxEcranOFF, checked
    // below.
    writeStatus(QStringLiteral(R"({"10234":["%1","1","0"],"10235":["%1","0","0"]})").arg(seenAgo(5)));
    m_panel->slotRelanceStatusBoitier();
    QTRY_COMPARE(item(1)->iconPaths(),
                 (QStringList{icon("BoxConnexionON"), icon("BoxEcranON"), icon("BoxMiseAJourON")}));
    QCOMPARE(item(0)->iconPaths().value(1), icon("BoxEcranOFF"));

    // Gives any late reaction to the refill time to change the row or start a download before the
    // checks.
    QTest::qWait(100);
    QCOMPARE(list("screensList")->currentRow(), 1);
    QCOMPARE(list("screensList")->selectedItems().size(), 1);
    // The marker still there means no new download ran for the restored row.
    QVERIFY(marker.exists());
    QVERIFY(!overlayShown());
    // Still renamable: the hidden name list follows the restored row.
    QVERIFY(renameButton()->isEnabled());
    QCOMPARE(list("screenNames")->currentRow(), 1);
}

// Switching category in the middle of a download must drop it without any dialog.
void TestCategoryPanel::categoryChangeCancelsTheDownload()
{
    list("groupList")->setCurrentRow(0);
    list("screensList")->setCurrentRow(0);
    m_panel->slotDownloadFileBox();
    m_panel->slotDownloadFileBox();
    QVERIFY(overlayShown());

    // Created before the switch so that any dialog it raises is counted and checked below.
    ModalAnswerer answerer;
    list("groupList")->setCurrentRow(1);
    QVERIFY(!overlayShown());
    QVERIFY(list("posterList")->isEnabled());
    // Category 1 lists its own two screens, with none chosen.
    QCOMPARE(texts("screensList"), (QStringList{"10417", "10418"}));
    QCOMPARE(list("screensList")->currentRow(), -1);
    QTest::qWait(100);
    QVERIFY(!overlayShown());
    QCOMPARE(answerer.answered() + answerer.unexpected(), 0);
    // The file the second download step wiped stays absent: the dropped download does not finish
    // later.
    QVERIFY(!QFile::exists(m_work + QStringLiteral("/DATA/PLAYER.orvex")));
    QVERIFY(!renameButton()->isEnabled());
}

// Each row gives the name typed for screen row 1, the PLAYERLISTNAME expected afterwards, and
// whether the name is refused. The names are stored joined by '|', which is why a bar or a quote
// in a name is refused. The accepted row comes last, so the refused rows still see the original
// names.
void TestCategoryPanel::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("refused");

    const QString before = QStringLiteral("Hall d'entrée|Borne d'accueil|Salle du restaurant|Terrasse|Salle Horizon");
    QTest::newRow("bar would split the rows") << "Borne|2" << before << true;
    QTest::newRow("quote would cut the value") << "Borne \"2\"" << before << true;
    QTest::newRow("renamed") << "Borne du hall"
                             << "Hall d'entrée|Borne du hall|Salle du restaurant|Terrasse|Salle Horizon" << false;
}

void TestCategoryPanel::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    list("groupList")->setCurrentRow(0);
    chooseScreen(1);
    QVERIFY(renameButton()->isEnabled());
    QSignalSpy category(m_panel, &classPrincipal::signalCurrentCategory);
    QSignalSpy deployEnded(m_panel->accountDeployment(), &JournalDeployment::signalResult);
    QSignalSpy deployed(m_panel->accountDeployment(), &AccountDeployment::signalDeployed);

    ModalAnswerer answerer;
    answerer.enterText(typed);
    // A refused name opens a second box after the text entry; this confirm answers it.
    if (refused)
        answerer.confirm();
    renameButton()->click();
    QVERIFY(answerer.waitUntilDone());
    QCOMPARE(answerer.texts().first(), QString("Renommer la TV"));

    // In the refused rows the saved names equal `before`; in the accepted row only the second
    // entry changed.
    QTEST(loginValue("PLAYERLISTNAME"), "names");
    // A refused name ends here: the refusal box was shown and no category was chosen again.
    if (refused) {
        QVERIFY(answerer.texts().last().contains("Nom refusé"));
        QCOMPARE(category.count(), 0);
        return;
    }
    // The deploy rebuilt the lists from the file and chose the first category.
    QCOMPARE(category.count(), 1);
    QCOMPARE(category.first().first().toString(), QString("Accueil"));
    QCOMPARE(list("groupList")->currentRow(), 0);
    // Waits for the status refill, after which row 1 shows the typed name.
    QTRY_VERIFY(item(1) && !item(1)->iconPaths().isEmpty());
    QCOMPARE(item(1)->name(), typed);
    // The new name goes up with the login file under "Connexion en cours...":
    // the grab waits for that band to go.
    QTRY_COMPARE_WITH_TIMEOUT(deployEnded.count(), 1, 60000);
    QCOMPARE(deployed.count(), 1);
    QCOMPARE(answerer.unexpected(), 0);
    QVERIFY(!overlayShown());
    saveScreenshot(m_panel, QStringLiteral("console-categories.png"));
}

// The PLAYLIST category holds a single entry without status icons or serial, and renaming it does
// nothing.
void TestCategoryPanel::playlistHasNothingToRename()
{
    list("groupList")->setCurrentRow(3);
    QCOMPARE(texts("screensList"), QStringList{"PLAYLIST-Promo"});
    QVERIFY(item(0)->iconPaths().isEmpty());
    QCOMPARE(item(0)->serialText(), QString());
    chooseScreen(0);
    // Read live rather than hard-coded, since rename already changed the saved names.
    const QString names = loginValue("PLAYERLISTNAME");

    ModalAnswerer answerer;
    // Called as a slot instead of through the button, and then no dialog may open and the names
    // may not change.
    m_panel->slotRenommerBox();
    QTest::qWait(100);
    QCOMPARE(answerer.answered(), 0);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(loginValue("PLAYERLISTNAME"), names);
}

// Category names with a bracketed prefix switch the panel to group mode. The hidden groupList
// keeps all five names, PLAYLIST-Promo shown as PLAYLIST, and a combo lists the prefixes Etage and
// Etage2. groupMembers lists the chosen prefix's names without it.
void TestCategoryPanel::groupMode()
{
    QSignalSpy category(m_panel, &classPrincipal::signalCurrentCategory);
    m_panel->updateCategorie({"Hall", "[Etage]Bureau", "[Etage2]Salle", "[Etage]Salle", "PLAYLIST-Promo"});

    QVERIFY(list("groupList")->isHidden());
    auto *combo = m_panel->findChild<QComboBox *>(QStringLiteral("groupCombo"));
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QString("Etage"));
    QListWidget *members = list("groupMembers");
    QVERIFY(members->isVisible());
    QCOMPARE(members->count(), 2);
    QCOMPARE(members->item(0)->text(), QString("Bureau"));
    QCOMPARE(members->item(1)->text(), QString("Salle"));
    QCOMPARE(list("groupList")->count(), 5);
    QCOMPARE(list("groupList")->item(4)->text(), QString("PLAYLIST"));

    // Choosing a member selects its full bracketed name in the hidden list; changing the prefix
    // does the same for its only member.
    members->setCurrentRow(1);
    QCOMPARE(list("groupList")->currentItem()->text(), QString("[Etage]Salle"));
    combo->setCurrentIndex(1);
    QCOMPARE(members->count(), 1);
    QCOMPARE(list("groupList")->currentItem()->text(), QString("[Etage2]Salle"));
    // At least two category signals, the last one carrying the full name "[Etage2]Salle".
    QVERIFY(category.count() >= 2);
    QCOMPARE(category.last().first().toString(), QString("[Etage2]Salle"));
}

// An account deployment that fails tells why in a box, the band gone and
// its buttons still off: none can be pressed before the box is answered.
void TestCategoryPanel::accountRunEndToldBeforeItsButtons_data()
{
    QTest::addColumn<QString>("file"); // made unreadable for the run
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Empties the local login file, which the run must then refuse to send.
    QTest::newRow("login file here empty: buttons came back under its box")
        << "LoginCrypt.orvex" << QByteArray() << "Le fichier LoginCrypt.orvex est vide ou endommagé: il n'a pas été "
                                                 "envoyé.";
    // Overwrites the server's MEDIA.orvex with text that is not an index, and the expected box
    // adds the damaged-index text after the code line.
    QTest::newRow("server's index damaged: the band stayed under its box")
        << "server/zolink/zobox/zo_demo/MEDIA.orvex" << QByteArray("pas un index")
        << QString("Le fichier media est corrompu (code: timerDeployLogin) !!\n\n")
            + JournalDeployment::indexDamagedText();
}

void TestCategoryPanel::accountRunEndToldBeforeItsButtons()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    // The file's bytes are kept, then replaced with the row's bytes for the run.
    const QString path = m_work + QLatin1Char('/') + file;
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray original = kept.readAll();
    kept.close();
    QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write(bytes);
    kept.close();
    QToolButton *administration = toolButton(QStringLiteral("Administration"));
    QVERIFY(administration);

    // Both flags start at the failing value, so a box that never opens fails the checks below.
    bool buttonOff = false;
    bool bandShown = true;
    ModalAnswerer answerer;
    // Records the button and band state while the box is open, then rejects the box.
    answerer.answer([&](QDialog *box) {
        buttonOff = !administration->isEnabled();
        bandShown = overlayShown();
        box->reject();
    });
    QSignalSpy ended(m_panel->accountDeployment(), &JournalDeployment::signalResult);
    m_panel->machines()->deployAccount(0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    // Restored as soon as the run ends, before the checks, so the next data row and later runs
    // find the demo's file.
    QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write(original);
    kept.close();
    QVERIFY(answerer.waitUntilDone());
    QTEST(answerer.texts().value(0), "text");
    // Exactly one dialog opened during the whole run.
    QCOMPARE(answerer.answered() + answerer.unexpected(), 1);
    QVERIFY(buttonOff);
    QVERIFY(!bandShown);
    // Once the box is answered, the Administration button is back on.
    QVERIFY(administration->isEnabled());
}

QTEST_MAIN(TestCategoryPanel)
#include "tst_categorypanel.moc"
