#include "StepMachines.h"

#include "AccountDeployment.h"
#include "AccountFile.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "Checksum.h"
#include "ClassLog.h"
#include "CommandReport.h"
#include "FileDownload.h"
#include "FolderOperations.h"
#include "HttpFileApi.h"
#include "KeptMediaNotice.h"
#include "ListTransfers.h"
#include "LoginSequence.h"
#include "MediaAlignment.h"
#include "MediaDeployment.h"
#include "MediaIndexTurn.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "SessionDialogs.h"
#include "StartupSequence.h"

#include <QTimer>

StepMachines::Window::~Window() = default;
StepMachines::HeldRefresh::~HeldRefresh() = default;
StepMachines::IndexCopy::~IndexCopy() = default;

StepMachines::StepMachines(HttpFileApi *api, TransferProgress *progress, TransferSlots *transferSlots,
                           const Files &files, const Timers &timers, SessionDialogs *dialogs, Window *window,
                           const QString &workFolder, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_progress(progress)
    , m_files(files)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_work(workFolder)
{
    makeTransfers(transferSlots, timers);
    makeSession(transferSlots, timers);
    makeDeployments(timers);
    // Each machine ticks on its timer.
    connect(timers.checkFile, &QTimer::timeout, m_startup, &StartupSequence::slotCheckFile);
    connect(timers.login, &QTimer::timeout, m_login, &LoginSequence::slotLoginUtilisateur);
    connect(timers.folder, &QTimer::timeout, m_folders, &FolderOperations::slotProcessFolder);
    connect(timers.downloadBox, &QTimer::timeout, m_boxDownload, &BoxFolderDownload::slotDownloadFileBox);
    connect(timers.downloadStatus, &QTimer::timeout, m_boxDownload, &BoxFolderDownload::slotDownloadFileStatus);
    connect(timers.deploy, &QTimer::timeout, m_boxDeploy, &BoxDeployment::slotProcessDeploy);
    connect(timers.deployLogin, &QTimer::timeout, m_accountDeploy, &AccountDeployment::slotProcessDeployLogin);
    connect(timers.deployMedia, &QTimer::timeout, m_mediaDeploy, &MediaDeployment::slotProcessDeployMedia);
    connect(timers.command, &QTimer::timeout, m_commands, &CommandReport::slotProcessDeployCommandeTimer);
    connect(timers.report, &QTimer::timeout, m_commands, &CommandReport::slotProcessDeployAlerteTime);
}

FileDownload *StepMachines::download() const
{
    return m_media->download();
}

// The transfer sequences, folder operations and revision counters the
// machines share.
void StepMachines::makeTransfers(TransferSlots *transferSlots, const Timers &timers)
{
    m_lists = new ListTransfers(m_api, this);
    m_lists->setSelectedBox([this] { return m_window->selectedBox(); });
    m_lists->setListUploadStarted([this] { m_window->listUploadStarted(); });
    // Direct: the error box is modal inside the caller's tick. The runs the
    // failure stops last until that box is answered.
    connect(m_lists, &ListTransfers::sequenceFailed, this, [this](int code) {
        const int shown = m_shown.size();
        for (const MachineResult::Run run : {MachineResult::BoxDeploy, MachineResult::AccountDeploy,
                                             MachineResult::MediaDeploy}) {
            if (busy(run))
                m_shown << run;
        }
        const bool stopped = m_shown.size() > shown;
        m_boxDeploy->sequenceFailed();
        m_accountDeploy->sequenceFailed();
        m_mediaDeploy->sequenceFailed();
        m_commands->sequenceFailed();
        emit signalSequenceFailed(code);
        m_shown.resize(shown);
        if (stopped)
            moveOn();
    }, Qt::DirectConnection);

    m_folders = new FolderOperations(m_api, m_lists, transferSlots, timers.folder, this);
    m_folders->setWorkFolder(m_work);
    m_revisions = new RevisionCounters(m_files.player, m_files.media, this);
    m_revisions->setWorkFolder(m_work);
    m_revisions->setQuestion([this](const QString &text) { return m_dialogs->ask(text); });
}

// The start-up, the media alignment with the one file download, and the login.
void StepMachines::makeSession(TransferSlots *transferSlots, const Timers &timers)
{
    m_startup = new StartupSequence(m_api, transferSlots, m_files.account, m_dialogs, timers.checkFile, this);
    m_startup->setWorkFolder(m_work);
    m_media = new MediaAlignment(m_api, m_files.login, m_files.media, this);
    m_media->setWorkFolder(m_work);
    download()->setStatusWords([this](const MachineNote &status) { return m_dialogs->words(status); });
    connect(m_media, &MediaAlignment::signalNote, this, [this](MachineNote note) { m_dialogs->message(note); });
    m_login = new LoginSequence(m_api, m_media, m_revisions, m_files.login, m_files.media, m_files.account,
                                m_dialogs, timers.login, this);
    m_login->setWorkFolder(m_work);
    connect(m_startup, &StartupSequence::signalAccountRead, this, [this] {
        const AccountFile account = m_startup->account();
        m_api->setAccountFolder(account.accountPath);
        m_api->setLocalMode(account.localMode, account.localRoot);
        m_api->setWorkFolder(m_work);
        m_login->setAccount(account.accountName, account.localRoot, account.mediaSize);
        m_login->setForgetRefusedAccount(m_startup->fetchedByName());
        m_boxDeploy->setAccountName(account.accountName);
        emit signalAccountRead();
    });
    // The login file just fetched: what the server held when this console read it.
    connect(m_login, &LoginSequence::SignalUserLogin, this,
            [this] { setLoginReference(CalculChecksum(m_work + QLatin1String("LoginCrypt.orvex"))); });
    // Rows of the login file that the server's copy lost since this console
    // sent them go again, once the login is over and no deployment runs.
    connect(m_login, &LoginSequence::signalLoginRowsToSend, this, [this] { deployAccount(0); });
}

template <typename Machine>
void StepMachines::downloadFor(Machine *machine)
{
    machine->setDownloader(download()->downloaderFor(machine));
    connect(download(), &FileDownload::signalError, machine,
            [machine](const QObject *requester, MachineResult::Reason reason, bool told) {
                if (requester == machine)
                    machine->downloadFailed(reason, told);
            });
}

template <typename... Machine>
void StepMachines::resultsOf(Machine *...machines)
{
    // Direct: a result's box is modal inside the machine's tick, as the
    // machine's own boxes are.
    (connect(machines, &Machine::signalResult, this, &StepMachines::runEnded, Qt::DirectConnection), ...);
}

// The box folder download and the deployments, with their turns.
void StepMachines::makeDeployments(const Timers &timers)
{
    m_boxDownload = new BoxFolderDownload(m_api, m_lists, m_progress, m_revisions, timers.downloadBox,
                                          timers.downloadStatus, this);
    m_boxDownload->setWorkFolder(m_work);

    m_boxDeploy = new BoxDeployment(m_api, m_lists, m_revisions, m_files.player, timers.deploy, this);
    m_boxDeploy->setWorkFolder(m_work);
    m_boxDeploy->setSelectedBox([this] { return m_window->selectedBox(); });
    m_boxDeploy->setChooser([this](QStringList *targets) { return m_window->chooseBoxes(targets); });
    downloadFor(m_boxDeploy);

    m_accountDeploy = new AccountDeployment(m_api, m_lists, m_revisions, m_files.login, timers.deployLogin, this);
    m_mediaDeploy = new MediaDeployment(m_api, m_lists, timers.deployMedia, this);
    m_commands = new CommandReport(m_api, m_lists, timers.command, timers.report, this);
    const auto adminMerge = [this](QString index, QString journal) { return m_window->mergeAdmin(index, journal); };
    m_accountDeploy->setMerge(adminMerge);
    m_mediaDeploy->setMerge([this](QString index, QString journal) { return m_window->mergeMedia(index, journal); });
    m_mediaDeploy->setAdminMerge(adminMerge);
    // What another console made of this console's kept media changes is
    // named at a visit of the media page too, once, as at a login.
    m_mediaDeploy->setNameKept([this](QString index) {
        return KeptMediaNotice(m_work, index).tell(m_dialogs, m_login->administrator());
    });
    // Media the box deployment's index lost keep their posters and merge again after it.
    m_boxDeploy->setKeptMedia([this](QString index) { return m_mediaDeploy->keptRecordsLost(index); });
    m_mediaDeploy->setSelectedBox([this] { return m_window->selectedBox(); });
    m_commands->setSelectedBox([this] { return m_window->selectedBox(); });
    m_accountDeploy->setWorkFolder(m_work);
    m_mediaDeploy->setWorkFolder(m_work);
    m_commands->setWorkFolder(m_work);
    downloadFor<JournalDeployment>(m_accountDeploy);
    downloadFor<JournalDeployment>(m_mediaDeploy);
    connect(m_folders, &FolderOperations::signalFinished, m_accountDeploy, &AccountDeployment::folderOperationEnded);
    connect(m_accountDeploy, &AccountDeployment::signalDeployBox, m_boxDeploy, &BoxDeployment::signalDeployBox);

    // One transfer list and server folder: a box download and a deployment take turns.
    m_boxDownload->setOtherRun([this] { return deploying(); });
    for (JournalDeployment *run : std::initializer_list<JournalDeployment *>{m_accountDeploy, m_mediaDeploy})
        run->setWaitWhile([this] { return m_boxDownload->holdsTransfers(); });

    // Files put back where another desk replaced them, when the user chose
    // to: by the box deployment, once the shared transfers are free and the
    // box of a deployment's end (its own last one included) is answered.
    m_boxDeploy->setWaitWhile([this] {
        return m_boxDownload->holdsTransfers() || deploying() || m_shown.contains(MachineResult::BoxDeploy);
    });
    connect(m_login, &LoginSequence::signalPutBack, m_boxDeploy, &BoxDeployment::putBack);
    // The account's quota, read at login, bounds what a media run publishes.
    connect(m_login, &LoginSequence::SignalMediaSize, m_mediaDeploy, &MediaDeployment::setQuota);
    connect(m_boxDownload, &BoxFolderDownload::signalPutBack, m_boxDeploy, &BoxDeployment::putBack);
    // A list of this desk's found damaged on the server goes again from its copy.
    connect(m_login, &LoginSequence::signalResend, m_boxDeploy, &BoxDeployment::resend);
    connect(m_boxDownload, &BoxFolderDownload::signalResend, m_boxDeploy, &BoxDeployment::resend);
    m_boxDownload->setResending([this] { return m_boxDeploy->sendsKept(); });
    resultsOf(m_startup, m_login, m_login->boxCheck(), m_boxDownload, m_boxDeploy, m_accountDeploy, m_mediaDeploy,
              m_commands);
    // The import's commit ends with the turn's release (no result): what
    // waited for it goes on once its answer is taken.
    connect(MediaIndexTurn::of(m_work), &MediaIndexTurn::released, this, [this] {
        if (m_accountWaiting >= 0)
            moveOn();
    }, Qt::QueuedConnection);
}

void StepMachines::runEnded(const MachineResult &result)
{
    // After a box deployment that went through, the kept media records its
    // index lost merge again once the ending tick has returned (under its
    // success box), ahead of an account deployment waiting for the machines.
    if (result.run == MachineResult::BoxDeploy && result.done() && !result.told)
        QMetaObject::invokeMethod(m_mediaDeploy, &MediaDeployment::handOnNothing, Qt::QueuedConnection);
    // The machine already stands still, but its run lasts until its end has
    // been shown and answered: nothing that waits for it starts under its box.
    m_shown << result.run;
    emit signalResult(result);
    m_shown.removeLast();
    emit signalOver(result.run);
    // What a media run started by the login left unpublished is told once
    // the run's end has been shown, ahead of what waited for the machines.
    if (result.run == MachineResult::MediaDeploy)
        QMetaObject::invokeMethod(m_login, &LoginSequence::mediaRunEnded, Qt::QueuedConnection);
    // A failed login starts again: only its end frees the machines.
    if (result.run == MachineResult::Login && result.done())
        machineEnded(m_login);
    else if (result.run == MachineResult::BoxDeploy)
        machineEnded(m_boxDeploy);
    else if (result.run == MachineResult::AccountDeploy)
        machineEnded(m_accountDeploy);
    else if (result.run == MachineResult::MediaDeploy)
        machineEnded(m_mediaDeploy);
}

bool StepMachines::busy(MachineResult::Run run) const
{
    if (m_shown.contains(run))
        return true;
    // A deployment's worker is part of its run, told by the turn it holds.
    const MediaIndexTurn *turn = MediaIndexTurn::of(m_work);
    switch (run) {
    case MachineResult::Login:
        return m_login->running();
    case MachineResult::BoxFolder:
        return m_boxDownload->running();
    case MachineResult::BoxDeploy:
        return m_boxDeploy->running();
    case MachineResult::AccountDeploy:
        return m_accountDeploy->running() || turn->heldBy(static_cast<JournalDeployment *>(m_accountDeploy));
    case MachineResult::MediaDeploy:
        return m_mediaDeploy->running() || turn->heldBy(static_cast<JournalDeployment *>(m_mediaDeploy));
    case MachineResult::MediaImport:
        // The import's commit is the one other holder of the turn.
        return turn->held() && !turn->heldBy(static_cast<JournalDeployment *>(m_accountDeploy))
            && !turn->heldBy(static_cast<JournalDeployment *>(m_mediaDeploy));
    default:
        return false;
    }
}

bool StepMachines::deploying() const
{
    return busy(MachineResult::AccountDeploy) || busy(MachineResult::MediaDeploy);
}

bool StepMachines::free() const
{
    return !busy(MachineResult::Login) && !busy(MachineResult::BoxDeploy) && !deploying()
        && !busy(MachineResult::MediaImport);
}

void StepMachines::deployAccount(int status)
{
    m_accountWaiting = qMax(m_accountWaiting, status);
    if (!free()) {
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Deploiement du compte en attente de la fin des autres operations"));
        return;
    }
    const int asked = m_accountWaiting;
    m_accountWaiting = -1;
    emit signalAccountDeploymentStarts();
    m_accountDeploy->start(asked);
}

void StepMachines::cancel()
{
    // The fetch it may have left waiting must not answer the next one.
    if (m_boxDeploy->cancel())
        download()->release(m_boxDeploy);
}

void StepMachines::holdDuringBoxDownload(HeldRefresh *refresh)
{
    refresh->setHoldWhile([this] { return busy(MachineResult::BoxFolder); });
}

void StepMachines::replayMediaJournal(IndexCopy *copy)
{
    copy->setSettings(m_api);
    copy->setMerge([this](const QString &index, const QString &journal) {
        return m_window->mergeMedia(index, journal);
    });
    m_mediaDeploy->setQuotaRule([copy](int type, qint64 bytes, int usedMo, int maxMo) {
        return copy->fitsQuota(type, bytes, usedMo, maxMo);
    });
}

void StepMachines::setLoginReference(const QString &md5)
{
    m_accountDeploy->setLoginReference(md5);
}

void StepMachines::machineEnded(const QObject *machine)
{
    // A request the machine left in flight would hold every other one.
    download()->release(machine);
    moveOn();
}

void StepMachines::moveOn()
{
    if (!free())
        return;
    if (m_accountWaiting < 0) {
        emit signalFree();
        return;
    }
    // Once the ending machine's tick has returned.
    QMetaObject::invokeMethod(this, [this] {
        if (m_accountWaiting >= 0)
            deployAccount(m_accountWaiting);
    }, Qt::QueuedConnection);
}
