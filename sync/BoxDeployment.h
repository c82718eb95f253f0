#pragma once

#include "BoxPutBack.h"
#include "MachineResult.h"
#include "ReadBack.h"
#include "RevisionCounters.h"
#include "StepTimeout.h"
#include "TargetCheck.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class BoxFileOrigin;
class ClassParam;
class HttpFileApi;
class ListTransfers;
class QTimer;
class StepDriver;

// The box deployment: the user chooses the target boxes; the selected box's
// server copy of PLAYER.orvex is fetched and its revision counter checked,
// then every other target's (TargetCheck: CheckParallel at a time, judged
// in the targets' order, one question naming those another desk changed);
// the share page is published when the poster list asks for one; media the
// index no longer holds are cleared from the posters; then each chosen box
// in turn has its PLAYER.orvex and INFO.orvex checked again (a run the user
// cancels there sends the box nothing), keeps what it sends in the work
// folder, receives the files of DATA/, PLAYER.orvex last (each of the two
// fetched once more just before it goes, once the box's earlier uploads
// have landed: a change another console made meanwhile is asked), and reads both
// back (ReadBack: a second read a short moment after the first; a read
// without an answer or with a damaged one, three times, leaves the files
// sent but unchecked, kept for the next selection or login). The first
// read follows the box's upload; the next box goes while that moment
// passes, and the second reads of all the boxes come once the last box is
// sent, each at least that moment after its own box's first read: a fleet
// costs its transfers plus one pause, and a file not shown at its second
// read is named by box at the end, with no success. Whatever
// lands later is found by the check of the next deployment or selection of
// the box, after a restart too (RevisionCounters). A put-back run
// (BoxPutBack) goes by the same steps from the check before the box's first
// upload on. Widget-free: the panel
// answers the hooks and shows what the signals ask. The 50 ms timer is the
// panel's.
class BoxDeployment : public QObject
{
    Q_OBJECT
public:
    static constexpr int ScanMs = 5000;
    // Tries of the server copy's fetch, and the connection error then shown.
    static constexpr int FetchTries = TargetCheck::FetchTries;
    static constexpr int FetchErrorCode = 9;
    // Targets' server copies fetched at once by the check before the sending.
    static constexpr int CheckParallel = TargetCheck::CheckParallel;

    // The steps, numbered as the log shows them.
    enum Step : int {
        Choose = 0,           // the box choice
        Connect = 1,
        FetchSelected = 2,    // the selected box's server copy of PLAYER.orvex
        CheckSelected = 3,    // its revision counter and checksum
        NextTarget = 4,       // every other target's server copy
        FetchTarget = 5,
        AskChanged = 6,
        Share = 40,           // the share page, when the poster list asks for one
        SharePage = 41,
        ShareFolder = 42,
        ShareFolderWait = 43,
        SharePicture = 45,
        SharePictureWait = 46,
        PutPicture = 47,
        StampPicture = 48,
        PutStampedPicture = 49,
        PutPage = 50,
        StampPage = 51,
        PutStampedPage = 52,
        IndexStart = 60,      // the account's media index as it stands now
        IndexFetch = 61,
        MediaEdits = 70,      // the posters cleaned against that index, once
        NextBox = 71,         // each target in turn from here
        RaiseList = 72,
        PutFiles = 73,
        BoxDone = 74,
        Rescan = 75,
        ListRaised = 76,      // the raised poster list written (BoxFileOwner)
        KeepSent = 77,        // what goes to the box kept before it goes
        RescanWait = 78,
        Done = 80,
        ListStart = 90,       // before the box's first upload: its lists checked again
        ListFetch = 91,
        ListCheck = 92,
        PutList = 93,         // PLAYER.orvex last
        ReadBackStart = 94,   // both read back, twice
        ReadBack = 95,
        ReadBackCheck = 96,
        InfoFetch = 97,
        InfoCheck = 98,
        ReadInfo = 99,
        ReadWait = 100,
        BoxAsk = 101,
        PutInfo = 102,        // INFO.orvex alone, in its place among the files
        PutRest = 103,        // the files after it
        InfoAgain = 104,      // a shared file checked again once the box's
        ListAgain = 106,      // earlier uploads have landed, just before it goes
        SecondReads = 107,    // every box sent, each read back a second time
        PutBackStart = 108,   // a put-back run, once the shared transfers are free
    };

    BoxDeployment(HttpFileApi *api, ListTransfers *lists, RevisionCounters *revisions, ClassParam *player,
                  QTimer *timer, QObject *parent = nullptr);
    ~BoxDeployment() override;

    void setWorkFolder(const QString &folder)
    {
        m_work = folder;
        m_putBack.setWorkFolder(folder);
        m_check.setWorkFolder(folder);
    }
    void setAccountName(const QString &name) { m_account = name; }
    // Text of the box list's current item: the selected box's server folder.
    void setSelectedBox(std::function<QString()> selected) { m_selected = std::move(selected); }
    // The box choice: fills the targets; false when cancelled.
    void setChooser(std::function<bool(QStringList *)> choose) { m_choose = std::move(choose); }
    // One call per tick, true once the file is in place (slotTelechargerFichier).
    void setDownloader(std::function<bool(QString, QString, QString, QString)> download)
    {
        m_download = std::move(download);
    }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Opens the stamped share page; QDesktopServices by default.
    void setOpener(std::function<void(const QString &)> open) { m_open = std::move(open); }
    // The media this console published that the fetched index (its path)
    // may have lost to another console's late upload: the posters keep them.
    void setKeptMedia(std::function<QStringList(QString)> kept) { m_keptMedia = std::move(kept); }
    // A put-back run waits while this is true (another run holds the
    // transfer list and the server folder).
    void setWaitWhile(std::function<bool()> busy) { m_putBack.setWaitWhile(std::move(busy)); }

    int step() const { return m_step; }
    QTimer *timer() const { return m_timer; }
    QStringList targets() const { return m_targets; }
    // A run under way, or one asked to start once it has ended.
    bool running() const;
    // Running, or a put-back or resend waiting for the run under way.
    bool sendsKept() const { return running() || m_putBack.waiting(); }
    // While the window asks whether to quit, the result of a run that
    // succeeds is kept back (no word over the question, so its answer is
    // acted on at once); released, it is handed on then; dropped, it is
    // handed on as told (the console stops).
    void holdEnd();
    void releaseEnd();
    void dropEnd();

    // Poster media the index no longer holds are cleared; entries keep their
    // places. Skipped (false) when the index cannot be read.
    // `indexPath`: the index to clean against, TEMP/MEDIA.orvex when empty.
    static bool checkPlayerVsMedia(const QString &work, const QString &indexPath = QString());
    // The media the index `indexPath` lists (TEMP/MEDIA.orvex when empty)
    // and `alsoKnown` (media kept whether the index lists them or not);
    // false when the index cannot be read.
    static bool knownMedia(const QString &work, const QString &indexPath, const QStringList &alsoKnown,
                           QSet<QString> *known);
    // The keys that clear from the poster list `player` the media `known`
    // lacks, in checkPlayerVsMedia()'s order; nothing is written. `goneNames`,
    // when given, receives the media named there that `known` lacks.
    static QList<QPair<QString, QString>> clearedMedia(const QString &player, const QSet<QString> &known,
                                                       QStringList *goneNames = nullptr);
    // Plain files of the folder sorted by name ignoring case.
    static QStringList ListFileFromFolder(const QString &folder);
    // Drops the files a box deployment never sends and puts PLAYER.orvex last.
    static QStringList arrange(QStringList names);
    // Arguments of the box choice: the categories other than "PLAYLIST" and
    // for each one found in CATEGORYLIST its CATEGORYELEMENTS row.
    // The question naming the targets whose list is not the one this desk
    // knows there (`byOthers`: another desk surely changed them; `putBack`:
    // they hold the list this desk put back there last); the same
    // when some lists read damaged at every try (TargetCheck).
    static QString changedText(const QStringList &boxes, const QStringList &byOthers = QStringList(),
                               const QStringList &putBack = QStringList())
    {
        return TargetCheck::changedText(boxes, byOthers, putBack);
    }
    static QString damagedText(const QStringList &damaged, const QStringList &changed = QStringList(),
                               const QStringList &byOthers = QStringList())
    {
        return TargetCheck::damagedText(damaged, changed, byOthers);
    }
    // The selected box's folder download failed (`why`) or did not end.
    static QString notLoadedText(const QString &box, const QString &why);
    // The server's copy fetched before the sending is another box's or
    // older than the one this console saw there.
    static QString refusedCopyText(const QString &why);
    static void choiceLists(ClassParam *login, const QStringList &categoryItems, QStringList *names,
                            QStringList *elements);

public slots:
    // "Déployer": step 0, timer started.
    void start();
    // The files this console sent `boxes` last put back from their kept
    // copies; after the run under way, if any.
    void putBack(const QStringList &boxes);
    // The same copies sent again where the server's list was found damaged
    // (a send of this console's cut on its way): kept as an ordinary send,
    // the damaged copy replaced without a question, another desk's whole
    // list found there since asked about. Its success is told by whoever
    // found the damage.
    void resend(const QStringList &boxes);
    // The overlay's cancel: the deployment stops; true when it ran.
    bool cancel();
    // The window quits: the deployment stops as cancel() stops it, but a
    // put-back run's boxes not yet taken stay answered, their copies kept,
    // for the next login to put back unasked (a deployment of the server's
    // list would send the other desk's).
    bool stopForQuit();
    // A put-back (or resend) run is the one under way.
    bool puttingBack() const { return m_putBack.running(); }
    // A transfer sequence gave up (its error box has been shown).
    void sequenceFailed();
    // A local file error inside this machine's own download: the run ends
    // once (the download would otherwise start over forever), its result
    // carrying that reason unless its box was shown already.
    void downloadFailed(MachineResult::Reason reason, bool told);
    void slotProcessDeploy();
    void slotSavePictureTermine() { m_pictureSaved = true; }

signals:
    void signalMessageOnlyON(QString text, double overall, double file, bool bars, bool spin);
    void signalMessageOnlyOFF();
    // The overlay's deploy picture and box label; empty hides them.
    void signalDeployBox(QString box);
    void signalUpdateHDImage(int poster);
    // The share page's errors, told on the way: the run goes on without it.
    void signalError(QString text);
    // The run's result, once per run: done (the boxes chosen), failed or
    // refused (with a reason and what it names, a connection error's
    // number, or told already: a declined question, the transfer layer's
    // box), cancelled (the choice or the overlay).
    void signalResult(MachineResult result);

private:
    // A run under way (a put-back or a resend waiting for the transfers too).
    bool underWay() const;
    // A put-back or a resend of `boxes`' kept copies.
    void sendKept(const QStringList &boxes, bool resend);
    // A run from `step`, nothing of the last one's reads left.
    void begin(int step);
    // Its first contact with the server: the band says so, nothing fetched yet.
    void connecting();
    // The run stops on what m_end holds (a failure told already when it
    // holds nothing).
    void stop(MachineResult::Code code = MachineResult::Failed);
    // The run ends here, nothing more to tell of its files.
    void halt(MachineResult::Code code = MachineResult::Failed);
    // The run's result, from m_end: its boxes, unless m_end names some,
    // are the boxes chosen (done) or those not sent.
    void ended(MachineResult::Code code);
    // The result handed on; what waited for the run's end goes.
    void tell(const MachineResult &result);
    // The run ends before anything is sent, on `reason`, told by its result.
    void refuse(MachineResult::Code code, MachineResult::Reason reason, const QString &detail,
                const QStringList &named = QStringList());
    void runStep();
    QString readPlayer(const QString &key) const;
    bool put(const QString &localPath, const QString &name, int next);
    // DATA/<name> alone, then step `next`; the files listed for the box.
    bool putAlone(const QString &name, int next);
    bool putListed();
    bool copyStamped(const QString &name, const QString &stamped);
    // Fetches `box`'s PLAYER.orvex into the work folder: 1 there (or no
    // server copy), 0 pending, -1 given up (the run has ended). A
    // `readBack` fetch counts no tries: 2 when this one failed.
    // With `damaged`, a copy answered damaged at every try is 1 too, no
    // copy left, and `*damaged` set.
    int fetchPlayer(const QString &box, const QString &name = QStringLiteral("PLAYER.orvex"), bool readBack = false,
                    bool *damaged = nullptr);
    // What the read-back reads back: the sizes of the files sent.
    qint64 sentBytes() const;
    // The folder the files sent to `box` come from: DATA/, or its kept copies.
    QString source(const QString &box) const { return m_putBack.source(box); }
    // What went to `box` becomes what this console knows of it.
    bool remembers(const QString &box) const { return m_putBack.remembers(box, m_selected ? m_selected() : QString()); }
    // A read-back try failed (`finding`: how): tried again after ReadBack's
    // wait, or at the last try the box is unchecked.
    void readFailed(MachineResult::Finding finding);
    // The read-back had no answer, or a damaged or stale one, every try: the run ends saying so.
    void unchecked();
    // The check of the targets could not trust a read, or get one: the run
    // ends as `pass` says, before anything is sent.
    void checkStopped(TargetCheck::Pass pass);
    // What the read-back showed on `box` (its copies in `folder`) is what
    // this console saw there last.
    void seenOnServer(const QString &box, const QString &folder);
    // A box whose first read showed its files, waiting for its second.
    struct SecondRead {
        QString box;
        bool list = false;
        bool info = false;
        int counter = 0;
        QString listSum;   // what was sent
        QString infoSum;
        QString beforeSum; // the list it replaced
        ::ReadBack readBack;
    };
    // The box read back now (its first read, or its second).
    QString readBox() const;
    // The next box's second read, or the end of the run.
    void nextSecondRead();
    // A box sent whose read-back will not show it (no answer, or the run
    // stops first): believed there, kept for the next check.
    void believeSent(const SecondRead &r);
    void leaveSecondReads();
    // A local file of the run could not be written: the run ends, saying
    // which disk and file, before anything more is sent.
    void writeFailed(const QString &file, const QString &why);
    // `file` fetched again just before it goes (`sum`, null: absent) is no
    // longer the copy the check before the box's uploads saw: read again,
    // then the user decides. True to send it, what is kept then replacing
    // that copy; false to fetch it again, or the run ended.
    bool sendAfterChange(const QString &file, const QString &sum);
    // `sum`, a shared file of the box as just fetched, is another copy than
    // the one the run knows: true to read it again first (the same bytes
    // twice are the server's; after MostReads reads the last one stands).
    bool readAgain(const QString &sum);
    // The question when the box's files changed since the check, just
    // before they go: the box named, with the posters the server's list
    // read last holds that the list sent does not.
    QString lateText();
    // DATA/PLAYER.orvex raised above `box`'s server counter, in one write
    // with the media edits made of the list as that write finds it, handed
    // to the work folder's BoxFileOwner.
    void raiseList(const QString &box);
    // The raised list's write answered: false (the run ended, told) when it
    // was not made. A run that ends waits for its answer (takeRaise).
    bool listRaised();
    void takeRaise();
    // The kept copy of `box`'s list put back, cleared of the media the
    // account's index no longer holds: false (the run ended, told) when it
    // could not be written.
    bool clearKeptCopy(const QString &box);
    // What goes to the box kept, with its bytes, before it goes.
    void keepSent();
    // The counter `box`'s list goes above: every counter seen for it.
    int counterFloor(const QString &box);

    HttpFileApi *m_api;
    ListTransfers *m_lists;
    RevisionCounters *m_revisions;
    ClassParam *m_player;
    QTimer *m_timer;
    QString m_work;
    // What this console saw of the boxes' shared files: read once per run.
    std::unique_ptr<BoxFileOrigin> m_origins;
    BoxFileOrigin &origins();
    QString m_account;
    std::function<QString()> m_selected;
    std::function<bool(QStringList *)> m_choose;
    std::function<bool(QString, QString, QString, QString)> m_download;
    std::function<QDateTime()> m_clock;
    std::function<void(const QString &)> m_open;
    std::function<QStringList(QString)> m_keptMedia;
    // The put-back or resend run, and those asked while a run went.
    BoxPutBack m_putBack;
    // "Déployer" asked while a put-back or a resend ran: the choice opens once it ends.
    bool m_startWaiting = false;
    // The box's list read damaged at every try before its first upload.
    bool m_serverDamaged = false;
    // The selected box's list read damaged at every try.
    bool m_selectedDamaged = false;
    // What the run knows of its targets before it sends.
    TargetCheck m_check;

    int m_step = 0;
    QStringList m_targets;
    QString m_network;
    QString m_linkFolder;
    QString m_stamp;
    bool m_pictureSaved = false;
    bool m_shareOk = true;
    bool m_holdEnd = false;
    // The boxes of the run, as chosen.
    QStringList m_chosen;
    // What the result of the run that stops tells; a result kept back.
    MachineResult m_end;
    bool m_endHeld = false;
    MachineResult m_heldResult;
    int m_fetchTries = 0;
    // Targets the user chose to deploy over another desk's change.
    QSet<QString> m_overwritten;
    int m_sent = 0;
    RevisionCounters::Raise m_raise;
    QFutureWatcher<QString> m_raiseWatch;
    bool m_raising = false;
    bool m_withPlayer = false;
    bool m_withInfo = false;
    // The check before the box's first upload found another console's change.
    bool m_boxChanged = false;
    // Checksum of the server's INFO.orvex fetched before the box's uploads.
    QString m_infoBeforeSum;
    ::ReadBack m_readBack;
    // Whether the read-back's fetch under way has its bounds.
    bool m_readFetching = false;
    // What the last failed read-back try brought: nothing, a damaged copy, a stale one.
    MachineResult::Finding m_readFailure = MachineResult::Unchecked;
    // A list other than expected (sent, or read by the check), read once:
    // its checksum, until read again; the reads of the file so far.
    QString m_lowerRead;
    int m_reads = 0;
    bool m_uploaded = false;
    // Checksum of the server copy fetched just before the poster list went.
    QString m_beforeSum;
    // The box's files sent after INFO.orvex, and whether any upload went
    // since the box's shared files were last checked.
    QStringList m_restFiles;
    bool m_sentSinceCheck = false;
    // The box's files are kept and on their way (until the read-back).
    bool m_sending = false;
    QList<SecondRead> m_secondReads;
    // The second reads are under way; what they found wrong, by box.
    bool m_secondPhase = false;
    QVector<MachineResult::Found> m_secondErrors;
    // The media the run's poster lists may name; none are cleared when the index could not be read.
    QSet<QString> m_knownMedia;
    bool m_cleanMedia = false;
    QStringList m_kept;
    StepTimeout m_scan;
    StepDriver *m_driver;
};
