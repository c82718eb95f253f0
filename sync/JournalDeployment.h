#pragma once

#include "MachineResult.h"
#include "ReadBack.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>

class HttpFileApi;
class MediaIndexTurn;
class ListTransfers;
class StepDriver;
class QTimer;

// What the account and media deployments share: the fetched media index,
// checked before a local journal is replayed on it, fetched again before
// and after the upload so that another console's index is merged on rather
// than overwritten, and the end of the machine when that cannot be done or
// a file cannot be written here.
class JournalDeployment : public QObject
{
    Q_OBJECT
public:
    JournalDeployment(HttpFileApi *api, ListTransfers *lists, QTimer *timer, QObject *parent = nullptr);
    ~JournalDeployment() override;

    void setWorkFolder(const QString &folder) { m_work = folder; }
    // One call per tick, true once the file is in place (slotTelechargerFichier).
    void setDownloader(std::function<bool(QString, QString, QString, QString)> download)
    {
        m_download = std::move(download);
    }
    // The journal merge: false keeps the journal (the index could not be written).
    void setMerge(std::function<bool(QString, QString)> merge) { m_merge = std::move(merge); }

    bool running() const;
    // Another run holding the shared transfer list and folder (a box
    // download): a run not yet begun waits for it to end.
    void setWaitWhile(std::function<bool()> busy) { m_waitWhile = std::move(busy); }
    // Its step timer: a test holds a run at a step with it.
    QTimer *timer() const { return m_timer; }

public slots:
    // A local file error inside this machine's own download: the run ends
    // once, its journal kept, its result carrying that reason unless its
    // box was shown already.
    void downloadFailed(MachineResult::Reason reason, bool told);

public:
    // An index that exists, is not empty and reads with its fingerprint.
    static bool indexReadable(const QString &path);
    // The server's index kept changing under this run (IndexChanged):
    // nothing is lost, the journal goes again with the next run.
    static QString indexChangedText();
    // The server's index was missing, or damaged at every read, before the
    // merge (IndexDamaged): nothing of the journal went into it.
    static QString indexDamagedText();
    // The server still held the copy fetched before the upload
    // (IndexNotArrived): the upload never arrived; the journal goes again
    // with the next run.
    static QString notArrivedText();
    // The index went up but no read of it answered (no answer, an error,
    // or an answer that is not an index): its changes are kept and checked
    // at the next fetch of the index.
    static QString uncheckedText(bool damaged);
    // The server's index was damaged at every read: the run sent it again,
    // rebuilt from this console's last sent index, and read it back whole
    // (IndexRebuilt).
    static QString rebuiltText();
    // The last index this console merged to send, kept across logins until
    // a read-back shows it on the server: what a run rebuilds the server's
    // index from when every read of it comes damaged.
    static QString keptIndexPath(const QString &work);
    // The copies of the index the runs made (fetched, merged to send,
    // fetched again), gone with the work folder's clean-up (a run a kill
    // cut short leaves its own).
    static void dropRunCopies(const QString &work);
    // Test seam: the second read of the index read-back also waits while
    // `hold` says so.
    void holdSecondRead(std::function<bool()> hold) { m_readBack.setHold(std::move(hold)); }
    // Test seam: the settling calls `hold` on the media files' thread once
    // it has read the journal, before it rewrites or removes it.
    void holdSettling(std::function<void()> hold) { m_settleHold = std::move(hold); }

    // Merges made again on a fresh copy before a run gives up.
    static constexpr int MergeRounds = 3;
    // The result's connection error when the index fetch has no answer.
    static constexpr int IndexFetchErrorCode = 9;

signals:
    // Buttons off while it runs.
    void signalBegin();
    // The end's result, once per run: done (with what it could not publish,
    // or its index unchecked), or failed (with a reason or a connection
    // error, or told already by the transfer layer's boxes). The panel puts
    // the buttons back once it has told it.
    void signalResult(MachineResult result);
    void signalMessageOnlyOFF();

protected:
    // The merge of the index and the journal's settling read and write
    // files only: they run on the media files' I/O thread (MediaFileOwner),
    // the run waiting at its step meanwhile, so that a big index costs the
    // event loop nothing. The worker is part of the run: a run ended
    // meanwhile ends with its result (end()). A machine whose overrides run
    // there waits for them first in its own destructor.
    void waitForWorker();
    // At step 0 while another run holds the shared transfer list.
    bool mustWait() const { return m_step == 0 && m_waitWhile && m_waitWhile(); }
    virtual void finish() = 0;
    // Ends the run with finish(): at once, or once its worker's result is
    // in (the steps stop now).
    void end();
    // What finish() tells last: the run's result, with what fail() gave it.
    // A failure without a reason or a connection error was told already. A
    // run tells what it `found`, and a run done an index read-back left
    // unchecked.
    void ended(MachineResult::Run run, bool done, MachineResult::Reason reason = MachineResult::NoReason,
               const QVector<MachineResult::Found> &found = {});
    // Stops the steps and ends the run on `failure` (its reason, items and
    // connection error): finish() tells it in the run's result.
    void fail(const MachineResult &failure);
    // The same for a connection error with that number.
    void connectionFailed(int code);
    // A file of the run could not be written here: the run ends naming the
    // disk, the file and where it stopped, its journal as it was, nothing
    // more sent.
    void writeFailed(const QString &file, const QString &why);
    // Where writeFailed() stopped the run: the reason (and box) of `failure`.
    virtual void stoppedAt(MachineResult *failure) const;
    // The records of `journal` this run merges, written to `copy`: the
    // whole journal here. False with the reason in `why`.
    virtual bool writeMergeCopy(const QString &journal, const QString &copy, QString *why);
    // An index read back that is not the one sent but already holds what
    // this run merged: none here.
    virtual bool showsRun(const QString &index) const
    {
        Q_UNUSED(index)
        return false;
    }
    // The merged index was read back: the merged records leave `journal`;
    // records journalled since the merge stay, numbered from 1. False with
    // the file not written and why; the journal is then as it was.
    virtual bool settleJournal(const QString &journal, QString *file, QString *why);
    int mergedCount() const { return m_mergedCount; }
    // Records kept from earlier runs replayed on the index this run sends,
    // after its journal: none here. False with the reason in `why`.
    virtual bool mergeKept(QString *why)
    {
        Q_UNUSED(why)
        return true;
    }
    // The index rebuilt from the kept copy (keptIndexPath()) is checked
    // against the server's media folders before anything is merged on it:
    // whether those folders were listed (none here: not checked, never
    // rebuilt), and the entries whose file they no longer hold dropped
    // from `index` (on the worker). False with the reason in `why`.
    virtual bool rebuildChecked() const { return false; }
    virtual bool dropUnlisted(const QString &index, QString *why)
    {
        Q_UNUSED(index)
        Q_UNUSED(why)
        return true;
    }
    // The work folder's index turn: held while a worker of any run (or
    // the import's commit) writes the media files.
    MediaIndexTurn *turn() const;
    // The last read-back could not be checked (uncheckedText()); its
    // answer was not an index.
    bool readBackUnchecked() const { return m_unchecked; }
    bool readBackDamaged() const { return m_damaged; }

    // The steps that send the media index, numbered as each run's log
    // shows them, and the step the run goes on with once it is read back.
    struct IndexSteps {
        int fetch;
        int merge;
        int check;
        int put;
        int readBack;
        int after;
    };
    // One call per tick while the run is at one of `steps`: the server's
    // index fetched, TEMP/<journal> replayed on it, the server's index
    // checked again just before the upload (moved: merged again on it),
    // sent, then read back by the ReadBack rule (moved: merged again). A
    // missing or damaged index keeps the journal and ends the run with the
    // box named after `code`; a copy or merge that cannot be written here
    // ends it with writeFailed(). The journal itself stays until the index
    // is read back. False when the run is at none of these steps.
    bool indexStep(const IndexSteps &steps, const QString &journal, const char *code);
    // The server's index as fetched, the run's own copy (in fetchFolder()):
    // this console's index (localIndexPath()) is written by the media files'
    // owner alone, never by a fetch on the window's thread while a worker
    // holds it. It goes with the run's end, as its other copies do.
    QString fetchedPath() const { return m_work + fetchFolder() + QLatin1String("MEDIA.orvex"); }
    // The run's copies of the index are its own: under TEMP/FETCH/,
    // TEMP/SEND/ and TEMP/CHECK/, a folder for each kind of run
    // (runFolder(), "" or "ADMIN/"), so that an account and a media run
    // may go side by side.
    virtual QString runFolder() const { return QString(); }
    QString fetchFolder() const { return QLatin1String("TEMP/FETCH/") + runFolder(); }
    QString checkFolder() const { return QLatin1String("TEMP/CHECK/") + runFolder(); }
    // This console's own index.
    QString localIndexPath() const { return m_work + QLatin1String("TEMP/MEDIA.orvex"); }
    // The index this run merges and sends; this console's once read back.
    QString indexPath() const
    {
        return m_work + QLatin1String("TEMP/SEND/") + runFolder() + QLatin1String("MEDIA.orvex");
    }
    // The server's index fetched again, beside the merged one.
    QString checkPath() const { return m_work + checkFolder() + QLatin1String("MEDIA.orvex"); }
    // The index a read-back found on the server in place of the one sent,
    // holding this run's changes (showsRun()): this console's index stands
    // on it once the run settles, not on the one sent.
    QString shownPath() const { return m_work + checkFolder() + QLatin1String("SHOWN-MEDIA.orvex"); }
    // One call per tick: fetches the account folder's `name` (in its
    // `serverFolder`) into <work>`folder`; with a `checksum`, the copy stays
    // only when it has that checksum. A copy that cannot be written here
    // ends the run (writeFailed) and answers false.
    bool fetchFile(const QString &name, const QString &folder = QStringLiteral("TEMP/"),
                   const QString &serverFolder = QString(), const QString &checksum = QString());
    // This console's own index (TEMP/MEDIA.orvex): the merged one (or the
    // one its read-back found, shownPath()) with what `journal` still holds
    // replayed on it (not published, or journalled since the merge). False
    // with the file not written and why; the index in place is then as it
    // was.
    bool keepLocalIndex(const QString &journal, QString *file, QString *why);
    // One call per tick: `write` (files only: no signal, no widget) is handed
    // to the media files' owner once no other worker holds the index turn,
    // as a part of the run. Done once it wrote; Failed when it could not:
    // `failed` runs, then the run ends by writeFailed() on the file and
    // reason `write` gave.
    enum class Written { Pending, Done, Failed };
    Written writeOnOwner(const std::function<bool(QString *file, QString *why)> &write,
                         const std::function<void()> &failed = {});

    HttpFileApi *m_api;
    ListTransfers *m_lists;
    QTimer *m_timer;
    // One step per tick; a step that moved on is followed at the next turn
    // of the event loop, and so is the end of a transfer.
    StepDriver *m_driver;
    QString m_work;
    std::function<bool(QString, QString, QString, QString)> m_download;
    std::function<bool(QString, QString)> m_merge;
    int m_step = 0;

private:
    bool fetchIndex();
    // Every fetch of the index came damaged: the run goes on from the kept
    // index (keptIndexPath()) when there is one that reads.
    bool rebuildFromKept();
    // The index merged to send, copied to keptIndexPath() (on the worker).
    bool keepSentIndex(QString *file, QString *why);
    // A fetch of the index the merge goes on (the first, or the one just
    // before the upload) is due now: false while a try waits its time.
    bool fetchDue();
    // That fetch came back damaged: true while a further try is due, false
    // once every try was (the index damaged on the server).
    bool fetchedDamaged();
    // The same for a fetch answered with a copy that is not to be merged on
    // (`why`, for the log).
    bool fetchedAgain(const QString &why);
    // Replays TEMP/<journal> on the fetched copy of the index (see indexStep());
    // one call per tick, true once merged.
    bool mergeFetchedIndex(const QString &journal, const char *code);
    // Its files, on the worker: false with m_workDamaged, or m_workFile and
    // m_workWhy, set.
    bool mergeFiles(const QString &journal);
    // One call per tick: `work` (files only: no signal, no widget) runs on
    // the worker; true once it returned, with its answer in `*ok`.
    bool offThread(const std::function<bool()> &work, bool *ok);

    // What a fetch of the server's index again tells, one call per tick.
    enum class IndexCheck {
        Pending,   // fetching, or settling between the two read-backs
        Unchanged, // still the copy merged on (before the upload), or ours (after it)
        Changed,   // another console's index came in between: merge again on it
        Ended,     // the run ended, its journal kept, with a box
        Unchecked, // read back: no try brought an index
        SendAgain  // read back: every try brought the index damaged; sent again once
    };
    // The merged index reached the server (settleJournal): Pending while its
    // files are written, Ended when the run ended on one it could not write.
    IndexCheck journalSent();
    // Its files, on the worker: false with m_workFile and m_workWhy set.
    bool settleFiles();
    // Just before the upload: has the server's index moved since the fetch
    // the merge was made on?
    IndexCheck checkBeforeUpload();
    // After the upload, read back by the ReadBack rule (an upload another
    // console started earlier may land late): Unchanged once the server
    // holds what was sent, or an index that already holds this run's
    // changes, the journal's merged records then gone; Ended when it still holds the copy
    // fetched before the upload. A read that brings no index is tried again,
    // ReadBack::Tries in all; then the run goes on as sent but unchecked
    // (readBackUnchecked()), its records kept for the next fetch.
    IndexCheck readBack();
    // The step after a check: `next` when the server holds the index
    // expected, the merge step `merge` when it moved, the same step otherwise.
    void stepOn(IndexCheck check, int next, int merge);
    // The failure of a run that keeps its journal because of the server's
    // index, with the run's code.
    MachineResult indexFailure(MachineResult::Reason reason) const;
    std::function<bool()> m_waitWhile;
    std::function<void()> m_settleHold;
    // `readingBack`: after the upload, where the copy fetched before it
    // means the upload never arrived.
    IndexCheck checkServerIndex(const QByteArray &expected, bool readingBack);

    // How the run failed, for its result (fail()).
    MachineResult m_failure;
    // The fetched index the merge was made on, and the run's code for a
    // damaged index.
    QByteArray m_base;
    QString m_code;
    int m_rounds = 0;
    ReadBack m_readBack;
    // The tries of the fetch the merge is made on, while its answers come
    // damaged.
    ReadBack m_fetchReads;
    bool m_fetchReading = false;
    // The fetch under way has its bounds.
    bool m_fetchLimited = false;
    // The size of the index sent, and whether the read-back's fetch under
    // way has its bounds.
    qint64 m_sentBytes = 0;
    bool m_readFetching = false;
    // The read-back of the index sent has started; the index went a second
    // time after it was read back damaged.
    bool m_readStarted = false;
    bool m_sentAgain = false;
    // Reads of the read-back that brought the index itself cut or altered.
    int m_brokenReads = 0;
    bool m_unchecked = false;
    bool m_damaged = false;
    // The merge goes on the kept index, the server's being damaged; and the
    // index so rebuilt was read back whole.
    bool m_rebuilding = false;
    bool m_rebuilt = false;
    // How far the index went: 0 not sent, 1 sent, 2 read back.
    int m_indexStage = 0;
    QFutureWatcher<bool> m_worker;
    bool m_workerBusy = false;
    // The run was ended while its worker wrote: finish() comes with its result.
    bool m_endWaits = false;
    bool m_waitingTurn = false;
    // The journal merged, while its settling is under way.
    bool m_settling = false;
    QString m_settled;
    // How the worker's files went: the index fetched was damaged, or a file
    // (m_workFile) could not be written (m_workWhy).
    bool m_workDamaged = false;
    QString m_workFile;
    QString m_workWhy;
    // The journal as it was merged, and its record count.
    QString m_journal;
    QByteArray m_merged;
    int m_mergedCount = 0;
};
