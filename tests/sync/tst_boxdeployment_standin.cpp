// The box deployment against the stand-in (and the same tree in local
// mode), waits scaled by ZOMANAGER_TIME_SCALE; the box choice, the revision
// question and the publication page are answered by the test.
#include "../transfer/SequenceFixture.h"
#include "BoxDeployment.h"
#include "BoxFileOrigin.h"
#include "BoxFolderDownload.h"
#include "Checksum.h"
#include "ClassParam.h"
#include "FullDisk.h"
#include "ListTransfers.h"
#include "LocalWriteError.h"
#include "MachineParts.h"
#include "MediaAlignment.h"
#include "ParamFixture.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "SharePage.h"
#include "TargetCheck.h"
#include "TimeScale.h"
#include "TransferLists.h"
#include "TransferProgress.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

// A box folder download wired as the panel wires it, for the rows that load a box.
struct BoxLoad
{
    BoxLoad(HttpFileApi *api, ListTransfers *lists, RevisionCounters *revisions, const QString &work)
        : progress(api), download(api, lists, &progress, revisions, &boxTimer, &statusTimer),
          ended(&download, &BoxFolderDownload::signalResult)
    {
        boxTimer.setInterval(10);
        download.setWorkFolder(work);
        QObject::connect(&boxTimer, &QTimer::timeout, &download, &BoxFolderDownload::slotDownloadFileBox);
    }
    TransferProgress progress;
    QTimer boxTimer;
    QTimer statusTimer;
    BoxFolderDownload download;
    QSignalSpy ended;
};

class BoxDeploymentTest : public QObject, protected MachineParts
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deployTwoBoxes_data();
    void deployTwoBoxes();
    void localRunTurnsTheLoopBetweenBoxes();
    void indexReadOncePerRun_data();
    void indexReadOncePerRun();
    void concurrentChange_data();
    void concurrentChange();
    void targetsCheckedSideBySide_data();
    void targetsCheckedSideBySide();
    void cancelWhileTargetsAreChecked();
    void changedWhileTheBoxFilesWent_data();
    void changedWhileTheBoxFilesWent();
    void staleCopyJustBeforeTheUpload();
    void changedOnlyOnceTwoReadsAgree_data();
    void changedOnlyOnceTwoReadsAgree();
    void oneQuestionForEveryChangedTarget_data();
    void oneQuestionForEveryChangedTarget();
    void changeJustBeforeTheUploadNamed_data();
    void changeJustBeforeTheUploadNamed();
    void anotherDeskNamedOnlyOverItsOwnList_data();
    void anotherDeskNamedOnlyOverItsOwnList();
    void readBack_data();
    void readBack();
    void secondReadsAfterTheFleet_data();
    void secondReadsAfterTheFleet();
    void fullDiskStopsBeforeSending_data();
    void fullDiskStopsBeforeSending();
    void folderNotLoaded_data();
    void folderNotLoaded();
    void choiceCancelledOrEmpty_data();
    void choiceCancelledOrEmpty();
    void overlayCancelStops();
    void uploadFailures_data();
    void uploadFailures();
    void faultMatrix_data();
    void faultMatrix();
    void localFileErrorEndsTheRunOnce_data();
    void localFileErrorEndsTheRunOnce();
    void sharePage_data();
    void sharePage();
    void shareWithNothingToRender_data();
    void shareWithNothingToRender();

signals:
    // What the deployment tells in its error box: on its way, and its result's words.
    void said(QString text);
    // Its success, and the connection error its result names.
    void deployed();
    void connectionError(int code);

private:
    void build(bool local = false);
    // Runs the deployment until it stops; true when it ended with success.
    bool run(int ms = 20000);
    QString server(const QString &relative) const { return m_fx.tree(m_fx.account() + '/' + relative); }
    QStringList uploads(qint64 mark) const;

    SequenceFixture m_fx;
    QString m_selected = "B1";
    QStringList m_answer{"B1", "B2"};
    bool m_chosen = true;
    bool m_overwrite = true;
    bool m_renders = true;
    int m_questions = 0;
    QStringList m_asked;
    int m_choices = 0;
    QStringList m_opened;
    QScopedPointer<QTimer> m_timer;
    QScopedPointer<BoxDeployment> m_deploy;
    QScopedPointer<QSignalSpy> m_done;
    QScopedPointer<QSignalSpy> m_failed;
    QScopedPointer<QSignalSpy> m_errors;
};

void BoxDeploymentTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
}

void BoxDeploymentTest::init()
{
    m_fx.setUp();
    QDir().mkpath(m_fx.work("LINKS"));
    QVERIFY(QDir().mkpath(server("B1")));
    QVERIFY(QDir().mkpath(server("B2")));
    // Every account has its share folder.
    QVERIFY(QDir().mkpath(server("LINKS")));
    QVERIFY(writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "3"}}));
    QVERIFY(writeParams(server("B2/PLAYER.orvex"), {{"SLIDETYPE", "old player of B2"}}));
    // The edited copy of B1, as downloaded (ID 3) then changed.
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"),
                        {{"SLIDETYPE", "IMAGE|IMAGE"},
                         {"SLIDENAMEIMAGE", "IMAGE/a.png|IMAGE/gone.png"},
                         {"SLIDENAMEIMAGECHK", "AAA|BBB"},
                         {"ID", "3"}}));
    SequenceFixture::writeFile(m_fx.work("DATA/Slide1.png"), QByteArray(30000, 's'));
    QVERIFY(writeParams(server("B1/INFO.orvex"), {{"NOM_PROPRIETAIRE", "owner"}}));
    SequenceFixture::writeFile(m_fx.work("DATA/INFO.orvex"), SequenceFixture::readFile(server("B1/INFO.orvex")));
    for (const char *name : {"EVENTS.orvex", "BOX.orvex", "STATUS.orvex", "PLAYLIST.orvex", "COMMAND.orvex"})
        SequenceFixture::writeFile(m_fx.work("DATA/") + name, "not for the box");
    QVERIFY(writeParams(m_fx.work("TEMP/MEDIA.orvex"), {{"FILEPATH", "IMAGE/a.png|VIDEO/v.mp4"}}));
    m_selected = "B1";
    m_answer = QStringList{"B1", "B2"};
    m_chosen = true;
    m_overwrite = true;
    m_renders = true;
    m_questions = 0;
    m_asked.clear();
    m_choices = 0;
    m_opened.clear();
}

void BoxDeploymentTest::cleanup()
{
    m_done.reset();
    m_failed.reset();
    m_errors.reset();
    m_deploy.reset();
    m_lists.reset();
    m_fx.tearDown();
}

void BoxDeploymentTest::build(bool local)
{
    HttpFileApi *api = m_fx.makeApi(local);
    makeParts(api, m_fx.work(), &m_selected);
    m_revisions->setQuestion([this](const QString &text) {
        ++m_questions;
        m_asked << text;
        return m_overwrite;
    });
    m_revisions->getIDfilePlayer();
    m_timer.reset(new QTimer);
    m_timer->setInterval(5);
    m_deploy.reset(new BoxDeployment(api, m_lists.data(), m_revisions.data(), &m_player, m_timer.data()));
    BoxDeployment *d = m_deploy.data();
    d->setWorkFolder(m_fx.work());
    d->setAccountName(m_fx.account().mid(3));
    d->setSelectedBox([this] { return m_selected; });
    d->setChooser([this](QStringList *targets) {
        ++m_choices;
        *targets = m_answer;
        return m_chosen;
    });
    d->setDownloader(downloader());
    d->setClock([] { return QDateTime(QDate(2026, 12, 10), QTime(9, 5, 7)); });
    d->setOpener([this](const QString &url) { m_opened << url; });
    connect(m_timer.data(), &QTimer::timeout, d, &BoxDeployment::slotProcessDeploy);
    connect(m_lists.data(), &ListTransfers::sequenceFailed, d, &BoxDeployment::sequenceFailed);
    connect(m_alignment.data(), &MediaAlignment::signalError, d, &BoxDeployment::downloadFailed);
    // The publication page: renders the poster (or, with nothing to render,
    // removes the old picture), then reports.
    connect(d, &BoxDeployment::signalUpdateHDImage, d, [this, d](int) {
        if (m_renders)
            SequenceFixture::writeFile(m_fx.work("LINKS/Picture.png"), "rendered poster");
        else
            QFile::remove(m_fx.work("LINKS/Picture.png"));
        d->slotSavePictureTermine();
    });
    m_done.reset(new QSignalSpy(this, &BoxDeploymentTest::deployed));
    m_failed.reset(new QSignalSpy(m_lists.data(), &ListTransfers::sequenceFailed));
    connect(d, &BoxDeployment::signalError, this, &BoxDeploymentTest::said);
    connect(d, &BoxDeployment::signalResult, this, [this](const MachineResult &result) {
        if (result.done())
            emit deployed();
        else if (const QString text = ResultTexts::text(result); !text.isEmpty())
            emit said(text);
        if (result.connection > 0 && !result.told)
            emit connectionError(result.connection);
    });
    m_errors.reset(new QSignalSpy(this, &BoxDeploymentTest::said));
}

bool BoxDeploymentTest::run(int ms)
{
    m_deploy->start();
    QElapsedTimer clock;
    clock.start();
    while (m_deploy->running() && clock.elapsed() < ms)
        QTest::qWait(5);
    return !m_deploy->running() && m_done->count() == 1;
}

QStringList BoxDeploymentTest::uploads(qint64 mark) const
{
    QStringList lines;
    for (const QString &line : SequenceFixture::requests(mark))
        if (line.startsWith("UPLOAD "))
            lines << line.mid(7 + m_fx.account().size() + 1);
    return lines;
}

void BoxDeploymentTest::deployTwoBoxes_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("stand-in server") << false;
    QTest::newRow("local mode") << true;
}

void BoxDeploymentTest::deployTwoBoxes()
{
    QFETCH(bool, local);
    build(local);
    const qint64 mark = StandIn::mark();
    QVERIFY(run());
    QCOMPARE(m_questions, 0);
    QCOMPARE(m_failed->count(), 0);

    if (!local) {
        QCOMPARE(uploads(mark), (QStringList{"B1/INFO.orvex", "B1/Slide1.png", "B1/PLAYER.orvex",
                                             "B2/Slide1.png", "B2/PLAYER.orvex"}));
    }
    QCOMPARE(SequenceFixture::filesOf(server("B1")).keys(),
             (QStringList{"INFO.orvex", "PLAYER.orvex", "Slide1.png"}));
    QCOMPARE(SequenceFixture::filesOf(server("B2")).keys(), (QStringList{"PLAYER.orvex", "Slide1.png"}));
    QCOMPARE(SequenceFixture::readFile(server("B2/Slide1.png")), QByteArray(30000, 's'));
    // Each box carries the version and its own counter; only the selected
    // box's value is remembered.
    ClassParam read;
    QCOMPARE(read.getParamCrypt(server("B1/PLAYER.orvex"), "VERSION", 0), QString("310"));
    QCOMPARE(read.getParamCrypt(server("B1/PLAYER.orvex"), "ID", 0), QString("4"));
    QCOMPARE(read.getParamCrypt(server("B2/PLAYER.orvex"), "ID", 0), QString("5"));
    QCOMPARE(m_revisions->playerCounter(), 4);
    // The poster whose picture left the media library lost it, in place.
    QCOMPARE(read.getParamCrypt(server("B2/PLAYER.orvex"), "SLIDENAMEIMAGE", 0), QString("IMAGE/a.png|"));
    QCOMPARE(read.getParamCrypt(server("B2/PLAYER.orvex"), "SLIDENAMEIMAGECHK", 0), QString("AAA|"));
    QVERIFY(m_opened.isEmpty());
}

void BoxDeploymentTest::localRunTurnsTheLoopBetweenBoxes()
{
    build(true);
    m_answer.clear();
    for (int i = 1; i <= 12; ++i) {
        const QString box = QStringLiteral("B%1").arg(i);
        QVERIFY(QDir().mkpath(server(box)));
        if (i > 2)
            QVERIFY(writeParams(server(box + "/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "1"}}));
        m_answer << box;
    }
    // Turns of the event loop, and the turn in which each box's list was fetched.
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, this, [&turns] { ++turns; });
    turn.start();
    QMultiHash<int, QString> fetched;
    m_deploy->setDownloader([&](QString local, QString name, QString folder, QString chk) {
        if (name == QLatin1String("PLAYER.orvex") && !fetched.contains(turns, folder))
            fetched.insert(turns, folder);
        return m_alignment->slotTelechargerFichier(local, name, folder, chk);
    });
    QSignalSpy named(m_deploy.data(), &BoxDeployment::signalDeployBox);
    // The check before the sending names each box as its fetch goes.
    QMultiHash<int, QString> checked;
    connect(m_deploy.data(), &BoxDeployment::signalDeployBox, this, [&](const QString &box) {
        if (m_deploy->step() == BoxDeployment::FetchTarget)
            checked.insert(turns, box);
    });
    QVERIFY(run());
    // Regression: in local mode every step ends at once, and the check of
    // all the boxes' lists ran in one turn of the event loop.
    for (const int at : fetched.uniqueKeys())
        QVERIFY2(fetched.values(at).size() == 1, qPrintable(fetched.values(at).join(", ")));
    QCOMPARE(QSet<QString>(fetched.cbegin(), fetched.cend()).size(), 12);
    for (const int at : checked.uniqueKeys())
        QVERIFY2(checked.values(at).size() <= BoxDeployment::CheckParallel, qPrintable(checked.values(at).join(", ")));
    QCOMPARE(checked.size(), 11);
    // The progress names each box as it is checked and as it is sent.
    QStringList boxes;
    for (const QList<QVariant> &args : named) {
        if (!args.at(0).toString().isEmpty())
            boxes << args.at(0).toString();
    }
    QCOMPARE(boxes.count("B7"), 2);
}

void BoxDeploymentTest::indexReadOncePerRun_data()
{
    QTest::addColumn<int>("boxes");
    QTest::newRow("one box: the media index read again after it") << 1;
    QTest::newRow("4 boxes: the media index read again for every box") << 4;
    QTest::newRow("12 boxes: the media index read again for every box") << 12;
}

// The posters are cleaned against the account's media index (thousands of
// entries) once a run, not once a box: the opens of the index are counted
// by the kernel.
void BoxDeploymentTest::indexReadOncePerRun()
{
    QFETCH(int, boxes);
    build(true);
    m_answer.clear();
    for (int i = 1; i <= boxes; ++i) {
        QVERIFY(QDir().mkpath(server(QStringLiteral("B%1").arg(i))));
        m_answer << QStringLiteral("B%1").arg(i);
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // The server holds no index: the one read at login is the run's. Each
    // open is followed by its close, so that no two events in a row are
    // alike (the kernel merges those).
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(m_fx.work("TEMP/MEDIA.orvex")).constData(),
                              IN_OPEN | IN_CLOSE) >= 0);
    QVERIFY(run());
    int opens = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            QVERIFY(!(event->mask & IN_Q_OVERFLOW));
            opens += (event->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    QCOMPARE(opens, 1);
    // Every box's list lost the picture the index no longer holds.
    ClassParam read;
    for (const QString &box : qAsConst(m_answer))
        QCOMPARE(read.getParamCrypt(server(box + "/PLAYER.orvex"), "SLIDENAMEIMAGE", 0), QString("IMAGE/a.png|"));
}

void BoxDeploymentTest::concurrentChange_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("serverCopy");
    QTest::addColumn<QString>("counter"); // of the other console's list
    // What answers the deployment's fetch: "" the server, "cache" the list as
    // this console loaded it unless asked to revalidate, "urlcache" that list
    // for any URL it answered before, "replica" a copy older than that (ID 2),
    // once.
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK overwrites") << true << true << "6" << "";
    QTest::newRow("Cancel uploads nothing") << false << true << "6" << "";
    // Counter 0 against 3: asked too, not taken for a failed fetch.
    QTest::newRow("no server copy yet: asked, OK deploys") << true << false << "6" << "";
    // Two consoles raising the same list write the same counter.
    QTest::newRow("another console's list with the same counter overwritten unasked") << false << true << "3" << "";
    QTest::newRow("cached list from before another console's deployment overwritten unasked")
        << false << true << "6" << "cache";
    QTest::newRow("replica list older than the one loaded here overwritten unasked")
        << true << true << "6" << "replica";
    QTest::newRow("cache deaf to no-cache at the check: another console's list replaced unasked")
        << true << true << "77" << "urlcache";
}

void BoxDeploymentTest::concurrentChange()
{
    QFETCH(bool, overwrite);
    QFETCH(bool, serverCopy);
    QFETCH(QString, counter);
    QFETCH(QString, answer);
    build();
    // This console fetched B1 when the box was chosen, then edited it.
    const QByteArray edited = SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex"));
    SequenceFixture::writeFile(m_fx.work("DATA/PLAYER.orvex"), SequenceFixture::readFile(server("B1/PLAYER.orvex")));
    m_revisions->getIDfilePlayer("B1");
    QVERIFY(BoxFileOrigin(m_fx.work()).seen("B1", m_fx.work("DATA")));
    SequenceFixture::writeFile(m_fx.work("DATA/PLAYER.orvex"), edited);
    QVERIFY(QDir().mkpath(server("old")));
    if (answer == "replica")
        QVERIFY(writeParams(server("old/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "2"}}));
    else
        QVERIFY(QFile::copy(server("B1/PLAYER.orvex"), server("old/PLAYER.orvex")));
    // Another console deployed B1 meanwhile.
    QVERIFY(writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", counter}}));
    if (!serverCopy)
        QVERIFY(QFile::remove(server("B1/PLAYER.orvex")));
    const QByteArray before = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    // A cache stands in front of every request (the read-back's too); the replica answers once.
    if (!answer.isEmpty())
        QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/B1/PLAYER.orvex", answer, QString(),
                               answer == "replica" ? 1 : 9, 0, m_fx.account() + "/old/PLAYER.orvex"));
    m_overwrite = overwrite;
    const qint64 mark = StandIn::mark();
    // The replica's older list is read again: the server's is the one asked about.
    QCOMPARE(run(), overwrite);
    StandIn::reset(QString());
    QCOMPARE(m_questions, 1);
    if (overwrite) {
        QCOMPARE(uploads(mark).size(), 5);
    } else {
        QCOMPARE(uploads(mark), QStringList{});
        QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), before);
        QCOMPARE(m_done->count(), 0);
    }
}

void BoxDeploymentTest::targetsCheckedSideBySide_data()
{
    // The fleet B1 (selected) to B8: each other box's list answers after a
    // delay, the earlier boxes last; B2 has no list yet, B3 to B8 carry one
    // another desk deployed. `failing` gets `kind` in place of its delay.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // "connection": the fetch's connection error
    QTest::newRow("each target's list fetched after the one before") << "" << "" << "";
    QTest::newRow("500 on one box while the others were fetched: nothing sent") << "B5" << "500" << "connection";
    QTest::newRow("cut answer on one box while the others were fetched: nothing sent")
        << "B5" << "close" << "connection";
    QTest::newRow("no answer on one box while the others were fetched: nothing sent")
        << "B5" << "noanswer" << "connection";
    QTest::newRow("one box's list fed at a drip past its deadline: nothing sent") << "B5" << "drip" << "connection";
    QTest::newRow("an HTML page in one box's list's place: nothing sent") << "B5" << "body" << "connection";
    // Read again, the box's own list is the one judged.
    QTest::newRow("another box's list answered once in one box's place refused the deployment")
        << "B5" << "replica" << "";
    // B3's list, older than seen, the same at both reads, is the server's:
    // B6's failure, though it came first, is told as box after box.
    QTest::newRow("an older list read the same twice refused while a later box failed")
        << "B3 B6" << "older 500" << "connection";
}

void BoxDeploymentTest::targetsCheckedSideBySide()
{
    QFETCH(QString, failing);
    QFETCH(QString, kind);
    QFETCH(QString, error);
    m_answer = QStringList{"B1"};
    for (int i = 2; i <= 8; ++i) {
        const QString box = QStringLiteral("B%1").arg(i);
        QVERIFY(QDir().mkpath(server(box)));
        if (i > 2)
            QVERIFY(writeParams(server(box + "/PLAYER.orvex"), {{"SLIDETYPE", box}, {"ID", QString::number(i)}}));
        m_answer << box;
    }
    // What this console saw on B3, B5 and B7: B7's list (newer) in B5's
    // place is another box's.
    for (const char *seen : {"B3", "B5", "B7"})
        QVERIFY(BoxFileOrigin(m_fx.work()).seen(seen, server(seen)));
    build();
    // This console deployed B3 to B8 an earlier list each.
    for (int i = 3; i <= 8; ++i)
        m_revisions->rememberPlayer(QStringLiteral("B%1").arg(i), i - 1, false, QStringLiteral("earlier"));
    const QStringList faulty = failing.split(' ', Qt::SkipEmptyParts);
    const QStringList kinds = kind.split(' ', Qt::SkipEmptyParts);
    for (int i = 2; i <= 8; ++i) {
        const QString box = QStringLiteral("B%1").arg(i);
        const QString list = m_fx.account() + '/' + box + "/PLAYER.orvex";
        const int at = faulty.indexOf(box);
        if (at >= 0 && kinds.at(at) == "older") {
            QVERIFY(writeParams(server(list.mid(m_fx.account().size() + 1)), {{"SLIDETYPE", box}, {"ID", "2"}}));
            QVERIFY(StandIn::fault("/zobox/" + list, "delay", list, 1, 800));
        } else if (at < 0) {
            QVERIFY(StandIn::fault("/zobox/" + list, "delay", list, 1, (10 - i) * 60));
        } else if (kinds.at(at) == "replica") {
            QVERIFY(StandIn::fault("/zobox/" + list, "replica", list, 1, 0, m_fx.account() + "/B7/PLAYER.orvex"));
        } else {
            const QString page = "<html><body>Service indisponible</body></html>";
            QVERIFY(StandIn::fault("/zobox/" + list, kinds.at(at), list, BoxDeployment::FetchTries,
                                   kinds.at(at) == "drip" ? 200 : 3000, page));
        }
    }
    // Only the rows about them wait for the stall and deadline bounds, shortened.
    if (kinds.contains("noanswer"))
        m_fx.m_api->setStallTimeout(1000);
    if (kinds.contains("drip"))
        m_fx.m_api->setDeadline(TransferDeadline{1500, 1000 * 1000});
    QSignalSpy connection(this, &BoxDeploymentTest::connectionError);
    // The fetches an earlier row left waiting on the stand-in are over.
    QTRY_COMPARE_WITH_TIMEOUT(StandIn::mostConcurrent(), 0, 20000);
    const qint64 mark = StandIn::mark();
    QCOMPARE(run(30000), error.isEmpty());
    const int most = StandIn::mostConcurrent();
    StandIn::reset(QString());
    if (error.isEmpty()) {
        // Regression: the targets' lists were fetched one box at a time,
        // a round trip each before the first upload.
        QVERIFY2(most > 1 && most <= BoxDeployment::CheckParallel, qPrintable(QString::number(most)));
        // Asked once, the boxes in the targets' order whichever answered first.
        QCOMPARE(m_asked, QStringList{BoxDeployment::changedText({"B3", "B4", "B5", "B6", "B7", "B8"})});
        QCOMPARE(ClassParam().getParamCrypt(server("B8/PLAYER.orvex"), "VERSION", 0), QString("310"));
        return;
    }
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(m_questions, 0);
    QCOMPARE(uploads(mark), QStringList{});
    if (error == "connection") {
        QCOMPARE(m_errors->count(), 0);
        QCOMPARE(connection.count(), 1);
        QCOMPARE(connection.first().first().toInt(), BoxDeployment::FetchErrorCode);
    } else {
        QCOMPARE(connection.count(), 0);
        QCOMPARE(m_errors->count(), 1);
        QCOMPARE(m_errors->first().first().toString(), error);
    }
    // Nothing of the check is left in the work folder.
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/TARGETCHECK")));
}

void BoxDeploymentTest::cancelWhileTargetsAreChecked()
{
    m_answer = QStringList{"B1"};
    QStringList held;
    for (int i = 2; i <= 6; ++i) {
        const QString box = QStringLiteral("B%1").arg(i);
        QVERIFY(QDir().mkpath(server(box)));
        m_answer << box;
        held << m_fx.account() + '/' + box + "/PLAYER.orvex";
        QVERIFY(StandIn::fault("/zobox/" + held.last(), "hold", held.last()));
    }
    build();
    QSignalSpy connection(this, &BoxDeploymentTest::connectionError);
    // The fetches an earlier row left waiting on the stand-in are over.
    QTRY_COMPARE_WITH_TIMEOUT(StandIn::mostConcurrent(), 0, 20000);
    const qint64 mark = StandIn::mark();
    m_deploy->start();
    // The check's fetches wait on the server.
    QTRY_VERIFY_WITH_TIMEOUT(m_deploy->step() == BoxDeployment::FetchTarget && StandIn::mostConcurrent() > 0, 20000);
    QVERIFY(m_deploy->cancel());
    QVERIFY(!m_deploy->running());
    QVERIFY(!QFileInfo::exists(m_fx.work("TEMP/TARGETCHECK")));
    // The held answers come to nothing: no box fetched further, nothing sent.
    for (const QString &list : qAsConst(held))
        QVERIFY(StandIn::release("hold", list));
    StandIn::entries(mark, "/B2/PLAYER.orvex", 1);
    QCoreApplication::processEvents();
    StandIn::reset(QString());
    QVERIFY(!m_deploy->running());
    QCOMPARE(uploads(mark), QStringList{});
    QCOMPARE(SequenceFixture::requests(mark).filter("/B6/").size(), 0);
    QCOMPARE(m_done->count() + m_errors->count() + connection.count() + m_questions, 0);
}

void BoxDeploymentTest::changedWhileTheBoxFilesWent_data()
{
    QTest::addColumn<QString>("file"); // replaced by another console once the upload before it ended
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("poster list replaced during the box's uploads: sent over it unasked") << "PLAYER.orvex" << true;
    QTest::newRow("poster list replaced during the box's uploads: Cancel keeps it") << "PLAYER.orvex" << false;
    QTest::newRow("owner record replaced during the box's uploads: sent over it unasked") << "INFO.orvex" << true;
    QTest::newRow("owner record replaced during the box's uploads: Cancel sends neither") << "INFO.orvex" << false;
}

void BoxDeploymentTest::changedWhileTheBoxFilesWent()
{
    QFETCH(QString, file);
    QFETCH(bool, overwrite);
    // A file that goes before the owner record.
    SequenceFixture::writeFile(m_fx.work("DATA/Affiche.png"), "poster");
    build();
    m_answer = QStringList{"B1"};
    m_overwrite = overwrite;
    const bool list = file == "PLAYER.orvex";
    // The file whose upload ends: the last before the poster list, or the one before the owner record.
    QString sending;
    connect(m_fx.m_api.data(), &HttpFileApi::signalStatusLabel, this, [&](const QString &text) {
        if (text.startsWith("Envoi du fichier "))
            sending = text.mid(17).chopped(3);
    });
    bool replaced = false;
    connect(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded, this, [&](int operation, bool ok) {
        if (replaced || operation != HttpFileApi::OpUpload || !ok || sending != (list ? "Slide1.png" : "Affiche.png"))
            return;
        replaced = true;
        QVERIFY(list ? writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", "9"}})
                     : writeParams(server("B1/INFO.orvex"), {{"NOM_PROPRIETAIRE", "other"}}));
    });
    const qint64 mark = StandIn::mark();
    QCOMPARE(run(), overwrite);
    QVERIFY(replaced);
    QCOMPARE(m_questions, 1);
    if (overwrite) {
        QCOMPARE(SequenceFixture::readFile(server("B1/" + file)), SequenceFixture::readFile(m_fx.work("DATA/" + file)));
        // Put over the other console's list on purpose: not above its counter.
        QCOMPARE(ClassParam().getParamCrypt(server("B1/PLAYER.orvex"), "ID", 0), QString("4"));
        return;
    }
    // The user's Cancel: nothing more to tell.
    QCOMPARE(m_errors->count(), 0);
    QCOMPARE(ClassParam().getParamCrypt(server("B1/PLAYER.orvex"), "ID", 0), QString(list ? "9" : "3"));
    QCOMPARE(ClassParam().getParamCrypt(server("B1/INFO.orvex"), "NOM_PROPRIETAIRE", 0), QString(list ? "owner" : "other"));
    QVERIFY(!uploads(mark).contains("B1/PLAYER.orvex"));
    QCOMPARE(uploads(mark).contains("B1/INFO.orvex"), list);
    // Only what went stays kept for the next check.
    QCOMPARE(m_revisions->sentBoxes(), list ? QStringList{"B1"} : QStringList{});
}

// The fetch of B1's list just before its upload answered once by a
// replica's older list: read again, the server's own list (the one the
// check saw) is sent over without a question.
void BoxDeploymentTest::staleCopyJustBeforeTheUpload()
{
    build();
    m_answer = QStringList{"B1"};
    m_overwrite = false;
    const QString list = m_fx.account() + "/B1/PLAYER.orvex";
    QVERIFY(QDir().mkpath(server("old")));
    QVERIFY(writeParams(server("old/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "2"}}));
    // The check before the sending is over when B1's own files start.
    bool armed = false;
    connect(m_deploy.data(), &BoxDeployment::signalDeployBox, this, [&](const QString &box) {
        if (box == "B1" && m_deploy->step() == BoxDeployment::NextBox && !armed)
            armed =
                StandIn::fault("/zobox/" + list, "replica", list, 1, 0, m_fx.account() + "/old/PLAYER.orvex");
    });
    // Regression: the older copy was asked about as another user's change, and Cancel sent nothing.
    QVERIFY(run());
    StandIn::reset(list);
    QVERIFY(armed);
    QCOMPARE(m_questions, 0);
    QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")),
             SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")));
}

void BoxDeploymentTest::changedOnlyOnceTwoReadsAgree_data()
{
    // B1 (selected) and B2 hold lists this desk saw; `stale` (a tree file)
    // answers `atLoad` reads of `box`'s list at B1's load and `atCheck`
    // reads at the deployment's check; the user answers `overwrite`.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stale");
    QTest::addColumn<int>("atLoad");
    QTest::addColumn<int>("atCheck");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("doubtAsked"); // the question names B1 and what its list would lose
    QTest::newRow("another box's list loaded on two alike replica reads: the box's own list asked about as "
                  "another desk's change, no box named")
        << "B1" << "B2/PLAYER.orvex" << 2 << 1 << false << true;
    QTest::newRow("another box's list loaded on two alike replica reads: put over the box's own list as another desk's")
        << "B1" << "B2/PLAYER.orvex" << 2 << 1 << true << true;
    QTest::newRow("list never seen answered once in the selected box's place: asked as another desk's change")
        << "B1" << "old/PLAYER.orvex" << 0 << 1 << false << false;
    QTest::newRow("list never seen answered once in another target's place: named as changed by another desk")
        << "B2" << "old/PLAYER.orvex" << 0 << 1 << false << false;
}

void BoxDeploymentTest::changedOnlyOnceTwoReadsAgree()
{
    QFETCH(QString, box);
    QFETCH(QString, stale);
    QFETCH(int, atLoad);
    QFETCH(int, atCheck);
    QFETCH(bool, overwrite);
    QFETCH(bool, doubtAsked);
    QVERIFY(writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"SLIDENAMEIMAGE", "IMAGE/b1.png"},
                                                    {"ID", "3"}}));
    QVERIFY(writeParams(server("B2/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"SLIDENAMEVIDEO", "VIDEO/b2.mp4"},
                                                    {"ID", "3"}}));
    QVERIFY(QDir().mkpath(server("old")));
    QVERIFY(writeParams(server("old/PLAYER.orvex"), {{"SLIDETYPE", "WIDGETMETEO"}, {"ID", "5"}}));
    // What this desk deployed and saw on both boxes.
    for (const char *seen : {"B1", "B2"})
        QVERIFY(BoxFileOrigin(m_fx.work()).seen(seen, server(seen)));
    build();
    m_revisions->rememberPlayer("B2", 3, false, CalculChecksum(server("B2/PLAYER.orvex")));
    const QString list = m_fx.account() + '/' + box + "/PLAYER.orvex";
    const auto arm = [&](int count) {
        return StandIn::fault("/zobox/" + list, "replica", list, count, 0, m_fx.account() + '/' + stale);
    };
    // B1's load, as the box selection makes it.
    BoxLoad load(m_fx.m_api.data(), m_lists.data(), m_revisions.data(), m_fx.work());
    BoxFolderDownload &download = load.download;
    QSignalSpy &ended = load.ended;
    if (atLoad > 0)
        QVERIFY(arm(atLoad + atCheck));
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(!download.running(), 20000);
    QCOMPARE(ended.count(), 1);
    QVERIFY(ended.first().first().value<MachineResult>().done());
    if (atLoad == 0)
        QVERIFY(arm(atCheck));
    const QByteArray loaded = SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex"));
    const QByteArray before = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    m_overwrite = overwrite;
    const qint64 mark = StandIn::mark();
    const bool done = run();
    StandIn::reset(list);
    if (!doubtAsked) {
        // Read again, the list this desk knows: nothing to ask.
        QCOMPARE(m_asked, QStringList{});
        QVERIFY(done);
        QCOMPARE(uploads(mark).filter("PLAYER.orvex"), (QStringList{"B1/PLAYER.orvex", "B2/PLAYER.orvex"}));
        return;
    }
    // One question before anything goes, naming the box and the poster its
    // own list would lose, blaming no other desk.
    QCOMPARE(m_asked.size(), 1);
    QVERIFY2(m_asked.first().contains("B1") && m_asked.first().contains("b1.png")
                 && !m_asked.first().contains("autre poste") && !m_asked.first().contains("autre utilisateur"),
             qPrintable(m_asked.first()));
    QCOMPARE(done, overwrite);
    if (!overwrite) {
        QCOMPARE(uploads(mark), QStringList{});
        QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), before);
        return;
    }
    // The list loaded here went, above every counter seen for the box.
    ClassParam read;
    QCOMPARE(read.getParamCrypt(server("B1/PLAYER.orvex"), "SLIDETYPE", 0), QString("VIDEO"));
    QCOMPARE(read.getParamCrypt(server("B1/PLAYER.orvex"), "ID", 0), QString("4"));
    QVERIFY(loaded != SequenceFixture::readFile(server("B1/PLAYER.orvex")));
}

void BoxDeploymentTest::oneQuestionForEveryChangedTarget_data()
{
    // Another desk deployed `replaced` since this desk loaded the selected
    // box B1 and deployed B2; the user answers `overwrite`.
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("selected box's change asked apart from the other targets' question")
        << QStringList{"B1", "B2"} << true;
    QTest::newRow("selected box's change asked naming no box") << QStringList{"B1"} << false;
}

void BoxDeploymentTest::oneQuestionForEveryChangedTarget()
{
    QFETCH(QStringList, replaced);
    QFETCH(bool, overwrite);
    build();
    m_revisions->rememberPlayer("B2", 0, false, CalculChecksum(server("B2/PLAYER.orvex")));
    for (const QString &box : replaced)
        QVERIFY(writeParams(server(box + "/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", "6"}}));
    const QByteArray before = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    m_overwrite = overwrite;
    const qint64 mark = StandIn::mark();
    QCOMPARE(run(), overwrite);
    // One question before anything goes, naming every box replaced.
    QCOMPARE(m_asked, QStringList{BoxDeployment::changedText(replaced)});
    if (!overwrite) {
        QCOMPARE(uploads(mark), QStringList{});
        QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), before);
        return;
    }
    for (const char *box : {"B1/PLAYER.orvex", "B2/PLAYER.orvex"})
        QCOMPARE(ClassParam().getParamCrypt(server(box), "SLIDETYPE", 0), QString("IMAGE|IMAGE"));
}

void BoxDeploymentTest::changeJustBeforeTheUploadNamed_data()
{
    // Once the check before the sending is over, as `box`'s own files are
    // about to go, another desk's list (with a poster of its own) replaces
    // the box's, or answers one read in its place (`once`, a replica).
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("once");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("selected box's list replaced between the check and its upload: asked naming no box")
        << "B1" << false << false;
    QTest::newRow("next box's list replaced after the first box went: asked naming no box") << "B2" << false << true;
    QTest::newRow("list never seen answered once just before the upload: asked as another desk's change")
        << "B1" << true << false;
}

void BoxDeploymentTest::changeJustBeforeTheUploadNamed()
{
    QFETCH(QString, box);
    QFETCH(bool, once);
    QFETCH(bool, overwrite);
    build();
    m_overwrite = overwrite;
    const QString list = m_fx.account() + '/' + box + "/PLAYER.orvex";
    QVERIFY(QDir().mkpath(server("other")));
    QVERIFY(writeParams(server("other/PLAYER.orvex"),
                        {{"SLIDETYPE", "IMAGE"}, {"SLIDENAMEIMAGE", "IMAGE/other.png"}, {"ID", "7"}}));
    const QByteArray other = SequenceFixture::readFile(server("other/PLAYER.orvex"));
    bool armed = false;
    connect(m_deploy.data(), &BoxDeployment::signalDeployBox, this, [&](const QString &at) {
        if (at != box || m_deploy->step() != BoxDeployment::NextBox || std::exchange(armed, true))
            return;
        if (once)
            QVERIFY(StandIn::fault("/zobox/" + list, "replica", list, 1, 0, m_fx.account() + "/other/PLAYER.orvex"));
        else
            SequenceFixture::writeFile(server(box + "/PLAYER.orvex"), other);
    });
    const qint64 mark = StandIn::mark();
    const bool done = run();
    StandIn::reset(list);
    QVERIFY(armed);
    if (once) {
        // Read again, the list the check saw: nothing to ask.
        QCOMPARE(m_asked, QStringList{});
        QVERIFY(done);
        return;
    }
    // Named with the poster its list would lose.
    QCOMPARE(m_asked, QStringList{TargetCheck::lateText(box, {"other.png"})});
    QCOMPARE(done, overwrite);
    QCOMPARE(uploads(mark).contains(box + "/PLAYER.orvex"), overwrite);
    if (!overwrite)
        QCOMPARE(SequenceFixture::readFile(server(box + "/PLAYER.orvex")), other);
}

void BoxDeploymentTest::anotherDeskNamedOnlyOverItsOwnList_data()
{
    // The selected box B1 holds another list, read twice alike, with a
    // counter `above` the one this desk knows there (negative: below);
    // `sent`: this desk deployed its list there first and saw it.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("above");
    QTest::addColumn<bool>("byOther");
    QTest::newRow("list only fetched here, another one read since: blamed on another desk")
        << false << 3 << false;
    QTest::newRow("own list seen there, written over with a higher counter: another desk named") << true << 2 << true;
    QTest::newRow("own list seen there, another with a lower counter read twice: no desk named") << true << -2 << false;
}

// Another desk is named only where this desk knows it: over a list of its
// own it saw on the server. Otherwise the question says what it knows.
void BoxDeploymentTest::anotherDeskNamedOnlyOverItsOwnList()
{
    QFETCH(bool, sent);
    QFETCH(int, above);
    QFETCH(bool, byOther);
    build();
    m_answer = QStringList{"B1"};
    if (sent) {
        QVERIFY(run());
        QCOMPARE(m_asked, QStringList{});
    }
    const int known = ClassParam().getParamCrypt(server("B1/PLAYER.orvex"), "ID", 0).toInt();
    QVERIFY(writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"SLIDENAMEVIDEO", "VIDEO/v.mp4"},
                                                    {"ID", QString::number(known + above)}}));
    m_overwrite = false;
    m_done->clear();
    const QByteArray other = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    QVERIFY(!run());
    QCOMPARE(m_asked, QStringList{BoxDeployment::changedText({"B1"}, byOther ? QStringList{"B1"} : QStringList())});
    QCOMPARE(m_asked.first().contains("autre poste"), byOther);
    QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), other);
}

void BoxDeploymentTest::readBack_data()
{
    QTest::addColumn<QString>("landed"); // what the read-back of B1's list finds
    // What the read-back shows of the list from before cannot be told from a
    // stale copy answered in the server's place: unchecked, kept.
    QTest::newRow("upload answered 200 without storing told as another console's deployment") << "nothing";
    QTest::newRow("read-back answered by a stale replica at every read: the list told absent, the send dropped")
        << "replica";
    QTest::newRow("another console's list landed right after the send") << "other";
    // Every try of the read-back fails: sent, unchecked, kept for the next check.
    QTest::newRow("read-back held past the stall limit told as a connection error") << "noanswer";
    QTest::newRow("read-back answered 500 told as a connection error") << "500";
    QTest::newRow("read-back answered with an HTML page told as another console's deployment") << "body";
    // Under a short deadline: the three tries of the read share one bound,
    // from the size sent.
    QTest::newRow("read-back fed at a drip waited a deadline per try") << "drip";
    QTest::newRow("read-back announced far larger than sent waited for it") << "huge";
}

void BoxDeploymentTest::readBack()
{
    QFETCH(QString, landed);
    build();
    m_answer = QStringList{"B1"};
    const QByteArray before = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    if (landed == "nothing")
        QVERIFY(StandIn::fault("/zobox/upload.php", "body", m_fx.account() + "/B1/PLAYER.orvex", 1, 0, "OK"));
    // Replaced between the end of the send and the read-back.
    const QString list = m_fx.account() + "/B1/PLAYER.orvex";
    const bool faulty = landed != "other";
    const bool stale = landed == "nothing" || landed == "replica";
    if (landed == "replica") {
        QVERIFY(QDir().mkpath(server("old")));
        SequenceFixture::writeFile(server("old/PLAYER.orvex"), before);
    }
    if (landed == "noanswer")
        m_fx.m_api->setStallTimeout(1000);
    const bool slow = landed == "drip" || landed == "huge";
    if (slow)
        m_fx.m_api->setDeadline(TransferDeadline{1500, 1000 * 1000});
    qint64 readsFrom = 0;
    connect(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded, this, [&](int operation, bool ok) {
        if (operation != HttpFileApi::OpUpload || !ok || m_deploy->step() != BoxDeployment::PutList)
            return;
        readsFrom = StandIn::mark();
        if (landed == "other")
            QVERIFY(writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", "4"}}));
        else if (landed == "replica")
            QVERIFY(StandIn::fault("/zobox/" + list, "replica", list, ::ReadBack::Tries, 0,
                                   m_fx.account() + "/old/PLAYER.orvex"));
        else if (slow)
            // A byte every 200 ms; "huge": announced 8 MB longer.
            QVERIFY(StandIn::fault("/zobox/" + list, "drip", list, ::ReadBack::Tries, 200,
                                   landed == "huge" ? "8000000" : ""));
        else if (faulty && !stale)
            QVERIFY(StandIn::fault("/zobox/" + list, landed, list, ::ReadBack::Tries, 3000,
                                   "<html><body>Service indisponible</body></html>"));
    });
    QSignalSpy connection(this, &BoxDeploymentTest::connectionError);
    QVERIFY(!run(30000));
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(connection.count(), 0);
    QCOMPARE(m_errors->count(), 1);
    const MachineResult::Finding told = stale                                  ? MachineResult::UncheckedStale
                                        : landed == "body" || landed == "huge" ? MachineResult::UncheckedDamaged
                                        : faulty                               ? MachineResult::Unchecked
                                                                               : MachineResult::ListOverwritten;
    QCOMPARE(m_errors->at(0).at(0).toString(), ResultTexts::readBackText(told, "B1"));
    if (landed == "nothing")
        QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), before);
    if (landed == "replica")
        QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")),
                 SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")));
    // What was sent stays kept for the next selection or login to check.
    QCOMPARE(m_revisions->sentBoxes(), faulty ? QStringList{"B1"} : QStringList{});
    // A drip past the bound is not waited for again; a length past what was
    // sent is refused at once, each try.
    if (slow)
        QCOMPARE(SequenceFixture::requests(readsFrom).filter(QRegularExpression("^GET .*/B1/PLAYER\\.orvex$")).size(),
                 landed == "drip" ? 1 : ::ReadBack::Tries);
    StandIn::reset(list);
}

void BoxDeploymentTest::secondReadsAfterTheFleet_data()
{
    // Replaced on the server once the next box's list went: "" none.
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("error");
    QTest::newRow("each box waited for its second read before the next box went") << "" << "";
    QTest::newRow("another console's list on the first box while the next box went: named by box")
        << "PLAYER.orvex" << ResultTexts::readBackText(MachineResult::ListOverwritten, "B1");
    QTest::newRow("another console's owner record on the first box while the next box went: named by box")
        << "INFO.orvex" << ResultTexts::readBackText(MachineResult::InfoOverwritten, "B1");
}

void BoxDeploymentTest::secondReadsAfterTheFleet()
{
    QFETCH(QString, replaced);
    QFETCH(QString, error);
    build();
    QVERIFY(QDir().mkpath(server("B3")));
    m_answer = QStringList{"B1", "B2", "B3"};
    QString sending;
    connect(m_fx.m_api.data(), &HttpFileApi::signalStatusLabel, this, [&](const QString &text) {
        if (text.startsWith("Envoi du fichier "))
            sending = text.mid(17).chopped(3);
    });
    connect(m_fx.m_api.data(), &HttpFileApi::signalTransferEnded, this, [&](int operation, bool ok) {
        if (replaced.isEmpty() || operation != HttpFileApi::OpUpload || !ok || sending != "PLAYER.orvex"
            || m_lists->folder() != "B2")
            return;
        QVERIFY(replaced == "PLAYER.orvex" ? writeParams(server("B1/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", "9"}})
                                           : writeParams(server("B1/INFO.orvex"), {{"NOM_PROPRIETAIRE", "other"}}));
        replaced.clear();
    });
    const qint64 mark = StandIn::mark();
    QCOMPARE(run(), error.isEmpty());
    QVERIFY(replaced.isEmpty());
    // Regression: the second read of each box came half a second after its
    // upload, before the next box's first file: a fleet waited once per box.
    const QString list = m_fx.account() + "/B1/PLAYER.orvex";
    const QStringList lines = SequenceFixture::requests(mark);
    const int sent = lines.indexOf("UPLOAD " + list);
    int next = sent;
    while (next < lines.size() && !lines.at(next).startsWith("UPLOAD " + m_fx.account() + "/B2/"))
        ++next;
    QVERIFY(sent >= 0 && next < lines.size());
    QCOMPARE(lines.mid(sent, next - sent).count("GET /zobox/" + list), 1);
    QCOMPARE(lines.mid(next).count("GET /zobox/" + list), 1);
    // Every box sent; the one replaced since named alone, no success.
    for (const char *box : {"B2", "B3"})
        QCOMPARE(ClassParam().getParamCrypt(server(QString(box) + "/PLAYER.orvex"), "VERSION", 0), QString("310"));
    if (error.isEmpty()) {
        QCOMPARE(m_errors->count(), 0);
        return;
    }
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(m_errors->at(0).at(0).toString(), error);
}

void BoxDeploymentTest::fullDiskStopsBeforeSending_data()
{
    QTest::addColumn<QString>("file"); // the local file that cannot be written
    QTest::newRow("full disk: the counter was not written yet the list went out") << "DATA/PLAYER.orvex";
    QTest::newRow("full disk: the server copy's fetch told as a connection problem") << "PLAYER.orvex";
}

void BoxDeploymentTest::fullDiskStopsBeforeSending()
{
    QFETCH(QString, file);
    // No medium to clear: the version and the raised counter make the list longer.
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"),
                        {{"SLIDETYPE", "IMAGE"}, {"SLIDENAMEIMAGE", "IMAGE/a.png"}, {"ID", "3"}}));
    // A server copy longer than the room left on the disk.
    if (file == "PLAYER.orvex")
        QVERIFY(writeParams(server("B1/PLAYER.orvex"),
                            {{"SLIDETYPE", "IMAGE"}, {"NOTE", QString(4000, 'n')}, {"ID", "3"}}));
    build();
    const QByteArray before = SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex"));
    QSignalSpy connectionError(this, &BoxDeploymentTest::connectionError);
    const qint64 mark = StandIn::mark();
    bool ended = false;
    {
        FullDisk full(before.size());
        QVERIFY(full.isSet());
        ended = run();
    }
    QVERIFY(!ended);
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(connectionError.count(), 0);
    QCOMPARE(uploads(mark), QStringList{});
    QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")), before);
    // One box naming the disk and the file.
    QCOMPARE(m_errors->count(), 1);
    const QString text = m_errors->at(0).at(0).toString();
    QVERIFY2(text.contains(m_fx.work(file)) && text.contains(LocalWriteError::diskOf(m_fx.work(file))),
             qPrintable(text));
}

void BoxDeploymentTest::folderNotLoaded_data()
{
    QTest::addColumn<QString>("failing"); // the request of the folder download that fails
    QTest::addColumn<QString>("kind");    // the stand-in's fault on it
    QTest::addColumn<QString>("shown");   // what the refusal names
    const QString html = "<html><body>Portail: connectez-vous</body></html>";
    QTest::newRow("listing failed: deployed nothing and told a success") << "/zobox/json_Cmd.php" << "500"
                                                                         << "HTTP 500";
    QTest::newRow("a file failed: deployed part of the folder") << "/zobox/%1/B1/Slide1.png" << "500" << "HTTP 500";
    // A proxy's answer in the file's place was kept and sent back over the
    // server's good copy, with a success.
    QTest::newRow("INFO.orvex as an HTML page went back over the server's") << "/zobox/%1/B1/INFO.orvex"
                                                                            << "body:" + html << "INFO.orvex";
    QTest::newRow("INFO.orvex gzip'd went back over the server's") << "/zobox/%1/B1/INFO.orvex" << "gzip"
                                                                   << "INFO.orvex";
    QTest::newRow("INFO.orvex cut in half went back with half its keys") << "/zobox/%1/B1/INFO.orvex" << "half"
                                                                         << "INFO.orvex";
    QTest::newRow("INFO.orvex longer than announced went back cut") << "/zobox/%1/B1/INFO.orvex" << "long"
                                                                    << "INFO.orvex";
    QTest::newRow("PLAYER.orvex cut in half lost the screen settings") << "/zobox/%1/B1/PLAYER.orvex" << "half"
                                                                       << "PLAYER.orvex";
    QTest::newRow("PLAYER.orvex as an HTML page was taken for the list") << "/zobox/%1/B1/PLAYER.orvex"
                                                                         << "body:" + html << "PLAYER.orvex";
    // A box's own file has whole key lines, with or without a fingerprint.
    QTest::newRow("STATUS.orvex as an HTML page was taken for the report") << "/zobox/%1/B1/STATUS.orvex"
                                                                           << "body:" + html << "STATUS.orvex";
}

void BoxDeploymentTest::folderNotLoaded()
{
    QFETCH(QString, failing);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    SequenceFixture::writeFile(server("B1/Slide1.png"), QByteArray(3000, 'p'));
    ParamList info;
    for (int i = 0; i < 20; ++i)
        info << qMakePair(QString("CHAMP%1").arg(i), QString("valeur %1").arg(i));
    QVERIFY(writeParams(server("B1/INFO.orvex"), info));
    QVERIFY(writeForeignParams(server("B1/STATUS.orvex"), {{"STATE", "2"}, {"CONNECT", "1"}}));
    const QByteArray serverInfo = SequenceFixture::readFile(server("B1/INFO.orvex"));
    const QByteArray serverPlayer = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    build();
    // The box choice's folder download, as the panel wires it.
    BoxLoad load(m_fx.m_api.data(), m_lists.data(), m_revisions.data(), m_fx.work());
    BoxFolderDownload &download = load.download;
    QSignalSpy &ended = load.ended;
    const bool body = kind.startsWith("body:");
    QVERIFY(StandIn::fault(failing.arg(m_fx.account()), body ? "body" : kind, m_fx.account() + "/B1", 10, 0,
                           body ? kind.mid(5) : QString()));
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(!download.running(), 20000);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!ended.first().first().value<MachineResult>().done());
    // Nothing damaged is kept.
    if (shown.endsWith(".orvex"))
        QVERIFY(!QFileInfo::exists(m_fx.work("DATA/") + shown));

    // Refused with the load's error before the box choice; nothing is sent.
    const qint64 mark = StandIn::mark();
    QVERIFY(!run());
    QCOMPARE(m_choices, 0);
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(m_errors->count(), 1);
    const QString text = m_errors->at(0).at(0).toString();
    QVERIFY2(text.contains("B1") && text.contains(shown), qPrintable(text));
    QCOMPARE(SequenceFixture::requests(mark), QStringList{});
    QCOMPARE(SequenceFixture::readFile(server("B1/INFO.orvex")), serverInfo);
    QCOMPARE(SequenceFixture::readFile(server("B1/PLAYER.orvex")), serverPlayer);

    // The box chosen again and loaded: it deploys.
    StandIn::reset(m_fx.account() + "/B1");
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(!download.running(), 20000);
    QCOMPARE(ended.count(), 2);
    QVERIFY(ended.last().first().value<MachineResult>().done());
    QVERIFY(run());
    QCOMPARE(SequenceFixture::readFile(server("B2/Slide1.png")), QByteArray(3000, 'p'));
}

void BoxDeploymentTest::choiceCancelledOrEmpty_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("Cancel") << false << QStringList{"B1"};
    // The form confirms on Return even with its OK button greyed.
    QTest::newRow("no screen ticked: reported a success with nothing sent") << true << QStringList{};
}

void BoxDeploymentTest::choiceCancelledOrEmpty()
{
    QFETCH(bool, chosen);
    QFETCH(QStringList, answer);
    build();
    QSignalSpy overlay(m_deploy.data(), &BoxDeployment::signalMessageOnlyON);
    m_chosen = chosen;
    m_answer = answer;
    const qint64 mark = StandIn::mark();
    QVERIFY(!run());
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(overlay.count(), 0);
    QCOMPARE(SequenceFixture::requests(mark), QStringList{});
}

void BoxDeploymentTest::overlayCancelStops()
{
    build();
    // Held while it fetches the selected box's server copy.
    QVERIFY(StandIn::fault(QString(), "delay", m_fx.account() + "/B1/PLAYER.orvex", 1, 800));
    const qint64 mark = StandIn::mark();
    m_deploy->start();
    QTRY_COMPARE(m_deploy->step(), 2);
    m_deploy->cancel();
    QVERIFY(!m_timer->isActive());
    QVERIFY(!m_deploy->running());
    // The box choice does not open again and nothing goes out.
    QTest::qWait(1200);
    QVERIFY(!m_deploy->running());
    QCOMPARE(uploads(mark), QStringList{});
    QCOMPARE(m_done->count(), 0);
}

void BoxDeploymentTest::uploadFailures_data()
{
    // The upload's URI names the folder, not the file: every try into that
    // folder fails.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("match");
    QTest::newRow("500 in the first box") << "500" << "/B1/";
    QTest::newRow("500 in the second box") << "500" << "/B2/";
    QTest::newRow("closed connection in the second box") << "close" << "/B2/";
    QTest::newRow("stall in the first box") << "noanswer" << "/B1/";
    QTest::newRow("500 on the share page") << "500" << "/LINKS/";
}

void BoxDeploymentTest::uploadFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, match);
    build();
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"), {{"SLIDETYPE", "IMAGE"}, {"NETWORK", "SiteWeb"}, {"ID", "3"}}));
    m_revisions->getIDfilePlayer();
    const QByteArray before1 = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    const QByteArray before2 = SequenceFixture::readFile(server("B2/PLAYER.orvex"));
    // A silent server is about the stall bound: only then is it shortened.
    std::optional<TimeScale::ShortTimeouts> shorter;
    if (kind == "noanswer")
        shorter.emplace(50);
    QVERIFY(StandIn::fault("/zobox/upload.php", kind, match, 3, 3000));
    QVERIFY(!run(30000));
    // Stopped, not left waiting (a late re-tick once opened the box choice again).
    QVERIFY(!m_deploy->running());
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(m_failed->count(), 1);
    QVERIFY(!m_timer->isActive());
    // Each box holds its old poster list or the new one, never a part.
    ClassParam read;
    for (const auto &box : {qMakePair(QString("B1"), before1), qMakePair(QString("B2"), before2)}) {
        const QString path = server(box.first + "/PLAYER.orvex");
        QVERIFY2(SequenceFixture::readFile(path) == box.second || read.getParamCrypt(path, "VERSION", 1) == "310",
                 qPrintable(box.first));
    }
    // The failed box did not get its poster list.
    if (match != "/LINKS/")
        QCOMPARE(SequenceFixture::readFile(server(match.mid(1) + "PLAYER.orvex")), match == "/B1/" ? before1 : before2);
}

void BoxDeploymentTest::faultMatrix_data()
{
    // Each request of the run that talks to the server, three ways to fail.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    // "fetch": the selected box's server copy, read before anything goes.
    const QStringList files{"fetch B1/PLAYER.orvex", "B1/INFO.orvex", "B1/Slide1.png", "B1/PLAYER.orvex", "B2/Slide1.png",
                            "B2/PLAYER.orvex", "LINKS/menu/Picture.png", "LINKS/menu/Picture10090507.png",
                            "LINKS/menu/index.html", "LINKS/menu/index10090507.html"};
    for (const QString &file : files)
        for (const QString &kind : {QString("500"), QString("close"), QString("noanswer"), QString("hangup")})
            QTest::newRow(qPrintable((kind == "hangup" ? QString("closed without reply") : kind) + " on " + file))
                << file << kind;
}

void BoxDeploymentTest::faultMatrix()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"),
                        {{"SLIDETYPE", "IMAGE"}, {"NETWORK", "SiteWeb;Facebook"}, {"WEBSITE", "0"},
                         {"LINKSITE", "https://x.example/zobox/zo_a/LINKS/menu"}, {"ID", "3"}}));
    build();
    m_revisions->getIDfilePlayer();
    const QByteArray before1 = SequenceFixture::readFile(server("B1/PLAYER.orvex"));
    const QByteArray before2 = SequenceFixture::readFile(server("B2/PLAYER.orvex"));
    const bool fetch = file.startsWith("fetch ");
    const QString target = m_fx.account() + '/' + file.mid(fetch ? 6 : 0);
    QSignalSpy fetchFailed(this, &BoxDeploymentTest::connectionError);
    // A download has no step time-out of its own: the API's stall bound ends it.
    m_fx.m_api->setStallTimeout(1000);
    const qint64 mark = StandIn::mark();
    std::optional<TimeScale::ShortTimeouts> shorter;
    if (kind == "noanswer")
        shorter.emplace(50);
    // Every try of that one request fails.
    // A close without reply comes at once, and Qt sends the request again
    // twice by itself before it gives up.
    const bool hangup = kind == "hangup";
    QVERIFY(StandIn::fault(fetch ? "/zobox/" + target : "/zobox/upload.php", kind, target, hangup ? 9 : 3,
                           hangup ? 0 : 3000));
    QVERIFY(!run(30000));
    QVERIFY(!m_deploy->running());
    QCOMPARE(m_done->count(), 0);
    // One failure box.
    QCOMPARE(m_failed->count() + fetchFailed.count(), 1);
    if (fetch)
        QCOMPARE(uploads(mark), QStringList{});
    ClassParam read;
    for (const auto &box : {qMakePair(QString("B1"), before1), qMakePair(QString("B2"), before2)}) {
        const QString path = server(box.first + "/PLAYER.orvex");
        QVERIFY2(SequenceFixture::readFile(path) == box.second || read.getParamCrypt(path, "VERSION", 1) == "310",
                 qPrintable(box.first));
    }
    StandIn::reset(target);
}

void BoxDeploymentTest::localFileErrorEndsTheRunOnce_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("box");
    // Each once; the copy could not be saved: the box naming file and reason only.
    QTest::newRow("copy cannot be deleted: restarted the login, boxes without end") << true
        << "Erreur: Suppression du fichier impossible";
    QTest::newRow("copy cannot be saved") << false << "FTP: Impossible de sauvegarder le fichier ";
}

void BoxDeploymentTest::localFileErrorEndsTheRunOnce()
{
    QFETCH(bool, folder);
    QFETCH(QString, box);
    build();
    // A folder in the server copy's place cannot be deleted; a link into a
    // missing folder cannot be written through.
    if (folder)
        QVERIFY(QDir().mkpath(m_fx.work("PLAYER.orvex")));
    else
        QVERIFY(QFile::link(m_fx.work("no-such-folder/PLAYER.orvex"), m_fx.work("PLAYER.orvex")));
    QStringList boxes;
    connect(this, &BoxDeploymentTest::said, m_deploy.data(), [&](QString text) { boxes << "Erreur: " + text; });
    connect(m_alignment.data(), &MediaAlignment::signalNote, this,
            [&](MachineNote note) { boxes << ResultTexts::noteTitle(note) + ": " + ResultTexts::note(note); });
    const qint64 mark = StandIn::mark();
    QVERIFY(!run(5000));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(box), qPrintable(boxes.first()));
    QCOMPARE(m_done->count(), 0);
    QCOMPARE(SequenceFixture::requests(mark), QStringList{});
}

void BoxDeploymentTest::shareWithNothingToRender_data()
{
    QTest::addColumn<QString>("network");
    QTest::newRow("web page: uploaded a missing picture, type 8") << "SiteWeb";
    QTest::newRow("social network") << "SiteWeb;Facebook";
}

void BoxDeploymentTest::shareWithNothingToRender()
{
    QFETCH(QString, network);
    // The shared poster is a video: the publication page renders nothing.
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"),
                        {{"SLIDETYPE", "VIDEO"}, {"NETWORK", network}, {"WEBSITE", "0"},
                         {"LINKSITE", "https://x.example/zobox/zo_a/LINKS/menu"}, {"ID", "3"}}));
    SequenceFixture::writeFile(m_fx.work("LINKS/Picture.png"), "picture of another screen");
    m_renders = false;
    build();
    const qint64 mark = StandIn::mark();
    QVERIFY(run());
    QCOMPARE(m_failed->count(), 0);
    // One box naming the share picture; no share file went, DATA/ did.
    QCOMPARE(m_errors->count(), 1);
    QVERIFY2(m_errors->at(0).at(0).toString().contains(m_fx.work("LINKS/Picture.png")),
             qPrintable(m_errors->at(0).at(0).toString()));
    for (const QString &line : uploads(mark))
        QVERIFY2(!line.startsWith("LINKS/"), qPrintable(line));
    QCOMPARE(SequenceFixture::filesOf(server("LINKS/menu")).keys(), QStringList{});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(ClassParam().getParamCrypt(server("B2/PLAYER.orvex"), "VERSION", 0), QString("310"));
}

void BoxDeploymentTest::sharePage_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<bool>("refused");
    const QStringList plain{"Picture.png", "index.html"};
    const QStringList stamped{"Picture.png", "Picture10090507.png", "index.html", "index10090507.html"};
    QTest::newRow("web page only") << "SiteWeb" << "menu" << plain << false;
    QTest::newRow("social network: stamped copies") << "SiteWeb;Facebook" << "menu" << stamped << false;
    QTest::newRow("link folder breaking out of the page") << "Facebook" << "x<script>" << QStringList{} << true;
    QTest::newRow("link folder climbing up") << "Facebook" << ".." << QStringList{} << true;
    // The parameter file ends a value at its first quote: the folder reads empty.
    QTest::newRow("quote in the link: cut by the parameter file") << "Facebook" << "\"><script>" << stamped << false;
}

void BoxDeploymentTest::sharePage()
{
    QFETCH(QString, network);
    QFETCH(QString, folder);
    QFETCH(QStringList, shared);
    QFETCH(bool, refused);
    QVERIFY(writeParams(m_fx.work("DATA/PLAYER.orvex"),
                        {{"SLIDETYPE", "IMAGE"}, {"NETWORK", network}, {"WEBSITE", "0"},
                         {"LINKSITE", "https://x.example/zobox/zo_a/LINKS/" + folder}, {"ID", "3"}}));
    // An older stamped copy of last month at the same time.
    SequenceFixture::writeFile(m_fx.work("LINKS/index10090507.html"), "last month");
    build();
    QVERIFY(run());
    QCOMPARE(m_errors->count(), refused ? 1 : 0);
    // The DATA deployment went on in any case.
    QVERIFY(QFileInfo::exists(server("B2/PLAYER.orvex")));
    if (refused) {
        QCOMPARE(QDir(server("LINKS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(m_opened.isEmpty());
        return;
    }
    const QString link = SharePage::linkFolderOf(ClassParam().getParamCrypt(m_fx.work("DATA/PLAYER.orvex"), "LINKSITE", 0));
    QCOMPARE(link, folder.startsWith('"') ? QString() : folder);
    const QString shareFolder = "LINKS/" + link + (link.isEmpty() ? "" : "/");
    QCOMPARE(SequenceFixture::filesOf(server(shareFolder)).keys(), shared);
    const QByteArray page = SequenceFixture::readFile(server(shareFolder + "index.html"));
    QVERIFY(page.contains("zobox/" + m_fx.account().toUtf8() + "/LINKS/" + link.toUtf8() + "/index10090507.html"));
    QVERIFY(!page.contains("\"><script>"));
    if (shared.size() == 4) {
        QCOMPARE(SequenceFixture::readFile(server(shareFolder + "index10090507.html")), page);
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().endsWith("zobox/" + m_fx.account() + "/LINKS/" + link + "/index10090507.html"));
    } else {
        QVERIFY(m_opened.isEmpty());
    }
}

QTEST_GUILESS_MAIN(BoxDeploymentTest)
#include "tst_boxdeployment_standin.moc"
