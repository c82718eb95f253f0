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
