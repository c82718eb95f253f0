/*
 * Drives BoxStatusPoller, a step machine run by two timers the test owns: a short step timer calls
 * step until the machine stops it back at index 0, and once a round ends a five-minute relaunch
 * timer is armed, which relaunch cancels to start the next round. In local mode the entries come
 * from a fixed STATUSBOX.json reply or, without one, from the account's box folders; in remote
 * mode they come from an HTTP request through HttpFileApi. The tests check what entriesReady
 * carries, that slow report reads happen off the calling thread and outside the global thread
 * pool, and that a hung read does not keep the process from ending; main doubles as that ending
 * process.
 */
#include "BoxStatusPoller.h"
#include "HttpFileApi.h"
#include "SlowReadPool.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A box report that cannot be read: a pipe nothing writes, whose open waits.
QString hungReport(const QString &account)
{
    // The report sits in box folder B1, the path the poller reads for that box.
    const QString folder = account + QStringLiteral("/B1");
    QDir().mkpath(folder);
    const QString report = folder + QStringLiteral("/STATUS.orvex");
    // Returns an empty path when the pipe cannot be made, which the callers verify before going
    // on.
    return mkfifo(QFile::encodeName(report).constData(), 0600) == 0 ? report : QString();
}

// Lets every read waiting on the pipe end, and those still to come read a file.
void release(const QString &report)
{
    // The empty file is made first so that the pipe can be swapped for it right after its readers
    // are woken.
    QFile plain(report + QStringLiteral(".plain"));
    plain.open(QIODevice::WriteOnly);
    plain.close();
    // Opening the write end without blocking succeeds only while a reader waits on the pipe; that
    // open lets the waiting readers through and the close gives them end of file, and the rename
    // then puts a plain empty file in the pipe's place for any later read.
    const int writer = ::open(QFile::encodeName(report).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    ::rename(QFile::encodeName(plain.fileName()).constData(), QFile::encodeName(report).constData());
}

} // namespace

// The box-status request machine, without the panel: where the reply comes
// from, what reaches the panel, and the five-minute rhythm.
class TestBoxStatusPoller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void local_data();
    void local();
    void boxFoldersReadOffTheWindowThread();
    void cycleWaitsForTheRelaunch();
    void refreshWaitsForTheDownload();
    void http_data();
    void http();
    void noServerConnection();
    void hungReadLeavesTheGlobalPool();
    void quitLeavesAHungRead();

private:
    // Lets the machine run until it is back at rest.
    void runCycle();
    void makeBox(const QString &name, bool withStatus);

    // Recreated by init before each test, so every test starts with an empty work folder and fresh
    // timers.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTimer> m_step;
    std::unique_ptr<QTimer> m_relaunch;
    std::unique_ptr<BoxStatusPoller> m_poller;
};

void TestBoxStatusPoller::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Points the program's work folder at the temporary directory, with the LOG folder and the
    // zo_demo account folder inside it.
    qputenv("ZOMANAGER_WORKDIR", m_dir->path().toLocal8Bit());
    QDir(m_dir->path()).mkpath(QStringLiteral("LOG"));
    QDir(m_dir->path()).mkpath(QStringLiteral("zo_demo"));
    m_step.reset(new QTimer);
    // The step timer fires every 10 ms and its timeout calls step; the relaunch interval is
    // checked by cycleWaitsForTheRelaunch.
    m_step->setInterval(10);
    m_relaunch.reset(new QTimer);
    m_relaunch->setInterval(300000);
    m_poller.reset(new BoxStatusPoller(m_step.get(), m_relaunch.get()));
    connect(m_step.get(), &QTimer::timeout, m_poller.get(), &BoxStatusPoller::step);
    // Local account by default; tests of other modes call setAccount again.
    m_poller->setAccount(QStringLiteral("demo"), true, m_dir->filePath(QStringLiteral("zo_demo")));
}

void TestBoxStatusPoller::runCycle()
{
    // The machine stops the step timer when its round ends; waiting for that, with a 10-second
    // limit, and then checking index 0 shows it came back to rest and did not merely pause.
    m_step->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_step->isActive(), 10000);
    QCOMPARE(m_poller->stepIndex(), 0);
}

void TestBoxStatusPoller::makeBox(const QString &name, bool withStatus)
{
    const QString folder = m_dir->filePath(QStringLiteral("zo_demo/") + name);
    QVERIFY(QDir().mkpath(folder));
    // The report is left empty; the QFile closes it when it goes out of scope.
    if (withStatus) {
        QFile status(folder + QStringLiteral("/STATUS.orvex"));
        QVERIFY(status.open(QIODevice::WriteOnly));
    }
}

void TestBoxStatusPoller::local_data()
{
    QTest::addColumn<QByteArray>("fixed");
    QTest::addColumn<int>("signals");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("folder"); // the account folder the machine reads

    const QString account = QStringLiteral("zo_demo");
    // A STATUSBOX.json in the account folder is taken as the reply in place of a folder scan.
    QTest::newRow("fixed reply") << QByteArray(R"({"B1":["null","1","0"]})") << 1 << QStringList{"B1;null;1;0"}
                                 << account;
    // A reply that does not parse emits nothing, so the panel keeps what it last showed.
    QTest::newRow("unreadable reply keeps the last icons") << QByteArray("<html>oops") << 0 << QStringList{}
                                                           << account;
    // Without the file, each box folder gives an entry: B1 has a report and gets its modification
    // time with ;0;1, B2 has none and gets null;null;1, while IMAGE and old.bak give no entry.
    QTest::newRow("box folders with their STATUS time")
        << QByteArray() << 1 << QStringList{"B1;<STATUS time>;0;1", "B2;null;null;1"} << account;
    // An account folder that does not exist still ends the round with one empty list.
    QTest::newRow("account folder missing") << QByteArray() << 1 << QStringList{} << "zo_gone";
}

void TestBoxStatusPoller::local()
{
    QFETCH(QByteArray, fixed);
    QFETCH(QStringList, entries);
    QFETCH(QString, folder);
    // The boxes are always made under zo_demo, so the zo_gone row reads an account folder that was
    // never created.
    m_poller->setAccount(QStringLiteral("demo"), true, m_dir->filePath(folder));
    makeBox(QStringLiteral("B1"), true);
    makeBox(QStringLiteral("B2"), false);
    makeBox(QStringLiteral("IMAGE"), false);
    makeBox(QStringLiteral("old.bak"), false);
    // Rows with an empty fixed reply write no file, so those rounds read the box folders.
    if (!fixed.isEmpty()) {
        QFile file(m_dir->filePath(QStringLiteral("zo_demo/STATUSBOX.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixed);
    }
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    runCycle();
    QTEST(int(ready.count()), "signals");
    if (ready.isEmpty())
        return;
    const QDateTime written = QFileInfo(m_dir->filePath(QStringLiteral("zo_demo/B1/STATUS.orvex"))).lastModified();
    // The expected time is the report's modification time written in the reply's lastSeen format.
    entries.replaceInStrings(QStringLiteral("<STATUS time>"), written.toString(QStringLiteral("yyyy-MM-dd | hh:mm:ss")));
    QCOMPARE(ready.first().first().toStringList(), entries);
}

// The box folders are read off the window's thread: a box report that
// cannot be read yet holds neither the window nor the machine's steps.
void TestBoxStatusPoller::boxFoldersReadOffTheWindowThread()
{
    makeBox(QStringLiteral("B1"), false);
    const QString report = m_dir->filePath(QStringLiteral("zo_demo/B1/STATUS.orvex"));
    // A pipe: reading it waits until something writes it.
    QCOMPARE(mkfifo(QFile::encodeName(report).constData(), 0600), 0);
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    // Two direct calls: the second finds the read still pending, so the index stays at 1, nothing
    // is emitted, and neither call waited on the pipe.
    m_poller->step();
    m_poller->step();
    QCOMPARE(m_poller->stepIndex(), 1);
    QCOMPARE(ready.count(), 0);

    QFile writer(report);
    // Opening the write end lets the waiting background read go on, and closing it gives that read
    // an empty report.
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.close();
    runCycle();
    QCOMPARE(ready.count(), 1);
    const QStringList entries = ready.first().first().toStringList();
    QCOMPARE(entries.size(), 1);
    // A box whose report was read gets ;0;1, as B1 does in local.
    QVERIFY2(entries.first().startsWith(QStringLiteral("B1;")) && entries.first().endsWith(QStringLiteral(";0;1")),
             qPrintable(entries.first()));
}

void TestBoxStatusPoller::cycleWaitsForTheRelaunch()
{
    runCycle();
    QVERIFY(!m_step->isActive());
    // After a round, the machine arms the relaunch timer for five minutes and leaves the step
    // timer stopped.
    QVERIFY(m_relaunch->isActive());
    QCOMPARE(m_relaunch->interval(), 300000);

    // relaunch swaps the timers: the wait is cancelled and steps start at once.
    m_poller->relaunch();
    QVERIFY(!m_relaunch->isActive());
    QVERIFY(m_step->isActive());
    // The request itself stops the relaunch timer again.
    m_step->stop();
    m_relaunch->start();
    m_poller->step();
    QVERIFY(!m_relaunch->isActive());
}

void TestBoxStatusPoller::refreshWaitsForTheDownload()
{
    QFile file(m_dir->filePath(QStringLiteral("zo_demo/STATUSBOX.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"B1":["null","1","0"]})");
    file.close();
    bool downloading = true;
    // While the predicate returns true the machine must not read the reply; the test flips it
    // through the captured reference.
    m_poller->setHoldWhile([&] { return downloading; });
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    m_step->start();
    // Index 2 is where the machine waits on the predicate; 50 ms, five step periods, without a
    // signal shows that it stays there.
    QTRY_COMPARE(m_poller->stepIndex(), 2);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 0);

    // Regression: a relaunch during the wait refreshed with the old reply.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"B1":["null","0","0"]})");
    file.close();
    m_poller->relaunch();
    downloading = false;
    QTRY_VERIFY(!m_step->isActive());
    // Exactly one signal, carrying 0 where the first reply had 1, shows the file is read only once
    // the hold ends, and the relaunch in between adds no second refresh.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().first().toStringList(), QStringList{"B1;null;0;0"});
}

void TestBoxStatusPoller::http_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("signals");

    const QByteArray body = R"({"B1":["null","0","0"],"B2":["null","1","1"]})";
    // A complete raw HTTP response; Content-Length and Connection: close tell the client where the
    // body ends.
    QTest::newRow("status reply") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body)
                                  << 1;
    // A 500 status emits no entries.
    QTest::newRow("server error") << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n"
                                                "Connection: close\r\n\r\n")
                                  << 0;
}

void TestBoxStatusPoller::http()
{
    QFETCH(QByteArray, reply);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    // A minimal server on a free local port: it gathers the request until the blank line that ends
    // the headers, then writes the row's whole reply and closes.
    connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, [&, socket] {
            request += socket->readAll();
            if (request.contains("\r\n\r\n")) {
                socket->write(reply);
                socket->disconnectFromHost();
            }
        });
    });

    HttpFileApi api;
    // The work folder is given with a trailing separator, and the base URL with the server's port
    // and a closing slash.
    api.setWorkFolder(m_dir->path() + QLatin1Char('/'));
    api.setBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    // A remote account with no local folder, so the poller goes through the HTTP api set next.
    m_poller->setAccount(QStringLiteral("demo"), false, QString());
    m_poller->setHttpApi(&api);
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    runCycle();

    // The request asks the status page for the account named in setAccount, passed as the compte
    // query parameter.
    QVERIFY2(request.startsWith("GET /zoconsole/modeles/getSTATUS.php?compte=demo "), request.constData());
    QTEST(int(ready.count()), "signals");
    if (!ready.isEmpty())
        QCOMPARE(ready.first().first().toStringList(), (QStringList{"B1;null;0;0", "B2;null;1;1"}));
    // The relaunch timer is armed whatever the reply, the server error included.
    QVERIFY(m_relaunch->isActive());
}

void TestBoxStatusPoller::noServerConnection()
{
    // Remote mode with no HTTP api set: the round still ends, emits nothing and arms the relaunch.
    m_poller->setAccount(QStringLiteral("demo"), false, QString());
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    runCycle();
    QCOMPARE(ready.count(), 0);
    QVERIFY(m_relaunch->isActive());
}

// A report that never answers: the polls that follow, one per thread of
// the global pool and more, leave that pool to the imports and merges.
void TestBoxStatusPoller::hungReadLeavesTheGlobalPool()
{
    const QString report = hungReport(m_dir->filePath(QStringLiteral("zo_demo")));
    QVERIFY(!report.isEmpty());
    // Releasing at scope exit frees every blocked read whether the test passes or fails.
    const auto released = qScopeGuard([&] { release(report); });
    QSignalSpy ready(m_poller.get(), &BoxStatusPoller::entriesReady);
    // One poll more than the global pool has threads; each relaunch and step pair starts a fresh
    // round whose read blocks on the pipe.
    for (int poll = 0; poll <= QThreadPool::globalInstance()->maxThreadCount(); ++poll) {
        m_poller->relaunch();
        m_poller->step();
    }
    // relaunch started the step timer; stopping it keeps further rounds from starting while the
    // pool is checked.
    m_step->stop();
    QAtomicInt ran;
    // A trivial task on the global pool must still run, which it could not if the blocked reads
    // held all of its threads.
    QThreadPool::globalInstance()->start([&ran] { ran.storeRelease(1); });
    QTRY_VERIFY(ran.loadAcquire() == 1);
    QCOMPARE(ready.count(), 0);
}

// "Quitter" while a report never answers: the process ends all the same.
void TestBoxStatusPoller::quitLeavesAHungRead()
{
    const QString account = m_dir->filePath(QStringLiteral("zo_demo"));
    const QString report = hungReport(account);
    QVERIFY(!report.isEmpty());
    QProcess console;
    const auto released = qScopeGuard([&] {
        if (console.state() != QProcess::NotRunning) {
            console.kill();
            console.waitForFinished(-1);
        }
        release(report);
    });
    // Runs this same test program as a child in its poll-then-quit mode, against this account with
    // the hung report.
    console.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--poll-then-quit"), account});
    // The child must end on its own within a minute with code 0; otherwise the guard kills it, and
    // in both cases it releases the pipe afterwards.
    QVERIFY(console.waitForFinished(60000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
}

// Run as the console of quitLeavesAHungRead: one local poll, then the quit.
static int pollThenQuit(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTimer step;
    QTimer relaunch;
    BoxStatusPoller poller(&step, &relaunch);
    // argv[2] is the account folder the parent passed.
    poller.setAccount(QStringLiteral("demo"), true, QString::fromLocal8Bit(argv[2]));
    // One direct step starts the read of the hung report; the quit is queued, so the event loop
    // ends on its first pass.
    poller.step();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

int main(int argc, char *argv[])
{
    // Only the exact three-argument form with the flag selects the child mode; anything else runs
    // the tests, which is why this main replaces the usual test macro.
    if (argc == 3 && qstrcmp(argv[1], "--poll-then-quit") == 0) {
        const int code = pollThenQuit(argc, argv);
        SlowReadPool::leaveIfReading(code);
        return code;
    }
    QCoreApplication app(argc, argv);
    TestBoxStatusPoller test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boxstatuspoller.moc"
