/*
 * Tests the administration page on a temporary work folder with no server. Each test starts from
 * the kAccount login file loaded through PageFixture. It drives the page through its action
 * buttons, keypad slots and selection forms, with dialog answers queued in a ModalAnswerer. It
 * checks the in-memory LoginFile lists, the widgets, the stored file and the deploy, button and
 * folder signals the fixture records. cleanup requires every queued answer to be used and the list
 * machine back at step 0 before teardown, so a test that leaves a dialog unanswered or an
 * operation unfinished fails there.
 */
#include "AdminFixture.h"
#include "AdminWidgets.h"
#include "ListManager.h"
#include "ZoTestInit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QToolButton>

using namespace admintest;

namespace {

// Filled by keepMessage while it is installed, then searched for the generated password.
QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages.append(text);
}

// Gives the rights boxes as the same 0/1 string as the first field of a USERPERMISSION row, one
// character per box in order.
QString flags(const QList<QCheckBox *> &boxes)
{
    QString f;
    for (QCheckBox *c : boxes)
        f += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return f;
}

// Checks exactly the named entries of a selection form, then confirms
// with the button or, when `returnKey`, with Return.
ModalAnswerer::Action choose(const QStringList &names, bool returnKey = false)
{
    return [names, returnKey](QDialog *d) {
        // A click on a group rebuilds the screens: look them up again each time.
        const auto *screens = d->findChild<QAbstractItemView *>(QStringLiteral("zoneEcrans"));
        // One correction per pass, at most 50 passes, so a form that keeps undoing a click cannot
        // loop forever.
        for (int guard = 0; guard < 50; ++guard) {
            QCheckBox *wrong = nullptr;
            for (QCheckBox *c : d->findChildren<QCheckBox *>()) {
                if (!wrong && c->isChecked() != names.contains(c->text()))
                    wrong = c;
            }
            if (wrong) {
                // After any box click the screens list may be rebuilt, so the pass restarts and
                // looks everything up again.
                wrong->click();
                continue;
            }
            // Then the screens, "Tous" first: it sets every screen.
            QAbstractItemModel *model = screens ? screens->model() : nullptr;
            QModelIndex wrongRow;
            for (int row = 0; model && row < model->rowCount() && !wrongRow.isValid(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if ((index.data(Qt::CheckStateRole).toInt() == Qt::Checked) != names.contains(index.data().toString()))
                    wrongRow = index;
            }
            if (!wrongRow.isValid())
                break;
            const bool checked = wrongRow.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // The check state is flipped through the model, one row per pass.
            model->setData(wrongRow, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        if (returnKey)
            QTest::keyClick(d, Qt::Key_Return);
        else
            d->findChild<QAbstractButton *>(QStringLiteral("valider"))->click();
    };
}

} // namespace

class AdminEditTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void permissionString();
    void shortRowAfterFullRow();
    void contactFields_data();
    void contactFields();
    void password_data();
    void password();
    void firstUserKeepsType();

    void newUser();
    void userCodes_data();
    void userCodes();
    void playlistCodes_data();
    void playlistCodes();
    void groupCodes_data();
    void groupCodes();
    void journalRecords();
    void journalWrittenBehindTheMediaFilesThread_data();
    void journalWrittenBehindTheMediaFilesThread();
    void nameOutsideLatin1Refused_data();
    void nameOutsideLatin1Refused();
    void nulInServerRowsDoesNotBlockRights();
    void clickDuringOperationIgnored();

    void selectionFormWrites_data();
    void selectionFormWrites();

private:
    // Clicks action button `code` and waits for the machine to rest.
    void run(int code);
    AdminWidgets *ui() const { return m_f.page->widgets(); }

    // Set up again for every test and every data row, so no state carries between them.
    PageFixture m_f;
};

void AdminEditTest::initTestCase()
{
    zoInitWidgetTest();
}

void AdminEditTest::init()
{
    QVERIFY(m_f.setUp(this));
    // Written before open so the page loads kAccount.
    QVERIFY(writeParams(m_f.file(), kAccount));
    m_f.open();
}

void AdminEditTest::cleanup()
{
    QVERIFY2(m_f.answerer->done(), qPrintable(m_f.answerer->errors().join(QLatin1Char('\n'))));
    // Step 0 means the list machine has no operation in progress.
    QCOMPARE(m_f.page->listManager()->step(), 0);
    m_f.tearDown();
}

void AdminEditTest::run(int code)
{
    ui()->actions.at(code)->click();
    // The action must have started the list machine; it stays busy until its dialogs are answered.
    QVERIFY(m_f.page->listManager()->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_f.page->listManager()->busy(), 10000);
    QVERIFY(m_f.answerer->waitUntilDone());
}

void AdminEditTest::permissionString()
{
    // Row 1 is 1010000000000001: box 1 is set and box 15 cleared, giving 1110000000000000 with its
    // limits kept.
    ui()->usersList->setCurrentRow(1);
    ui()->rights.at(1)->click();
    ui()->rights.at(15)->click();
    QCOMPARE(m_f.list(LoginFile::UserPermission).at(1), QStringLiteral("1110000000000000;30;7"));

    // The keypad value replaces only the second field: 30 becomes 45.
    m_f.answerer->enterText(QStringLiteral("45"));
    m_f.page->SlotClavierTempsMax();
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.list(LoginFile::UserPermission).at(1), QStringLiteral("1110000000000000;45;7"));
    // An emptied keypad leaves an empty field, which the console reads as 0.
    m_f.answerer->enterText(QString());
    m_f.page->SlotClavierNbreAfficheMax();
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.list(LoginFile::UserPermission).at(1), QStringLiteral("1110000000000000;45;"));
    // Row 0 is untouched by edits to row 1.
    QCOMPARE(m_f.list(LoginFile::UserPermission).at(0), QStringLiteral("1111111111111111;60;20"));
}

void AdminEditTest::shortRowAfterFullRow()
{
    // A row of only three flags and no limits: the page first shows row 0's sixteen set flags.
    m_f.list(LoginFile::UserPermission)[1] = QStringLiteral("101");
    QCOMPARE(flags(ui()->rights), QStringLiteral("1111111111111111"));
    ui()->usersList->setCurrentRow(1);
    // Selecting the short row clears the missing flags and empties both limit fields instead of
    // keeping row 0's values.
    QCOMPARE(flags(ui()->rights), QStringLiteral("1010000000000000"));
    QCOMPARE(ui()->tempsMax->text(), QString());
    QCOMPARE(ui()->nbreAfficheMax->text(), QString());
}

void AdminEditTest::contactFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Bars, semicolons and quotes are removed, so Ro|b;e"rt is stored as Robert.
    QTest::newRow("name without separators") << int(LoginFile::UserNom) << "Ro|b;e\"rt" << "Robert";
    QTest::newRow("e-mail") << int(LoginFile::UserEmail) << "bob@example.org" << "bob@example.org";
    QTest::newRow("telephone emptied") << int(LoginFile::UserTelephone) << "" << "";
}

void AdminEditTest::contactFields()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ui()->usersList->setCurrentRow(1);
    m_f.answerer->enterText(typed);
    QLabel *label = nullptr;
    if (field == LoginFile::UserNom) {
        m_f.page->slotNom();
        label = ui()->nomLabel;
    } else if (field == LoginFile::UserEmail) {
        m_f.page->slotEmail();
        label = ui()->emailLabel;
    } else {
        m_f.page->slotTelephone();
        label = ui()->telephoneLabel;
    }
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.list(LoginFile::List(field)).at(1), stored);
    QCOMPARE(label->text(), stored);
    // Editing a field never adds a row; the list keeps one row per user.
    QCOMPARE(m_f.list(LoginFile::List(field)).size(), 2);
}

void AdminEditTest::password_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("errorBoxes");

    QTest::newRow("accepted") << "Abcdefghij" << true << 1 - 1;
    QTest::newRow("refused: lower-case only") << "abcdefghij" << false << 1;
    QTest::newRow("refused: row separator") << "Abcdefghij|" << false << 1;
    // This password is refused with one error box, and the old one is kept.
    QTest::newRow("quote dropped from the stored password") << "Accueil\"2025x" << false << 1;
    // An empty entry is neither stored nor reported.
    QTest::newRow("cancelled or empty: nothing") << "" << false << 0;
}

void AdminEditTest::password()
{
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    QFETCH(int, errorBoxes);
    ui()->usersList->setCurrentRow(1);
    bool blank = false;
    // The dialog must open in password mode with an empty field, so the current password is never
    // shown.
    m_f.answerer->answer([&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>();
        blank = edit->echoMode() == QLineEdit::Password && edit->text().isEmpty();
        edit->setText(typed);
        d->findChild<QAbstractButton *>(QStringLiteral("valider"))->click();
    });
    for (int i = 0; i < errorBoxes; ++i)
        m_f.answerer->confirm();
    const QByteArray before = bytes(m_f.file());
    m_f.page->slotPassword();
    QVERIFY(m_f.answerer->waitUntilDone());
    QVERIFY(blank);
    // On refusal the row keeps its old password; the label shows ten asterisks only after a new
    // password is accepted, and four otherwise.
    QCOMPARE(m_f.list(LoginFile::UserPassword).at(1), stored ? typed : QStringLiteral("Bobby12345X"));
    QCOMPARE(ui()->passwordLabel->text(), stored ? QStringLiteral("**********") : QStringLiteral("****"));
    // The password changes in memory only; the file on disk stays as it was until validate.
    QCOMPARE(bytes(m_f.file()), before);
    if (errorBoxes)
        QVERIFY(m_f.answerer->texts().last().startsWith(QStringLiteral("Le mot de passe n'est pas valide")));
}

void AdminEditTest::firstUserKeepsType()
{
    // With row 0 selected the type chooser cannot change the first user's type; on row 1 it can.
    ui()->typeChooser->setCurrentText(QStringLiteral("UTILISATEUR"));
    QCOMPARE(m_f.list(LoginFile::UserType).at(0), QStringLiteral("ADMINISTRATEUR"));
    ui()->usersList->setCurrentRow(1);
    ui()->typeChooser->setCurrentText(QStringLiteral("ADMINISTRATEUR"));
    QCOMPARE(m_f.list(LoginFile::UserType).at(1), QStringLiteral("ADMINISTRATEUR"));
}

void AdminEditTest::newUser()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    // The name, then the note about the generated password.
    m_f.answerer->enterText(QStringLiteral("anna")).confirm();
    run(0);
    qInstallMessageHandler(previous);

    QCOMPARE(texts(ui()->usersList), (QStringList{"alice", "bob", "anna"}));
    QCOMPARE(ui()->usersList->currentRow(), 2);
    const QString password = m_f.list(LoginFile::UserPassword).value(2);
    // Twelve letters or digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{12}$")).match(password).hasMatch());
    // Not shown before the server holds it.
    QVERIFY(m_f.answerer->texts().at(1).contains("anna") && !m_f.answerer->texts().at(1).contains(password));
    // New users get no rights, limits 5 and 3, type UTILISATEUR and no categories.
    QCOMPARE(m_f.list(LoginFile::UserPermission).at(2), QStringLiteral("0000000000000000;5;3"));
    QCOMPARE(m_f.list(LoginFile::UserType).at(2), QStringLiteral("UTILISATEUR"));
    QCOMPARE(m_f.list(LoginFile::PlayPermission).at(2), QString());
    // The telephone list grows with the users although the file held only two rows, so every user
    // list stays aligned.
    QCOMPARE(m_f.list(LoginFile::UserTelephone).size(), 3);
    QCOMPARE(ui()->nomLabel->text(), QString());
    QCOMPARE(ui()->passwordLabel->text(), QStringLiteral("**********"));

    // Saved, and written nowhere else: no log line, no debug output.
    g_messages.clear();
    qInstallMessageHandler(keepMessage);
    m_f.answerer->confirm();
    // Validate saves the file and emits deploy 0 and then button 0.
    m_f.page->slotValider();
    QVERIFY(m_f.answerer->waitUntilDone());
    qInstallMessageHandler(previous);
    QCOMPARE(m_f.stored("USERLIST"), QStringLiteral("alice|bob|anna"));
    QVERIFY(m_f.stored("USERPASSWORD").endsWith(QLatin1Char('|') + password));
    QCOMPARE(m_f.events, (QStringList{"deploy 0", "button 0"}));
    for (const QString &m : qAsConst(g_messages))
        QVERIFY2(!m.contains(password), qPrintable(m));
    for (const QString &log : QDir(m_f.path("LOG")).entryList(QDir::Files))
        QVERIFY(!bytes(m_f.path("LOG/") + log).contains(password.toLatin1()));

    // The file that holds it read back from the server: shown, once.
    const int shown = m_f.answerer->texts().size();
    m_f.answerer->confirm();
    // The first read-back shows the password; the second shows nothing more.
    m_f.page->slotLoginStored();
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.answerer->texts().size(), shown + 1);
    QVERIFY(m_f.answerer->texts().last().contains("anna: " + password));
    m_f.page->slotLoginStored();
    QCOMPARE(m_f.answerer->texts().size(), shown + 1);
}

void AdminEditTest::userCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("typed"); // "-" for no keyboard
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // An empty name adds nothing, so no password note is queued for it below.
    QTest::newRow("0 add, empty name: nothing") << 0 << 0 << "" << "USERLIST" << "alice|bob";
    // Bars and semicolons are removed: e|v;a becomes eva.
    QTest::newRow("0 add, name cleaned") << 0 << 0 << "e|v;a" << "USERLIST" << "alice|bob|eva";
    QTest::newRow("1 remove a user") << 1 << 1 << "-" << "USERLIST" << "alice";
    // Row 0 is an administrator and cannot be removed.
    QTest::newRow("1 remove an administrator: refused") << 1 << 0 << "-" << "USERLIST" << "alice|bob";
    QTest::newRow("2 rename") << 2 << 1 << "robert" << "USERLIST" << "alice|robert";
    // Code 3 grants the chosen playlist to the selected user; row 0 already has it, so it is not
    // added twice.
    QTest::newRow("3 grant the chosen playlist") << 3 << 1 << "-" << "PLAYPERMISSION"
                                                 << "Hall;PLAYLIST-promo|Bar;PLAYLIST-promo";
    QTest::newRow("3 grant it again: once") << 3 << 0 << "-" << "PLAYPERMISSION" << "Hall;PLAYLIST-promo|Bar";
    QTest::newRow("4 withdraw it") << 4 << 0 << "-" << "PLAYPERMISSION" << "Hall|Bar";
}

void AdminEditTest::userCodes()
{
    QFETCH(int, code);
    QFETCH(int, user);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, value);
    ui()->usersList->setCurrentRow(user);
    if (typed != QLatin1String("-"))
        m_f.answerer->enterText(typed);
    // The password note appears only when a name is accepted.
    if (code == 0 && !typed.isEmpty())
        m_f.answerer->confirm(); // the new password
    run(code);
    const LoginFile::List list = key == "USERLIST" ? LoginFile::UserList : LoginFile::PlayPermission;
    QCOMPARE(LoginFile::joinRows(m_f.list(list)), value);
    if (list == LoginFile::UserList)
        QCOMPARE(texts(ui()->usersList), m_f.list(list));
    // Users' rows stay aligned.
    QCOMPARE(m_f.list(LoginFile::UserType).size(), m_f.list(LoginFile::UserList).size());
    // User edits send nothing until validate.
    QVERIFY(m_f.events.isEmpty());
}

void AdminEditTest::playlistCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("events");

    // Letters outside the allowed set are dropped: Été 24! becomes t 24, stored with the PLAYLIST-
    // prefix, and folder 0 asks for its folder.
    QTest::newRow("5 add, cleaned") << 5 << true << QString::fromUtf8("Été 24!") << "PLAYLIST-promo|PLAYLIST-t 24"
                                    << QStringList{"folder 0 PLAYLIST-t 24"};
    // promo gives PLAYLIST-promo, which already exists.
    QTest::newRow("5 add a taken name: refused") << 5 << true << "promo" << "PLAYLIST-promo" << QStringList{};
    // Both letters are dropped, leaving an empty name, which is refused.
    QTest::newRow("5 add a name that cleans to nothing") << 5 << true << QString::fromUtf8("éé") << "PLAYLIST-promo"
                                                         << QStringList{};
    // Cancelling the warning stops the operation before any name is asked.
    QTest::newRow("5 warning refused") << 5 << false << "-" << "PLAYLIST-promo" << QStringList{};
    // Removing sends folder 3 with the name; renaming sends folder 1 with the old and new names.
    QTest::newRow("6 remove") << 6 << true << "-" << "" << QStringList{"folder 3 PLAYLIST-promo"};
    QTest::newRow("7 rename") << 7 << true << "Winter" << "PLAYLIST-Winter"
                              << QStringList{"folder 1 PLAYLIST-promo PLAYLIST-Winter"};
    QTest::newRow("7 rename to the same name: nothing sent") << 7 << true << "promo" << "PLAYLIST-promo"
                                                             << QStringList{};
}

void AdminEditTest::playlistCodes()
{
    QFETCH(int, code);
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, names);
    QFETCH(QStringList, events);
    // The warning comes first for every playlist code, then the name dialog.
    if (accept)
        m_f.answerer->confirm();
    else
        m_f.answerer->cancel();
    if (typed != QLatin1String("-"))
        m_f.answerer->enterText(typed);
    run(code);
    QCOMPARE(m_f.answerer->texts().first(), classAdmin::warningText());
    QCOMPARE(LoginFile::joinRows(m_f.list(LoginFile::PlaylistName)), names);
    QCOMPARE(m_f.events, events);
    QCOMPARE(texts(ui()->playlistsList), m_f.list(LoginFile::PlaylistName));
    QCOMPARE(m_f.list(LoginFile::PlaylistElements).size(), m_f.list(LoginFile::PlaylistName).size());
    // Saved at once when something was asked of the server.
    if (!events.isEmpty())
        QCOMPARE(m_f.stored("PLAYLISTNAME"), names);
    // Accepting the warning locks editing and disables back, even when nothing was changed.
    QCOMPARE(m_f.page->playlistEditLocked(), accept);
    QCOMPARE(ui()->back->isEnabled(), !accept);
    // The playlist chooser is disabled once no playlist is left.
    QCOMPARE(ui()->playlistChooser->isEnabled(), !names.isEmpty());
}

void AdminEditTest::groupCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Separators are removed: a;b|c becomes abc.
    QTest::newRow("8 add a category") << 8 << 0 << "a;b|c" << "CATEGORYLIST" << "Hall|Bar|abc";
    // Removing Hall drops its row of elements too, leaving only Bar's S3.
    QTest::newRow("9 remove a category") << 9 << 0 << "-" << "CATEGORYELEMENTS" << "S3";
    // Box index 2 is S3, appended to Hall's S1;S2; index 1, S2, is already there and is not added
    // again.
    QTest::newRow("11 add a box to the category") << 11 << 2 << "-" << "CATEGORYELEMENTS" << "S1;S2;S3|S3";
    QTest::newRow("11 add a box already there") << 11 << 1 << "-" << "CATEGORYELEMENTS" << "S1;S2|S3";
    QTest::newRow("12 remove a box") << 12 << 0 << "-" << "CATEGORYELEMENTS" << "S2|S3";
    // Renames the box chosen in boxChooser, index 1.
    QTest::newRow("13 rename the chosen box") << 13 << 1 << "Accueil" << "PLAYERLISTNAME" << "Entrée|Accueil|Bar";
    QTest::newRow("14 add a filter") << 14 << 0 << "Etage" << "FILTRESLIST" << "Rez|Etage";
    QTest::newRow("15 remove the filter") << 15 << 0 << "-" << "FILTRESELEMENTS" << "";
    QTest::newRow("16 rename the filter") << 16 << 0 << "Sol" << "FILTRESLIST" << "Sol";
    // The new box is appended after the existing ones.
    QTest::newRow("17 add a box to the filter") << 17 << 1 << "-" << "FILTRESELEMENTS" << "S1;S3;S2";
    QTest::newRow("18 remove a box from the filter") << 18 << 2 << "-" << "FILTRESELEMENTS" << "S1";
}

void AdminEditTest::groupCodes()
{
    QFETCH(int, code);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, value);
    ui()->boxChooser->setCurrentIndex(box);
    if (typed != QLatin1String("-"))
        m_f.answerer->enterText(typed);
    run(code);
    int l = 0;
    // Finds the list whose file key is the expected key.
    while (LoginFile::keyName(LoginFile::List(l)) != key)
        ++l;
    QCOMPARE(LoginFile::joinRows(m_f.list(LoginFile::List(l))), value);
    QCOMPARE(m_f.list(LoginFile::CategoryElements).size(), m_f.list(LoginFile::CategoryList).size());
    QCOMPARE(m_f.list(LoginFile::FiltresElements).size(), m_f.list(LoginFile::FiltresList).size());
    // Box edits change names and groups, never the number of boxes.
    QCOMPARE(texts(ui()->boxChooser).size(), 3);
    QVERIFY(m_f.events.isEmpty()); // nothing reaches the server before validate
}

void AdminEditTest::nameOutsideLatin1Refused_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("user added as Lukasz stored with ? and never able to log in") << 0 << "USERLIST" << "alice|bob";
    QTest::newRow("user renamed outside Latin-1") << 2 << "USERLIST" << "alice|bob";
    QTest::newRow("category added outside Latin-1") << 8 << "CATEGORYLIST" << "Hall|Bar";
    QTest::newRow("screen renamed outside Latin-1") << 13 << "PLAYERLISTNAME" << "Entrée|Borne|Bar";
    QTest::newRow("filter added outside Latin-1") << 14 << "FILTRESLIST" << "Rez";
}

void AdminEditTest::nameOutsideLatin1Refused()
{
    QFETCH(int, code);
    QFETCH(QString, key);
    QFETCH(QString, value);
    ui()->usersList->setCurrentRow(1);
    // The confirm answers the refusal message.
    m_f.answerer->enterText(QString::fromUtf8("Łukasz Żółć")).confirm();
    run(code);
    const QString shown = m_f.answerer->texts().last();
    // The message names each character outside Latin-1 and not ó, which Latin-1 contains.
    for (const char *c : {"Ł", "Ż", "ł", "ć"})
        QVERIFY2(shown.contains(QString::fromUtf8(c)), qPrintable(shown));
    QVERIFY2(!shown.contains(QString::fromUtf8("ó")), qPrintable(shown));
    QCOMPARE(LoginFile::joinRows(m_f.list(LoginFile::listOf(key))), value);
    // No password row was added for a refused user.
    QCOMPARE(m_f.list(LoginFile::UserPassword).size(), 2);
    QVERIFY(m_f.events.isEmpty());
}

// A NUL from the server's copy of the login file: the item leaves the row
// when the page loads it, so rights stay editable and savable.
void AdminEditTest::nulInServerRowsDoesNotBlockRights()
{
    ParamList account = kAccount;
    for (auto &kv : account) {
        // Row 0 holds an item with a NUL inside it, written as a foreign file would be.
        if (kv.first == "PLAYPERMISSION")
            kv.second = QString("Hall;PLAYLIST-a") + QChar(0) + "b|Bar";
    }
    QVERIFY(writeForeignParams(m_f.file(), account));
    m_f.open();
    QCOMPARE(m_f.list(LoginFile::PlayPermission), (QStringList{"Hall", "Bar"}));
    ui()->usersList->setCurrentRow(1);
    // Code 3 grants the chosen playlist to row 1, which must still work after the NUL item was
    // dropped.
    run(3);
    m_f.answerer->confirm();
    m_f.page->slotValider();
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.stored("PLAYPERMISSION"), QString("Hall|Bar;PLAYLIST-promo"));
    QCOMPARE(m_f.events, (QStringList{"deploy 0", "button 0"}));
}

void AdminEditTest::journalRecords()
{
    const QString journal = m_f.path("TEMP/INFOADMIN.orvex");
    // Hall2 only starts with Hall, so renaming Hall must leave it alone.
    m_f.list(LoginFile::PlayPermission)[0] = QStringLiteral("Hall;PLAYLIST-promo;Hall2");
    ui()->categoriesList->setCurrentRow(0);
    m_f.answerer->enterText(QStringLiteral("Entree"));
    run(10);
    // The journal is written on the media files' thread, so it is read only after that thread has
    // finished.
    m_f.settle();
    ClassParam read;
    QCOMPARE(read.getParamCrypt(journal, QStringLiteral("NBOPERATION"), 0), QStringLiteral("1"));
    QCOMPARE(read.getParamCrypt(journal, QString::fromUtf8("OPERATION n°1"), 0), QStringLiteral("RENOMMER|Hall|Entree|"));
    QCOMPARE(m_f.list(LoginFile::PlayPermission).at(0), QStringLiteral("Entree;PLAYLIST-promo;Hall2"));
    QCOMPARE(texts(ui()->allowedList), (QStringList{"Entree", "PLAYLIST-promo", "Hall2"}));

    m_f.answerer->confirm();
    // Removing the playlist also takes it out of every permission row; the record names it with
    // the category fields empty.
    run(6);
    m_f.settle();
    QCOMPARE(read.getParamCrypt(journal, QStringLiteral("NBOPERATION"), 0), QStringLiteral("2"));
    QCOMPARE(read.getParamCrypt(journal, QString::fromUtf8("OPERATION n°2"), 0),
             QStringLiteral("SUPPRIMER|||PLAYLIST-promo"));
    QCOMPARE(m_f.list(LoginFile::PlayPermission).at(0), QStringLiteral("Entree;Hall2"));

    // Additions and filters are not journalled.
    m_f.answerer->enterText(QStringLiteral("Terrasse"));
    run(8);
    m_f.answerer->enterText(QStringLiteral("Etage"));
    run(14);
    m_f.settle();
    // The counter is still 2 after an addition and a filter.
    QCOMPARE(read.getParamCrypt(journal, QStringLiteral("NBOPERATION"), 0), QStringLiteral("2"));
}

void AdminEditTest::journalWrittenBehindTheMediaFilesThread_data()
{
    // The media files' thread held by another writer (a run's merge) while
    // the page renames a category; the journal refuses the record when
    // its counter cannot be raised.
    QTest::addColumn<bool>("refused");
    QTest::newRow("page waited for the held media files' thread to journal a rename") << false;
    QTest::newRow("record refused behind the held media files' thread not told") << true;
}

void AdminEditTest::journalWrittenBehindTheMediaFilesThread()
{
    QFETCH(bool, refused);
    const QString journal = m_f.path("TEMP/INFOADMIN.orvex");
    // The largest 32-bit int, so the counter cannot be raised.
    const QString full = QStringLiteral("2147483647");
    if (refused)
        QVERIFY(writeParams(journal, {{"NBOPERATION", full}}));
    const auto holding = std::make_shared<QSemaphore>();
    const auto letGo = std::make_shared<QSemaphore>();
    // The posted job first signals that it runs, then blocks until letGo is released, keeping the
    // media files' thread occupied.
    MediaFileOwner::of(m_f.path(QString()))->post([holding, letGo] {
        holding->release();
        letGo->acquire();
        return true;
    });
    // Releases the thread even if a check below returns early.
    const auto freed = qScopeGuard([letGo] { letGo->release(); });
    // Continues only once the job holds the thread.
    holding->acquire();
    ui()->categoriesList->setCurrentRow(0);
    m_f.answerer->enterText(QStringLiteral("Entree"));
    run(10);
    // The page is free while the other writer holds the thread.
    QCOMPARE(m_f.list(LoginFile::CategoryList).at(0), QStringLiteral("Entree"));
    // Only the name dialog has been answered; the refusal message can appear only after the thread
    // is freed, so its confirm is queued afterwards.
    QCOMPARE(m_f.answerer->answered(), 1);
    if (refused)
        m_f.answerer->confirm();
    letGo->release();
    m_f.settle();
    QVERIFY(m_f.answerer->waitUntilDone());
    ClassParam read;
    if (refused) {
        // The second dialog is the refusal, with the journal path and the counter.
        QCOMPARE(m_f.answerer->texts().value(1),
                 QStringLiteral("Impossible de créer le fichier %1: le compteur NBOPERATION ne peut plus augmenter (%2).")
                     .arg(journal, full));
        // The refused record leaves the counter as it was.
        QCOMPARE(read.getParamCrypt(journal, QStringLiteral("NBOPERATION"), 0), full);
    } else {
        QCOMPARE(read.getParamCrypt(journal, QString::fromUtf8("OPERATION n°1"), 0),
                 QStringLiteral("RENOMMER|Hall|Entree|"));
    }
}

void AdminEditTest::clickDuringOperationIgnored()
{
    m_f.answerer->answer([this](QDialog *d) {
        // Clicked while the add-user dialog is open; the machine is busy, so the click must be
        // ignored.
        ui()->actions.at(9)->click(); // remove a category: must not run
        d->findChild<QLineEdit *>()->setText(QStringLiteral("eva"));
        d->findChild<QAbstractButton *>(QStringLiteral("valider"))->click();
    });
    m_f.answerer->confirm();
    run(0);
    QTest::qWait(300);
    QVERIFY(!m_f.page->listManager()->busy());
    // The category list is unchanged, so the removal never ran.
    QCOMPARE(m_f.list(LoginFile::CategoryList), (QStringList{"Hall", "Bar"}));
    QCOMPARE(m_f.list(LoginFile::UserList).last(), QStringLiteral("eva"));
}

void AdminEditTest::selectionFormWrites_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("returnKey");
    QTest::addColumn<QString>("expected");

    // The group form replaces the categories in the row with the checked ones, appended after the
    // PLAYLIST- items, which keep their order.
    QTest::newRow("categories replace, playlists stay")
        << 0 << "PLAYLIST-a;Hall;PLAYLIST-b" << QStringList{"Bar"} << false << "PLAYLIST-a;PLAYLIST-b;Bar";
    QTest::newRow("no category: playlists only") << 0 << "PLAYLIST-a;Hall;PLAYLIST-b" << QStringList{} << true
                                                 << "PLAYLIST-a;PLAYLIST-b";
    // The box form rewrites the whole row from the checked screens, listed as name [serial].
    QTest::newRow("boxes replace the row") << 1 << "S1" << QStringList{"Rez", "Tous", "Entrée [S1]", "Bar [S3]"} << false << "S1;S3";
    // Return with nothing checked leaves an empty row.
    QTest::newRow("Return with no box empties the row") << 1 << "S1" << QStringList{} << true << "";
}

void AdminEditTest::selectionFormWrites()
{
    QFETCH(int, id);
    QFETCH(QString, row);
    QFETCH(QStringList, checked);
    QFETCH(bool, returnKey);
    QFETCH(QString, expected);
    const LoginFile::List list = id == 0 ? LoginFile::PlayPermission : LoginFile::PlaylistElements;
    m_f.list(list)[0] = row;
    m_f.answerer->answer(choose(checked, returnKey));
    m_f.page->slotListSerial(id);
    QVERIFY(m_f.answerer->waitUntilDone());
    QCOMPARE(m_f.list(list).at(0), expected);
    QListWidget *detail = id == 0 ? ui()->allowedList : ui()->playlistBoxesList;
    // The page's detail list shows the row's items.
    QCOMPARE(texts(detail), LoginFile::items(expected));
}

QTEST_MAIN(AdminEditTest)
#include "tst_adminedit.moc"
