// What a page's edit does to the login file's rows this console keeps
// unsent: the rows it showed are the user's to change again.
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "MergeRule.h"
#include "LoginRows.h"
#include "ParamFixture.h"

#include <QTemporaryDir>
#include <QtTest>

class KeptLoginRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void pageEditOfKeptRows_data();
    void pageEditOfKeptRows();
    void renamedAgainElsewhere_data();
    void renamedAgainElsewhere();

private:
    QTemporaryDir m_dir;
};

namespace {

const ParamList kServer{{"MOTDEPASSE", "Secret12345"},
                        {"USERLIST", "anna|bob"},
                        {"USERPERMISSION", "1111;60;20|0000;60;20"},
                        {"USERPASSWORD", "pa|pb"}};

// kServer with bob's rights as given.
ParamList bob(const QString &rights)
{
    return with(kServer, "USERPERMISSION", "1111;60;20|" + rights);
}

} // namespace

void KeptLoginRowsTest::pageEditOfKeptRows_data()
{
    // bob's second right ticked on this console, kept (its save refused, or
    // seen stored); the page then showed `shown` and saved `edited`.
    QTest::addColumn<QString>("sent"); // "": refused and kept; "seen" stored; "unchecked": read-back unconfirmed
    QTest::addColumn<ParamList>("shown");
    QTest::addColumn<ParamList>("edited");
    QTest::addColumn<QString>("kept");    // bob's rights as the kept change now sends them; "" none kept
    QTest::addColumn<QString>("onServer"); // bob's rights in the base returned for the page's other changes
    QTest::addColumn<QString>("madeOn");   // bob's rights the kept change is now made on
    QTest::newRow("kept right unticked on the page: still kept, sent ticked")
        << QString() << bob("0100;60;20") << kServer << QString() << "0000;60;20" << "0000;60;20";
    QTest::newRow("kept right kept, another ticked: the change's base taken as the right shown ticked")
        << QString() << bob("0100;60;20") << bob("0110;60;20") << "0110;60;20" << "0000;60;20" << "0000;60;20";
    QTest::newRow("kept right shown, left as it was: kept as it was")
        << QString() << bob("0100;60;20") << with(bob("0100;60;20"), "USERPASSWORD", "pz|pb") << "0100;60;20"
        << "0000;60;20" << "0000;60;20";
    // Guards: what the page never showed, and a row the server holds, stay as they were.
    QTest::newRow("page opened on the server's copy, another right ticked: the kept right left kept")
        << QString() << kServer << bob("0010;60;20") << "0100;60;20" << "0000;60;20" << "0000;60;20";
    QTest::newRow("right seen stored, unticked on the page: its change left to the save's own record")
        << "seen" << bob("0100;60;20") << kServer << "0100;60;20" << "0100;60;20" << "0000;60;20";
    // Sent with no read-back to confirm it, the tick may be on the server.
    QTest::newRow("right sent unchecked, unticked on the page: dropped unsent, the server kept it ticked")
        << "unchecked" << bob("0100;60;20") << kServer << "0000;60;20" << "0000;60;20" << "0100;60;20";
}

void KeptLoginRowsTest::pageEditOfKeptRows()
{
    QFETCH(QString, sent);
    QFETCH(ParamList, shown);
    QFETCH(ParamList, edited);
    QFETCH(QString, kept);
    QFETCH(QString, onServer);
    QFETCH(QString, madeOn);
    // Each row's files apart.
    static int rows = 0;
    const QString tag = QString::number(++rows);
    LoginRows server, ticked, page, saved;
    const auto read = [&](LoginRows *rows, const QString &name, const ParamList &values) {
        const QString file = m_dir.filePath(tag + name);
        return writeParams(file, values) && rows->read(file);
    };
    QVERIFY(read(&server, "server.orvex", kServer) && read(&ticked, "ticked.orvex", bob("0100;60;20"))
            && read(&page, "shown.orvex", shown) && read(&saved, "edited.orvex", edited));
    KeptChanges changes(m_dir.filePath(tag + "kept.json"));
    KeptLoginRows::record(changes, server, ticked);
    if (sent == "seen")
        KeptLoginRows::markSeen(changes, ticked);
    if (sent == "unchecked") {
        KeptChanges::Change c = changes.changes(KeptChanges::LoginRow).value(0);
        MergeRule::markUnchecked(&c);
        changes.replace(c);
    }
    const QString key = "USERLIST:bob";
    QCOMPARE(changes.changes(KeptChanges::LoginRow).size(), 1);
    const LoginRows base = KeptLoginRows::followPage(changes, page, saved);
    const KeptChanges::Change now = changes.find(KeptChanges::LoginRow, key);
    LoginRows expected;
    QVERIFY(read(&expected, "expected.orvex", bob(kept.isEmpty() ? "0000;60;20" : kept)));
    QCOMPARE(now.key.isEmpty(), kept.isEmpty());
    if (!kept.isEmpty()) {
        QCOMPARE(now.after, expected.state(key));
        // Made on the server's row as the refused save's was, or on what
        // may have landed of an unchecked one.
        LoginRows from;
        QVERIFY(read(&from, "from.orvex", bob(madeOn)));
        QCOMPARE(now.before, from.state(key));
    }
    LoginRows expectedBase;
    QVERIFY(read(&expectedBase, "base.orvex", bob(onServer)));
    QCOMPARE(base.state(key), expectedBase.state(key));
}

namespace {

// Restaurant, granted to anna and bob, renamed on this console: the
// users' access goes with it.
const ParamList kGranted = with(with(with(kServer, "CATEGORYLIST", "Accueil|Restaurant"), "CATEGORYELEMENTS",
                                     "10001|10002"),
                                "PLAYPERMISSION", "Restaurant|Accueil;Restaurant");

ParamList categoryNamed(const QString &name)
{
    return with(with(kGranted, "CATEGORYLIST", "Accueil|" + name), "PLAYPERMISSION",
                QString("%1|Accueil;%1").arg(name));
}

} // namespace

void KeptLoginRowsTest::renamedAgainElsewhere_data()
{
    // This console's rename of Restaurant to Salle1 went up: "seen" read
    // back and not settled yet, "settled" by a later fetch, "unchecked"
    // its read-back never answered. Then another console saved `server`.
    QTest::addColumn<QString>("sent");
    QTest::addColumn<ParamList>("server");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("told"); // in what the login says (or asks); "" nothing
    // Renamed again from this console's name: later work made on its rename.
    const ParamList salle2 = categoryNamed("Salle2");
    QTest::newRow("stored rename renamed again by another desk: asked to put back a category dropped")
        << "seen" << salle2 << false << QString();
    QTest::newRow("settled rename renamed again by another desk: told dropped by a version stored without it")
        << "settled" << salle2 << false << QString();
    QTest::newRow("unchecked rename renamed again by another desk: asked to put back a category dropped")
        << "unchecked" << salle2 << false << QString();
    // Undone or removed by another console: still its decision to ask about, by name.
    const ParamList removed = with(with(with(kGranted, "CATEGORYLIST", "Accueil"), "CATEGORYELEMENTS", "10001"),
                                   "PLAYPERMISSION", "|Accueil");
    QTest::newRow("stored rename set back to the old name by another desk") << "seen" << kGranted << true
        << "la catégorie Salle1 n'est plus sur le serveur";
    QTest::newRow("settled rename set back to the old name by another desk") << "settled" << kGranted << false
        << "la catégorie Salle1 n'est plus sur le serveur";
    QTest::newRow("stored rename removed by another desk") << "seen" << removed << true
        << "la catégorie Salle1 n'est plus sur le serveur";
}

// A category this console renamed and saw go up, met at its next login by
// another console's file: the login settles the kept rows as it does
// (the access following the categories renamed since the state it last
// saw), says or asks what it must, and a second login is quiet.
void KeptLoginRowsTest::renamedAgainElsewhere()
{
    QFETCH(QString, sent);
    QFETCH(ParamList, server);
    QFETCH(bool, asked);
    QFETCH(QString, told);
    static int rows = 0;
    const QString tag = "again" + QString::number(++rows);
    LoginRows base, mine, other;
    const auto read = [&](LoginRows *rows, const QString &name, const ParamList &values) {
        const QString file = m_dir.filePath(tag + name);
        return writeParams(file, values) && rows->read(file);
    };
    QVERIFY(read(&base, "base.orvex", kGranted) && read(&mine, "mine.orvex", categoryNamed("Salle1"))
            && read(&other, "server.orvex", server));
    KeptChanges kept(m_dir.filePath(tag + "kept.json"));
    KeptLoginRows::record(kept, base, mine);
    if (sent == "unchecked") {
        for (KeptChanges::Change c : kept.changes(KeptChanges::LoginRow)) {
            MergeRule::markUnchecked(&c);
            kept.replace(c);
        }
    } else {
        KeptLoginRows::markSeen(kept, mine);
    }
    if (sent == "settled") {
        const KeptLoginRows::Settled quiet = KeptLoginRows::settle(kept, mine);
        QVERIFY(quiet.changed.isEmpty() && quiet.reverted.isEmpty() && quiet.missing.isEmpty());
    }
    // The login: the newest state seen is what was read back (the base when never).
    KeptLoginRows::followRenames(kept, sent == "unchecked" ? base : mine, other);
    const KeptLoginRows::Settled settled = KeptLoginRows::settle(kept, other);
    QStringList said = settled.changed;
    if (!settled.reverted.isEmpty())
        said << KeptLoginRows::revertedQuestion(settled.reverted, other);
    QVERIFY2(told.isEmpty() ? said.isEmpty() : said.join(" / ").contains(told), qPrintable(said.join(" / ")));
    QCOMPARE(!settled.reverted.isEmpty(), asked);
    QVERIFY(settled.missing.isEmpty());
    // Answered "Non": nothing goes, and the next login says nothing.
    QVERIFY(KeptLoginRows::answerReverted(kept, settled.reverted, other, false).isEmpty());
    const KeptLoginRows::Settled again = KeptLoginRows::settle(kept, other);
    QVERIFY2(again.changed.isEmpty() && again.reverted.isEmpty() && again.missing.isEmpty(),
             qPrintable(again.changed.join(" / ")));
}

QTEST_GUILESS_MAIN(KeptLoginRowsTest)
#include "tst_keptloginrows.moc"
