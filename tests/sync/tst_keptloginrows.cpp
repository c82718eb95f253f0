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

QTEST_GUILESS_MAIN(KeptLoginRowsTest)
#include "tst_keptloginrows.moc"
