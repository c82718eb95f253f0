// The HTTP file API without a server: local mode, the large-file rule,
// invalid URLs, the request log line, and replies played by the test.
#include "../sync/ParamFixture.h"
#include "AppGlobals.h"
#include "HttpFileApi.h"
#include "RenameFault.h"
#include "TestFiles.h"
#include "TransferLists.h"
#include "TransferSlots.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A reply that ends without a network error after `body`, announcing
// `length` bytes: what Qt gives when a connection drops mid-body at an
// unlucky moment.
class PlayedReply : public QNetworkReply
{
public:
    PlayedReply(const QNetworkRequest &request, int status, const QByteArray &body, qint64 length, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setHeader(QNetworkRequest::ContentLengthHeader, length);
        open(QIODevice::ReadOnly);
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit metaDataChanged();
                emit readyRead();
                setFinished(true);
                emit finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(m_body.size()) - m_pos);
        memcpy(data, m_body.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

class PlayedManager : public QNetworkAccessManager
{
public:
    int status = 200;
    QByteArray body;
    qint64 length = 0;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new PlayedReply(request, status, body, length, this);
    }
};

QString flagsSet(const HttpFileApi &api)
{
    QStringList set;
    for (int i = 0; i < HttpFileApi::DoneFlagCount; ++i) {
        if (api.doneFlag(i))
            set << QString::number(i);
    }
    return set.join(',');
}

} // namespace

class HttpFileApiTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void localMode_data();
    void localMode();
    void localReplaceLeavesAWholeFile_data();
    void localReplaceLeavesAWholeFile();
    void putFileTarget_data();
    void putFileTarget();
    void getFileIntoUnwritableFolder();
    void uploadThatCannotBeSentSendsNothing_data();
    void uploadThatCannotBeSentSendsNothing();
    void largeFileRule_data();
    void largeFileRule();
    void invalidUrlFailsAtOnce_data();
    void invalidUrlFailsAtOnce();
    void logMasksHostAndPassword();
    void playedDownload_data();
    void playedDownload();
    void deleteAnsweredNotFound_data();
    void deleteAnsweredNotFound();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void configure(HttpFileApi &api, bool local) const;

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_work;
};

void HttpFileApiTest::initTestCase()
{
    // ClassLog writes under ZOMANAGER_WORKDIR, read once per call.
    static QTemporaryDir logs;
    qputenv("ZOMANAGER_WORKDIR", logs.path().toUtf8());
    QDir(logs.path()).mkpath("LOG");
}

void HttpFileApiTest::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_work = path("work/");
    for (const char *folder : {"DATA", "TEMP", "IMAGE", "LOG"})
        QDir(m_work).mkpath(folder);
    ApplicationPath = m_work;

    writeFile(path("loc/zo_acc/IMAGE/old.png"), "server copy");
    writeFile(path("loc/zo_acc/BOX1/PLAYER.orvex"), paramText("player"));
    QDir().mkpath(path("loc/zo_acc/PLAYLIST-a"));
    writeFile(path("loc/Production/Reports/r.log"), "report");
    writeFile(path("loc/DEFAULT/PLAYER.orvex"), "default player");
    writeFile(path("loc/zo_b/30001/PLAYER.orvex"), "other account");
    QDir().mkpath(path("loc/Validation"));
    writeFile(m_work + "IMAGE/new.png", "new picture");
    writeFile(m_work + "TEMP/INFO.orvex", "info");
}

void HttpFileApiTest::configure(HttpFileApi &api, bool local) const
{
    api.setWorkFolder(m_work);
    api.setAccountFolder("/zolink/zobox/zo_acc");
    api.setLocalMode(local, path("loc"));
}

void HttpFileApiTest::localMode_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("signals");
    QTest::addColumn<int>("retries");
    QTest::addColumn<QStringList>("after");

    // signals: counts of ListFichier, GetFileFinish, SupprimerFichier, PutFileFinish, MkdirFinish
    QTest::newRow("scan the account") << "scan" << QStringList{""} << "4" << "L1 G0 S0 P0 M0" << 2
                                      << QStringList{"boxes:BOX1,PLAYLIST-a", "files:"};
    QTest::newRow("scan outside the account")
        << "scan" << QStringList{"/zolink/zobox/Production/Reports"} << "4" << "L1 G0 S0 P0 M0" << 2
        << QStringList{"files:r.log"};
    QTest::newRow("scan a missing folder") << "scan" << QStringList{"NOPE"} << "4" << "L1 G0 S0 P0 M0" << 2
                                           << QStringList{"files:"};
    QTest::newRow("download") << "download" << QStringList{"BOX1", "PLAYER.orvex", "DATA/PLAYER.orvex"} << "1"
                              << "L0 G1 S0 P0 M0" << 0
                              << QStringList{"work/DATA/PLAYER.orvex=" + paramText("player"), "label:"};
    QTest::newRow("download of a missing file")
        << "download" << QStringList{"BOX1", "x.orvex", "DATA/x.orvex"} << "1" << "L0 G1 S1 P0 M0" << 0
        << QStringList{"work/DATA/x.orvex=<missing>", "removed:DATA/x.orvex"};
    QTest::newRow("upload to /IMAGE") << "upload" << QStringList{"new.png", "IMAGE/", "/IMAGE"} << "3"
                                      << "L0 G0 S0 P1 M0" << 0
                                      << QStringList{"loc/zo_acc/IMAGE/new.png=new picture", "label:"};
    QTest::newRow("upload to the account folder") << "upload" << QStringList{"new.png", "IMAGE/", ""} << "3"
                                                  << "L0 G0 S0 P1 M0" << 0
                                                  << QStringList{"loc/zo_acc/new.png=new picture"};
    // Regression: the copy in place was deleted before the copy failed.
    QTest::newRow("upload of a missing file keeps the copy in place")
        << "upload" << QStringList{"old.png", "IMAGE/", "/IMAGE"} << "2,3" << "L0 G0 S0 P1 M0" << 0
        << QStringList{"loc/zo_acc/IMAGE/old.png=server copy"};
    QTest::newRow("rename") << "rename" << QStringList{"PLAYLIST-a", "PLAYLIST-b"} << "8" << "L0 G0 S0 P0 M0" << 0
                            << QStringList{"dir:loc/zo_acc/PLAYLIST-b", "nodir:loc/zo_acc/PLAYLIST-a"};
    QTest::newRow("rename with an empty new path sends nothing")
        << "rename" << QStringList{"PLAYLIST-a", ""} << "" << "L0 G0 S0 P0 M0" << 2
        << QStringList{"dir:loc/zo_acc/PLAYLIST-a"};
    QTest::newRow("delete a file") << "deleteFile" << QStringList{"IMAGE/old.png"} << "6" << "L0 G0 S0 P0 M0" << 0
                                   << QStringList{"loc/zo_acc/IMAGE/old.png=<missing>"};
    QTest::newRow("delete a folder") << "deleteDir" << QStringList{"BOX1"} << "9" << "L0 G0 S0 P0 M0" << 0
                                     << QStringList{"nodir:loc/zo_acc/BOX1"};
    // Regression: local mode told the add-a-box page of a rename, not of a new folder.
    QTest::newRow("create a folder") << "createDir" << QStringList{"BOX2"} << "7" << "L0 G0 S0 P0 M1" << 0
                                     << QStringList{"dir:loc/zo_acc/BOX2"};
    QTest::newRow("delete a folder outside LOCALPATH is refused")
        << "deleteDir" << QStringList{"../../work"} << "9" << "L0 G0 S0 P0 M0" << 0 << QStringList{"dir:work/DATA"};
    QTest::newRow("upload outside LOCALPATH is refused")
        << "upload" << QStringList{"new.png", "IMAGE/", "../../work/TEMP"} << "2,3" << "L0 G0 S0 P1 M0" << 0
        << QStringList{"work/TEMP/new.png=<missing>"};
    // Local mode keeps to the account's own folder, not to LOCALPATH.
    for (const QString &other : {QStringLiteral("../zo_b/30001"), QStringLiteral("/zolink/zobox/zo_b/30001")}) {
        const QByteArray how = other.startsWith("..") ? "by dot-dot" : "by its tree path";
        QTest::addRow("upload into another account %s wrote there", how.constData())
            << "upload" << QStringList{"new.png", "IMAGE/", other} << "2,3" << "L0 G0 S0 P1 M0" << 0
            << QStringList{"loc/zo_b/30001/new.png=<missing>"};
        QTest::addRow("delete of another account's folder %s", how.constData())
            << "deleteDir" << QStringList{other} << "9" << "L0 G0 S0 P0 M0" << 0 << QStringList{"dir:loc/zo_b/30001"};
        QTest::addRow("rename of another account's folder %s", how.constData())
            << "rename" << QStringList{other, "BOX9"} << "8" << "L0 G0 S0 P0 M0" << 0
            << QStringList{"dir:loc/zo_b/30001", "nodir:loc/zo_acc/BOX9"};
        QTest::addRow("download from another account %s", how.constData())
            << "download" << QStringList{other, "PLAYER.orvex", "DATA/PLAYER.orvex"} << "1" << "L0 G1 S1 P0 M0" << 0
            << QStringList{"work/DATA/PLAYER.orvex=<missing>"};
    }
}

void HttpFileApiTest::localMode()
{
    QFETCH(QString, op);
    QFETCH(QStringList, args);
    QFETCH(QStringList, after);

    HttpFileApi api;
    configure(api, true);
    api.setRetryCounter(2);
    QSignalSpy list(&api, &HttpFileApi::signalListFichier);
    QSignalSpy got(&api, &HttpFileApi::signalGetFileFinish);
    QSignalSpy removed(&api, &HttpFileApi::signalSupprimerFichier);
    QSignalSpy put(&api, &HttpFileApi::signalPutFileFinish);
    QSignalSpy mkdir(&api, &HttpFileApi::signalMkdirFinish);
    api.setStatusLabel("busy");

    if (op == "scan") {
        api.scanFile(args.at(0));
    } else if (op == "download") {
        QVERIFY(api.openTransferFile(m_work + args.at(2)));
        api.downloadFileHttp(args.at(0), args.at(1));
    } else if (op == "upload") {
        api.doUploadFileHttp(args.at(0), m_work + args.at(1), args.at(2));
    } else if (op == "rename") {
        api.renameDirFileHttp(args.at(0), args.at(1));
    } else if (op == "deleteFile") {
        api.deleteFileHttp(args.at(0));
    } else if (op == "deleteDir") {
        api.deleteDirHttp(args.at(0));
    } else if (op == "createDir") {
        api.createDirHttp(args.at(0));
    }

    // At once, without a reply.
    QCOMPARE(api.requestsInFlight(), 0);
    QTEST(flagsSet(api), "flags");
    QTEST(QString("L%1 G%2 S%3 P%4 M%5").arg(list.count()).arg(got.count()).arg(removed.count())
              .arg(put.count()).arg(mkdir.count()),
          "signals");
    QTEST(api.retryCounter(), "retries");
    if (list.count())
        QCOMPARE(list.at(0).at(0).toStringList(), api.lists()->transferFiles());

    for (const QString &check : after) {
        const int eq = check.indexOf('=');
        if (check.startsWith("boxes:")) {
            QStringList boxes = api.lists()->boxList();
            boxes.sort();
            QCOMPARE(boxes.join(','), check.mid(6));
        }
        if (check.startsWith("boxes:"))
            continue;
        if (check.startsWith("files:"))
            QCOMPARE(api.lists()->transferFiles().join(','), check.mid(6));
        else if (check.startsWith("label:"))
            QCOMPARE(api.statusLabel(), check.mid(6));
        else if (check.startsWith("removed:"))
            QCOMPARE(removed.at(0).at(0).toString(), check.mid(8));
        else if (check.startsWith("dir:"))
            QVERIFY2(QFileInfo(path(check.mid(4))).isDir(), qPrintable(check));
        else if (check.startsWith("nodir:"))
            QVERIFY2(!QFileInfo::exists(path(check.mid(6))), qPrintable(check));
        else
            QCOMPARE(QString::fromUtf8(readFile(path(check.left(eq)))), check.mid(eq + 1));
    }
}

void HttpFileApiTest::localReplaceLeavesAWholeFile_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("fault");
    QTest::newRow("kill while the server folder's login file was replaced left none") << "upload" << "kill";
    QTest::newRow("kill while a local download replaced the local copy left none") << "download" << "kill";
    QTest::newRow("replace refused by the disk keeps the server folder's file") << "upload" << "refuse";
    QTest::newRow("full disk during the copy keeps the server folder's file") << "upload" << "full disk";
}

void HttpFileApiTest::localReplaceLeavesAWholeFile()
{
    QFETCH(QString, op);
    QFETCH(QString, fault);
    const QByteArray old(20000, 'o');
    const QByteArray fresh = paramText(QString(64 * 1024, 'n'));
    // The upload replaces the server folder's copy, the download the work folder's.
    const QString server = path("loc/zo_acc/LoginCrypt.orvex");
    const QString local = m_work + "LoginCrypt.orvex";
    const QString target = op == "upload" ? server : local;
    writeFile(target, old);
    writeFile(op == "upload" ? local : server, fresh);

    // A child process takes the kill; this one looks at what it left.
    const std::string ended = RenameFault::endOfChild(
        [&] {
            if (fault == "full disk") {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &limit);
            } else {
                RenameFault::armedName = "LoginCrypt.orvex";
                RenameFault::refuse = fault == "refuse";
            }
            HttpFileApi api;
            configure(api, true);
            if (op == "upload") {
                api.doUploadFileHttp("LoginCrypt.orvex", m_work, "");
            } else if (api.openTransferFile(local)) {
                api.downloadFileHttp("", "LoginCrypt.orvex");
            }
            return api.lastSucceeded(op == "upload" ? HttpFileApi::OpUpload : HttpFileApi::OpDownload) ? 0 : 1;
        },
        fault == "kill");
    QVERIFY2(ended.empty(), ended.c_str());
    QCOMPARE(readFile(target).size(), old.size());
    QCOMPARE(readFile(target), old);
    if (fault != "kill")
        QCOMPARE(QDir(QFileInfo(target).path()).entryList({"*LoginCrypt*"}, QDir::Files | QDir::Hidden),
                 QStringList{"LoginCrypt.orvex"});
}

void HttpFileApiTest::putFileTarget_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("target");

    QTest::newRow("Validation is the shared folder") << "TEMP/INFO.orvex" << "Validation" << "loc/Validation/INFO.orvex";
    QTest::newRow("any other folder is the account's") << "TEMP/INFO.orvex" << "BOX1" << "loc/zo_acc/BOX1/INFO.orvex";
    // Regression: every occurrence of the name was cut out of the folder part too.
    QTest::newRow("name repeated in the folder part")
        << "INFO.orvex.d/INFO.orvex" << "BOX1" << "loc/zo_acc/BOX1/INFO.orvex";
}

void HttpFileApiTest::putFileTarget()
{
    QFETCH(QString, origin);
    QFETCH(QString, folder);
    QFETCH(QString, target);
    writeFile(m_work + origin, "info");

    HttpFileApi api;
    configure(api, true);
    TransferSlots transfers(&api);
    QSignalSpy put(&api, &HttpFileApi::signalPutFileFinish);

    transfers.slotPutFile(m_work + origin, folder, "INFO.orvex");

    QCOMPARE(put.count(), 1);
    QCOMPARE(flagsSet(api), "3");
    QCOMPARE(readFile(path(target)), QByteArray("info"));
}

void HttpFileApiTest::getFileIntoUnwritableFolder()
{
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://127.0.0.1:9/");
    TransferSlots transfers(&api);
    QSignalSpy box(&transfers, &TransferSlots::signalImpossibleSauvegarder);
    QSignalSpy got(&api, &HttpFileApi::signalGetFileFinish);

    transfers.slotGetFile("/zolink/zobox/DEFAULT", "PLAYER.orvex", m_work + "NO/SUCH", "PLAYER.orvex");

    QCOMPARE(box.count(), 1);
    QVERIFY(box.at(0).at(0).toString().startsWith("Impossible de sauvegarder le fichier PLAYER.orvex: "));
    // The waiting machine is released at once; nothing is sent.
    QCOMPARE(got.count(), 1);
    QCOMPARE(flagsSet(api), "1");
    QCOMPARE(api.requestsInFlight(), 0);
}

void HttpFileApiTest::uploadThatCannotBeSentSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // Regression: a missing source was posted as an empty file over the server's copy.
    QTest::newRow("missing source") << "gone.png" << "Impossible de lire le fichier gone.png.";
    QTest::newRow("quote in the name") << "a\"b.png" << "Nom de fichier refusé: a\"b.png";
    QTest::newRow("line break in the name") << "a\r\nX: y.png" << "Nom de fichier refusé: a X: y.png";
}

void HttpFileApiTest::uploadThatCannotBeSentSendsNothing()
{
    QFETCH(QString, name);
    if (name != "gone.png")
        writeFile(m_work + "IMAGE/" + name, "x");
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://127.0.0.1:9/");
    QSignalSpy put(&api, &HttpFileApi::signalPutFileFinish);

    api.doUploadFileHttp(name, m_work + "IMAGE/", "/IMAGE");

    QCOMPARE(api.requestsInFlight(), 0);
    QCOMPARE(flagsSet(api), "2,3");
    QCOMPARE(put.count(), 1);
    QTEST(api.statusLabel(), "label");
}

void HttpFileApiTest::largeFileRule_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("toFtp");
    QTest::newRow("127,999,999 bytes by HTTP") << qint64(127999999) << false << false;
    QTest::newRow("128,000,000 bytes to FTP") << qint64(128000000) << false << true;
    QTest::newRow("128,000,000 bytes copied in local mode") << qint64(128000000) << true << false;
}

void HttpFileApiTest::largeFileRule()
{
    QFETCH(qint64, size);
    QFETCH(bool, local);
    QFETCH(bool, toFtp);
    QFile big(m_work + "VIDEO/big.mp4");
    QDir(m_work).mkpath("VIDEO");
    QDir().mkpath(path("loc/zo_acc/VIDEO"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(size)); // sparse
    big.close();

    HttpFileApi api;
    configure(api, local);
    api.setBaseUrl("http://127.0.0.1:9/");
    api.setDoneFlag(0, true);
    QSignalSpy ftp(&api, &HttpFileApi::signalEnvoiGrosFichier);

    api.doUploadFileHttp("big.mp4", m_work + "VIDEO/", "/VIDEO");

    QCOMPARE(ftp.count(), toFtp ? 1 : 0);
    if (toFtp) {
        QCOMPARE(ftp.at(0), QVariantList({"big.mp4", "/VIDEO"}));
        QCOMPARE(api.largeFileName(), "big.mp4");
        QCOMPARE(api.largeFileFolder(), "/VIDEO");
        QCOMPARE(flagsSet(api), "");
        QCOMPARE(api.requestsInFlight(), 0);
    } else if (local) {
        QCOMPARE(QFileInfo(path("loc/zo_acc/VIDEO/big.mp4")).size(), size);
        QCOMPARE(flagsSet(api), "0,3");
    } else {
        QCOMPARE(api.requestsInFlight(), 1);
        QCOMPARE(api.statusLabel(), "Envoi du fichier big.mp4...");
        api.abortAll();
    }
}

void HttpFileApiTest::invalidUrlFailsAtOnce_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("download") << true;
    QTest::newRow("scan") << false;
}

void HttpFileApiTest::invalidUrlFailsAtOnce()
{
    QFETCH(bool, download);
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://[::1/");
    QSignalSpy invalid(&api, &HttpFileApi::signalInvalidUrl);
    QSignalSpy list(&api, &HttpFileApi::signalListFichier);
    QSignalSpy removed(&api, &HttpFileApi::signalSupprimerFichier);

    if (download) {
        QVERIFY(api.openTransferFile(m_work + "DATA/PLAYER.orvex"));
        api.downloadFileHttp("BOX1", "PLAYER.orvex");
        QCOMPARE(flagsSet(api), "1");
        QCOMPARE(removed.count(), 1);
        QVERIFY(!QFile::exists(m_work + "DATA/PLAYER.orvex"));
    } else {
        api.scanFile(QString());
        QCOMPARE(flagsSet(api), "4");
        QCOMPARE(list.count(), 1);
        QVERIFY(list.at(0).at(0).toStringList().isEmpty());
    }
    QCOMPARE(invalid.count(), 1);
    QCOMPARE(api.requestsInFlight(), 0);
}

void HttpFileApiTest::logMasksHostAndPassword()
{
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://user:secret@127.0.0.1:9/");
    api.scanFile("BOX1");
    QTRY_VERIFY(api.doneFlag(4));

    QDir logs(qEnvironmentVariable("ZOMANAGER_WORKDIR") + "/LOG");
    QString text;
    for (const QString &name : logs.entryList({"*-OrvexLog.log"}))
        text += QString::fromUtf8(readFile(logs.filePath(name)));
    QVERIFY(text.contains("scanFile->URL://****127.0.0.1/zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=zo_acc/BOX1"));
    QVERIFY(text.contains("------->Http Erreur:"));
    QVERIFY(!text.contains("secret"));
}

void HttpFileApiTest::playedDownload_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("ok");
    QTest::newRow("cut-off download ended without an error") << qint64(100) << false;
    QTest::newRow("whole download") << qint64(23) << true;
}

void HttpFileApiTest::playedDownload()
{
    QFETCH(qint64, length);
    QFETCH(bool, ok);
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://127.0.0.1:9/");
    auto *manager = new PlayedManager;
    manager->body = QByteArray(23, 'x');
    manager->length = length;
    api.setNetworkAccessManager(manager);
    QSignalSpy removed(&api, &HttpFileApi::signalSupprimerFichier);

    writeFile(m_work + "IMAGE/x.png", "older copy");
    QVERIFY(api.openTransferFile(m_work + "IMAGE/x.png"));
    api.downloadFileHttp("IMAGE", "x.png");
    QTRY_VERIFY(api.doneFlag(1));

    QCOMPARE(api.lastSucceeded(HttpFileApi::OpDownload), ok);
    QCOMPARE(QFile::exists(m_work + "IMAGE/x.png"), ok);
    QCOMPARE(removed.count(), ok ? 0 : 1);
    if (ok)
        QCOMPARE(readFile(m_work + "IMAGE/x.png"), QByteArray(23, 'x'));
}

void HttpFileApiTest::deleteAnsweredNotFound_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("flag");
    QTest::newRow("resent file delete answered 404") << false << 6;
    QTest::newRow("resent folder delete answered 404") << true << 9;
}

// The first delete went through and its answer was lost; Qt sent it again.
void HttpFileApiTest::deleteAnsweredNotFound()
{
    QFETCH(bool, folder);
    QFETCH(int, flag);
    HttpFileApi api;
    configure(api, false);
    api.setBaseUrl("http://127.0.0.1:9/");
    auto *manager = new PlayedManager;
    manager->status = 404;
    manager->body = "no such file";
    manager->length = manager->body.size();
    api.setNetworkAccessManager(manager);

    if (folder)
        api.deleteDirHttp("PLAYLIST-a");
    else
        api.deleteFileHttp("IMAGE/old.png");
    QTRY_VERIFY(api.doneFlag(flag));
    QVERIFY(api.lastSucceeded(folder ? HttpFileApi::OpDeleteDir : HttpFileApi::OpDeleteFile));
}

QTEST_GUILESS_MAIN(HttpFileApiTest)
#include "tst_httpfileapi.moc"
