// The account deployment, box commands and support reports against the
// stand-in, waits scaled by ZOMANAGER_TIME_SCALE; the media deployment's
// rows are in tst_deployments_media.cpp.
#include "AdminJournal.h"
#include "DeploymentsTest.h"
#include "FakeDialogs.h"
#include "KeptMediaNotice.h"
#include "MediaFileOwner.h"
#include "RenameFault.h"
#include "ResultTexts.h"

#include <QScopeGuard>

namespace {

// A call on the media files' thread held the first time it comes, until
// the row lets it go (or the row ends).
class OwnerHold
{
public:
    ~OwnerHold() { letGo(); }
    std::function<void()> point() const
    {
        return [state = m_state] {
            if (state->calls.fetchAndAddOrdered(1) == 0) {
                state->reached.release();
                state->resume.acquire();
            }
        };
    }
    // The thread stands at the held call (the event loop runs meanwhile).
    bool reached() { return QTest::qWaitFor([this] { return m_state->reached.tryAcquire(); }, 20000); }
    std::function<void()> letGoer() const
    {
        return [state = m_state] {
            if (state->free.testAndSetOrdered(0, 1))
                state->resume.release();
        };
    }
    void letGo() { letGoer()(); }

private:
    struct State {
        QSemaphore reached;
        QSemaphore resume;
        QAtomicInt calls = 0;
        QAtomicInt free = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

void DeploymentsTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
}

void DeploymentsTest::init()
{
    m_fx.setUp();
    for (const char *folder : {"B1", "B2", "IMAGE", "VIDEO", "TEXT"})
        QVERIFY(QDir().mkpath(server(folder)));
    QVERIFY(QDir().mkpath(m_fx.tree("ALERTE-ZoManager")));
    QDir().mkpath(m_fx.work("VIDEO"));
    QVERIFY(writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4"},
                                                 {"FILECHK", "AAA|BBB"},
                                                 {"FILESIZE", "1|2"},
                                                 {"FILEPATHPERMISSION", "Hall;Bar|Hall"},
                                                 {"ID", "4"}}));
    QVERIFY(writeParams(m_fx.work("LoginCrypt.orvex"), {{"MOTDEPASSE", "Secret12345"},
                                                        {"PLAYERLIST", "B1|B2"},
                                                        {"PLAYERLISTTOPLAYLIST", "PLAYLIST-Matin;PLAYLIST-Soir"},
                                                        {"USERPASSWORD", "canary-7731"}}));
    m_selected = "B1";
}

void DeploymentsTest::cleanup()
{
    m_account.reset();
    m_mediaDeploy.reset();
    m_commands.reset();
    m_lists.reset();
    m_fx.tearDown();
}

void DeploymentsTest::build()
{
    HttpFileApi *api = m_fx.makeApi();
    makeParts(api, m_fx.work(), &m_selected);
    const auto download = downloader();
    for (auto *timer : {&m_t1, &m_t2, &m_t3, &m_t4}) {
        timer->reset(new QTimer);
        (*timer)->setInterval(5);
    }
    m_account.reset(new AccountDeployment(api, m_lists.data(), m_revisions.data(), &m_login, m_t1.data()));
    m_account->setWorkFolder(m_fx.work());
    m_account->setDownloader(download);
    m_account->setMerge(&JournalMerge::mergeAdmin);
    connect(m_t1.data(), &QTimer::timeout, m_account.data(), &AccountDeployment::slotProcessDeployLogin);
    connect(m_account.data(), &AccountDeployment::signalInformation, this, &DeploymentsTest::said);
    // A failure told in the panel's error box is PanelErrors'.
    connect(m_account.data(), &JournalDeployment::signalResult, this, [this](const MachineResult &result) {
        if (const QString text = ResultTexts::text(result);
            !text.isEmpty() && (result.done() || !ResultTexts::panelError(result)))
            emit said(ResultTexts::title(result), text);
    });
    m_mediaDeploy.reset(new MediaDeployment(api, m_lists.data(), m_t2.data()));
    m_mediaDeploy->setWorkFolder(m_fx.work());
    m_mediaDeploy->setDownloader(download);
    m_mediaDeploy->setMerge(&JournalMerge::mergeMedia);
    m_mediaDeploy->setSelectedBox([this] { return m_selected; });
    connect(m_t2.data(), &QTimer::timeout, m_mediaDeploy.data(), &MediaDeployment::slotProcessDeployMedia);
    m_commands.reset(new CommandReport(api, m_lists.data(), m_t3.data(), m_t4.data()));
    m_commands->setWorkFolder(m_fx.work());
    m_commands->setSelectedBox([this] { return m_selected; });
    connect(m_t3.data(), &QTimer::timeout, m_commands.data(), &CommandReport::slotProcessDeployCommandeTimer);
    connect(m_t4.data(), &QTimer::timeout, m_commands.data(), &CommandReport::slotProcessDeployAlerteTime);
    for (JournalDeployment *machine : {static_cast<JournalDeployment *>(m_account.data()),
                                       static_cast<JournalDeployment *>(m_mediaDeploy.data())})
        connect(m_alignment.data(), &MediaAlignment::signalError, machine, &JournalDeployment::downloadFailed);
    for (QObject *machine : {static_cast<QObject *>(m_account.data()), static_cast<QObject *>(m_mediaDeploy.data()),
                             static_cast<QObject *>(m_commands.data())})
        connect(m_lists.data(), SIGNAL(sequenceFailed(int)), machine, SLOT(sequenceFailed()));
}

bool DeploymentsTest::waitIdle(const std::function<bool()> &running, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(20);
    while (running() && clock.elapsed() < ms)
        QTest::qWait(5);
    return !running();
}

QStringList DeploymentsTest::requests(qint64 mark) const
{
    QStringList lines;
    for (QString line : SequenceFixture::requests(mark))
        lines << line.remove(m_fx.account() + '/');
    return lines;
}

QStringList DeploymentsTest::mails(qint64 from) const
{
    QFile file(qEnvironmentVariable("ZO_STANDIN_MAILS"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    return lines;
}

void DeploymentsTest::accountDeployment_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");
    // The login file: the server's copy before it, the upload, two reads back.
    const QStringList common = QStringList{"GET /zobox/LoginCrypt.orvex", "UPLOAD LoginCrypt.orvex",
                                           "GET /zobox/LoginCrypt.orvex", "GET /zobox/LoginCrypt.orvex"}
        + kIndexRound;
    QTest::newRow("status 0: login file and index") << 0 << common;
    QTest::newRow("status 1: and each box's playlists")
        << 1 << (QStringList(common) << "UPLOAD B1/PLAYLIST.orvex" << "UPLOAD B2/PLAYLIST.orvex");
}

void DeploymentsTest::accountDeployment()
{
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Hall", "Entree", ""}));
    build();
    QSignalSpy finished(m_account.data(), &JournalDeployment::signalResult);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    const qint64 mark = StandIn::mark();
    m_account->start(status);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(deployed.count(), 1);
    QCOMPARE(deployed.at(0).at(0).toInt(), status);
    QCOMPARE(requests(mark), expected);
    QCOMPARE(SequenceFixture::readFile(server("LoginCrypt.orvex")),
             SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")));
    ClassParam read;
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Entree;Bar|Entree"));
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOADMIN.orvex")));
    if (status == 1) {
        QCOMPARE(read.getParamCrypt(server("B1/PLAYLIST.orvex"), "PLAYLIST", 1), QString("PLAYLIST-Matin|PLAYLIST-Soir"));
        QCOMPARE(read.getParamCrypt(server("B2/PLAYLIST.orvex"), "PLAYLIST", 1), QString(""));
    }
}

void DeploymentsTest::accountIndexDamaged_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::newRow("index missing on the server") << QByteArray();
    QTest::newRow("index empty") << QByteArray("");
    QTest::newRow("index damaged") << QByteArray("0123456789ABCDEF");
}

void DeploymentsTest::accountIndexDamaged()
{
    QFETCH(QByteArray, index);
    QFile::remove(server("MEDIA.orvex"));
    if (!index.isNull())
        SequenceFixture::writeFile(server("MEDIA.orvex"), index);
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"AJOUTER", "IMAGE/n.png", "CCC", "Hall", "3"}));
    build();
    PanelErrors corrupt(m_mediaDeploy.data());
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(corrupt.count(), 1);
    QCOMPARE(corrupt.text(0), QString("Le fichier media est corrompu (code: indiceDeployMedia) !!\n\n")
                                  + JournalDeployment::indexDamagedText());
    // The journal stays for the next run and nothing was sent.
    QVERIFY(QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
    QVERIFY(!requests(mark).contains("UPLOAD MEDIA.orvex"));
}

void DeploymentsTest::folderCallWhileIdle()
{
    build();
    m_account->folderOperationEnded();
    QCOMPARE(m_account->step(), 0);
    QVERIFY(!m_account->running());
}

void DeploymentsTest::accountUploadFails()
{
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Hall", "Entree", ""}));
    const QByteArray index = SequenceFixture::readFile(server("MEDIA.orvex"));
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "close", m_fx.account(), 3));
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    QSignalSpy finished(m_account.data(), &JournalDeployment::signalResult);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    const qint64 mark = StandIn::mark();
    m_account->start(1);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 1);
    // The login file stays pending on the page: nothing reports success.
    QCOMPARE(deployed.count(), 0);
    // It stopped at the login file: no index, no playlists, journal kept.
    QCOMPARE(requests(mark),
             QStringList{"GET /zobox/LoginCrypt.orvex"} + QVector<QString>(3, "UPLOAD LoginCrypt.orvex").toList());
    QCOMPARE(SequenceFixture::readFile(server("MEDIA.orvex")), index);
    QVERIFY(QFileInfo::exists(m_fx.work("TEMP/INFOADMIN.orvex")));
}

void DeploymentsTest::damagedLoginFileNotUploaded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty login file left by a full disk uploaded") << QByteArray();
    QTest::newRow("login file without MOTDEPASSE uploaded") << QByteArray("unused");
    QTest::newRow("login file with a broken fingerprint uploaded") << QByteArray("broken");
}

void DeploymentsTest::damagedLoginFileNotUploaded()
{
    QFETCH(QByteArray, content);
    if (content == "unused") {
        QVERIFY(writeParams(m_fx.work("LoginCrypt.orvex"), {{"PLAYERLIST", "B1|B2"}}));
    } else if (content == "broken") {
        QByteArray bytes = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
        bytes[bytes.size() - 4] = bytes.at(bytes.size() - 4) == 'A' ? 'B' : 'A';
        SequenceFixture::writeFile(m_fx.work("LoginCrypt.orvex"), bytes);
    } else {
        SequenceFixture::writeFile(m_fx.work("LoginCrypt.orvex"), content);
    }
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Hall", "Entree", ""}));
    build();
    QSignalSpy finished(m_account.data(), &JournalDeployment::signalResult);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    QSignalSpy told(this, &DeploymentsTest::said);
    const qint64 mark = StandIn::mark();
    m_account->start(1);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(deployed.count(), 0);
    QCOMPARE(told.count(), 1);
    QVERIFY2(told.first().at(1).toString().contains("LoginCrypt.orvex"), qPrintable(told.first().at(1).toString()));
    QCOMPARE(requests(mark), QStringList());
    QVERIFY(QFileInfo::exists(m_fx.work("TEMP/INFOADMIN.orvex")));
}

void DeploymentsTest::indexUploadFailsKeepsJournal_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("permissions");
    QTest::newRow("administration journal deleted before the index went up") << true << "Entree;Bar|Entree";
    QTest::newRow("media journal") << false << "Hall;Bar|Hall|Bar";
}

void DeploymentsTest::indexUploadFailsKeepsJournal()
{
    QFETCH(bool, admin);
    QFETCH(QString, permissions);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(admin ? OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""})
                  : OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    // The import's file went up with the run that journalled it.
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    const QByteArray index = SequenceFixture::readFile(server("MEDIA.orvex"));
    build();
    const auto run = [&] {
        if (admin)
            m_account->start(0);
        else
            m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
        return waitIdle([&] { return m_account->running() || m_mediaDeploy->running(); });
    };
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    QVERIFY(StandIn::fault("/zobox/upload.php", "500", m_fx.account() + "/MEDIA.orvex", 3));
    QVERIFY(run());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(SequenceFixture::readFile(server("MEDIA.orvex")), index);
    QVERIFY(QFileInfo::exists(journal));
    // This console's own index still lists its change (the page removes by it).
    if (!admin)
        QVERIFY(indexedPaths(m_fx.work("TEMP/MEDIA.orvex")).contains("IMAGE/n.png"));
    // The next run sends it.
    QVERIFY(run());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(ClassParam().getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), permissions);
    QVERIFY(!QFileInfo::exists(journal));
}

void DeploymentsTest::fetchedIndexGoesWithItsRun_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("fails"); // its index upload refused at every try
    QTest::newRow("media run done: the server's index it fetched left in the work folder") << false << false;
    QTest::newRow("media run stopped at its upload: the server's index it fetched left") << false << true;
    QTest::newRow("account run done: the server's index it fetched left in the work folder") << true << false;
}

// The copies of the index a run makes (fetched, merged to send, fetched
// again) are its own: they go with the run's end, whatever the end.
void DeploymentsTest::fetchedIndexGoesWithItsRun()
{
    QFETCH(bool, admin);
    QFETCH(bool, fails);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(admin ? OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""})
                  : OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    build();
    JournalDeployment *run = admin ? static_cast<JournalDeployment *>(m_account.data()) : m_mediaDeploy.data();
    QSignalSpy results(run, &JournalDeployment::signalResult);
    if (fails)
        QVERIFY(StandIn::fault("/zobox/upload.php", "500", m_fx.account() + "/MEDIA.orvex", 3));
    const qint64 mark = StandIn::mark();
    if (admin)
        m_account->start(0);
    else
        m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([run] { return run->running(); }));
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<MachineResult>().done(), !fails);
    QVERIFY(requests(mark).contains("UPLOAD MEDIA.orvex"));
    for (const char *file : {"TEMP/FETCH/MEDIA.orvex", "TEMP/FETCH/ADMIN/MEDIA.orvex", "TEMP/SEND/MEDIA.orvex",
                             "TEMP/SEND/ADMIN/MEDIA.orvex", "TEMP/CHECK/MEDIA.orvex", "TEMP/CHECK/ADMIN/MEDIA.orvex"})
        QVERIFY2(!QFileInfo::exists(m_fx.work(file)), file);
    QCOMPARE(QFileInfo::exists(journal), fails);
}

// A media run goes whole while an account run reads back the index it
// sent: each merges, sends and reads back its own copy of the index, and
// the server and this desk's index end with both runs' changes.
void DeploymentsTest::runsSideBySideKeepTheirOwnCopies_data()
{
    // Which run waits between its two read-backs while the other goes whole.
    QTest::addColumn<bool>("accountHeld");
    QTest::newRow("account run held: the media run's copies written over the account run's") << true;
    QTest::newRow("media run held: the desk's index lacked the account run's change") << false;
}

// An account run and a media run of this desk go side by side: each keeps
// its own copies, both end done, and the server's index and this desk's
// both hold the two runs' changes, whichever settles last.
void DeploymentsTest::runsSideBySideKeepTheirOwnCopies()
{
    QFETCH(bool, accountHeld);
    // The import is granted to another category than the one renamed.
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Bar", "Terrasse", ""}));
    QVERIFY(journalImport("IMAGE/n.png", "CCC", 3000));
    build();
    JournalDeployment *held = accountHeld ? static_cast<JournalDeployment *>(m_account.data())
                                          : static_cast<JournalDeployment *>(m_mediaDeploy.data());
    const auto idle = [](JournalDeployment *run) { return waitIdle([run] { return run->running(); }); };
    const auto start = [this](JournalDeployment *run) {
        if (run == m_account.data())
            m_account->start(0);
        else
            m_mediaDeploy->start({"IMAGE/n.png"}, {}, {}, {}, {}, {}, false);
    };
    JournalDeployment *other = accountHeld ? static_cast<JournalDeployment *>(m_mediaDeploy.data())
                                           : static_cast<JournalDeployment *>(m_account.data());
    // Its first read done, the held run waits for the second.
    bool hold = true;
    bool waiting = false;
    held->holdSecondRead([&] { return (waiting = true) && hold; });
    QSignalSpy heldResults(held, &JournalDeployment::signalResult);
    QSignalSpy otherResults(other, &JournalDeployment::signalResult);
    start(held);
    QTRY_VERIFY_WITH_TIMEOUT(waiting, 20000);
    const QByteArray sent = SequenceFixture::readFile(server("MEDIA.orvex"));
    const QString heldCopy = m_fx.work(accountHeld ? "TEMP/SEND/ADMIN/MEDIA.orvex" : "TEMP/SEND/MEDIA.orvex");
    QCOMPARE(SequenceFixture::readFile(heldCopy), sent);
    start(other);
    const bool otherIdle = idle(other);
    // The held run's copy of what it sent is still its own.
    const QByteArray copy = SequenceFixture::readFile(heldCopy);
    hold = false;
    QVERIFY(otherIdle);
    QVERIFY(idle(held));
    QVERIFY(copy == sent);
    for (const QSignalSpy *results : {&heldResults, &otherResults}) {
        QCOMPARE(results->count(), 1);
        const MachineResult result = results->at(0).at(0).value<MachineResult>();
        QVERIFY2(result.done(), qPrintable(ResultTexts::text(result)));
    }
    ClassParam read;
    for (const QString &index : {server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")}) {
        const int fingerprint = index == server("MEDIA.orvex") ? 1 : 0;
        QVERIFY2(indexedPaths(index, fingerprint).contains("IMAGE/n.png"), qPrintable(index));
        QCOMPARE(read.getParamCrypt(index, "FILEPATHPERMISSION", fingerprint), QString("Hall;Terrasse|Hall|Hall"));
    }
}

// "Supprimer" again and again while media runs go one after another, each
// run's worker writing the media files on its own thread as it comes, none
// held: every removal reaches the server's index and this desk's, and no
// record a run settled is journalled again for the next run to send.
void DeploymentsTest::removalsWhileRunsGo()
{
    const int count = 100;
    QStringList paths;
    QStringList sums;
    QStringList sizes;
    QStringList categories;
    for (int i = 0; i < count; ++i) {
        paths << QString("IMAGE/p%1.png").arg(i, 3, 10, QChar('0'));
        sums << QString("C%1").arg(i);
        sizes << "1";
        categories << "Hall";
        SequenceFixture::writeFile(server(paths.last()), "p");
    }
    QVERIFY(writeParams(server("MEDIA.orvex"), {{"FILEPATH", paths.join('|')},
                                                 {"FILECHK", sums.join('|')},
                                                 {"FILESIZE", sizes.join('|')},
                                                 {"FILEPATHPERMISSION", categories.join('|')},
                                                 {"ID", "4"}}));
    QVERIFY(QFile::copy(server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")));
    build();
    MediaLibrary page(m_fx.work());
    // As the page does: what waited is written once the turn is free.
    QObject pageGone;
    connect(MediaIndexTurn::of(m_fx.work()), &MediaIndexTurn::released, &pageGone, [&page] { page.writeWaiting(); },
            Qt::QueuedConnection);
    QVERIFY(page.load());
    const MediaIndexTurn *turn = MediaIndexTurn::of(m_fx.work());
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QStringList sentAgain;
    QStringList refused;
    int removed = 0;
    const auto removeNext = [&] {
        page.beginBatch();
        if (!page.remove(paths.at(removed++)) || !page.commitBatch())
            refused << page.takeErrors().join(' ');
    };
    int runs = 0;
    int duringRun = 0;
    // A few page removals whenever a run's worker holds the media files,
    // the next run as soon as one ends.
    while (runs < 20 * count) {
        if (!m_mediaDeploy->running()) {
            // Between runs: a record of a file the server no longer lists
            // was settled by a run, and would go again.
            const QStringList indexed = serverIndexed();
            for (const QStringList &record : OperationJournal::records(journal)) {
                if (!indexed.contains(record.value(1)) && !sentAgain.contains(record.value(1)))
                    sentAgain << record.value(1);
            }
            const bool nothingToSend = !page.waiting() && !QFileInfo::exists(journal);
            if (removed == count && nothingToSend)
                break;
            // The last run left nothing to send: this one sends a removal.
            if (removed < count && nothingToSend)
                removeNext();
            m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
            ++runs;
            duringRun = 0;
        }
        const bool due = removed < count && duringRun < 5 && turn->held();
        if (due) {
            removeNext();
            ++duringRun;
        }
        QTest::qWait(due ? 0 : 1);
    }
    QCOMPARE(removed, count);
    const QStringList lost = serverIndexed();
    QVERIFY2(sentAgain.isEmpty() && lost.isEmpty() && refused.isEmpty(),
             qPrintable(QString("%1 of %2 removals lost, %3 settled records journalled again, %4 removals refused: %5")
                            .arg(lost.size())
                            .arg(count)
                            .arg(sentAgain.size())
                            .arg(refused.size())
                            .arg(refused.value(0))));
    QCOMPARE(indexedPaths(m_fx.work("TEMP/MEDIA.orvex"), 0), QStringList());
}

void DeploymentsTest::mediaLostFromTheIndexLater_data()
{
    QTest::addColumn<bool>("removed"); // the other console removed the file too
    QTest::addColumn<bool>("full");    // the other console's files fill the quota meanwhile
    QTest::newRow("import dropped by another console's late index upload stayed out of the index") << false << false;
    QTest::newRow("import another console removed, put back when asked: nothing sent, nothing said") << true << false;
    QTest::newRow("import another console removed, put back when asked, the quota full: sent past the quota")
        << true << true;
}

// After a run was read back, another console's index that went up late
// leaves this run's import out. The next fetch of the index (a visit of the
// media page) finds it missing: seen stored, it is the other console's
// change, left as it is until the user chooses at a login to put it back;
// the next hand-on then merges it again (its file too, once removed). A
// file sent again is an import: over the quota, it is refused and told.
void DeploymentsTest::mediaLostFromTheIndexLater()
{
    QFETCH(bool, removed);
    QFETCH(bool, full);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
    build();
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(serverIndexed().contains("IMAGE/a.png"));
    QVERIFY(!QFileInfo::exists(journal));

    SequenceFixture::writeFile(server("IMAGE/o.png"), "o");
    QVERIFY(writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4|IMAGE/o.png"},
                                                 {"FILECHK", "AAA|BBB|OOO"},
                                                 {"FILESIZE", full ? "1|2|3000000" : "1|2|1"},
                                                 {"FILEPATHPERMISSION", "Hall;Bar|Hall|Hall"},
                                                 {"ID", "9"}}));
    if (removed)
        QVERIFY(QFile::remove(server("IMAGE/a.png")));
    const QString fetched = m_fx.work("TEMP/QUOTA-MEDIA.orvex");
    QVERIFY(QFile::copy(server("MEDIA.orvex"), fetched));
    m_mediaDeploy->serverIndexFetched(fetched);
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(!serverIndexed().contains("IMAGE/a.png"));
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(m_fx.work(), fetched);
    QCOMPARE(reverted.size(), 1);
    QVERIFY(SentMediaRecords::settleReverted(m_fx.work(), reverted, true));
    m_mediaDeploy->setQuotaRule(&MediaLibrary::fitsQuota);
    m_mediaDeploy->setQuota(3);
    PanelErrors told(m_mediaDeploy.data());
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(serverIndexed(), serverFiles());
    // Put back when asked, a removed file sent again from this desk's copy,
    // unless it no longer fits: then it leaves the server and this desk.
    QCOMPARE(serverIndexed().contains("IMAGE/a.png"), !full);
    QCOMPARE(serverIndexed().contains("IMAGE/o.png"), true);
    QCOMPARE(told.count(), full ? 1 : 0);
    if (full) {
        QCOMPARE(told.text(0), MediaDeployment::overQuotaText({"IMAGE/a.png"}));
        QVERIFY(!QFileInfo::exists(m_fx.work("IMAGE/a.png")));
        QVERIFY(SentMediaRecords::records(m_fx.work()).isEmpty());
        return;
    }
    // Merged again, it waits for the next fetch.
    QVERIFY(QFileInfo::exists(SentMediaRecords::path(m_fx.work())));
}

void DeploymentsTest::filePutBackSetBackToldOnce_data()
{
    QTest::addColumn<bool>("removal"); // this desk removed the picture; else it imported it
    QTest::newRow("picture put back, removed again by the other desk's own put-back: asked at every fetch") << false;
    QTest::newRow("removal put back, picture listed again by the other desk's own put-back: asked at every fetch")
        << true;
}

// This desk's change of a picture, stored, is undone by another desk; this
// desk puts it back at its next fetch and its next media run sends it; the
// other desk answers its own question likewise and undoes it again. This
// desk's next fetch tells so once, the one after says nothing, and neither
// sends anything more: the two desks converge.
void DeploymentsTest::filePutBackSetBackToldOnce()
{
    QFETCH(bool, removal);
    serverHoldsItsIndex();
    int id = 9;
    // The other desk's index: a.png listed or not beside the old files.
    const auto otherDesk = [&](bool listed) {
        SequenceFixture::writeFile(server("IMAGE/a.png"), QByteArray(3000, 'a'));
        const QString at = listed ? "|IMAGE/a.png" : "";
        return writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4" + at},
                                                   {"FILECHK", listed ? "AAA|BBB|C1" : "AAA|BBB"},
                                                   {"FILESIZE", listed ? "1|2|3000" : "1|2"},
                                                   {"FILEPATHPERMISSION", listed ? "Hall|Bar|Hall" : "Hall|Bar"},
                                                   {"ID", QString::number(++id)}});
    };
    // What this desk's fetch of the index (a login, the media page) says.
    const auto fetch = [this](bool answer) {
        const QString fetched = m_fx.work("TEMP/FETCHED-MEDIA.orvex");
        QFile::remove(fetched);
        FakeDialogs dialogs;
        dialogs.answers = {answer};
        if (QFile::copy(server("MEDIA.orvex"), fetched)) {
            SentMediaRecords::confirm(m_fx.work(), fetched);
            KeptMediaNotice(m_fx.work(), fetched).tell(&dialogs, true);
        }
        QFile::remove(fetched);
        return dialogs.shown;
    };
    const auto run = [this](const QStringList &imports, const QStringList &removals) {
        m_mediaDeploy->start(imports, removals, {}, {}, {}, {}, true);
        return waitIdle([this] { return m_mediaDeploy->running(); });
    };
    build();
    if (removal) {
        QVERIFY(otherDesk(true));
        QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"SUPPRIMER", "IMAGE/a.png", "", "", ""}));
        QVERIFY(run({}, {"a.png"}));
    } else {
        QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
        QVERIFY(run({"IMAGE/a.png"}, {}));
    }
    QCOMPARE(serverIndexed().contains("IMAGE/a.png"), !removal);
    QVERIFY(otherDesk(removal));
    QStringList said = fetch(true);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith("question: "), qPrintable(said.first()));
    QVERIFY(run({}, {}));
    QCOMPARE(serverIndexed().contains("IMAGE/a.png"), !removal);
    // The other desk's own "Oui".
    QVERIFY(otherDesk(removal));
    said = fetch(true);
    QCOMPARE(said.size(), 1);
    const QString where = removal ? "sur le serveur" : "retiré du serveur";
    QVERIFY2(said.first().startsWith("message: ")
                 && said.first().contains("le fichier a.png (" + where
                                          + ") : remis par un autre poste après votre modification"),
             qPrintable(said.first()));
    said = fetch(true);
    QVERIFY2(said.isEmpty(), qPrintable(said.join(" / ")));
    QVERIFY(SentMediaRecords::records(m_fx.work(), SentMediaRecords::Media, true).isEmpty());
    QVERIFY(run({}, {}));
    QCOMPARE(serverIndexed().contains("IMAGE/a.png"), removal);
}

void DeploymentsTest::recordJournalledWhileTheIndexGoesUp()
{
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QVERIFY(OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "delay", m_fx.account() + "/MEDIA.orvex", 1, 600));
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QTRY_COMPARE(m_mediaDeploy->step(), 74);
    // The page journals a grant while the merged index is on its way.
    QVERIFY(OperationJournal::append(journal, {"PERMISSION", "IMAGE/n.png", "", "Hall", ""}));
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(ClassParam().getParamCrypt(server("MEDIA.orvex"), "FILEPATH", 1), QString("IMAGE/old.png|VIDEO/old.mp4|IMAGE/n.png"));
    // Only the merged record left the journal; the new one waits, numbered 1.
    ClassParam read;
    QVERIFY(read.getParamCrypt(journal, QStringList{"ALL"}, 1));
    QCOMPARE(read.getInfoBalise(OperationJournal::countKey()), QString("1"));
    QCOMPARE(read.getInfoBalise(OperationJournal::recordKey(1)), QString("PERMISSION|IMAGE/n.png||Hall|"));
}

void DeploymentsTest::adminJournalWrittenWhileTheRunSettles_data()
{
    // A record the page appended while the run's merge was held: the
    // settling rewrites the journal rather than removes it.
    QTest::addColumn<bool>("sinceMerge");
    // The page's "Annuler" rather than a record.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("record appended while the settling removed the journal lost")
        << false << false << QStringList{"RENOMMER|Bar|Terrasse|"};
    QTest::newRow("record appended while the settling rewrote the journal lost")
        << true << false << QStringList{"SUPPRIMER|||Salle", "RENOMMER|Bar|Terrasse|"};
    QTest::newRow("journal cancelled while the settling rewrote it came back") << true << true << QStringList();
}

// The administration page writes its journal while an account run settles
// it on the media files' thread: the page's write is made after the
// settling, on what it left.
void DeploymentsTest::adminJournalWrittenWhileTheRunSettles()
{
    QFETCH(bool, sinceMerge);
    QFETCH(bool, cancel);
    QFETCH(QStringList, left);
    const QString journal = AdminJournal::path(m_fx.work());
    QVERIFY(OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""}));
    build();
    OwnerHold merge;
    OwnerHold settle;
    if (sinceMerge) {
        m_account->setMerge([hold = merge.point()](const QString &index, const QString &copy) {
            const bool merged = JournalMerge::mergeAdmin(index, copy);
            hold();
            return merged;
        });
    }
    m_account->holdSettling(settle.point());
    // Handed to the owner behind a held call, a write lets it go on.
    MediaFileOwner *owner = MediaFileOwner::of(m_fx.work());
    const auto handedIn = qScopeGuard([owner] { owner->setHandedIn({}); });
    QSignalSpy results(m_account.data(), &JournalDeployment::signalResult);
    QStringList refused;
    const auto refusal = [&refused](const QString &why) { refused << why; };
    m_account->start(0);
    if (sinceMerge) {
        QVERIFY(merge.reached());
        owner->setHandedIn(merge.letGoer());
        AdminJournal::append(m_fx.work(), {"SUPPRIMER", "", "", "Salle"}, this, refusal);
        merge.letGo();
    }
    QVERIFY(settle.reached());
    owner->setHandedIn(settle.letGoer());
    if (cancel)
        AdminJournal::drop(m_fx.work());
    else
        AdminJournal::append(m_fx.work(), {"RENOMMER", "Bar", "Terrasse", ""}, this, refusal);
    settle.letGo();
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    owner->settle();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(refused, QStringList());
    QCOMPARE(results.count(), 1);
    QVERIFY(results.at(0).at(0).value<MachineResult>().done());
    QStringList records;
    for (const QStringList &record : OperationJournal::records(journal))
        records << record.join('|');
    QCOMPARE(records, left);
    QCOMPARE(QFileInfo::exists(journal), !left.isEmpty());
}

void DeploymentsTest::closedWithoutReply_data()
{
    // Each upload and download step of both runs; the server reads the
    // request and closes at once, well before any stall bound.
    QTest::addColumn<bool>("media");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("match");
    QTest::addColumn<bool>("indexSent");
    const QString upload = "/zobox/upload.php";
    const QString index = "/MEDIA.orvex";
    QTest::newRow("account: login file closed without reply counted as sent") << false << upload << "/LoginCrypt.orvex" << false;
    QTest::newRow("account: index fetch closed without reply told as a damaged index")
        << false << QString() << index << false;
    QTest::newRow("account: merged index closed without reply dropped the journal") << false << upload << "/MEDIA.orvex" << false;
    QTest::newRow("account: playlist closed without reply counted as sent") << false << upload << "/B1/PLAYLIST.orvex" << true;
    QTest::newRow("media: picture closed without reply counted as sent") << true << upload << "/IMAGE/" << true;
    QTest::newRow("media: index fetch closed without reply told as a damaged index")
        << true << QString() << index << false;
    QTest::newRow("media: merged index closed without reply dropped the journal") << true << upload << "/MEDIA.orvex" << false;
}

void DeploymentsTest::closedWithoutReply()
{
    QFETCH(bool, media);
    QFETCH(QString, route);
    QFETCH(QString, match);
    QFETCH(bool, indexSent);
    const QString journal = m_fx.work(media ? "TEMP/INFOMEDIA.orvex" : "TEMP/INFOADMIN.orvex");
    SequenceFixture::writeFile(m_fx.work("IMAGE/new.png"), QByteArray(4000, 'i'));
    QVERIFY(media ? OperationJournal::append(journal, {"AJOUTER", "IMAGE/new.png", "C1", "Hall", "4000"})
                  : OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""}));
    const QByteArray index = SequenceFixture::readFile(server("MEDIA.orvex"));
    const QByteArray login = SequenceFixture::readFile(server("LoginCrypt.orvex"));
    build();
    // Uploads name their folder as "zo_x/"; the index fetch its path.
    const QString target = route.isEmpty() ? '/' + m_fx.account() + match
        : match.startsWith("/IMAGE/") ? match : m_fx.account() + match;
    // Qt itself sends a request again twice when it gets no reply: every try
    // of every sequence step fails.
    QVERIFY(StandIn::fault(route, "hangup", target, 9));
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    JournalDeployment *machine = media ? static_cast<JournalDeployment *>(m_mediaDeploy.data())
                                       : static_cast<JournalDeployment *>(m_account.data());
    PanelErrors corrupt(machine);
    if (media)
        m_mediaDeploy->start({"IMAGE/new.png"}, {}, {}, {}, {}, {}, true);
    else
        m_account->start(1);
    QVERIFY(waitIdle([&] { return m_account->running() || m_mediaDeploy->running(); }));
    StandIn::reset(target);
    // One failure box, no success.
    QCOMPARE(failed.count() + corrupt.count() + corrupt.connections(), 1);
    // A hang-up is the connection's, not a damaged index.
    if (route.isEmpty())
        QCOMPARE(corrupt.connections(), 1);
    QCOMPARE(deployed.count(), 0);
    if (!indexSent) {
        QCOMPARE(SequenceFixture::readFile(server("MEDIA.orvex")), index);
        QVERIFY(QFileInfo::exists(journal));
    }
    if (match == "/LoginCrypt.orvex")
        QCOMPARE(SequenceFixture::readFile(server("LoginCrypt.orvex")), login);
    // A picture hung up on at every try is named, left out of the index and kept.
    if (match == "/IMAGE/") {
        QCOMPARE(corrupt.text(0), MediaDeployment::notStoredText({"IMAGE/new.png"}));
        QVERIFY(!serverIndexed().contains("IMAGE/new.png"));
        QVERIFY(QFileInfo::exists(journal));
    }
}

void DeploymentsTest::loginFileReadBack_data()
{
    // What the server holds once the upload has ended, and how its reads answer.
    // "as sent", "unstored", "other", "on top", "cut", "same box": another
    // console's file, with the box B1 named since
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("fault");  // a fault on the reads back, "" none
    QTest::addColumn<int>("count");      // ... for that many reads
    QTest::addColumn<QString>("text");   // "" for a success
    QTest::newRow("login file answered 200 without being stored counted as sent")
        << "unstored" << "" << 0 << AccountDeployment::loginNotStoredText();
    // The rows this console changed go back on the other's file.
    QTest::newRow("login file replaced by another console right after its upload lost its boxes")
        << "other" << "" << 0 << QString();
    // Only the field this console changed goes on the other console's row.
    QTest::newRow("box changed by another console right after the upload overwritten or lost unseen")
        << "same box" << "" << 0 << QString();
    // Another console's save made after this one still holds the change.
    QTest::newRow("another console's file holding the change") << "on top" << "" << 0 << QString();
    // Broken on the server: the good copy goes again.
    QTest::newRow("login file stored without its fingerprint line counted as sent")
        << "cut" << "" << 0 << QString();
    QTest::newRow("login read-back answered with a page blamed on another administrator")
        << "as sent" << "body" << 3 << AccountDeployment::loginDamagedText();
    QTest::newRow("login read-back answered 500 once told as a connection problem")
        << "as sent" << "500" << 1 << QString();
    QTest::newRow("login read-back answered 500 told as a connection problem")
        << "as sent" << "500" << 3 << AccountDeployment::loginUncheckedText();
    QTest::newRow("login read-back held past the stall limit told as a connection problem")
        << "as sent" << "noanswer" << 3 << AccountDeployment::loginUncheckedText();
    // Silent past a short deadline (the stall bound is far): one bound for
    // the three tries of the read, not one each.
    QTest::newRow("login read-back held by a slow server waited a deadline per try")
        << "as sent" << "slow" << 3 << AccountDeployment::loginUncheckedText();
}

void DeploymentsTest::loginFileReadBack()
{
    QFETCH(QString, server);
    QFETCH(QString, fault);
    QFETCH(int, count);
    QFETCH(QString, text);
    const QString remote = this->server("LoginCrypt.orvex");
    QVERIFY(writeParams(remote, {{"MOTDEPASSE", "Secret12345"}, {"PLAYERLIST", "B1"}, {"USERNOM", "Old"}}));
    QVERIFY(ClassParam().setParamCrypt(m_fx.work("LoginCrypt.orvex"), "USERNOM", "Old"));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Hall", "Entree", ""}));
    const QByteArray index = SequenceFixture::readFile(this->server("MEDIA.orvex"));
    const QByteArray before = SequenceFixture::readFile(remote);
    // A silent server is about the stall bound: only then is it shortened.
    std::optional<TimeScale::ShortTimeouts> shorter;
    if (fault == "noanswer")
        shorter.emplace(50);
    build();
    if (fault == "slow")
        m_fx.m_api->setDeadline(TransferDeadline{2000, 1000 * 1000});
    if (server == "unstored")
        QVERIFY(StandIn::fault("/zobox/upload.php", "body", m_fx.account() + "/LoginCrypt.orvex", 1));
    // Held right after the upload, while the server's file changes.
    bool held = false;
    int last = 0;
    connect(m_t1.data(), &QTimer::timeout, this, [&] {
        if (!held && last == 3 && m_account->step() != 3) {
            held = true;
            m_t1->stop();
        }
        last = m_account->step();
    });
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    QSignalSpy stored(m_account.data(), &AccountDeployment::signalLoginStored);
    QSignalSpy told(this, &DeploymentsTest::said);
    PanelErrors connection(m_account.data());
    m_account->start(0);
    QTRY_VERIFY(held);
    const QByteArray sent = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    if (server == "other") {
        QVERIFY(writeParams(remote, {{"MOTDEPASSE", "Secret12345"}, {"PLAYERLIST", "B1|B9"}, {"USERNOM", "Old"}}));
    } else if (server == "same box") {
        QVERIFY(writeParams(remote, {{"MOTDEPASSE", "Secret12345"}, {"PLAYERLIST", "B1"}, {"PLAYERLISTNAME", "Hall"},
                                     {"USERNOM", "Old"}}));
    } else if (server == "on top") {
        QVERIFY(SequenceFixture::readFile(remote) == sent);
        QVERIFY(ClassParam().setParamCrypt(remote, "USERNOM", "Other"));
    } else if (server == "cut") {
        // Every key still there, the fingerprint line (its last 52 characters) lost.
        QCOMPARE(SequenceFixture::readFile(remote), sent);
        SequenceFixture::writeFile(remote, sent.left(sent.size() - 104));
        QCOMPARE(ClassParam().getParamCrypt(remote, "USERPASSWORD", 0), QString("canary-7731"));
        QCOMPARE(ClassParam().getParamCrypt(remote, "USERPASSWORD", 1), QString("FileError"));
    }
    const qint64 readsFrom = StandIn::mark();
    if (!fault.isEmpty())
        QVERIFY(StandIn::fault(QString(), fault == "slow" ? "noanswer" : fault,
                               '/' + m_fx.account() + "/LoginCrypt.orvex", count,
                               fault == "noanswer" ? 3000 : fault == "slow" ? 4000 : 0,
                               "<html><body>Portail: connectez-vous</body></html>"));
    const QByteArray theirs = SequenceFixture::readFile(remote);
    m_t1->start();
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    StandIn::reset('/' + m_fx.account() + "/LoginCrypt.orvex");
    StandIn::reset(m_fx.account() + "/LoginCrypt.orvex");
    QCOMPARE(connection.connections(), 0);
    if (fault == "slow")
        QCOMPARE(requests(readsFrom).filter(QRegularExpression("^GET .*LoginCrypt\\.orvex$")).size(), 1);
    if (server == "other" || server == "same box") {
        // Its file with this console's rows put back (B1 only where the other
        // console left it as it was), sent, read back: the local file too.
        ClassParam read;
        QCOMPARE(read.getParamCrypt(remote, "PLAYERLIST", 0), QString(server == "other" ? "B1|B9|B2" : "B1|B2"));
        QCOMPARE(read.getParamCrypt(remote, "PLAYERLISTNAME", 0), QString(server == "other" ? "||" : "Hall|"));
        QCOMPARE(read.getParamCrypt(remote, "PLAYERLISTTOPLAYLIST", 0),
                 QString(server == "other" ? "PLAYLIST-Matin;PLAYLIST-Soir||" : "PLAYLIST-Matin;PLAYLIST-Soir|"));
        QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), SequenceFixture::readFile(remote));
        QCOMPARE(stored.count(), 1);
        QCOMPARE(deployed.count(), 1);
        QCOMPARE(told.count(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(told.first().at(1).toString(), text);
        return;
    }
    // The server's file is left as it is; the local one keeps the change.
    QCOMPARE(SequenceFixture::readFile(remote), server == "unstored" ? before : server == "cut" ? sent : theirs);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), sent);
    if (text.isEmpty()) {
        QCOMPARE(told.count(), 0);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(deployed.count(), 1);
        return;
    }
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().at(1).toString(), text);
    // No success: the change stays pending with its journal, the index untouched.
    QCOMPARE(stored.count(), 0);
    QCOMPARE(deployed.count(), 0);
    QVERIFY(QFileInfo::exists(m_fx.work("TEMP/INFOADMIN.orvex")));
    QCOMPARE(SequenceFixture::readFile(this->server("MEDIA.orvex")), index);
    QCOMPARE(m_account->loginReference(), QString());
}

void DeploymentsTest::unreadableServerLoginFileKept_data()
{
    QTest::addColumn<QString>("answer"); // "page", "cut"
    QTest::newRow("login check answered with a page copied over the local file") << "page";
    QTest::newRow("login check answered with a copy cut short copied over the local file") << "cut";
}

// The server's copy fetched before an administration upload that is not a
// whole login file never replaces the local one: nothing is sent, the edit
// is kept and the user is told the server's copy could not be read.
void DeploymentsTest::unreadableServerLoginFileKept()
{
    QFETCH(QString, answer);
    const QString remote = server("LoginCrypt.orvex");
    QVERIFY(writeParams(remote, {{"MOTDEPASSE", "Secret12345"}, {"PLAYERLIST", "B1"}, {"USERNOM", "Other"}}));
    const QByteArray whole = SequenceFixture::readFile(remote);
    if (answer == "cut")
        SequenceFixture::writeFile(remote, whole.left(whole.size() / 2));
    const QByteArray serverBefore = SequenceFixture::readFile(remote);
    const QByteArray local = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    build();
    // This console read another copy: the server's would be loaded in its place.
    m_account->setLoginReference("0123456789ABCDEF0123456789ABCDEF");
    if (answer == "page")
        QVERIFY(StandIn::fault(QString(), "body", '/' + m_fx.account() + "/LoginCrypt.orvex", 1, 0,
                               "<html><body>Portail: connectez-vous</body></html>"));
    QSignalSpy told(this, &DeploymentsTest::said);
    QSignalSpy reloaded(m_account.data(), &AccountDeployment::signalLoginChanged);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    const qint64 mark = StandIn::mark();
    m_account->start(0);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    StandIn::reset('/' + m_fx.account() + "/LoginCrypt.orvex");
    QCOMPARE(reloaded.count(), 0);
    QCOMPARE(deployed.count(), 0);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().at(1).toString(), AccountDeployment::serverLoginUnreadableText());
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), local);
    QCOMPARE(SequenceFixture::readFile(remote), serverBefore);
    QVERIFY2(!requests(mark).join(' ').contains("UPLOAD"), qPrintable(requests(mark).join(", ")));
}

void DeploymentsTest::loginFileFromElsewhere_data()
{
    // The server holds this account's file with zed, added by another
    // administrator after this console's login; the page added anna.
    QTest::addColumn<QString>("when");   // "check" (the fetch before the upload) or "read-back"
    QTest::addColumn<QString>("answer"); // "other account", "twin" (another account, its main user the
                                         // same words), or "older": the copy from before zed
    QTest::addColumn<QString>("kind");   // "replica" answers it always, "cache" unless asked to revalidate,
                                         // "urlcache" unless the URL is new to it
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("known");     // this console saw zed stored (a login, a save's read-back)
    QTest::addColumn<QString>("text");   // "" for a success
    // Refused, and told for what it is, not as a damaged answer.
    QTest::newRow("another account's login file at the check merged and sent over this account's")
        << "check" << "other account" << "replica" << 1 << false << AccountDeployment::serverLoginOtherAccountText();
    QTest::newRow("account of the same main user at the check merged and sent over this account's")
        << "check" << "twin" << "replica" << 1 << false << AccountDeployment::serverLoginOtherAccountText();
    QTest::newRow("another account's login file at the read-back merged and sent over this account's")
        << "read-back" << "other account" << "replica" << 3 << false << AccountDeployment::loginOtherCopyText();
    QTest::newRow("another account's login file once at the read-back merged and sent")
        << "read-back" << "other account" << "replica" << 1 << false << QString();
    QTest::newRow("cached copy from before another administrator's save at the check sent over it")
        << "check" << "older" << "cache" << 1 << false << QString();
    QTest::newRow("cache deaf to no-cache at the check: another administrator's user dropped by the save")
        << "check" << "older" << "urlcache" << ::ReadBack::Tries << false << QString();
    QTest::newRow("cached copy from before another administrator's save at the read-back merged and sent")
        << "read-back" << "older" << "cache" << 3 << false << QString();
    QTest::newRow("replica copy from before another administrator's save at the read-back merged and sent")
        << "read-back" << "older" << "replica" << 3 << false << AccountDeployment::loginOtherCopyText();
    // A copy older than one this console saw stored is read again.
    QTest::newRow("replica copy from before a save this console saw stored, once at the check: the edit merged on "
                  "it and sent, zed dropped")
        << "check" << "older" << "replica" << 1 << true << QString();
    QTest::newRow("replica copy from before a save this console saw stored, twice at the check: the edit merged on "
                  "it and sent, zed dropped")
        << "check" << "older" << "replica" << ::ReadBack::Tries - 1 << true << QString();
}

// What answers for the login file may be another account's (a proxy's
// mistake) or an older copy (a cache, a lagging replica): neither is a base
// for the page's edit nor a read-back that shows it.
void DeploymentsTest::loginFileFromElsewhere()
{
    QFETCH(QString, when);
    QFETCH(QString, answer);
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(bool, known);
    QFETCH(QString, text);
    const ParamList seen{{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "Secret12345"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                         {"PLAYERLIST", "B1|B2"}, {"USERLIST", "boss"}, {"USERPASSWORD", "p1"}};
    const QString remote = server("LoginCrypt.orvex");
    QVERIFY(writeParams(m_fx.work("LoginCrypt.orvex"), seen));
    QVERIFY(QDir().mkpath(server("old")));
    QVERIFY(writeParams(server("old/LoginCrypt.orvex"), seen));
    QVERIFY(QDir().mkpath(m_fx.tree("zo_voisin")));
    QVERIFY(writeParams(m_fx.tree("zo_voisin/LoginCrypt.orvex"),
                        {{"UTILISATEUR", "voisin"}, {"MOTDEPASSE", "Autre999"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                         {"PLAYERLIST", "X1"}, {"USERLIST", "voisin"}, {"USERPASSWORD", "v1"}}));
    QVERIFY(QDir().mkpath(m_fx.tree("zo_jumeau")));
    QVERIFY(writeParams(m_fx.tree("zo_jumeau/LoginCrypt.orvex"),
                        {{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "Secret12345"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                         {"PLAYERLIST", "J1"}, {"USERLIST", "ivan"}, {"USERPASSWORD", "i1"}}));
    ParamList withZed = seen;
    withZed[4].second = "boss|zed";
    withZed[5].second = "p1|p2";
    QVERIFY(writeParams(remote, withZed));
    build();
    if (known) {
        // Seen at the login, then zed seen stored: the page's edit starts from that.
        const QString folder = "/zolink/zobox/" + m_fx.account();
        QVERIFY(LoginFileStates::record(m_fx.work(), folder, SequenceFixture::readFile(server("old/LoginCrypt.orvex"))));
        QVERIFY(LoginFileStates::record(m_fx.work(), folder, SequenceFixture::readFile(remote)));
        QVERIFY(QFile::remove(m_fx.work("LoginCrypt.orvex")) && QFile::copy(remote, m_fx.work("LoginCrypt.orvex")));
    }
    m_account->setLoginReference(CalculChecksum(m_fx.work("LoginCrypt.orvex")));
    m_account->keepLoginBase();
    QVERIFY(ClassParam().setParamsCrypt(m_fx.work("LoginCrypt.orvex"),
                                        {{"USERLIST", known ? "boss|zed|anna" : "boss|anna"},
                                         {"USERPASSWORD", known ? "p1|p2|p3" : "p1|p3"}}));
    const QByteArray edited = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    const QString copy = answer == "older" ? m_fx.account() + "/old/LoginCrypt.orvex"
        : answer == "twin"                 ? "zo_jumeau/LoginCrypt.orvex"
                                           : "zo_voisin/LoginCrypt.orvex";
    const QString route = "/zobox/" + m_fx.account() + "/LoginCrypt.orvex";
    if (when == "check")
        QVERIFY(StandIn::fault(route, kind, QString(), count, 0, copy));
    // The read-back's fault is armed once the upload is over.
    bool armed = when == "check";
    connect(m_t1.data(), &QTimer::timeout, this, [&] {
        if (!armed && m_account->step() == AccountDeployment::ReadBack)
            armed = StandIn::fault(route, kind, QString(), count, 0, copy);
    });
    QSignalSpy told(this, &DeploymentsTest::said);
    QSignalSpy stored(m_account.data(), &AccountDeployment::signalLoginStored);
    const qint64 mark = StandIn::mark();
    m_account->start(0);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    StandIn::reset(QString());
    QVERIFY(armed);
    QCOMPARE(told.count(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty())
        QCOMPARE(told.first().at(1).toString(), text);
    // This account's file only: zed stays, no row of the other account.
    ClassParam read;
    QVERIFY(read.getParamCrypt(remote, QStringList{"ALL"}, 1));
    QCOMPARE(read.getInfoBalise("UTILISATEUR"), QString("boss"));
    const QString users = read.getInfoBalise("USERLIST");
    QVERIFY2(users.split('|').contains("zed") && !users.contains("voisin") && !users.contains("ivan"),
             qPrintable(users));
    QCOMPARE(read.getInfoBalise("PLAYERLIST"), QString("B1|B2"));
    ClassParam local;
    QVERIFY(local.getParamCrypt(m_fx.work("LoginCrypt.orvex"), QStringList{"ALL"}, 1));
    QVERIFY2(local.getInfoBalise("USERLIST").split('|').contains("anna"), qPrintable(local.getInfoBalise("USERLIST")));
    QVERIFY(!local.getInfoBalise("USERLIST").contains("voisin"));
    if (when == "check" && !text.isEmpty()) {
        // Nothing sent, the edit kept as it was.
        QVERIFY2(!requests(mark).join(' ').contains("UPLOAD"), qPrintable(requests(mark).join(", ")));
        QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), edited);
        QCOMPARE(stored.count(), 0);
        return;
    }
    // Sent once; shown (or told it could not be checked) without a second merge.
    QCOMPARE(requests(mark).filter("UPLOAD LoginCrypt.orvex").size(), 1);
    QVERIFY2(users.split('|').contains("anna"), qPrintable(users));
    QCOMPARE(stored.count(), text.isEmpty() ? 1 : 0);
}

void DeploymentsTest::keptRowEditedAgain_data()
{
    // The rights of boss and bob: the page ticks bob's second; that save is
    // refused (another account's file answered) and kept; the page, opened
    // again on it, saves them as `second`.
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("otherSave"); // another administrator added zed before the second save
    QTest::addColumn<bool>("restart");   // the page opened on the server's copy, the kept right not shown
    QTest::addColumn<QString>("stored"); // the rights of boss and bob on the server after the second save
    QTest::newRow("kept right set back on the page: told stored, the server holds it ticked")
        << "1111;60;20|0000;60;20" << false << false << "1111;60;20|0000;60;20";
    QTest::newRow("kept right kept, another ticked after another administrator's save: the kept right dropped, "
                  "never told")
        << "1111;60;20|0110;60;20" << true << false << "1111;60;20|0110;60;20";
    // What the page never showed is still this console's to send.
    QTest::newRow("page opened on the server's copy without the kept right, another row changed: both sent")
        << "1110;60;20|0000;60;20" << false << true << "1110;60;20|0100;60;20";
}

// A kept row not yet on the server that the page shows is the user's to
// change again: the save sends the user's last choice of it.
void DeploymentsTest::keptRowEditedAgain()
{
    QFETCH(QString, second);
    QFETCH(bool, otherSave);
    QFETCH(bool, restart);
    QFETCH(QString, stored);
    const ParamList seen{{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "Secret12345"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                         {"PLAYERLIST", "B1|B2"}, {"USERLIST", "boss|bob"}, {"USERPASSWORD", "p1|p2"},
                         {"USERPERMISSION", "1111;60;20|0000;60;20"}};
    const QString remote = server("LoginCrypt.orvex");
    const QString local = m_fx.work("LoginCrypt.orvex");
    QVERIFY(writeParams(remote, seen) && writeParams(local, seen));
    QVERIFY(QDir().mkpath(m_fx.tree("zo_voisin")));
    QVERIFY(writeParams(m_fx.tree("zo_voisin/LoginCrypt.orvex"),
                        {{"UTILISATEUR", "voisin"}, {"MOTDEPASSE", "Autre999"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                         {"PLAYERLIST", "X1"}, {"USERLIST", "voisin"}, {"USERPASSWORD", "v1"}}));
    build();
    m_account->setLoginReference(CalculChecksum(local));
    // As the page does: its base copied when it opens, its edit saved, then sent.
    const auto save = [&](const QString &rights) {
        m_account->keepLoginBase();
        QVERIFY(ClassParam().setParamsCrypt(local, {{"USERPERMISSION", rights}}));
        m_account->pageSaved();
        m_account->start(0);
        QVERIFY(waitIdle([this] { return m_account->running(); }));
    };
    const QString route = "/zobox/" + m_fx.account() + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault(route, "replica", QString(), 1, 0, "zo_voisin/LoginCrypt.orvex"));
    QSignalSpy told(this, &DeploymentsTest::said);
    save("1111;60;20|0100;60;20");
    StandIn::reset(QString());
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().at(1).toString(), AccountDeployment::serverLoginOtherAccountText());
    if (otherSave)
        QVERIFY(ClassParam().setParamsCrypt(remote, {{"USERLIST", "boss|bob|zed"}, {"USERPASSWORD", "p1|p2|p3"},
                                                     {"USERPERMISSION", "1111;60;20|0000;60;20|0000;60;20"}}));
    if (restart) {
        // A login took the server's copy: the kept right is not on the page.
        QVERIFY(QFile::remove(local) && QFile::copy(remote, local));
        m_account->setLoginReference(CalculChecksum(local));
    }
    QSignalSpy stores(m_account.data(), &AccountDeployment::signalLoginStored);
    told.clear();
    save(second);
    QCOMPARE(stores.count(), 1);
    QCOMPARE(told.count(), 0);
    ClassParam read;
    QVERIFY(read.getParamCrypt(remote, QStringList{"ALL"}, 1));
    const QStringList users = read.getInfoBalise("USERLIST").split('|');
    const QStringList rights = read.getInfoBalise("USERPERMISSION").split('|');
    QCOMPARE(rights.value(users.indexOf("boss")) + '|' + rights.value(users.indexOf("bob")), stored);
    QCOMPARE(users.contains("zed"), otherSave);
}

void DeploymentsTest::loginFileStoredShort_data()
{
    QTest::addColumn<int>("uploads"); // uploads stored 40 bytes short
    QTest::addColumn<QString>("text");
    QTest::newRow("login file stored short locked the account out") << 1 << QString();
    QTest::newRow("login file stored short again after it was sent again told as to be checked")
        << 2 << AccountDeployment::loginStillBrokenText();
}

// The server answers 200 but keeps the login file cut: three read-backs
// show it broken, and the console that sent the good copy sends it again.
void DeploymentsTest::loginFileStoredShort()
{
    QFETCH(int, uploads);
    QFETCH(QString, text);
    const QString remote = server("LoginCrypt.orvex");
    QVERIFY(writeParams(remote, {{"MOTDEPASSE", "Secret12345"}, {"PLAYERLIST", "B1"}}));
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", m_fx.account() + "/LoginCrypt.orvex", uploads));
    QSignalSpy told(this, &DeploymentsTest::said);
    QSignalSpy stored(m_account.data(), &AccountDeployment::signalLoginStored);
    const qint64 mark = StandIn::mark();
    m_account->start(0);
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    StandIn::reset(m_fx.account() + "/LoginCrypt.orvex");
    QCOMPARE(requests(mark).filter("UPLOAD LoginCrypt.orvex").size(), 2);
    QCOMPARE(told.count(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(told.first().at(1).toString(), text);
        QCOMPARE(stored.count(), 0);
        QVERIFY(!AccountDeployment::loginFileWhole(remote));
        // Validated again: this console's copy puts the broken file back.
        m_account->start(0);
        QVERIFY(waitIdle([this] { return m_account->running(); }));
        QCOMPARE(told.count(), 1);
    }
    QCOMPARE(stored.count(), 1);
    QCOMPARE(SequenceFixture::readFile(remote), SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")));
    QVERIFY(AccountDeployment::loginFileWhole(remote));
}

void DeploymentsTest::localFileErrorEndsTheRunOnce_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("account deployment") << true;
    QTest::newRow("media deployment") << false;
}

void DeploymentsTest::localFileErrorEndsTheRunOnce()
{
    QFETCH(bool, admin);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(OperationJournal::append(journal, {"SUPPRIMER", "", "", "Hall"}));
    // A folder where the index is fetched to cannot be replaced.
    QVERIFY(QDir().mkpath(m_fx.work(admin ? "TEMP/FETCH/ADMIN/MEDIA.orvex" : "TEMP/FETCH/MEDIA.orvex")));
    build();
    PanelErrors boxes(admin ? static_cast<JournalDeployment *>(m_account.data()) : m_mediaDeploy.data());
    const qint64 mark = StandIn::mark();
    if (admin)
        m_account->start(0);
    else
        m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_account->running() || m_mediaDeploy->running(); }, 5000));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.text(0), QString("Suppression du fichier impossible"));
    QVERIFY(!requests(mark).contains("UPLOAD MEDIA.orvex"));
    QVERIFY(QFileInfo::exists(journal));
}

void DeploymentsTest::fullDiskEndsTheRun_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("file");   // the local file that cannot be written
    QTest::addColumn<int>("step");       // the disk fills up at this step (-1: from the start)
    QTest::addColumn<int>("downloads");  // ... once this many downloads of the step ended
    QTest::addColumn<QString>("big");    // a server file longer than the room left
    QTest::addColumn<int>("room");       // bytes a file may take (0: the server's index)
    const QString sent = SentMediaRecords::fileName();
    QTest::newRow("media: index fetched onto a full disk told as a corrupt index")
        << false << "TEMP/FETCH/MEDIA.orvex" << -1 << 0 << "MEDIA.orvex" << 2000;
    QTest::newRow("media: merged index not written told as a connection problem")
        << false << "TEMP/SEND/MEDIA.orvex" << 72 << 0 << "" << 0;
    QTest::newRow("media: index read back onto a full disk told as a corrupt index")
        << false << "TEMP/CHECK/MEDIA.orvex" << 76 << 0 << "" << 100;
    QTest::newRow("media: sent records not written, the journal emptied unsaid")
        << false << "TEMP/" + sent << 76 << 2 << "" << 100;
    QTest::newRow("account: server's login file fetched onto a full disk told as a connection problem")
        << true << "TEMP/LoginCrypt.orvex" << -1 << 0 << "LoginCrypt.orvex" << 2000;
    QTest::newRow("account: server's newer login file not copied in told as reloaded")
        << true << "LoginCrypt.orvex" << 21 << 1 << "LoginCrypt.orvex" << 2000;
    QTest::newRow("account: login file read back onto a full disk told as a connection problem")
        << true << "TEMP/LoginCrypt.orvex" << 22 << 0 << "" << 100;
    QTest::newRow("account: merged index not written told as a connection problem")
        << true << "TEMP/SEND/ADMIN/MEDIA.orvex" << 6 << 0 << "" << 0;
    QTest::newRow("account: playlist not written told once per box without its disk")
        << true << "TEMP/PLAYLIST.orvex" << 13 << 0 << "" << 100;
}

// A local write that fails ends the run with one box naming the disk and
// the file: no connection error, no success, the journal whole and nothing
// sent after it.
void DeploymentsTest::fullDiskEndsTheRun()
{
    QFETCH(bool, admin);
    QFETCH(QString, file);
    QFETCH(int, step);
    QFETCH(int, downloads);
    QFETCH(QString, big);
    QFETCH(int, room);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(admin ? OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""})
                  : OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    if (big == "MEDIA.orvex")
        QVERIFY(ClassParam().setParamCrypt(server(big), "NOTE", QString(4000, 'n')));
    if (big == "LoginCrypt.orvex") {
        QVERIFY(QFile::copy(m_fx.work(big), server(big)));
        QVERIFY(ClassParam().setParamCrypt(server(big), "NOTE", QString(4000, 'n')));
    }
    const QByteArray journalBefore = SequenceFixture::readFile(journal);
    const QByteArray loginBefore = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    build();
    // This console read an older copy: the server's one is to be loaded instead.
    if (step == 21)
        m_account->setLoginReference("0123456789ABCDEF0123456789ABCDEF");
    JournalDeployment *machine = admin ? static_cast<JournalDeployment *>(m_account.data())
                                       : static_cast<JournalDeployment *>(m_mediaDeploy.data());
    const auto now = [&] { return admin ? m_account->step() : m_mediaDeploy->step(); };
    const rlim_t bytes = room > 0 ? rlim_t(room) : rlim_t(QFileInfo(server("MEDIA.orvex")).size());
    std::unique_ptr<FullDisk> full;
    qint64 mark = StandIn::mark();
    const auto fill = [&] {
        if (full)
            return;
        full.reset(new FullDisk(bytes));
        QVERIFY(full->isSet());
        mark = StandIn::mark();
    };
    if (step < 0)
        fill();
    int ended = 0;
    connect(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded, this, [&](int operation, bool ok) {
        if (downloads > 0 && operation == HttpFileApi::OpDownload && ok && now() == step && ++ended == downloads)
            fill();
    });
    // Runs right after each step of the machine, before its next tick.
    connect(admin ? m_t1.data() : m_t2.data(), &QTimer::timeout, this, [&] {
        if (downloads == 0 && now() == step)
            fill();
    });
    PanelErrors corrupt(machine);
    QSignalSpy told(this, &DeploymentsTest::said);
    QSignalSpy reloaded(m_account.data(), &AccountDeployment::signalLoginChanged);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    if (admin)
        m_account->start(1);
    else
        m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    const bool idle = waitIdle([&] { return machine->running(); });
    const bool filled = bool(full);
    full.reset();
    QVERIFY(idle);
    QVERIFY(filled);
    QCOMPARE(corrupt.connections(), 0);
    QCOMPARE(told.count(), 0);
    QCOMPARE(reloaded.count(), 0);
    QCOMPARE(deployed.count(), 0);
    QCOMPARE(corrupt.count(), 1);
    const QString text = corrupt.text(0);
    QVERIFY2(text.contains(m_fx.work(file)) && text.contains(LocalWriteError::diskOf(m_fx.work(file)))
                 && !text.contains("corrompu"),
             qPrintable(text));
    // Kept whole, unless the index holding its records went up before.
    if (admin && step == 13)
        QVERIFY(!QFileInfo::exists(journal));
    else
        QCOMPARE(SequenceFixture::readFile(journal), journalBefore);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), loginBefore);
    QVERIFY2(!requests(mark).join(' ').contains("UPLOAD"), qPrintable(requests(mark).join(", ")));
}

void DeploymentsTest::command_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("sent");
    QTest::newRow("REBOOT: confirmed") << "REBOOT" << "B1" << true;
    QTest::newRow("UPLOADEVENTS: no confirmation") << "UPLOADEVENTS" << "B1" << true;
    QTest::newRow("no box selected: nothing said and TEMP/COMMAND.orvex left behind") << "REBOOT" << "" << false;
}

void DeploymentsTest::command()
{
    QFETCH(QString, word);
    QFETCH(QString, box);
    QFETCH(bool, sent);
    m_selected = box;
    build();
    QSignalSpy ended(m_commands.data(), &CommandReport::signalResult);
    const qint64 mark = StandIn::mark();
    m_commands->slotProcessDeployCommande(word);
    QVERIFY(waitIdle([this] { return m_commands->commandRunning(); }));
    QCOMPARE(requests(mark), sent ? QStringList{"UPLOAD B1/COMMAND.orvex"} : QStringList{});
    QCOMPARE(ended.count(), 1);
    const MachineResult result = ended.first().first().value<MachineResult>();
    QCOMPARE(result.code, sent ? MachineResult::Done : MachineResult::Refused);
    const QString told = ResultTexts::text(result);
    if (sent)
        QCOMPARE(told.isEmpty(), word != "REBOOT");
    else
        QVERIFY2(told.contains("Aucun boîtier"), qPrintable(told));
    ClassParam read;
    QCOMPARE(read.getParamCrypt(m_fx.work("TEMP/COMMAND.orvex"), "COMMANDHTTP", 1), sent ? word : "PB_OPEN");
    if (sent)
        QCOMPARE(read.getParamCrypt(server("B1/COMMAND.orvex"), "COMMANDHTTP", 1), word);
}

void DeploymentsTest::supportReport_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("sent, mailed and removed") << false;
    QTest::newRow("upload refused: the report stays") << true;
}

void DeploymentsTest::supportReport()
{
    QFETCH(bool, fails);
    const QString name = "26-12-10-Ecran noir-MessageAlerte-" + m_fx.account().mid(3) + ".log";
    SequenceFixture::writeFile(m_fx.work("LOG/") + name, "the screen stays black");
    build();
    if (fails)
        QVERIFY(StandIn::fault("/zobox/upload.php", "500", "ALERTE-ZoManager", 3));
    QSignalSpy ended(m_commands.data(), &CommandReport::signalResult);
    const qint64 mails0 = QFileInfo(qEnvironmentVariable("ZO_STANDIN_MAILS")).size();
    const qint64 mark = StandIn::mark();
    m_commands->slotProcessDeployAlerte(name);
    QVERIFY(waitIdle([this] { return m_commands->reportRunning(); }));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().value<MachineResult>().code, fails ? MachineResult::Failed : MachineResult::Done);
    QCOMPARE(QFileInfo::exists(m_fx.work("LOG/") + name), fails);
    if (fails)
        return;
    QCOMPARE(SequenceFixture::readFile(m_fx.tree("ALERTE-ZoManager/") + name), QByteArray("the screen stays black"));
    // The mail request: logged by the stand-in with its raw, percent-encoded query.
    QList<QJsonObject> entries;
    QTRY_VERIFY(!(entries = StandIn::entries(mark, "mails.php", 1)).isEmpty());
    const QString raw = QString::fromUtf8(QJsonDocument(entries.first()).toJson(QJsonDocument::Compact));
    QVERIFY2(raw.contains("Ecran%20noir") || raw.contains("Ecran%2520noir"), qPrintable(raw));
    QTRY_COMPARE(mails(mails0).size(), 1);
    const QJsonObject mail = QJsonDocument::fromJson(mails(mails0).first().toUtf8()).object();
    QCOMPARE(mail.value("emailAdress").toString(), QString(CommandReport::SupportAddress));
    QVERIFY(mail.value("Subjet").toString().startsWith("Probleme version ZoManager V"));
    QVERIFY(mail.value("Msg").toString().startsWith("Fichier à voir: " + StandIn::url()));
    QVERIFY(mail.value("Msg").toString().endsWith("zobox/ALERTE-ZoManager/" + name));
    QVERIFY(!raw.contains("canary-7731"));
}

QTEST_GUILESS_MAIN(DeploymentsTest)
