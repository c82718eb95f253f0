/*
 * Tests the reading of an account connection file and the account-name rule. init empties the
 * temporary folder and recreates the account folder under the server root, so every row starts
 * from the same tree. Each readAccount row starts from validAccount, replaces some of its values,
 * writes the file and reads it back through AccountFile::read. It then checks the validity flag,
 * the problem code and the account name, and, for valid rows, the quota and the account folder.
 */
#include "ClassParam.h"
#include "AccountFile.h"
#include "ParamFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The account connection file and the start-up checks.
class TestAccountFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readAccount_data();
    void readAccount();
    void readAccountMissingFile();

    void accountNames_data();
    void accountNames();


private:
    // The root ends with a slash, so accountFolder can append "zo_acme" directly, and LOCALPATH in
    // validAccount carries that same trailing slash.
    QString serverRoot() const { return m_dir.filePath(QStringLiteral("server/zolink/zobox/")); }
    QString accountFolder() const { return serverRoot() + QStringLiteral("zo_acme"); }
    ParamList validAccount() const;
    void putFile(const QString &path, const QByteArray &content);

    QTemporaryDir m_dir;
};

// Baseline that reads as valid: the last segment of FTPPATH, "zo_acme", is the folder init creates
// under LOCALPATH.
ParamList TestAccountFile::validAccount() const
{
    return {{QStringLiteral("MODE"), QStringLiteral("LOCAL")},
            {QStringLiteral("MEDIASIZE"), QStringLiteral("500")},
            {QStringLiteral("TYPECOMPTE"), QStringLiteral("ADMIN")},
            {QStringLiteral("FTPPATH"), QStringLiteral("/zolink/zobox/zo_acme")},
            {QStringLiteral("COMPTEADMIN"), QStringLiteral("acme")},
            {QStringLiteral("COMPTEUSER"), QStringLiteral("acme-user")},
            {QStringLiteral("LOCALPATH"), serverRoot()},
            {QStringLiteral("USERLOGIN"), QStringLiteral("anna")},
            {QStringLiteral("PASSWORDLOGIN"), QStringLiteral("secret")}};
}

void TestAccountFile::putFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestAccountFile::init()
{
    QVERIFY(m_dir.isValid());
    // This removes the temporary folder itself; the mkpath below recreates it along with every
    // parent of the account folder.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(accountFolder()));
}

void TestAccountFile::readAccount_data()
{
    QTest::addColumn<ParamList>("changes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("accountName");

    QTest::newRow("valid") << ParamList{} << true << int(AccountFile::NoProblem) << QStringLiteral("acme");
    QTest::newRow("user account reads COMPTEUSER")
        << ParamList{{QStringLiteral("TYPECOMPTE"), QStringLiteral("UTILISATEUR")}} << true
        << int(AccountFile::NoProblem) << QStringLiteral("acme-user");
    QTest::newRow("admin in lower case reads COMPTEUSER")
        << ParamList{{QStringLiteral("TYPECOMPTE"), QStringLiteral("admin")}} << true << int(AccountFile::NoProblem)
        << QStringLiteral("acme-user");
    // Even with COMPTEADMIN emptied, the row expects "acme", the name its title says comes from
    // FTPPATH.
    QTest::newRow("empty name taken from FTPPATH")
        << ParamList{{QStringLiteral("COMPTEADMIN"), QString()}} << true << int(AccountFile::NoProblem)
        << QStringLiteral("acme");
    QTest::newRow("quota 0") << ParamList{{QStringLiteral("MEDIASIZE"), QStringLiteral("0")}} << false
                             << int(AccountFile::BadMediaSize) << QStringLiteral("acme");
    QTest::newRow("quota -1") << ParamList{{QStringLiteral("MEDIASIZE"), QStringLiteral("-1")}} << false
                              << int(AccountFile::BadMediaSize) << QStringLiteral("acme");
    QTest::newRow("quota not a number") << ParamList{{QStringLiteral("MEDIASIZE"), QStringLiteral("beaucoup")}}
                                        << false << int(AccountFile::BadMediaSize) << QStringLiteral("acme");
    QTest::newRow("empty FTPPATH") << ParamList{{QStringLiteral("FTPPATH"), QString()}} << false
                                   << int(AccountFile::NoAccountPath) << QStringLiteral("acme");
    // The literal text "NULL" is expected to fail like any other non-numeric quota.
    QTest::newRow("quota absent") << ParamList{{QStringLiteral("MEDIASIZE"), QStringLiteral("NULL")}} << false
                                  << int(AccountFile::BadMediaSize) << QStringLiteral("acme");
    // MODE is given in lower case and LOCALPATH names a missing folder, yet the row still expects
    // a valid account.
    QTest::newRow("quota 500 in server mode")
        << ParamList{{QStringLiteral("MODE"), QStringLiteral("local")}, {QStringLiteral("LOCALPATH"), "/nonexistent/"}}
        << true << int(AccountFile::NoProblem) << QStringLiteral("acme");
    // The two ".." segments climb out of the zobox folder, so the account folder would leave
    // LOCALPATH; BadAccountPath is expected.
    QTest::newRow("account folder leaving LOCALPATH")
        << ParamList{{QStringLiteral("FTPPATH"), QStringLiteral("/zolink/zobox/../../etc")}} << false
        << int(AccountFile::BadAccountPath) << QStringLiteral("acme");
    QTest::newRow("LOCALPATH without the account")
        << ParamList{{QStringLiteral("LOCALPATH"), QStringLiteral("/nonexistent/")}} << false
        << int(AccountFile::NoLocalFolder) << QStringLiteral("acme");
}

void TestAccountFile::readAccount()
{
    QFETCH(ParamList, changes);
    QFETCH(bool, valid);
    QFETCH(int, problem);
    QFETCH(QString, accountName);

    ParamList values = validAccount();
    // Every entry with the changed key takes the new value. A key missing from the baseline is
    // ignored, so rows can only alter values, never add keys.
    for (const auto &change : changes) {
        for (auto &kv : values) {
            if (kv.first == change.first)
                kv.second = change.second;
        }
    }
    // The file is written at the temporary root, outside the server tree it describes.
    const QString file = m_dir.filePath(QStringLiteral("CONNEXION.txt"));
    QVERIFY(writeParams(file, values));

    const AccountFile account = AccountFile::read(file);
    QCOMPARE(account.valid, valid);
    QCOMPARE(int(account.problem), problem);
    QCOMPARE(account.accountName, accountName);
    // No valid row changes MEDIASIZE or FTPPATH, so every valid row expects the baseline 500 and
    // "zo_acme".
    if (valid) {
        QCOMPARE(account.mediaSize, 500);
        QCOMPARE(account.accountFolder(), QStringLiteral("zo_acme"));
        // Both paths are canonicalised before comparing, which removes the difference a trailing
        // slash would make; the check runs only when the account reports local mode.
        if (account.localMode)
            QCOMPARE(QDir(account.serverFolder()).canonicalPath(), QDir(accountFolder()).canonicalPath());
    }
}

void TestAccountFile::readAccountMissingFile()
{
    // No file is created at this path, so the read must fail with Unreadable.
    const AccountFile account = AccountFile::read(m_dir.filePath(QStringLiteral("none.txt")));
    QVERIFY(!account.valid);
    QCOMPARE(account.problem, AccountFile::Unreadable);
}

void TestAccountFile::accountNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters and digits") << "Acme42" << true;
    QTest::newRow("dash and underscore") << "le-port_2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("query character") << "a&b" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("accent") << "café" << false;
}

void TestAccountFile::accountNames()
{
    QFETCH(QString, name);
    // QTEST compares the result against the "accepted" column of the current row.
    QTEST(AccountFile::isAccountName(name), "accepted");
}

QTEST_GUILESS_MAIN(TestAccountFile)
#include "tst_accountfile.moc"
