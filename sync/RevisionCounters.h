#pragma once

#include "KeptChanges.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class ClassParam;

// The revision counters (key ID) of the poster list file DATA/PLAYER.orvex
// and of the media index TEMP/MEDIA.orvex: read when the files arrive,
// compared with the box's server copy before a deployment, raised on each
// upload. Per box it also keeps the checksum of the poster list this
// console last fetched or sent: two consoles may write the same counter.
// What it sent to a box (PLAYER.orvex, INFO.orvex) is kept in the work
// folder (KeptChanges, TEMP/KEPT-BOXES.json) until a fetch shows it
// replaced and the user was told: a restart does not forget it. The bytes
// sent are kept beside it (TEMP/SENTFILES/<box>/), so that a file another
// desk replaced after it was seen there can be put back.
// The two ClassParam objects are the panel's long-lived ones.
class RevisionCounters : public QObject
{
    Q_OBJECT
public:
    RevisionCounters(ClassParam *player, ClassParam *media, QObject *parent = nullptr);

    // Work folder, ending in "/"; what was kept there is read.
    void setWorkFolder(const QString &folder);
    // What could not be read of the kept box records at the last
    // setWorkFolder(), in words for the user (empty: read whole); told once.
    QString takeKeptFileError() { return std::exchange(m_keptError, QString()); }
    // Asked when a fetched copy's counter differs: true to go on.
    void setQuestion(std::function<bool(const QString &)> ask) { m_ask = std::move(ask); }
    bool ask(const QString &text) const { return m_ask && m_ask(text); }

    // "NULL", empty or not a base-10 number: 0.
    static int counterOf(const QString &value);

    int playerCounter() const { return m_player; }
    int mediaCounter() const { return m_media; }

    // `box`: the folder the poster list came from; its counter is kept for
    // later deployments to it, with the checksum of its INFO.orvex.
    // `doubtful`: the list was taken only because two reads agreed on
    // another box's list: a deployment does not take it for the box's list
    // on the server.
    void getIDfilePlayer(const QString &box = QString(), bool doubtful = false);
    bool loadedOnDoubt(const QString &box) const { return m_doubtLoaded.contains(box); }
    void getIDfileMedia();
    bool checkIDfile(const QString &file, int expected);
    // Raises the counter of DATA/PLAYER.orvex. Only the box selected in the
    // panel is remembered: its server copy is the one checked next time.
    void AjouteIDfilePlayer(bool selectedBox = true);
    // Raises the counter of TEMP/MEDIA.orvex: its write handed to the media
    // files' owner, not waited for.
    void AjouteIDfileMedia();

    // Counter of a parameter file read afresh (0 when unreadable).
    static int fileCounter(const QString &file);
    // What a write of the poster list makes of it as it stands then (its
    // path given): the keys to write besides the counter.
    using ListEdits = std::function<QList<QPair<QString, QString>>(const QString &list)>;
    // Writes into DATA/PLAYER.orvex, in one write with `edits`, a counter
    // above both the file's own and `floor` (every counter seen for the
    // box, so that every server change raises it and every other console
    // is asked, and no console takes it for an older copy); nothing is
    // remembered yet. The list is read, changed and written in one step on
    // the work folder's BoxFileOwner thread, after every write handed in
    // before (an import's rename of the posters): nothing written between
    // a read and its write is lost. `raise.written` answers once it is
    // made and read back (empty), or why not (the keys cannot be stored,
    // the file cannot be read or written), the file then unchanged;
    // raised() takes the values written.
    struct Raise {
        int counter = 0;
        QFuture<QString> written;
        // Filled on the owner's thread: read once `written` has answered.
        std::shared_ptr<QList<QPair<QString, QString>>> values;
    };
    void raisePlayer(int floor, const ListEdits &edits, Raise *raise);
    void raised(const Raise &raise);
    // The poster list carrying `counter`, whose bytes have `checksum`,
    // reached `box`'s server folder.
    void rememberPlayer(const QString &box, int counter, bool selectedBox, const QString &checksum);
    // The INFO.orvex whose bytes have `checksum` (null: none) reached `box`.
    void rememberInfo(const QString &box, const QString &checksum);
    // `copy`, a server copy of `box`'s poster list fetched just now, is not
    // the one this console last fetched or sent: another counter, or the
    // same counter with other bytes. False for a box never seen.
    bool serverChanged(const QString &box, const QString &copy) const;
    // `copy`, `box`'s list read just now, was written over the list this
    // console sent there and saw there (kept or watched): other bytes with
    // a counter above the one sent. Only then does it know that another
    // desk changed the box; a list it only fetched may have been a wrong
    // answer.
    bool writtenOverSeen(const QString &box, const QString &copy) const;
    // `copy`, `box`'s list read just now, is the list this console put back
    // there last (kept as sent): what the server holds is its own send, not
    // another desk's, whatever list the panel loaded before.
    bool putBackShown(const QString &box, const QString &copy) const;
    // `copy`, `box`'s list read just now, is a state this console itself
    // replaced there: a counter below the one its last send carried, or the
    // very list that send replaced. No desk's ordinary work brings that
    // back, a lagging replica's answer does: read again; read twice so, it
    // is told as an older list than this desk's, never as another desk's.
    bool olderThanSent(const QString &box, const QString &copy) const;
    static QString olderThanSentText(const QString &box);
    // `copy` (absent: no server copy), `box`'s INFO.orvex fetched just now,
    // is not the one this console last fetched or sent. False for a box
    // never seen.
    bool infoChanged(const QString &box, const QString &copy) const;

    // The box files this console sends to `box`: kept in the work folder
    // before they go, each with the checksum of the server copy it
    // replaces (null: none) and the checksum sent. False when the kept file
    // could not be written (`error` says why): nothing may go then.
    struct Sent {
        QString file;   // "PLAYER.orvex" or "INFO.orvex"
        QString before;
        QString after;
        QString from = QString(); // the file sent, whose bytes are kept as its copy (empty: none)
        // The server copy it replaces, as fetched (empty: none at hand). A
        // put-back's list keeps what that list holds apart from its counter:
        // the other desk's answer to its own question brings it back under
        // another counter than the one this desk replaced.
        QString replaced = QString();
    };
    // How the files go: an ordinary deployment; over another desk's change
    // on purpose; or put back (MergeRule::isPutBack). The last two stay
    // kept once the server shows them, so that the other desk's put-back
    // over them is told here.
    enum How { Deployed, Over, PutBack };
    bool keepSent(const QString &box, int counter, const QList<Sent> &files, QString *error, How how = Deployed);
    // The copy of `file` last sent to `box`, whole or not. Written on the
    // BoxFileOwner's thread: settleCopies(box) before reading.
    static QString sentCopy(const QString &work, const QString &box, const QString &file = QString());
    // Returns once what was handed to the BoxFileOwner for the copies of
    // `box` has been made: the writes and removals handed in for other
    // boxes after them (a fleet's) are not waited for.
    void settleCopies(const QString &box) const;
    // The files kept for `box` are settled: the user was told they were
    // replaced. `files`: those only (all when empty). Their copies go too,
    // but those `held` for the question offering to put them back.
    void dropSent(const QString &box, const QStringList &files = QStringList(),
                  const QStringList &held = QStringList());
    // The copies held for that question go: the other desk's files stay.
    void dropCopies(const QStringList &boxes);
    // The user answered yes to putting back `boxes`' held copies: the answer
    // is kept in the work folder (TEMP/KEPT-PUTBACK-BOXES.txt, a line per
    // box answered, "/<box>" once taken, added at its end and compacted
    // once it holds much more than it keeps) and their copies stay until
    // the put-back run keeps what it sends or ends (putBackTaken), so that
    // a kill meanwhile forgets neither.
    void answerPutBack(const QStringList &boxes);
    void putBackTaken(const QStringList &boxes);
    // The boxes a console stopped before their put-back was taken, answered
    // yes before this one started: given once, to be put back unasked.
    QStringList takeUnfinishedPutBacks();
    static QString putBackAnsweredPath(const QString &work);
    // Copies of files no longer kept, nor held by a question, go.
    void pruneCopies();
    // The read-back showed the file sent to `box` (`checksum`) twice.
    void markSeen(const QString &box, const QString &file, const QString &checksum);
    // The user was told the run sending `box`'s kept files failed.
    void failedSent(const QString &box);
    // The files kept for `box` are settled by `folder`, its folder fetched
    // just now: what the folder shows is what this console knows of the
    // box from now on, after a restart too. The copies of the files go,
    // but those `held` for the question offering to put them back.
    void settleSent(const QString &box, const QString &folder, const QStringList &held = QStringList());
    // Neither fetched nor sent by this console since its start, nor kept,
    // nor settled: whatever the box's list is, this console has not seen it.
    bool unseen(const QString &box) const;
    // The counter of `box`'s list as this console last fetched or sent it (0: unknown).
    int knownCounter(const QString &box) const;
    // The poster list this console sent to `box` was never seen there, its
    // run not told failed, and its bytes are kept whole: a server copy found
    // damaged is this send cut on its way, which goes again from that copy.
    bool resendable(const QString &box) const;
    // `copy`, `box`'s list fetched before a resend, is neither the list kept
    // as sent there nor the one it replaced: another desk's since.
    bool otherThanSent(const QString &box, const QString &copy) const;
    // The boxes this console sent files to that no fetch showed replaced yet.
    QStringList sentBoxes() const;
    // Those, then the boxes whose list this console settled and still
    // watches (at most KeptChanges::kWatched): what the login's check fetches.
    QStringList boxesToCheck() const;
    // What `folder`, `box`'s folder as fetched (PLAYER.orvex, INFO.orvex),
    // tells of the files kept for it. Settled silently: a file shown, a
    // send never seen there whose run was told failed while the server
    // still holds what it would have replaced, and a list whose counter is
    // above the one sent (another desk's later work built on it).
    struct SentVerdict {
        QStringList replaced;    // another desk's file in place of this console's, PLAYER.orvex first
        // Replaced after the server was seen holding it, its copy whole:
        // this console may put it back (not in `replaced`).
        QStringList offered;
        bool notArrived = false; // sent, never seen, the server still at what it replaced
        bool removed = false;    // the box folder is gone: an administrator removed the box
        // Put back here, then set back by the other desk to the file this
        // one replaced (its own put-back): told, never asked again.
        QStringList putBackOver;
    };
    SentVerdict judgeSent(const QString &box, const QString &folder) const;

    // Whether DATA/ holds a whole box folder: the box selection's download
    // marks it loading, then arrived (empty) or failed with its reason.
    void setFolderFailure(const QString &why) { m_folderFailure = why; }
    QString folderFailure() const { return m_folderFailure; }

    static QString questionText();

    // The boxes the login's check of kept boxes has still to judge.
    void setAwaitingCheck(const QStringList &boxes);
    void checkedBox(const QString &box) { m_awaitingCheck.remove(box); }
    // True while one of `boxes` still awaits that check: each such box is
    // asked for first (signalCheckFirst), and the caller waits.
    bool checkPending(const QStringList &boxes);
    // A run starts choosing its boxes: what the check settled for the last one is forgotten.
    void startRun() { m_changedWhileAwaited.clear(); }
    // The check judged `box` while a run waited for it, and found a list
    // other than the one this desk knew when the run was chosen.
    bool changedWhileAwaited(const QString &box) const { return m_changedWhileAwaited.contains(box); }

signals:
    void signalCheckFirst(QString box);

private:
    struct Known {
        int counter = 0;
        QString checksum;
    };
    int raise(ClassParam *param, const QString &file);
    // The copy of a kept file holds the bytes sent.
    bool copyWhole(const KeptChanges::Change &kept) const;
    // Sent over another desk's change on purpose, or put back.
    static bool staysShown(const KeptChanges::Change &kept);
    // The list this console settled on `box` and still watches (an empty key: none).
    KeptChanges::Change watchedList(const QString &box) const;
    // Copies of `box` not kept and not `held` go.
    void pruneCopies(const QString &box, const QStringList &held);
    void pruneCopies(const QStringList &boxes, const QStringList &held);
    // `task`, handed to the BoxFileOwner, is the last one touching the copies of `boxes`.
    void copiesTouched(const QStringList &boxes, const QFuture<QString> &task);

    ClassParam *m_playerFile;
    ClassParam *m_mediaFile;
    QString m_work;
    std::function<bool(const QString &)> m_ask;
    int m_player = 0;
    int m_media = 0;
    QHash<QString, Known> m_known;
    // Boxes whose list in m_known was loaded on two doubtful reads.
    QSet<QString> m_doubtLoaded;
    // Box -> checksum of the INFO.orvex last fetched or sent (null: none).
    QHash<QString, QString> m_knownInfo;
    KeptChanges m_sent{QString()};
    // Per box, the last task handed to the BoxFileOwner that writes or
    // removes its copies; the owner makes them in the order handed in.
    QHash<QString, QFuture<QString>> m_copyTasks;
    QString m_keptError;
    QString m_folderFailure;
    QSet<QString> m_awaitingCheck;
    QSet<QString> m_awaitedByRun;
    QSet<QString> m_changedWhileAwaited;
    // The boxes answered yes to a put-back not yet taken (as on the disk),
    // in the order answered (those taken since stay until the file is
    // compacted), and those of them answered in this console's life.
    QSet<QString> m_putBackAnswered;
    QStringList m_putBackOrder;
    QSet<QString> m_answeredHere;
    bool m_unfinishedTaken = false;
    // Lines in TEMP/KEPT-PUTBACK-BOXES.txt; true: rewrite it whole next.
    int m_putBackLines = 0;
    bool m_putBackRewrite = false;
    // The boxes answered and not taken, in order; `startedBefore`: only
    // those answered before this console started.
    QStringList putBackWaiting(bool startedBefore) const;
    // `boxes` just answered, or `taken`, recorded in the file.
    void writePutBackAnswered(const QStringList &boxes, bool taken);
};
