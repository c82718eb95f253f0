#pragma once

#include "MachineResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AccountDeployment;
class BoxDeployment;
class BoxFolderDownload;
class ClassParam;
class CommandReport;
class FileDownload;
class FolderOperations;
class HttpFileApi;
class ListTransfers;
class LoginSequence;
class MediaAlignment;
class MediaDeployment;
class QTimer;
class RevisionCounters;
class SessionDialogs;
class StartupSequence;
class TransferProgress;
class TransferSlots;

// The console's step machines and what ties them, without widgets: it makes
// the start-up, login, box folder download, box / account / media
// deployments and commands, gives each its share of the transfer layer and
// of the one file download (each machine's requests its own), and holds
// their order: an account deployment asked while the login, a box
// deployment or another account or media deployment runs starts when the
// last of them ends, told by their results. Every run of every machine ends
// with one MachineResult, handed on by signalResult. The window answers what
// only it knows (Window) and shows what the machines' signals tell.
class StepMachines : public QObject
{
    Q_OBJECT
public:
    // What the window answers for the machines.
    class Window
    {
    public:
        virtual ~Window();
        // The selected box's server folder (the box list's current item).
        virtual QString selectedBox() const = 0;
        // The box choice of a box deployment: fills the targets; false when cancelled.
        virtual bool chooseBoxes(QStringList *targets) = 0;
        // A journal merged into its index, media rows or administration rows.
        virtual bool mergeMedia(const QString &index, const QString &journal) = 0;
        virtual bool mergeAdmin(const QString &index, const QString &journal) = 0;
        // A list upload began: it can no longer be cancelled.
        virtual void listUploadStarted() = 0;
    };
    // A refresh that would cut the box folder download short (the panel's
    // box status poll): it waits while `hold` answers true.
    class HeldRefresh
    {
    public:
        virtual ~HeldRefresh();
        virtual void setHoldWhile(std::function<bool()> hold) = 0;
    };
    // A copy of the server's media index that this console's unpublished
    // journal is replayed on (what the quota counts), fetched apart.
    class IndexCopy
    {
    public:
        using Merge = std::function<bool(const QString &indexPath, const QString &journalPath)>;
        virtual ~IndexCopy();
        // The account folder, local mode and address are read from `settings` at each fetch.
        virtual void setSettings(const HttpFileApi *settings) = 0;
        virtual void setMerge(Merge merge) = 0;
        // Whether `bytes` more of media `type` fit the account's quota.
        virtual bool fitsQuota(int type, qint64 bytes, int usedMo, int maxMo) const = 0;
    };
    // The panel's parameter files the machines read and write.
    struct Files {
        ClassParam *player = nullptr;
        ClassParam *login = nullptr;
        ClassParam *media = nullptr;
        ClassParam *account = nullptr;
    };
    // The timers the machines tick on (the window's, by their names there).
    struct Timers {
        QTimer *checkFile = nullptr;
        QTimer *login = nullptr;
        QTimer *deploy = nullptr;
        QTimer *deployLogin = nullptr;
        QTimer *deployMedia = nullptr;
        QTimer *command = nullptr;
        QTimer *report = nullptr;
        QTimer *downloadBox = nullptr;
        QTimer *downloadStatus = nullptr;
        QTimer *folder = nullptr;
    };

    StepMachines(HttpFileApi *api, TransferProgress *progress, TransferSlots *transferSlots, const Files &files,
                 const Timers &timers, SessionDialogs *dialogs, Window *window, const QString &workFolder,
                 QObject *parent = nullptr);

    ListTransfers *lists() const { return m_lists; }
    FolderOperations *folders() const { return m_folders; }
    RevisionCounters *revisions() const { return m_revisions; }
    StartupSequence *startup() const { return m_startup; }
    MediaAlignment *media() const { return m_media; }
    FileDownload *download() const;
    LoginSequence *login() const { return m_login; }
    BoxFolderDownload *boxDownload() const { return m_boxDownload; }
    BoxDeployment *boxDeployment() const { return m_boxDeploy; }
    AccountDeployment *accountDeployment() const { return m_accountDeploy; }
    MediaDeployment *mediaDeployment() const { return m_mediaDeploy; }
    CommandReport *commands() const { return m_commands; }

    // The one answer to "is it busy" that the quit question, the panel's
    // buttons and the machines' waits take: the machine of `run` is under
    // way, or its worker still holds the work folder's media index turn
    // (its result not yet taken), or the box of its end is open. What waits
    // for it starts once that box is answered. The media page's import
    // (MachineResult::MediaImport) is busy while its commit holds the turn.
    bool busy(MachineResult::Run run) const;
    // An account or media deployment is busy: what the panel's buttons, the
    // poster list's edits, the box folder download and a put-back wait for.
    bool deploying() const;
    // No machine that an account deployment waits for is busy, nor an
    // import's commit.
    bool free() const;
    // The account deployment (status 1: with the playlists), now when the
    // machines are free, else once they are; two asks while waiting make one
    // run, with the playlists if either asked for them.
    void deployAccount(int status);
    bool accountDeploymentWaiting() const { return m_accountWaiting >= 0; }
    // The overlay's cancel: the box deployment stops, its request dropped.
    void cancel();
    // `refresh` waits while a box folder download runs.
    void holdDuringBoxDownload(HeldRefresh *refresh);
    // `copy` is fetched as the machines' server and gets the media
    // deployment's own journal replay; the media deployment takes its quota
    // rule.
    void replayMediaJournal(IndexCopy *copy);

public slots:
    // The login file this console last stored or read back (its MD5).
    void setLoginReference(const QString &md5);

signals:
    // The start-up read the account: the transfer layer is set for it.
    void signalAccountRead();
    // A transfer sequence gave up; the machines on it have stopped. A code
    // above 0 is a connection error still to show.
    void signalSequenceFailed(int code);
    // An account deployment is about to start (the window reads its rows first).
    void signalAccountDeploymentStarts();
    // The last running machine ended: nothing waits any more.
    void signalFree();
    // A run of one of the machines ended (each run once), before the
    // machines' order moves on.
    void signalResult(MachineResult result);
    // That run's end is told and answered: it is no longer busy.
    void signalOver(MachineResult::Run run);

private:
    void makeTransfers(TransferSlots *transferSlots, const Timers &timers);
    void makeSession(TransferSlots *transferSlots, const Timers &timers);
    void makeDeployments(const Timers &timers);
    // Each run's result handed on, then the order moved on by it.
    template <typename... Machine>
    void resultsOf(Machine *...machines);
    void runEnded(const MachineResult &result);
    // A machine ended: a waiting account deployment may start.
    void machineEnded(const QObject *machine);
    // Nothing runs any more: the waiting account deployment starts, or signalFree.
    void moveOn();
    // The download errors of `machine`'s own requests reach it alone.
    template <typename Machine>
    void downloadFor(Machine *machine);
    HttpFileApi *m_api;
    TransferProgress *m_progress;
    Files m_files;
    SessionDialogs *m_dialogs;
    Window *m_window;
    QString m_work;
    ListTransfers *m_lists = nullptr;
    FolderOperations *m_folders = nullptr;
    RevisionCounters *m_revisions = nullptr;
    StartupSequence *m_startup = nullptr;
    MediaAlignment *m_media = nullptr;
    LoginSequence *m_login = nullptr;
    BoxFolderDownload *m_boxDownload = nullptr;
    BoxDeployment *m_boxDeploy = nullptr;
    AccountDeployment *m_accountDeploy = nullptr;
    MediaDeployment *m_mediaDeploy = nullptr;
    CommandReport *m_commands = nullptr;
    int m_accountWaiting = -1;
    // The runs whose end is being shown (inside signalResult), innermost last.
    QVector<MachineResult::Run> m_shown;
};
