/*
 * Qt Test suite for the admin page (classAdmin), driven through a PageFixture that owns the page,
 * a ModalAnswerer for its message boxes and an events list of what the page sends. Each test
 * writes a params file, opens the page, edits the login lists directly or through slots, then
 * checks widgets, stored keys, file bytes, answered box texts and recorded events. Answers must be
 * queued with confirm before the call that raises the boxes, because each box is answered as it
 * appears. init builds a fresh fixture per test, and cleanup fails the test when the answerer is
 * not done, printing its errors.
 */
#include "AdminFixture.h"
#include "AdminWidgets.h"
#include "AnimationStackedWidget.h"
#include "ZoTestInit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace admintest;

// Each private slot is one test case; the helpers below forward to the fixture so test bodies stay
// short.
class AdminPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadFillsWidgets();
    void userRowShowsThatUser();
    void eachBoxRowReadItsPictureAgain();
    void missingFileSaysSo();
    void failedLoadThenFileArrives();
    void nonAdministratorChangesNothing_data();
    void nonAdministratorChangesNothing();
    void failedDeploymentSentAgain();
    void changedFileReloaded();
    void seedHoldingRowSeparatorSaysSo();
    void enregistreBalisesWrites();
    void accountOnlyFileValidated();
    void validateOrder_data();
    void validateOrder();
    void readOnlyFileIsNotDeployed();
    void lockedValidateStaysOnPage();
    void savedByListManagementIsDeployedOnValidate();
    void backDeletesJournalAndSavesNothing();
    void resizeFollowsHeight();

private:
    QString file() const { return m_f.file(); }
    QString stored(const QString &key) const { return m_f.stored(key); }
    // An empty screen list is the default; tests that need screens for a missing or account-only
    // file pass them.
    void open(const QStringList &screens = {}) { m_f.open(screens); }
    // Validates, answering the restart advice (and `more` further boxes).
    void validate(int moreBoxes = 0);

    PageFixture m_f;
    // References into the fixture, so a page or answerer rebuilt by setUp is seen here without
    // reassignment.
    std::unique_ptr<classAdmin> &m_page = m_f.page;
    std::unique_ptr<ModalAnswerer> &m_answerer = m_f.answerer;
    QStringList &m_events = m_f.events;
};

void AdminPageTest::initTestCase()
{
    zoInitWidgetTest();
}

void AdminPageTest::init()
{
    QVERIFY(m_f.setUp(this));
}

void AdminPageTest::cleanup()
{
    // Runs after every test, so a test that queued more answers than boxes appeared, or met an
    // unexpected box, fails here.
    QVERIFY2(m_answerer->done(), qPrintable(m_answerer->errors().join(QLatin1Char('\n'))));
    m_f.tearDown();
}

// Queues one answer for the restart advice plus one per extra box before calling slotValider;
// validate(1) queues two, and the second answer's text is then texts().value(1).
void AdminPageTest::validate(int moreBoxes)
{
    m_answerer->confirm();
    for (int i = 0; i < moreBoxes; ++i)
        m_answerer->confirm();
    m_page->slotValider();
    // Waits until every queued answer has been used, so the events and stored values checked
    // afterwards are final.
    QVERIFY(m_answerer->waitUntilDone());
}

void AdminPageTest::loadFillsWidgets()
{
    QVERIFY(writeParams(file(), kAccount));
    AdminWidgets *ui = m_page->widgets();
    // Opening twice checks that reloading does not duplicate entries; the passed screen name never
    // shows, since the box chooser lists the file's three boxes.
    for (int opening = 0; opening < 2; ++opening)
        open({"ignored"});

    QCOMPARE(texts(ui->usersList), (QStringList{"alice", "bob"}));
    QCOMPARE(ui->usersList->currentRow(), 0);
    QCOMPARE(ui->nomLabel->text(), QStringLiteral("Alice A"));
    QCOMPARE(ui->passwordLabel->text(), QStringLiteral("****"));
    QCOMPARE(texts(ui->allowedList), (QStringList{"Hall", "PLAYLIST-promo"}));
    QCOMPARE(ui->typeChooser->currentText(), QStringLiteral("ADMINISTRATEUR"));
    // Opening twice leaves one chooser entry per playlist.
    QCOMPARE(texts(ui->playlistChooser), QStringList{"PLAYLIST-promo"});
    // The playlist controls are enabled because this account has a playlist; the account-only file
    // leaves the chooser disabled.
    QVERIFY(ui->playlistChooser->isEnabled() && ui->playlistAdd->isEnabled() && ui->playlistRemove->isEnabled());
    QCOMPARE(texts(ui->boxChooser), (QStringList{"S1(Entrée)", "S2(Borne)", "S3(Bar)"}));
    QCOMPARE(texts(ui->categoriesList), (QStringList{"Hall", "Bar"}));
    QCOMPARE(texts(ui->categoryBoxesList), (QStringList{"S1", "S2"}));
    QCOMPARE(texts(ui->filterBoxesList), (QStringList{"S1", "S3"}));
    QCOMPARE(texts(ui->playlistBoxesList), QStringList{"S1"});
    // The action buttons are counted; failedLoadThenFileArrives expects every one of them disabled
    // after a failed load.
    QCOMPARE(ui->actions.size(), 19);
}

void AdminPageTest::userRowShowsThatUser()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    AdminWidgets *ui = m_page->widgets();
    ui->usersList->setCurrentRow(1);
    QCOMPARE(ui->nomLabel->text(), QStringLiteral("Bob B"));
    QCOMPARE(ui->telephoneLabel->text(), QString());
    QCOMPARE(texts(ui->allowedList), QStringList{"Bar"});
    QCOMPARE(ui->typeChooser->currentText(), QStringLiteral("UTILISATEUR"));
    QString flags;
    for (QCheckBox *c : ui->rights)
        flags += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    // One character per rights box in order: for Bob the first, third and last of the 16 boxes are
    // checked.
    QCOMPARE(flags, QStringLiteral("1010000000000001"));
    QCOMPARE(ui->tempsMax->text(), QStringLiteral("30"));
    QCOMPARE(ui->nbreAfficheMax->text(), QStringLiteral("7"));
}

// The category, filter and playlist box lists share one folder picture:
// one made from the file per row read it a thousand times on a big account.
void AdminPageTest::eachBoxRowReadItsPictureAgain()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    AdminWidgets *ui = m_page->widgets();
    QCOMPARE(ui->categoryBoxesList->count(), 2);
    // Equal cache keys mean both rows share one QIcon rather than each building its own from the
    // file.
    const qint64 picture = ui->categoryBoxesList->item(0)->icon().cacheKey();
    QVERIFY(!ui->categoryBoxesList->item(0)->icon().isNull());
    QCOMPARE(ui->categoryBoxesList->item(1)->icon().cacheKey(), picture);
    QCOMPARE(ui->filterBoxesList->item(1)->icon().cacheKey(), ui->filterBoxesList->item(0)->icon().cacheKey());
}

void AdminPageTest::missingFileSaysSo()
{
    // The answer is queued first because opening without a file raises the message box at once.
    m_answerer->confirm();
    open({"S1"});
    QVERIFY(m_answerer->waitUntilDone());
    QCOMPARE(m_answerer->texts().value(0), QStringLiteral("Le fichier LoginCrypt.orvex est introuvable ou illisible."));
    // No user named "NULL"; validate then writes nothing and sends nothing.
    QCOMPARE(m_page->widgets()->usersList->count(), 0);
    QVERIFY(!m_page->widgets()->validate->isEnabled());
    m_page->slotValider();
    QVERIFY(m_events.isEmpty());
    QVERIFY(!QFile::exists(file()));
}

void AdminPageTest::failedLoadThenFileArrives()
{
    m_answerer->confirm(); // unreadable file
    open({"S1"});
    QVERIFY(m_answerer->waitUntilDone());
    AdminWidgets *ui = m_page->widgets();
    QVERIFY(!ui->validate->isEnabled());
    for (QToolButton *b : ui->actions)
        QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    // The login brings the file meanwhile: validate must not wipe it.
    QVERIFY(writeParams(file(), kAccount));
    const QByteArray before = bytes(file());
    m_page->slotValider();
    m_page->slotGestionList(9); // remove the current category
    // The wait lets any delayed work from the two calls run before checking that nothing was sent
    // and the file is unchanged.
    QTest::qWait(300);
    QVERIFY(m_events.isEmpty());
    QCOMPARE(bytes(file()), before);
    // A load that succeeds makes the page usable again.
    open();
    QVERIFY(ui->validate->isEnabled() && ui->actions.at(0)->isEnabled());
}

void AdminPageTest::nonAdministratorChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("validate made a user an administrator") << "validate";
    QTest::newRow("list action removed a playlist") << "list";
}

void AdminPageTest::nonAdministratorChangesNothing()
{
    QFETCH(QString, action);
    QVERIFY(writeParams(file(), kAccount));
    open();
    // The login ended for a user who is no administrator.
    m_page->slotAdministrator(false);
    QCOMPARE(m_events, QStringList{"button 0"});
    m_events.clear();
    m_page->show();
    // Makes Bob an administrator in memory only, so a validate that went through would write the
    // change.
    m_page->loginFile().list(LoginFile::UserType)[1] = QStringLiteral("ADMINISTRATEUR");
    const QByteArray before = bytes(file());
    m_answerer->confirm(); // the refusal
    if (action == "validate") {
        m_page->slotValider();
    } else {
        m_page->widgets()->playlistsList->setCurrentRow(0);
        m_page->slotGestionList(6);
    }
    QVERIFY(m_answerer->waitUntilDone());
    QTest::qWait(300);
    QCOMPARE(m_answerer->texts().value(0), QStringLiteral("Seul un administrateur du compte peut modifier l'administration."));
    QCOMPARE(m_events, QStringList{"button 0"});
    QCOMPARE(bytes(file()), before);
    // The refusal also leaves no journal file in TEMP.
    QVERIFY(!QFile::exists(m_f.path("TEMP/INFOADMIN.orvex")));
}

void AdminPageTest::failedDeploymentSentAgain()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    m_page->loginFile().list(LoginFile::UserNom)[1] = QStringLiteral("Robert");
    validate();
    // Changing a user's name gives "deploy 0" before "button 0".
    QCOMPARE(m_events, (QStringList{"deploy 0", "button 0"}));
    // No success came back: the next validate sends it again.
    m_events.clear();
    open();
    validate();
    QCOMPARE(m_events, (QStringList{"deploy 0", "button 0"}));
    // Only this acknowledgement stops the re-sending; the third validate then records only the
    // button.
    m_page->slotAccountDeployed(0);
    m_events.clear();
    open();
    validate();
    QCOMPARE(m_events, QStringList{"button 0"});
}

void AdminPageTest::changedFileReloaded()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    m_page->loginFile().list(LoginFile::UserNom)[1] = QStringLiteral("Robert");
    // The panel renamed a screen meanwhile.
    QVERIFY(ClassParam().setParamCrypt(file(), "PLAYERLISTNAME", "Hall|Borne|Bar"));
    const QByteArray before = bytes(file());
    // One extra answer for the box warning that the file was changed since the page opened.
    validate(1);
    QVERIFY(m_answerer->texts().value(1).contains(QStringLiteral("modifié depuis l'ouverture de la page")));
    QVERIFY(m_events.isEmpty());
    QCOMPARE(bytes(file()), before);
    // The box chooser now shows the new name S1(Hall), so the page reloaded from the file instead
    // of writing over it.
    QCOMPARE(texts(m_page->widgets()->boxChooser), (QStringList{"S1(Hall)", "S2(Borne)", "S3(Bar)"}));
}

void AdminPageTest::seedHoldingRowSeparatorSaysSo()
{
    // The password holds "|", the character that joins rows, so loading warns about it.
    QVERIFY(writeParams(file(), {{"UTILISATEUR", "alice"}, {"MOTDEPASSE", "ab|cd"}, {"TYPECOMPTE", "ADMIN"}}));
    m_answerer->confirm();
    open({"S1"});
    QVERIFY(m_answerer->waitUntilDone());
    QVERIFY(m_answerer->texts().value(0).startsWith(QStringLiteral("La valeur de MOTDEPASSE contient")));
    validate();
    // After that warning, validate stores "NULL" as the password rather than the split value.
    QCOMPARE(stored("USERPASSWORD"), QStringLiteral("NULL"));
}

void AdminPageTest::enregistreBalisesWrites()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    QVERIFY(m_page->EnregistreBalises("USERNOM", {"Alice", "Bob"}));
    QCOMPARE(stored("USERNOM"), QStringLiteral("Alice|Bob"));
    QVERIFY(m_page->changed());
    // A second call with the same values returns false, since nothing differs from what is stored.
    QVERIFY(!m_page->EnregistreBalises("USERNOM", {"Alice", "Bob"}));
}

void AdminPageTest::accountOnlyFileValidated()
{
    QVERIFY(writeParams(file(), kAccountOnly));
    open({"S1", "S2"});
    AdminWidgets *ui = m_page->widgets();
    QCOMPARE(texts(ui->usersList), QStringList{"alice"});
    QCOMPARE(texts(ui->boxChooser), (QStringList{"S1(S1)", "S2(S2)"}));
    QVERIFY(!ui->playlistChooser->isEnabled());

    validate();
    QCOMPARE(m_answerer->texts().value(0),
             QStringLiteral("Il est conseillé de redémarrer l'application!!!\nAfin que tous les changements soient "
                            "pris en compte..."));
    QCOMPARE(m_events, (QStringList{"deploy 1", "button 0"}));
    // Permissions are stored as the sixteen right flags followed by two numbers, joined by ";".
    QCOMPARE(stored("USERPERMISSION"), QStringLiteral("1111111111111111;60;20"));
    QCOMPARE(stored("USERLIST"), QStringLiteral("alice"));
    QCOMPARE(stored("USERPASSWORD"), QStringLiteral("Secret12345"));
    QCOMPARE(stored("PLAYERLIST"), QStringLiteral("S1|S2"));
    QCOMPARE(stored("PLAYERLISTNAME"), QStringLiteral("S1|S2"));
    // Two boxes and no playlists give two empty entries joined by "|", which is just "|".
    QCOMPARE(stored("PLAYERLISTTOPLAYLIST"), QStringLiteral("|"));
    QCOMPARE(stored("CATEGORYLIST"), QString());
}

void AdminPageTest::validateOrder_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("nothing changed") << "" << QStringList{"button 0"};
    QTest::newRow("user renamed") << "nom" << QStringList{"deploy 0", "button 0"};
    // A playlist edit records "deploy 1", a user edit "deploy 0", and an unchanged page only the
    // button.
    QTest::newRow("playlist given a box") << "playlist" << QStringList{"deploy 1", "button 0"};
}

void AdminPageTest::validateOrder()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, events);
    QVERIFY(writeParams(file(), kAccount));
    open();
    if (edit == "nom")
        m_page->loginFile().list(LoginFile::UserNom)[1] = QStringLiteral("Robert");
    else if (edit == "playlist")
        m_page->loginFile().list(LoginFile::PlaylistElements)[0] = QStringLiteral("S1;S3");
    validate();
    QCOMPARE(m_events, events);
    if (edit == "playlist")
        QCOMPARE(stored("PLAYERLISTTOPLAYLIST"), QStringLiteral("PLAYLIST-promo||PLAYLIST-promo"));
    // Exactly one file matching "LoginCrypt.orvex-*" sits beside the login file after validate, in
    // every row.
    QCOMPARE(QDir(m_f.path(QString())).entryList({"LoginCrypt.orvex-*"}, QDir::Files).size(), 1);
}

void AdminPageTest::readOnlyFileIsNotDeployed()
{
    QVERIFY(writeParams(file(), kAccountOnly));
    open({"S1", "S2"});
    // The file becomes read-only for owner and group, so writing it during validate fails.
    QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = bytes(file());
    validate(1);
    QCOMPARE(m_answerer->texts().size(), 2);
    QVERIFY2(m_answerer->texts().at(1).contains(QStringLiteral("lecture seule")), qPrintable(m_answerer->texts().at(1)));
    // No deployment, and the page stays with its edits.
    QVERIFY(m_events.isEmpty());
    QCOMPARE(bytes(file()), before);
    // pendingDeploy stays -1: the failed write leaves no deployment waiting.
    QCOMPARE(m_page->loginFile().pendingDeploy(), -1);
}

void AdminPageTest::lockedValidateStaysOnPage()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    AdminWidgets *ui = m_page->widgets();
    m_page->slotPagePlaylist();
    // The stack switches pages with an animation, so the index is polled until it reaches the
    // playlist page.
    QTRY_COMPARE(ui->stack->currentIndex(), 2);
    m_page->lockPlaylistEdit();
    QVERIFY(!ui->back->isEnabled() && !ui->pageUsers->isEnabled() && !ui->pageCategories->isEnabled());
    QVERIFY(ui->pagePlaylists->isEnabled() && ui->validate->isEnabled());

    m_page->slotValider(); // no restart advice while locked
    // While the playlist edit is locked, validate raises no restart advice and sends nothing, but
    // returns to page 0 and unlocks.
    QCOMPARE(m_answerer->answered(), 0);
    QVERIFY(m_events.isEmpty());
    QTRY_COMPARE(ui->stack->currentIndex(), 0);
    QVERIFY(ui->back->isEnabled() && ui->pageUsers->isEnabled() && ui->pageCategories->isEnabled());
    QVERIFY(!m_page->playlistEditLocked());
}

void AdminPageTest::savedByListManagementIsDeployedOnValidate()
{
    QVERIFY(writeParams(file(), kAccount));
    open();
    // As list management does after a playlist change: saved at once.
    m_page->lockPlaylistEdit();
    m_page->loginFile().list(LoginFile::PlaylistElements)[0] = QStringLiteral("S2");
    m_page->UpdatePlayerlistToPlaylist();
    // Saving alone sends nothing; the deployment is left for the next validate.
    QVERIFY(m_page->UpdateLoginCrypt());
    QVERIFY(m_events.isEmpty());

    m_page->slotValider();
    // changed() is false because this validate found nothing new to write, yet the earlier save is
    // still deployed as "deploy 1".
    QVERIFY(!m_page->changed()); // this save found nothing new...
    QCOMPARE(m_events, QStringList{"deploy 1"}); // ...yet the earlier one is sent
}

void AdminPageTest::backDeletesJournalAndSavesNothing()
{
    QVERIFY(writeParams(file(), kAccount));
    // A journal file with one operation is written first, so the test can see back delete it.
    QVERIFY(writeParams(m_f.path("TEMP/INFOADMIN.orvex"), {{"NBOPERATION", "1"}}));
    open();
    m_page->loginFile().list(LoginFile::UserNom)[0] = QStringLiteral("Changed");
    const QByteArray before = bytes(file());
    QTest::mouseClick(m_page->widgets()->back, Qt::LeftButton);
    QCOMPARE(m_events, QStringList{"button 0"});
    // settle lets the page finish leaving before the journal and the login file are checked.
    m_f.settle();
    QVERIFY(!QFile::exists(m_f.path("TEMP/INFOADMIN.orvex")));
    QCOMPARE(bytes(file()), before);
    // The next opening drops the unsaved edit.
    open();
    QCOMPARE(m_page->widgets()->nomLabel->text(), QStringLiteral("Alice A"));
}

void AdminPageTest::resizeFollowsHeight()
{
    AdminWidgets *ui = m_page->widgets();
    // The filters list font size is noted first, because it must still match after the height
    // doubles.
    const int filtersSize = ui->filtersList->font().pointSize();
    m_page->slotResize(1280, 900, 0);
    QTRY_COMPARE(m_page->height(), 900);
    // Resized again once the height has settled, and sizes are read after this second call.
    m_page->slotResize(1280, 900, 0);
    const int title = ui->usersList->font().pointSize();
    const int icon = ui->pageUsers->iconSize().width();
    // Page icons take a twentieth of the height (900 / 20 = 45), the group selector a tenth (90),
    // and back stays 35 by 35.
    QCOMPARE(icon, 900 / 20);
    QCOMPARE(ui->selectGroups->iconSize().width(), 900 / 10);
    QCOMPARE(ui->back->iconSize(), QSize(35, 35));

    // Only the width changes here, so fonts and icons keep their sizes while the background takes
    // the full 1600 by 900.
    m_page->slotResize(1600, 900, 90); // width alone: same fonts and icons
    QCOMPARE(ui->usersList->font().pointSize(), title);
    QCOMPARE(ui->pageUsers->iconSize().width(), icon);
    QCOMPARE(ui->background->size(), QSize(1600, 900));

    m_page->slotResize(1600, 1800, 0);
    QTRY_COMPARE(m_page->height(), 1800);
    m_page->slotResize(1600, 1800, 0);
    QVERIFY(ui->usersList->font().pointSize() > title);
    // At 1800 high the page icons become 1800 / 20 = 90 and the users list font grows.
    QCOMPARE(ui->pageUsers->iconSize().width(), 1800 / 20);
    QCOMPARE(ui->filtersList->font().pointSize(), filtersSize);
}

QTEST_MAIN(AdminPageTest)
#include "tst_adminpage.moc"
