#include "../console/ConsoleFixture.h"
#include "ConsoleLock.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One console per work folder: a second start neither reads nor writes the
// folder while the first one still runs (a quit finishing the end of an
// import), and a killed console's lock keeps no start out.
class TestConsoleLock : public QObject
{
    Q_OBJECT

private slots:
    void secondStartWaitsForTheFirst();
    void secondConsoleLeavesTheFirstOnesImport();
    void lockHeldOrLeft_data();
    void lockHeldOrLeft();
};

// The real console started while this process holds its work folder, as a
// console does while its quit writes the end of an import: it waits, reads
// nothing of the folder, and starts once the first one is over.
void TestConsoleLock::secondStartWaitsForTheFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.path() + QLatin1Char('/');
    auto first = std::make_unique<ConsoleLock>(work);
    QVERIFY(first->acquire(0));

    QProcess second;
    const auto stopped = qScopeGuard([&] {
        second.kill();
        second.waitForFinished(-1);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOMANAGER_WORKDIR"), work);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(qEnvironmentVariable("ZO_BIN_DIR") + QStringLiteral("/ZoManager"), QStringList());
    QVERIFY(second.waitForStarted(-1));
    QByteArray output;
    const QByteArray waiting = first->waitingText().toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT((output += second.readAll(), output.contains(waiting)), 60000);
    // The first one's files are its own while it runs.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("DATA")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("TEMP")));
    QCOMPARE(second.state(), QProcess::Running);

    first.reset();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + QStringLiteral("TEMP")), 60000);
    QCOMPARE(second.state(), QProcess::Running);
}

// The real console, started on `work` (ending in "/"), offscreen.
static void startConsole(QProcess *console, const QString &work)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOMANAGER_WORKDIR"), work);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    console->setProcessEnvironment(env);
    console->setProcessChannelMode(QProcess::MergedChannels);
    console->start(qEnvironmentVariable("ZO_BIN_DIR") + QStringLiteral("/ZoManager"), QStringList());
}

// How many logins the consoles on `work` have logged.
static int logins(const QString &work)
{
    return int(WorkDirFixture::mainLogOf(work).count("***  Utilisateur: "));
}

// Two real consoles on the demo account's work folder. The first one has
// logged in; a picture written into IMAGE meanwhile stands for one its
// import has copied and the import's end has not listed yet. A login clears
// from the media folders what neither the index nor the journal lists. The
// second console, started meanwhile, waits without logging in, the copy
// left to the first; once the first one is gone the second one starts.
void TestConsoleLock::secondConsoleLeavesTheFirstOnesImport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("demo")) + QLatin1Char('/');
    QVERIFY(makeDemoAccount(work.chopped(1)));
    QProcess first;
    QProcess second;
    const auto stopped = qScopeGuard([&] {
        for (QProcess *console : {&first, &second}) {
            console->kill();
            console->waitForFinished(-1);
        }
    });
    // A picture no index lists: gone once the first login has cleared the
    // media folders.
    const auto picture = [](const QString &path) {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write("png") == 3;
    };
    QVERIFY(picture(work + QStringLiteral("IMAGE/restée.png")));
    startConsole(&first, work);
    QVERIFY(first.waitForStarted(-1));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(work + QStringLiteral("IMAGE/restée.png")), 120000);
    QCOMPARE(logins(work), 1);
    const QString copy = work + QStringLiteral("IMAGE/importée.png");
    QVERIFY(picture(copy));

    startConsole(&second, work);
    QVERIFY(second.waitForStarted(-1));
    QByteArray output;
    const QByteArray waiting = ConsoleLock(work).waitingText().toUtf8();
    QTRY_VERIFY2_WITH_TIMEOUT((output += second.readAll(), output.contains(waiting) || !QFileInfo::exists(copy)),
                              qPrintable(QString::fromUtf8(output)), 120000);
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(logins(work), 1);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(second.state(), QProcess::Running);

    // The first one gone (a kill leaves its lock behind), the second logs in.
    first.kill();
    QVERIFY(first.waitForFinished(-1));
    QTRY_COMPARE_WITH_TIMEOUT(logins(work), 2, 120000);
    QCOMPARE(second.state(), QProcess::Running);
}

void TestConsoleLock::lockHeldOrLeft_data()
{
    QTest::addColumn<bool>("killed"); // the console holding the lock was killed
    QTest::newRow("console still running") << false;
    QTest::newRow("lock of a killed console kept the next start out") << true;
}

void TestConsoleLock::lockHeldOrLeft()
{
    QFETCH(bool, killed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.path() + QLatin1Char('/');
    QProcess holder;
    const auto stopped = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished(-1);
    });
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), work});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput(), said.contains("held")), 60000);
    if (killed) {
        holder.kill();
        QVERIFY(holder.waitForFinished(-1));
    }
    ConsoleLock next(work);
    // Its wait is what this row is about: not spent in full.
    QCOMPARE(next.acquire(killed ? 0 : 200), killed);
    if (!killed)
        QVERIFY2(next.stillRunningText().contains(QDir::toNativeSeparators(work)), qPrintable(next.stillRunningText()));
}

// Run as the first console of lockHeldOrLeft: holds the work folder until killed.
static int hold(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ConsoleLock lock(QString::fromLocal8Bit(argv[2]));
    if (!lock.acquire(0))
        return 1;
    QTextStream(stdout) << "held" << Qt::endl;
    return app.exec();
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return hold(argc, argv);
    QCoreApplication app(argc, argv);
    TestConsoleLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_consolelock.moc"
