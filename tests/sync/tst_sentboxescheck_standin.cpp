// The login's check of the boxes this console deployed, against the stand-in
// (and the same tree in local mode): what the server shows is settled, what
// another console replaced is told once by box, and a fetch that fails or
// brings a damaged copy keeps the record and tells nothing.
#include "../transfer/SequenceFixture.h"
#include "BoxFileOrigin.h"
#include "BoxFileOwner.h"
#include "BoxFolderDownload.h"
#include "Checksum.h"
#include "ClassParam.h"
#include "KeptChanges.h"
#include "ParamFixture.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

class SentBoxesCheckTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { m_fx.tearDown(); }
    void check_data();
    void check();
    void boxAskedForIsCheckedFirst();

private:
    QString server(const QString &relative) const { return m_fx.tree(m_fx.account() + '/' + relative); }

    SequenceFixture m_fx;
};

void SentBoxesCheckTest::initTestCase()
{
    ZO_NEED_STANDIN();
}

void SentBoxesCheckTest::check_data()
{
    QTest::addColumn<bool>("local");
    // B1 on the server: "mine"; "list", "info" or "both" another console's
    // (a late upload); "later" both, by a deployment built on this one's
    // list (its posters kept, one more added); "over" the list, by a later
    // deployment of another list (a higher counter, this one's poster not
    // in it); "before" the files the send would have replaced; "gone" no
    // box folder at all.
    QTest::addColumn<QString>("server");
    // What became of this console's send to B1: "seen" (its read-back
    // showed it), "failed" (the run was told failed), "unchecked".
    QTest::addColumn<QString>("sent");
    // Of the fetch of B1's PLAYER.orvex; "older": a replica's list older
    // than the one this console sent and saw there, once; "cutonce": the
    // list answered cut short once, whole at the next read.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    // The bytes sent kept beside the record: "" none, "whole", "damaged";
    // and the files of B1 then offered back, comma-separated.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("offered");
    const QString list = BoxFolderDownload::replacedHead("B1", "PLAYER.orvex") + '.';
    const QString info = BoxFolderDownload::replacedHead("B1", "INFO.orvex") + '.';
    QTest::newRow("list replaced by another console") << false << "list" << "seen" << "" << list << "" << "";
    QTest::newRow("local mode: list replaced by another console") << true << "list" << "seen" << "" << list << ""
                                                                  << "";
    QTest::newRow("owner record replaced by another console") << false << "info" << "seen" << "" << info << "" << "";
    QTest::newRow("list and owner record replaced: the owner record went unnamed")
        << false << "both" << "seen" << "" << list + '\n' + info << "" << "";
    QTest::newRow("another desk's deployment built on this one's list: told as replaced")
        << false << "later" << "seen" << "" << "" << "" << "";
    QTest::newRow("failed deployment, the server still at the state before the send: blamed on another user")
        << false << "before" << "failed" << "" << "" << "" << "";
    QTest::newRow("unchecked deployment that never arrived: blamed on another user")
        << false << "before" << "unchecked" << "" << ResultTexts::notArrivedText("B1") << "" << "";
    QTest::newRow("box removed by an administrator: told as replaced by another user")
        << false << "gone" << "seen" << "" << ResultTexts::removedText("B1") << "" << "";
    QTest::newRow("both shown: settled, nothing told") << false << "mine" << "seen" << "" << "" << "" << "";
    QTest::newRow("fetch answered 500: kept, nothing told") << false << "list" << "seen" << "500" << "" << "" << "";
    QTest::newRow("fetch held past the stall limit: kept, nothing told") << false << "list" << "seen" << "noanswer"
                                                                          << "" << "" << "";
    QTest::newRow("older list answered once: told as replaced by another console")
        << false << "mine" << "seen" << "older" << "" << "" << "";
    QTest::newRow("HTML page in the list's place: kept, not told as another console's")
        << false << "mine" << "seen" << "body" << "" << "" << "";
    QTest::newRow("list replaced after it was seen, its copy whole: offered back, not named")
        << false << "list" << "seen" << "" << "" << "whole" << "PLAYER.orvex";
    QTest::newRow("owner record replaced after it was seen, its copy whole: offered back, not named")
        << false << "info" << "seen" << "" << "" << "whole" << "INFO.orvex";
    QTest::newRow("local mode: both replaced after they were seen: both offered back")
        << true << "both" << "seen" << "" << "" << "whole" << "PLAYER.orvex,INFO.orvex";
    QTest::newRow("list replaced, its kept copy damaged: named as before, not offered")
        << false << "list" << "seen" << "" << list << "damaged" << "";
    QTest::newRow("send never seen, another desk's list there: named, never offered back")
        << false << "list" << "unchecked" << "" << list << "whole" << "";
    QTest::newRow("another desk's deployment built on this one's list: settled, its copy gone")
        << false << "later" << "seen" << "" << "" << "whole" << "";
    QTest::newRow("another desk's later list without this one's poster taken for work built on it: not offered")
        << false << "over" << "seen" << "" << "" << "whole" << "PLAYER.orvex";
    QTest::newRow("box removed by an administrator: told so, nothing offered")
        << false << "gone" << "seen" << "" << ResultTexts::removedText("B1") << "whole" << "";
    QTest::newRow("fetch answered 500: the record and its copies kept, nothing offered")
        << false << "list" << "seen" << "500" << "" << "whole" << "";
    QTest::newRow(
        "list stored cut short by another desk's send taken for a failed fetch: the check ended, nothing told")
        << false << "mine" << "seen" << "cut" << ResultTexts::damagedAtCheckText("B1") << "" << "";
    QTest::newRow("list answered cut once at the check: told damaged on the server, the next read whole")
        << false << "mine" << "seen" << "cutonce" << "" << "" << "";
}

void SentBoxesCheckTest::check()
{
    QFETCH(bool, local);
    QFETCH(QString, server);
    QFETCH(QString, sent);
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(QString, copy);
    QFETCH(QString, offered);
    m_fx.setUp();
    HttpFileApi *api = m_fx.makeApi(local);
    api->setStallTimeout(1000);
    // What this console sent to B2 then B1, what the boxes held before, and
    // what another console's would be.
    const QString files = m_fx.work("sent/");
    QDir().mkpath(files);
    QVERIFY(writeParams(files + "PLAYER.orvex",
                        {{"MARK", "B"}, {"SLIDEDELAY", "8"}, {"SLIDENAMEIMAGE", "IMAGE/b.jpg"}, {"ID", "4"}}));
    QVERIFY(writeParams(files + "INFO.orvex", {{"OWNER", "B"}}));
    QVERIFY(writeParams(files + "old-PLAYER.orvex", {{"MARK", "old"}, {"ID", "3"}}));
    QVERIFY(writeParams(files + "old-INFO.orvex", {{"OWNER", "old"}}));
    // A late upload carries the counter sent; a later deployment one above
    // it, this one's poster edited and another added before it, or not.
    const QString posters = server == "later" ? "IMAGE/a.jpg|IMAGE/b.jpg" : "IMAGE/a.jpg";
    QVERIFY(writeParams(files + "other-PLAYER.orvex",
                        {{"MARK", "A"}, {"SLIDEDELAY", server == "later" ? "5|6" : "8"}, {"SLIDENAMEIMAGE", posters},
                         {"ID", server == "later" || server == "over" ? "5" : "4"}}));
    QVERIFY(writeParams(files + "other-INFO.orvex", {{"OWNER", "A"}}));
    ClassParam player;
    ClassParam media;
    RevisionCounters revisions(&player, &media);
    revisions.setWorkFolder(m_fx.work());
    QList<RevisionCounters::Sent> kept;
    for (const char *name : {"PLAYER.orvex", "INFO.orvex"})
        kept << RevisionCounters::Sent{name, CalculChecksum(files + "old-" + name), CalculChecksum(files + name),
                                       copy.isEmpty() ? QString() : files + name};
    QString error;
    for (const char *box : {"B2", "B1"}) {
        QVERIFY(revisions.keepSent(box, 4, kept, &error));
        for (const RevisionCounters::Sent &f : kept) {
            if (QString(box) == "B2" || sent == "seen")
                revisions.markSeen(box, f.file, f.after);
        }
    }
    if (sent == "failed")
        revisions.failedSent("B1");
    const auto copyOf = [this](const QString &box, const QString &name) {
        return RevisionCounters::sentCopy(m_fx.work(), box, name);
    };
    // The copies are written on their owner's thread.
    BoxFileOwner::of(m_fx.work())->settle();
    if (copy == "damaged")
        QVERIFY(writeParams(copyOf("B1", "PLAYER.orvex"), {{"MARK", "B"}, {"ID", "40"}}));
    for (const char *box : {"B1", "B2"}) {
        if (QString(box) == "B1" && server == "gone")
            continue;
        QDir().mkpath(this->server(box));
        for (const char *name : {"PLAYER.orvex", "INFO.orvex"}) {
            const bool other = QString(box) == "B1"
                && (server == "both" || server == "later"
                    || server == (QString(name) == "INFO.orvex" ? "info" : "list")
                    || (server == "over" && QString(name) == "PLAYER.orvex"));
            const QString prefix = other ? "other-" : QString(box) == "B1" && server == "before" ? "old-" : "";
            QVERIFY(QFile::copy(files + prefix + name, this->server(QString(box) + '/' + name)));
        }
    }
    const QString target = m_fx.account() + "/B1/PLAYER.orvex";
    if (fault == "older") {
        QVERIFY(BoxFileOrigin(m_fx.work()).seenFile("B1", "PLAYER.orvex", files + "PLAYER.orvex"));
        QDir().mkpath(this->server("old"));
        QVERIFY(writeParams(this->server("old/PLAYER.orvex"), {{"MARK", "B"}, {"ID", "2"}}));
        QVERIFY(StandIn::fault("/zobox/" + target, "replica", target, 1, 0, m_fx.account() + "/old/PLAYER.orvex"));
    } else if (fault == "cutonce") {
        QVERIFY(StandIn::fault("/zobox/" + target, "half", target, 1));
    } else if (fault == "cut") {
        // Stored cut short, at every read.
        const QByteArray whole = SequenceFixture::readFile(this->server("B1/PLAYER.orvex"));
        SequenceFixture::writeFile(this->server("B1/PLAYER.orvex"), whole.left(whole.size() / 2));
    } else if (!fault.isEmpty()) {
        QVERIFY(StandIn::fault("/zobox/" + target, fault, target, 1, 3000, "<html><body>Erreur</body></html>"));
    }

    SentBoxesCheck check(api, &revisions);
    check.setWorkFolder(m_fx.work());
    QSignalSpy finished(&check, &SentBoxesCheck::finished);
    QSignalSpy ended(&check, &SentBoxesCheck::signalResult);
    // The result's words are shown before the question offering files back.
    bool toldFirst = false;
    connect(&check, &SentBoxesCheck::finished, this, [&] { toldFirst = ended.count() == 1; });
    check.start();
    QVERIFY(check.running());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!check.running());
    QCOMPARE(ended.count(), 1);
    QVERIFY(toldFirst);
    QCOMPARE(ResultTexts::text(ended.first().first().value<MachineResult>()), told);
    QStringList offeredFiles;
    for (const auto &f : check.offered()) {
        QCOMPARE(f.first, QString("B1"));
        offeredFiles << f.second;
    }
    QCOMPARE(offeredFiles.join(','), offered);
    // A copy stays while its record is kept, or for the question offering it
    // back; a list settled where it stands stays watched with its copy.
    KeptChanges record(KeptChanges::path(m_fx.work(), "BOXES"));
    QVERIFY(record.load());
    QStringList watched;
    for (const KeptChanges::Change &c : record.watched(KeptChanges::BoxFile))
        watched << c.key;
    // Read whole at last: judged as if no fault had come.
    const bool judged = fault.isEmpty() || fault == "older" || fault == "cutonce";
    // The copies are removed on their owner's thread.
    BoxFileOwner::of(m_fx.work())->settle();
    for (const char *name : {"PLAYER.orvex", "INFO.orvex"}) {
        const bool unchecked = !judged;
        const bool held = offered.split(',').contains(name) || (!copy.isEmpty() && unchecked);
        QVERIFY2(QFileInfo::exists(copyOf("B1", name)) == held || watched.contains(QString("B1/") + name), name);
        QVERIFY2(!QFileInfo::exists(copyOf("B2", name)) || watched.contains(QString("B2/") + name), name);
    }
    // B2 showed what was sent: settled. B1 stays kept while unchecked.
    QCOMPARE(revisions.sentBoxes(), judged ? QStringList{} : QStringList{"B1"});
    RevisionCounters restarted(&player, &media);
    restarted.setWorkFolder(m_fx.work());
    QCOMPARE(restarted.sentBoxes(), revisions.sentBoxes());
    // What the check settled is what the console knows of B2 after a restart too.
    QVERIFY(!restarted.unseen("B2"));
    QVERIFY(!restarted.serverChanged("B2", this->server("B2/PLAYER.orvex")));
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/SENTCHECK")));
}

// A selection or deployment of a box the check has not judged yet waits for
// it, and the check takes that box before the others.
void SentBoxesCheckTest::boxAskedForIsCheckedFirst()
{
    m_fx.setUp();
    HttpFileApi *api = m_fx.makeApi(true);
    const QString files = m_fx.work("sent/");
    QVERIFY(QDir().mkpath(files));
    QVERIFY(writeParams(files + "PLAYER.orvex", {{"MARK", "B"}, {"ID", "4"}}));
    ClassParam player;
    ClassParam media;
    RevisionCounters revisions(&player, &media);
    revisions.setWorkFolder(m_fx.work());
    QStringList boxes;
    for (int i = 1; i <= 3 * SentBoxesCheck::Parallel; ++i) {
        const QString box = QString("B%1").arg(i, 2, 10, QChar('0'));
        boxes << box;
        QVERIFY(QDir().mkpath(server(box)));
        QVERIFY(QFile::copy(files + "PLAYER.orvex", server(box + "/PLAYER.orvex")));
        QString error;
        QVERIFY(revisions.keepSent(box, 4, {{"PLAYER.orvex", QString(), CalculChecksum(files + "PLAYER.orvex")}}, &error));
    }
    SentBoxesCheck check(api, &revisions);
    check.setWorkFolder(m_fx.work());
    QSignalSpy finished(&check, &SentBoxesCheck::finished);
    QVERIFY(!revisions.checkPending({boxes.last()}));
    check.start();
    // Asked for while the check runs: not judged yet, so the caller waits.
    QVERIFY(revisions.checkPending({boxes.last()}));
    QVERIFY(finished.wait(30000));
    QVERIFY(!revisions.checkPending(boxes));
    // The boxes were settled in the order they were judged: the one asked for first.
    QFile journal(KeptChanges::path(m_fx.work(), "BOXES"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QStringList settled;
    for (const QByteArray &line : journal.readAll().split('\n')) {
        if (line.contains("\"base\""))
            settled << QJsonDocument::fromJson(line).object().value("key").toString().section('/', 0, 0);
    }
    QCOMPARE(settled.size(), boxes.size());
    QCOMPARE(settled.first(), boxes.last());
    QCOMPARE(revisions.sentBoxes(), QStringList{});
}

QTEST_GUILESS_MAIN(SentBoxesCheckTest)
#include "tst_sentboxescheck_standin.moc"
