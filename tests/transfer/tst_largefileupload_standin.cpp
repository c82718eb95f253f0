// The large-file upload through doUploadFileHttp and the list upload, against
// the stand-in's pyftpdlib (same tree as the HTTP stand-in) and a scripted
// server that drops the connection half way.

#include "../ftp/FakeFtpServer.h"
#include "CuttingFtpProxy.h"
#include "HttpFileApi.h"
#include "LargeFileUpload.h"
#include "ListTransfers.h"
#include "QFtp.h"
#include "SequenceFixture.h"
#include "TimeScale.h"
#include "TransferLists.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace {

// Drives LargeFileUpload and ListTransfers::FtpPutListFile through uploads of sparse files,
// against the real FTP account and against scripted FakeFtpServer and CuttingFtpProxy peers. The
// checks cover what reached the server tree, which signals fired, which boxes were shown, and that
// every connection ended closed. init builds a fresh HttpFileApi, a 10 ms QTimer, the
// LargeFileUpload and a ListTransfers for VIDEO, and routes the three message signals into
// m_boxes. The upload helper records each distinct QFtp connection it sees between ticks.
// g_messages collects log text only while capture is installed in passwordNeverShown.
QStringList g_messages;

// Message handler that ignores the type and context and keeps only the text, so passwordNeverShown
// can search everything logged while it is installed.
void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// Streams the file through QCryptographicHash::addData(QIODevice*), so a 128,000,000-byte file is
// never read into memory whole; the digest comes back as upper-case hex. A file that cannot be
// opened yields the literal "<missing>" instead of a digest.
QByteArray md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result().toHex().toUpper();
}

// Builds a file of exactly size bytes: a head marker, zeros up to the last four bytes, then
// "TAIL". resize fills the added space with zeros without writing it byte by byte, so large sizes
// are cheap to make, and md5Of still sees both ends. A failing QVERIFY here returns from this
// helper only, so the calling test goes on and fails later on size or md5.
void makeSparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("ZOVIDEO-HEAD");
    QVERIFY(file.resize(size));
    file.seek(size - 4);
    file.write("TAIL");
}

// Lets the OS choose a free loopback port, then lets the QTcpServer go out of scope so nothing
// listens there. A connect to the returned port is refused, which the "down" row uses as a server
// that is down.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestLargeFileUpload : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void parseServer_data();
    void parseServer();
    void sizeChoosesThePath_data();
    void sizeChoosesThePath();
    void failureEndsClosed_data();
    void failureEndsClosed();
    void failureToldWhenKnown_data();
    void failureToldWhenKnown();
    void sizeByListing_data();
    void sizeByListing();
    void singleUpload_data();
    void singleUpload();
    void passwordNeverShown();

private:
    // Runs FtpPutListFile on VIDEO/<name> into the server's VIDEO folder.
    bool upload(const QString &name, const std::function<void()> &eachTick = {});

    SequenceFixture m_fx;
    HttpFileApi *m_api = nullptr;
    QTimer *m_timer = nullptr;
    LargeFileUpload *m_upload = nullptr;
    ListTransfers *m_lists = nullptr;
    QStringList m_boxes; // "kind: text" of every box the panel would show
    // Each distinct QFtp the upload used, in order. A QPointer turns null once its object is
    // deleted, which is how the cases check that connections were freed.
    QList<QPointer<QFtp>> m_connections;
};

void TestLargeFileUpload::init()
{
    if (!StandIn::running())
        QSKIP("stand-in not running (server/standin.sh)");
    m_fx.setUp();
    m_api = m_fx.makeApi();
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    m_upload = new LargeFileUpload(m_api, m_timer, this);
    // The account is the real FTP server from the environment, in host:port form, with the
    // account's folder under /zolink/zobox/ as the remote path; failure rows replace it.
    m_upload->setAccount(qEnvironmentVariable("ZO_FTP_HOST") + ':' + qEnvironmentVariable("ZO_FTP_PORT"),
                         qEnvironmentVariable("ZO_FTP_USER"), qEnvironmentVariable("ZO_FTP_PASS"),
                         "/zolink/zobox/" + m_fx.account());
    m_lists = new ListTransfers(m_api, this);
    m_lists->setFolder("VIDEO");
    m_lists->setDeployBoxes({"BOX1"});
    m_lists->setSelectedBox([] { return QString("BOX1"); });
    // Cleared because the test object lives across all cases; without this, one case's boxes and
    // connections would be counted in the next.
    m_boxes.clear();
    m_connections.clear();
    // Each of the three signals becomes one "kind: text" line, so failure rows can check that
    // exactly one box was shown and how it begins.
    connect(m_upload, &LargeFileUpload::signalInformation, this,
            [this](QString title, QString text) { m_boxes << "info " + title + ": " + text; });
    connect(m_upload, &LargeFileUpload::signalConnectError, this, [this](QString text) { m_boxes << "connect: " + text; });
    connect(m_upload, &LargeFileUpload::signalMessageProblem, this, [this](QString text) { m_boxes << "problem: " + text; });
    // The server-side VIDEO folder must exist for the upload to land; the "folder" row removes it
    // again.
    QDir().mkpath(m_fx.tree(m_fx.account() + "/VIDEO"));
}

// Deletes the list and the upload before the timer the upload was given, then nulls the pointers
// so nothing stale survives into the next case.
void TestLargeFileUpload::cleanup()
{
    delete m_lists;
    delete m_upload;
    delete m_timer;
    m_lists = nullptr;
    m_upload = nullptr;
    m_timer = nullptr;
    m_fx.tearDown();
}

bool TestLargeFileUpload::upload(const QString &name, const std::function<void()> &eachTick)
{
    m_api->lists()->setTransferFiles({name});
    // On each tick the current connection is recorded when it differs from the last one recorded,
    // so a fresh connection opened for clean-up adds a second entry. The row's hook runs next,
    // then FtpPutListFile advances. lastFailed is drive's failure callback, with 60000 as its
    // limit.
    return SequenceFixture::drive(
        [&] {
            if (m_upload->connection() && (m_connections.isEmpty() || m_connections.last() != m_upload->connection()))
                m_connections << m_upload->connection();
            if (eachTick)
                eachTick();
            return m_lists->FtpPutListFile(m_fx.work("VIDEO/"));
        },
        [&] { return m_lists->lastFailed(); }, 60000);
}

// A missing port gives 21. An invalid value keeps the raw text as host and clears valid. URL form
// drops the scheme, credentials and path. A bare IPv6 address is not split on its colons, while
// brackets allow a port.
void TestLargeFileUpload::parseServer_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("urlForm");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain host keeps 21") << "ftp.example.com" << "ftp.example.com" << 21 << false << true;
    QTest::newRow("host:port") << "127.0.0.1:2261" << "127.0.0.1" << 2261 << false << true;
    QTest::newRow("blanks around") << " host:21 " << "host" << 21 << false << true;
    QTest::newRow("url form") << "ftp://u:p@files.example.com:2100/x" << "files.example.com" << 2100 << true << true;
    QTest::newRow("url form without port") << "FTP://files.example.com" << "files.example.com" << 21 << true << true;
    QTest::newRow("bracketed ipv6 with port") << "[::1]:2121" << "::1" << 2121 << false << true;
    QTest::newRow("bare ipv6 keeps 21") << "::1" << "::1" << 21 << false << true;
    QTest::newRow("port not a number") << "host:ftp" << "host:ftp" << 21 << false << false;
    QTest::newRow("port out of range") << "host:70000" << "host:70000" << 21 << false << false;
    QTest::newRow("empty") << "" << "" << 21 << false << false;
}

void TestLargeFileUpload::parseServer()
{
    QFETCH(QString, value);
    const LargeFileUpload::Server server = LargeFileUpload::parseServer(value);
    QTEST(server.host, "host");
    QTEST(int(server.port), "port");
    QTEST(server.urlForm, "urlForm");
    QTEST(server.valid, "valid");
    // Independent of the row: the display form of a URL that carries credentials must not contain
    // its password.
    QVERIFY(!LargeFileUpload::displayServer("ftp://u:topsecret@h:21/").contains("topsecret"));
}

void TestLargeFileUpload::sizeChoosesThePath_data()
{
    // The two rows sit either side of the threshold: 128,000,000 bytes goes by FTP, and one byte
    // less goes by the HTTP upload.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("overFtp");
    QTest::newRow("128,000,000 bytes over FTP") << qint64(128000000) << true;
    QTest::newRow("127,999,999 bytes over HTTP") << qint64(127999999) << false;
}

void TestLargeFileUpload::sizeChoosesThePath()
{
    QFETCH(qint64, size);
    QFETCH(bool, overFtp);
    makeSparse(m_fx.work("VIDEO/big.mp4"), size);
    QSignalSpy handedOver(m_api, &HttpFileApi::signalEnvoiGrosFichier);
    QSignalSpy putFinished(m_api, &HttpFileApi::signalPutFileFinish);
    QSignalSpy progress(m_api, &HttpFileApi::signalProgress);
    // Taken before the upload, so requests(mark) holds only the requests this upload made.
    const qint64 mark = StandIn::mark();

    QVERIFY(upload("big.mp4"));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    const QString target = m_fx.tree(m_fx.account() + "/VIDEO/big.mp4");
    QCOMPARE(QFileInfo(target).size(), size);
    QCOMPARE(md5Of(target), md5Of(m_fx.work("VIDEO/big.mp4")));
    // signalEnvoiGrosFichier fires once on the FTP path and never on HTTP; signalPutFileFinish
    // fires exactly once on either path.
    QCOMPARE(handedOver.count(), overFtp ? 1 : 0);
    QCOMPARE(putFinished.count(), 1);
    QVERIFY(m_api->lastSucceeded(HttpFileApi::OpUpload));
    // At least one progress report must carry a second argument of at least the file size; >=
    // rather than == because of the HTTP body.
    bool whole = false;
    for (const QList<QVariant> &report : progress)
        whole = whole || report.at(1).toLongLong() >= size; // HTTP counts the multipart body
    QVERIFY(whole);
    // Only the HTTP path posts an UPLOAD request; the FTP path must leave none in the server's
    // log.
    const bool posted = SequenceFixture::requests(mark).contains("UPLOAD " + m_fx.account() + "/VIDEO/big.mp4");
    QCOMPARE(posted, !overFtp);
    if (overFtp) {
        QCOMPARE(m_api->statusLabel(), QString("Fichier big.mp4 envoyé."));
        // After success the upload is back at step 0, idle, and has used at least one connection.
        QCOMPARE(m_upload->step(), 0);
        QVERIFY(!m_upload->running());
        QVERIFY(!m_connections.isEmpty());
        // Closed with QUIT, then freed.
        QTRY_VERIFY(m_connections.last().isNull());
        // A tick queued before the end once started the whole upload again.
        m_upload->EnvoiGrosFichier();
        // The 50 ms lets queued work run. The late call must not restart the transfer, open a
        // connection or finish a second put.
        QTest::qWait(50);
        QVERIFY(!m_upload->running());
        QVERIFY(!m_upload->connection());
        QCOMPARE(putFinished.count(), 1);
    }
}

void TestLargeFileUpload::failureEndsClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("name");
    // Every row expects the list upload to fail with code 4. The Latin-1 row has no fault at all:
    // the file name alone makes it fail, on the real server.
    QTest::addColumn<QString>("box"); // start of the one box shown by the upload ("" = none)
    QTest::newRow("wrong password") << "password" << "big.mp4" << "info FTP: ";
    QTest::newRow("server down") << "down" << "big.mp4"
                                 << "connect: " + LargeFileUpload::connectErrorText();
    QTest::newRow("missing folder") << "folder" << "big.mp4" << "";
    QTest::newRow("name Latin-1 cannot hold") << "" << QString::fromUtf8("vidéo€.mp4")
                                              << "problem: " + LargeFileUpload::messageProblemText();
    QTest::newRow("connection dropped half way") << "drop" << "big.mp4"
                                                 << "problem: " + LargeFileUpload::messageProblemText();
    QTest::newRow("connection dropped half way, the server silent after it: the failure told a minute later")
        << "drop, then silent" << "big.mp4" << "problem: " + LargeFileUpload::messageProblemText();
    QTest::newRow("data connection cut short then 226 shown as sent")
        << "cut" << "big.mp4" << "problem: " + LargeFileUpload::messageProblemText();
    QTest::newRow("data channel cut while the server said 226 published a part as whole")
        << "cut at the server" << "big.mp4" << "problem: " + LargeFileUpload::messageProblemText();
    // The slow row's box carries the deadline's text after a newline, following the problem text.
    QTest::newRow("server reading 2 KB/s held the upload for hours")
        << "slow" << "big.mp4"
        << "problem: " + LargeFileUpload::messageProblemText() + "\n" + TransferDeadline::tooSlowText();
}

void TestLargeFileUpload::failureEndsClosed()
{
    QFETCH(QString, fault);
    QFETCH(QString, name);
    QFETCH(QString, box);
    // 128,000,000 bytes is the smallest size that takes the FTP path, so every row goes through
    // LargeFileUpload.
    makeSparse(m_fx.work("VIDEO/" + name), 128000000);
    const QString server = qEnvironmentVariable("ZO_FTP_HOST") + ':' + qEnvironmentVariable("ZO_FTP_PORT");
    const QString path = "/zolink/zobox/" + m_fx.account();
    // Each of these is set only by the rows that need it. The scoped ones keep the fake or proxy
    // alive until the end of the case, where its counters are read.
    QScopedPointer<FakeFtpServer> fake;
    QScopedPointer<CuttingFtpProxy> proxy;
    std::optional<TimeScale::ShortTimeouts> shorter;
    std::function<void()> eachTick;
    if (fault == "password") {
        m_upload->setAccount(server, qEnvironmentVariable("ZO_FTP_USER"), "wrong-password", path);
    } else if (fault == "down") {
        m_upload->setAccount("127.0.0.1:" + QString::number(closedPort()), "u", "p", path);
    } else if (fault == "folder") {
        QDir(m_fx.tree(m_fx.account() + "/VIDEO")).removeRecursively();
        // Three unconfirmed folder changes: the try time-out is the subject.
        shorter.emplace(10);
    } else if (fault == "cut") {
        // The server keeps a part and says the transfer went well.
        fake.reset(new FakeFtpServer);
        fake->replies.insert("CWD", "250 OK.\r\n");
        // 1,048,576 bytes kept out of 128,000,000, so the stored part is far smaller than the
        // file.
        fake->cutStoreAt = 1024 * 1024;
        m_upload->setAccount("127.0.0.1:" + QString::number(fake->port()), "u", "p", path);
    } else if (fault == "cut at the server") {
        // The real server keeps 16 MB of 128 and answers 226.
        proxy.reset(new CuttingFtpProxy(qEnvironmentVariable("ZO_FTP_HOST"),
                                        quint16(qEnvironmentVariableIntValue("ZO_FTP_PORT")), 16 * 1024 * 1024));
        m_upload->setAccount("127.0.0.1:" + QString::number(proxy->port()), qEnvironmentVariable("ZO_FTP_USER"),
                             qEnvironmentVariable("ZO_FTP_PASS"), path);
    } else if (fault == "slow") {
        fake.reset(new FakeFtpServer);
        fake->replies.insert("CWD", "250 OK.\r\n");
        // At 2048 bytes a second, 128,000,000 bytes would take 62,500 s (about 17 hours), so only
        // the deadline can end the row inside the 30 s the case allows.
        fake->readBytesPerSecond = 2048;
        m_upload->setAccount("127.0.0.1:" + QString::number(fake->port()), "u", "p", path);
        // The row is about the put's deadline: 0.5 s plus 128 MB at 64 MB/s.
        m_upload->setDeadline(TransferDeadline{500, 64 * 1000 * 1000});
    } else if (fault == "drop" || fault == "drop, then silent") {
        fake.reset(new FakeFtpServer);
        fake->replies.insert("CWD", "250 OK.\r\n");
        m_upload->setAccount("127.0.0.1:" + QString::number(fake->port()), "u", "p", path);
        // Once: the clean-up's own connection that follows must not be cut too.
        eachTick = [&fake, dropped = false, silent = fault != "drop"]() mutable {
            // Waits until more than 16,777,216 bytes are stored while a data socket is open, so
            // the drop lands mid-transfer.
            if (!dropped && fake->stored.size() > 16 * 1024 * 1024 && fake->dataSocket()) {
                // No 226: the control connection goes first.
                dropped = true;
                // Nothing greets the clean-up's connection.
                if (silent)
                    fake->greeting.clear();
                fake->closeControl();
                fake->closeData();
            }
        };
    }
    QSignalSpy failed(m_lists, &ListTransfers::sequenceFailed);
    QSignalSpy putFinished(m_api, &HttpFileApi::signalPutFileFinish);
    // Times the whole failure; the 30000 ms bound is half of drive's 60000 limit.
    QElapsedTimer clock;
    clock.start();

    QVERIFY(!upload(name, eachTick));
    QVERIFY2(clock.elapsed() < 30000, "the failure took too long");
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), 4);
    // An empty expected box means the failure is reported with no box at all, as in the folder
    // row.
    if (box.isEmpty()) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.at(0).startsWith(box), qPrintable(m_boxes.at(0)));
    }
    QCOMPARE(putFinished.count(), 0);
    QVERIFY(!m_api->lastSucceeded(HttpFileApi::OpUpload));
    QVERIFY(!m_api->statusLabel().contains("envoyé"));
    // A connection that failed does not stay announced as under way.
    if (fault == "down" || fault == "password")
        QCOMPARE(m_api->statusLabel(), QString("Connecter sur le serveur"));
    QCOMPARE(m_upload->step(), 0);
    QVERIFY(!m_upload->running());
    QVERIFY(!m_upload->connection());
    // Every recorded connection, including any opened for clean-up, must end deleted. QTRY waits,
    // because deletion can follow the reported failure.
    for (const QPointer<QFtp> &connection : m_connections)
        QTRY_VERIFY(connection.isNull());
    // No part of the file is left under its final name: removed behind the
    // failure told.
    QTRY_VERIFY(!QFile::exists(m_fx.tree(m_fx.account() + "/VIDEO/" + name)));
    // Only rows run against FakeFtpServer read its counters. drop and cut must have used one data
    // connection, so the put was not retried.
    if (fault == "drop" || fault == "cut")
        QTRY_VERIFY(fake->dataConnections == 1);
    // The partial file on the fake must be removed with DELE under the file's own name.
    if (fault == "drop" || fault == "cut" || fault == "slow")
        QTRY_VERIFY2(fake->received.contains("DELE " + name), qPrintable(fake->received.join('\n')));
    // The proxy passed exactly 16,777,216 bytes to the real server and swallowed the rest.
    if (proxy) {
        QCOMPARE(proxy->forwarded, qint64(16 * 1024 * 1024));
        QVERIFY(proxy->swallowed > 0);
    }
}

// A put that has failed is told by the event that shows it (the data
// channel's close, the server's reply), not by the put's stall time-out,
// kept at its full length as the measure: the log names what ended it.
void TestLargeFileUpload::failureToldWhenKnown_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("data channel cut at the desk, the server waiting: told after the minute without progress")
        << "cut at the desk";
    QTest::newRow("server's 226 while the desk still sent, its side no longer read: told after the minute")
        << "226, held";
    QTest::newRow("server's error reply while the data channel stays open and unread: told at the reply")
        << "451, held";
}

void TestLargeFileUpload::failureToldWhenKnown()
{
    QFETCH(QString, fault);
    const QString name = "big.mp4";
    makeSparse(m_fx.work("VIDEO/" + name), 128000000);
    const QString path = "/zolink/zobox/" + m_fx.account();
    QScopedPointer<CuttingFtpProxy> proxy;
    QScopedPointer<FakeFtpServer> fake;
    std::function<void()> eachTick;
    // The 451 row needs a scripted server; the other two rows put a CuttingFtpProxy in front of
    // the real server, cutting at 16 MiB on the client side or holding the server side.
    if (fault == "451, held") {
        fake.reset(new FakeFtpServer);
        fake->replies.insert("CWD", "250 OK.\r\n");
        m_upload->setAccount("127.0.0.1:" + QString::number(fake->port()), "u", "p", path);
        // Acts once, as soon as at least 4,194,304 bytes are stored while a data socket is open.
        eachTick = [&fake, answered = false]() mutable {
            QTcpSocket *data = fake->dataSocket();
            if (answered || !data || fake->stored.size() < 4 * 1024 * 1024)
                return;
            answered = true;
            // The server gives up on the file but leaves its side open, unread.
            data->disconnect(fake.data());
            // A one-byte read buffer that nobody drains stops the socket from reading the network,
            // so the client's writes back up while the 451 arrives on the control connection.
            data->setReadBufferSize(1);
            fake->send("451 Requested action aborted: local error in processing.\r\n");
        };
    } else {
        proxy.reset(new CuttingFtpProxy(qEnvironmentVariable("ZO_FTP_HOST"),
                                        quint16(qEnvironmentVariableIntValue("ZO_FTP_PORT")), 16 * 1024 * 1024,
                                        fault == "cut at the desk" ? CuttingFtpProxy::ClientSide
                                                                   : CuttingFtpProxy::ServerSideHeld));
        m_upload->setAccount("127.0.0.1:" + QString::number(proxy->port()), qEnvironmentVariable("ZO_FTP_USER"),
                             qEnvironmentVariable("ZO_FTP_PASS"), path);
    }
    // The logs are read from LOG under ZOMANAGER_WORKDIR; mkpath must succeed so that the later
    // listing is of a real folder.
    const QString logs = qEnvironmentVariable("ZOMANAGER_WORKDIR") + "/LOG/";
    QVERIFY(QDir().mkpath(logs));
    QSignalSpy failed(m_lists, &ListTransfers::sequenceFailed);

    QVERIFY(!upload(name, eachTick));
    QCOMPARE(failed.count(), 1);
    // Exactly one box, and it is the problem text, whichever event ended the put.
    QCOMPARE(m_boxes, QStringList{"problem: " + LargeFileUpload::messageProblemText()});
    QString log;
    // Joins every matching log file. The first check rules out one message, and the second
    // requires the FTP upload error line, so the log shows that the error ended the put.
    for (const QString &file : QDir(logs).entryList({"*-OrvexLog.log"}))
        log += QString::fromUtf8(SequenceFixture::readFile(logs + file));
    QVERIFY2(!log.contains("aucun progrès"), qPrintable(log));
    QVERIFY2(log.contains("-->FTP: Erreur=Uploading file failed:"), qPrintable(log));
    QCOMPARE(m_upload->step(), 0);
    QVERIFY(!m_upload->connection());
    // No part is left under the final name.
    QTRY_VERIFY(!QFile::exists(m_fx.tree(m_fx.account() + "/VIDEO/" + name)));
}

void TestLargeFileUpload::sizeByListing_data()
{
    QTest::addColumn<qint64>("listed");
    QTest::addColumn<bool>("sent");
    // With SIZE refused, only LIST can show the stored size. A listed size equal to the
    // 128,000,000-byte file counts as sent; a smaller one counts as a part.
    QTest::newRow("SIZE refused, listing shows the whole file") << qint64(128000000) << true;
    QTest::newRow("SIZE refused, listing shows a part") << qint64(50000000) << false;
}

void TestLargeFileUpload::sizeByListing()
{
    QFETCH(qint64, listed);
    QFETCH(bool, sent);
    makeSparse(m_fx.work("VIDEO/big.mp4"), 128000000);
    FakeFtpServer fake;
    fake.replies.insert("CWD", "250 OK.\r\n");
    fake.replies.insert("SIZE", "502 Command not implemented.\r\n");
    // One LIST line carrying the row's size as the size column; the rest of the line is fixed.
    fake.listData = "-rw-r--r-- 1 zo zo " + QByteArray::number(listed) + " Jan 01 10:00 big.mp4\r\n";
    m_upload->setAccount("127.0.0.1:" + QString::number(fake.port()), "u", "p", "/zolink/zobox/" + m_fx.account());

    // The outcome follows only the listed size: LIST must have been asked, and a part gives one
    // box.
    QCOMPARE(upload("big.mp4"), sent);
    QVERIFY(fake.received.contains("LIST big.mp4"));
    QCOMPARE(m_boxes.size(), sent ? 0 : 1);
    // The part goes behind the failure told.
    QTRY_COMPARE(fake.received.contains("DELE big.mp4"), !sent);
}

void TestLargeFileUpload::singleUpload_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code"); // 0: sent
    QTest::newRow("sent") << qEnvironmentVariable("ZO_FTP_PASS") << 0;
    // A refused login must end the one-file upload with code 8 on the first try.
    QTest::newRow("wrong password: code 8 at once") << "wrong-password" << 8;
}

void TestLargeFileUpload::singleUpload()
{
    QFETCH(QString, password);
    QFETCH(int, code);
    m_upload->setAccount(qEnvironmentVariable("ZO_FTP_HOST") + ':' + qEnvironmentVariable("ZO_FTP_PORT"),
                         qEnvironmentVariable("ZO_FTP_USER"), password, "/zolink/zobox/" + m_fx.account());
    makeSparse(m_fx.work("VIDEO/one.mp4"), 128000000);
    QSignalSpy failed(m_lists, &ListTransfers::sequenceFailed);
    QSignalSpy handedOver(m_api, &HttpFileApi::signalEnvoiGrosFichier);

    // FtpPutOneFile sends one named file instead of the list, with the same callbacks and limit as
    // upload(), but without connection tracking.
    const bool sent = SequenceFixture::drive([&] { return m_lists->FtpPutOneFile(m_fx.work("VIDEO/one.mp4"), "one.mp4"); },
                                             [&] { return m_lists->lastFailed(); }, 60000);
    QCOMPARE(sent, code == 0);
    // One try only: a failed FTP upload has shown its box already.
    QCOMPARE(handedOver.count(), 1);
    // Code 8 must also show exactly one box; a success must leave the whole 128,000,000 bytes on
    // the server.
    QCOMPARE(failed.count(), code == 0 ? 0 : 1);
    if (code) {
        QCOMPARE(failed.at(0).at(0).toInt(), code);
        QCOMPARE(m_boxes.size(), 1);
    } else {
        QCOMPARE(QFileInfo(m_fx.tree(m_fx.account() + "/VIDEO/one.mp4")).size(), qint64(128000000));
    }
}

void TestLargeFileUpload::passwordNeverShown()
{
    // A password the server refuses, made distinct by a suffix, so the upload must fail and any
    // copy of it in the text searched below stands out.
    const QString password = qEnvironmentVariable("ZO_FTP_PASS") + "-Xq7";
    m_upload->setAccount(qEnvironmentVariable("ZO_FTP_HOST") + ':' + qEnvironmentVariable("ZO_FTP_PORT"),
                         qEnvironmentVariable("ZO_FTP_USER"), password, "/zolink/zobox/" + m_fx.account());
    makeSparse(m_fx.work("VIDEO/big.mp4"), 128000000);
    g_messages.clear();
    // Turns on debug output of zo.ftp, so FTP debug messages are captured and searched too.
    QLoggingCategory::setFilterRules("zo.ftp.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const bool ok = upload("big.mp4");
    // Restored right after the upload, before any QVERIFY can return early and leave capture
    // installed.
    qInstallMessageHandler(previous);
    QVERIFY(!ok);
    // The text searched is every captured message, every box, the status label and every file in
    // the work LOG folder.
    QStringList seen = g_messages + m_boxes;
    seen << m_api->statusLabel();
    for (const QString &name : QDir(m_fx.work("LOG")).entryList(QDir::Files))
        seen << QString::fromUtf8(SequenceFixture::readFile(m_fx.work("LOG/") + name));
    // Non-empty text shows that something was captured, so the password check below is not
    // vacuous.
    QVERIFY(!seen.join('\n').isEmpty());
    QVERIFY2(!seen.join('\n').contains(password), "the FTP password was shown or logged");
}

QTEST_GUILESS_MAIN(TestLargeFileUpload)
#include "tst_largefileupload_standin.moc"
