// The owner of the step machines without a window: who waits for whom,
// whose download an error belongs to, and one result for each run. The
// machines run on the stand-in's tree (local mode for the order and the
// results, the server for requests in flight).
#include "../transfer/SequenceFixture.h"
#include "AccountDeployment.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "ClassParam.h"
#include "CommandReport.h"
#include "FakeDialogs.h"
#include "FileDownload.h"
#include "LoginSequence.h"
#include "MediaDeployment.h"
#include "MediaIndexTurn.h"
#include "OperationJournal.h"
#include "ParamFixture.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "StepMachines.h"
#include "TransferProgress.h"
#include "TransferSlots.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The window's answers; `onChoice` runs while the box choice is open.
class FakeWindow : public StepMachines::Window
{
public:
    std::function<bool(QStringList *)> onChoice;
    QString selected = QStringLiteral("B1");
    QString selectedBox() const override { return selected; }
    bool chooseBoxes(QStringList *targets) override { return onChoice ? onChoice(targets) : false; }
    bool mergeMedia(const QString &, const QString &) override { return true; }
    bool mergeAdmin(const QString &, const QString &) override { return true; }
    void listUploadStarted() override {}
};

// The machines, their timers and files, made on one fixture.
struct Rig {
    Rig(HttpFileApi *api, const QString &work)
        : progress(api)
        , transferSlots(api)
    {
        QTimer *list[] = {&checkFile, &login, &deploy, &deployLogin, &deployMedia, &command, &report, &downloadBox,
                          &downloadStatus, &folder};
        for (QTimer *timer : list)
            timer->setInterval(10);
        const StepMachines::Files files{&player, &loginFile, &media, &account};
        const StepMachines::Timers timers{&checkFile, &login,       &deploy,         &deployLogin, &deployMedia,
                                          &command,   &report,      &downloadBox,    &downloadStatus, &folder};
        machines.reset(new StepMachines(api, &progress, &transferSlots, files, timers, &dialogs, &window, work));
        // The panel's side: a failed login told in its box while its result
        // is delivered.
        QObject::connect(machines.data(), &StepMachines::signalResult, machines.data(), [this](MachineResult result) {
            if (result.run == MachineResult::Login && !result.done())
                dialogs.error(ResultTexts::text(result));
        });
    }
    // A failed login starts again once its result is told: its next try
    // is kept from running, and its timer stops at its first tick.
    void noLoginRetry()
    {
        QObject::disconnect(&login, &QTimer::timeout, machines->login(), &LoginSequence::slotLoginUtilisateur);
        QObject::connect(&login, &QTimer::timeout, &login, &QTimer::stop);
    }
    ~Rig()
    {
        // Nothing of a run may tick on after the row.
        for (QTimer *timer : {&deploy, &deployLogin, &deployMedia, &login, &downloadBox, &downloadStatus, &command,
                              &report, &checkFile})
            timer->stop();
    }
    TransferProgress progress;
    TransferSlots transferSlots;
    ClassParam player, loginFile, media, account;
    QTimer checkFile, login, deploy, deployLogin, deployMedia, command, report, downloadBox, downloadStatus, folder;
    FakeDialogs dialogs;
    FakeWindow window;
    QScopedPointer<StepMachines> machines;
};

} // namespace

class StepMachinesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { m_fx.tearDown(); }
    void accountDeploymentOrder_data();
    void accountDeploymentOrder();
    void downloadRequests_data();
    void downloadRequests();
    void limitGoesWithItsRequest_data();
    void limitGoesWithItsRequest();
    void oneResultPerRun_data();
    void oneResultPerRun();
    void commandAndReportApart_data();
    void commandAndReportApart();
    void nothingStartsUnderAnEndBox_data();
    void nothingStartsUnderAnEndBox();

private:
    SequenceFixture m_fx;
};

void StepMachinesTest::initTestCase()
{
    ZO_NEED_STANDIN();
}

void StepMachinesTest::accountDeploymentOrder_data()
{
    // How many account deployments are asked for while the box choice is
    // open (0: one asked when nothing runs), and the playlists of each.
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<bool>("playlists");
    // Where they are asked: "choice" the box choice, "login error" the
    // login's error box (the login starts again once it is closed), "box
    // error" the box choice of a deployment whose end opens an error box.
    QTest::addColumn<QString>("during");
    QTest::newRow("asked with nothing running: starts at once") << QList<int>{} << false << "choice";
    QTest::newRow("asked while a box deployment runs: starts when it ends") << QList<int>{0} << false << "choice";
    QTest::newRow("asked twice while waiting: one run, with the playlists") << QList<int>{1, 0} << true << "choice";
    QTest::newRow("asked under the login's error box started in the middle of the login")
        << QList<int>{0} << false << "login error";
    QTest::newRow("asked while a box deployment ran that ended on an error box: starts once it is closed")
        << QList<int>{0} << false << "box error";
    // "import": the media page's import commit holds the media index turn.
    QTest::newRow("asked while an import's commit writes the media index: starts once its answer is taken")
        << QList<int>{0} << false << "import";
}

void StepMachinesTest::accountDeploymentOrder()
{
    QFETCH(QList<int>, asked);
    QFETCH(bool, playlists);
    QFETCH(QString, during);
    m_fx.setUp();
    Rig rig(m_fx.makeApi(true), m_fx.work());
    StepMachines *machines = rig.machines.data();
    AccountDeployment *account = machines->accountDeployment();
    QSignalSpy free(machines, &StepMachines::signalFree);
    QSignalSpy starts(machines, &StepMachines::signalAccountDeploymentStarts);
    const auto nothingStarted = [&] {
        QVERIFY(!account->running());
        QCOMPARE(starts.count(), 0);
        QVERIFY(machines->accountDeploymentWaiting());
    };

    if (during == "login error") {
        // No login file in the tree: the login's first try fails on it.
        bool told = false;
        rig.dialogs.onError = [&] {
            told = true;
            for (int status : asked)
                machines->deployAccount(status);
            nothingStarted();
        };
        connect(machines, &StepMachines::signalResult, this, [&](const MachineResult &result) {
            if (result.run == MachineResult::Login)
                rig.noLoginRetry();
        });
        rig.login.start();
        QTRY_VERIFY_WITH_TIMEOUT(told, 20000);
        QVERIFY(!QTest::currentTestFailed());
        // The box closed, the login goes on from its start: still waiting.
        nothingStarted();
        QCOMPARE(free.count(), 0);
        return;
    }

    if (during == "import") {
        MediaIndexTurn *turn = MediaIndexTurn::of(m_fx.work());
        const int commit = 0;
        QVERIFY(turn->take(&commit));
        QVERIFY(machines->busy(MachineResult::MediaImport));
        QVERIFY(!machines->busy(MachineResult::MediaDeploy));
        machines->deployAccount(asked.first());
        nothingStarted();
        turn->release(&commit);
        QVERIFY(!machines->busy(MachineResult::MediaImport));
        QVERIFY(starts.wait());
        QCOMPARE(starts.count(), 1);
        if (account->running())
            account->sequenceFailed();
        QVERIFY(!account->running());
        QCOMPARE(free.count(), 1);
        return;
    }
    if (asked.isEmpty()) {
        QVERIFY(machines->free());
        machines->deployAccount(0);
        QCOMPARE(starts.count(), 1);
        QVERIFY(account->running());
        return;
    }
    bool choiceOpened = false;
    rig.window.onChoice = [&](QStringList *targets) {
        choiceOpened = true;
        for (int status : asked)
            machines->deployAccount(status);
        // Nothing starts under the box deployment.
        nothingStarted();
        *targets = QStringList{"B1"};
        // Cancelled, the box deployment ends; chosen, it fails on its first fetch.
        return during == "box error";
    };
    // Its end's words are told in a modal box (the panel's, inside the
    // result's delivery): the account deployment waits until it is closed.
    int startedUnderTheBox = -1;
    if (during == "box error") {
        // A folder in the place of the selected box's copy: its fetch fails here.
        QVERIFY(QDir().mkpath(m_fx.work("PLAYER.orvex")));
        connect(machines, &StepMachines::signalResult, this, [&](const MachineResult &result) {
            if (result.run != MachineResult::BoxDeploy || result.told || result.reason == MachineResult::NoReason)
                return;
            QEventLoop box;
            QTimer::singleShot(0, &box, &QEventLoop::quit);
            box.exec();
            startedUnderTheBox = starts.count();
        }, Qt::DirectConnection);
    }
    // DATA/ holds the selected box's folder: the choice opens.
    machines->revisions()->setFolderFailure(QString());
    machines->boxDeployment()->start();
    QTRY_VERIFY(choiceOpened);
    QVERIFY(!QTest::currentTestFailed());
    if (during == "box error") {
        QTRY_VERIFY_WITH_TIMEOUT(startedUnderTheBox >= 0, 20000);
        QCOMPARE(startedUnderTheBox, 0);
    }
    QVERIFY(!machines->boxDeployment()->running());
    // Its end signal, not a later look, starts the waiting one.
    if (starts.isEmpty())
        QVERIFY(starts.wait());
    QCOMPARE(starts.count(), 1);
    QVERIFY(!machines->accountDeploymentWaiting());
    QCOMPARE(account->playlistsAsked(), playlists);
    // Its end (here it cannot fetch a login file, or its sequence fails) frees the machines.
    if (account->running())
        account->sequenceFailed();
    QVERIFY(!account->running());
    QCOMPARE(free.count(), 1);
}

void StepMachinesTest::downloadRequests_data()
{
    // The second machine's file: "file" on the server as the first's,
    // "blocked" a folder stands where its copy goes (a local write error).
    QTest::addColumn<QString>("second");
    QTest::newRow("second machine's fetch took over the first one's download") << "file";
    QTest::newRow("download error of one machine told to the other") << "blocked";
}

void StepMachinesTest::downloadRequests()
{
    QFETCH(QString, second);
    m_fx.setUp();
    Rig rig(m_fx.makeApi(false), m_fx.work());
    FileDownload *download = rig.machines->download();
    const QObject *first = rig.machines->boxDeployment();
    const QObject *other = rig.machines->mediaDeployment();
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/B1/A.txt"), "first");
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/B2/B.txt"), "second");
    const QString firstFolder = m_fx.work("ONE");
    const QString otherFolder = m_fx.work("TWO");
    if (second == "blocked")
        QDir().mkpath(otherFolder + "/B.txt");
    QList<const QObject *> errors; // the requester of each error told
    QObject::connect(download, &FileDownload::signalError, download,
                     [&errors](const QObject *requester) { errors << requester; });

    // The first request goes out and waits for its reply.
    QVERIFY(!download->fetch(first, firstFolder, "A.txt", "B1", QString()));
    QCOMPARE(download->requester(), first);
    // The other machine's ticks meanwhile, then the first's until its file is in.
    bool firstIn = false;
    bool otherIn = false;
    QVERIFY(SequenceFixture::drive([&] {
        otherIn = otherIn || download->fetch(other, otherFolder, "B.txt", "B2", QString());
        // The other's file is not in before its own request was made.
        if (otherIn && !firstIn && !QFile::exists(otherFolder + "/B.txt"))
            return true;
        firstIn = firstIn || download->fetch(first, firstFolder, "A.txt", "B1", QString());
        return firstIn && (otherIn || !errors.isEmpty());
    }, nullptr));
    QVERIFY2(firstIn, "the other machine's call took the first one's reply");
    QCOMPARE(SequenceFixture::readFile(firstFolder + "/A.txt"), QByteArray("first"));
    if (second == "file") {
        QVERIFY(errors.isEmpty());
        QCOMPARE(SequenceFixture::readFile(otherFolder + "/B.txt"), QByteArray("second"));
    } else {
        QCOMPARE(errors, QList<const QObject *>{other});
    }
    QCOMPARE(download->requester(), static_cast<const QObject *>(nullptr));
}

void StepMachinesTest::limitGoesWithItsRequest_data()
{
    // The limit a waiting machine sets for its own read, as a read-back does.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("deadlineMs");
    QTest::newRow("size set by a waiting read-back taken by another machine's download: refused as too large")
        << qint64(8) << -1;
    QTest::newRow("time left to a waiting read-back taken by another machine's download: timed out") << qint64(-1)
                                                                                                        << 0;
}

// A machine sets the limit of its read on the shared API, then finds
// another machine's request in flight and waits. The limit is its own: the
// other machine's next download goes whole, and the waiting one's read has it.
void StepMachinesTest::limitGoesWithItsRequest()
{
    QFETCH(qint64, bytes);
    QFETCH(int, deadlineMs);
    m_fx.setUp();
    HttpFileApi *api = m_fx.makeApi(false);
    Rig rig(api, m_fx.work());
    FileDownload *download = rig.machines->download();
    const QObject *first = rig.machines->boxDeployment();
    const QObject *waiting = rig.machines->accountDeployment();
    const QByteArray next(64, 'c');
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/B1/A.txt"), "first");
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/B1/C.txt"), next);
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/B2/B.txt"), "longer than eight bytes");
    const QString folder = m_fx.work("ONE");
    const QString waitingFolder = m_fx.work("TWO");
    QVERIFY(!download->fetch(first, folder, "A.txt", "B1", QString()));
    api->setDownloadLimit(bytes, deadlineMs);
    QVERIFY(!download->fetch(waiting, waitingFolder, "B.txt", "B2", QString()));
    const auto until = [](const std::function<bool()> &in) { return SequenceFixture::drive(in, nullptr); };
    QVERIFY(until([&] { return download->fetch(first, folder, "A.txt", "B1", QString()); }));
    QVERIFY(until([&] { return download->fetch(first, folder, "C.txt", "B1", QString()); }));
    QVERIFY2(api->lastSucceeded(HttpFileApi::OpDownload), qPrintable(api->lastFailure(HttpFileApi::OpDownload)));
    QCOMPARE(SequenceFixture::readFile(folder + "/C.txt"), next);
    QVERIFY(until([&] { return download->fetch(waiting, waitingFolder, "B.txt", "B2", QString()); }));
    QVERIFY2(!api->lastSucceeded(HttpFileApi::OpDownload), "the waiting machine's read went without its limit");
    QCOMPARE(api->lastDownloadTooLarge(), bytes >= 0);
    QVERIFY(!QFile::exists(waitingFolder + "/B.txt"));
}

void StepMachinesTest::oneResultPerRun_data()
{
    // What is asked of the machines (see oneResultPerRun), the run whose
    // results are counted and the codes of its runs in order.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("run");
    QTest::addColumn<QList<int>>("codes");
    const int done = MachineResult::Done;
    const int failed = MachineResult::Failed;
    const int cancelled = MachineResult::Cancelled;
    const int refused = MachineResult::Refused;
    QTest::newRow("start-up on a valid account file") << "startup" << int(MachineResult::Startup) << QList<int>{done};
    QTest::newRow("login on a missing login file: failed, once per try")
        << "login" << int(MachineResult::Login) << QList<int>{failed};
    QTest::newRow("box folder loaded") << "folder" << int(MachineResult::BoxFolder) << QList<int>{done};
    QTest::newRow("box folder not on the server") << "folder missing" << int(MachineResult::BoxFolder)
                                                  << QList<int>{failed};
    QTest::newRow("box folder cancelled by a category change")
        << "folder cancel" << int(MachineResult::BoxFolder) << QList<int>{cancelled};
    QTest::newRow("box chosen again while its folder loaded ended nothing")
        << "folder again" << int(MachineResult::BoxFolder) << QList<int>{cancelled, done};
    QTest::newRow("box status fetched") << "status" << int(MachineResult::BoxStatus) << QList<int>{done};
    QTest::newRow("box status asked again while it waited ended nothing")
        << "status again" << int(MachineResult::BoxStatus) << QList<int>{cancelled, done};
    QTest::newRow("box deployment choice cancelled") << "deploy choice" << int(MachineResult::BoxDeploy)
                                                     << QList<int>{cancelled};
    QTest::newRow("box deployment of a box not loaded") << "deploy unloaded" << int(MachineResult::BoxDeploy)
                                                        << QList<int>{refused};
    QTest::newRow("account deployment without a login file") << "account" << int(MachineResult::AccountDeploy)
                                                             << QList<int>{failed};
    QTest::newRow("account deployment stopped by a failed sequence")
        << "account sequence" << int(MachineResult::AccountDeploy) << QList<int>{failed};
    QTest::newRow("media deployment stopped by a failed sequence")
        << "media sequence" << int(MachineResult::MediaDeploy) << QList<int>{failed};
    QTest::newRow("box check with no kept box") << "check" << int(MachineResult::BoxCheck) << QList<int>{done};
    QTest::newRow("box check started again dropped the first unheard")
        << "check again" << int(MachineResult::BoxCheck) << QList<int>{cancelled, done};
    QTest::newRow("reboot command sent") << "command" << int(MachineResult::Command) << QList<int>{done};
    QTest::newRow("command without a box") << "command no box" << int(MachineResult::Command) << QList<int>{refused};
    QTest::newRow("second command while one was sent swapped its word")
        << "command twice" << int(MachineResult::Command) << QList<int>{refused, done};
    QTest::newRow("report written in local mode") << "report" << int(MachineResult::Report) << QList<int>{done};
    QTest::newRow("report missing: its upload failed") << "report missing" << int(MachineResult::Report)
                                                       << QList<int>{failed};
}

void StepMachinesTest::oneResultPerRun()
{
    QFETCH(QString, asked);
    QFETCH(int, run);
    QFETCH(QList<int>, codes);
    m_fx.setUp();
    const QString b1 = m_fx.tree(m_fx.account() + "/B1/");
    QVERIFY(QDir().mkpath(b1));
    QVERIFY(writeParams(b1 + "PLAYER.orvex", {{"SLIDETYPE", "IMAGE"}, {"ID", "3"}}));
    QVERIFY(writeParams(b1 + "INFO.orvex", {{"NOM_PROPRIETAIRE", "info"}}));
    QVERIFY(writeParams(b1 + "STATUS.orvex", {{"STATE", "2"}}));
    QList<int> seen; // the codes of `run`'s results
    QString detail;
    Rig rig(m_fx.makeApi(true), m_fx.work());
    StepMachines *machines = rig.machines.data();
    connect(machines, &StepMachines::signalResult, this, [&](const MachineResult &result) {
        if (result.run == run) {
            seen << result.code;
            detail = result.detail;
        }
        // A failed login starts again: its first try is the run counted.
        if (result.run == MachineResult::Login)
            rig.noLoginRetry();
    });

    BoxFolderDownload *folder = machines->boxDownload();
    CommandReport *commands = machines->commands();
    if (asked == "startup") {
        QVERIFY(writeParams(m_fx.work("CONNEXION.txt"),
                            {{"MEDIASIZE", "250"}, {"TYPECOMPTE", "ADMIN"},
                             {"FTPPATH", "/zolink/zobox/" + m_fx.account()}, {"COMPTEADMIN", m_fx.account().mid(3)}}));
        rig.checkFile.start();
    } else if (asked == "login") {
        rig.login.start();
    } else if (asked.startsWith("folder")) {
        if (asked == "folder missing")
            rig.window.selected = "B9";
        folder->start();
        if (asked == "folder cancel")
            folder->cancel();
        if (asked == "folder again")
            folder->start();
    } else if (asked.startsWith("status")) {
        folder->slotDownloadStatus();
        if (asked == "status again")
            folder->slotDownloadStatus();
    } else if (asked == "deploy choice") {
        machines->revisions()->setFolderFailure(QString());
        machines->boxDeployment()->start();
    } else if (asked == "deploy unloaded") {
        machines->revisions()->setFolderFailure("chargement en cours");
        machines->boxDeployment()->start();
    } else if (asked.startsWith("account")) {
        machines->deployAccount(0);
        if (asked == "account sequence")
            machines->accountDeployment()->sequenceFailed();
    } else if (asked == "media sequence") {
        machines->mediaDeployment()->start({}, {}, {}, {}, {}, {}, true);
        QVERIFY(machines->mediaDeployment()->running());
        machines->mediaDeployment()->sequenceFailed();
    } else if (asked.startsWith("check")) {
        SentBoxesCheck *check = machines->login()->boxCheck();
        check->setWorkFolder(m_fx.work());
        check->start();
        if (asked == "check again")
            check->start();
    } else if (asked.startsWith("command")) {
        if (asked == "command no box")
            rig.window.selected.clear();
        commands->slotProcessDeployCommande("REBOOT");
        if (asked == "command twice")
            commands->slotProcessDeployCommande("STOPHDMI");
    } else if (asked.startsWith("report")) {
        // The account's name keeps the report apart in the shared report folder.
        const QString name = m_fx.account() + ".log";
        QVERIFY(QDir().mkpath(m_fx.tree("ALERTE-ZoManager")));
        if (asked == "report")
            SequenceFixture::writeFile(m_fx.work("LOG/") + name, "black screen");
        commands->slotProcessDeployAlerte(name);
    }
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), codes.size(), 20000);
    // Whatever else the run had to do is done by now: nothing more comes.
    QTRY_VERIFY(!folder->running() && !machines->boxDeployment()->running()
                && !machines->accountDeployment()->running() && !machines->mediaDeployment()->running()
                && !commands->commandRunning() && !commands->reportRunning() && !rig.login.isActive()
                && !machines->login()->checkingBoxes());
    QCoreApplication::processEvents();
    QFile::remove(m_fx.tree("ALERTE-ZoManager/") + m_fx.account() + ".log");
    QVERIFY2(seen == codes, qPrintable(detail));
    // The first command went out whole, under its own word.
    if (asked == "command twice")
        QCOMPARE(ClassParam().getParamCrypt(b1 + "COMMAND.orvex", "COMMANDHTTP", 0), QString("REBOOT"));
}

void StepMachinesTest::commandAndReportApart_data()
{
    // The run whose upload fails while the other one waits at its upload step.
    QTest::addColumn<int>("failing");
    QTest::newRow("failed report upload ended the command under way") << int(MachineResult::Report);
    QTest::newRow("failed command upload ended the report under way") << int(MachineResult::Command);
}

void StepMachinesTest::commandAndReportApart()
{
    QFETCH(int, failing);
    const bool reportFails = failing == MachineResult::Report;
    m_fx.setUp();
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/B1")));
    QVERIFY(QDir().mkpath(m_fx.tree("ALERTE-ZoManager")));
    const QString report = m_fx.account() + ".log";
    // A report missing from LOG/ cannot go up.
    if (!reportFails)
        SequenceFixture::writeFile(m_fx.work("LOG/") + report, "black screen");
    Rig rig(m_fx.makeApi(true), m_fx.work());
    CommandReport *commands = rig.machines->commands();
    QList<MachineResult> results;
    connect(rig.machines.data(), &StepMachines::signalResult, this, [&results](const MachineResult &result) {
        if (result.run == MachineResult::Command || result.run == MachineResult::Report)
            results << result;
    });
    // Both asked; each ticked by hand up to its upload step.
    commands->slotProcessDeployCommande("REBOOT");
    commands->slotProcessDeployAlerte(report);
    rig.command.stop();
    rig.report.stop();
    commands->slotProcessDeployCommandeTimer();
    commands->slotProcessDeployCommandeTimer();
    QCOMPARE(commands->commandStep(), 3);
    commands->slotProcessDeployAlerteTime();
    QCOMPARE(commands->reportStep(), 1);
    if (!reportFails)
        QVERIFY(QFile::remove(m_fx.work("TEMP/COMMAND.orvex")));

    // The failing one alone ticks until its upload fails.
    (reportFails ? rig.report : rig.command).start();
    QTRY_VERIFY_WITH_TIMEOUT(!results.isEmpty(), 20000);
    QCoreApplication::processEvents();
    QCOMPARE(results.size(), 1);
    QCOMPARE(int(results.first().run), failing);
    QCOMPARE(results.first().code, MachineResult::Failed);
    // The other one was left at its step and ends on its own.
    QVERIFY(reportFails ? commands->commandRunning() : commands->reportRunning());
    (reportFails ? rig.command : rig.report).start();
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 20000);
    QCOMPARE(int(results.last().run), int(reportFails ? MachineResult::Command : MachineResult::Report));
    QVERIFY2(results.last().done(), qPrintable(results.last().detail));
    QFile::remove(m_fx.tree("ALERTE-ZoManager/") + report);
}

void StepMachinesTest::nothingStartsUnderAnEndBox_data()
{
    // The run that fails with a box ("account": no login file to send,
    // "media": a damaged server index, "upload": a media upload the server
    // refuses, told in the connection box after the run stopped), and what
    // is asked under that box: "folder" the selected box's folder download,
    // "put-back" a box's files put back, "account" an account deployment.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("asked");
    QTest::newRow("box folder emptied under a failed account run's box") << "account" << "folder";
    QTest::newRow("box folder emptied under a failed media run's box") << "media" << "folder";
    QTest::newRow("put-back sent under a failed account run's box") << "account" << "put-back";
    QTest::newRow("put-back sent under a failed media run's box") << "media" << "put-back";
    QTest::newRow("account deployment started under a failed media run's box") << "media" << "account";
    QTest::newRow("box folder emptied under a failed upload's connection box") << "upload" << "folder";
    QTest::newRow("account deployment started under a failed upload's connection box") << "upload" << "account";
}

void StepMachinesTest::nothingStartsUnderAnEndBox()
{
    QFETCH(QString, failing);
    QFETCH(QString, asked);
    m_fx.setUp();
    const MachineResult::Run failingRun = failing == "account" ? MachineResult::AccountDeploy
                                                               : MachineResult::MediaDeploy;
    const MachineResult::Run askedRun = asked == "folder"     ? MachineResult::BoxFolder
                                        : asked == "put-back" ? MachineResult::BoxDeploy
                                                              : MachineResult::AccountDeploy;
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/B1")));
    if (failing == "media")
        SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/MEDIA.orvex"), "0123456789ABCDEF");
    if (failing != "account")
        QVERIFY(OperationJournal::append(m_fx.work("TEMP/INFOMEDIA.orvex"),
                                         {"AJOUTER", "IMAGE/n.png", "CCC", "Hall", "3"}));
    if (failing == "upload") {
        SequenceFixture::writeFile(m_fx.work("IMAGE/n.png"), "png");
        QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/IMAGE")));
        QVERIFY(StandIn::fault("/zobox/upload.php", "500", "/IMAGE/", 3));
    }
    Rig rig(m_fx.makeApi(failing != "upload"), m_fx.work());
    StepMachines *machines = rig.machines.data();
    BoxFolderDownload *folder = machines->boxDownload();
    BoxDeployment *boxes = machines->boxDeployment();
    AccountDeployment *account = machines->accountDeployment();
    QSignalSpy cleared(folder, &BoxFolderDownload::signalCleared);
    // The box stays open for five ticks of the asked run's timer (of a
    // timer of the row's own for an account deployment, whose start would
    // be at once).
    QTimer pace;
    pace.setInterval(10);
    QTimer &ticking = asked == "folder" ? rig.downloadBox : asked == "put-back" ? rig.deploy : pace;
    QList<MachineResult> askedEnds;
    // Whether the asked run had begun its work (or ended) while the box was open.
    const auto begun = [&] {
        if (!askedEnds.isEmpty())
            return true;
        if (asked == "folder")
            return !cleared.isEmpty();
        if (asked == "put-back")
            return boxes->step() != BoxDeployment::PutBackStart;
        return account->running();
    };
    bool boxShown = false;
    bool answered = false;
    bool begunUnderTheBox = true;
    QEventLoop *openBox = nullptr;
    // The panel's box for the failure, open inside the delivery of what it tells.
    const auto showBox = [&] {
        boxShown = true;
        if (asked == "folder")
            folder->start();
        else if (asked == "put-back")
            boxes->putBack({"B1"});
        else
            machines->deployAccount(0);
        QEventLoop box;
        int ticks = 0;
        connect(&ticking, &QTimer::timeout, &box, [&] {
            if (++ticks == 5)
                box.quit();
        });
        pace.start();
        openBox = &box;
        box.exec();
        openBox = nullptr;
        pace.stop();
        begunUnderTheBox = begun();
        answered = true;
    };
    connect(machines, &StepMachines::signalResult, this, [&](const MachineResult &result) {
        if (result.run == askedRun && result.run != failingRun) {
            askedEnds << result;
            // Ended under the box: its timer ticks no more.
            if (openBox)
                openBox->quit();
        }
        if (result.run == failingRun && !result.done() && !result.told && !boxShown)
            showBox();
    }, Qt::DirectConnection);
    connect(machines, &StepMachines::signalSequenceFailed, this, [&](int code) {
        if (code > 0 && !boxShown)
            showBox();
    }, Qt::DirectConnection);

    if (failing == "account")
        machines->deployAccount(0);
    else
        machines->mediaDeployment()->start(failing == "upload" ? QStringList{"IMAGE/n.png"} : QStringList(), {}, {},
                                           {}, {}, {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(!begunUnderTheBox);
    // Once the box is answered, the asked run goes on to its end.
    QTRY_VERIFY_WITH_TIMEOUT(!askedEnds.isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(machines->free() && !folder->running(), 20000);
}

QTEST_GUILESS_MAIN(StepMachinesTest)
#include "tst_stepmachines_standin.moc"
