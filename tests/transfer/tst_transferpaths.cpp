#include "TransferPaths.h"

#include <QtTest>

namespace {
const QString B = QStringLiteral("https://h.example/");
const QString A = QStringLiteral("zo_acc");
const QString FTPPATH = QStringLiteral("/zolink/zobox/zo_acc");
const QString CMD = B + QStringLiteral("zobox/json_Cmd.php?Cmd_Php=");
} // namespace

class TransferPathsTest : public QObject
{
    Q_OBJECT
private slots:
    void urls_data();
    void urls();
    void localPaths_data();
    void localPaths();
    void isInside_data();
    void isInside();
    void plainNames_data();
    void plainNames();
    void accountNames_data();
    void accountNames();
    void maskHidesBaseAndCredentials();
};

void TransferPathsTest::urls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");

    QTest::newRow("scan account") << TransferPaths::scanUrl(B, A, QString()) << CMD + "SCANDIR&PathScanDir=zo_acc";
    QTest::newRow("scan sub-folder") << TransferPaths::scanUrl(B, A, "5C0A2B") << CMD + "SCANDIR&PathScanDir=zo_acc/5C0A2B";
    QTest::newRow("scan outside the account")
        << TransferPaths::scanUrl(B, A, "/zolink/zobox/Production/Reports")
        << CMD + "SCANDIR&PathScanDir=Production/Reports";
    QTest::newRow("delete file") << TransferPaths::deleteFileUrl(B, A, "IMAGE/a.png") << CMD + "DELETE_FILE&PathFile=zo_acc/IMAGE/a.png";
    QTest::newRow("delete file, empty") << TransferPaths::deleteFileUrl(B, A, QString()) << CMD + "DELETE_FILE&PathFile=zo_acc";
    QTest::newRow("delete dir") << TransferPaths::deleteDirUrl(B, A, "PLAYLIST-x") << CMD + "DELETE_DIR&PathDir=zo_acc/PLAYLIST-x";
    QTest::newRow("create dir") << TransferPaths::createDirUrl(B, A, "5C0A2B") << CMD + "CREATE_DIR&PathDir=zo_acc/5C0A2B";
    QTest::newRow("rename") << TransferPaths::renameUrl(B, A, "PLAYLIST-a", "PLAYLIST-b")
                            << CMD + "RENAME_DIR_FILE&PathOldName=zo_acc/PLAYLIST-a&PathNewName=zo_acc/PLAYLIST-b";
    QTest::newRow("rename, empty new path") << TransferPaths::renameUrl(B, A, "PLAYLIST-a", QString()) << QString();
    QTest::newRow("rename, empty old path") << TransferPaths::renameUrl(B, A, QString(), "b") << QString();
    QTest::newRow("status") << TransferPaths::statusUrl(B, "acc") << B + "zoconsole/modeles/getSTATUS.php?compte=acc";
    QTest::newRow("download, no folder") << TransferPaths::downloadUrl(B, FTPPATH, QString(), "LoginCrypt.orvex")
                                         << B + "/zobox/zo_acc/LoginCrypt.orvex";
    QTest::newRow("download from a box folder") << TransferPaths::downloadUrl(B, FTPPATH, "5C0A2B", "PLAYER.orvex")
                                                << B + "/zobox/zo_acc/5C0A2B/PLAYER.orvex";
    QTest::newRow("download, full server path")
        << TransferPaths::downloadUrl(B, FTPPATH, "/zolink/zobox/DEFAULT/PLAYER.orvex", "/w/TEMP/PLAYER.orvex")
        << B + "zobox/DEFAULT/PLAYER.orvex";
    QTest::newRow("upload, no folder") << TransferPaths::uploadUrl(B, A, QString()) << B + "zobox/upload.php?Upload_Path=zo_acc/";
    QTest::newRow("upload to /IMAGE") << TransferPaths::uploadUrl(B, A, "/IMAGE") << B + "zobox/upload.php?Upload_Path=zo_acc/IMAGE/";
    QTest::newRow("upload to IMAGE") << TransferPaths::uploadUrl(B, A, "IMAGE") << B + "zobox/upload.php?Upload_Path=zo_acc/IMAGE/";
    QTest::newRow("upload outside the account") << TransferPaths::uploadUrl(B, A, "/zolink/zobox/Validation")
                                                << B + "zobox/upload.php?Upload_Path=Validation/";
    QTest::newRow("another account's tree path was sent as it stood")
        << TransferPaths::uploadUrl(B, A, "/zolink/zobox/zo_b/30001")
        << B + "zobox/upload.php?Upload_Path=zo_acc/zolink/zobox/zo_b/30001/";

    // Regression: a raw "&" let a file name add its own query keys.
    QTest::newRow("query delimiters in a name")
        << TransferPaths::deleteFileUrl(B, A, "IMAGE/x&Cmd_Php=DELETE_DIR&PathDir=zo_acc")
        << CMD + "DELETE_FILE&PathFile=zo_acc/IMAGE/x%26Cmd_Php%3DDELETE_DIR%26PathDir%3Dzo_acc";
    QTest::newRow("blank, accent, percent, plus, hash")
        << TransferPaths::downloadUrl(B, FTPPATH, "IMAGE", "été 50%+1#.png")
        << B + "/zobox/zo_acc/IMAGE/%C3%A9t%C3%A9%2050%25%2B1%23.png";
}

void TransferPathsTest::urls()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(url, expected);
}

void TransferPathsTest::localPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    for (const QString &root : {QStringLiteral("/srv/loc"), QStringLiteral("/srv/loc/")}) {
        const char *tag = root.endsWith('/') ? " (root ends in /)" : "";
        QTest::addRow("scan%s", tag) << TransferPaths::localScanPath(root, A, "5C0A2B") << "/srv/loc/zo_acc/5C0A2B";
        QTest::addRow("scan outside the account%s", tag)
            << TransferPaths::localScanPath(root, A, "/zolink/zobox/Production/Reports") << "/srv/loc/Production/Reports";
        QTest::addRow("download%s", tag) << TransferPaths::localDownloadPath(root, A, QString(), "MEDIA.orvex")
                                        << "/srv/loc/zo_acc/MEDIA.orvex";
        QTest::addRow("download, full server path%s", tag)
            << TransferPaths::localDownloadPath(root, A, "/zolink/zobox/zo_acc/ConnexionCrypt.orvex", "x")
            << "/srv/loc/zo_acc/ConnexionCrypt.orvex";
        QTest::addRow("upload to /IMAGE%s", tag) << TransferPaths::localUploadPath(root, A, "/IMAGE", "a.png")
                                                << "/srv/loc/zo_acc/IMAGE/a.png";
        QTest::addRow("upload outside the account%s", tag)
            << TransferPaths::localUploadPath(root, A, "/zolink/zobox/Validation", "a.png") << "/srv/loc/Validation/a.png";
        QTest::addRow("folder%s", tag) << TransferPaths::localPath(root, A, QString()) << "/srv/loc/zo_acc";
        QTest::addRow("upload to another account's tree path wrote into it%s", tag)
            << TransferPaths::localUploadPath(root, A, "/zolink/zobox/zo_b/30001", "COMMAND.orvex")
            << "/srv/loc/zo_acc/zolink/zobox/zo_b/30001/COMMAND.orvex";
    }
}

void TransferPathsTest::localPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(path, expected);
}

void TransferPathsTest::isInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("root itself") << "/srv/loc" << true;
    QTest::newRow("below") << "/srv/loc/zo_acc/a.png" << true;
    QTest::newRow("dot-dot back out") << "/srv/loc/zo_acc/../../etc" << false;
    QTest::newRow("sibling sharing the prefix") << "/srv/local/x" << false;
}

void TransferPathsTest::isInside()
{
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(TransferPaths::isInside("/srv/loc/", path), inside);
}

void TransferPathsTest::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("file") << "Slide1.png" << true;
    QTest::newRow("accents and blanks") << "été 2024.png" << true;
    QTest::newRow("traversal") << "../../evil.png" << false;
    QTest::newRow("absolute") << "/etc/evil.png" << false;
    QTest::newRow("backslash") << "..\\evil.png" << false;
    QTest::newRow("control character") << QString("a\x01" "b.png") << false;
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot-dot") << ".." << false;
    QTest::newRow("dots inside a name were refused") << "a..b.png" << true;
    QTest::newRow("trailing dots") << "name.." << true;
    QTest::newRow("255 bytes") << QString(255, 'M') << true;
    QTest::newRow("300 characters no file can carry") << QString(300, 'M') << false;
}

void TransferPathsTest::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(TransferPaths::isPlainName(name), plain);
}

void TransferPathsTest::accountNames_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    const QStringList server{"", "IMAGE", "/IMAGE", "/", "LINKS/", "LINKS/x", "PLAYLIST-x", "5C0A2B/PLAYER.orvex",
                             "/zolink/zobox/DEFAULT", "/zolink/zobox/DEFAULT/IMAGE", "/zolink/zobox/Validation",
                             "/zolink/zobox/ALERTE-ZoManager", "/zolink/zobox/Production/Reports",
                             "/zolink/zobox/zo_acc/10234"};
    for (const QString &path : server)
        QTest::addRow("server path \"%s\"", qPrintable(path)) << "server" << path << true;
    const QStringList refused{"/zolink/zobox/zo_b/30001", "/zolink/zobox/DEFAULT/../zo_b", "/zolink/zobox/Production",
                              "zolink/zobox/zo_b", "../zo_b/30001", "PLAYLIST-/../../zo_b/30001", "a/../b",
                              "..\\zo_b", "B1//x"};
    for (const QString &path : refused)
        QTest::addRow("server path \"%s\" refused", qPrintable(path)) << "server" << path << false;
    QTest::newRow("server path with NUL refused") << "server" << QString("B1") + QChar(0) + "x" << false;
    QTest::newRow("server path of 300 characters refused") << "server" << QString(300, 'M') << false;

    QTest::newRow("playlist folder") << "playlist" << "PLAYLIST-Matin 2" << true;
    QTest::newRow("playlist prefix alone") << "playlist" << "PLAYLIST-" << false;
    QTest::newRow("playlist with a path") << "playlist" << "PLAYLIST-/../../zo_b/30001" << false;
    QTest::newRow("box folder is no playlist") << "playlist" << "30001" << false;

    QTest::newRow("media path") << "media" << "VIDEO/clip 1.mp4" << true;
    QTest::newRow("media path of 300 characters stays in the index") << "media" << "IMAGE/" + QString(300, 'M') << true;
    QTest::newRow("media path with NUL") << "media" << QString("IMAGE/a") + QChar(0) + "b.png" << false;
    QTest::newRow("media path in a sub-folder") << "media" << "IMAGE/x/a.png" << false;
    QTest::newRow("unknown media folder") << "media" << "LINKS/a.png" << false;
}

void TransferPathsTest::accountNames()
{
    QFETCH(QString, check);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    if (check == "server")
        QCOMPARE(TransferPaths::isServerPath(value, A), accepted);
    else if (check == "playlist")
        QCOMPARE(TransferPaths::isPlaylistFolder(value), accepted);
    else
        QCOMPARE(TransferPaths::isMediaPath(value), accepted);
}

void TransferPathsTest::maskHidesBaseAndCredentials()
{
    const QString url = TransferPaths::scanUrl(B, A, QString());
    QCOMPARE(TransferPaths::maskUrl(url, B), "//****h.example/zobox/json_Cmd.php?Cmd_Php=SCANDIR&PathScanDir=zo_acc");

    const QString withUser = QStringLiteral("https://user:secret@h.example/");
    const QString masked = TransferPaths::maskUrl(TransferPaths::statusUrl(withUser, "acc"), withUser);
    QVERIFY(!masked.contains("secret"));
    QCOMPARE(masked, "//****h.example/zoconsole/modeles/getSTATUS.php?compte=acc");
}

QTEST_GUILESS_MAIN(TransferPathsTest)
#include "tst_transferpaths.moc"
