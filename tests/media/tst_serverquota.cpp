// The page's quota counted on what the server will hold once this console
// has published: the server's index (another console's imports included),
// with this console's unpublished journal replayed on it.
#include "AppGlobals.h"
#include "ClassMedia.h"
#include "HttpFileApi.h"
#include "JournalDeployment.h"
#include "JournalMerge.h"
#include "MediaFixture.h"
#include "ModalAnswerer.h"
#include "OperationJournal.h"
#include "ServerMediaUsage.h"
#include "ZoTestInit.h"

#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include <memory>

namespace {

// Only the start of the refusal message is fixed here; it is checked with startsWith, so the rest
// of the text may change.
const QString kRefused = QString::fromUtf8("La taille maximum de votre médiathèque a été atteinte");

// "IMAGE/a.png:1500000|VIDEO/b.mp4:2000000" as an index's four lists.
ParamList indexOf(const QString &entries)
{
    // Each entry is cut at its first colon into path and byte size, and every row gets the same
    // checksum and rights. For example, "IMAGE/a.png:1500000|VIDEO/b.mp4:2000000" gives FILEPATH
    // "IMAGE/a.png|VIDEO/b.mp4" and FILESIZE "1500000|2000000".
    QStringList paths, sums, sizes, rights;
    // With SkipEmptyParts an empty string gives four empty columns, which is an index with no
    // file.
    for (const QString &entry : entries.split('|', Qt::SkipEmptyParts)) {
        paths << entry.section(':', 0, 0);
        sizes << entry.section(':', 1, 1);
        sums << "0123456789ABCDEF0123456789ABCDEF";
        rights << "A;B";
    }
    // The columns are joined with '|', so the n-th field of each column belongs to the n-th file.
    return {{"FILEPATH", paths.join('|')}, {"FILECHK", sums.join('|')}, {"FILESIZE", sizes.join('|')},
            {"FILEPATHPERMISSION", rights.join('|')}, {"ID", "4"}};
}

} // namespace

// m_server and m_outside last for the whole run. The fixture is made again in init for each test,
// and the page in openPage.
class ServerQuotaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void countedOnTheServer_data();
    void countedOnTheServer();
    void unreachableServerCountsTheOwnIndex();
    void damagedIndexSentAgainAtAVisit_data();
    void damagedIndexSentAgainAtAVisit();

private:
    void openPage(int quota);
    void importVideo(qint64 bytes);
    QString quotaLine() const { return m_page->findChild<QLabel *>("labelQuota")->text(); }

    std::unique_ptr<MediaFixture> m_f;
    QTemporaryDir m_server;
    HttpFileApi m_settings;
    std::unique_ptr<ClassMedia> m_page;
    // The page is its parent, so it goes as soon as m_page is reset; openPage assigns it again
    // each time.
    ServerMediaUsage *m_usage = nullptr;
    QTemporaryDir m_outside;
    // Counts each call of the file chooser that importVideo sets; init sets it back to zero.
    int m_chooserCalls = 0;
};

void ServerQuotaTest::initTestCase()
{
    zoInitWidgetTest();
    QVERIFY(m_server.isValid() && m_outside.isValid());
    // Every test writes its server index under this folder, as zo_quota/MEDIA.orvex.
    QVERIFY(QDir().mkpath(m_server.filePath("zo_quota")));
    m_settings.setAccountFolder("/zolink/zobox/zo_quota");
}

void ServerQuotaTest::init()
{
    m_f.reset(new MediaFixture);
    // Each test points the global application path at its own fresh fixture folder.
    ApplicationPath = m_f->work;
    // Set again for each test, because unreachableServerCountsTheOwnIndex leaves local mode off.
    m_settings.setLocalMode(true, m_server.path() + "/");
    m_chooserCalls = 0;
}

void ServerQuotaTest::cleanup()
{
    // The page is reset first, because it owns m_usage, which was given the fixture's work folder.
    m_page.reset();
    m_f.reset();
}

void ServerQuotaTest::openPage(int quota)
{
    m_page.reset(new ClassMedia);
    m_usage = new ServerMediaUsage(m_f->work, m_page.get());
    m_usage->setSettings(&m_settings);
    m_usage->setMerge(&JournalMerge::mergeMedia);
    m_page->setServerUsage(m_usage);
    m_page->resize(1024, 720);
    m_page->show();
    // The spy exists before the slots are called, so a finish sent during them is not missed.
    QSignalSpy finished(m_page.get(), &ClassMedia::signalUpdateMediaFinish);
    m_page->slotUpdateMediaSize(quota);
    m_page->slotUpdateMediaFile();
    QVERIFY(finished.wait(2000));
    m_page->slotUserLogin("agent", "UTILISATEUR");
    // The visit starts the count on the server; busy() tells when it has ended.
    m_page->slotPageShown();
    QTRY_VERIFY(!m_usage->busy());
}

void ServerQuotaTest::importVideo(qint64 bytes)
{
    // A file of exactly `bytes` bytes is made outside the work folder. The chooser returns it
    // whatever it is asked and counts each call.
    const QStringList chosen{m_f->bytes(m_outside.filePath("clip.mp4"), bytes)};
    m_page->setFileChooser([this, chosen](int, QWidget *, const QString &) {
        ++m_chooserCalls;
        return chosen;
    });
    m_page->slotAjouterVideo();
}

void ServerQuotaTest::countedOnTheServer_data()
{
    QTest::addColumn<QString>("server");  // the server's index
    QTest::addColumn<QString>("local");   // this console's index
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("quota");
    QTest::addColumn<int>("usedMo");      // shown once the page has opened
    QTest::addColumn<qint64>("video");
    QTest::addColumn<bool>("accepted");

    // The server holds 1,500,000 + 2,000,000 = 3,500,000 bytes, shown as 3, though the local index
    // lists only the image. Adding 2,000,000 more must be refused against a quota of 5.
    QTest::newRow("another console's imports went uncounted: the quota was passed")
        << "IMAGE/a.png:1500000|VIDEO/theirs.mp4:2000000" << "IMAGE/a.png:1500000" << QStringList() << 5 << 3
        << qint64(2000000) << false;
    // The server's 3,500,000 bytes plus the journal's unpublished 1,500,000 give 5,000,000, shown
    // as 5. This row expects a refusal at 7,000,000 bytes against a quota of 7.
    QTest::newRow("own unpublished import counted on top of the server's index")
        << "IMAGE/a.png:1500000|VIDEO/theirs.mp4:2000000" << "IMAGE/a.png:1500000|VIDEO/mine.mp4:1500000"
        << QStringList{"AJOUTER|VIDEO/mine.mp4|0123456789ABCDEF0123456789ABCDEF|A;B|1500000"} << 7 << 5
        << qint64(2000000) << false;
    // The server holds 6,000,000 bytes, less the journaled removal of 2,500,000, leaving
    // 3,500,000, shown as 3. Adding 2,000,000 gives 5,500,000 under a quota of 6, so the import is
    // accepted.
    QTest::newRow("own unpublished removal taken off the server's index")
        << "IMAGE/a.png:1500000|VIDEO/theirs.mp4:2000000|VIDEO/gone.mp4:2500000" << "IMAGE/a.png:1500000"
        << QStringList{"SUPPRIMER|VIDEO/gone.mp4|0123456789ABCDEF0123456789ABCDEF|A;B|2500000"} << 6 << 3
        << qint64(2000000) << true;
}

void ServerQuotaTest::countedOnTheServer()
{
    QFETCH(QString, server);
    QFETCH(QString, local);
    QFETCH(QStringList, journal);
    QFETCH(int, quota);
    QFETCH(int, usedMo);
    QFETCH(qint64, video);
    QFETCH(bool, accepted);
    const QString serverIndex = m_server.filePath("zo_quota/MEDIA.orvex");
    // Any index left by an earlier row is removed first, so a row with an empty server string has
    // no server index at all.
    QFile::remove(serverIndex);
    if (!server.isEmpty())
        QVERIFY(writeParams(serverIndex, indexOf(server)));
    QVERIFY(writeParams(m_f->index(), indexOf(local)));
    QList<QStringList> records;
    // Each record is split on '|' into its fields before it is appended.
    for (const QString &record : journal)
        records << record.split('|');
    if (!records.isEmpty())
        QVERIFY(OperationJournal::appendAll(m_f->journal(), records));
    // The raw bytes of the server index, taken before the visit, so the test can show later that
    // counting never wrote to it.
    const QByteArray serverBefore = server.isEmpty() ? QByteArray() : [&] {
        QFile f(serverIndex);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    openPage(quota);
    QCOMPARE(quotaLine(), QString::fromUtf8("Espace maximum autorisé: %1Mo\nEspace utilisé: %2Mo").arg(quota).arg(usedMo));
    QCOMPARE(m_page->usedMo(), usedMo);

    QListWidget *videos = m_page->findChild<QListWidget *>("listVideo");
    const int listed = videos->count();
    ModalAnswerer answerer;
    // Only a refusal raises a dialog. Without an answer set, any dialog would still show up in
    // texts().
    if (!accepted)
        answerer.answer([](QDialog *d) { d->accept(); });
    importVideo(video);
    QTRY_VERIFY(!m_page->importPending() && !m_page->importing());
    QVERIFY(answerer.waitUntilDone());
    QCOMPARE(answerer.texts().size(), accepted ? 0 : 1);
    if (!accepted)
        QVERIFY(answerer.texts().first().startsWith(kRefused));
    // An accepted import adds one file both to the list and to this console's index; a refused one
    // adds neither.
    const int before = local.split('|', Qt::SkipEmptyParts).size();
    QCOMPARE(videos->count(), listed + (accepted ? 1 : 0));
    QCOMPARE(m_f->indexKey("FILEPATH").split('|').size(), before + (accepted ? 1 : 0));
    if (accepted)
        QCOMPARE(m_page->usedMo(), usedMo + 2);
    // The count reads copies: the journal stays for the deployment, the
    // server's index and this console's are untouched.
    QCOMPARE(m_f->records().size(), journal.size() + (accepted ? 1 : 0));
    if (!server.isEmpty()) {
        QFile f(serverIndex);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), serverBefore);
    }
    // The count works on copies of this console's index and journal, and removes them when done.
    QVERIFY(!QFile::exists(m_usage->indexCopy()));
    QVERIFY(!QFile::exists(m_usage->journalCopy()));
}

// No answer from the server: said on the quota line, the own index counts
// and the import goes on; a second click meanwhile starts nothing.
void ServerQuotaTest::unreachableServerCountsTheOwnIndex()
{
    // The server holds 3,500,000 bytes, while this console's index holds only the 1,500,000-byte
    // image.
    QVERIFY(writeParams(m_server.filePath("zo_quota/MEDIA.orvex"),
                        indexOf("IMAGE/a.png:1500000|VIDEO/theirs.mp4:2000000")));
    QVERIFY(writeParams(m_f->index(), indexOf("IMAGE/a.png:1500000")));
    // Nothing listens on port 1 of the loopback.
    m_settings.setLocalMode(false, QString());
    m_settings.setBaseUrl("http://127.0.0.1:1/");
    openPage(4);
    // Only the console's own index counts here: 1,500,000 bytes shows as 1, with the unreachable
    // text after it.
    QCOMPARE(quotaLine(), QString::fromUtf8("Espace maximum autorisé: 4Mo\nEspace utilisé: 1Mo\n")
                              + ClassMedia::unreachableText());

    ModalAnswerer answerer;
    importVideo(2000000);
    // This second click comes while the first import is still going; a chooser count of 1 shows
    // that it started nothing.
    m_page->slotAjouterVideo();
    QTRY_VERIFY(!m_page->importPending() && !m_page->importing());
    QVERIFY(answerer.waitUntilDone());
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(m_chooserCalls, 1);
    QCOMPARE(m_page->findChild<QListWidget *>("listVideo")->count(), 1);
    // The own 1 plus the accepted 2,000,000-byte video gives 3.
    QCOMPARE(m_page->usedMo(), 3);
    QVERIFY(quotaLine().endsWith(ClassMedia::unreachableText()));

    // Reached again: the message goes and the server's count comes back.
    m_settings.setLocalMode(true, m_server.path() + "/");
    // A new visit counts on the server again: its 3,500,000 bytes plus the video just journaled
    // give 5,500,000, shown as 5.
    m_page->slotPageShown();
    QTRY_VERIFY(!m_usage->busy());
    QCOMPARE(quotaLine(), QString::fromUtf8("Espace maximum autorisé: 4Mo\nEspace utilisé: 5Mo"));
}

void ServerQuotaTest::damagedIndexSentAgainAtAVisit_data()
{
    QTest::addColumn<bool>("damaged"); // the server's index, cut
    QTest::addColumn<bool>("kept");    // this console keeps the index it last sent
    QTest::newRow("index damaged at a visit with a sent copy kept left damaged") << true << true;
    QTest::newRow("damaged index without a kept copy: no run") << true << false;
    QTest::newRow("whole index with a kept copy: no run") << false << true;
}

// A visit of the page that reads the server's index damaged, while this
// console keeps the index it sent last, hands on a media run with nothing
// to upload: the run reads the index again and, damaged still, rebuilds it.
void ServerQuotaTest::damagedIndexSentAgainAtAVisit()
{
    QFETCH(bool, damaged);
    QFETCH(bool, kept);
    const QString serverIndex = m_server.filePath("zo_quota/MEDIA.orvex");
    QVERIFY(writeParams(serverIndex, indexOf("IMAGE/a.png:1500000")));
    QVERIFY(writeParams(m_f->index(), indexOf("IMAGE/a.png:1500000")));
    openPage(4);
    // The kept copy is taken from the whole index after the first visit, so only the second visit
    // reads a damaged one.
    if (kept)
        QVERIFY(QFile::copy(serverIndex, JournalDeployment::keptIndexPath(m_f->work)));
    if (damaged) {
        QFile file(serverIndex);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cutting 40 bytes off the end leaves the server's index damaged.
        QVERIFY(file.resize(file.size() - 40));
    }
    QSignalSpy handedOn(m_page.get(), &ClassMedia::signalMediaToSend);
    m_page->slotPageShown();
    QTRY_VERIFY(!m_usage->busy());
    QCOMPARE(handedOn.count(), damaged && kept ? 1 : 0);
    if (!handedOn.isEmpty()) {
        // The first six arguments are empty lists, so there is nothing to upload; the seventh is
        // true.
        for (int n = 0; n < 6; ++n)
            QCOMPARE(handedOn.first().at(n).toStringList(), QStringList());
        QVERIFY(handedOn.first().at(6).toBool());
    }
}

QTEST_MAIN(ServerQuotaTest)
#include "tst_serverquota.moc"
