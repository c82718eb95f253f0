// The login file as rows: what one console's save changed, put back on
// another console's copy without touching that console's own rows.
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "LoginRows.h"
#include "ParamFixture.h"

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
    void stateFollowsEachChange_data();
    void stateFollowsEachChange();
    void keptFileAcrossSaves_data();
    void keptFileAcrossSaves();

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
        << "l'utilisateur anna, retiré sur ce poste, a été remis depuis par un autre administrateur" << "" << "";
    QTest::newRow("right set back by another desk after it was seen: re-applied silently")
        << "USERLIST:bob" << bobChanged << true << kBase << "asked"
        << "l'utilisateur bob a été modifié depuis par un autre administrateur" << "" << "";
    QTest::newRow("category changed by another desk told 'modifié'")
        << "CATEGORYLIST:Accueil" << ourBox << true << with(kBase, "CATEGORYELEMENTS", "|10002") << "asked"
        << "la catégorie Accueil a été modifiée depuis" << "modifié " << "10003|10002";
    QTest::newRow("box added to a category lost to a late upload: put back in no category")
        << "CATEGORYLIST:Accueil" << ourBox << false << theirBox << "put back"
        << "le fichier du serveur montre la catégorie Accueil sans la modification" << "" << "10001;10004;10003|10002";
    QTest::newRow("another desk's category holding this desk's box named as a loss")
        << "CATEGORYLIST:Accueil" << ourBox << true << bothBoxes << "settled" << "" << "" << "";
    QTest::newRow("changed user shown") << "USERLIST:bob" << bobChanged << true << bobChanged << "settled" << ""
                                        << "" << "";
    QTest::newRow("user changed by another desk before this one's arrived: named, kept as it is")
        << "USERLIST:bob" << bobChanged << false << with(kBase, "USERPERMISSION", "1111;60;20|1000;60;20")
        << "named" << "l'utilisateur bob a été modifié depuis par un autre administrateur: votre modification"
        << "" << "";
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
    QVERIFY(QDir(work).mkpath("TEMP"));
    QVERIFY(writeParams(work + "base.orvex", kBase) && writeParams(work + "mine.orvex", mine)
            && writeParams(work + "server.orvex", server));
    LoginRows base, ours, fetched;
    QVERIFY(base.read(work + "base.orvex") && ours.read(work + "mine.orvex") && fetched.read(work + "server.orvex"));
    KeptChanges kept(KeptLoginRows::path(work));
    QVERIFY(kept.load());
    KeptLoginRows::record(kept, base, ours);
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
// hold the server's state they replaced; once settled nothing is left, so
// the kept file does not grow however many saves went.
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
            QVERIFY2(!QFile::exists(path), qPrintable(QString("save %1").arg(save)));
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
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(LoginRowsTest)
#include "tst_loginrows.moc"
