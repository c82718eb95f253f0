// The owner of the step machines without a window: who waits for whom, and
// whose download an error belongs to. The machines run on the stand-in's
// tree (local mode for the order, the server for requests in flight).
#include "../transfer/SequenceFixture.h"
#include "AccountDeployment.h"
#include "BoxDeployment.h"
#include "ClassParam.h"
#include "FakeDialogs.h"
#include "FileDownload.h"
#include "MediaDeployment.h"
#include "RevisionCounters.h"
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
    QString selectedBox() const override { return QStringLiteral("B1"); }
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
    }
    ~Rig()
    {
        // Nothing of a run may tick on after the row.
        for (QTimer *timer : {&deploy, &deployLogin, &deployMedia, &login, &downloadBox})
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
    QTest::newRow("asked with nothing running: starts at once") << QList<int>{} << false;
    QTest::newRow("asked while a box deployment runs: starts when it ends") << QList<int>{0} << false;
    QTest::newRow("asked twice while waiting: one run, with the playlists") << QList<int>{1, 0} << true;
}

void StepMachinesTest::accountDeploymentOrder()
{
    QFETCH(QList<int>, asked);
    QFETCH(bool, playlists);
    m_fx.setUp();
    Rig rig(m_fx.makeApi(true), m_fx.work());
    StepMachines *machines = rig.machines.data();
    AccountDeployment *account = machines->accountDeployment();
    QSignalSpy free(machines, &StepMachines::signalFree);
    QSignalSpy starts(machines, &StepMachines::signalAccountDeploymentStarts);

    if (asked.isEmpty()) {
        QVERIFY(machines->free());
        machines->deployAccount(0);
        QCOMPARE(starts.count(), 1);
        QVERIFY(account->running());
        return;
    }
    bool choiceOpened = false;
    rig.window.onChoice = [&](QStringList *) {
        choiceOpened = true;
        for (int status : asked)
            machines->deployAccount(status);
        // Nothing starts under the box deployment.
        [&] {
            QVERIFY(!account->running());
            QCOMPARE(starts.count(), 0);
            QVERIFY(machines->accountDeploymentWaiting());
        }();
        return false; // the choice cancelled: the box deployment ends
    };
    // DATA/ holds the selected box's folder: the choice opens.
    machines->revisions()->setFolderFailure(QString());
    machines->boxDeployment()->start();
    QTRY_VERIFY(choiceOpened);
    QVERIFY(!QTest::currentTestFailed());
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

QTEST_GUILESS_MAIN(StepMachinesTest)
#include "tst_stepmachines_standin.moc"
