// The media deployment against the stand-in (the fixture is
// DeploymentsTest.h); the rename fault's calls are defined in
// tst_deployments_standin.cpp.
#include "DeploymentsTest.h"
#include "../transfer/InFlightCounter.h"
#include "BoxFileOwner.h"
#include <QScopeGuard>
#include <atomic>
#include "MediaFileOwner.h"
#define RENAME_FAULT_NO_CALLS
#include "RenameFault.h"

void DeploymentsTest::mediaDeployment()
{
    serverHoldsItsIndex();
    SequenceFixture::writeFile(m_fx.work("IMAGE/new.png"), QByteArray(4000, 'i'));
    SequenceFixture::writeFile(m_fx.work("VIDEO/new.mp4"), QByteArray(9000, 'v'));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"SUPPRIMER", "IMAGE/old.png", "", "", ""}));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"SUPPRIMER", "VIDEO/old.mp4", "", "", ""}));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"AJOUTER", "IMAGE/new.png", "C1", "Hall", "4000"}));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"AJOUTER", "VIDEO/new.mp4", "C2", "Bar", "9000"}));
    build();
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({"IMAGE/new.png"}, {"old.png"}, {"VIDEO/new.mp4"}, {"old.mp4"}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    // The imports' names are made sure of before they go up.
    QCOMPARE(requests(mark), (QStringList{"DELETE_FILE IMAGE/old.png", "DELETE_FILE VIDEO/old.mp4", "SCANDIR IMAGE",
                                          "SCANDIR VIDEO", "UPLOAD IMAGE/new.png", "UPLOAD VIDEO/new.mp4",
                                          "SCANDIR IMAGE", "SCANDIR VIDEO"} + kIndexRound));
    QCOMPARE(SequenceFixture::readFile(server("VIDEO/new.mp4")), QByteArray(9000, 'v'));
    ClassParam read;
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATH", 1), QString("IMAGE/new.png|VIDEO/new.mp4"));
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILECHK", 1), QString("C1|C2"));
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Hall|Bar"));
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
}

void DeploymentsTest::mediaNothingToSend()
{
    build();
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, false);
    QVERIFY(!m_mediaDeploy->running());
    QTest::qWait(50);
    QCOMPARE(requests(mark), QStringList{});
}

void DeploymentsTest::mediaUploadFails_data()
{
    // The pictures journalled, and those the server answers 500 at every try.
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("picture refused at every try ended the run unnamed") << QStringList{"new"} << QStringList{"new"};
    // A second failure with nothing stored since the first is the link.
    QTest::newRow("link down at every picture: the run stops on the connection problem")
        << QStringList{"p", "q"} << QStringList{"p", "q"};
}

// The server refuses one picture at every try: the run goes on, names it,
// and keeps its record for the next hand-on; the index names only what the
// server holds.
void DeploymentsTest::mediaUploadFails()
{
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, refused);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    const QStringList paths = journalPictures(pictures);
    QVERIFY(!paths.isEmpty());
    const QList<QStringList> records = OperationJournal::records(journal);
    const QByteArray before = SequenceFixture::readFile(server("MEDIA.orvex"));
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "500", "/IMAGE/", ListTransfers::Tries * refused.size()));
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    PanelErrors told(m_mediaDeploy.data());
    m_mediaDeploy->start(paths, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset("/IMAGE/"));
    QCOMPARE(OperationJournal::records(journal), records);
    for (const QString &path : paths)
        QVERIFY2(!QFileInfo::exists(server(path)), qPrintable(path));
    if (refused.size() > 1) {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toInt(), 4);
        QCOMPARE(SequenceFixture::readFile(server("MEDIA.orvex")), before);
        return;
    }
    QCOMPARE(failed.count(), 0);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.text(0), MediaDeployment::notStoredText(paths));
    QVERIFY(!serverIndexed().contains(paths.at(0)));
}

// The end of an upload brings the machine's next tick forward: with a
// timer of a minute, the step after the uploads still comes at once, and
// the timer keeps its interval.
void DeploymentsTest::mediaUploadWaitedForTheNextTick()
{
    SequenceFixture::writeFile(m_fx.work("IMAGE/new.png"), QByteArray(4000, 'i'));
    build();
    // The pictures go up by APIs of their own, through the panel's manager.
    auto *counter = new InFlightCounter("upload.php");
    m_fx.m_api->setNetworkAccessManager(counter);
    m_t2->setInterval(60000);
    QSignalSpy ended(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded);
    m_mediaDeploy->start({"IMAGE/new.png"}, {}, {}, {}, {}, {}, false);
    // The first steps by hand, the timer held, up to the upload sent; the
    // listing of the imports' folder before it is answered meanwhile.
    m_t2->stop();
    QTRY_VERIFY_WITH_TIMEOUT((m_mediaDeploy->slotProcessDeployMedia(), !ended.isEmpty() || counter->now() > 0),
                             20000);
    QCOMPARE(m_mediaDeploy->step(), 43);
    m_t2->start();
    QVERIFY(ended.wait(10000));
    QTRY_VERIFY(m_mediaDeploy->step() > 43);
    QCOMPARE(SequenceFixture::readFile(server("IMAGE/new.png")), QByteArray(4000, 'i'));
    // Steps that move on go at once; the run over, the timer has its minute again.
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(m_t2->interval(), 60000);
    m_t2->stop();
}

// Only the steps that wait for a transfer keep the timer's pace: with a
// timer of ten minutes, a whole run (its folder listing, index fetches,
// upload and read-back) ends after its first tick.
void DeploymentsTest::mediaRunWaitedATickPerStep()
{
    QVERIFY(journalImport("IMAGE/new.png", "C1", 4000));
    build();
    m_t2->setInterval(600000);
    m_mediaDeploy->start({"IMAGE/new.png"}, {}, {}, {}, {}, {}, true);
    m_mediaDeploy->slotProcessDeployMedia();
    // Far below the timer's interval: the row fails on a tick, not on load.
    QTRY_VERIFY_WITH_TIMEOUT(!m_mediaDeploy->running(), 120000);
    QVERIFY(serverIndexed().contains("IMAGE/new.png"));
    QCOMPARE(m_t2->interval(), 600000);
}

QStringList DeploymentsTest::serverIndexed() const
{
    return indexedPaths(server("MEDIA.orvex"), 1);
}

QStringList DeploymentsTest::serverFiles() const
{
    return mediaFilesBelow(m_fx.tree(m_fx.account()));
}

void DeploymentsTest::serverHoldsItsIndex()
{
    SequenceFixture::writeFile(server("IMAGE/old.png"), "x");
    SequenceFixture::writeFile(server("VIDEO/old.mp4"), "y");
}

bool DeploymentsTest::journalImport(const QString &path, const QString &sum, int bytes)
{
    SequenceFixture::writeFile(m_fx.work(path), QByteArray(bytes, path.at(path.indexOf('/') + 1).toLatin1()));
    return OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"),
                                    {"AJOUTER", path, sum, "Hall", QString::number(bytes)});
}

void DeploymentsTest::mediaFailedRunGoesWithTheNextRun_data()
{
    QTest::addColumn<bool>("removedMeanwhile");
    QTest::newRow("refused upload journalled but never sent again") << false;
    QTest::newRow("refused upload removed before the next run") << true;
}

// A run whose upload the server refused names it and keeps it: the next
// hand-on sends it with its own, so the index the server gets names what
// its folders hold.
void DeploymentsTest::mediaFailedRunGoesWithTheNextRun()
{
    QFETCH(bool, removedMeanwhile);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    SequenceFixture::writeFile(m_fx.work("VIDEO/clip.mp4"), QByteArray(5000, 'v'));
    SequenceFixture::writeFile(m_fx.work("IMAGE/late.png"), QByteArray(3000, 'l'));
    QVERIFY(OperationJournal::append(journal, {"AJOUTER", "VIDEO/clip.mp4", "C1", "Hall", "5000"}));
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "500", "/VIDEO/", 3));
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    PanelErrors told(m_mediaDeploy.data());
    m_mediaDeploy->start({}, {}, {"VIDEO/clip.mp4"}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.text(0), MediaDeployment::notStoredText({"VIDEO/clip.mp4"}));
    QVERIFY(!QFileInfo::exists(server("VIDEO/clip.mp4")));
    QVERIFY(!serverIndexed().contains("VIDEO/clip.mp4"));
    QVERIFY(QFileInfo::exists(journal));

    if (removedMeanwhile) {
        QVERIFY(QFile::remove(m_fx.work("VIDEO/clip.mp4")));
        QVERIFY(OperationJournal::append(journal, {"SUPPRIMER", "VIDEO/clip.mp4", "C1", "Hall", "5000"}));
        m_mediaDeploy->start({}, {}, {}, {"clip.mp4"}, {}, {}, false);
        QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    }
    QVERIFY(OperationJournal::append(journal, {"AJOUTER", "IMAGE/late.png", "C2", "Hall", "3000"}));
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({"IMAGE/late.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(told.count(), 1);
    QVERIFY(!QFileInfo::exists(journal));
    if (!removedMeanwhile) {
        QCOMPARE(requests(mark), (QStringList{"SCANDIR IMAGE", "SCANDIR VIDEO", "UPLOAD IMAGE/late.png",
                                              "UPLOAD VIDEO/clip.mp4", "SCANDIR IMAGE", "SCANDIR VIDEO"}
                                  + kIndexRound));
        QCOMPARE(SequenceFixture::readFile(server("VIDEO/clip.mp4")), QByteArray(5000, 'v'));
    }
    QCOMPARE(serverIndexed(), serverFiles());
}

void DeploymentsTest::mediaIndexFetchFailedMergesAtTheNextHandOn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("times");
    // What the run tells: nothing (its index went up), a connection error,
    // or the words of an index the server never gave whole.
    QTest::addColumn<QString>("told");
    QTest::newRow("index fetch answered an error at every try") << "500" << 3 << "connection";
    QTest::newRow("index answered cut once told corrupt, its import counted stored") << "half" << 1 << QString();
    QTest::newRow("index answered cut at every read told corrupt, not that the import waits")
        << "half" << ReadBack::Tries
        << QString("Le fichier media est corrompu (code: indiceDeployMedia) !!\n\n")
            + JournalDeployment::indexDamagedText();
}

// The file went up but the index could not be fetched: the journal waits,
// and the next hand-on, even an empty one, merges it. An answer cut on its
// way is read again and decides nothing.
void DeploymentsTest::mediaIndexFetchFailedMergesAtTheNextHandOn()
{
    QFETCH(QString, fault);
    QFETCH(int, times);
    QFETCH(QString, told);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
    build();
    const QString index = '/' + m_fx.account() + "/MEDIA.orvex";
    QVERIFY(StandIn::fault(QString(), fault, index, times));
    PanelErrors errors(m_mediaDeploy.data());
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(index));
    QCOMPARE(results.count(), 1);
    QVERIFY(QFileInfo::exists(server("IMAGE/a.png")));
    if (told.isEmpty()) {
        QVERIFY(results.at(0).at(0).value<MachineResult>().done());
        QCOMPARE(errors.count() + errors.connections(), 0);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(serverIndexed(), serverFiles());
        return;
    }
    QVERIFY(!results.at(0).at(0).value<MachineResult>().done());
    // An error answer is not a damaged index.
    QCOMPARE(errors.count() + errors.connections(), 1);
    if (told == "connection")
        QCOMPARE(errors.connections(), 1);
    else
        QCOMPARE(errors.text(0), told);
    QVERIFY(QFileInfo::exists(journal));
    QVERIFY(!serverIndexed().contains("IMAGE/a.png"));

    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(requests(mark), QStringList{"SCANDIR IMAGE"} + kIndexRound);
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(serverIndexed(), serverFiles());
}

void DeploymentsTest::indexStoredShort_data()
{
    QTest::addColumn<int>("stores"); // index uploads the server stores short
    QTest::newRow("media index stored short left damaged on the server, told it will be checked") << 1;
    QTest::newRow("media index stored short at each upload told as sent unchecked") << 2;
}

// The server keeps the index short of its end: no console can read it any
// more. The run that reads it back so sends it again, once; damaged again,
// it is told as sent but unchecked, its journal's records kept.
void DeploymentsTest::indexStoredShort()
{
    QFETCH(int, stores);
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
    build();
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", m_fx.account() + "/MEDIA.orvex", stores));
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(m_fx.account() + "/MEDIA.orvex"));
    QCOMPARE(results.count(), 1);
    const MachineResult result = results.at(0).at(0).value<MachineResult>();
    QVERIFY(result.done());
    QCOMPARE(requests(mark).count("UPLOAD MEDIA.orvex"), 2);
    if (stores > 1) {
        QCOMPARE(result.reason, MachineResult::IndexUncheckedDamaged);
        QVERIFY(!JournalDeployment::indexReadable(server("MEDIA.orvex")));
        return;
    }
    QCOMPARE(result.reason, MachineResult::NoReason);
    QVERIFY(JournalDeployment::indexReadable(server("MEDIA.orvex")));
    QCOMPARE(serverIndexed(), serverFiles());
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
}

void DeploymentsTest::indexDamagedAtBothUploadsRebuilt_data()
{
    QTest::addColumn<int>("storesAgain"); // uploads of the next run the server stores short
    QTest::addColumn<bool>("madeWhole");  // another desk put a whole index there in between
    QTest::addColumn<bool>("removed");    // another desk removed VIDEO/old.mp4 in between
    QTest::addColumn<bool>("listingFails"); // the server's VIDEO folder cannot be listed
    QTest::newRow("index damaged at both uploads never sent again by the next run") << 0 << false << false << false;
    QTest::newRow("rebuilt index stored short again told unchecked, not stored") << 2 << false << false << false;
    QTest::newRow("index made whole meanwhile merged on, not rebuilt over") << 0 << true << false << false;
    QTest::newRow("video another desk removed after the send came back into the rebuilt index")
        << 0 << false << true << false;
    QTest::newRow("rebuilt index told rebuilt though its video folder could not be listed")
        << 0 << false << true << true;
}

// The server keeps the index damaged at both uploads of a run: no console
// can read it, so none would send one over it. The next run reads it
// damaged at every try and sends the index this desk last sent, with its
// new changes, telling it once read back whole.
void DeploymentsTest::indexDamagedAtBothUploadsRebuilt()
{
    QFETCH(int, storesAgain);
    QFETCH(bool, madeWhole);
    QFETCH(bool, removed);
    QFETCH(bool, listingFails);
    serverHoldsItsIndex();
    const QByteArray whole = SequenceFixture::readFile(server("MEDIA.orvex"));
    QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
    build();
    PanelErrors told(m_mediaDeploy.data());
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", m_fx.account() + "/MEDIA.orvex", 2));
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(m_fx.account() + "/MEDIA.orvex"));
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<MachineResult>().reason, MachineResult::IndexUncheckedDamaged);
    QVERIFY(!JournalDeployment::indexReadable(server("MEDIA.orvex")));
    // A login in between leaves only what it keeps of this desk's files.
    QFile::remove(m_fx.work("TEMP/MEDIA.orvex"));
    QVERIFY(QDir(m_fx.work("TEMP/SEND")).removeRecursively());

    if (madeWhole)
        SequenceFixture::writeFile(server("MEDIA.orvex"), whole);
    if (storesAgain > 0)
        QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", m_fx.account() + "/MEDIA.orvex", storesAgain));
    if (removed)
        QVERIFY(QFile::remove(server("VIDEO/old.mp4")));
    if (listingFails)
        QVERIFY(StandIn::fault("/zobox/json_Cmd.php", "500", m_fx.account() + "/VIDEO", MediaDeployment::ListTries));
    QVERIFY(journalImport("IMAGE/b.png", "C2", 2000));
    m_mediaDeploy->start({"IMAGE/b.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(m_fx.account() + "/MEDIA.orvex"));
    QVERIFY(StandIn::reset(m_fx.account() + "/VIDEO"));
    QCOMPARE(results.count(), 2);
    const MachineResult result = results.at(1).at(0).value<MachineResult>();
    if (listingFails) {
        // Not checked: not sent, never told done; all of it kept for later.
        QVERIFY(!result.done());
        QCOMPARE(result.reason, MachineResult::IndexDamaged);
        QVERIFY(!JournalDeployment::indexReadable(server("MEDIA.orvex")));
        QVERIFY(JournalDeployment::indexReadable(JournalDeployment::keptIndexPath(m_fx.work())));
        QCOMPARE(SentMediaRecords::listedPaths(OperationJournal::records(m_fx.work("TEMP/INFOMEDIA.orvex"))),
                 QStringList{"IMAGE/b.png"});
        return;
    }
    QVERIFY(result.done());
    if (storesAgain > 0) {
        QCOMPARE(result.reason, MachineResult::IndexUncheckedDamaged);
        QVERIFY(!JournalDeployment::indexReadable(server("MEDIA.orvex")));
        // Still this desk's to send again.
        QVERIFY(JournalDeployment::indexReadable(JournalDeployment::keptIndexPath(m_fx.work())));
        QCOMPARE(told.count(), 2);
        QVERIFY2(!told.text(1).contains(JournalDeployment::rebuiltText()), qPrintable(told.text(1)));
        return;
    }
    QCOMPARE(result.reason, madeWhole ? MachineResult::NoReason : MachineResult::IndexRebuilt);
    QCOMPARE(told.count(), madeWhole ? 1 : 2);
    if (!madeWhole)
        QCOMPARE(told.text(1), JournalDeployment::rebuiltText());
    QVERIFY(JournalDeployment::indexReadable(server("MEDIA.orvex")));
    QCOMPARE(serverIndexed(), serverFiles());
    QVERIFY(serverIndexed().contains("IMAGE/a.png"));
    QVERIFY(!QFileInfo::exists(JournalDeployment::keptIndexPath(m_fx.work())));
}

void DeploymentsTest::mediaHandedOnWhileRunningIsNotLost()
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        SequenceFixture::writeFile(m_fx.work(QString("IMAGE/") + name), QByteArray(3000, name[0]));
    build();
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    QTRY_VERIFY(requests(mark).contains("UPLOAD IMAGE/a.png"));
    // Handed on while the first run goes on; c.png is removed before it went.
    m_mediaDeploy->start({"IMAGE/b.png", "IMAGE/c.png"}, {}, {}, {}, {}, {}, true);
    m_mediaDeploy->start({}, {"c.png"}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(requests(mark), (QStringList{"SCANDIR IMAGE", "UPLOAD IMAGE/a.png"} + kIndexRound
                              + QStringList{"DELETE_FILE IMAGE/c.png", "SCANDIR IMAGE", "UPLOAD IMAGE/b.png"}
                              + kIndexRound));
    QVERIFY(!QFileInfo::exists(server("IMAGE/c.png")));
}

void DeploymentsTest::mediaHandedOnUnderTheEndBox_data()
{
    // Whether the first run ends on a damaged server index (a failure) or goes through.
    QTest::addColumn<bool>("failing");
    QTest::newRow("handed on under a run's end box: its upload dropped") << false;
    QTest::newRow("handed on under a failed run's box: started under it") << true;
}

// The box of a run's end is open inside its result: a hand-on meanwhile
// starts once it is answered, with its own lists.
void DeploymentsTest::mediaHandedOnUnderTheEndBox()
{
    QFETCH(bool, failing);
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "CA", 3000));
    const QByteArray index = SequenceFixture::readFile(server("MEDIA.orvex"));
    if (failing)
        SequenceFixture::writeFile(server("MEDIA.orvex"), "0123456789ABCDEF");
    build();
    bool answered = false;
    bool startedUnderTheBox = true;
    connect(m_mediaDeploy.data(), &MediaDeployment::signalResult, this, [&](const MachineResult &result) {
        if (answered || result.done() == failing)
            return;
        SequenceFixture::writeFile(server("MEDIA.orvex"), index);
        if (!journalImport("IMAGE/b.png", "CB", 3000))
            return;
        m_mediaDeploy->start({"IMAGE/b.png"}, {}, {}, {}, {}, {}, true);
        startedUnderTheBox = m_mediaDeploy->running();
        QEventLoop box;
        QTimer::singleShot(0, &box, &QEventLoop::quit);
        box.exec();
        answered = true;
    }, Qt::DirectConnection);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(!startedUnderTheBox);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(SequenceFixture::readFile(server("IMAGE/b.png")), QByteArray(3000, 'b'));
    QCOMPARE(SequenceFixture::readFile(server("IMAGE/a.png")), QByteArray(3000, 'a'));
    QVERIFY(serverIndexed().contains("IMAGE/b.png"));
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
}

void DeploymentsTest::mediaChangeBeforeTheMergeGoesWithTheRun()
{
    SequenceFixture::writeFile(m_fx.work("IMAGE/a.png"), QByteArray(3000, 'a'));
    build();
    const qint64 mark = StandIn::mark();
    // A grant journalled once the upload is over, before the merge, is
    // merged by this run: no second run.
    bool handed = false;
    const QMetaObject::Connection hook = connect(m_lists.data(), &ListTransfers::fileSent, this, [&] {
        if (handed)
            return;
        handed = true;
        m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    });
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    disconnect(hook);
    QVERIFY(handed);
    QCOMPARE(requests(mark), (QStringList{"SCANDIR IMAGE", "UPLOAD IMAGE/a.png"} + kIndexRound));
}

QStringList DeploymentsTest::journalPictures(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        const QString path = "IMAGE/" + name + ".png";
        SequenceFixture::writeFile(m_fx.work(path), QByteArray(3000, name.at(0).toLatin1()));
        if (!OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"),
                                      {"AJOUTER", path, CalculChecksum(m_fx.work(path)), "Hall", "3000"}))
            return {};
        paths << path;
    }
    return paths;
}

// On a slow link the pictures go several at once, never more than the
// bound, and each leaves the list of files to send once it is stored.
void DeploymentsTest::mediaUploadsOverlapped()
{
    serverHoldsItsIndex();
    const QStringList pictures = journalPictures({"a", "b", "c", "d", "e", "f"});
    QVERIFY(!pictures.isEmpty());
    build();
    auto *counter = new InFlightCounter("upload.php");
    m_fx.m_api->setNetworkAccessManager(counter);
    // The files left to send, and the uploads under way, at each change.
    QList<QPair<int, int>> counts;
    connect(m_fx.m_api->lists(), &TransferLists::signalTransferFilesChanged, this, [&] {
        counts << qMakePair(m_fx.m_api->lists()->transferFileCount(), counter->now());
    });
    QSignalSpy progress(m_fx.m_api.data(), &HttpFileApi::signalProgress);
    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start(pictures, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    disconnect(m_fx.m_api->lists(), &TransferLists::signalTransferFilesChanged, this, nullptr);

    QVERIFY2(counter->most() >= 2, qPrintable(QString::number(counter->most())));
    QVERIFY(counter->most() <= MediaDeployment::UploadsInFlight);
    for (const auto &count : qAsConst(counts)) {
        const QString seen = QString("%1 left, %2 under way").arg(count.first).arg(count.second);
        QVERIFY2(count.first >= count.second, qPrintable(seen));
    }
    QStringList uploads = requests(mark).filter("UPLOAD IMAGE/");
    uploads.sort();
    QCOMPARE(uploads, QStringList(pictures).replaceInStrings(QRegularExpression("^"), "UPLOAD "));
    QCOMPARE(serverIndexed(), serverFiles());
    QCOMPARE(serverIndexed().size(), 2 + pictures.size());
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
    // The bytes of the uploads under way, never more than their whole.
    QVERIFY(!progress.isEmpty());
    for (const QList<QVariant> &step : qAsConst(progress))
        QVERIFY2(step.at(0).toLongLong() <= step.at(1).toLongLong(), qPrintable(step.at(0).toString()));
}

void DeploymentsTest::mediaUploadFailsAmongOthers_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("stored"); // the server stores the picture before its answer fails
    QTest::newRow("picture answered 500 among others: the stored ones not published, the next import blocked")
        << "500" << false;
    QTest::newRow("picture hung up on among others: the stored ones not published, the next import blocked")
        << "hangup" << false;
    QTest::newRow("picture stored, its answer cut among others: the run failed, the picture sent again")
        << "close" << true;
}

// One picture of several in flight fails its every try while the others
// are stored: the run publishes what the server holds and names the
// picture it lacks; the next import goes through while the server still
// refuses it, and the run after the refusals end publishes it.
void DeploymentsTest::mediaUploadFailsAmongOthers()
{
    QFETCH(QString, fault);
    QFETCH(bool, stored);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    const QStringList pictures = journalPictures({"a", "b", "c", "d", "e"});
    QVERIFY(!pictures.isEmpty());
    build();
    const QString match = m_fx.account() + "/IMAGE/c.png";
    // At every try of both runs, however the client resends.
    QVERIFY(StandIn::fault("/zobox/upload.php", fault, match, 99));
    QSignalSpy failed(m_lists.data(), &ListTransfers::sequenceFailed);
    PanelErrors told(m_mediaDeploy.data());
    m_mediaDeploy->start(pictures, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(serverIndexed(), serverFiles());
    QCOMPARE(serverIndexed().size(), 2 + pictures.size() - (stored ? 0 : 1));
    QCOMPARE(told.count(), stored ? 0 : 1);
    if (!stored) {
        QCOMPARE(told.text(0), MediaDeployment::notStoredText({"IMAGE/c.png"}));
        QCOMPARE(OperationJournal::records(journal).size(), 1);
    }

    // Refused again: the next import is published all the same.
    const QStringList next = journalPictures({"f"});
    QVERIFY(!next.isEmpty());
    qint64 mark = StandIn::mark();
    m_mediaDeploy->start(next, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(match));
    QCOMPARE(failed.count(), 0);
    QVERIFY(serverIndexed().contains("IMAGE/f.png"));
    QCOMPARE(serverIndexed(), serverFiles());
    if (stored) {
        // What the server holds goes no more.
        QCOMPARE(requests(mark).filter("UPLOAD IMAGE/"), QStringList{"UPLOAD IMAGE/f.png"});
        QCOMPARE(told.count(), 0);
        QVERIFY(!QFileInfo::exists(journal));
        return;
    }
    QCOMPARE(told.count(), 2);
    QCOMPARE(told.text(1), MediaDeployment::notStoredText({"IMAGE/c.png"}));

    mark = StandIn::mark();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(told.count(), 2);
    QCOMPARE(requests(mark).filter("UPLOAD IMAGE/"), QStringList{"UPLOAD IMAGE/c.png"});
    QCOMPARE(serverIndexed(), serverFiles());
    QCOMPARE(serverIndexed().size(), 2 + pictures.size() + 1);
    QVERIFY(!QFileInfo::exists(journal));
}

void DeploymentsTest::mediaUploadNotStored_data()
{
    QTest::addColumn<QString>("lost"); // the import whose upload is answered 200 and not stored
    QTest::newRow("picture answered 200 without storing was published") << "IMAGE/new.png";
    QTest::newRow("video answered 200 without storing was published") << "VIDEO/new.mp4";
}

// A proxy or a full disk that still answers: the index publishes only what
// the server's folders hold; the rest stays in the journal, is named, and
// goes again with the next hand-on.
void DeploymentsTest::mediaUploadNotStored()
{
    QFETCH(QString, lost);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/new.png", "C1", 4000));
    QVERIFY(journalImport("VIDEO/new.mp4", "C2", 9000));
    const QStringList picture{"AJOUTER", "IMAGE/new.png", "C1", "Hall", "4000"};
    const QStringList video{"AJOUTER", "VIDEO/new.mp4", "C2", "Hall", "9000"};
    build();
    const QString match = m_fx.account() + '/' + lost;
    QVERIFY(StandIn::fault("/zobox/upload.php", "body", match, 3));
    PanelErrors corrupt(m_mediaDeploy.data());
    m_mediaDeploy->start({"IMAGE/new.png"}, {}, {"VIDEO/new.mp4"}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(match));
    QVERIFY(!QFileInfo::exists(server(lost)));
    QCOMPARE(corrupt.count(), 1);
    QCOMPARE(corrupt.text(0), MediaDeployment::notStoredText({lost}));
    // The other import is published; the lost one is not, and waits.
    QCOMPARE(serverIndexed(), serverFiles());
    QCOMPARE(serverIndexed().size(), 3);
    QCOMPARE(OperationJournal::records(journal), QList<QStringList>{lost == picture.at(1) ? picture : video});

    const qint64 mark = StandIn::mark();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(corrupt.count(), 1);
    QCOMPARE(requests(mark).mid(0, 2), (QStringList{"SCANDIR " + lost.section('/', 0, 0), "UPLOAD " + lost}));
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(serverIndexed(), serverFiles());
    QCOMPARE(serverIndexed().size(), 4);
}

bool DeploymentsTest::anotherConsoleFilledTheQuota()
{
    serverHoldsItsIndex();
    SequenceFixture::writeFile(server("VIDEO/theirs.mp4"), "z");
    return writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4|VIDEO/theirs.mp4"},
                                               {"FILECHK", "AAA|BBB|CCC"},
                                               {"FILESIZE", "1|2|2000000"},
                                               {"FILEPATHPERMISSION", "Hall;Bar|Hall|Hall"},
                                               {"ID", "5"}});
}

// Another console published a video after this one's import was counted:
// the import no longer fits and leaves the server again.
void DeploymentsTest::mediaOverQuotaAfterAnotherConsole()
{
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QVERIFY(anotherConsoleFilledTheQuota());
    QVERIFY(journalImport("VIDEO/mine.mp4", "C1", 2000000));
    build();
    m_mediaDeploy->setQuotaRule(&MediaLibrary::fitsQuota);
    m_mediaDeploy->setQuota(3);
    PanelErrors corrupt(m_mediaDeploy.data());
    m_mediaDeploy->start({}, {}, {"VIDEO/mine.mp4"}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(corrupt.count(), 1);
    QCOMPARE(corrupt.text(0), MediaDeployment::overQuotaText({"VIDEO/mine.mp4"}));
    QVERIFY(!QFileInfo::exists(server("VIDEO/mine.mp4")));
    QCOMPARE(serverIndexed(), serverFiles());
    QVERIFY(!QFileInfo::exists(journal));
}

void DeploymentsTest::importNameTakenOnTheServer_data()
{
    QTest::addColumn<QString>("path");     // the import, stored under the second it was made
    QTest::addColumn<QString>("theirs");   // what the server holds under that name
    QTest::addColumn<QStringList>("taken"); // other names the server holds
    QTest::addColumn<QString>("sentAs");
    // A box deployment's raise of the poster list's counter meanwhile:
    // none; its write waiting at the box files' owner while the import is
    // renamed ("queued"); or made while the rename's write of the list is
    // about to land ("beside").
    QTest::addColumn<QString>("raise");
    // Another console imported a file of the same name in the same second.
    QTest::newRow("picture of the same name another console published was replaced on the server")
        << "IMAGE/photo-101010.png" << "published" << QStringList() << "IMAGE/photo-101011.png" << QString();
    QTest::newRow("picture of the same name another console was still sending was replaced on the server")
        << "IMAGE/photo-235959.png" << "unpublished" << QStringList{"IMAGE/photo-000000.png"}
        << "IMAGE/photo-000001.png" << QString();
    QTest::newRow("video of the same name another console published was replaced on the server")
        << "VIDEO/clip-101010.mp4" << "published" << QStringList() << "VIDEO/clip-101011.mp4" << QString();
    // Sent by this console before it was killed: the import itself.
    QTest::newRow("file of the name already the import's own: sent under another name")
        << "IMAGE/photo-101010.png" << "own" << QStringList() << "IMAGE/photo-101010.png" << QString();
    QTest::newRow("renamed picture's posters written over by a box deployment's raise of the list")
        << "IMAGE/photo-101010.png" << "published" << QStringList() << "IMAGE/photo-101011.png" << "queued";
    QTest::newRow("renamed picture's posters written over by a raise of the list read while the rename's write "
                  "was landing")
        << "IMAGE/photo-101010.png" << "published" << QStringList() << "IMAGE/photo-101011.png" << "beside";
}

// An import whose name the server already holds for another file is sent
// under the next free name: the other console's file stays whole, and this
// console's file, index, journal and posters name the import's new name.
void DeploymentsTest::importNameTakenOnTheServer()
{
    QFETCH(QString, path);
    QFETCH(QString, theirs);
    QFETCH(QStringList, taken);
    QFETCH(QString, sentAs);
    QFETCH(QString, raise);
    const bool video = path.startsWith("VIDEO/");
    const QString name = path.section('/', 1);
    const QByteArray mine(4000, 'm');
    const QByteArray other = theirs == "own" ? mine : QByteArray(3000, 'o');
    serverHoldsItsIndex();
    SequenceFixture::writeFile(m_fx.work(path), mine);
    const QString sum = CalculChecksum(m_fx.work(path));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"AJOUTER", path, sum, "Hall", "4000"}));
    QVERIFY(writeParams(m_fx.work("TEMP/MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4|" + path},
                                                         {"FILECHK", "AAA|BBB|" + sum},
                                                         {"FILESIZE", "1|2|4000"},
                                                         {"FILEPATHPERMISSION", "Hall;Bar|Hall|Hall"}}));
    // A poster of the screen being edited already shows the import.
    const QString posterKey = video ? "SLIDENAMEVIDEO" : "SLIDENAMEIMAGE";
    QVERIFY(QDir().mkpath(m_fx.work("DATA")));
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"), {{"SLIDETYPE", "|"}, {posterKey, "|" + path}}));
    SequenceFixture::writeFile(server(path), other);
    for (const QString &file : taken)
        SequenceFixture::writeFile(server(file), "t");
    const QString otherSum = CalculChecksum(server(path));
    if (theirs == "published")
        QVERIFY(writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4|" + path},
                                                     {"FILECHK", "AAA|BBB|" + otherSum},
                                                     {"FILESIZE", "1|2|3000"},
                                                     {"FILEPATHPERMISSION", "Hall;Bar|Hall|Hall"},
                                                     {"ID", "5"}}));
    build();
    // The box files' owner held until the import's index entry is renamed,
    // a deployment's write of the list (its bytes made from the file as it
    // was) waiting there.
    const auto go = std::make_shared<QSemaphore>();
    const auto release = qScopeGuard([go] { go->release(); });
    if (raise == "queued") {
        const QString player = m_fx.work("DATA/PLAYER.orvex");
        QByteArray bytes;
        QVERIFY(ClassParam().paramsCryptBytes(player, {{"ID", "8"}}, &bytes, nullptr));
        BoxFileOwner::of(m_fx.work())->post([go] {
            go->acquire();
            return QString();
        });
        BoxFileOwner::of(m_fx.work())->post([player, bytes] { return ClassParam::writeCryptBytes(player, bytes); });
    }
    // The rename's write of the list held as it lands, on the owner's
    // thread, while the deployment raises the list on the window's.
    const auto landing = std::make_shared<QSemaphore>();
    const auto landed = std::make_shared<QSemaphore>();
    std::atomic<int> landings{0};
    const auto disarm = qScopeGuard([landed] {
        landed->release();
        RenameFault::armedName = nullptr;
        RenameFault::witness = nullptr;
    });
    if (raise == "beside") {
        RenameFault::armedName = "DATA/PLAYER.orvex";
        RenameFault::witness = [&landings, landing, landed](const char *) {
            if (landings++ == 0) {
                landing->release();
                landed->acquire();
            }
        };
    }
    QSignalSpy renamed(m_mediaDeploy.data(), &MediaDeployment::signalMediaRenamed);
    PanelErrors corrupt(m_mediaDeploy.data());
    const QStringList added{path};
    m_mediaDeploy->start(video ? QStringList() : added, {}, video ? added : QStringList(), {}, {}, {}, true);
    if (raise == "queued") {
        QTRY_VERIFY_WITH_TIMEOUT(
            ClassParam().getParamCrypt(m_fx.work("TEMP/MEDIA.orvex"), "FILEPATH", 0).contains(sentAs), 60000);
        go->release();
    }
    if (raise == "beside") {
        QVERIFY(QTest::qWaitFor([&] { return landing->tryAcquire(); }, 60000));
        ClassParam list;
        QVERIFY(list.getParamCrypt(m_fx.work("DATA/PLAYER.orvex"), QStringList{"ALL"}, 0));
        RevisionCounters counters(&list, nullptr);
        counters.setWorkFolder(m_fx.work());
        RevisionCounters::Raise raised;
        counters.raisePlayer(7, nullptr, &raised);
        landed->release();
        // Waited for at once, as by a run that ends meanwhile.
        raised.written.waitForFinished();
        QCOMPARE(raised.written.result(), QString());
        QCOMPARE(raised.counter, 8);
    }
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(corrupt.count(), 0);

    // The other console's file is whole; the import is on the server once.
    QCOMPARE(SequenceFixture::readFile(server(path)), other);
    QCOMPARE(SequenceFixture::readFile(server(sentAs)), mine);
    ClassParam read;
    const QStringList paths = read.getParamCrypt(server("MEDIA.orvex"), "FILEPATH", 1).split('|');
    const QStringList sums = read.getParamCrypt(server("MEDIA.orvex"), "FILECHK", 1).split('|');
    QCOMPARE(paths.count(sentAs), 1);
    QCOMPARE(sums.value(paths.indexOf(sentAs)), sum);
    if (theirs == "published")
        QCOMPARE(sums.value(paths.indexOf(path)), otherSum);
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
    // This console knows the import by the name the server holds it under.
    QCOMPARE(SequenceFixture::readFile(m_fx.work(sentAs)), mine);
    QCOMPARE(QFileInfo::exists(m_fx.work(path)), sentAs == path);
    QCOMPARE(read.getParamCrypt(m_fx.work("TEMP/MEDIA.orvex"), "FILEPATH", 0), paths.join('|'));
    QCOMPARE(read.getParamCrypt(m_fx.work("DATA/PLAYER.orvex"), posterKey, 0), "|" + sentAs);
    if (!raise.isEmpty())
        QCOMPARE(read.getParamCrypt(m_fx.work("DATA/PLAYER.orvex"), "ID", 0), QString("8"));
    if (sentAs == path) {
        QCOMPARE(renamed.count(), 0);
    } else {
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0), (QVariantList{video ? 1 : 0, name, sentAs.section('/', 1)}));
    }
}

void DeploymentsTest::indexFetchedOlderThanKnown_data()
{
    QTest::addColumn<int>("staleReads"); // reads of the index a lagging replica answers with an older copy
    QTest::addColumn<bool>("dropped");
    QTest::newRow("media run's fetch answered by a stale replica: the import this desk saw stored dropped from the "
                  "index")
        << 2 << false;
    // Every read of the fetch and the check before the upload: as far as
    // anything shows, the server's; what it lacks is named at the next fetch.
    QTest::newRow("older copy at every read: taken as the server's, the import named by what this desk knows")
        << ReadBack::Tries + 1 << true;
}

// The index the run merges on lacks an import this desk saw stored: older
// than what it knows, it is read again before anything is merged on it.
void DeploymentsTest::indexFetchedOlderThanKnown()
{
    QFETCH(int, staleReads);
    QFETCH(bool, dropped);
    serverHoldsItsIndex();
    const QString stale = "stale-media/" + m_fx.account() + "/MEDIA.orvex";
    QVERIFY(QDir().mkpath(StandIn::root() + "/stale-media/" + m_fx.account()));
    QFile::remove(StandIn::root() + "/" + stale);
    QVERIFY(QFile::copy(server("MEDIA.orvex"), StandIn::root() + "/" + stale));
    QVERIFY(journalImport("IMAGE/b.png", "C2", 3000));
    build();
    m_mediaDeploy->start({"IMAGE/b.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(serverIndexed().contains("IMAGE/b.png"));

    QVERIFY(journalImport("IMAGE/a.png", "C1", 3000));
    const QString index = '/' + m_fx.account() + "/MEDIA.orvex";
    QVERIFY(StandIn::fault(QString(), "replica", index, staleReads, 0, stale));
    PanelErrors errors(m_mediaDeploy.data());
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, false);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QVERIFY(StandIn::reset(index));
    QCOMPARE(results.count(), 1);
    QVERIFY(results.at(0).at(0).value<MachineResult>().done());
    QCOMPARE(errors.count() + errors.connections(), 0);
    QVERIFY(serverIndexed().contains("IMAGE/a.png"));
    QCOMPARE(serverIndexed().contains("IMAGE/b.png"), !dropped);
    if (!dropped) {
        QCOMPARE(serverIndexed(), serverFiles());
        return;
    }
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(m_fx.work(), server("MEDIA.orvex"));
    QCOMPARE(reverted.size(), 1);
    const QString asked = SentMediaRecords::revertedQuestion(reverted);
    QVERIFY2(asked.contains("le fichier IMAGE/b.png n'est plus sur le serveur : un autre poste a enregistré une "
                            "version sans elle"),
             qPrintable(asked));
}

// A grant sent unchecked (its read-back got no answer) that another
// console's change replaced before it arrived: the next media run neither
// sends it again nor drops it unsaid; it stays kept, never to be sent,
// until a login or a visit of the media page names it.
void DeploymentsTest::keptGrantOvertakenMetByARun()
{
    serverHoldsItsIndex();
    const QStringList grant{"PERMISSION", "IMAGE/old.png", "", "Entree", "", "1", "AAA", "Hall;Bar"};
    QVERIFY(SentMediaRecords::rewrite(m_fx.work(), SentMediaRecords::Media, {grant}));
    QVERIFY(writeParams(server("MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4"},
                                                 {"FILECHK", "AAA|BBB"},
                                                 {"FILESIZE", "1|2"},
                                                 {"FILEPATHPERMISSION", "Cuisine|Hall"},
                                                 {"ID", "9"}}));
    build();
    m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(ClassParam().getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Cuisine|Hall"));
    QCOMPARE(SentMediaRecords::records(m_fx.work()), QList<QStringList>{grant});
    QVERIFY(SentMediaRecords::records(m_fx.work(), SentMediaRecords::Media, true).isEmpty());
    QCOMPARE(SentMediaRecords::overtaken(m_fx.work(), server("MEDIA.orvex")).size(), 1);
}

void DeploymentsTest::indexChangedByAnotherConsole_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("when"); // "fetched": once, between the fetch and the merge;
                                       // "sent": once, right after the upload; "always": after each upload;
                                       // "unread": no change, the read-back answered 500
                                       // (each try); "unanswered": not answered within
                                       // the stall bound; "garbled": a page in its place;
                                       // "holding": once after the upload, holding this run's change too;
                                       // "unstored": each index upload answered 200, nothing stored;
                                       // "replaced": as "fetched", and what a kill leaves as the
                                       // fresh copy takes the index's place;
                                       // "cached": another console's index already there, a
                                       // cache holding the copy from before it; "urlcached": the
                                       // same cache, deaf to the revalidation headers;
                                       // "drip", "huge": under a short deadline, the read-back
                                       // fed a byte at a time, announced as it is or 8 MB longer
    QTest::newRow("media: another console's index between the fetch and the upload was overwritten")
        << false << "fetched";
    QTest::newRow("media: index replaced right after the upload counted as done") << false << "sent";
    QTest::newRow("media: index replaced after every upload counted as done") << false << "always";
    QTest::newRow("media: index not read back counted as done; merged again, its entry doubled")
        << false << "unread";
    QTest::newRow("media: read-back held past the stall bound told as a damaged index") << false << "unanswered";
    QTest::newRow("media: read-back answered by a page told as a damaged index") << false << "garbled";
    QTest::newRow("media: a read-back holding this run's change merged and sent again") << false << "holding";
    QTest::newRow("media: index upload that never arrived told as another user's change") << false << "unstored";
    // A kill where the server's newer copy is put in place.
    QTest::newRow("media: local index removed before its fresh copy was renamed in, lost to a kill")
        << false << "replaced";
    QTest::newRow("account: another console's index between the fetch and the upload was overwritten")
        << true << "fetched";
    QTest::newRow("account: index replaced after every upload counted as done") << true << "always";
    QTest::newRow("account: index upload that never arrived told as another user's change") << true << "unstored";
    QTest::newRow("account: read-back answered 500 told as a damaged index") << true << "unread";
    QTest::newRow("media: cached index from before another console's import dropped it") << false << "cached";
    QTest::newRow("account: cached index from before another console's import dropped it") << true << "cached";
    QTest::newRow("media: cache deaf to no-cache decided the index, another console's import dropped")
        << false << "urlcached";
    QTest::newRow("account: cache deaf to no-cache decided the index, another console's import dropped")
        << true << "urlcached";
    QTest::newRow("media: read-back fed at a drip waited a deadline per try") << false << "drip";
    QTest::newRow("media: read-back announced far larger than sent waited for it") << false << "huge";
}

void DeploymentsTest::knownIndexAnnouncedHuge_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("media: index of a few hundred bytes announced as 16 MiB at a trickle held the run") << false;
    QTest::newRow("account: index of a few hundred bytes announced as 16 MiB at a trickle held the save") << true;
}

// The index this desk holds (the login fetched it) is a few hundred bytes:
// 16 MiB announced is another answer than the index, refused at once, not
// waited for 19 minutes. The run ends and its journal waits.
void DeploymentsTest::knownIndexAnnouncedHuge()
{
    QFETCH(bool, admin);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(admin ? OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""})
                  : OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    QVERIFY(QFile::copy(server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")));
    const QByteArray before = SequenceFixture::readFile(server("MEDIA.orvex"));
    build();
    JournalDeployment *machine = admin ? static_cast<JournalDeployment *>(m_account.data())
                                       : static_cast<JournalDeployment *>(m_mediaDeploy.data());
    const QString index = '/' + m_fx.account() + "/MEDIA.orvex";
    QVERIFY(StandIn::fault(QString(), "trickle", index, 9));
    QSignalSpy finished(machine, &JournalDeployment::signalResult);
    if (admin)
        m_account->start(0);
    else
        m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
    QVERIFY(waitIdle([&] { return machine->running(); }));
    StandIn::reset(index);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.at(0).at(0).value<MachineResult>().done());
    QVERIFY(m_fx.m_api->lastDownloadTooLarge());
    QCOMPARE(SequenceFixture::readFile(server("MEDIA.orvex")), before);
    QVERIFY(QFileInfo::exists(journal));
}

// Another console's index reaches the server while this run is between its
// fetch and its upload, or just after the upload: both changes end up in
// the index, or the run says so and keeps its journal.
void DeploymentsTest::indexChangedByAnotherConsole()
{
    QFETCH(bool, admin);
    QFETCH(QString, when);
    const QString journal = m_fx.work(admin ? "TEMP/INFOADMIN.orvex" : "TEMP/INFOMEDIA.orvex");
    QVERIFY(admin ? OperationJournal::append(journal, {"RENOMMER", "Hall", "Entree", ""})
                  : OperationJournal::append(journal, {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3"}));
    SequenceFixture::writeFile(server("IMAGE/n.png"), "n");
    build();
    JournalDeployment *machine = admin ? static_cast<JournalDeployment *>(m_account.data())
                                       : static_cast<JournalDeployment *>(m_mediaDeploy.data());
    QTimer *timer = admin ? m_t1.data() : m_t2.data();
    const auto step = [&] { return admin ? m_account->step() : m_mediaDeploy->step(); };
    // The machine's steps: index fetched (merge next), index sent (read-back next).
    const int fetched = admin ? 6 : 72;
    const int sent = admin ? 9 : 76;
    int others = 0;
    bool journalAtReadBack = false;
    const auto otherConsole = [&] {
        ++others;
        // "holding": merged on this run's upload, as a console that started just after.
        const bool holding = when == "holding";
        QVERIFY(writeParams(server("MEDIA.orvex"),
                            {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4|IMAGE/o" + QString::number(others) + ".png"
                                              + (holding ? "|IMAGE/n.png" : "")},
                             {"FILECHK", QString("AAA|BBB|OOO") + (holding ? "|CCC" : "")},
                             {"FILESIZE", QString("1|2|9") + (holding ? "|3" : "")},
                             {"FILEPATHPERMISSION", QString("Hall;Bar|Hall|Hall") + (holding ? "|Bar" : "")},
                             {"ID", QString::number(10 + others)}}));
    };
    int previous = 0;
    qint64 readsFrom = 0;
    // Runs right after each step of the machine, before its next tick.
    QMetaObject::Connection hook = connect(timer, &QTimer::timeout, this, [&] {
        const int now = step();
        if (now != previous && now == fetched && (when == "fetched" || when == "replaced") && others == 0)
            otherConsole();
        if (now != previous && now == sent) {
            journalAtReadBack = journalAtReadBack || QFileInfo::exists(journal);
            if (when == "always" || ((when == "sent" || when == "holding") && others == 0))
                otherConsole();
            const QString readBack = '/' + m_fx.account() + "/MEDIA.orvex";
            if (when == "unread")
                QVERIFY(StandIn::fault(QString(), "500", readBack, 3));
            if (when == "unanswered")
                QVERIFY(StandIn::fault(QString(), "noanswer", readBack, 3, 1500));
            if (when == "garbled")
                QVERIFY(StandIn::fault(QString(), "body", readBack, 3, 0, "<html><body>Portail</body></html>"));
            readsFrom = StandIn::mark();
            if (when == "drip" || when == "huge")
                QVERIFY(StandIn::fault(QString(), "drip", readBack, 3, 200, when == "huge" ? "8000000" : ""));
        }
        previous = now;
    });
    // From the check that finds the other console's index on: the local
    // index is never missing, whenever the process dies.
    QMetaObject::Connection arm = connect(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded, this,
                                          [&](int operation, bool ok) {
        if (when == "replaced" && others == 1 && operation == HttpFileApi::OpDownload && ok)
            RenameFault::armedName = "TEMP/MEDIA.orvex";
    });
    int replaced = 0;
    QStringList lost;
    RenameFault::witness = [&](const char *) {
        ++replaced;
        if (!QFileInfo::exists(m_fx.work("TEMP/MEDIA.orvex")))
            lost << QString("replace %1").arg(replaced);
    };
    const QString indexUpload = m_fx.account() + "/MEDIA.orvex";
    // Only the row about it waits for the stall bound.
    if (when == "unanswered")
        m_fx.m_api->setStallTimeout(500);
    // The three tries of the read share one bound, from the size sent. Only
    // the drip is about that bound: a length past what was sent is refused
    // at its headers, whatever the bound.
    if (when == "drip")
        m_fx.m_api->setDeadline(TransferDeadline{1500, 1000 * 1000});
    if (when == "unstored")
        QVERIFY(StandIn::fault("/zobox/upload.php", "body", indexUpload, 9));
    if (when == "cached" || when == "urlcached") {
        QVERIFY(QDir().mkpath(server("old")));
        QVERIFY(QFile::copy(server("MEDIA.orvex"), server("old/MEDIA.orvex")));
        otherConsole();
        const QString kind = when == "cached" ? "cache" : "urlcache";
        QVERIFY(StandIn::fault("/zobox/" + indexUpload, kind, '/' + indexUpload, 20, 0,
                               m_fx.account() + "/old/MEDIA.orvex"));
    }
    PanelErrors corrupt(machine);
    QSignalSpy finished(machine, &JournalDeployment::signalResult);
    QSignalSpy deployed(m_account.data(), &AccountDeployment::signalDeployed);
    const qint64 mark = StandIn::mark();
    const auto run = [&] {
        if (admin)
            m_account->start(0);
        else
            m_mediaDeploy->start({}, {}, {}, {}, {}, {}, true);
        return waitIdle([&] { return machine->running(); });
    };
    QVERIFY(run());
    disconnect(hook);
    disconnect(arm);
    RenameFault::armedName = nullptr;
    RenameFault::witness = nullptr;
    QCOMPARE(replaced > 0, when == "replaced");
    QCOMPARE(lost, QStringList());
    StandIn::reset('/' + m_fx.account() + "/MEDIA.orvex");
    StandIn::reset(indexUpload);
    QCOMPARE(finished.count(), 1);
    // The index went up once, whatever the other console sent meanwhile.
    if (when == "holding" || when == "unstored")
        QCOMPARE(requests(mark).count("UPLOAD MEDIA.orvex"), 1);
    const QString ours = admin ? (others ? "Entree;Bar|Entree|Entree" : "Entree;Bar|Entree")
                               : others ? "Hall;Bar|Hall|Hall|Bar" : "Hall;Bar|Hall|Bar";
    const QString paths = "IMAGE/old.png|VIDEO/old.mp4" + (others ? "|IMAGE/o" + QString::number(others) + ".png" : "");
    ClassParam read;
    const bool failed = when == "always" || when == "unstored";
    const bool unchecked =
        when == "unread" || when == "unanswered" || when == "garbled" || when == "drip" || when == "huge";
    // A drip past the bound is not waited for again; a length past what was
    // sent is refused at once, each try.
    if (when == "drip" || when == "huge")
        QCOMPARE(requests(readsFrom).filter(QRegularExpression("^GET .*/MEDIA\\.orvex$")).size(),
                 when == "drip" ? 1 : 3);
    if (unchecked) {
        // Sent, so not kept as unsent: kept until a fetch shows the server's
        // index holds it (the next one here), and said so.
        QCOMPARE(corrupt.count(), 1);
        QCOMPARE(corrupt.text(0), JournalDeployment::uncheckedText(when == "garbled" || when == "huge"));
        QVERIFY(!QFileInfo::exists(journal));
        const QString kept = SentMediaRecords::path(m_fx.work());
        QVERIFY(QFileInfo::exists(kept));
        const QString fetched = m_fx.work("TEMP/QUOTA-MEDIA.orvex");
        QFile::remove(fetched);
        QVERIFY(QFile::copy(server("MEDIA.orvex"), fetched));
        m_mediaDeploy->serverIndexFetched(fetched);
        // Nothing left to send or to name; the import stays watched.
        QVERIFY(SentMediaRecords::records(m_fx.work()).isEmpty());
        QVERIFY(SentMediaRecords::reverted(m_fx.work(), fetched).isEmpty());
    }
    if (failed) {
        // No end announced as done; the journal waits and the next run sends it.
        QCOMPARE(corrupt.count(), 1);
        QCOMPARE(corrupt.text(0),
                 when == "always" ? JournalDeployment::indexChangedText() : JournalDeployment::notArrivedText());
        QCOMPARE(deployed.count(), 0);
        QVERIFY(QFileInfo::exists(journal));
        if (when == "always")
            QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Hall;Bar|Hall|Hall"));
        if (when == "unstored")
            QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Hall;Bar|Hall"));
        QVERIFY(run());
    }
    QCOMPARE(corrupt.count(), failed || unchecked ? 1 : 0);
    QCOMPARE(deployed.count(), admin ? 1 : 0);
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATH", 1), admin ? paths : paths + "|IMAGE/n.png");
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), ours);
    // Raised above the other console's counter, unless its index was kept.
    QCOMPARE(read.getParamCrypt(server("MEDIA.orvex"), "ID", 1),
             QString::number(when == "holding" ? 10 + others : others ? 11 + others : when == "unstored" || unchecked ? 5 : 6));
    // Its journal was there until the index was read back.
    QVERIFY(journalAtReadBack);
}

namespace {

// The journal merge a run calls on its worker thread, stopped at its held
// call until the test lets it go: the worker holds the media files, really
// writing them, while the window's thread goes on. Let go for good when the
// row ends, so that the run's destructor never waits on it.
class HeldMerge
{
public:
    using Merge = bool (*)(const QString &, const QString &);
    explicit HeldMerge(JournalDeployment *run, Merge merge = &JournalMerge::mergeMedia)
        : m_state(std::make_shared<State>())
    {
        run->setMerge([state = m_state, merge](const QString &index, const QString &journal) {
            const bool merged = merge(index, journal);
            if (state->calls.fetchAndAddOrdered(1) + 1 == state->at.loadAcquire()) {
                state->reached.release();
                state->resume.acquire();
            }
            return merged;
        });
    }
    ~HeldMerge() { m_state->resume.release(100); }

    // The worker stands at the held call (the event loop runs meanwhile).
    bool reached() { return QTest::qWaitFor([this] { return m_state->reached.tryAcquire(); }, 20000); }
    // The worker goes on, to be held again at the merge call `at` (1 is the first).
    void letGo(int at = 0)
    {
        if (at > 0)
            m_state->at.storeRelease(at);
        m_state->resume.release();
    }

private:
    struct State {
        QSemaphore reached;
        QSemaphore resume;
        QAtomicInt calls = 0;
        QAtomicInt at = 1;
    };
    std::shared_ptr<State> m_state;
};

// The media page's commit of its open batch, handed to the media files'
// owner behind an earlier write that waits for letGo(): the commit holds the
// index turn meanwhile and writes for real once let go.
class HeldCommit
{
public:
    explicit HeldCommit(MediaLibrary *page)
        : m_page(page)
    {
        MediaFileOwner *owner = MediaFileOwner::of(page->workFolder());
        m_earlier = owner->post([this] {
            m_go.acquire();
            return true;
        });
        m_batch = page->takeBatch(true);
        m_commit = owner->post([this] {
            MediaLibrary::write(&m_batch);
            return true;
        });
    }
    ~HeldCommit() { m_go.release(); m_commit.waitForFinished(); }
    // The commit written and its answer taken by the page.
    bool letGo()
    {
        m_go.release();
        return QTest::qWaitFor([this] { return m_commit.isFinished(); }, 20000) && m_earlier.isFinished()
            && m_page->endBatch(m_batch);
    }

private:
    MediaLibrary *m_page;
    QSemaphore m_go;
    MediaLibrary::BatchWrite m_batch;
    QFuture<bool> m_earlier;
    QFuture<bool> m_commit;
};

} // namespace

void DeploymentsTest::pageWritesWhileTheWorkerWrites_data()
{
    // The merge call of the run's worker the page's change meets: the
    // merge of the journal (1), or the settling's merge of what was
    // journalled since on this console's index (3).
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("batch");
    QTest::newRow("removal in a batch under the settling worker undone in the index") << 3 << true;
    QTest::newRow("single removal under the settling worker") << 3 << false;
    QTest::newRow("removal in a batch under the merging worker") << 1 << true;
}

// "Supprimer" (a batch of the page) or a single removal while the run's
// worker writes the media index and journal: the change waits for the
// worker's result and is made on what it left, never under it.
void DeploymentsTest::pageWritesWhileTheWorkerWrites()
{
    QFETCH(int, at);
    QFETCH(bool, batch);
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "CA", 3000));
    // This desk's index, as its login left it.
    QVERIFY(QFile::copy(server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")));
    build();
    HeldMerge held(m_mediaDeploy.data());
    MediaLibrary page(m_fx.work());
    // As the page does: what waited is written once the turn is free.
    QObject pageGone;
    connect(MediaIndexTurn::of(m_fx.work()), &MediaIndexTurn::released, &pageGone, [&page] { page.writeWaiting(); },
            Qt::QueuedConnection);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    QVERIFY(held.reached());
    // The page opens on this desk's index.
    QVERIFY(page.load());
    if (at == 3) {
        // A grant journalled after the merge keeps the journal past the
        // settling, whose worker then merges it on this console's index.
        QVERIFY2(page.grant("VIDEO/old.mp4", "Bar"), qPrintable(page.takeErrors().join(" | ")));
        held.letGo(3);
        QVERIFY(held.reached());
    }
    if (batch)
        page.beginBatch();
    QVERIFY(page.remove("IMAGE/old.png"));
    if (batch)
        QVERIFY(page.commitBatch());
    held.letGo();
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QTRY_VERIFY(!page.waiting());

    QVERIFY(!indexedPaths(m_fx.work("TEMP/MEDIA.orvex"), 1).contains("IMAGE/old.png"));
    QStringList ops;
    for (const QStringList &record : OperationJournal::records(journal))
        ops << record.value(0) + '|' + record.value(1);
    QVERIFY2(ops.contains("SUPPRIMER|IMAGE/old.png"), qPrintable(ops.join(' ')));
    // Nothing the run settled comes back.
    QVERIFY2(!ops.contains("AJOUTER|IMAGE/a.png"), qPrintable(ops.join(' ')));
    QVERIFY(serverIndexed().contains("IMAGE/a.png"));
}

// Another machine's failure ends the run while its worker writes: the run
// lasts until the worker's result is in, and what waits for it (a hand-on,
// the other writers of the media files) starts only then.
void DeploymentsTest::runEndedWhileItsWorkerWrites()
{
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    serverHoldsItsIndex();
    QVERIFY(journalImport("IMAGE/a.png", "CA", 3000));
    build();
    HeldMerge held(m_mediaDeploy.data());
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    QVERIFY(held.reached());
    m_mediaDeploy->sequenceFailed();
    QVERIFY(m_mediaDeploy->running());
    QCOMPARE(results.count(), 0);
    QVERIFY(journalImport("IMAGE/b.png", "CB", 3000));
    m_mediaDeploy->start({"IMAGE/b.png"}, {}, {}, {}, {}, {}, true);
    held.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 20000);
    QVERIFY(!results.at(0).at(0).value<MachineResult>().done());
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    // The next hand-on sends what waited, merged once.
    m_mediaDeploy->handOnNothing();
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(results.count(), 2);
    QVERIFY(results.at(1).at(0).value<MachineResult>().done());
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(serverIndexed(), serverFiles());
    QVERIFY(serverIndexed().contains("IMAGE/b.png"));
}

// An import's commit writes this desk's index on the media files' thread
// while a run fetches the server's: the run judges this desk's kept
// changes against the server's copy, never against the index the commit
// left in its place.
void DeploymentsTest::indexFetchedWhileAnImportCommits()
{
    serverHoldsItsIndex();
    // A grant sent unchecked: the server still shows the categories it replaced.
    const QStringList grant{"PERMISSION", "IMAGE/old.png", "", "Entree", "", "1", "AAA", "Hall;Bar"};
    QVERIFY(SentMediaRecords::rewrite(m_fx.work(), SentMediaRecords::Media, {grant}));
    QVERIFY(writeParams(m_fx.work("TEMP/MEDIA.orvex"), {{"FILEPATH", "IMAGE/old.png|VIDEO/old.mp4"},
                                                         {"FILECHK", "AAA|BBB"},
                                                         {"FILESIZE", "1|2"},
                                                         {"FILEPATHPERMISSION", "Entree|Hall"},
                                                         {"ID", "4"}}));
    QVERIFY(journalImport("IMAGE/a.png", "CA", 3000));
    build();
    MediaLibrary page(m_fx.work());
    QVERIFY(page.load());
    page.beginBatch();
    QVERIFY(page.grant("VIDEO/old.mp4", "Bar"));
    // The commit waits behind an earlier write of the owner, holding the turn.
    HeldCommit commit(&page);
    QVERIFY(MediaIndexTurn::of(m_fx.work())->held());
    QSignalSpy results(m_mediaDeploy.data(), &JournalDeployment::signalResult);
    m_mediaDeploy->start({"IMAGE/a.png"}, {}, {}, {}, {}, {}, true);
    // Fetched: the run waits for the turn at its merge.
    QTRY_COMPARE_WITH_TIMEOUT(m_mediaDeploy->step(), int(MediaDeployment::Merge), 20000);
    QVERIFY(commit.letGo());
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));
    QCOMPARE(results.count(), 1);
    QVERIFY(results.at(0).at(0).value<MachineResult>().done());
    QCOMPARE(serverIndexed(), (QStringList{"IMAGE/a.png", "IMAGE/old.png", "VIDEO/old.mp4"}));
    QCOMPARE(ClassParam().getParamCrypt(server("MEDIA.orvex"), "FILEPATHPERMISSION", 1), QString("Entree|Bar|Hall"));
}

// The kept media records have one writer at a time: an index the media
// page fetched while an account deployment's worker writes them leaves
// them to that worker, and the next fetch checks them.
void DeploymentsTest::keptRecordsLeftToTheWorker()
{
    serverHoldsItsIndex();
    // A grant the server's index shows: a check settles it.
    const QStringList grant{"PERMISSION", "VIDEO/old.mp4", "", "Hall", "", "1", "BBB", "Bar"};
    QVERIFY(SentMediaRecords::rewrite(m_fx.work(), SentMediaRecords::Media, {grant}));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Salle", "Salon", ""}));
    build();
    HeldMerge held(m_account.data(), &JournalMerge::mergeAdmin);
    m_account->start(0);
    QVERIFY(held.reached());
    const QString kept = SentMediaRecords::path(m_fx.work());
    const QByteArray before = SequenceFixture::readFile(kept);
    const QString fetched = m_fx.work("TEMP/QUOTA-MEDIA.orvex");
    QVERIFY(QFile::copy(server("MEDIA.orvex"), fetched));
    m_mediaDeploy->serverIndexFetched(fetched);
    QCOMPARE(SequenceFixture::readFile(kept), before);
    held.letGo();
    QVERIFY(waitIdle([this] { return m_account->running(); }));
    QVERIFY(QFile::remove(fetched));
    QVERIFY(QFile::copy(server("MEDIA.orvex"), fetched));
    m_mediaDeploy->serverIndexFetched(fetched);
    QVERIFY(SentMediaRecords::records(m_fx.work()).isEmpty());
}

// An import over the quota leaves this desk's index while the media page's
// import commit writes the index and journal on the media files' thread:
// the run's writes wait for the commit and go on what it left, never under
// it.
void DeploymentsTest::refusedImportListedAgainUnderACommit()
{
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QVERIFY(anotherConsoleFilledTheQuota());
    QVERIFY(QFile::copy(server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")));
    QVERIFY(journalImport("VIDEO/mine.mp4", "C1", 2000000));
    build();
    m_mediaDeploy->setQuotaRule(&MediaLibrary::fitsQuota);
    m_mediaDeploy->setQuota(3);
    QSignalSpy withdrawn(m_mediaDeploy.data(), &MediaDeployment::signalMediaWithdrawn);
    // The refused import's removal from the server is held: the page
    // imports meanwhile.
    const QString removal = "PathFile=" + m_fx.account() + "/VIDEO/mine.mp4";
    QVERIFY(StandIn::fault("/zobox/json_Cmd.php", "holdreply", removal, 1));
    m_mediaDeploy->start({}, {}, {"VIDEO/mine.mp4"}, {}, {}, {}, true);
    QTRY_COMPARE_WITH_TIMEOUT(m_mediaDeploy->step(), int(MediaDeployment::RemoveRefused), 20000);
    SequenceFixture::writeFile(m_fx.work("IMAGE/pic.png"), QByteArray(3000, 'p'));
    MediaLibrary page(m_fx.work());
    QVERIFY(page.load());
    page.beginBatch();
    QVERIFY(page.add(MediaLibrary::Picture, "IMAGE/pic.png", "admin", "ADMINISTRATEUR"));
    // The commit, holding the turn, stands behind an earlier write of the
    // owner; it writes for real once that goes.
    HeldCommit commit(&page);
    QVERIFY(MediaIndexTurn::of(m_fx.work())->held());
    QVERIFY(StandIn::release("holdreply", removal));
    QTRY_VERIFY_WITH_TIMEOUT(m_mediaDeploy->step() == MediaDeployment::WithdrawRefused || !m_mediaDeploy->running(),
                             20000);
    QVERIFY(commit.letGo());
    QVERIFY(waitIdle([this] { return m_mediaDeploy->running(); }));

    QCOMPARE(withdrawn.count(), 1);
    QVERIFY(!QFileInfo::exists(m_fx.work("VIDEO/mine.mp4")));
    QVERIFY(!QFileInfo::exists(server("VIDEO/mine.mp4")));
    // This desk's index lists the import and not the withdrawn file; the
    // import waits in the journal for its run.
    const QStringList local = indexedPaths(m_fx.work("TEMP/MEDIA.orvex"), 1);
    QVERIFY2(local.contains("IMAGE/pic.png") && !local.contains("VIDEO/mine.mp4"), qPrintable(local.join(' ')));
    QStringList ops;
    for (const QStringList &record : OperationJournal::records(journal))
        ops << record.value(0) + '|' + record.value(1);
    QCOMPARE(ops, QStringList{"AJOUTER|IMAGE/pic.png"});
}

void DeploymentsTest::importFollowsTheDesksRename_data()
{
    QTest::addColumn<bool>("accountFirst");
    QTest::newRow("account run then media run: the import published under the renamed category's old name") << true;
    QTest::newRow("media run then account run") << false;
}

// A picture imported with a category, then that category renamed on the
// administration page, both journalled here: whichever run goes first, the
// server's index lists the picture under the new name, as this desk does.
void DeploymentsTest::importFollowsTheDesksRename()
{
    QFETCH(bool, accountFirst);
    serverHoldsItsIndex();
    SequenceFixture::writeFile(m_fx.work("IMAGE/n.png"), QByteArray(3000, 'n'));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"), {"AJOUTER", "IMAGE/n.png", "CCC", "Bar", "3000"}));
    QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOADMIN.orvex"), {"RENOMMER", "Bar", "Terrasse", ""}));
    build();
    for (bool account : {accountFirst, !accountFirst}) {
        if (account)
            m_account->start(0);
        else
            m_mediaDeploy->start({"IMAGE/n.png"}, {}, {}, {}, {}, {}, true);
        JournalDeployment *run = account ? static_cast<JournalDeployment *>(m_account.data())
                                         : static_cast<JournalDeployment *>(m_mediaDeploy.data());
        QVERIFY(waitIdle([run] { return run->running(); }));
    }
    ClassParam read;
    for (const QString &index : {server("MEDIA.orvex"), m_fx.work("TEMP/MEDIA.orvex")}) {
        const int fingerprint = index == server("MEDIA.orvex") ? 1 : 0;
        QCOMPARE(indexedPaths(index, fingerprint), QStringList({"IMAGE/n.png", "IMAGE/old.png", "VIDEO/old.mp4"}));
        QCOMPARE(read.getParamCrypt(index, "FILEPATHPERMISSION", fingerprint), QString("Hall;Terrasse|Hall|Terrasse"));
    }
}
