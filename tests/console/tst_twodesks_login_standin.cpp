// Two whole consoles administering one account on the stand-in: a change
// one desk saw on the server and the other desk then undid on purpose is
// the other desk's decision. Each desk is told once, nothing flips back and
// forth, and an administration change left unsent at a kill is never
// dropped unsaid.
#include "../sync/ParamFixture.h"
#include "../transfer/StandIn.h"
#include "AccountDeployment.h"
#include "AdminWidgets.h"
#include "BoxDeployment.h"
#include "BoxFileOwner.h"
#include "ClassParam.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "KeptNewUsers.h"
#include "ListManager.h"
#include "LoginFile.h"
#include "LoginFileRepair.h"
#include "PendingAdminDeploy.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "TwoDesks.h"
#include "classAdmin.h"
#include "classPrincipal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

const QString kPutBackQuestion = QStringLiteral("Remettre la version de ce poste?");

} // namespace

class TwoDesksLoginTest : public QObject, protected TwoDesks
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { m_putsBack = nullptr; }
    void revertedByTheOtherDesk_data();
    void revertedByTheOtherDesk();
    void userPutBackOverARemoval_data();
    void userPutBackOverARemoval();
    void boxListRevertedByTheOtherDesk_data();
    void boxListRevertedByTheOtherDesk();
    void revertedMetAtASave_data();
    void revertedMetAtASave();
    void convergedAfterALateUpload();
    void unsentChangeAtAKill_data();
    void unsentChangeAtAKill();
    void refusedSaveSentLater_data();
    void refusedSaveSentLater();
    void newUserStoredAtAKill_data();
    void newUserStoredAtAKill();
    void quitWhileASaveIsUnchecked_data();
    void quitWhileASaveIsUnchecked();
    void newUserNeverSent_data();
    void newUserNeverSent();
    void damagedKeptFile_data();
    void damagedKeptFile();
    void sameUserAddedOnBothDesks_data();
    void sameUserAddedOnBothDesks();
    void loginFileStoredShort_data();
    void loginFileStoredShort();
    void renamedOnBothDesks_data();
    void renamedOnBothDesks();
    void restoredFromAnOlderCopy_data();
    void restoredFromAnOlderCopy();
    void putBackOnBothDesks_data();
    void putBackOnBothDesks();
    void rowPutBackAtAKill_data();
    void rowPutBackAtAKill();

private:
    // The question naming another desk's revert keeps the server's version,
    // unless the desk is told to put its own back.
    const char *button(Desk *owner, const QString &text) override
    {
        return text.contains(kPutBackQuestion) && owner != m_putsBack ? "annuler" : "valider";
    }
    // The box choice ticks the screens its desk chose.
    bool answerOwn(QDialog *d, Desk *owner, const QString &) override
    {
        if (!owner || !tickScreens(d, [owner](const QString &serial) { return owner->choice.contains(serial); }))
            return false;
        click(d, "valider");
        return true;
    }
    // The desk quit and started again in its work folder, its login over,
    // nothing it keeps of the login file left to send and no media run.
    bool restart(Desk &d);
    // The desk's console started with no wait for its login.
    void launch(Desk &d);
    // Its login over, as restart() waits for it.
    bool settled(Desk &d);
    // A and B take the server's file at a login; B then adds `user` and
    // logs in again, so that A's kept copy is `older` and B's `newer`; the
    // server's file is then stored cut short, and no put-back mark is left.
    void keptCopiesApart(const QString &user, QByteArray *older, QByteArray *newer);
    // The put-back mark on the server names `file`.
    bool markNames(const QByteArray &file) const;
    // `d` started and killed once `stored` shows its upload of the login
    // file written on the server (its reply held, then let go).
    void killOnceStored(Desk &d, const std::function<bool()> &stored);
    // The same, and the box deployment the login's check may start over.
    bool restartBoxes(Desk &d);
    // `d` deploys its selected box to `box` alone, every question answered.
    bool deployBox(Desk &d, const QString &box);
    // Who marked the server's list of 10234.
    QString listOwner() const;
    void addUser(classAdmin *page, const QString &user);
    void removeUser(classAdmin *page, const QString &user);
    void toggleRight(classAdmin *page, int right);
    void renameUser(classAdmin *page, const QString &user, const QString &name);
    // Adds (or removes) the box `serial` to (from) the first category.
    void categoryBox(classAdmin *page, const QString &serial, bool add);
    // One edit of the page of each kind of row, `undo` taking it back.
    void edit(classAdmin *page, const QString &kind, bool undo);
    // The server's login list a kind of edit changes.
    QString serverList(const QString &kind) const;
    // A makes an edit of `kind` and sees it stored; B, started afresh,
    // undoes it on purpose. The list before and after A's edit.
    void changedThenUndone(const QString &kind, QString *before, QString *changed);
    // Both desks log in again: the server's login file stays `settled` and
    // neither desk says anything of the administration.
    void nothingMore(const QByteArray &settled);
    void renameCategory(classAdmin *page, const QString &from, const QString &to);
    QByteArray serverLogin() const;
    QByteArray serverIndex() const;
    // The categories of the media index's first file on the server.
    QString firstGrant() const;
    QStringList said(const QString &desk) const;
    // The words of the quit question of `d`, answered "Non": it stays open.
    static QString quitWords(Desk &d);
    // The password the server's login file holds for `user`.
    QString serverPassword(const QString &user) const;
    // `user`'s password shown on desk A once since the last clear, the one
    // that logs in on the server.
    void passwordShownOnce(const QString &user);

    Desk *m_putsBack = nullptr;
};

void TwoDesksLoginTest::initTestCase()
{
    ZO_NEED_DESKS();
    QVERIFY(openDesks(this, "rev"));
}

void TwoDesksLoginTest::cleanupTestCase()
{
    closeDesks();
}

bool TwoDesksLoginTest::restart(Desk &d)
{
    d.window.reset();
    return startDesk(d, true) && settled(d);
}

void TwoDesksLoginTest::launch(Desk &d)
{
    d.window.reset();
    qputenv("ZOMANAGER_WORKDIR", d.work.toLocal8Bit());
    d.window.reset(new ZoManager);
    d.window->resize(1280, 800);
    d.window->show();
}

bool TwoDesksLoginTest::settled(Desk &d)
{
    auto *stack = d.panel()->findChild<QWidget *>("panelStack");
    if (!stack || !QTest::qWaitFor([&] { return stack->isVisible(); }, 40000))
        return false;
    return QTest::qWaitFor([&] {
        KeptChanges kept(KeptLoginRows::path(d.work + "/"));
        kept.load();
        for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
            if (!c.seen)
                return false;
        }
        return !d.panel()->accountDeployment()->running() && !d.panel()->mediaDeployment()->running()
            && ModalAnswerer::openDialogs().isEmpty();
    }, 30000);
}

bool TwoDesksLoginTest::restartBoxes(Desk &d)
{
    return restart(d) && QTest::qWaitFor([&] {
        return !d.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty();
    }, 60000);
}

bool TwoDesksLoginTest::deployBox(Desk &d, const QString &box)
{
    d.choice = QStringList{box};
    d.panel()->slotDeploiement();
    return QTest::qWaitFor([&] {
        return !d.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty();
    }, 60000);
}

QString TwoDesksLoginTest::listOwner() const
{
    return ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0);
}

void TwoDesksLoginTest::addUser(classAdmin *page, const QString &user)
{
    m_typing = QStringList{user};
    page->widgets()->actions.at(0)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    QVERIFY(page->loginFile().list(LoginFile::UserList).contains(user));
}

void TwoDesksLoginTest::removeUser(classAdmin *page, const QString &user)
{
    const int row = page->loginFile().list(LoginFile::UserList).indexOf(user);
    QVERIFY(row >= 0);
    page->widgets()->usersList->setCurrentRow(row);
    page->widgets()->actions.at(1)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    QVERIFY(!page->loginFile().list(LoginFile::UserList).contains(user));
}

void TwoDesksLoginTest::toggleRight(classAdmin *page, int right)
{
    page->widgets()->usersList->setCurrentRow(1);
    page->widgets()->rights.at(right)->click();
}

void TwoDesksLoginTest::renameUser(classAdmin *page, const QString &user, const QString &name)
{
    const int row = page->loginFile().list(LoginFile::UserList).indexOf(user);
    QVERIFY(row >= 0);
    page->widgets()->usersList->setCurrentRow(row);
    m_typing = QStringList{name};
    page->widgets()->actions.at(2)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    QVERIFY(page->loginFile().list(LoginFile::UserList).contains(name));
    QVERIFY(!page->loginFile().list(LoginFile::UserList).contains(user));
}

void TwoDesksLoginTest::categoryBox(classAdmin *page, const QString &serial, bool add)
{
    const int box = page->loginFile().list(LoginFile::PlayerList).indexOf(serial);
    QVERIFY(box >= 0);
    page->widgets()->categoriesList->setCurrentRow(0);
    page->widgets()->boxChooser->setCurrentIndex(box);
    page->widgets()->actions.at(add ? 11 : 12)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    QCOMPARE(page->loginFile().list(LoginFile::CategoryElements).value(0).split(';').contains(serial), add);
}

void TwoDesksLoginTest::edit(classAdmin *page, const QString &kind, bool undo)
{
    if (kind == "user")
        undo ? removeUser(page, "anna") : addUser(page, "anna");
    else if (kind == "right")
        toggleRight(page, 2);
    else if (kind == "rename")
        undo ? renameUser(page, "hall", "accueil") : renameUser(page, "accueil", "hall");
    else if (kind == "categoryName")
        undo ? renameCategory(page, "Cantine", "Restaurant") : renameCategory(page, "Restaurant", "Cantine");
    else
        categoryBox(page, "10502", !undo);
}

QString TwoDesksLoginTest::serverList(const QString &kind) const
{
    const char *key = kind == "right"          ? "USERPERMISSION"
                      : kind == "category"     ? "CATEGORYELEMENTS"
                      : kind == "categoryName" ? "CATEGORYLIST"
                                               : "USERLIST";
    return ClassParam().getParamCrypt(server("LoginCrypt.orvex"), key, 0);
}

QString TwoDesksLoginTest::quitWords(Desk &d)
{
    // Looked for as soon as the question's own loop runs, before the
    // desks' answerer would say "Oui" to it.
    QString words;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QDialog *dialog : ModalAnswerer::openDialogs()) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (box && box->windowTitle() == "Quitter?" && words.isEmpty()) {
                words = box->text();
                box->button(QMessageBox::No)->click();
            }
        }
    });
    look.start(0);
    d.window->close();
    return words;
}

QString TwoDesksLoginTest::serverPassword(const QString &user) const
{
    const QStringList users = serverList("user").split('|');
    return ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERPASSWORD", 0).split('|').value(users.indexOf(user));
}

void TwoDesksLoginTest::passwordShownOnce(const QString &user)
{
    const QStringList shown = m_dialogs.filter("A: Mot de passe de l'utilisateur " + user + ":");
    QVERIFY2(shown.size() == 1, qPrintable(m_dialogs.join(" / ")));
    const QString password = serverPassword(user);
    QVERIFY(!password.isEmpty());
    QVERIFY2(shown.first().startsWith("A: Mot de passe de l'utilisateur " + user + ": " + password + "\n"),
             qPrintable(shown.first()));
}

void TwoDesksLoginTest::changedThenUndone(const QString &kind, QString *before, QString *changed)
{
    classAdmin *pageA = openAdministration(m_a);
    QVERIFY(pageA);
    *before = serverList(kind);
    edit(pageA, kind, false);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(validate(m_a, pageA));
    *changed = serverList(kind);
    QVERIFY(*changed != *before);
    if (kind == "categoryName")
        QCOMPARE(firstGrant(), QString("Cantine;Accueil"));
    QVERIFY(restart(m_b));
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageB);
    edit(pageB, kind, true);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(validate(m_b, pageB));
    QCOMPARE(serverList(kind), *before);
}

void TwoDesksLoginTest::nothingMore(const QByteArray &settled)
{
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    QCOMPARE(serverLogin(), settled);
    QVERIFY2(said("A").isEmpty() && said("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::renameCategory(classAdmin *page, const QString &from, const QString &to)
{
    QListWidget *categories = page->widgets()->categoriesList;
    const QList<QListWidgetItem *> found = categories->findItems(from, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    categories->setCurrentItem(found.first());
    m_typing = QStringList{to};
    page->widgets()->actions.at(10)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    QVERIFY(!categories->findItems(to, Qt::MatchExactly).isEmpty());
}

QByteArray TwoDesksLoginTest::serverIndex() const
{
    QFile file(server("MEDIA.orvex"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TwoDesksLoginTest::firstGrant() const
{
    return ClassParam().getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 0).split('|').value(0);
}

QByteArray TwoDesksLoginTest::serverLogin() const
{
    QFile file(server("LoginCrypt.orvex"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TwoDesksLoginTest::said(const QString &desk) const
{
    return m_dialogs.filter(QRegularExpression("^" + desk + ": .*(Modifications de l'administration|remise)"));
}

void TwoDesksLoginTest::revertedByTheOtherDesk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named"); // as the question names the row
    QTest::addColumn<bool>("putBack");  // A's answer
    QTest::newRow("a user added, shown, removed on purpose by the other desk: back at the next login")
        << "user" << "l'utilisateur anna" << false;
    QTest::newRow("a right changed, shown, set back on purpose by the other desk: back at the next login")
        << "right" << "l'utilisateur" << false;
    QTest::newRow("a user renamed, shown, named back on purpose by the other desk: back as a second account")
        << "rename" << "l'utilisateur hall" << false;
    QTest::newRow("a category's boxes changed, shown, set back on purpose by the other desk: back at the next login")
        << "category"
        << "la catégorie Accueil : l'écran 10502 (ce poste : oui, serveur : non) : votre modification n'est plus sur "
           "le serveur"
        << false;
    QTest::newRow("a category renamed, shown, renamed back on purpose by the other desk: its pictures renamed again "
                  "at the next login, asked apart from the login file")
        << "categoryName" << "Les catégories des médias suivent la même réponse." << false;
    // One rename is one question, for the login file and the media index.
    QTest::newRow("a category renamed back, put back when asked: its pictures asked about again")
        << "categoryName" << "Les catégories des médias suivent la même réponse." << true;
}

// A changes a row and sees it stored; B, started afresh, undoes it on
// purpose. A's next login names the revert once and keeps it; B's next
// login says nothing; a further login of either changes nothing.
void TwoDesksLoginTest::revertedByTheOtherDesk()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QFETCH(bool, putBack);
    // A picture of the category renamed, as an administrator granted it.
    const QString granted = "Restaurant;Accueil";
    if (kind == "categoryName") {
        QVERIFY(rewriteServerIndex([&](const QString &key, QStringList &rows, const QStringList &) {
            if (key == "FILEPATHPERMISSION" && !rows.isEmpty())
                rows[0] = granted;
        }));
    }
    QString listBefore, listChanged;
    changedThenUndone(kind, &listBefore, &listChanged);
    QVERIFY(!QTest::currentTestFailed());
    const QByteArray reverted = serverLogin();
    const QByteArray revertedIndex = serverIndex();
    if (kind == "categoryName")
        QCOMPARE(firstGrant(), granted);

    // The media index's question, once, by file.
    const auto media = [this](const QString &desk) {
        return m_dialogs.filter(QRegularExpression("^" + desk + ": Modifications de la médiathèque"));
    };
    m_dialogs.clear();
    m_putsBack = putBack ? &m_a : nullptr;
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    const QStringList toldA = said("A");
    QCOMPARE(toldA.size(), 1);
    QVERIFY2(toldA.first().contains(named) && toldA.first().contains(kPutBackQuestion), qPrintable(toldA.first()));
    // When A last read its own rows there: the undo brought back bytes A
    // had seen before, which is all the server shows of it.
    QVERIFY2(toldA.first().contains(QRegularExpression("sans ces changements le \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d; le "
                                                       "serveur montre depuis")),
             qPrintable(toldA.first()));
    // The pictures take the answer of the login file's question.
    QVERIFY2(media("A").isEmpty() && media("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    const QByteArray settled = serverLogin();
    const QByteArray settledIndex = serverIndex();
    if (putBack) {
        // B's rename back had not settled: B is asked once in turn (and
        // keeps A's), its pictures with it.
        QVERIFY2(said("B").size() == 1 && said("B").first().contains(named), qPrintable(m_dialogs.join(" / ")));
        QVERIFY2(serverList(kind).split('|').contains("Cantine") && !serverList(kind).split('|').contains("Restaurant"),
                 qPrintable(serverList(kind)));
        QCOMPARE(firstGrant(), QString("Cantine;Accueil"));
    } else {
        QVERIFY2(said("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));
        QCOMPARE(settled, reverted);
        QVERIFY2(settledIndex == revertedIndex, qPrintable(firstGrant()));
    }

    // Converged: nothing more to say or to send.
    nothingMore(settled);
    QVERIFY2(serverIndex() == settledIndex, qPrintable(firstGrant()));
    QVERIFY2(media("A").isEmpty() && media("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::userPutBackOverARemoval_data()
{
    QTest::addColumn<bool>("settledB"); // B logs in once more after its removal
    QTest::newRow("user added, removed on purpose by the other desk, put back: the other desk told once, then both "
                  "quiet")
        << false;
    QTest::newRow("user added, removed by the other desk, settled there at a login, put back: told once, then both "
                  "quiet")
        << true;
}

// A adds anna and sees her stored; B removes her on purpose. A's next login
// asks and "Oui" puts her back; B's next login names her once. Then a login
// of each changes nothing and says nothing.
void TwoDesksLoginTest::userPutBackOverARemoval()
{
    QFETCH(bool, settledB);
    QString listBefore, listChanged;
    changedThenUndone("user", &listBefore, &listChanged);
    QVERIFY(!QTest::currentTestFailed());
    if (settledB) {
        QVERIFY(restart(m_b));
        QVERIFY2(said("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    }
    m_dialogs.clear();
    m_putsBack = &m_a;
    QVERIFY(restart(m_a));
    m_putsBack = nullptr;
    const QStringList toldA = said("A");
    QVERIFY2(toldA.size() == 1 && toldA.first().contains("l'utilisateur anna")
                 && toldA.first().contains(kPutBackQuestion),
             qPrintable(m_dialogs.join(" / ")));
    QVERIFY2(serverList("user").split('|').contains("anna"), qPrintable(serverList("user")));

    m_dialogs.clear();
    QVERIFY(restart(m_b));
    const QStringList toldB = said("B");
    QVERIFY2(toldB.size() == 1 && toldB.first().contains("anna"), qPrintable(m_dialogs.join(" / ")));
    // B keeps what A put back.
    QVERIFY2(serverList("user").split('|').contains("anna"), qPrintable(serverList("user")));
    nothingMore(serverLogin());

    // The account as the other rows expect it: anna removed by A, settled on both desks.
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    removeUser(page, "anna");
    QVERIFY(validate(m_a, page));
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
}

void TwoDesksLoginTest::boxListRevertedByTheOtherDesk_data()
{
    QTest::addColumn<bool>("putBack"); // A's answer to the question offering its list back
    QTest::addColumn<QString>("fault"); // of the put-back upload
    QTest::addColumn<QString>("owner"); // of the server's list once A answered
    QTest::newRow("a list deployed, shown, then deployed over on purpose by the other desk: kept, named once")
        << false << "" << "B";
    QTest::newRow("a list deployed, shown, then deployed over on purpose by the other desk: put back when asked")
        << true << "" << "A";
    QTest::newRow("list put back answered 500: told as a failed deployment, not blamed on another user")
        << true << "500" << "B";
    QTest::newRow("list put back cut: told as a failed deployment, not blamed on another user")
        << true << "hangup" << "B";
}

// A deploys 10234 and sees it stored; B, which loaded the box before, then
// deploys over it on purpose (asked, and answered yes). A's next login
// names the box once with the choice to put its list back; put back, it is
// read back as any deployment, and B's next login is told of it. Then a
// further login of either desk says and sends nothing.
void TwoDesksLoginTest::boxListRevertedByTheOtherDesk()
{
    QFETCH(bool, putBack);
    QFETCH(QString, fault);
    QFETCH(QString, owner);
    for (Desk *d : {&m_a, &m_b})
        QVERIFY(select(*d, "10234") && mark(*d));
    m_dialogs.clear();
    QVERIFY(deployBox(m_a, "10234"));
    QCOMPARE(listOwner(), QString("A"));
    QVERIFY(deployBox(m_b, "10234"));
    QCOMPARE(listOwner(), QString("B"));
    const QStringList deployed{"A: " + kSuccess, "B: " + BoxDeployment::changedText({"10234"}), "B: " + kSuccess};
    QVERIFY2(m_dialogs.size() == deployed.size(), qPrintable(m_dialogs.join(" / ")));
    // Another desk is named when B saw a list of its own there, in a row before.
    const QRegularExpression why("(?<=Ces écrans ).*?(?=: 1)");
    for (int i = 0; i < deployed.size(); ++i)
        QVERIFY2(QString(m_dialogs.at(i)).remove(why).startsWith(QString(deployed.at(i)).remove(why)),
                 qPrintable(m_dialogs.join(" / ")));

    // The box named once, with the choice to put the list back.
    const auto asked = [](const QString &said, const QString &desk) {
        return said.startsWith(desk + ": " + BoxFolderDownload::replacedHead("10234", "PLAYER.orvex") + '.')
            && said.contains(kPutBackQuestion);
    };
    const auto boxesSaid = [this] { return m_dialogs.filter(QRegularExpression("[Éé]cran 10234|n°|" + kSuccess)); };
    if (!fault.isEmpty())
        QVERIFY(StandIn::fault("/zobox/upload.php", fault, "/10234/", 5));
    m_dialogs.clear();
    m_putsBack = putBack ? &m_a : nullptr;
    QVERIFY(restartBoxes(m_a));
    m_putsBack = nullptr;
    StandIn::reset("/10234/");
    QStringList told = boxesSaid();
    QVERIFY2(asked(told.value(0), "A"), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(listOwner(), owner);
    if (putBack && fault.isEmpty())
        QCOMPARE(told.mid(1), QStringList{"A: " + kSuccess});
    else if (putBack)
        QVERIFY2(told.size() == 2 && told.at(1).startsWith("A: Problème de connexion au serveur"),
                 qPrintable(told.join(" / ")));
    else
        QCOMPARE(told.size(), 1);

    // B is told only when A's list was put back over its own, not asked:
    // B chose between the same two lists before it deployed. It keeps A's.
    m_dialogs.clear();
    QVERIFY(restartBoxes(m_b));
    told = boxesSaid();
    if (owner == "A")
        QCOMPARE(told, QStringList{"B: " + ResultTexts::putBackOverText("10234")});
    else
        QVERIFY2(told.isEmpty(), qPrintable(told.join(" / ")));
    QCOMPARE(listOwner(), owner);

    // Converged: nothing said, nothing sent; kept only what the server
    // shows of a list put over the other desk's on purpose or put back.
    const QByteArray settled = [this] {
        QFile list(server("10234/PLAYER.orvex"));
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }();
    m_dialogs.clear();
    for (Desk *d : {&m_a, &m_b, &m_a})
        QVERIFY(restartBoxes(*d));
    QVERIFY2(boxesSaid().isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QFile list(server("10234/PLAYER.orvex"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QVERIFY(list.readAll() == settled);
    for (Desk *d : {&m_a, &m_b}) {
        KeptChanges kept(KeptChanges::path(d->work + "/", "BOXES"));
        QVERIFY(kept.load());
        for (const KeptChanges::Change &c : kept.changes())
            QVERIFY2(c.seen && c.resend, qPrintable(d->name + ' ' + c.key));
        // The copies are removed on their owner's thread.
        BoxFileOwner::of(d->work + "/")->settle();
        QVERIFY2(QFileInfo::exists(RevisionCounters::sentCopy(d->work + "/", "10234")) == !kept.isEmpty(),
                 qPrintable(d->name));
    }
}

void TwoDesksLoginTest::revertedMetAtASave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("putBack"); // A puts its version back when asked
    QTest::addColumn<QString>("named"); // as the question names the row
    QTest::addColumn<QString>("other"); // the user A's later save adds
    QTest::newRow("user removed by the other desk met at a save: the other desk's decision kept when asked")
        << "user" << false << "l'utilisateur anna" << "paul";
    QTest::newRow("user removed by the other desk met at a save: named, never offered back")
        << "user" << true << "l'utilisateur anna" << "pia";
    QTest::newRow("category's box taken out by the other desk met at a save: never offered back")
        << "category" << true << "la catégorie Accueil" << "pierre";
}

// A changes a row and sees it stored; B, started afresh, undoes it on
// purpose. A, not started again, saves another change: that save names the
// revert once with the choice the login offers, and it is settled either
// way. B, whose change A put back, is asked at its next login in turn;
// then neither desk has anything more to say or to send.
void TwoDesksLoginTest::revertedMetAtASave()
{
    QFETCH(QString, kind);
    QFETCH(bool, putBack);
    QFETCH(QString, named);
    QFETCH(QString, other);
    QString listBefore, listChanged;
    changedThenUndone(kind, &listBefore, &listChanged);
    QVERIFY(!QTest::currentTestFailed());

    m_dialogs.clear();
    m_putsBack = putBack ? &m_a : nullptr;
    classAdmin *pageA = openAdministration(m_a);
    QVERIFY(pageA);
    addUser(pageA, other);
    QVERIFY(validate(m_a, pageA));
    m_putsBack = nullptr;
    QVERIFY(serverList("user").split('|').contains(other));
    const QString listSaved = serverList(kind);
    if (kind == "user")
        QCOMPARE(listSaved.split('|').contains("anna"), putBack);
    else
        QCOMPARE(listSaved, putBack ? listChanged : listBefore);
    const QStringList toldA = said("A");
    QCOMPARE(toldA.size(), 1);
    QVERIFY2(toldA.first().contains(named) && toldA.first().contains(kPutBackQuestion), qPrintable(toldA.first()));
    QVERIFY2(said("B").isEmpty(), qPrintable(m_dialogs.join(" / ")));

    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    const QByteArray settled = serverLogin();
    QCOMPARE(serverList(kind), listSaved);
    QVERIFY2(said("A").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    const QStringList toldB = said("B");
    QCOMPARE(toldB.size(), putBack ? 1 : 0);
    QVERIFY2(toldB.isEmpty() || toldB.first().contains(named), qPrintable(toldB.join(" / ")));
    nothingMore(settled);
}

// Both desks save at once, A's upload of the login file slowed so that it
// lands over B's save. Whatever each desk was told then, once each has
// logged in again they agree: a further login of either changes nothing on
// the server and opens no box.
void TwoDesksLoginTest::convergedAfterALateUpload()
{
    QVERIFY(restart(m_b));
    classAdmin *pageA = openAdministration(m_a);
    QVERIFY(pageA);
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageB);
    addUser(pageA, "remi");
    toggleRight(pageB, 3);
    const QString upload = m_account + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "delay", upload, 1, 3000));
    QSignalSpy finishedA(m_a.panel()->accountDeployment(), &JournalDeployment::signalResult);
    pageA->widgets()->validate->click();
    // B saves while A's upload is on its way.
    QTRY_VERIFY_WITH_TIMEOUT(!StandIn::armed(upload), 30000);
    QVERIFY(validate(m_b, pageB));
    QVERIFY(QTest::qWaitFor([&] {
        return finishedA.count() > 0 && !m_a.panel()->accountDeployment()->running()
            && ModalAnswerer::openDialogs().isEmpty();
    }, 30000));

    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    const QMap<QString, QByteArray> tree = serverTree();
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
    const QMap<QString, QByteArray> now = serverTree();
    QCOMPARE(now.keys(), tree.keys());
    for (const QString &path : tree.keys())
        QVERIFY2(now.value(path) == tree.value(path), qPrintable(path));
}

void TwoDesksLoginTest::unsentChangeAtAKill_data()
{
    QTest::addColumn<bool>("savedBefore"); // a stored save of the same page first
    QTest::newRow("unsent change after an earlier stored save: dropped at the restart, nothing said") << true;
    QTest::newRow("unsent change alone: told not applied, its copy kept") << false;
}

// A's change cannot go (the fetch before its upload fails); A is killed and
// starts again: the change is told not applied and its file kept.
void TwoDesksLoginTest::unsentChangeAtAKill()
{
    QFETCH(bool, savedBefore);
    const QString user = savedBefore ? "zoe" : "yann";
    QFile::remove(PendingAdminDeploy::keptCopy(m_a.work + "/"));
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    if (savedBefore) {
        toggleRight(page, 3);
        QVERIFY(validate(m_a, page));
        QVERIFY(page = openAdministration(m_a));
    }
    addUser(page, user);
    QVERIFY(StandIn::fault("/zobox/" + m_account + "/LoginCrypt.orvex", "500", "LoginCrypt.orvex", 1));
    QVERIFY(validate(m_a, page));
    QVERIFY(PendingAdminDeploy::isPending(m_a.work + "/"));
    // Nothing of it is kept to be sent: the quit question says it is lost.
    const QString quit = quitWords(m_a);
    QVERIFY2(quit.contains("n'a pas été envoyée au serveur: elle sera perdue.")
                 && !quit.contains("sera envoyée à la prochaine connexion"),
             qPrintable(quit));
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    const QString seen = m_dialogs.join(" / ");
    QVERIFY2(seen.contains("elle n'est pas appliquée") && seen.contains("Le fichier non envoyé est gardé dans"),
             qPrintable(seen));
    QVERIFY(QFile::exists(PendingAdminDeploy::keptCopy(m_a.work + "/")));
    QVERIFY(!ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|').contains(user));
    // Never on the server: no password of hers is handed out.
    QVERIFY2(m_dialogs.filter("Mot de passe de l'utilisateur " + user).isEmpty(), qPrintable(seen));
}

void TwoDesksLoginTest::refusedSaveSentLater_data()
{
    QTest::addColumn<QString>("answer"); // to the save's fetch: "twin" (another account, same main user) or "cut"
    QTest::newRow("save refused for another account's answer kept aside at the restart, never sent") << "twin";
    QTest::newRow("save refused for a cut answer kept aside at the restart, never sent") << "cut";
}

// A's save meets an answer that is not this account's whole file: nothing
// goes and A is told its change is kept. It is still A's change to this
// account: the next login, whose read is this account's file, sends it.
void TwoDesksLoginTest::refusedSaveSentLater()
{
    QFETCH(QString, answer);
    const QString user = answer == "twin" ? "ugo" : "vera";
    const QString route = "/zobox/" + m_account + "/LoginCrypt.orvex";
    if (answer == "twin") {
        // Another account of the same main user: none of this one's users and boxes.
        const QString twin = StandIn::root() + "/zo_jumeau/LoginCrypt.orvex";
        QVERIFY(QDir().mkpath(QFileInfo(twin).path()));
        QFile::remove(twin);
        QVERIFY(QFile::copy(server("LoginCrypt.orvex"), twin));
        const QString main = ClassParam().getParamCrypt(twin, "UTILISATEUR", 0);
        QVERIFY(ClassParam().setParamsCrypt(twin, {{"USERLIST", main + "|ivan"},
                                                   {"USERPASSWORD", "x|ivan-pw"},
                                                   {"PLAYERLIST", "20001|20002"},
                                                   {"CATEGORYELEMENTS", "20001;20002"}}));
    }
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    addUser(page, user);
    QVERIFY(answer == "twin" ? StandIn::fault(route, "replica", QString(), 1, 0, "zo_jumeau/LoginCrypt.orvex")
                             : StandIn::fault(route, "half", QString(), 1));
    m_dialogs.clear();
    QVERIFY(validate(m_a, page));
    QVERIFY2(m_dialogs.filter("vos modifications sont gardées").size() == 1, qPrintable(m_dialogs.join(" / ")));
    QVERIFY(!ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|').contains(user));
    // Kept, it is not lost at a quit: the question says where it goes.
    const QString quit = quitWords(m_a);
    QVERIFY2(quit.contains("elle est gardée sur ce poste et sera envoyée à la prochaine connexion d'un administrateur")
                 && !quit.contains("sera perdue"),
             qPrintable(quit));
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.filter("n'est pas appliquée").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|').contains(user));
    QVERIFY(!PendingAdminDeploy::isPending(m_a.work + "/"));
    // Her password, handed out after the restart once the server holds her.
    passwordShownOnce(user);
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.filter("Mot de passe de l'utilisateur").isEmpty(), qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::newUserStoredAtAKill_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("save killed once the server stored its new user: her password never shown") << "wanda";
}

// A's save reaches the server, but A is killed before its read-back: the
// next login finds her there and hands out her password, once.
void TwoDesksLoginTest::newUserStoredAtAKill()
{
    QFETCH(QString, user);
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    addUser(page, user);
    const QString upload = m_account + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "holdreply", upload, 1, 60000));
    m_dialogs.clear();
    page->widgets()->validate->click();
    QTRY_VERIFY_WITH_TIMEOUT(serverList("user").split('|').contains(user), 30000);
    m_a.window.reset();
    QVERIFY(StandIn::release("holdreply", upload));
    QVERIFY2(m_dialogs.filter("Mot de passe de l'utilisateur").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(restart(m_a));
    passwordShownOnce(user);
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.filter("Mot de passe de l'utilisateur").isEmpty(), qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::quitWhileASaveIsUnchecked_data()
{
    QTest::addColumn<QString>("when"); // "upload": its reply held; "readback": held; "unanswered": never answered
    QTest::newRow("quit while the save's upload waits for its reply: told not sent, though the server holds it")
        << "upload";
    QTest::newRow("quit while the save's read-back waits: told not sent, though the server holds it") << "readback";
    QTest::newRow("quit after a save whose read-back never answered: told not sent, though the server holds it")
        << "unanswered";
}

// A's save reaches the server, but A has not seen it there when asked to
// quit: the question says it may not be stored, and the next login finds
// it and hands out the new user's password.
void TwoDesksLoginTest::quitWhileASaveIsUnchecked()
{
    QFETCH(QString, when);
    const QString user = when == "upload" ? "xena" : when == "readback" ? "yves" : "zack";
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    addUser(page, user);
    const QString upload = m_account + "/LoginCrypt.orvex";
    const QString route = "/zobox/" + m_account + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "holdreply", upload, 1, 60000));
    page->widgets()->validate->click();
    QTRY_VERIFY_WITH_TIMEOUT(serverList("user").split('|').contains(user), 30000);
    if (when != "upload") {
        QVERIFY(StandIn::fault(route, when == "readback" ? "hold" : "500", "LoginCrypt.orvex",
                               when == "readback" ? 1 : 50, 60000));
        QVERIFY(StandIn::release("holdreply", upload));
    }
    if (when == "readback")
        QTRY_VERIFY_WITH_TIMEOUT(StandIn::waiting() == 1, 30000);
    if (when == "unanswered") {
        QVERIFY(QTest::qWaitFor([&] {
            return !m_a.panel()->accountDeployment()->running() && ModalAnswerer::openDialogs().isEmpty();
        }, 60000));
        QVERIFY(StandIn::reset("LoginCrypt.orvex"));
    }
    const QString quit = quitWords(m_a);
    QVERIFY2(quit.contains("a été envoyée au serveur sans que sa relecture le confirme: elle n'a peut-être pas été "
                           "enregistrée")
                 && !quit.contains("sera perdue") && !quit.contains("n'a pas encore été envoyée"),
             qPrintable(quit));
    m_a.window.reset();
    if (when != "unanswered")
        QVERIFY(StandIn::release(when == "upload" ? "holdreply" : "hold", when == "upload" ? upload : "LoginCrypt.orvex"));
    QVERIFY(StandIn::reset("LoginCrypt.orvex"));
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.filter("n'est pas appliquée").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(serverList("user").split('|').contains(user));
    QVERIFY(!PendingAdminDeploy::isPending(m_a.work + "/"));
    passwordShownOnce(user);
}

void TwoDesksLoginTest::newUserNeverSent_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("new user's save set aside unsent: her password kept on the desk for ever") << "olga";
}

// A's save of a new user cannot go and is set aside at the restart: she
// will never log in, and her password is not kept beyond that.
void TwoDesksLoginTest::newUserNeverSent()
{
    QFETCH(QString, user);
    const auto kept = [this, &user] {
        const QList<KeptNewUsers::User> users = KeptNewUsers::read(m_a.work + "/");
        return std::any_of(users.cbegin(), users.cend(), [&user](const KeptNewUsers::User &u) { return u.first == user; });
    };
    QFile::remove(PendingAdminDeploy::keptCopy(m_a.work + "/"));
    classAdmin *page = openAdministration(m_a);
    QVERIFY(page);
    addUser(page, user);
    QVERIFY(StandIn::fault("/zobox/" + m_account + "/LoginCrypt.orvex", "500", "LoginCrypt.orvex", 1));
    QVERIFY(validate(m_a, page));
    // Kept while it may still go.
    QVERIFY(kept());
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.join(" / ").contains("elle n'est pas appliquée"), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(!serverList("user").split('|').contains(user));
    QVERIFY(!kept());
}

void TwoDesksLoginTest::damagedKeptFile_data()
{
    QTest::addColumn<QString>("kept"); // which kept file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("quitFirst"); // met first by the quit question of a desk with a change pending
    const QByteArray damagedRows("{\"kind\":\"row\",\"key\":\"USERLIST:nina\",\"before\":null,\"after\":\"#00\"}\n"
                                 "{\"kind\":\"ro\x01\n");
    QTest::newRow("empty kept file: set aside with a log line, its copy deleted by the same login")
        << "LoginCrypt.orvex" << QByteArray() << false;
    QTest::newRow("damaged kept file: what it kept dropped with no word") << "LoginCrypt.orvex" << damagedRows << false;
    QTest::newRow("damaged kept file met first by the quit question: set aside there, the login told nothing")
        << "LoginCrypt.orvex" << damagedRows << true;
    QTest::newRow("empty kept box records: set aside with a log line only") << "BOXES" << QByteArray() << false;
    QTest::newRow("damaged kept box records: what they kept dropped with no word")
        << "BOXES" << QByteArray("{\"kind\":\"file\",\"key\":\"10234/PLAYER.orvex\",\"base\":\"X\"}\n{\"kind\":\"fi\x01\n")
        << false;
    QTest::newRow("empty kept media records: set aside with a log line only") << "MEDIA.orvex" << QByteArray() << false;
    QTest::newRow("damaged kept media records: what they kept dropped with no word")
        << "MEDIA.orvex" << QByteArray("{\"kind\":\"record\",\"key\":\"IMAGE/x.png\",\"base\":null}\n{\"kind\":\"re\x01\n")
        << false;
}

// The login meets a kept file it cannot read whole: it says so in words,
// and the copy it set aside is still there after the login.
void TwoDesksLoginTest::damagedKeptFile()
{
    QFETCH(QString, kept);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, quitFirst);
    const QString path = KeptChanges::path(m_a.work + "/", kept);
    // Found so when the console starts.
    m_a.window.reset();
    QDir(m_a.work + "/TEMP").removeRecursively();
    QVERIFY(QDir(m_a.work).mkpath("TEMP"));
    if (quitFirst)
        QVERIFY(restart(m_a));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    if (quitFirst) {
        // A change saved and pending, as the quit question looks for it: the
        // question only reads, the next login mends and tells.
        QVERIFY(PendingAdminDeploy::mark(m_a.work + "/"));
        QFile::remove(m_a.work + "/TEMP/LoginCrypt-base.orvex");
        QVERIFY(QFile::copy(m_a.work + "/LoginCrypt.orvex", m_a.work + "/TEMP/LoginCrypt-base.orvex"));
        QVERIFY(!quitWords(m_a).isEmpty());
        QVERIFY(!QFile::exists(path + ".damaged"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();
        m_a.window.reset();
    }
    m_dialogs.clear();
    QVERIFY(startDesk(m_a, true));
    QTRY_VERIFY(!m_a.panel()->accountDeployment()->running() && ModalAnswerer::openDialogs().isEmpty());
    const QString seen = m_dialogs.join(" / ");
    // Once, in the user's words: no machine path, the copy named for the support.
    const QStringList told = m_dialogs.filter("A: La trace que ce poste garde de");
    QVERIFY2(told.size() == 1, qPrintable(seen));
    QVERIFY2(told.first().contains("TEMP/KEPT-" + kept + ".json.damaged"), qPrintable(seen));
    QVERIFY2(!told.first().contains(m_a.work), qPrintable(seen));
    QFile aside(path + ".damaged");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), bytes);
}

// Both desks add a user of one name, B on a page opened before A's save:
// A's is stored and its password shown; B is told its row was not kept and
// is shown no password, which would never work.
void TwoDesksLoginTest::sameUserAddedOnBothDesks_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("one user name added on both desks: the refused desk was shown a password that never works")
        << "lola";
}

void TwoDesksLoginTest::sameUserAddedOnBothDesks()
{
    QFETCH(QString, user);
    m_dialogs.clear();
    QVERIFY(restart(m_b));
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageB);
    classAdmin *pageA = openAdministration(m_a);
    QVERIFY(pageA);
    addUser(pageA, user);
    QVERIFY(validate(m_a, pageA));
    addUser(pageB, user);
    const QString passwordB = pageB->loginFile().list(LoginFile::UserPassword).last();
    QVERIFY(validate(m_b, pageB));
    const QString seen = m_dialogs.join(" / ");
    QVERIFY2(m_dialogs.filter("A: Mot de passe de l'utilisateur " + user + ":").size() == 1, qPrintable(seen));
    QVERIFY2(m_dialogs.filter("B: Mot de passe de l'utilisateur " + user).isEmpty(), qPrintable(seen));
    QVERIFY2(seen.contains("B: Ces modifications de l'administration n'ont pas pu être gardées: l'utilisateur " + user),
             qPrintable(seen));
    ClassParam read;
    const QStringList users = read.getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|');
    QCOMPARE(users.count(user), 1);
    QVERIFY(read.getParamCrypt(server("LoginCrypt.orvex"), "USERPASSWORD", 0).split('|').value(users.indexOf(user))
            != passwordB);
}

void TwoDesksLoginTest::loginFileStoredShort_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("save stored short, its desk gone: every login stopped on the damaged file for ever") << "mia";
}

// A's save is stored cut short, and so is the copy it sends again; A is
// killed. B, an administrator's desk that took the file whole before, puts
// its copy back at its login; A's next login puts its own row back.
void TwoDesksLoginTest::loginFileStoredShort()
{
    QFETCH(QString, user);
    QVERIFY(restart(m_b));
    classAdmin *pageA = openAdministration(m_a);
    QVERIFY(pageA);
    addUser(pageA, user);
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", "LoginCrypt.orvex", 2));
    QVERIFY(validate(m_a, pageA));
    StandIn::reset("LoginCrypt.orvex");
    QVERIFY(!AccountDeployment::loginFileWhole(server("LoginCrypt.orvex")));
    m_a.window.reset();

    m_dialogs.clear();
    QVERIFY(restart(m_b));
    QString seen = m_dialogs.join(" / ");
    const QStringList offered = m_dialogs.filter("remettre cette copie sur le serveur");
    QVERIFY2(offered.size() == 1 && offered.first().startsWith("B: "), qPrintable(seen));
    QVERIFY2(seen.contains("B: Le fichier LoginCrypt.orvex du serveur a été remis"), qPrintable(seen));
    QVERIFY(AccountDeployment::loginFileWhole(server("LoginCrypt.orvex")));
    QVERIFY(!ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|').contains(user));

    m_dialogs.clear();
    QVERIFY(restart(m_a));
    seen = m_dialogs.join(" / ");
    QVERIFY2(m_dialogs.filter("endommagé").isEmpty(), qPrintable(seen));
    QVERIFY(AccountDeployment::loginFileWhole(server("LoginCrypt.orvex")));
    QVERIFY(ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "USERLIST", 0).split('|').contains(user));
    m_dialogs.clear();
    QVERIFY(restart(m_b));
    QVERIFY2(m_dialogs.filter("endommagé").isEmpty(), qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::renamedOnBothDesks_data()
{
    QTest::addColumn<int>("row"); // of the categories list
    QTest::newRow("one category renamed on two desks: the later rename told stored, sent as a second category") << 1;
}

// Both desks open the administration on one file; A renames a category and
// sees it stored; B, its page on the file from before, renames the same
// category otherwise and validates. The server keeps A's name, B is told
// both names, nothing names B's, and a further login of each changes
// nothing and asks nothing.
void TwoDesksLoginTest::renamedOnBothDesks()
{
    QFETCH(int, row);
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    classAdmin *pageA = openAdministration(m_a);
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageA && pageB);
    const QString from = pageA->loginFile().list(LoginFile::CategoryList).value(row);
    QVERIFY(!from.isEmpty());
    QCOMPARE(pageB->loginFile().list(LoginFile::CategoryList).value(row), from);
    m_dialogs.clear();
    renameCategory(pageA, from, from + "A");
    QVERIFY(validate(m_a, pageA));
    renameCategory(pageB, from, from + "B");
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(validate(m_b, pageB));
    const QStringList names = serverList("categoryName").split('|');
    QVERIFY2(names.contains(from + "A") && !names.contains(from + "B") && !names.contains(from),
             qPrintable(names.join('|')));
    const QString access = ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "PLAYPERMISSION", 0);
    QVERIFY2(!access.split(QRegularExpression("[|;]")).contains(from + "B"), qPrintable(access));
    const QString told = QString("la catégorie %1, renommée %1B sur ce poste, a été renommée %1A par un autre "
                                 "poste avant l'envoi de ce poste : le nom %1A du serveur est gardé")
                             .arg(from);
    const QString saidB = m_dialogs.filter(QRegularExpression("^B: ")).join(" / ");
    QVERIFY2(saidB.contains(told), qPrintable(m_dialogs.join(" / ")));
    nothingMore(serverLogin());
}

void TwoDesksLoginTest::restoredFromAnOlderCopy_data()
{
    QTest::addColumn<bool>("putBack");      // B's answer to the offer of its changes
    QTest::addColumn<QStringList>("added"); // by B after A's copy was kept
    QTest::newRow("older copy put back: the other desk's users since dropped, its removed user back, nobody told")
        << true << QStringList{"bob", "carl"};
    QTest::newRow("older copy put back, its changes since declined by the other desk: its removed user named, then "
                  "kept back")
        << false << QStringList{"bea", "cyril"};
}

// A and B log in. B adds bob and carl and removes a user on purpose, then
// logs in once more. The file is stored damaged; A puts back the copy its
// login kept, older than B's change. B's next login names what the copy
// undid of its own work and offers it back.
void TwoDesksLoginTest::restoredFromAnOlderCopy()
{
    QFETCH(bool, putBack);
    QFETCH(QStringList, added);
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    const QByteArray older = serverLogin();
    const QStringList users = serverList("user").split('|');
    QVERIFY(users.size() > 1);
    const QString gone = users.last();
    QVERIFY(gone != "demo");
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageB);
    for (const QString &user : added)
        addUser(pageB, user);
    removeUser(pageB, gone);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(validate(m_b, pageB));
    const QByteArray changed = serverLogin();
    QVERIFY(serverList("user").split('|').contains(added.last()));
    QVERIFY(restart(m_b));
    QFile damaged(server("LoginCrypt.orvex"));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(damaged.write(changed.left(changed.size() - 40)), qint64(changed.size() - 40));
    damaged.close();

    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.filter("A: Le fichier LoginCrypt.orvex du serveur a été remis").size() == 1,
             qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(serverLogin(), older);

    m_dialogs.clear();
    m_putsBack = putBack ? &m_b : nullptr;
    QVERIFY(restart(m_b));
    const QString seen = m_dialogs.join(" / ");
    const QStringList told = m_dialogs.filter("B: Le fichier LoginCrypt.orvex de ce compte a été remis");
    QVERIFY2(told.size() == 1, qPrintable(seen));
    for (const QString &words : {"l'utilisateur " + added.first() + ", ajouté sur ce poste, n'y est plus",
                                 "l'utilisateur " + added.last() + ", ajouté sur ce poste, n'y est plus",
                                 "l'utilisateur " + gone + ", retiré sur ce poste, y est de nouveau"})
        QVERIFY2(told.first().contains(words), qPrintable(told.first()));
    const QStringList asked = m_dialogs.filter(kPutBackQuestion);
    QVERIFY2(asked.size() == 1 && asked.first().startsWith("B: ")
                 && asked.first().contains("l'utilisateur " + added.first())
                 && asked.first().contains("l'utilisateur " + gone),
             qPrintable(m_dialogs.join(" ## ")));
    QVERIFY2(m_dialogs.filter("A: ").isEmpty(), qPrintable(seen));
    const QStringList now = serverList("user").split('|');
    if (putBack) {
        QVERIFY2(now.contains(added.first()) && now.contains(added.last()) && !now.contains(gone),
                 qPrintable(now.join('|')));
        // The first logs in with the password B handed out.
        const auto password = [](const QByteArray &file, const QString &user) {
            QTemporaryFile copy;
            copy.open();
            copy.write(file);
            copy.close();
            const QStringList names = ClassParam().getParamCrypt(copy.fileName(), "USERLIST", 0).split('|');
            return ClassParam().getParamCrypt(copy.fileName(), "USERPASSWORD", 0).split('|').value(names.indexOf(user));
        };
        QVERIFY(!password(changed, added.first()).isEmpty());
        QCOMPARE(password(serverLogin(), added.first()), password(changed, added.first()));
    } else {
        QCOMPARE(serverLogin(), older);
    }
    // Told once, asked once.
    const QByteArray settled = serverLogin();
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    QCOMPARE(serverLogin(), settled);
    QVERIFY2(m_dialogs.filter("copie plus ancienne").isEmpty() && m_dialogs.filter(kPutBackQuestion).isEmpty(),
             qPrintable(m_dialogs.join(" / ")));
}

void TwoDesksLoginTest::keptCopiesApart(const QString &user, QByteArray *older, QByteArray *newer)
{
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    *older = serverLogin();
    classAdmin *pageB = openAdministration(m_b);
    QVERIFY(pageB);
    addUser(pageB, user);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(validate(m_b, pageB));
    *newer = serverLogin();
    QVERIFY(serverList("user").split('|').contains(user));
    QVERIFY(restart(m_b));
    QFile::remove(server(LoginFileRepair::markName()));
    QFile damaged(server("LoginCrypt.orvex"));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(damaged.write(newer->left(newer->size() - 40)), qint64(newer->size() - 40));
}

bool TwoDesksLoginTest::markNames(const QByteArray &file) const
{
    QFile mark(server(LoginFileRepair::markName()));
    return mark.open(QIODevice::ReadOnly)
        && mark.readAll() == QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex() + "\n";
}

void TwoDesksLoginTest::killOnceStored(Desk &d, const std::function<bool()> &stored)
{
    const QString upload = m_account + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "holdreply", upload, 1, 60000));
    launch(d);
    QTRY_VERIFY_WITH_TIMEOUT(stored(), 30000);
    d.window.reset();
    QVERIFY(StandIn::release("holdreply", upload));
}

void TwoDesksLoginTest::putBackOnBothDesks_data()
{
    QTest::addColumn<QString>("user"); // added by B after A's copy was kept
    QTest::addColumn<QString>("kind"); // of A's put-back: "late" lands after B's, "killed" A dies once it is stored
    QTest::newRow("put-back landed over the other desk's put-back of the same moment: told plainly put back")
        << "zelie" << "late";
    QTest::newRow("put-back mark unanswered once before the send: landing over the other desk's put-back told "
                  "plainly put back")
        << "zaza" << "late, mark unanswered";
    QTest::newRow("desk killed once its put-back was stored: never read back nor marked, the other desk never told")
        << "zora" << "killed";
}

// The server's file is damaged; A keeps a copy older than B's, which added
// a user since. A answers yes to putting its copy back. "late": A's upload
// waits on the server while B puts its own back, then lands over it: A is
// told what its copy replaced. "killed": A is killed once its copy is
// stored; its next start reads it back, marks it and tells it once. Either
// way B's next login names its user the older copy dropped and offers it
// back, and one more login of each says nothing.
void TwoDesksLoginTest::putBackOnBothDesks()
{
    QFETCH(QString, user);
    QFETCH(QString, kind);
    QByteArray older, newer;
    keptCopiesApart(user, &older, &newer);
    QVERIFY(!QTest::currentTestFailed());
    const QString upload = m_account + "/LoginCrypt.orvex";
    const QString putBackA = "A: Le fichier LoginCrypt.orvex du serveur a été remis";
    m_dialogs.clear();
    if (kind.startsWith("late")) {
        // A's read of the mark just before its send gets an error answer.
        const QString mark = LoginFileRepair::markName();
        if (kind.endsWith("mark unanswered"))
            QVERIFY(StandIn::fault("/zobox/" + m_account + "/" + mark, "500", mark, 1));
        StandIn::mostConcurrent();
        QVERIFY(StandIn::fault("/zobox/upload.php", "hold", upload, 1, 60000));
        launch(m_a);
        QTRY_VERIFY_WITH_TIMEOUT(StandIn::mostConcurrent() > 0, 30000); // A's copy waits on the server
        QVERIFY(!StandIn::armed(mark));
        QVERIFY(restart(m_b));
        QVERIFY2(m_dialogs.filter("B: Le fichier LoginCrypt.orvex du serveur a été remis").size() == 1,
                 qPrintable(m_dialogs.join(" / ")));
        QCOMPARE(serverLogin(), newer);
        QVERIFY(StandIn::release("hold", upload));
        QVERIFY(settled(m_a));
        const QStringList told = m_dialogs.filter(putBackA);
        QVERIFY2(told.size() == 1 && told.first().contains("Un autre poste venait d'y remettre sa propre copie"),
                 qPrintable(m_dialogs.join(" / ")));
    } else {
        killOnceStored(m_a, [&] { return serverLogin() == older; });
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!markNames(older));
        QVERIFY(QFile::exists(LoginFileRepair::pendingPath(m_a.work + "/")));
        QVERIFY(restart(m_a));
        QVERIFY2(m_dialogs.filter(putBackA).size() == 1, qPrintable(m_dialogs.join(" / ")));
        QVERIFY(!QFile::exists(LoginFileRepair::pendingPath(m_a.work + "/")));
    }
    QCOMPARE(serverLogin(), older);
    QVERIFY(markNames(older));

    m_dialogs.clear();
    QVERIFY(restart(m_b));
    const QStringList told = m_dialogs.filter("B: Le fichier LoginCrypt.orvex de ce compte a été remis");
    const QString dropped = "l'utilisateur " + user + ", ajouté sur ce poste, n'y est plus";
    QVERIFY2(told.size() == 1 && told.first().contains(dropped), qPrintable(m_dialogs.join(" / ")));
    const QStringList asked = m_dialogs.filter(kPutBackQuestion);
    QVERIFY2(asked.size() == 1 && asked.first().startsWith("B: ") && asked.first().contains("l'utilisateur " + user),
             qPrintable(m_dialogs.join(" ## ")));
    QVERIFY2(m_dialogs.filter("A: ").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    nothingMore(serverLogin());
}

void TwoDesksLoginTest::rowPutBackAtAKill_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named"); // as the question names the row
    QTest::newRow("desk killed once its put-back of a right was stored: nothing said again, the other desk asked once")
        << "right" << "l'utilisateur";
}

// A changes a row and sees it stored; B undoes it on purpose. A's next
// login asks, A answers yes, and A is killed once the put-back is stored,
// before its read-back. A's next start says nothing more of it, B's next
// login is asked once in turn, and one more login of each says nothing.
void TwoDesksLoginTest::rowPutBackAtAKill()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QString listBefore, listChanged;
    changedThenUndone(kind, &listBefore, &listChanged);
    QVERIFY(!QTest::currentTestFailed());
    m_dialogs.clear();
    m_putsBack = &m_a;
    killOnceStored(m_a, [&] { return serverList(kind) == listChanged; });
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY2(said("A").size() == 1, qPrintable(m_dialogs.join(" / ")));
    m_putsBack = nullptr;

    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY2(said("A").isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(serverList(kind), listChanged);
    QVERIFY(restart(m_b));
    QVERIFY2(said("B").size() == 1 && said("B").first().contains(named),
             qPrintable(m_dialogs.join(" / ")));
    nothingMore(serverLogin());
}

QTEST_MAIN(TwoDesksLoginTest)
#include "tst_twodesks_login_standin.moc"
