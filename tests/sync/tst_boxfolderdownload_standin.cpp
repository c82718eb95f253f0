// The box folder download and the STATUS download against the stand-in
// (and the same tree in local mode), waits scaled by ZOMANAGER_TIME_SCALE.
#include "../transfer/SequenceFixture.h"
#include "BoxDownloadRig.h"
#include "BoxFileOwner.h"
#include "BoxFileOrigin.h"
#include "BoxFolderDownload.h"
#include "ClassParam.h"
#include "ListTransfers.h"
#include "ParamFixture.h"
#include "Checksum.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "TimeScale.h"
#include "TransferLists.h"
#include "TransferProgress.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <optional>

class BoxFolderDownloadTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderArrives_data();
    void folderArrives();
    void cancelDropsTheRequestInFlight();
    void knownListAnnouncedHuge();
    void listingFailureShowsOneBox_data();
    void listingFailureShowsOneBox();
    void damagedFile_data();
    void damagedFile();
    void answeredByAnotherCopy_data();
    void answeredByAnotherCopy();
    void replacedSinceSeen_data();
    void replacedSinceSeen();
    void statusFile_data();
    void statusFile();
    void statusWaitEndsDuringABoxDownload();

private:
    void build(bool local = false);

    SequenceFixture m_fx;
    QString m_selected = "B1";
    BoxDownloadRig m_rig;
    QStringList m_seen;
    QList<MachineResult> m_results;
};

void BoxFolderDownloadTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
}

void BoxFolderDownloadTest::init()
{
    m_fx.setUp();
    const QString folder = m_fx.tree(m_fx.account() + "/B1/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeParams(folder + "PLAYER.orvex", {{"SLIDETYPE", "IMAGE"}, {"ID", "3"}}));
    QVERIFY(writeParams(folder + "INFO.orvex", {{"NOM_PROPRIETAIRE", "info"}}));
    QVERIFY(writeForeignParams(folder + "STATUS.orvex", {{"STATE", "2"}}));
    SequenceFixture::writeFile(folder + "Slide1.png", QByteArray(50000, 'x'));
    m_seen.clear();
    m_results.clear();
    m_selected = "B1";
}

void BoxFolderDownloadTest::cleanup()
{
    m_rig.reset();
    m_fx.tearDown();
}

void BoxFolderDownloadTest::build(bool local)
{
    HttpFileApi *api = m_fx.makeApi(local);
    m_rig.build(api, m_fx.work(), [this] { return m_selected; });
    BoxFolderDownload *d = m_rig.download.data();
    connect(d, &BoxFolderDownload::signalBegin, [this] { m_seen << "begin"; });
    connect(d, &BoxFolderDownload::signalCleared, [this] { m_seen << "cleared"; });
    connect(d, &BoxFolderDownload::signalArrived, [this](bool refresh) { m_seen << QString("arrived %1").arg(refresh); });
    connect(d, &BoxFolderDownload::signalLayout, [this] { m_seen << "layout"; });
    connect(d, &BoxFolderDownload::signalResult, [this](const MachineResult &result) {
        m_results << result;
        if (result.run == MachineResult::BoxStatus)
            m_seen << (result.done() ? QString("status") : QString("error %1").arg(result.connection));
        else if (!result.done())
            m_seen << "failed";
    });
}

void BoxFolderDownloadTest::folderArrives_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("leftover"); // a side file a kill left in the box folder
    QTest::newRow("stand-in server") << false << false;
    QTest::newRow("local mode") << true << false;
    QTest::newRow("side file a kill left on the server downloaded into DATA") << false << true;
    QTest::newRow("local mode, side file a kill left in the box folder downloaded into DATA") << true << true;
}

void BoxFolderDownloadTest::folderArrives()
{
    QFETCH(bool, local);
    QFETCH(bool, leftover);
    const QString side = m_fx.tree(m_fx.account() + "/B1/.~Slide2.png.part");
    if (leftover)
        SequenceFixture::writeFile(side, "half a copy");
    build(local);
    // The previous box's files must not stay beside the new ones.
    SequenceFixture::writeFile(m_fx.work("DATA/old.png"), "previous box");
    SequenceFixture::writeFile(m_fx.work("DATA/INFO.orvex"), "previous info");

    m_rig.download->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}), 10000);
    auto boxFiles = SequenceFixture::filesOf(m_fx.tree(m_fx.account() + "/B1"));
    // Not the console's to remove there: only a login clears what is stale.
    QCOMPARE(boxFiles.take(".~Slide2.png.part").isNull(), !leftover);
    QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")), boxFiles);
    QCOMPARE(m_rig.revisions->playerCounter(), 3);
    QVERIFY(!m_rig.boxTimer->isActive());
    QCOMPARE(m_rig.download->boxStep(), 0);
    QVERIFY(!m_rig.download->running());
}

void BoxFolderDownloadTest::cancelDropsTheRequestInFlight()
{
    build();
    QVERIFY(StandIn::fault(QString(), "delay", m_fx.account() + "/B1/Slide1.png", 1, 800));
    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.m_api->statusLabel().contains("Slide1.png"), 10000);
    m_rig.download->cancel();
    QVERIFY(!m_rig.download->running());
    QTest::qWait(1200);
    QVERIFY(!QFileInfo::exists(m_fx.work("DATA/Slide1.png")));
    QCOMPARE(m_fx.m_api->requestsInFlight(), 0);
    QVERIFY(!m_seen.contains("arrived 1"));
}

// The box's list is a few hundred bytes this desk loaded already; a server
// announcing 16 MiB of it at a steady trickle held the load 19 minutes.
void BoxFolderDownloadTest::knownListAnnouncedHuge()
{
    build();
    m_rig.download->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}), 10000);
    m_seen.clear();
    QVERIFY(StandIn::fault(QString(), "trickle", m_fx.account() + "/B1/PLAYER.orvex", ListTransfers::Tries));

    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.download->running(), 20000);
    QCOMPARE(m_seen, (QStringList{"begin", "cleared", "failed"}));
    QVERIFY(m_fx.m_api->lastDownloadTooLarge());
    QVERIFY(!QFileInfo::exists(m_fx.work("DATA/PLAYER.orvex")));
    QVERIFY(!QFileInfo::exists(HttpFileApi::sideFile(m_fx.work("DATA/PLAYER.orvex"))));
}

void BoxFolderDownloadTest::listingFailureShowsOneBox_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("fault");
    QTest::newRow("listing answered 500 showed boxes without end") << false << "B1" << "500";
    QTest::newRow("box without server folder showed boxes without end") << false << "B9" << "";
    QTest::newRow("local mode, missing local folder showed boxes without end") << true << "B9" << "";
}

void BoxFolderDownloadTest::listingFailureShowsOneBox()
{
    QFETCH(bool, local);
    QFETCH(QString, box);
    QFETCH(QString, fault);
    build(local);
    m_selected = box;
    if (!fault.isEmpty())
        QVERIFY(StandIn::fault(QString(), fault, "PathScanDir=" + m_fx.account() + "/" + box, 20));
    // The panel's error box is modal: timers and replies go on while it is
    // open, until the user answers (here after twenty 10 ms ticks).
    int boxes = 0;
    const QMetaObject::Connection shown = connect(m_rig.lists.data(), &ListTransfers::sequenceFailed, this, [&](int code) {
        m_seen << QString("box %1").arg(code);
        if (++boxes > 3) { // the fault: boxes without end; stop them
            m_rig.boxTimer->stop();
            return;
        }
        QEventLoop open;
        int ticks = 0;
        QTimer reader;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, &open, [&] {
            if (++ticks >= 20)
                open.quit();
        });
        reader.start();
        open.exec();
    });
    const qint64 mark = local ? 0 : StandIn::mark();

    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.download->running(), 20000);
    QCOMPARE(boxes, 1);
    QCOMPARE(m_seen, (QStringList{"begin", "cleared", "box 9", "failed"}));
    QCOMPARE(m_rig.lists->getStep(), 0);
    if (!local) {
        const QString scan = "SCANDIR " + m_fx.account() + "/" + box;
        QCOMPARE(SequenceFixture::requests(mark, 3), QVector<QString>(3, scan).toList());
    }
    // Nothing starts again behind the answered box.
    QTest::qWait(100);
    QVERIFY(!m_rig.download->running());
    QCOMPARE(boxes, 1);
    disconnect(shown);
}

void BoxFolderDownloadTest::damagedFile_data()
{
    // The box's poster list on the server answers damaged: cut short where
    // it is stored, or cut in `damaged` answers of the stand-in first.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("damaged");
    QTest::newRow("list stored short told as a connection problem") << true << 0;
    QTest::newRow("list answered cut at every try told as a connection problem") << false << 20;
    QTest::newRow("list answered cut once loaded from the next try") << false << 1;
}

// The poster list damaged at every read (not this desk's send) is left out
// of the load, told, an empty list in its place that a deployment may
// replace; the other files load. One damaged answer is only a failed try.
void BoxFolderDownloadTest::damagedFile()
{
    QFETCH(bool, stored);
    QFETCH(int, damaged);
    const QString list = m_fx.tree(m_fx.account() + "/B1/PLAYER.orvex");
    if (stored) {
        const QByteArray whole = SequenceFixture::readFile(list);
        SequenceFixture::writeFile(list, whole.left(whole.size() - 40));
    } else {
        QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/B1/PLAYER.orvex", "half", QString(), damaged));
    }
    build();
    QList<int> connectionBoxes;
    connect(m_rig.lists.data(), &ListTransfers::sequenceFailed, this, [&](int code) {
        if (code > 0)
            connectionBoxes << code;
    });
    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.download->running() && !m_results.isEmpty(), 20000);
    StandIn::reset(QString());
    QCOMPARE(connectionBoxes, QList<int>());
    if (damaged == 1) {
        QCOMPARE(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}));
        QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")), SequenceFixture::readFile(list));
        return;
    }
    // An answer that is no poster list at all (half of one) may be a
    // proxy's: nothing of the folder stays for a deployment.
    if (!stored) {
        QCOMPARE(m_seen, (QStringList{"begin", "cleared", "failed"}));
        const MachineResult refused = m_results.last();
        QCOMPARE(refused.code, MachineResult::Refused);
        QVERIFY2(refused.detail.startsWith("PLAYER.orvex endommagé"), qPrintable(refused.detail));
        QCOMPARE(m_rig.revisions->folderFailure(), refused.detail);
        QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")).keys(), QStringList());
        return;
    }
    QCOMPARE(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}));
    const MachineResult loaded = m_results.last();
    QCOMPARE(loaded.code, MachineResult::Done);
    QCOMPARE(loaded.boxes, QStringList{"B1"});
    QCOMPARE(loaded.found.size(), 1);
    QCOMPARE(loaded.found.first().what, MachineResult::ListDamaged);
    QCOMPARE(m_rig.revisions->folderFailure(), QString());
    QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")).keys(),
             (QStringList{"INFO.orvex", "PLAYER.orvex", "STATUS.orvex", "Slide1.png"}));
    QCOMPARE(QFileInfo(m_fx.work("DATA/PLAYER.orvex")).size(), 0);
}

void BoxFolderDownloadTest::answeredByAnotherCopy_data()
{
    // B1 (ID 3) and B2 (ID 9) were loaded here before; then B1 is loaded
    // again while something answers in the server's place for one file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");   // "replica": always; "cache": unless asked to revalidate
    QTest::addColumn<QString>("copy");   // what answers, in turn: "B2" (its file), "older" (B1's before)
    QTest::addColumn<int>("count");      // answers in the server's place
    QTest::addColumn<bool>("first");     // B1 never loaded before
    QTest::addColumn<QStringList>("seen"); // empty: a failed load
    const QStringList once{"begin", "cleared", "arrived 1", "layout"};
    // Read again: the box's own files.
    const QStringList twice{"begin", "cleared", "cleared", "arrived 1", "layout"};
    QTest::newRow("another box's poster list at the load shown for this box")
        << "PLAYER.orvex" << "replica" << "B2" << 1 << false << twice;
    QTest::newRow("another box's owner record at the load shown for this box")
        << "INFO.orvex" << "replica" << "B2" << 1 << false << twice;
    QTest::newRow("replica poster list older than the one seen loaded") << "PLAYER.orvex" << "replica" << "older"
                                                                        << 1 << false << twice;
    // The same list at both reads is the server's, whatever its counter
    // (another desk's put over this one's on purpose).
    QTest::newRow("older poster list read the same twice refused for good")
        << "PLAYER.orvex" << "replica" << "older" << 2 << false << twice;
    QTest::newRow("another box's poster list at the first load of a box taken for its own")
        << "PLAYER.orvex" << "replica" << "B2" << 1 << true << twice;
    QTest::newRow("another box's poster list, then an older one: a failed load")
        << "PLAYER.orvex" << "replica" << "B2 older" << 1 << false << QStringList();
    // Asked to revalidate, the cache gives the server's newer list.
    QTest::newRow("cached poster list from before another console's deployment loaded")
        << "PLAYER.orvex" << "cache" << "older" << 1 << false << once;
}

void BoxFolderDownloadTest::answeredByAnotherCopy()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, copy);
    QFETCH(int, count);
    QFETCH(bool, first);
    QFETCH(QStringList, seen);
    const QString b1 = m_fx.tree(m_fx.account() + "/B1/");
    const QString b2 = m_fx.tree(m_fx.account() + "/B2/");
    QVERIFY(QDir().mkpath(b2) && QDir().mkpath(m_fx.tree(m_fx.account() + "/old")));
    QVERIFY(writeParams(b2 + "PLAYER.orvex", {{"SLIDETYPE", "WIDGETMETEO"}, {"ID", "9"}}));
    QVERIFY(writeParams(b2 + "INFO.orvex", {{"NOM_PROPRIETAIRE", "autre"}}));
    build();
    for (const QString &box : first ? QStringList{"B2"} : QStringList{"B2", "B1"}) {
        m_selected = box;
        m_seen.clear();
        m_results.clear();
        m_rig.download->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}), 10000);
    }
    m_selected = "B1";
    // Another console's deployment to B1 since: the copy from before is kept aside.
    QVERIFY(QFile::copy(b1 + "PLAYER.orvex", m_fx.tree(m_fx.account() + "/old/PLAYER.orvex")));
    QVERIFY(writeParams(b1 + "PLAYER.orvex", {{"SLIDETYPE", "WIDGETRSS"}, {"ID", "4"}}));
    if (copy.contains("older") && kind == "replica")
        QVERIFY(writeParams(m_fx.tree(m_fx.account() + "/old/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "2"}}));
    QString answer;
    for (const QString &c : copy.split(' ')) {
        answer = c == "B2" ? m_fx.account() + "/B2/" + file : m_fx.account() + "/old/PLAYER.orvex";
        QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/B1/" + file, kind, QString(), count, 0, answer));
    }
    m_seen.clear();
    m_results.clear();
    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.download->running() && !m_seen.isEmpty() && m_seen.last() != "cleared", 10000);
    StandIn::reset(QString());
    if (!seen.isEmpty()) {
        QCOMPARE(m_seen, seen);
        const QString server = count > 1 ? m_fx.tree(answer) : b1 + file;
        QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/" + file)), SequenceFixture::readFile(server));
        QCOMPARE(m_rig.revisions->folderFailure(), QString());
        QCOMPARE(m_results.last().files, QStringList());
        return;
    }
    // A failed load: nothing of it shown or left for a deployment to send.
    QCOMPARE(m_seen, (QStringList{"begin", "cleared", "cleared", "failed"}));
    QVERIFY(!m_rig.revisions->folderFailure().isEmpty());
    const MachineResult refused = m_results.last();
    QCOMPARE(refused.code, MachineResult::Refused);
    QCOMPARE(refused.boxes, QStringList{"B1"});
    QVERIFY(!refused.detail.isEmpty());
    // Refused, not taken for another console's deployment.
    QCOMPARE(refused.files, QStringList());
    QVERIFY(!QFileInfo::exists(m_fx.work("DATA/" + file)));
}

void BoxFolderDownloadTest::replacedSinceSeen_data()
{
    QTest::addColumn<QString>("copy"); // of the list this console sent: "whole", "damaged"
    QTest::addColumn<bool>("putBack"); // the answer to the question
    // The other desk's list holds this one's video, and a picture of its own in place of this one's, rather
    // than the fixture's list.
    QTest::addColumn<bool>("picture");
    // A replica answers the load twice with another box's list, older than this one's.
    QTest::addColumn<bool>("replica");
    QTest::newRow("list another desk replaced after it was seen: offered back, put back when asked")
        << "whole" << true << false << false;
    QTest::newRow("list another desk replaced after it was seen: the server's kept when declined")
        << "whole" << false << false << false;
    QTest::newRow("list replaced after it was seen, its kept copy damaged: named, not offered")
        << "damaged" << true << false << false;
    QTest::newRow("put-back question silent on the other desk's poster it takes off")
        << "whole" << true << true << false;
    QTest::newRow("another box's older list answered twice by a replica: the desk's list offered back as replaced "
                  "by another desk")
        << "whole" << true << false << true;
}

// This console sent B1 a list, seen there; another desk's list is there
// now. Loading the box names it once: with the choice to put the list back
// while its copy is whole, else as before.
void BoxFolderDownloadTest::replacedSinceSeen()
{
    QFETCH(QString, copy);
    QFETCH(bool, putBack);
    QFETCH(bool, picture);
    QFETCH(bool, replica);
    build();
    const QString mine = m_fx.work("sent/PLAYER.orvex");
    QVERIFY(QDir().mkpath(m_fx.work("sent")));
    QVERIFY(writeParams(mine, {{"SLIDETYPE", "VIDEO|IMAGE"}, {"SLIDENAMEVIDEO", "VIDEO/demo.mp4|"},
                               {"SLIDENAMEIMAGE", "|IMAGE/soleil.jpg"}, {"ID", "3"}}));
    const QString theirs = m_fx.tree(m_fx.account() + "/B1/PLAYER.orvex");
    const QByteArray fixture = SequenceFixture::readFile(theirs);
    const auto restore = qScopeGuard([&] { SequenceFixture::writeFile(theirs, fixture); });
    if (picture)
        QVERIFY(writeParams(theirs, {{"SLIDETYPE", "VIDEO|IMAGE"}, {"SLIDENAMEVIDEO", "VIDEO/demo.mp4|"},
                                     {"SLIDENAMEIMAGE", "|IMAGE/plage.jpg"}, {"ID", "5"}}));
    const QString sum = CalculChecksum(mine);
    QString error;
    QVERIFY(m_rig.revisions->keepSent("B1", 3, {{"PLAYER.orvex", QString("before"), sum, mine}}, &error));
    m_rig.revisions->markSeen("B1", "PLAYER.orvex", sum);
    const QString kept = RevisionCounters::sentCopy(m_fx.work(), "B1", "PLAYER.orvex");
    // The copy is written on its owner's thread.
    BoxFileOwner::of(m_fx.work())->settle();
    if (copy == "damaged")
        SequenceFixture::writeFile(kept, "cut");
    QStringList asked;
    QList<QStringList> putBacks;
    m_rig.revisions->setQuestion([&](const QString &text) {
        asked << text;
        return putBack;
    });
    connect(m_rig.download.data(), &BoxFolderDownload::signalPutBack, this,
            [&](const QStringList &boxes) { putBacks << boxes; });

    if (replica) {
        // B2's list, seen here, older than the one this desk saw on B1.
        const QString other = m_fx.tree(m_fx.account() + "/B2/PLAYER.orvex");
        QVERIFY(QDir().mkpath(QFileInfo(other).path()));
        QVERIFY(writeParams(other, {{"SLIDETYPE", "WIDGETMETEO"}, {"ID", "2"}}));
        BoxFileOrigin seen(m_fx.work());
        QVERIFY(seen.seenFile("B2", "PLAYER.orvex", other) && seen.seenFile("B1", "PLAYER.orvex", mine));
        QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/B1/PLAYER.orvex", "replica", QString(), 2, 0,
                               m_fx.account() + "/B2/PLAYER.orvex"));
        m_rig.download->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "cleared", "arrived 1", "layout"}), 10000);
        StandIn::reset(QString());
        // Loaded, but no verdict on what this desk sent: kept for a read that can be trusted.
        QCOMPARE(asked, QStringList{});
        QCOMPARE(m_results.last().files, QStringList{});
        QCOMPARE(putBacks, QList<QStringList>{});
        QCOMPARE(m_rig.revisions->sentBoxes(), QStringList{"B1"});
        QVERIFY(QFileInfo::exists(kept));
        return;
    }
    m_rig.download->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}), 10000);
    const bool offered = copy == "whole";
    const QStringList takenOff = picture ? QStringList{"plage.jpg"} : QStringList{"IMAGE"};
    QCOMPARE(asked, offered ? QStringList{SentBoxesCheck::putBackText({{"B1", "PLAYER.orvex"}}, {{"B1", takenOff}})}
                            : QStringList{});
    // Named by the load's result when it is not offered back.
    QCOMPARE(m_results.last().files, offered ? QStringList{} : QStringList{"PLAYER.orvex"});
    QCOMPARE(m_results.last().boxes, QStringList{"B1"});
    QCOMPARE(putBacks, offered && putBack ? QList<QStringList>{{"B1"}} : QList<QStringList>{});
    // The copy stays only for the put-back run; the record is settled either
    // way. It is removed on its owner's thread.
    BoxFileOwner::of(m_fx.work())->settle();
    QCOMPARE(QFileInfo::exists(kept), offered && putBack);
    QCOMPARE(m_rig.revisions->sentBoxes(), QStringList{});
    // Loaded again: nothing more to say.
    asked.clear();
    m_seen.clear();
    m_rig.download->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout"}), 10000);
    QCOMPARE(asked, QStringList{});
    QCOMPARE(m_results.last().files, QStringList{});
}

void BoxFolderDownloadTest::statusFile_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("fetched after the wait") << true;
    QTest::newRow("nothing answers: code 10") << false;
}

void BoxFolderDownloadTest::statusFile()
{
    QFETCH(bool, answered);
    build();
    SequenceFixture::writeFile(m_fx.work("DATA/STATUS.orvex"), "old report");
    // Unanswered tries are about the try time-out: only then is it shortened.
    std::optional<TimeScale::ShortTimeouts> shorter;
    if (!answered) {
        shorter.emplace(50);
        QVERIFY(StandIn::fault(QString(), "noanswer", m_fx.account() + "/B1/STATUS.orvex", 3, 1000));
    }
    const qint64 mark = StandIn::mark();
    QElapsedTimer clock;
    clock.start();

    m_rig.download->slotDownloadStatus();
    // Nothing is asked during the wait (60 s scaled down).
    QTest::qWait(800);
    QCOMPARE(SequenceFixture::requests(mark), QStringList{});
    QCOMPARE(m_rig.download->statusStep(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.statusTimer->isActive(), 10000);
    QVERIFY(clock.elapsed() >= 60000 / 50);
    const QString get = "GET /zobox/" + m_fx.account() + "/B1/STATUS.orvex";
    QCOMPARE(m_seen, QStringList{answered ? "status" : "error 10"});
    QCOMPARE(SequenceFixture::requests(mark, answered ? 1 : 3), QVector<QString>(answered ? 1 : 3, get).toList());
    QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/STATUS.orvex")),
             answered ? SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/B1/STATUS.orvex"))
                      : QByteArray("<missing>"));
    QVERIFY(!m_rig.download->refreshInfo());
}

void BoxFolderDownloadTest::statusWaitEndsDuringABoxDownload()
{
    const QString folder = m_fx.tree(m_fx.account() + "/B1/");
    SequenceFixture::writeFile(folder + "Slide2.png", QByteArray(40000, 'y'));
    SequenceFixture::writeFile(folder + "Slide3.png", QByteArray(30000, 'z'));
    build();
    // Each slide answers late, short of a stall: the box download outlasts
    // the STATUS download's wait.
    QVERIFY(StandIn::fault(QString(), "delay", m_fx.account() + "/B1/Slide", 3, 700));
    m_rig.download->slotDownloadStatus();
    m_rig.download->start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.statusTimer->isActive() && !m_rig.download->running(), 15000);
    QCOMPARE(m_seen, (QStringList{"begin", "cleared", "arrived 1", "layout", "status"}));
    QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")), SequenceFixture::filesOf(folder));
}

QTEST_GUILESS_MAIN(BoxFolderDownloadTest)
#include "tst_boxfolderdownload_standin.moc"
