// The login file as rows: what one console's save changed, put back on
// another console's copy without touching that console's own rows.
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "LoginRows.h"
#include "MergeRule.h"
#include "ParamFixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class LoginRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void putBackOnAnotherCopy_data();
    void putBackOnAnotherCopy();
    void keptRowAgainstAFetch_data();
    void keptRowAgainstAFetch();
    void questionOpening_data();
    void questionOpening();
    void setBackToldAsKnown_data();
    void setBackToldAsKnown();
    void stateFollowsEachChange_data();
    void stateFollowsEachChange();
    void keptFileAcrossSaves_data();
    void keptFileAcrossSaves();
    void twoDesksConverge_data();
    void twoDesksConverge();
    void renamedOnTwoDesks_data();
    void renamedOnTwoDesks();
    void watchedAcrossLaterChanges_data();
    void watchedAcrossLaterChanges();
    void earlierChangeAtTheNextSave_data();
    void earlierChangeAtTheNextSave();
    void ownChangesOnAnOlderCopy_data();
    void ownChangesOnAnOlderCopy();
    void renameMeetsGrant_data();
    void renameMeetsGrant();
    void renamesMeetGrantsAtRandom_data();
    void renamesMeetGrantsAtRandom();

private:
    QTemporaryDir m_dir;
};

namespace {

const ParamList kBase{{"MOTDEPASSE", "Secret12345"},
                      {"USERLIST", "anna|bob"},
                      {"USERPERMISSION", "1111;60;20|0000;60;20"},
                      {"USERPASSWORD", "pa|pb"},
                      {"PLAYERLIST", "10001|10002"},
                      {"PLAYERLISTNAME", "Hall|Bar"},
                      {"CATEGORYLIST", "Accueil|Restaurant"},
                      {"CATEGORYELEMENTS", "10001|10002"}};

// kBase with a third user, carla.
ParamList withCarla()
{
    return with(with(with(kBase, "USERLIST", "anna|bob|carla"), "USERPERMISSION", "1111;60;20|0000;60;20|1010;30;10"),
                "USERPASSWORD", "pa|pb|pc");
}

// A desk's edit met by the server's file: base.orvex, mine.orvex and
// server.orvex written in `root` (which gets a TEMP folder) and read.
struct EditFiles {
    LoginRows base;
    LoginRows mine;
    LoginRows server;
};

void writeEdit(const QString &root, const ParamList &base, const ParamList &mine, const ParamList &server,
               EditFiles *files)
{
    QVERIFY(QDir(root).mkpath("TEMP"));
    QVERIFY(writeParams(root + "base.orvex", base) && writeParams(root + "mine.orvex", mine)
            && writeParams(root + "server.orvex", server));
    QVERIFY(files->base.read(root + "base.orvex") && files->mine.read(root + "mine.orvex")
            && files->server.read(root + "server.orvex"));
}

} // namespace

void LoginRowsTest::putBackOnAnotherCopy_data()
{
    QTest::addColumn<ParamList>("ours");   // this console's save of kBase
    QTest::addColumn<QStringList>("rows"); // the rows it changed
    QTest::addColumn<ParamList>("theirs"); // another console's save of kBase
    QTest::addColumn<ParamList>("merged"); // theirs with our rows put back
    const ParamList newUser = withCarla();
    const ParamList newBox = with(with(kBase, "PLAYERLIST", "10001|10002|10003"), "PLAYERLISTNAME", "Hall|Bar|Cour");
    QTest::newRow("a user added while another console changed a right lost the user")
        << newUser << QStringList{"USERLIST:carla"} << with(kBase, "USERPERMISSION", "1111;60;20|0110;60;20")
        << with(with(with(kBase, "USERLIST", "anna|bob|carla"), "USERPERMISSION",
                     "1111;60;20|0110;60;20|1010;30;10"),
                "USERPASSWORD", "pa|pb|pc");
    QTest::newRow("a right changed while another console added a box lost the right")
        << with(kBase, "USERPERMISSION", "1111;60;20|0001;60;20") << QStringList{"USERLIST:bob"} << newBox
        << with(newBox, "USERPERMISSION", "1111;60;20|0001;60;20");
    QTest::newRow("a box removed came back with another console's user")
        << with(with(kBase, "PLAYERLIST", "10002"), "PLAYERLISTNAME", "Bar") << QStringList{"PLAYERLIST:10001"}
        << newUser << with(with(newUser, "PLAYERLIST", "10002"), "PLAYERLISTNAME", "Bar");
    QTest::newRow("the account password changed was lost with another console's box")
        << with(kBase, "MOTDEPASSE", "Autre54321") << QStringList{"MOTDEPASSE"} << newBox
        << with(newBox, "MOTDEPASSE", "Autre54321");
}

void LoginRowsTest::putBackOnAnotherCopy()
{
    QFETCH(ParamList, ours);
    QFETCH(QStringList, rows);
    QFETCH(ParamList, theirs);
    QFETCH(ParamList, merged);
    const QString base = m_dir.filePath("base.orvex");
    const QString mine = m_dir.filePath("ours.orvex");
    const QString other = m_dir.filePath("theirs.orvex");
    const QString expected = m_dir.filePath("merged.orvex");
    QVERIFY(writeParams(base, kBase) && writeParams(mine, ours) && writeParams(other, theirs)
            && writeParams(expected, merged));
    LoginRows before;
    LoginRows saved;
    LoginRows server;
    QVERIFY(before.read(base) && saved.read(mine) && server.read(other));
    QCOMPARE(LoginRows::changed(before, saved), rows);
    for (const QString &key : rows) {
        // Only rows the other console left as they were go back.
        QVERIFY(server.state(key) == before.state(key) && server.state(key).isNull() == before.state(key).isNull());
        server.setState(key, saved.state(key));
    }
    QVERIFY(server.write(other));
    LoginRows result;
    LoginRows wanted;
    QVERIFY(result.read(other) && wanted.read(expected));
    QCOMPARE(LoginRows::changed(result, wanted), QStringList());
    QCOMPARE(result.keys(), wanted.keys());
}

void LoginRowsTest::keptRowAgainstAFetch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<ParamList>("mine");   // this desk's change of kBase
    QTest::addColumn<bool>("seen");        // its read-back showed it
    QTest::addColumn<ParamList>("server"); // the file a later fetch shows
    // "settled", "put back", "named", "asked": what becomes of it; then
    // what the user reads of it, and what must not be said.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("notTold");
    QTest::addColumn<QString>("putBackBoxes"); // CATEGORYELEMENTS once put back
    const ParamList bobChanged = with(kBase, "USERPERMISSION", "1111;60;20|0101;60;20");
    const ParamList carla = with(with(with(kBase, "USERLIST", "anna|bob|carla"), "USERPERMISSION",
                                      "1111;60;20|0000;60;20|1;1;1"),
                                 "USERPASSWORD", "pa|pb|pc");
    const ParamList noAnna = with(with(with(kBase, "USERLIST", "bob"), "USERPERMISSION", "0000;60;20"),
                                  "USERPASSWORD", "pb");
    const ParamList ourBox = with(kBase, "CATEGORYELEMENTS", "10001;10003|10002");
    const ParamList theirBox = with(kBase, "CATEGORYELEMENTS", "10001;10004|10002");
    const ParamList bothBoxes = with(kBase, "CATEGORYELEMENTS", "10001;10003;10004|10002");
    QTest::newRow("re-sent changed user told 'ne montre plus' though it is there")
        << "USERLIST:bob" << bobChanged << false << kBase << "put back"
        << "le fichier du serveur montre l'utilisateur bob sans la modification" << "ne montre plus" << "";
    QTest::newRow("added user never arrived: told gone and put back")
        << "USERLIST:carla" << carla << false << kBase << "put back"
        << "le fichier du serveur ne montre plus l'utilisateur carla" << "" << "";
    QTest::newRow("added user removed by another desk after it was seen: put back over its decision")
        << "USERLIST:anna" << noAnna << true << kBase << "asked"
        << "l'utilisateur anna : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
           "sans elle"
        << "autre administrateur" << "";
    QTest::newRow("limit lost to another desk's limit before it went blamed on another administrator")
        << "USERLIST:bob" << with(kBase, "USERPERMISSION", "1111;60;20|0000;90;20") << false
        << with(kBase, "USERPERMISSION", "1111;60;20|0000;30;20") << "named"
        << "l'utilisateur bob a été modifié depuis par un autre poste: votre modification n'y figure pas"
        << "autre administrateur" << "";
    const QString lost = " : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    QTest::newRow("right set back by another desk after it was seen: re-applied silently")
        << "USERLIST:bob" << bobChanged << true << kBase << "asked"
        << "l'utilisateur bob : le droit Statistiques (ce poste : oui, serveur : non)" + lost
               + ", le droit Orientation (ce poste : oui, serveur : non)" + lost
        << "autre administrateur" << "";
    // Seen at its read-back only: a save another desk made on an older copy
    // drops it as a put-back would; all this desk knows is the version stored.
    QTest::newRow("right seen stored, dropped by another desk's save made on an older copy: asked as put back by "
                  "another desk")
        << "USERLIST:bob" << bobChanged << true << carla << "asked"
        << "l'utilisateur bob : le droit Statistiques (ce poste : oui, serveur : non)" + lost
        << "remis par un autre poste" << "";
    QTest::newRow("category changed by another desk told 'modifié'")
        << "CATEGORYLIST:Accueil" << ourBox << true << with(kBase, "CATEGORYELEMENTS", "|10002") << "asked"
        << "la catégorie Accueil : l'écran 10003 (ce poste : oui, serveur : non)" + lost << "modifié " << "10003|10002";
    QTest::newRow("box added to a category lost to a late upload: put back in no category")
        << "CATEGORYLIST:Accueil" << ourBox << false << theirBox << "put back"
        << "le fichier du serveur montre la catégorie Accueil sans la modification" << "" << "10001;10004;10003|10002";
    QTest::newRow("another desk's category holding this desk's box named as a loss")
        << "CATEGORYLIST:Accueil" << ourBox << true << bothBoxes << "settled" << "" << "" << "";
    QTest::newRow("a user put back without saying she logs in again with her old password")
        << "USERLIST:carla" << carla << true << kBase << "asked"
        << "✓: ce qui est nommé reprend la version de ce poste, le reste de la version du serveur est gardé "
           "(carla pourra de nouveau se connecter, avec son ancien mot de passe).\n✗: la version du serveur est "
           "gardée (carla ne peut plus se connecter)."
        << "" << "";
    QTest::newRow("a removal put back without saying the user loses access")
        << "USERLIST:anna" << noAnna << true << kBase << "asked"
        << "(anna ne pourra plus se connecter).\n✗: la version du serveur est gardée (anna peut toujours se "
           "connecter)."
        << "" << "";
    QTest::newRow("a password set back by another desk asked without saying which one the user logs in with")
        << "USERLIST:bob" << with(kBase, "USERPASSWORD", "pa|pz") << true << kBase << "asked"
        << "(bob se connectera avec le mot de passe donné sur ce poste).\n✗: la version du serveur est gardée (bob "
           "se connecte avec le mot de passe du serveur)."
        << "" << "";
    QTest::newRow("changed user shown") << "USERLIST:bob" << bobChanged << true << bobChanged << "settled" << ""
                                        << "" << "";
    QTest::newRow("rights this desk alone changed lost to another desk's change of another right")
        << "USERLIST:bob" << bobChanged << false << with(kBase, "USERPERMISSION", "1111;60;20|1000;60;20")
        << "put back" << "le fichier du serveur montre l'utilisateur bob sans la modification" << "" << "";
}

// One kept row of the login file against a later fetch, through what the
// login and the account deployment both use: settled, put back, named or
// asked, in the words the user reads.
void LoginRowsTest::keptRowAgainstAFetch()
{
    QFETCH(QString, key);
    QFETCH(ParamList, mine);
    QFETCH(bool, seen);
    QFETCH(ParamList, server);
    QFETCH(QString, outcome);
    QFETCH(QString, told);
    QFETCH(QString, notTold);
    QFETCH(QString, putBackBoxes);
    QTemporaryDir dir;
    const QString work = dir.path() + "/";
    EditFiles files;
    writeEdit(work, kBase, mine, server, &files);
    if (QTest::currentTestFailed())
        return;
    const LoginRows &ours = files.mine;
    LoginRows &fetched = files.server;
    KeptChanges kept(KeptLoginRows::path(work));
    QVERIFY(kept.load());
    KeptLoginRows::record(kept, files.base, ours);
    QCOMPARE(kept.changes().size(), 1);
    if (seen)
        KeptLoginRows::markSeen(kept, ours);
    QCOMPARE(kept.changes().first().seen, seen);

    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, fetched);
    QStringList said = settled.changed + KeptLoginRows::putBackTexts(settled.missing, fetched);
    if (!settled.reverted.isEmpty())
        said << KeptLoginRows::revertedQuestion(settled.reverted, fetched);
    const QString text = said.join(" / ");
    QCOMPARE(settled.missing.size(), outcome == "put back" ? 1 : 0);
    QCOMPARE(settled.reverted.size(), outcome == "asked" ? 1 : 0);
    QCOMPARE(settled.changed.size(), outcome == "named" ? 1 : 0);
    QVERIFY2(told.isEmpty() ? text.isEmpty() : text.contains(told), qPrintable(text));
    QVERIFY2(notTold.isEmpty() || !text.contains(notTold), qPrintable(text));
    // Settled ones are done with; the others wait for their put-back.
    QCOMPARE(kept.changes().size(), outcome == "put back" || outcome == "asked" ? 1 : 0);
    if (putBackBoxes.isEmpty())
        return;
    const KeptChanges::Change c = (settled.missing + settled.reverted).first();
    fetched.setState(key, outcome == "asked" ? KeptLoginRows::putBackState(c, fetched.state(key)) : c.after);
    QVERIFY(fetched.write(work + "server.orvex"));
    QCOMPARE(ClassParam().getParamCrypt(work + "server.orvex", "CATEGORYELEMENTS", 0), putBackBoxes);
}

void LoginRowsTest::questionOpening_data()
{
    QTest::addColumn<bool>("seen"); // the read-back showed carla; otherwise it never answered
    // The server's file as the desk last read it: "" none, "ours" with
    // carla, "theirs" already without her.
    QTest::addColumn<QString>("lastRead");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("notOpening");
    QTest::addColumn<bool>("older"); // the server answers a state the desk read before its last read
    const QString stored = "faites sur ce poste et enregistrées sur le serveur";
    const QString since = "Ce poste avait lu le fichier du serveur sans ces changements le 12/12/2026 09:41: ils y "
                          "ont été faits depuis.";
    QTest::newRow("seen row asked as stored") << true << "" << stored << "" << false;
    QTest::newRow("unchecked row's question told it stored though its read-back never showed it")
        << false << "" << "faites sur ce poste et envoyées au serveur, sans que leur relecture ait pu toutes les vérifier"
        << stored << false;
    QTest::newRow("question never said when the desk last read the file without the other desk's change")
        << true << "ours" << since << "" << false;
    QTest::newRow("file last read already without the row: its change not dated after that read")
        << true << "theirs" << stored << "Ce poste avait lu" << false;
    QTest::newRow("unchecked row: a change that may never have landed not dated")
        << false << "ours" << "sans que leur relecture" << "Ce poste avait lu" << false;
    QTest::newRow("older state answered, as an undo on purpose brings back: dated by the last read, never said made since")
        << true << "ours"
        << "sans ces changements le 12/12/2026 09:41; le serveur montre depuis, à chaque lecture, un état plus ancien"
        << "ils y ont été faits depuis" << true;
}

// The question's first words say what the desk knows of its own rows, and
// when it last read the server's file without the other desk's change.
void LoginRowsTest::questionOpening()
{
    QFETCH(bool, seen);
    QFETCH(QString, lastRead);
    QFETCH(QString, opening);
    QFETCH(QString, notOpening);
    QFETCH(bool, older);
    const QString file = m_dir.filePath("carla.orvex");
    QVERIFY(writeParams(file, withCarla()));
    LoginRows ours;
    QVERIFY(ours.read(file));
    LoginRows base = ours;
    base.setState("USERLIST:carla", QString());
    KeptChanges kept(m_dir.filePath("kept-carla.json"));
    KeptLoginRows::record(kept, base, ours);
    KeptChanges::Change carla = kept.changes().value(0);
    if (seen)
        carla.seen = true;
    else
        MergeRule::markUnchecked(&carla);
    kept.replace(carla);
    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, base);
    QCOMPARE(settled.reverted.size(), 1);
    const LoginRows &read = lastRead == "ours" ? ours : base;
    const QString question =
        KeptLoginRows::revertedQuestion(settled.reverted, base, older, lastRead.isEmpty() ? nullptr : &read,
                                        QDateTime(QDate(2026, 12, 12), QTime(9, 41)));
    QVERIFY2(question.contains(opening), qPrintable(question));
    QVERIFY2(notOpening.isEmpty() || !question.contains(notOpening), qPrintable(question));
}

void LoginRowsTest::setBackToldAsKnown_data()
{
    QTest::addColumn<ParamList>("mine"); // this desk's change of kBase
    // "unchecked": its read-back never answered; "settled": seen stored,
    // then shown by a fetch; "put back": the same for a put-back of this desk's.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told"); // a part of what a fetch of kBase then says
    QTest::addColumn<bool>("asked");
    const ParamList bobRight = with(kBase, "USERPERMISSION", "1111;60;20|0001;60;20");
    const ParamList noAnna = with(with(with(kBase, "USERLIST", "bob"), "USERPERMISSION", "0000;60;20"),
                                  "USERPASSWORD", "pb");
    const QString right = "l'utilisateur bob : le droit Orientation (ce poste : oui, serveur : non)";
    const QString notThere = " : votre modification n'est pas sur le serveur : un autre poste a enregistré une "
                             "version sans elle, ou l'envoi de ce poste, non vérifié, n'y est pas arrivé";
    const QString lost = " : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    QTest::newRow("right sent unchecked, set back since: told put back by another desk")
        << bobRight << "unchecked" << right + notThere << true;
    QTest::newRow("user removed unchecked, still on the server: told given back by another desk")
        << noAnna << "unchecked" << "l'utilisateur anna" + notThere << true;
    QTest::newRow("settled right dropped by a save made on an older copy: told put back by another desk")
        << bobRight << "settled" << right + lost << false;
    QTest::newRow("settled removal undone by a save made on an older copy: told given back by another desk")
        << noAnna << "settled" << "l'utilisateur anna" + lost << false;
    QTest::newRow("settled put-back set back by the other desk's own") << bobRight << "put back"
                                                                       << right + " remis par un autre poste après "
                                                                                  "votre modification"
                                                                       << false;
}

// A change of this desk's, then a fetch showing the server's file without
// it. The words say what the desk knows: another desk is said to have put
// something back only over a put-back of this desk's; a change whose
// read-back never answered may never have landed. Told once.
void LoginRowsTest::setBackToldAsKnown()
{
    QFETCH(ParamList, mine);
    QFETCH(QString, how);
    QFETCH(QString, told);
    QFETCH(bool, asked);
    QTemporaryDir dir;
    const QString work = dir.path() + "/";
    EditFiles files;
    writeEdit(work, kBase, mine, kBase, &files);
    if (QTest::currentTestFailed())
        return;
    KeptChanges kept(KeptLoginRows::path(work));
    QVERIFY(kept.load());
    KeptLoginRows::record(kept, files.base, files.mine);
    QCOMPARE(kept.changes().size(), 1);
    KeptChanges::Change c = kept.changes().first();
    if (how == "put back")
        MergeRule::markPutBack(&c);
    if (how == "unchecked")
        MergeRule::markUnchecked(&c);
    kept.replace(c);
    if (how != "unchecked") {
        KeptLoginRows::markSeen(kept, files.mine);
        const KeptLoginRows::Settled shown = KeptLoginRows::settle(kept, files.mine);
        QVERIFY(shown.changed.isEmpty() && shown.missing.isEmpty() && shown.reverted.isEmpty());
        QCOMPARE(kept.watched(KeptChanges::LoginRow).size(), 1);
    }
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, files.server);
    QStringList said = check.changed + KeptLoginRows::putBackTexts(check.missing, files.server);
    if (!check.reverted.isEmpty())
        said << KeptLoginRows::revertedQuestion(check.reverted, files.server);
    const QString text = said.join(" / ");
    QVERIFY2(text.contains(told), qPrintable(text));
    QCOMPARE(check.reverted.size(), asked ? 1 : 0);
    QVERIFY(check.missing.isEmpty());
    if (how != "put back")
        QVERIFY2(!text.contains(QRegularExpression("remise? (depuis )?par un autre poste")), qPrintable(text));
    // Declined or told, nothing more at the next fetch.
    QVERIFY(KeptLoginRows::answerReverted(kept, check.reverted, files.server, false).isEmpty());
    const KeptLoginRows::Settled again = KeptLoginRows::settle(kept, files.server);
    QVERIFY(again.changed.isEmpty() && again.missing.isEmpty() && again.reverted.isEmpty());
}

void LoginRowsTest::stateFollowsEachChange_data()
{
    QTest::addColumn<QStringList>("removed"); // rows removed, in order
    QTest::addColumn<QStringList>("added");   // then rows added with carla's state
    QTest::addColumn<QStringList>("rows");    // what the copy holds then, and whose state each row has
    QTest::addColumn<QStringList>("owners");

    QTest::newRow("a row removed")
        << QStringList{"USERLIST:anna"} << QStringList{} << QStringList{"USERLIST:bob"} << QStringList{"bob"};
    QTest::newRow("a row added after a removal")
        << QStringList{"USERLIST:anna"} << QStringList{"USERLIST:dan"}
        << QStringList{"USERLIST:bob", "USERLIST:dan", "USERLIST:anna"} << QStringList{"bob", "carla", ""};
    QTest::newRow("a row removed then added again")
        << QStringList{"USERLIST:bob"} << QStringList{"USERLIST:bob"}
        << QStringList{"USERLIST:anna", "USERLIST:bob"} << QStringList{"anna", "carla"};
    QTest::newRow("another table untouched")
        << QStringList{"USERLIST:anna"} << QStringList{} << QStringList{"PLAYERLIST:10001", "PLAYERLIST:10002"}
        << QStringList{"box 10001", "box 10002"};
}

// One copy read once, then changed row by row: every state read after a
// change is the row's own.
void LoginRowsTest::stateFollowsEachChange()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, owners);
    const QString file = m_dir.filePath("changes.orvex");
    const QString fresh = m_dir.filePath("fresh.orvex");
    QVERIFY(writeParams(file, kBase) && writeParams(fresh, withCarla()));
    LoginRows copy;
    LoginRows states;
    QVERIFY(copy.read(file) && states.read(fresh));
    const QMap<QString, QString> owner{{"anna", states.state("USERLIST:anna")},
                                       {"bob", states.state("USERLIST:bob")},
                                       {"carla", states.state("USERLIST:carla")},
                                       {"box 10001", states.state("PLAYERLIST:10001")},
                                       {"box 10002", states.state("PLAYERLIST:10002")}};
    // Every row read once before the changes, as a comparison does.
    for (const QString &key : copy.keys())
        QVERIFY(!copy.state(key).isNull());
    for (const QString &key : removed)
        copy.setState(key, QString());
    for (const QString &key : added)
        copy.setState(key, owner.value("carla"));
    for (int i = 0; i < rows.size(); ++i) {
        const QString state = copy.state(rows.at(i));
        QCOMPARE(state.isNull(), owners.at(i).isEmpty());
        if (!owners.at(i).isEmpty())
            QCOMPARE(state, owner.value(owners.at(i)));
    }
}

void LoginRowsTest::keptFileAcrossSaves_data()
{
    QTest::addColumn<int>("leftBefore"); // known states an earlier version left in the kept file
    QTest::newRow("settled rows' base lines never pruned: the kept file grew with every save") << 0;
    QTest::newRow("base lines an earlier version kept stayed for ever") << 30;
}

// Saves one after another, each adding a user, removing the one before and
// changing bob's right, as the account deployment keeps, reads back and
// settles them at the next save's fetch. Each save's rows, restarted, still
// hold the server's state they replaced; once settled only the watch of the
// most recent ones is left (KeptChanges::kWatched at most), so the kept file
// does not grow however many saves went.
void LoginRowsTest::keptFileAcrossSaves()
{
    QFETCH(int, leftBefore);
    QTemporaryDir dir;
    const QString work = dir.path() + "/";
    QVERIFY(QDir(work).mkpath("TEMP"));
    const QString path = KeptLoginRows::path(work);
    if (leftBefore > 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < leftBefore; ++i)
            file.write("{\"kind\":\"row\",\"key\":\"USERLIST:old" + QByteArray::number(i) + "\",\"base\":null}\n");
    }
    const auto server = [&](int save) {
        const QString user = QString("u%1").arg(save, 3, 10, QChar('0'));
        return with(with(with(kBase, "USERLIST", "anna|bob|" + user), "USERPERMISSION",
                         QString("1111;60;20|%1;60;20|1;1;1").arg(save % 2 ? "0101" : "0000")),
                    "USERPASSWORD", "pa|pb|p" + user);
    };
    // The server's copy at each save, read once.
    const int saves = 8;
    const auto lines = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    QList<LoginRows> copies;
    for (int save = 0; save <= saves; ++save) {
        const QString file = work + QString("server-%1.orvex").arg(save);
        copies.append(LoginRows());
        QVERIFY(writeParams(file, server(save)) && copies.last().read(file));
    }
    for (int save = 0; save < saves; ++save) {
        const LoginRows &before = copies.at(save);
        const LoginRows &after = copies.at(save + 1);
        {
            KeptChanges kept(path);
            QVERIFY(kept.load());
            // The fetch before this save shows the last one's rows.
            const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, before);
            QVERIFY(settled.missing.isEmpty() && settled.reverted.isEmpty() && settled.changed.isEmpty());
            QVERIFY(kept.isEmpty());
            QVERIFY(kept.save());
            QVERIFY2(lines() <= 2 * (save + 2) + 32, qPrintable(QString("save %1").arg(save)));
            KeptLoginRows::record(kept, before, after);
            QVERIFY(kept.save());
        }
        KeptChanges restarted(path);
        QVERIFY(restarted.load());
        QCOMPARE(restarted.changes().size(), 3);
        const KeptChanges::Change bob = restarted.find(KeptChanges::LoginRow, "USERLIST:bob");
        QCOMPARE(bob.before, before.state("USERLIST:bob"));
        QCOMPARE(bob.after, after.state("USERLIST:bob"));
        KeptLoginRows::markSeen(restarted, after);
        QVERIFY(restarted.save());
    }
    KeptChanges kept(path);
    QVERIFY(kept.load());
    KeptLoginRows::settle(kept, copies.last());
    QVERIFY(kept.save());
    QVERIFY(kept.isEmpty());
    QCOMPARE(kept.watched(KeptChanges::LoginRow).size(), saves + 2);
}

namespace {

// A desk of the two: its work folder, the answers it gives, what it was
// asked and told.
struct Desk {
    QString work;
    QStringList answers;
    int asked = 0;
    QStringList said;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a desk's save keeps and sends: its rows changed from `base`, the
// whole file sent, read back (or its read-back never answered).
void save(Desk &desk, const QString &base, const QString &mine, const QString &server, bool unchecked = false)
{
    LoginRows before, after;
    QVERIFY(before.read(base) && after.read(mine));
    KeptChanges kept(KeptLoginRows::path(desk.work));
    QVERIFY(kept.load());
    KeptLoginRows::record(kept, before, after);
    QFile::remove(server);
    QVERIFY(QFile::copy(mine, server));
    LoginRows readBack;
    QVERIFY(readBack.read(server));
    if (!unchecked)
        KeptLoginRows::markSeen(kept, readBack);
    QVERIFY(kept.save());
    QString why;
    QVERIFY2(!unchecked || KeptLoginRows::markUnchecked(desk.work, &why), qPrintable(why));
}

// A desk's login as the login and the account deployment settle the kept
// rows: told, asked (answered with the desk's next answer), the rows that go
// set on the server's file, kept as the deployment keeps them, read back.
void login(Desk &desk, const QString &server)
{
    KeptChanges kept(KeptLoginRows::path(desk.work));
    QVERIFY(kept.load());
    LoginRows fetched;
    QVERIFY(fetched.read(server));
    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, fetched);
    desk.said += settled.changed + KeptLoginRows::putBackTexts(settled.missing, fetched);
    QList<KeptChanges::Change> again = settled.missing;
    if (!settled.reverted.isEmpty()) {
        ++desk.asked;
        desk.said << KeptLoginRows::revertedQuestion(settled.reverted, fetched);
        QVERIFY2(!desk.answers.isEmpty(), qPrintable(desk.said.last()));
        again += KeptLoginRows::answerReverted(kept, settled.reverted, fetched, desk.answers.takeFirst() == "Oui");
    }
    if (!again.isEmpty()) {
        const QString before = desk.work + "fetched.orvex";
        QFile::remove(before);
        QVERIFY(QFile::copy(server, before));
        LoginRows sent;
        QVERIFY(sent.read(server));
        for (const KeptChanges::Change &c : again)
            sent.setState(c.key, c.after);
        QVERIFY(sent.write(server));
        LoginRows was, now;
        QVERIFY(was.read(before) && now.read(server));
        KeptLoginRows::record(kept, was, now);
        KeptLoginRows::markSeen(kept, now);
    }
    QVERIFY(kept.save());
}

// A desk saves `first` over `base` and sees it stored (settled by a login
// when asked); then its next save, as the account deployment makes it: the
// page's edit of `first` into `second` kept as rows against the fetched copy.
struct TwoSaves {
    ParamList base;
    ParamList first;
    ParamList second;
    ParamList fetched;
};

void savedThenEditedAgain(Desk &desk, const QString &root, const TwoSaves &saves, bool settled, EditFiles *files,
                          KeptChanges *kept)
{
    const QString server = root + "LoginCrypt.orvex";
    QVERIFY(QDir(desk.work).mkpath("TEMP"));
    QVERIFY(writeParams(root + "first.orvex", saves.first));
    writeEdit(root, saves.base, saves.first, saves.fetched, files);
    if (QTest::currentTestFailed())
        return;
    save(desk, root + "base.orvex", root + "first.orvex", server);
    if (settled)
        login(desk, server);
    QVERIFY2(desk.said.isEmpty(), qPrintable(desk.said.join(" / ")));
    writeEdit(root, saves.first, saves.second, saves.fetched, files);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(kept->load());
    KeptLoginRows::followRenames(&files->base, &files->mine, files->server);
    KeptLoginRows::followRenames(*kept, files->base, files->server);
    KeptLoginRows::record(*kept, files->base, files->mine);
}

// A desk B whose two saves (savedThenEditedAgain) are made in a folder of
// their own, the second one's rows kept against the fetched copy.
struct SecondSave {
    SecondSave(const TwoSaves &saves, bool settled)
    {
        desk.work = root + "B/";
        savedThenEditedAgain(desk, root, saves, settled, &files, &kept);
    }
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    const QString server = root + "LoginCrypt.orvex";
    Desk desk;
    EditFiles files;
    KeptChanges kept{KeptLoginRows::path(root + "B/")};
};

// The rows a save puts back go up on the `fetched` copy into `server`
// (whose other keys stay), seen stored there.
void sendPutBack(KeptChanges &kept, const LoginRows &fetched, const QList<KeptChanges::Change> &again,
                 const QString &server)
{
    LoginRows sent = fetched;
    for (const KeptChanges::Change &c : again)
        sent.setState(c.key, c.after);
    KeptLoginRows::carryRenames(again, &sent);
    QVERIFY(sent.write(server));
    QVERIFY(sent.read(server));
    KeptLoginRows::record(kept, fetched, sent);
    KeptLoginRows::markSeen(kept, sent);
    QVERIFY(kept.save());
}

// Answered once: the desk's next logins say nothing and send nothing.
void quietAfterwards(Desk &desk, const QString &server)
{
    const QByteArray stored = bytesOf(server);
    for (int round = 0; round < 2; ++round) {
        desk.answers = QStringList{"Non"};
        login(desk, server);
        QVERIFY2(desk.said.isEmpty() && desk.asked == 0, qPrintable(desk.said.join(" / ")));
    }
    QCOMPARE(bytesOf(server), stored);
}

} // namespace

void LoginRowsTest::twoDesksConverge_data()
{
    QTest::addColumn<ParamList>("a");      // desk A's save of kBase, read back
    QTest::addColumn<ParamList>("b");      // desk B's save of kBase, landing after it
    // The logins that follow; a leading 'u': A's read-back never answered.
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("answersA");
    QTest::addColumn<QStringList>("answersB");
    QTest::addColumn<ParamList>("result"); // keys of the server's file at the end
    QTest::addColumn<QString>("told");     // said to a desk on the way
    QTest::addColumn<QString>("notTold");

    const auto rows = [](const char *users, const char *rights) {
        return ParamList{{"USERLIST", users}, {"USERPERMISSION", rights}};
    };
    const ParamList aRight = with(kBase, "USERPERMISSION", "1111;60;20|1000;60;20");
    const ParamList bRight = with(kBase, "USERPERMISSION", "1111;60;20|0100;60;20");
    const ParamList aLimit = with(kBase, "USERPERMISSION", "1111;60;20|0000;30;20");
    const ParamList bLimit = with(kBase, "USERPERMISSION", "1111;60;20|0000;90;20");
    const ParamList aCarla = withCarla();
    const ParamList aNoBob = with(with(with(kBase, "USERLIST", "anna"), "USERPERMISSION", "1111;60;20"),
                                  "USERPASSWORD", "pa");
    const QString dropped = "n'est plus sur le serveur : un autre poste a enregistré une version sans elle";
    const QString putBackOver = "remis par un autre poste après votre modification";
    for (const QString order : {"ABAB", "BABA"}) {
        for (const QString first : {"Oui", "Non"}) {
            for (const QString second : {"Oui", "Non"}) {
                const bool aFirst = order.startsWith('A');
                // Named with B's answer where B is asked.
                const auto row = [&](const char *name, bool bAnswers) -> QTestData & {
                    const QString answers = bAnswers ? QString(" (%1, A %2, B %3)").arg(order, first, second)
                                                     : QString(" (%1, A %2)").arg(order, first);
                    return QTest::newRow(qPrintable(name + answers));
                };
                // Rows where B is never asked: once per answer of A.
                if (second == "Oui") {
                    row("a user dropped by a late upload told as removed by another administrator", false)
                        << aCarla << bRight << order << QStringList{first} << QStringList{}
                        << (first == "Oui" ? rows("anna|bob|carla", "1111;60;20|0100;60;20|1010;30;10")
                                           : rows("anna|bob", "1111;60;20|0100;60;20"))
                        << "l'utilisateur carla " + dropped << "retiré depuis";
                    // A's right: asked of A alone; B's stays whatever A answers.
                    row("two rights ticked at once: the put-back took the other desk's right", false)
                        << aRight << bRight << order << QStringList{first} << QStringList{}
                        << rows("anna|bob", first == "Oui" ? "1111;60;20|1100;60;20" : "1111;60;20|0100;60;20")
                        << (first == "Oui" ? "le droit Médiathèque (ce poste : oui, serveur : non) : votre "
                                             "modification n'est plus sur le serveur"
                                           : "")
                        << "autre administrateur";
                }
                // Both changed one field, B's change settled before A's
                // put-back: B is told once at its next login, never asked.
                if (!aFirst) {
                    if (second != "Oui")
                        continue; // B is not asked: one row per answer of A
                    row("a settled desk never told of the other desk's put-back over its limit", false)
                        << aLimit << bLimit << order << QStringList{first} << QStringList{}
                        << rows("anna|bob", first == "Oui" ? "1111;60;20|0000;30;20" : "1111;60;20|0000;90;20")
                        << (first == "Oui" ? "d'affichage (ce poste : 90, serveur : 30) modifié depuis" : "")
                        << "autre administrateur";
                    row("a settled desk never told of the other desk's put-back over its user", false)
                        << aNoBob << bRight << order << QStringList{first} << QStringList{}
                        << (first == "Oui" ? rows("anna", "1111;60;20") : rows("anna|bob", "1111;60;20|0100;60;20"))
                        << (first == "Oui" ? "l'utilisateur bob " + dropped : "") << "autre administrateur:";
                    continue;
                }
                // A asked; B asked after A's put-back; never a third time.
                const bool bAsked = first == "Oui";
                const bool aWins = first == "Oui" && !(bAsked && second == "Oui");
                if (!bAsked && second == "Non")
                    continue; // B is not asked: one row per answer of A
                row("one limit both desks put back flipped at every login", bAsked)
                    << aLimit << bLimit << order << QStringList{first} << (bAsked ? QStringList{second} : QStringList{})
                    << rows("anna|bob", aWins ? "1111;60;20|0000;30;20" : "1111;60;20|0000;90;20")
                    << (bAsked && second == "Oui" ? putBackOver : "") << "autre administrateur";
                // A removed bob, B changed his rights: B is asked after A's
                // put-back, told after its own was put back over.
                const bool bobAsked = first == "Oui";
                const bool bobGone = first == "Oui" && second == "Non";
                row("a user both desks put back flipped at every login", bobAsked)
                    << aNoBob << bRight << order << QStringList{first}
                    << (bobAsked ? QStringList{second} : QStringList{})
                    << (bobGone ? rows("anna", "1111;60;20") : rows("anna|bob", "1111;60;20|0100;60;20"))
                    << (bobAsked ? "l'utilisateur bob " + dropped : "") << "autre administrateur:";
            }
        }
        const QString row = QString("a user sent unchecked and removed by another desk put back unasked (u%1, A %2)");
        for (const QString answer : {"Oui", "Non"}) {
            QTest::newRow(qPrintable(row.arg(order, answer)))
                << aCarla << bRight << "u" + order << QStringList{answer} << QStringList{}
                << (answer == "Oui" ? rows("anna|bob|carla", "1111;60;20|0100;60;20|1010;30;10")
                                    : rows("anna|bob", "1111;60;20|0100;60;20"))
                << "l'utilisateur carla " + dropped << "ces lignes y sont remises";
        }
    }
}

// Two desks save one login file at once, the later upload dropping the
// other's rows; then they log in in turn, answering "Oui" or "Non". Only
// the fields each desk changed go back, no desk is asked twice, and a
// further login of each changes no byte on the server and asks nothing.
void LoginRowsTest::twoDesksConverge()
{
    QFETCH(ParamList, a);
    QFETCH(ParamList, b);
    QFETCH(QString, order);
    QFETCH(QStringList, answersA);
    QFETCH(QStringList, answersB);
    QFETCH(ParamList, result);
    QFETCH(QString, told);
    QFETCH(QString, notTold);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    Desk desks[2];
    for (int d = 0; d < 2; ++d) {
        desks[d].work = root + (d ? "B/" : "A/");
        QVERIFY(QDir(desks[d].work).mkpath("TEMP"));
    }
    desks[0].answers = answersA;
    desks[1].answers = answersB;
    const QString server = root + "LoginCrypt.orvex";
    QVERIFY(writeParams(root + "base.orvex", kBase) && writeParams(root + "a.orvex", a)
            && writeParams(root + "b.orvex", b));
    const bool unchecked = order.startsWith('u');
    save(desks[0], root + "base.orvex", root + "a.orvex", server, unchecked);
    save(desks[1], root + "base.orvex", root + "b.orvex", server);
    for (const QChar d : order.mid(unchecked ? 1 : 0))
        login(desks[d == 'B'], server);
    const QByteArray settledBytes = bytesOf(server);
    const int asked[2] = {desks[0].asked, desks[1].asked};
    for (Desk &desk : desks)
        login(desk, server);
    QCOMPARE(bytesOf(server), settledBytes);
    QCOMPARE(desks[0].asked, asked[0]);
    QCOMPARE(desks[1].asked, asked[1]);
    QCOMPARE(desks[0].asked, answersA.size());
    QCOMPARE(desks[1].asked, answersB.size());
    for (const auto &kv : result)
        QCOMPARE(ClassParam().getParamCrypt(server, kv.first, 0), kv.second);
    const QString said = (desks[0].said + desks[1].said).join(" / ");
    QVERIFY2(told.isEmpty() || said.contains(told), qPrintable(said));
    QVERIFY2(!said.contains(notTold), qPrintable(said));
}

void LoginRowsTest::renamedOnTwoDesks_data()
{
    QTest::addColumn<ParamList>("via");    // this desk's earlier edit, `mine` made on it; empty: none
    QTest::addColumn<ParamList>("mine");   // this desk's edit of kBase, not sent yet
    QTest::addColumn<ParamList>("theirs"); // the server's file at its save
    QTest::addColumn<ParamList>("result"); // keys of the file it sends
    QTest::addColumn<QString>("told");

    const ParamList granted = with(kBase, "PLAYPERMISSION", "Restaurant|Accueil;Restaurant");
    const auto renamed = [&granted](const char *name) {
        return with(with(granted, "CATEGORYLIST", QString("Accueil|") + name), "PLAYPERMISSION",
                    QString("%1|Accueil;%1").arg(name));
    };
    const auto categories = [](const char *names, const char *access) {
        return ParamList{{"CATEGORYLIST", names}, {"PLAYPERMISSION", access}};
    };
    QTest::newRow("one category renamed on two desks: the later rename told stored, sent as a second category")
        << ParamList() << renamed("Salle2") << renamed("Salle1")
        << categories("Accueil|Salle1", "Salle1|Accueil;Salle1")
        << "la catégorie Restaurant, renommée Salle2 sur ce poste, a été renommée Salle1 par un autre poste avant "
           "l'envoi de ce poste : le nom Salle1 du serveur est gardé";
    QTest::newRow("a category renamed here and removed on the other desk: sent back under its new name")
        << ParamList() << renamed("Salle2")
        << with(with(with(granted, "CATEGORYLIST", "Accueil"), "CATEGORYELEMENTS", "10001"), "PLAYPERMISSION",
                "|Accueil")
        << categories("Accueil", "|Accueil")
        << "la catégorie Restaurant, renommée Salle2 sur ce poste, n'est plus sous ce nom sur le serveur : un autre "
           "poste l'a renommée ou retirée avant l'envoi de ce poste ; la version du serveur est gardée";
    QTest::newRow("one user renamed on two desks: a second account with the same password")
        << ParamList() << with(kBase, "USERLIST", "anna|robert") << with(kBase, "USERLIST", "anna|bobby")
        << ParamList{{"USERLIST", "anna|bobby"}, {"USERPASSWORD", "pa|pb"}}
        << "l'utilisateur bob, renommé robert sur ce poste, a été renommé bobby par un autre poste";
    // Renames another desk did not touch go as any change.
    QTest::newRow("a category renamed here, a right changed on the other desk")
        << ParamList() << renamed("Salle2") << with(granted, "USERPERMISSION", "1111;60;20|0100;60;20")
        << ParamList{{"CATEGORYLIST", "Accueil|Salle2"}, {"PLAYPERMISSION", "Salle2|Accueil;Salle2"},
                     {"USERPERMISSION", "1111;60;20|0100;60;20"}}
        << QString();
    // Renamed twice here, and the server's file put back to a copy from
    // before both: this desk's first name is back where the row stood.
    QTest::newRow("category renamed twice, put back over an older copy: told renamed by another desk, its rename "
                  "dropped")
        << renamed("Salle1") << renamed("Salle2") << granted
        << categories("Accueil|Salle2", "Salle2|Accueil;Salle2") << QString();
}

// A desk's save meets the server's file another desk saved since: the rows
// it changed go on that file unless another desk renamed or removed the
// row this desk renamed; then the server's name stays, the desk is told,
// and the users' access follows. A second fetch settles with nothing more.
void LoginRowsTest::renamedOnTwoDesks()
{
    QFETCH(ParamList, via);
    QFETCH(ParamList, mine);
    QFETCH(ParamList, theirs);
    QFETCH(ParamList, result);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    const ParamList granted = with(kBase, "PLAYPERMISSION", "Restaurant|Accueil;Restaurant");
    EditFiles files;
    EditFiles earlier;
    writeEdit(root, via.isEmpty() ? granted : via, mine, theirs, &files);
    if (!via.isEmpty())
        writeEdit(root + "via/", granted, via, theirs, &earlier);
    if (QTest::currentTestFailed())
        return;
    LoginRows &server = files.server;
    KeptChanges kept(KeptLoginRows::path(root));
    QVERIFY(kept.load());
    if (!via.isEmpty())
        KeptLoginRows::record(kept, earlier.base, earlier.mine);
    KeptLoginRows::record(kept, files.base, files.mine);
    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, server);
    QVERIFY(settled.reverted.isEmpty());
    const QString said = settled.changed.join(" / ");
    QVERIFY2(told.isEmpty() ? said.isEmpty() : said.contains(told), qPrintable(said));
    for (const KeptChanges::Change &c : settled.missing)
        server.setState(c.key, c.after);
    KeptLoginRows::carryRenames(settled.missing, &server);
    QVERIFY(QFile::copy(root + "server.orvex", root + "sent.orvex") && server.write(root + "sent.orvex"));
    for (const auto &kv : result)
        QCOMPARE(ClassParam().getParamCrypt(root + "sent.orvex", kv.first, 0), kv.second);
    LoginRows before, sent;
    QVERIFY(before.read(root + "server.orvex") && sent.read(root + "sent.orvex"));
    KeptLoginRows::record(kept, before, sent);
    KeptLoginRows::markSeen(kept, sent);
    const KeptLoginRows::Settled again = KeptLoginRows::settle(kept, sent);
    QVERIFY(again.missing.isEmpty() && again.reverted.isEmpty() && again.changed.isEmpty());
    QVERIFY(kept.isEmpty());
}

void LoginRowsTest::watchedAcrossLaterChanges_data()
{
    QTest::addColumn<ParamList>("first");  // this desk's save of kBase, seen
    QTest::addColumn<ParamList>("second"); // its next save, seen
    QTest::addColumn<ParamList>("other");  // another desk's file over it
    QTest::addColumn<QString>("told");     // at this desk's next login, never asked
    // The second save settled by a fetch before the other desk's file came.
    QTest::addColumn<bool>("fetchedBetween");
    const auto rights = [](const char *bob) {
        return with(kBase, "USERPERMISSION", QString("1111;60;20|") + bob);
    };
    // No put-back mark: all this desk knows is the version stored.
    const QString lost = " : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    QTest::newRow("a right set back by another desk after a later right of the same user: never told")
        << rights("0001;60;20") << rights("0011;60;20") << rights("0010;60;20")
        << "le droit Orientation (ce poste : oui, serveur : non)" + lost
        << true;
    QTest::newRow("a limit set back by another desk after a right of the same user: never told")
        << rights("0000;30;20") << rights("0100;30;20") << rights("0100;60;20")
        << "la durée maximale d'affichage (ce poste : 30, serveur : 60)" + lost << true;
    // Taken back by this desk itself: its later change is the one told.
    QTest::newRow("a right this desk took back, set again by another desk") << rights("0001;60;20")
        << rights("0000;60;20") << rights("0001;60;20")
        << "le droit Orientation (ce poste : non, serveur : oui)" + lost
        << true;
    QTest::newRow("a right set back by another desk's put-back before this desk fetched its later right again: "
                  "never told")
        << rights("0001;60;20") << rights("0011;60;20") << rights("0010;60;20")
        << "le droit Orientation (ce poste : oui, serveur : non)" + lost
        << false;
    QTest::newRow("an access granted, set back by another desk's put-back before this desk fetched its later right "
                  "again: never told")
        << with(kBase, "PLAYPERMISSION", "|Accueil")
        << with(with(kBase, "PLAYPERMISSION", "|Accueil"), "USERPERMISSION", "1111;60;20|0001;60;20")
        << with(kBase, "USERPERMISSION", "1111;60;20|0001;60;20")
        << "l'utilisateur bob : l'accès à Accueil (ce poste : oui, serveur : non)" + lost
        << false;
}

// A desk changes a user's row twice, each save seen on the server; another
// desk then sets back what the first save changed. The first change is
// still this desk's: it is told once at its next login, asked nothing.
void LoginRowsTest::watchedAcrossLaterChanges()
{
    QFETCH(ParamList, first);
    QFETCH(ParamList, second);
    QFETCH(ParamList, other);
    QFETCH(QString, told);
    QFETCH(bool, fetchedBetween);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    Desk desk;
    desk.work = root + "A/";
    QVERIFY(QDir(desk.work).mkpath("TEMP"));
    const QString server = root + "LoginCrypt.orvex";
    QVERIFY(writeParams(root + "base.orvex", kBase) && writeParams(root + "first.orvex", first)
            && writeParams(root + "second.orvex", second) && writeParams(root + "other.orvex", other));
    save(desk, root + "base.orvex", root + "first.orvex", server);
    // The next save's fetch settles the first change.
    login(desk, server);
    save(desk, root + "first.orvex", root + "second.orvex", server);
    if (fetchedBetween)
        login(desk, server);
    QVERIFY2(desk.said.isEmpty(), qPrintable(desk.said.join(" / ")));
    QFile::remove(server);
    QVERIFY(QFile::copy(root + "other.orvex", server));
    login(desk, server);
    const QString said = desk.said.join(" / ");
    QVERIFY2(told.isEmpty() ? said.isEmpty() : said.contains(told), qPrintable(said));
    QCOMPARE(desk.asked, 0);
    // Told once.
    desk.said.clear();
    login(desk, server);
    QVERIFY2(desk.said.isEmpty(), qPrintable(desk.said.join(" / ")));
    QCOMPARE(bytesOf(server), bytesOf(root + "other.orvex"));
}

void LoginRowsTest::earlierChangeAtTheNextSave_data()
{
    QTest::addColumn<ParamList>("base");    // the server's file this desk's first save was made on
    QTest::addColumn<ParamList>("first");   // that save, seen stored
    QTest::addColumn<bool>("settled");      // and settled by a login's fetch since
    QTest::addColumn<ParamList>("second");  // the next save's edit of `first`, same user
    QTest::addColumn<ParamList>("fetched"); // what that save's fetch before the upload answers
    QTest::addColumn<QString>("answer");    // to the question, if one is asked
    QTest::addColumn<QString>("asked");     // a part of the question; empty: none asked
    QTest::addColumn<QString>("told");      // a part of what is told besides; empty: nothing
    QTest::addColumn<QString>("rights");    // USERPERMISSION sent
    QTest::addColumn<QString>("access");    // PLAYPERMISSION sent ("|": nobody's)
    const auto bob = [](const ParamList &file, const char *rights) {
        return with(file, "USERPERMISSION", QString("1111;60;20|") + rights + ";60;20");
    };
    const QString lost = "l'utilisateur bob : le droit Orientation (ce poste : oui, serveur : non) : votre "
                         "modification n'est plus sur le serveur, un autre poste a enregistré une version sans elle";
    QTest::newRow("right seen stored, absent from an older copy answered at the next save of the user: sent without "
                  "it, never told")
        << kBase << bob(kBase, "0001") << false << bob(kBase, "0011") << kBase << "Oui" << lost << ""
        << "1111;60;20|0011;60;20" << "|";
    QTest::newRow("right seen stored, absent from an older copy: \"Non\" keeps the server's, the later right goes")
        << kBase << bob(kBase, "0001") << false << bob(kBase, "0011") << kBase << "Non" << lost << ""
        << "1111;60;20|0010;60;20" << "|";
    QTest::newRow("right seen stored, dropped by another desk's save made on an older copy: gone at the next save "
                  "of the user, never told")
        << kBase << bob(kBase, "0001") << false << bob(kBase, "0011") << bob(kBase, "0110") << "Oui" << lost << ""
        << "1111;60;20|0111;60;20" << "|";
    // Settled, it is watched: told once, as its watch tells it, never asked.
    QTest::newRow("right settled, absent from an older copy answered at the next save of the user: never told")
        << kBase << bob(kBase, "0001") << true << bob(kBase, "0011") << kBase << "" << "" << lost
        << "1111;60;20|0010;60;20" << "|";
    const ParamList access = with(kBase, "PLAYPERMISSION", "|Accueil");
    const ParamList renamed = with(with(bob(kBase, "0100"), "CATEGORYLIST", "Salle1|Restaurant"), "PLAYPERMISSION",
                                   "|Salle1");
    QTest::newRow("access taken off seen stored, given back by another desk's rename made on an older copy: never "
                  "told")
        << access << with(access, "PLAYPERMISSION", "|") << false << bob(with(access, "PLAYPERMISSION", "|"), "0001")
        << renamed << "Oui"
        << "l'utilisateur bob : l'accès à Salle1 (ce poste : non, serveur : oui) : votre modification n'est plus sur "
           "le serveur"
        << "" << "1111;60;20|0101;60;20" << "|";
    QTest::newRow("first save still shown beside another desk's right: nothing asked")
        << kBase << bob(kBase, "0001") << false << bob(kBase, "0011") << bob(kBase, "0101") << "" << "" << ""
        << "1111;60;20|0111;60;20" << "|";
}

// A desk saves a change of a user and sees it stored; before any fetch
// settles it, it saves another change of the same user, and that save's
// fetch answers a copy without the first change (an older copy at every
// read, or another desk's save made on one). The first change is asked
// about as one this desk saw stored, never dropped unsaid; the answer goes
// up with the later change, and later logins of the desk are quiet.
void LoginRowsTest::earlierChangeAtTheNextSave()
{
    QFETCH(ParamList, base);
    QFETCH(ParamList, first);
    QFETCH(bool, settled);
    QFETCH(ParamList, second);
    QFETCH(ParamList, fetched);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QString, told);
    QFETCH(QString, rights);
    QFETCH(QString, access);
    SecondSave b({base, first, second, fetched}, settled);
    if (QTest::currentTestFailed())
        return;
    const QString &server = b.server;
    Desk &desk = b.desk;
    EditFiles &files = b.files;
    KeptChanges &kept = b.kept;
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, files.server);
    const QString said = check.changed.join(" / ");
    QVERIFY2(told.isEmpty() ? said.isEmpty() : said.contains(told), qPrintable(said));
    const QString question =
        check.reverted.isEmpty() ? QString() : KeptLoginRows::revertedQuestion(check.reverted, files.server);
    QVERIFY2(asked.isEmpty() ? question.isEmpty() : question.contains(asked), qPrintable(question));
    const QList<KeptChanges::Change> again =
        check.missing + KeptLoginRows::answerReverted(kept, check.reverted, files.server, answer == "Oui");
    sendPutBack(kept, files.server, again, server);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ClassParam().getParamCrypt(server, "USERPERMISSION", 0), rights);
    QCOMPARE(ClassParam().getParamCrypt(server, "PLAYPERMISSION", 0), access);
    quietAfterwards(desk, server);
}

void LoginRowsTest::ownChangesOnAnOlderCopy_data()
{
    QTest::addColumn<ParamList>("first");   // this desk's save of kBase, seen stored
    QTest::addColumn<bool>("settled");      // and settled by a login's fetch since
    QTest::addColumn<ParamList>("second");  // the next save's edit of `first`
    QTest::addColumn<ParamList>("fetched"); // what that save's fetch answers at every read, seen before `first`
    QTest::addColumn<QString>("answer");    // to the question, if one is asked
    QTest::addColumn<QString>("told");      // a part of what is told; empty: nothing told
    QTest::addColumn<QString>("asked");     // a part of the question; empty: none asked
    QTest::addColumn<ParamList>("sent");    // rows of the file that save sends
    const auto bob = [](const ParamList &file, const char *rights) {
        return with(file, "USERPERMISSION", QString("1111;60;20|") + rights + ";60;20");
    };
    const auto renamed = [](const ParamList &file) { return with(file, "CATEGORYLIST", "Accueil|Salle1"); };
    const ParamList screen = with(kBase, "CATEGORYELEMENTS", "10001;10002|10002");
    const ParamList both = bob(screen, "0101");
    const QString lost = "votre modification n'est plus sur le serveur, un autre poste a enregistré une version sans "
                         "elle";
    QTest::newRow("screen seen stored lacking from an older copy at a rename: asked as another desk's put-back")
        << screen << false << renamed(screen) << kBase << "Oui" << "" << lost
        << ParamList{{"CATEGORYLIST", "Accueil|Salle1"}, {"CATEGORYELEMENTS", "10001;10002|10002"}};
    QTest::newRow("screen seen stored lacking from an older copy, declined: the server's kept")
        << screen << false << renamed(screen) << kBase << "Non" << "" << lost
        << ParamList{{"CATEGORYLIST", "Accueil|Salle1"}, {"CATEGORYELEMENTS", "10001|10002"}};
    QTest::newRow("rights and screen settled by a login, lacking from an older copy: told put back by another desk")
        << both << true << renamed(both) << kBase << "" << lost << ""
        << ParamList{{"CATEGORYLIST", "Accueil|Salle1"}, {"CATEGORYELEMENTS", "10001|10002"},
                     {"USERPERMISSION", "1111;60;20|0000;60;20"}};
    QTest::newRow("right seen stored lacking from an older copy at a user's adding: asked as another desk's put-back")
        << bob(kBase, "0001") << false
        << with(with(with(bob(kBase, "0001"), "USERLIST", "anna|bob|carla"), "USERPERMISSION",
                     "1111;60;20|0001;60;20|1010;30;10"),
                "USERPASSWORD", "pa|pb|pc")
        << kBase << "Oui" << "" << lost
        << ParamList{{"USERLIST", "anna|bob|carla"}, {"USERPERMISSION", "1111;60;20|0001;60;20|1010;30;10"}};
    const ParamList noAnna = with(with(with(kBase, "USERLIST", "bob"), "USERPERMISSION", "0000;60;20"),
                                  "USERPASSWORD", "pb");
    QTest::newRow("user removed seen stored, back in an older copy at the next save: asked as put back by another "
                  "desk")
        << noAnna << false << with(noAnna, "MOTDEPASSE", "Autre54321") << kBase << "Oui" << ""
        << "l'utilisateur anna : " + lost << ParamList{{"USERLIST", "bob"}, {"MOTDEPASSE", "Autre54321"}};
    QTest::newRow("user removed and settled, back in an older copy at the next save: told put back by another desk")
        << noAnna << true << with(noAnna, "MOTDEPASSE", "Autre54321") << kBase << "" << "l'utilisateur anna : " + lost
        << "" << ParamList{{"USERLIST", "anna|bob"}, {"MOTDEPASSE", "Autre54321"}};
    // The older copy holds a third value of the field: another desk's.
    QTest::newRow("older copy with another value of the desk's field: asked as another desk's change")
        << with(kBase, "USERPERMISSION", "1111;60;20|0000;30;20") << false
        << with(with(kBase, "USERPERMISSION", "1111;60;20|0000;30;20"), "MOTDEPASSE", "Autre54321")
        << with(kBase, "USERPERMISSION", "1111;60;20|0000;90;20") << "Non" << "" << "modifié depuis par un autre poste"
        << ParamList{{"USERPERMISSION", "1111;60;20|0000;90;20"}, {"MOTDEPASSE", "Autre54321"}};
}

// A desk saves and sees its change stored, then saves again; that save's
// fetch answers, at every read, a copy this desk saw before the first save
// (a lagging replica or cache, or another desk's undo: the same bytes).
// The first change lacking from it is named as lost, no other desk blamed
// for putting it back; asked, only this desk's change goes back; later
// logins of the desk are quiet.
void LoginRowsTest::ownChangesOnAnOlderCopy()
{
    QFETCH(ParamList, first);
    QFETCH(bool, settled);
    QFETCH(ParamList, second);
    QFETCH(ParamList, fetched);
    QFETCH(QString, answer);
    QFETCH(QString, told);
    QFETCH(QString, asked);
    QFETCH(ParamList, sent);
    SecondSave b({kBase, first, second, fetched}, settled);
    if (QTest::currentTestFailed())
        return;
    const QString &root = b.root;
    const QString &server = b.server;
    Desk &desk = b.desk;
    EditFiles &files = b.files;
    KeptChanges &kept = b.kept;
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, files.server, true);
    const QString said = check.changed.join(" / ");
    const QString question =
        check.reverted.isEmpty() ? QString() : KeptLoginRows::revertedQuestion(check.reverted, files.server, true);
    for (const QString &text : {said, question})
        QVERIFY2(!text.contains(QRegularExpression("remise? (depuis )?par un autre poste")), qPrintable(text));
    QVERIFY2(told.isEmpty() ? said.isEmpty() : said.contains(told), qPrintable(said));
    QVERIFY2(asked.isEmpty() ? question.isEmpty() : question.contains(asked), qPrintable(question));
    const QList<KeptChanges::Change> again =
        check.missing + KeptLoginRows::answerReverted(kept, check.reverted, files.server, answer == "Oui");
    // What goes up is the fetched copy with those rows.
    QVERIFY(QFile::remove(server) && QFile::copy(root + "server.orvex", server));
    sendPutBack(kept, files.server, again, server);
    if (QTest::currentTestFailed())
        return;
    for (const auto &row : sent)
        QCOMPARE(ClassParam().getParamCrypt(server, row.first, 0), row.second);
    quietAfterwards(desk, server);
}

void LoginRowsTest::renameMeetsGrant_data()
{
    QTest::addColumn<ParamList>("first");  // the other desk's save, stored and seen
    QTest::addColumn<ParamList>("mine");   // this desk's edit of the same base, saved after
    QTest::addColumn<QString>("access");   // the users' access on the server then
    QTest::addColumn<QString>("categories");

    // anna and bob may play Restaurant, carla nothing.
    const ParamList base = with(with(withCarla(), "PLAYPERMISSION", "Restaurant|Accueil;Restaurant|"),
                                "CATEGORYLIST", "Accueil|Restaurant");
    const auto renamed = [&base](const char *name, const char *carla) {
        return with(with(base, "CATEGORYLIST", QString("Accueil|") + name), "PLAYPERMISSION",
                    QString("%1|Accueil;%1|%2").arg(name, carla));
    };
    const ParamList granted = with(base, "PLAYPERMISSION", "Restaurant|Accueil;Restaurant|Restaurant");
    QTest::newRow("category renamed on one desk after another desk granted it to a user: the grant named no category")
        << granted << renamed("Salle2", "") << "Salle2|Accueil;Salle2|Salle2" << "Accueil|Salle2";
    QTest::newRow("category granted by its old name after another desk renamed it: the access named no category")
        << renamed("Salle1", "") << granted << "Salle1|Accueil;Salle1|Salle1" << "Accueil|Salle1";
    QTest::newRow("access taken off by its old name after another desk renamed the category: kept on the server")
        << renamed("Salle1", "") << with(base, "PLAYPERMISSION", "Restaurant|Accueil|")
        << "Salle1|Accueil|" << "Accueil|Salle1";
    // Renamed on this desk alone: the other desk's grant of another category stays as it is.
    QTest::newRow("category renamed here, another category granted on the other desk")
        << with(base, "PLAYPERMISSION", "Restaurant|Accueil;Restaurant|Accueil") << renamed("Salle2", "")
        << "Salle2|Accueil;Salle2|Accueil" << "Accueil|Salle2";
}

namespace {

// Two desks from `base`: the other desk saves `first` (stored and seen),
// then this desk's edit `mine` goes on that file as the account deployment
// puts it there (the rows the page changed, following the other desk's
// renames; the rows put on the server's copy, this desk's renames taking
// every access to the old name). What the save told is in `desk.said`.
// The server's file is `root`LoginCrypt.orvex.
void saveOver(const QString &root, const ParamList &base, const ParamList &first, const ParamList &mine,
              Desk &other, Desk &desk)
{
    const QString server = root + "LoginCrypt.orvex";
    other.work = root + "A/";
    desk.work = root;
    QVERIFY(QDir(other.work).mkpath("TEMP"));
    QVERIFY(writeParams(root + "first.orvex", first));
    EditFiles files;
    writeEdit(root, base, mine, first, &files);
    if (QTest::currentTestFailed())
        return;
    save(other, root + "base.orvex", root + "first.orvex", server);
    KeptChanges kept(KeptLoginRows::path(root));
    QVERIFY(kept.load());
    KeptLoginRows::followRenames(&files.base, &files.mine, files.server);
    KeptLoginRows::record(kept, files.base, files.mine);
    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, files.server);
    desk.said += settled.changed;
    desk.asked += settled.reverted.isEmpty() ? 0 : 1;
    for (const KeptChanges::Change &c : settled.missing)
        files.server.setState(c.key, c.after);
    KeptLoginRows::carryRenames(settled.missing, &files.server);
    QVERIFY(files.server.write(server));
    LoginRows before, sent;
    QVERIFY(before.read(root + "first.orvex") && sent.read(server));
    KeptLoginRows::record(kept, before, sent);
    KeptLoginRows::markSeen(kept, sent);
    QVERIFY(kept.save());
}

// Each desk logs in twice: nothing told, nothing asked (answered "Non"),
// the server's file as it was. Empty when so, else what was not.
QString quietLogins(const QString &server, Desk &other, Desk &desk)
{
    const QByteArray stored = bytesOf(server);
    for (int round = 0; round < 2; ++round) {
        for (Desk *d : {&other, &desk}) {
            d->answers = QStringList{"Non"};
            login(*d, server);
            if (!d->said.isEmpty() || d->asked)
                return "a later login told or asked: " + d->said.join(" / ");
        }
    }
    return bytesOf(server) == stored ? QString() : QString("a later login changed the server's file");
}

} // namespace

// The access follows the category's name whichever desk renamed it; a
// login of each desk then tells nothing, asks nothing and leaves the
// server's file as it is.
void LoginRowsTest::renameMeetsGrant()
{
    QFETCH(ParamList, first);
    QFETCH(ParamList, mine);
    QFETCH(QString, access);
    QFETCH(QString, categories);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    const QString server = root + "LoginCrypt.orvex";
    const ParamList base = with(with(withCarla(), "PLAYPERMISSION", "Restaurant|Accueil;Restaurant|"),
                                "CATEGORYLIST", "Accueil|Restaurant");
    Desk other, desk;
    saveOver(root, base, first, mine, other, desk);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(desk.said.isEmpty() && desk.asked == 0, qPrintable(desk.said.join(" / ")));
    QCOMPARE(ClassParam().getParamCrypt(server, "PLAYPERMISSION", 0), access);
    QCOMPARE(ClassParam().getParamCrypt(server, "CATEGORYLIST", 0), categories);
    const QString why = quietLogins(server, other, desk);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

namespace {

// One desk's edit in a generated case: a category renamed (its place, a
// name new to the file) or a user's access to a category switched.
struct AccessEdit {
    bool rename = false;
    int user = 0;
    int category = 0;
    QString name;
};

// Categories by place in the base, each user's access by those places.
struct AccessModel {
    QStringList names{"Accueil", "Restaurant", "Bar"};
    QList<QSet<int>> access{{}, {}, {}};

    AccessModel edited(const QList<AccessEdit> &edits) const
    {
        AccessModel m = *this;
        for (const AccessEdit &e : edits) {
            if (e.rename)
                m.names[e.category] = e.name;
            else if (!m.access[e.user].remove(e.category))
                m.access[e.user].insert(e.category);
        }
        return m;
    }
    ParamList file() const
    {
        QStringList rows;
        for (const QSet<int> &granted : access) {
            QStringList row;
            for (int c = 0; c < names.size(); ++c) {
                if (granted.contains(c))
                    row << names.at(c);
            }
            rows << row.join(';');
        }
        return with(with(with(withCarla(), "CATEGORYLIST", names.join('|')), "CATEGORYELEMENTS", "10001|10002|"),
                    "PLAYPERMISSION", rows.join('|'));
    }
};

QString editsText(const QList<AccessEdit> &edits)
{
    QStringList out;
    for (const AccessEdit &e : edits)
        out << (e.rename ? QString("rename %1 to %2").arg(e.category).arg(e.name)
                         : QString("switch user %1 category %2").arg(e.user).arg(e.category));
    return "{" + out.join(", ") + "}";
}

QString paramsText(const ParamList &params)
{
    QStringList out;
    for (const auto &kv : params) {
        if (kv.first == "CATEGORYLIST" || kv.first == "PLAYPERMISSION")
            out << QString("{\"%1\", \"%2\"}").arg(kv.first, kv.second);
    }
    return out.join(", ");
}

// What the server must hold after both saves: each category under the name
// the desk that renamed it gave, each access as the desk that switched it
// left it (this desk saved last; a field both desks changed is left out of
// the cases). Empty when it does, else what differs.
QString accessBroken(const QString &root, const AccessModel &base, const QList<AccessEdit> &first,
                     const QList<AccessEdit> &mine)
{
    const AccessModel a = base.edited(first);
    const AccessModel c = base.edited(mine);
    AccessModel want = base;
    for (int k = 0; k < base.names.size(); ++k) {
        want.names[k] = c.names.at(k) != base.names.at(k) ? c.names.at(k) : a.names.at(k);
        for (int u = 0; u < base.access.size(); ++u) {
            const bool was = base.access.at(u).contains(k);
            const bool now = c.access.at(u).contains(k) != was ? !was : a.access.at(u).contains(k);
            want.access[u].remove(k);
            if (now)
                want.access[u].insert(k);
        }
    }
    QDir(root).removeRecursively();
    Desk other, desk;
    saveOver(root, base.file(), a.file(), c.file(), other, desk);
    if (QTest::currentTestFailed())
        return "the saves did not run";
    if (!desk.said.isEmpty() || desk.asked)
        return "the save told or asked: " + desk.said.join(" / ");
    const QString server = root + "LoginCrypt.orvex";
    QStringList names = ClassParam().getParamCrypt(server, "CATEGORYLIST", 0).split('|');
    QStringList wanted = want.names;
    names.sort();
    wanted.sort();
    if (names != wanted)
        return "categories " + names.join('|') + ", wanted " + wanted.join('|');
    const QStringList rows = ClassParam().getParamCrypt(server, "PLAYPERMISSION", 0).split('|');
    for (int u = 0; u < want.access.size(); ++u) {
        QStringList held = rows.value(u).split(';', Qt::SkipEmptyParts);
        QStringList granted;
        for (int k : want.access.at(u))
            granted << want.names.at(k);
        held.sort();
        granted.sort();
        if (held != granted)
            return QString("user %1 may play %2, wanted %3").arg(u).arg(held.join(';'), granted.join(';'));
    }
    return quietLogins(server, other, desk);
}

} // namespace

void LoginRowsTest::renamesMeetGrantsAtRandom_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << quint32(1);
    QTest::newRow("seed 2") << quint32(20261213);
}

// Generated cases of two desks renaming categories and switching users'
// access to them from one base: whatever meets, the server ends with each
// change of either desk (by the category's place in the base, whatever its
// name), and the desks are quiet after. A failing case is shrunk and
// printed as a row of renameMeetsGrant.
void LoginRowsTest::renamesMeetGrantsAtRandom()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    QTemporaryDir dir;
    int met = 0;
    for (int n = 0; n < 30; ++n) {
        AccessModel base;
        for (QSet<int> &granted : base.access) {
            for (int k = 0; k < base.names.size(); ++k) {
                if (rng.bounded(2))
                    granted.insert(k);
            }
        }
        QList<AccessEdit> edits[2];
        QSet<QString> touched[2];
        for (int d = 0; d < 2; ++d) {
            const int count = 1 + int(rng.bounded(3));
            for (int i = 0; i < count; ++i) {
                AccessEdit e;
                e.rename = rng.bounded(3) == 0;
                e.category = int(rng.bounded(3));
                e.user = int(rng.bounded(3));
                e.name = QString("%1%2").arg(d ? "Salle" : "Hall").arg(i);
                edits[d] << e;
                touched[d] << (e.rename ? QString("c%1").arg(e.category)
                                        : QString("%1/%2").arg(e.user).arg(e.category));
            }
        }
        // A field both desks changed is asked or named by its own rows.
        if (touched[0].intersects(touched[1]))
            continue;
        ++met;
        const QString root = dir.path() + QString("/case%1/").arg(n);
        QString why = accessBroken(root, base, edits[0], edits[1]);
        if (why.isEmpty())
            continue;
        // Shrunk: edits dropped while it still fails.
        for (bool smaller = true; smaller;) {
            smaller = false;
            for (int d = 0; d < 2 && !smaller; ++d) {
                for (int i = 0; i < edits[d].size() && !smaller; ++i) {
                    QList<AccessEdit> fewer[2] = {edits[0], edits[1]};
                    fewer[d].removeAt(i);
                    const QString still = accessBroken(root + "s/", base, fewer[0], fewer[1]);
                    if (!still.isEmpty()) {
                        edits[0] = fewer[0];
                        edits[1] = fewer[1];
                        why = still;
                        smaller = true;
                    }
                }
            }
        }
        QFAIL(qPrintable(QString("seed %1, case %2: %3\n  first %4\n  mine %5\n  QTest::newRow(\"%3\") << "
                                 "ParamList{%6} /*base*/ << ParamList{%7} /*first*/ << ParamList{%8} /*mine*/;")
                             .arg(seed)
                             .arg(n)
                             .arg(why, editsText(edits[0]), editsText(edits[1]), paramsText(base.file()),
                                  paramsText(base.edited(edits[0]).file()),
                                  paramsText(base.edited(edits[1]).file()))));
    }
    QVERIFY(met > 10);
}

QTEST_GUILESS_MAIN(LoginRowsTest)
#include "tst_loginrows.moc"
