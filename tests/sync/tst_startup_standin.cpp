// The start-up machine: a valid CONNEXION.txt presses "Connecter"; a
// missing one is replaced by a picked copy or by the server copy of a named
// account (downloaded from the stand-in), the name checked before use.
#include "../transfer/SequenceFixture.h"
#include "ClassParam.h"
#include "FakeDialogs.h"
#include "ParamFixture.h"
#include "StartupSequence.h"
#include "TransferSlots.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class StartupStandInTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Each row starts on a fresh fixture here and tears it down in cleanup, so rows share no files
    // or server state.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void missingFile_data();
    void missingFile();
    void removeAccount_data();
    void removeAccount();

private:
    SequenceFixture m_fx;
};

void StartupStandInTest::initTestCase()
{
    ZO_NEED_STANDIN();
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
    // whole case fails unless the time scale is set to at least 10.
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
}

void StartupStandInTest::missingFile_data()
{
    QTest::addColumn<bool>("haveFile");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected"); // dialogs, %A the account name
    QTest::addColumn<bool>("connected");

    const QString error = "error: ";
    const QString question = "question: " + ResultTexts::note(MachineNote(MachineNote::ConnectionFileQuestion));
    // With the file dialog accepted, nothing is typed: the picked copy is used and signalConnect
    // is expected.
    QTest::newRow("file dialog") << true << QStringList{}
                                 << QStringList{"error", question,
                                                "file dialog: Choisissez le fichier de connexion du compte"}
                                 << true;
    // "../A" is refused because it would leave the account's path, so the name prompt comes back,
    // and the plain name is accepted on the second ask.
    QTest::newRow("account name, asked again when it would change the path")
        << false << QStringList{"../%A", "%A"}
        << QStringList{"error", question, "keyboard: Nom du compte:", "keyboard: Nom du compte:"} << true;
    // An empty entry counts as a cancel: the sequence returns to its error and never connects.
    QTest::newRow("cancelled name comes back to the error")
        << false << QStringList{""} << QStringList{"error", question, "keyboard: Nom du compte:", "error"} << false;
}

void StartupStandInTest::missingFile()
{
    QFETCH(bool, haveFile);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    QFETCH(bool, connected);
    // mid(3) drops the first three characters of the fixture's account; this is the name stored as
    // COMPTEADMIN and substituted for %A.
    const QString name = m_fx.account().mid(3);
    const ParamList account{{"MEDIASIZE", "250"}, {"TYPECOMPTE", "ADMIN"},
                            {"FTPPATH", "/zolink/zobox/" + m_fx.account()}, {"COMPTEADMIN", name}};
    // The same parameters go to the server copy and to the local picked file, so either path must
    // end with MEDIASIZE 250.
    QVERIFY(writeParams(m_fx.tree(m_fx.account() + "/ConnexionCrypt.orvex"), account));
    QVERIFY(writeParams(m_fx.work("picked.orvex"), account));

    FakeDialogs dialogs;
    // The only answer is to the connection-file question: true leads to the file dialog, false to
    // the name prompt.
    dialogs.answers = {haveFile};
    dialogs.fileToOpen = m_fx.work("picked.orvex");
    // replaceInStrings edits typed in place, and its result becomes the queue of names the fake
    // keyboard returns.
    dialogs.typed = typed.replaceInStrings("%A", name);
    HttpFileApi *api = m_fx.makeApi();
    TransferSlots transferSlots(api);
    ClassParam accountFile;
    QTimer timer;
    timer.setInterval(1);
    StartupSequence startup(api, &transferSlots, &accountFile, &dialogs, &timer);
    startup.setWorkFolder(m_fx.work());
    connect(&timer, &QTimer::timeout, &startup, &StartupSequence::slotCheckFile);
    QSignalSpy connect(&startup, &StartupSequence::signalConnect);

    timer.start();
    // Connected rows wait for the signal, while the others wait until at least as many dialogs as
    // expected have been shown.
    if (connected)
        QTRY_VERIFY_WITH_TIMEOUT(!connect.isEmpty(), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.shown.size() >= expected.size(), 10000);
    timer.stop();
    // Only the first expected.size() dialogs are compared, so later ones from further timer ticks
    // are ignored.
    QStringList shown = dialogs.shown.mid(0, expected.size());
    for (QString &line : shown) {
        // The start of an error's text can vary, so only its ending is checked before it is
        // collapsed to "error".
        if (line.startsWith("error: ")) {
            QVERIFY(line.endsWith("Veuillez entrer le nom du compte."));
            line = "error";
        }
    }
    QCOMPARE(shown, expected);
    QCOMPARE(connect.count(), connected ? 1 : 0);
    if (connected) {
        QVERIFY(startup.account().valid);
        QCOMPARE(startup.account().accountName, name);
        QCOMPARE(startup.account().mediaSize, 250);
        QCOMPARE(accountFile.getInfoBalise("MEDIASIZE"), QString("250"));
        // Only the server copy fetched by name is dropped when the login is refused.
        QCOMPARE(startup.fetchedByName(), !haveFile);
    }
}

void StartupStandInTest::removeAccount_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("left");
    const QStringList all{"DATA", "IMAGE", "LINKS", "LOG", "TEMP", "TEXT", "VIDEO"};
    // The first answer removes the account and the second also removes its media. Declining the
    // first asks nothing more, so every folder stays.
    QTest::newRow("kept") << QList<bool>{false} << all;
    QTest::newRow("account only") << QList<bool>{true, false} << all;
    // entryList sorts by name by default, so the remaining folders come back in this order.
    QTest::newRow("account and media, TEXT too") << QList<bool>{true, true} << QStringList{"LINKS", "LOG"};
}

void StartupStandInTest::removeAccount()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, left);
    for (const char *folder : {"DATA", "IMAGE", "LINKS", "LOG", "TEMP", "TEXT", "VIDEO"})
        SequenceFixture::writeFile(m_fx.work(folder) + "/f.txt", "x");
    SequenceFixture::writeFile(m_fx.work("CONNEXION.txt"), "x");
    FakeDialogs dialogs;
    dialogs.answers = answers;
    HttpFileApi *api = m_fx.makeApi();
    TransferSlots transferSlots(api);
    ClassParam accountFile;
    QTimer timer;
    StartupSequence startup(api, &transferSlots, &accountFile, &dialogs, &timer);
    startup.setWorkFolder(m_fx.work());
    QSignalSpy quit(&startup, &StartupSequence::signalQuit);

    startup.SlotSupprimerCompte();
    QCOMPARE(quit.count(), answers.first() ? 1 : 0);
    // CONNEXION.txt is deleted exactly when the first question is answered yes, the same case that
    // emits signalQuit.
    QCOMPARE(QFile::exists(m_fx.work("CONNEXION.txt")), !answers.first());
    QCOMPARE(QDir(m_fx.work()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), left);
}

QTEST_GUILESS_MAIN(StartupStandInTest)
#include "tst_startup_standin.moc"
