// The HTTP file API against the stand-in server on loopback: what reaches
// the server (its request log), and how replies, faults and hostile names
// are handled.
#include "../sync/ParamFixture.h"
#include "AppGlobals.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "StandIn.h"
#include "TestFiles.h"
#include "TransferLists.h"
#include "TransferSlots.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Builds "key=value" pairs from the logged request's query object and sorts them before joining
// with '&', so a row's expected query matches whatever key order the client sent; e.g.
// {PathOldName:"a", PathNewName:"b"} gives "PathNewName=b&PathOldName=a". An empty nocache value
// is kept as "nocache=", so a row expecting %U then fails.
QString sortedQuery(const QJsonObject &entry)
{
    QStringList pairs;
    const QJsonObject query = entry.value("query").toObject();
    // A value no cache has seen: shown as %U.
    for (auto it = query.begin(); it != query.end(); ++it) {
        const QString value = it.value().toString();
        pairs << it.key() + '=' + (it.key() == "nocache" && !value.isEmpty() ? "%U" : value);
    }
    pairs.sort();
    return pairs.join('&');
}

// Concatenates every "*-OrvexLog.log" file in the LOG folder under ZOMANAGER_WORKDIR, the folder
// set up in initTestCase; it returns an empty string when no such file exists yet.
QString consoleLog()
{
    QDir logs(qEnvironmentVariable("ZOMANAGER_WORKDIR") + "/LOG");
    QString text;
    for (const QString &name : logs.entryList({"*-OrvexLog.log"}))
        text += QString::fromUtf8(readFile(logs.filePath(name)));
    return text;
}

// Lists files only, hidden and system ones included, so an empty folder never shows up;
// mid(folder.size()) strips the prefix, e.g. "/tmp/q/work/DATA/ok.png" under "/tmp/q" gives
// "/work/DATA/ok.png", which is the form hostileNames compares against.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size());
    files.sort();
    return files;
}

} // namespace

// Each test talks to the StandIn server on loopback; init gives every test function and data row
// its own account folder and work folder, and cleanup removes them again.
class HttpFileApiStandInTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void urlTable_data();
    void urlTable();
    void scanSorting_data();
    void scanSorting();
    void retriedScanFillsListsOnce();
    void failedDownload_data();
    void failedDownload();
    void uploadAnswered500();
    void cacheDeafToRevalidation();
    void statusPollDuringDownload();
    void hostileNames_data();
    void hostileNames();
    void encodedNames_data();
    void encodedNames();
    void sparseFileBelowTheLimitArrivesWhole();
    void stalledReply_data();
    void stalledReply();
    void knownSizeBoundsTheFetch_data();
    void knownSizeBoundsTheFetch();
    void standInRefusesPathsOutsideItsTree_data();
    void standInRefusesPathsOutsideItsTree();
    void standInListsDotsFirst();

private:
    HttpFileApi *makeApi();
    // An empty relative path yields the StandIn root with a trailing slash.
    QString tree(const QString &relative = QString()) const { return StandIn::root() + '/' + relative; }
    // The account folder name as it appears in server paths and logged queries.
    QString account() const { return "zo_" + m_name; }
    // Lets table rows and names refer to this test's files, e.g. "P%A.orvex" with m_name "t77x3y"
    // becomes "Pt77x3y.orvex".
    QString expand(QString text) const { return text.replace("%A", m_name); }

    // Replaced in init, which deletes the previous test's folder along with its work tree.
    QScopedPointer<QTemporaryDir> m_dir;
    // Ends with '/', so callers append "DATA/…" or "IMAGE/…" directly.
    QString m_work;
    // Also used as the text that picks this test's requests out of the server log.
    QString m_name;
    // Destroyed in cleanup before the server tree is removed.
    QScopedPointer<HttpFileApi> m_api;
};

void HttpFileApiStandInTest::initTestCase()
{
    ZO_NEED_STANDIN();
    // Static, so the folder outlives this function and stays in place for the whole run; a local
    // would be deleted on return, leaving ZOMANAGER_WORKDIR naming a removed folder.
    static QTemporaryDir logs;
    qputenv("ZOMANAGER_WORKDIR", logs.path().toUtf8());
    // consoleLog reads from this LOG folder.
    QDir(logs.path()).mkpath("LOG");
}

void HttpFileApiStandInTest::init()
{
    // Counts across all test functions and data rows, so no two share an account; the trailing 'y'
    // keeps one name from containing another, e.g. "t43x1y" does not occur inside "t43x12y".
    static int counter = 0;
    m_name = QString("t%1x%2y").arg(QCoreApplication::applicationPid()).arg(++counter);
    m_dir.reset(new QTemporaryDir);
    // Creating a temporary folder can fail; every later path depends on it.
    QVERIFY(m_dir->isValid());
    m_work = m_dir->filePath("work/");
    // The client's work layout; tests write local files into these folders before any transfer
    // starts.
    for (const char *folder : {"DATA", "TEMP", "IMAGE", "LOG"})
        QDir(m_work).mkpath(folder);
    // Points the global application path at this test's work folder.
    ApplicationPath = m_work;

    // Server fixtures for the urlTable rows: old.png for the delete row, PLAYER.orvex and
    // LoginCrypt.orvex for the downloads, PLAYLIST-a for the folder delete and rename rows.
    writeFile(tree(account() + "/IMAGE/old.png"), "server picture");
    writeFile(tree(account() + "/BOX1/PLAYER.orvex"), paramText("player"));
    writeFile(tree(account() + "/LoginCrypt.orvex"), paramText("login"));
    QDir().mkpath(tree(account() + "/PLAYLIST-a"));
    // These two folders sit outside the account and are shared; cleanup removes only the per-test
    // file placed in Validation.
    QDir().mkpath(tree("Production/Reports"));
    QDir().mkpath(tree("Validation"));
    // The getFile row's source, named after the test so parallel accounts don't collide.
    writeFile(tree(expand("DEFAULT/P%A.orvex")), paramText("default player"));
    // Local sources for the upload and putFile rows.
    writeFile(m_work + "IMAGE/a.png", "local picture");
    writeFile(m_work + expand("TEMP/V%A.orvex"), "validation");
}

void HttpFileApiStandInTest::cleanup()
{
    // Drops the API first, so nothing it still holds outlives the test.
    m_api.reset();
    // Server state is touched only while the server runs.
    if (StandIn::running()) {
        StandIn::reset(m_name);
        // Removes the account tree and the two per-test files kept outside it, in DEFAULT and
        // Validation.
        QDir(tree(account())).removeRecursively();
        QFile::remove(tree(expand("DEFAULT/P%A.orvex")));
        QFile::remove(tree(expand("Validation/V%A.orvex")));
    }
}

// Replaces any earlier API; the account folder carries a "/zolink/zobox/" prefix that, per the
// rows below, never appears in the paths the server receives.
HttpFileApi *HttpFileApiStandInTest::makeApi()
{
    m_api.reset(new HttpFileApi);
    m_api->setBaseUrl(StandIn::url());
    m_api->setWorkFolder(m_work);
    m_api->setAccountFolder("/zolink/zobox/" + account());
    return m_api.data();
}

void HttpFileApiStandInTest::urlTable_data()
{
    // Rows give the operation, its arguments with %A placeholders, and the doneFlag to await (-1
    // means no request may be sent), then the expected method, path and query.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // needle selects the log entry when the request carries no account name (empty means m_name);
    // logged is a line expected in the console log, with %M for the masked host.
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("logged");

    const QString cmd = "/zobox/json_Cmd.php";
    QTest::newRow("scan of the account") << "scan" << QStringList{""} << 4 << "GET" << cmd
                                         << "Cmd_Php=SCANDIR&PathScanDir=zo_%A" << "" << "";
    QTest::newRow("scan of a sub-folder") << "scan" << QStringList{"BOX1"} << 4 << "GET" << cmd
                                          << "Cmd_Php=SCANDIR&PathScanDir=zo_%A/BOX1" << "" << "";
    // This request names no account, so the row's needle is the folder path itself.
    QTest::newRow("scan of Production/Reports") << "scan" << QStringList{"/zolink/zobox/Production/Reports"} << 4
                                                << "GET" << cmd << "Cmd_Php=SCANDIR&PathScanDir=Production/Reports"
                                                << "Production/Reports" << "";
    // An empty target uploads to the account root; "/IMAGE" becomes "zo_%A/IMAGE/" with a trailing
    // slash.
    QTest::newRow("upload to the account") << "upload" << QStringList{"a.png", "IMAGE/", ""} << 3 << "POST"
                                           << "/zobox/upload.php" << "Upload_Path=zo_%A/" << "" << "";
    QTest::newRow("upload to /IMAGE") << "upload" << QStringList{"a.png", "IMAGE/", "/IMAGE"} << 3 << "POST"
                                      << "/zobox/upload.php" << "Upload_Path=zo_%A/IMAGE/" << "" << "";
    // Built with two slashes after the base; Qt's HTTP layer sends one.
    QTest::newRow("download, double slash") << "download" << QStringList{"", "LoginCrypt.orvex"} << 1 << "GET"
                                            << "/zobox/zo_%A/LoginCrypt.orvex" << "nocache=%U" << ""
                                            << "downloadFileHttp->URL:%M/zobox/zo_%A/LoginCrypt.orvex";
    QTest::newRow("download from a box folder") << "download" << QStringList{"BOX1", "PLAYER.orvex"} << 1 << "GET"
                                                << "/zobox/zo_%A/BOX1/PLAYER.orvex" << "nocache=%U" << ""
                                                << "downloadFileHttp->URL:%M/zobox/zo_%A/BOX1/PLAYER.orvex";
    // The absolute "/zolink/zobox/DEFAULT" arrives as "/zobox/DEFAULT", outside the account.
    QTest::newRow("slotGetFile from DEFAULT") << "getFile" << QStringList{"/zolink/zobox/DEFAULT", "P%A.orvex"} << 1
                                              << "GET" << "/zobox/DEFAULT/P%A.orvex" << "nocache=%U" << "" << "";
    // Upload_Path holds no account name, so the file name is the needle.
    QTest::newRow("slotPutFile to Validation") << "putFile" << QStringList{"TEMP/V%A.orvex", "Validation", "V%A.orvex"}
                                               << 3 << "POST" << "/zobox/upload.php" << "Upload_Path=Validation/"
                                               << "V%A.orvex" << "";
    QTest::newRow("delete a file") << "deleteFile" << QStringList{"IMAGE/old.png"} << 6 << "GET" << cmd
                                   << "Cmd_Php=DELETE_FILE&PathFile=zo_%A/IMAGE/old.png" << "" << "";
    QTest::newRow("delete a folder") << "deleteDir" << QStringList{"PLAYLIST-a"} << 9 << "GET" << cmd
                                     << "Cmd_Php=DELETE_DIR&PathDir=zo_%A/PLAYLIST-a" << "" << "";
    QTest::newRow("create a folder") << "createDir" << QStringList{"BOX2"} << 7 << "GET" << cmd
                                     << "Cmd_Php=CREATE_DIR&PathDir=zo_%A/BOX2" << "" << "";
    // Expected keys are sorted, which is why PathNewName comes before PathOldName here.
    QTest::newRow("rename") << "rename" << QStringList{"PLAYLIST-a", "PLAYLIST-b"} << 8 << "GET" << cmd
                            << "Cmd_Php=RENAME_DIR_FILE&PathNewName=zo_%A/PLAYLIST-b&PathOldName=zo_%A/PLAYLIST-a"
                            << "" << "";
    // Checked by the early-return branch in urlTable: nothing sent and nothing in flight.
    QTest::newRow("rename with an empty new path sends nothing") << "rename" << QStringList{"PLAYLIST-a", ""} << -1
                                                                 << "" << "" << "" << "" << "";
    // Goes to a different script and passes the bare test name, not the account folder.
    QTest::newRow("account status") << "status" << QStringList{"%A"} << 10 << "GET"
                                    << "/zoconsole/modeles/getSTATUS.php" << "compte=%A" << "" << "";
}

void HttpFileApiStandInTest::urlTable()
{
    QFETCH(QString, op);
    QFETCH(QStringList, args);
    QFETCH(int, flag);
    QFETCH(QString, method);
    QFETCH(QString, needle);
    QFETCH(QString, logged);
    // Placeholders are expanded before any call, so the client only sees real names.
    for (QString &arg : args)
        arg = expand(arg);

    HttpFileApi *api = makeApi();
    // Built for every row; only the getFile and putFile rows use it.
    TransferSlots transfers(api);
    // Only log entries after this mark count, so earlier tests' requests can't match.
    const qint64 mark = StandIn::mark();

    if (op == "scan") {
        api->scanFile(args.at(0));
    } else if (op == "upload") {
        api->doUploadFileHttp(args.at(0), m_work + args.at(1), args.at(2));
    } else if (op == "download") {
        // A download writes into the file opened here, under DATA with the remote name.
        QVERIFY(api->openTransferFile(m_work + "DATA/" + args.at(1)));
        api->downloadFileHttp(args.at(0), args.at(1));
    } else if (op == "getFile") {
        // Remote folder and name, then local folder TEMP and local name.
        transfers.slotGetFile(args.at(0), args.at(1), m_work + "TEMP", args.at(1));
    } else if (op == "putFile") {
        transfers.slotPutFile(m_work + args.at(0), args.at(1), args.at(2));
    } else if (op == "deleteFile") {
        api->deleteFileHttp(args.at(0));
    } else if (op == "deleteDir") {
        api->deleteDirHttp(args.at(0));
    } else if (op == "createDir") {
        api->createDirHttp(args.at(0));
    } else if (op == "rename") {
        api->renameDirFileHttp(args.at(0), args.at(1));
    } else if (op == "status") {
        api->statusCompte(args.at(0));
    }

    const QString match = needle.isEmpty() ? m_name : expand(needle);
    // No request expected: nothing in flight, rename's flag (8) unset, and no log entry carrying
    // the match.
    if (flag < 0) {
        QCOMPARE(api->requestsInFlight(), 0);
        QVERIFY(!api->doneFlag(8));
        QVERIFY(StandIn::entries(mark, match, 0, 300).isEmpty());
        return;
    }
    // Polls for up to 10 s until the row's flag is set.
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(flag), 10000);
    QVERIFY(!api->doneFlag(2));

    // Exactly one logged request must carry the match; a repeated request would also fail this.
    const QList<QJsonObject> entries = StandIn::entries(mark, match, 1);
    QCOMPARE(entries.size(), 1);
    const QJsonObject entry = entries.first();
    QCOMPARE(entry.value("method").toString(), method);
    QFETCH(QString, path);
    QCOMPARE(entry.value("path").toString(), expand(path));
    QFETCH(QString, query);
    // SkipEmptyParts turns an empty query into an empty list, and sorting mirrors sortedQuery.
    QStringList expected = expand(query).split('&', Qt::SkipEmptyParts);
    expected.sort();
    QCOMPARE(sortedQuery(entry), expected.join('&'));
    QCOMPARE(entry.value("status").toInt(), 200);
    // putFile names its remote file in the third argument, upload in the first.
    if (method == "POST")
        QCOMPARE(entry.value("upload").toObject().value("name").toString(), args.at(op == "putFile" ? 2 : 0));
    if (!logged.isEmpty()) {
        const QString mask = "//****" + QUrl(StandIn::url()).host() + '/';
        QVERIFY2(consoleLog().contains(expand(logged).replace("%M", mask)), qPrintable(logged));
    }
}

void HttpFileApiStandInTest::scanSorting_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("whole reply") << "";
    // "split" makes the server send the scan reply in two pieces.
    QTest::newRow("reply in two pieces") << "split";
}

void HttpFileApiStandInTest::scanSorting()
{
    QFETCH(QString, fault);
    // IMAGE and zo_sub are folders the scan must keep out of the box list, unlike 5C0A2B and BOXB.
    for (const char *folder : {"IMAGE", "5C0A2B", "BOXB", "zo_sub"})
        QDir().mkpath(tree(account() + "/SCAN/" + folder));
    writeFile(tree(account() + "/SCAN/Slide1.png"), "s");
    writeFile(tree(account() + "/SCAN/a.b"), "a");
    writeFile(tree(account() + "/SCAN/README"), "r");
    // MEDIA.orvex in TEMP maps folder 5C0A2B to the display name "Accueil"; folders it does not
    // name get " ".
    const QString index = m_work + "TEMP/MEDIA.orvex";
    writeFile(index, QByteArray());
    QVERIFY(ClassParam().setParamCrypt(index, "5C0A2B", "Accueil"));
    if (!fault.isEmpty())
        QVERIFY(StandIn::fault("/zobox/json_Cmd.php", fault, m_name, 1, 300));

    HttpFileApi *api = makeApi();
    QSignalSpy listed(api, &HttpFileApi::signalListFichier);
    QSignalSpy presence(api, &HttpFileApi::signalPresenceBox);
    const qint64 mark = StandIn::mark();
    api->scanFile("SCAN");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(4), 10000);

    const TransferLists *lists = api->lists();
    // README has no extension and ends up among the boxes; files with an extension go to the
    // transfer list, and only Slide1.png counts as a slide.
    QCOMPARE(lists->boxList(), QStringList({"5C0A2B", "BOXB", "README"}));
    QCOMPARE(lists->boxNameList(), QStringList({"Accueil", " ", " "}));
    QCOMPARE(lists->transferFiles(), QStringList({"Slide1.png", "a.b"}));
    QCOMPARE(lists->slideNames(), QStringList({"Slide1.png"}));
    // As many presence signals as box list entries, and a single listing signal carrying the
    // transfer list.
    QCOMPARE(presence.count(), 3);
    QCOMPARE(listed.count(), 1);
    QCOMPARE(listed.at(0).at(0).toStringList(), lists->transferFiles());
    // Confirms the server really split the reply, so the row cannot pass on a whole reply.
    if (!fault.isEmpty())
        QCOMPARE(StandIn::entries(mark, m_name, 1).value(0).value("fault").toString(), fault);
}

void HttpFileApiStandInTest::retriedScanFillsListsOnce()
{
    // Regression: the late reply of the first try appended every name again.
    writeFile(tree(account() + "/BOX1/a.png"), "a");
    // Only the first matching scan request is held back; the second one is answered at once.
    QVERIFY(StandIn::fault("/zobox/json_Cmd.php", "delay", m_name, 1, 800));
    HttpFileApi *api = makeApi();
    QSignalSpy listed(api, &HttpFileApi::signalListFichier);

    api->scanFile("BOX1");
    QTest::qWait(100);
    // Second scan sent while the first is still waiting on the server.
    api->scanFile("BOX1");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(4), 10000);
    // Long enough that the held-back first reply arrives before the checks run.
    QTest::qWait(1200);

    // PLAYER.orvex comes from init; each name must appear once and only one listing signal may
    // fire.
    QCOMPARE(api->lists()->transferFiles(), QStringList({"PLAYER.orvex", "a.png"}));
    QCOMPARE(listed.count(), 1);
    QCOMPARE(api->requestsInFlight(), 0);
}

void HttpFileApiStandInTest::failedDownload_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("onServer");
    // No file on the server, so the server answers 404; the other rows place the file and add a
    // fault.
    QTest::newRow("missing on the server (404)") << "" << false;
    QTest::newRow("server error (500)") << "500" << true;
    QTest::newRow("connection closed mid-body") << "close" << true;
}

void HttpFileApiStandInTest::failedDownload()
{
    QFETCH(QString, fault);
    QFETCH(bool, onServer);
    // Large enough for "close" to cut the connection partway through the body.
    if (onServer)
        writeFile(tree(account() + "/IMAGE/x.png"), QByteArray(200000, 'x'));
    if (!fault.isEmpty())
        QVERIFY(StandIn::fault(expand("/zobox/zo_%A/IMAGE/x.png"), fault, QString()));

    HttpFileApi *api = makeApi();
    QSignalSpy got(api, &HttpFileApi::signalGetFileFinish);
    QSignalSpy removed(api, &HttpFileApi::signalSupprimerFichier);
    // An older local copy is present; after the failure the test expects it gone.
    writeFile(m_work + "IMAGE/x.png", "older copy");
    QVERIFY(api->openTransferFile(m_work + "IMAGE/x.png"));
    // Set before the call, so the test can check it is left as it was.
    api->setStatusLabel("Téléchargement du fichier x.png...");
    api->downloadFileHttp("IMAGE", "x.png");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(1), 10000);

    QVERIFY(!QFile::exists(m_work + "IMAGE/x.png"));
    QCOMPARE(got.count(), 1);
    QCOMPARE(removed.count(), 1);
    // The removal signal carries the path relative to the work folder.
    QCOMPARE(removed.at(0).at(0).toString(), "IMAGE/x.png");
    QCOMPARE(api->statusLabel(), "Téléchargement du fichier x.png...");
    QCOMPARE(api->retryCounter(), 0);
}

// A cache keeps its answers by URL whatever the request asks: each fetch of a
// file several desks write still gets the server's copy, a medium the cache's.
void HttpFileApiStandInTest::cacheDeafToRevalidation()
{
    // Old copies that the "urlcache" fault serves for these two URLs in place of the current
    // files.
    writeFile(tree(account() + "/old/LoginCrypt.orvex"), paramText("older login"));
    writeFile(tree(account() + "/old/old.png"), "older picture");
    QVERIFY(StandIn::fault(expand("/zobox/zo_%A/LoginCrypt.orvex"), "urlcache", QString(), 2, 0,
                           account() + "/old/LoginCrypt.orvex"));
    QVERIFY(StandIn::fault(expand("/zobox/zo_%A/IMAGE/old.png"), "urlcache", QString(), 1, 0,
                           account() + "/old/old.png"));
    HttpFileApi *api = makeApi();
    // Each fetch removes the local file first, so a stale leftover can't pass the check.
    const auto fetch = [&](const QString &folder, const QString &name) {
        const QString local = m_work + "DATA/" + name;
        QFile::remove(local);
        api->openTransferFile(local);
        api->downloadFileHttp(folder, name);
        QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(1), 10000);
        QVERIFY(api->lastSucceeded(HttpFileApi::OpDownload));
    };
    // LoginCrypt is read twice and must carry the server's current content both times.
    for (int read = 0; read < 2; ++read) {
        fetch(QString(), "LoginCrypt.orvex");
        QCOMPARE(readFile(m_work + "DATA/LoginCrypt.orvex"), paramText("login"));
    }
    // Media are checked by their checksum: a cache may keep them.
    fetch("IMAGE", "old.png");
    QCOMPARE(readFile(m_work + "DATA/old.png"), QByteArray("older picture"));
}

void HttpFileApiStandInTest::uploadAnswered500()
{
    // Every upload for this test is answered with 500.
    QVERIFY(StandIn::fault("/zobox/upload.php", "500", m_name));
    HttpFileApi *api = makeApi();
    QSignalSpy put(api, &HttpFileApi::signalPutFileFinish);
    // Starts at 1; after the failure the test expects 0 and exactly one finish signal.
    api->setRetryCounter(1);

    api->doUploadFileHttp("a.png", m_work + "IMAGE/", "/IMAGE");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(3), 10000);

    QVERIFY(api->doneFlag(2));
    QCOMPARE(put.count(), 1);
    QCOMPARE(api->retryCounter(), 0);
    // The label set by the upload itself is still shown after the failure.
    QCOMPARE(api->statusLabel(), "Envoi du fichier a.png...");
    // Nothing lands on the server, and the local source is kept.
    QVERIFY(!QFile::exists(tree(account() + "/IMAGE/a.png")));
    QVERIFY(QFile::exists(m_work + "IMAGE/a.png"));
}

void HttpFileApiStandInTest::statusPollDuringDownload()
{
    // Random content, so a reordered, repeated or missing piece breaks the byte comparison below.
    QByteArray big(4 * 1024 * 1024, Qt::Uninitialized);
    for (char &c : big)
        c = char(QRandomGenerator::global()->bounded(256));
    writeFile(tree(account() + "/BOX1/big.bin"), big);
    // The status script's reply must reach statusText unchanged.
    const QByteArray status = R"({"BOX1":["2024-01-02 | 10:00:00","0","1"]})";
    writeFile(tree(account() + "/STATUSBOX.json"), status);
    // Sends the big file in two pieces, so the download is still running when the status poll
    // starts.
    QVERIFY(StandIn::fault(expand("/zobox/zo_%A/BOX1/big.bin"), "split", QString(), 1, 600));

    HttpFileApi *api = makeApi();
    QList<int> ended;
    connect(api, &HttpFileApi::signalTransferEnded, this, [&ended](int op, bool) { ended << op; });
    QSignalSpy removed(api, &HttpFileApi::signalSupprimerFichier);
    QVERIFY(api->openTransferFile(m_work + "DATA/big.bin"));
    api->downloadFileHttp("BOX1", "big.bin");
    QTest::qWait(100);
    // Started 100 ms into the download, while its reply is still open.
    api->statusCompte(m_name);

    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(1) && api->doneFlag(10), 15000);
    // Status ends first, then the download; neither cancels the other or removes the file.
    QCOMPARE(ended, QList<int>({HttpFileApi::OpStatus, HttpFileApi::OpDownload}));
    QCOMPARE(api->statusText(), QString::fromUtf8(status));
    QCOMPARE(removed.count(), 0);
    QVERIFY(readFile(m_work + "DATA/big.bin") == big);
}

void HttpFileApiStandInTest::hostileNames_data()
{
    QTest::addColumn<bool>("injected");
    QTest::newRow("names in the scan reply") << true;
    QTest::newRow("names on the server's disk") << false;
}

void HttpFileApiStandInTest::hostileNames()
{
    QFETCH(bool, injected);
    const QString folder = tree(account() + "/BOX1/");
    writeFile(folder + "ok.png", "fine");
    if (injected) {
        // "body" replaces the scan reply with this array: dots, paths leading out of the folder, a
        // control character, a duplicate "..", and one plain name.
        const QJsonArray names = {".", "..", "../../evil.png", "/tmp/evil.png", "..\\evil.png",
                                  QString("a\x01" "b.png"), "..", "ok.png"};
        QVERIFY(StandIn::fault("/zobox/json_Cmd.php", "body", m_name, 1, 0,
                               QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact))));
    } else {
        // Names that exist on the server's disk; only "a..b.png" is a plain name.
        for (const QString &name : {QString("..\\evil.png"), QString("a\x01" "b.png"), QString("c\nd.png"),
                                    QString("a..b.png")})
            writeFile(folder + name, "hostile");
    }
    // Snapshot of the work tree so the only new files can be computed afterwards.
    const QStringList before = filesBelow(m_dir->path());

    HttpFileApi *api = makeApi();
    api->scanFile("BOX1");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(4), 10000);
    // Regression: "a..b.png" is a plain name and was dropped.
    const QStringList expected = injected ? QStringList{"ok.png"} : QStringList{"PLAYER.orvex", "a..b.png", "ok.png"};
    QCOMPARE(api->lists()->transferFiles(), expected);

    // What a box folder download does with each listed name.
    for (const QString &name : api->lists()->transferFiles()) {
        QVERIFY(api->openTransferFile(m_work + "DATA/" + name));
        api->downloadFileHttp("BOX1", name);
        QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(1), 10000);
    }
    QStringList added = filesBelow(m_dir->path());
    for (const QString &file : before)
        added.removeOne(file);
    QStringList wanted;
    for (const QString &name : expected)
        wanted << "/work/DATA/" + name;
    // The only new files are the expected names under DATA; nothing outside the work tree, nor
    // /tmp/evil.png.
    QCOMPARE(added, wanted);
    QVERIFY(!QFile::exists(m_dir->filePath("../evil.png")));
    QVERIFY(!QFile::exists("/tmp/evil.png"));
}

void HttpFileApiStandInTest::encodedNames_data()
{
    QTest::addColumn<QString>("name");
    // Regression: unencoded, this name deleted the whole account folder.
    QTest::newRow("query keys in a name") << "x&Cmd_Php=DELETE_DIR&PathDir=zo_%A";
    QTest::newRow("accents, blank, percent, plus, hash") << "été 50%+1#.png";
    QTest::newRow("semicolon, equals, question mark") << "a;b=c?d.png";
}

void HttpFileApiStandInTest::encodedNames()
{
    QFETCH(QString, name);
    name = expand(name);
    // The content embeds the name, so swapping two files would show.
    const QByteArray content = "named " + name.toUtf8();
    writeFile(m_work + "IMAGE/" + name, content);
    // A neighbour that the delete must leave in place.
    writeFile(tree(account() + "/IMAGE/keep.png"), "keep");
    HttpFileApi *api = makeApi();
    const qint64 mark = StandIn::mark();

    api->doUploadFileHttp(name, m_work + "IMAGE/", "/IMAGE");
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(3), 10000);
    QVERIFY(!api->doneFlag(2));
    // Round trip: upload, then download and compare, then delete.
    QCOMPARE(readFile(tree(account() + "/IMAGE/" + name)), content);

    QVERIFY(api->openTransferFile(m_work + "DATA/copy"));
    api->downloadFileHttp("IMAGE", name);
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(1), 10000);
    QCOMPARE(readFile(m_work + "DATA/copy"), content);

    api->deleteFileHttp("IMAGE/" + name);
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(6), 10000);
    QVERIFY(!QFile::exists(tree(account() + "/IMAGE/" + name)));
    QVERIFY(QFile::exists(tree(account() + "/IMAGE/keep.png")));
    // Only the target goes: the neighbour and the account's other files remain.
    QVERIFY(QFile::exists(tree(account() + "/LoginCrypt.orvex")));

    // Three requests in order: upload, download, delete.
    const QList<QJsonObject> entries = StandIn::entries(mark, m_name, 3);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).value("upload").toObject().value("name").toString(), name);
    // The server decodes the query back to the exact path, special characters included.
    QCOMPARE(entries.at(2).value("query").toObject().value("PathFile").toString(), account() + "/IMAGE/" + name);
}

void HttpFileApiStandInTest::sparseFileBelowTheLimitArrivesWhole()
{
    QDir(m_work).mkpath("VIDEO");
    QDir().mkpath(tree(account() + "/VIDEO"));
    QFile big(m_work + "VIDEO/big.mp4");
    QVERIFY(big.open(QIODevice::WriteOnly));
    // resize gives the file a size one byte below HttpFileApi::LargeFileBytes without writing its
    // bytes.
    QVERIFY(big.resize(HttpFileApi::LargeFileBytes - 1));
    big.close();

    HttpFileApi *api = makeApi();
    // The large-file signal must not fire just below the limit; the file goes over HTTP.
    QSignalSpy ftp(api, &HttpFileApi::signalEnvoiGrosFichier);
    QSignalSpy put(api, &HttpFileApi::signalPutFileFinish);
    const qint64 mark = StandIn::mark();
    api->doUploadFileHttp("big.mp4", m_work + "VIDEO/", "/VIDEO");
    // A real event loop: QTRY's 10 ms naps would throttle the upload feed.
    QVERIFY(put.wait(60000));
    QVERIFY(api->doneFlag(3));

    QVERIFY(!api->doneFlag(2));
    QCOMPARE(ftp.count(), 0);
    const QJsonObject upload = StandIn::entries(mark, m_name, 1).value(0).value("upload").toObject();
    // The server received, and stored, the full size.
    QCOMPARE(upload.value("size").toVariant().toLongLong(), HttpFileApi::LargeFileBytes - 1);
    QCOMPARE(QFileInfo(tree(account() + "/VIDEO/big.mp4")).size(), HttpFileApi::LargeFileBytes - 1);
}

void HttpFileApiStandInTest::stalledReply_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("scan") << false;
    QTest::newRow("download") << true;
}

void HttpFileApiStandInTest::stalledReply()
{
    QFETCH(bool, download);
    const QString path = download ? expand("/zobox/zo_%A/BOX1/PLAYER.orvex") : QString("/zobox/json_Cmd.php");
    // The server holds its answer back for 4000 ms, long past the 500 ms stall timeout set below.
    QVERIFY(StandIn::fault(path, "noanswer", download ? QString() : m_name, 1, 4000));

    HttpFileApi *api = makeApi();
    api->setStallTimeout(500);
    QSignalSpy listed(api, &HttpFileApi::signalListFichier);
    QSignalSpy removed(api, &HttpFileApi::signalSupprimerFichier);
    QElapsedTimer clock;
    clock.start();
    if (download) {
        QVERIFY(api->openTransferFile(m_work + "DATA/PLAYER.orvex"));
        api->downloadFileHttp("BOX1", "PLAYER.orvex");
    } else {
        api->scanFile("BOX1");
    }
    const int flag = download ? 1 : 4;
    // Must finish within 3000 ms, well before the server would answer.
    QTRY_VERIFY_WITH_TIMEOUT(api->doneFlag(flag), 3000);
    QVERIFY(clock.elapsed() < 3000);
    if (download) {
        // A stalled download removes its partial file; a stalled scan reports an empty listing.
        QCOMPARE(removed.count(), 1);
        QVERIFY(!QFile::exists(m_work + "DATA/PLAYER.orvex"));
    } else {
        QCOMPARE(listed.count(), 1);
        QVERIFY(listed.at(0).at(0).toStringList().isEmpty());
    }
}

// A parameter file whose size this desk knows is not waited for as long as
// the server announces: 16 MiB at a steady trickle took 19 minutes.
void HttpFileApiStandInTest::knownSizeBoundsTheFetch_data()
{
    // fetched, sent, held or other API.
    QTest::addColumn<QString>("known"); // how this desk knows the file
    QTest::addColumn<bool>("grown");    // another desk made it larger since: it arrives whole
    QTest::newRow("fetched before, 16 MiB announced at a trickle waited for") << "fetched" << false;
    QTest::newRow("sent before, 16 MiB announced at a trickle waited for") << "sent" << false;
    QTest::newRow("held here, 16 MiB announced at a trickle waited for") << "held" << false;
    QTest::newRow("fetched by the machine's other API, 16 MiB announced at a trickle waited for")
        << "other API" << false;
    QTest::newRow("fetched before, grown to 400 KB by another desk") << "fetched" << true;
}

// Each setup gives the API a size for PLAYER.orvex before the server starts trickling a 16 MiB
// announcement.
void HttpFileApiStandInTest::knownSizeBoundsTheFetch()
{
    QFETCH(QString, known);
    QFETCH(bool, grown);
    HttpFileApi *api = makeApi();
    const QString local = m_work + "DATA/PLAYER.orvex";
    // The first fetch runs on api even for "other API", which then fetches through a second
    // instance.
    if (known == "fetched" || known == "other API") {
        QVERIFY(api->openTransferFile(local));
        api->downloadFileHttp("BOX1", "PLAYER.orvex");
        QTRY_VERIFY(api->doneFlag(1));
        QVERIFY(api->lastSucceeded(HttpFileApi::OpDownload));
        // A box folder load empties DATA/ first.
        QVERIFY(QFile::remove(local));
    } else if (known == "sent") {
        writeFile(m_work + "TEMP/PLAYER.orvex", paramText("sent list"));
        // Replaces the server copy with this small file.
        api->doUploadFileHttp("PLAYER.orvex", m_work + "TEMP/", "BOX1");
        QTRY_VERIFY(api->doneFlag(3));
        QVERIFY(api->lastSucceeded(HttpFileApi::OpUpload));
    } else {
        // Only a local copy exists; the API never transferred it.
        writeFile(local, paramText("held list"));
    }
    // About 400 KiB of 'g', larger than any size the API knows for this file.
    const QByteArray larger = paramText(QString(400 * 1024, 'g'));
    // Either the server copy really grows, or the "trickle" fault announces a large body.
    if (grown)
        writeFile(tree(account() + "/BOX1/PLAYER.orvex"), larger);
    else
        QVERIFY(StandIn::fault(expand("/zobox/zo_%A/BOX1/PLAYER.orvex"), "trickle", QString()));
    HttpFileApi other;
    // The second instance takes api's configuration; the test expects it to bound the fetch too.
    other.copyConfiguration(*api);
    HttpFileApi *fetcher = known == "other API" ? &other : api;
    QSignalSpy got(fetcher, &HttpFileApi::signalGetFileFinish);
    QVERIFY(fetcher->openTransferFile(local));
    fetcher->downloadFileHttp("BOX1", "PLAYER.orvex");
    // Finishes within 20 s instead of waiting for the whole announced body.
    QVERIFY(got.wait(20000));
    if (grown) {
        QVERIFY(fetcher->lastSucceeded(HttpFileApi::OpDownload));
        QCOMPARE(readFile(local), larger);
    } else {
        // The fetch is reported as too large, its label says so, and no side file remains.
        QVERIFY(fetcher->lastDownloadTooLarge());
        QCOMPARE(fetcher->statusLabel(), HttpFileApi::tooLargeText("PLAYER.orvex"));
        QVERIFY(!QFile::exists(HttpFileApi::sideFile(local)));
    }
}

void HttpFileApiStandInTest::standInRefusesPathsOutsideItsTree_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("scan above the tree") << "/zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=zo_%A/../../..";
    QTest::newRow("delete the tree itself") << "/zobox/json_Cmd.php?Cmd_Php=DELETE_DIR&PathDir=zo_%A/..";
    QTest::newRow("rename out of the tree")
        << "/zobox/json_Cmd.php?Cmd_Php=RENAME_DIR_FILE&PathOldName=zo_%A/BOX1&PathNewName=../BOX1";
    QTest::newRow("upload above the tree") << "/zobox/upload.php?Upload_Path=../";
    QTest::newRow("static file above the tree") << "/zobox/zo_%A/../../../etc/passwd";
    QTest::newRow("encoded dots") << "/zobox/%2E%2E/%2E%2E/etc/passwd";
    QTest::newRow("dot-dot segment that stays inside was served")
        << "/zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=zo_%A/BOX1/../BOX1";
    QTest::newRow("dot-dot file path inside the tree was served") << "/zobox/zo_%A/BOX1/../BOX1/PLAYER.orvex";
    QTest::newRow("link leading out of the tree") << "/zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=zo_%A/link";
    QTest::newRow("file through a link") << "/zobox/zo_%A/link/passwd";
}

void HttpFileApiStandInTest::standInRefusesPathsOutsideItsTree()
{
    QFETCH(QString, request);
    // A link from inside the account to /etc, used by the last two rows.
    QVERIFY(QFile::link("/etc", tree(account() + "/link")));
    // The tree is compared before and after, so a refused request can't have changed it either.
    const QStringList before = filesBelow(StandIn::root() + "/" + account());
    QCOMPARE(StandIn::rawGet(expand(request)), 403);
    QCOMPARE(filesBelow(StandIn::root() + "/" + account()), before);
}

void HttpFileApiStandInTest::standInListsDotsFirst()
{
    // Regression: scandir sorts "-a.png" before ".", and a client that drops
    // the first two entries lost it.
    writeFile(tree(account() + "/BOX1/-a.png"), "x");
    QNetworkAccessManager manager;
    // Raw request without HttpFileApi, showing the server's own order.
    QNetworkReply *reply = manager.get(QNetworkRequest(
        QUrl(StandIn::url() + "zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=" + account() + "/BOX1")));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(5000));
    const QJsonArray names = QJsonDocument::fromJson(reply->readAll()).array();
    // Freed after the body is read; the manager lives until the end of the test.
    reply->deleteLater();
    // Four entries: ".", "..", "-a.png" and PLAYER.orvex from init.
    QCOMPARE(names.size(), 4);
    QCOMPARE(names.at(0).toString(), QString("."));
    QCOMPARE(names.at(1).toString(), QString(".."));
    QCOMPARE(names.at(2).toString(), QString("-a.png"));
}

// Runs the tests without a GUI, still with the event loop that network replies need.
QTEST_GUILESS_MAIN(HttpFileApiStandInTest)
#include "tst_httpfileapi_standin.moc"
