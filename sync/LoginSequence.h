#pragma once

#include "KeptMediaNotice.h"
#include "LoginFileRepair.h"
#include "LoginRows.h"
#include "MachineResult.h"
#include "MediaCatchUp.h"
#include "ReadBack.h"
#include "SentMediaRecords.h"
#include "SideFileSweep.h"
#include "StepTimeout.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class ClassParam;
class HttpFileApi;
class MediaAlignment;
class QTimer;
class RevisionCounters;
class SentBoxesCheck;
class SessionDialogs;

// The login machine on the panel's 1 ms login timer: fetches the login
// file, checks the user (typed or saved), offers to save the login, brings
// the media the user may see in line with the media index, applies the
// user's rights and categories and hands over to the panel. The same run
// works on the server and, through HttpFileApi's local mode, on LOCALPATH.
class LoginSequence : public QObject
{
    Q_OBJECT
public:
    static constexpr int LoginFileMs = 15000;
    static constexpr int ScanMs = 5000;
    // Longest run of steps in one tick.
    static constexpr int SliceMs = 8;

    LoginSequence(HttpFileApi *api, MediaAlignment *media, RevisionCounters *revisions, ClassParam *loginFile,
                  ClassParam *mediaIndex, ClassParam *accountFile, SessionDialogs *dialogs, QTimer *timer,
                  QObject *parent = nullptr);

    void setWorkFolder(const QString &folder)
    {
        m_work = folder;
        m_catchUp->setWorkFolder(folder);
    }
    void setAccount(const QString &name, const QString &localRoot, int mediaSize);
    // CONNEXION.txt was fetched from the server by the account's name: while
    // the login is refused, neither it nor the login file stays on disk.
    void setForgetRefusedAccount(bool forget) { m_forgetRefused = forget; }

    int stepIndex() const { return m_step; }
    // A login under way: ticking, or telling why a try failed before the
    // next one starts (its step is then back at 0 and its timer stopped).
    bool running() const;
    QString user() const { return m_user; }
    QString userType() const { return m_userType; }
    // The media index arrived and was read (otherwise no local media went).
    bool mediaIndexRead() const { return m_indexRead; }
    // The check of the boxes this console deployed runs behind the panel.
    bool checkingBoxes() const;
    // The user logged in (or logging in, once the rights are read) may
    // administer the account.
    bool administrator() const { return m_administrator; }
    SentBoxesCheck *boxCheck() const { return m_boxCheck; }
    // The media too large to hold the login, fetched behind the opened panel.
    MediaCatchUp *catchUp() const { return m_catchUp; }
    // Whether this computer keeps the user's name and password.
    static QString saveQuestion();
    // The media operations a run after the login could not publish, one
    // line each: the first few named, the others counted, all in the list.
    static QString unpublishedText(const QStringList &operations);
    // What the login found of the administration changes kept here (rows
    // put back, rows another console changed), each item told as the
    // kept rows name it: the first few named, every one in the list.
    static QString adminChangesText(const QStringList &told);
    // What the next administrator's login at this console makes of the
    // administration change saved here and not known to be on the server,
    // judged on the same files (only read: a damaged kept file is left for
    // that login to set aside and tell). `sending`: a save's upload of the
    // login file is under way or waits for its read-back.
    enum class UnsentChange {
        None,      // none pending
        Kept,      // kept row by row as the work folder's login file holds it: that login sends it
        Unchecked, // sent, its read-back pending or never shown: it may be there; that login checks it
        Lost,      // what it changed cannot be told (the copy the page started from is gone): set aside unsent
        Stored,    // the login file seen stored as saved; what the save sends after it (the playlists) may not be
        AsLastSeen, // every row it changed set back as the server showed it at this console's last read
    };
    static UnsentChange unsentChange(const QString &work, bool sending);

public slots:
    void slotLoginUtilisateur();
    // A try failed in the caller's own words (a download's local file
    // error): told as given, then the login starts again.
    void ErreurLoginUtilisateur(QString text);
    // The media page finished its update (done flag 11).
    void slotUpdateMediaFinish();
    // A media deployment ended: when it was the one publishing a journal
    // left by a run that did not end, what still is not published is told.
    void mediaRunEnded();

signals:
    void signalMessageOnlyON(QString text, double overall, double file, bool bars, bool spin);
    void signalMessageOnlyOFF();
    void signalMessageSimpleOFF();
    void signalUserButton(QString user);
    void SignalMediaSize(int size);
    void SignalUpdateMediaFile();
    // A listed user's play categories: the panel fills its list and opens the first.
    void signalCategories(QStringList categories);
    void signalPermission(QString rights);
    // At the end of the login: whether the user may administer the account.
    void signalAdministration(bool shown);
    // The main user: no category restriction.
    void signalHideCategories();
    void SignalUserLogin(QString User, QString Type);
    void signalUpdateMedia();
    // Step 26: the panel shows its working area.
    void signalFinished();
    // The end of a login: done (the user), or failed (a reason, and the
    // file it names). A failure is told while it is delivered, the timer
    // stopped at step 0 and the login still running; the login starts
    // again once that delivery has returned (its box answered).
    void signalResult(MachineResult result);
    // Rows of the login file this console changed that the server's copy
    // lost: an account deployment puts them back once the login is over.
    void signalLoginRowsToSend();
    // The user chose to put back on these boxes the files this console
    // sent them last, which another desk replaced since.
    void signalPutBack(QStringList boxes);
    // Boxes whose list this console sent was found damaged there: sent again.
    void signalResend(QStringList boxes);
    // A media journal left by a run that did not end, to be published by
    // the media deployment: its imports, its removals (per kind) and its
    // merge.
    void signalLeftoverMedia(QStringList NewMediaImage, QStringList DeleteMediaImage, QStringList NewMediaVideo,
                             QStringList DeleteMediaVideo, QStringList NewMediaText, QStringList DeleteMediaText,
                             bool Modif);

private:
    void step();
    // Ends the try on `failure` (its reason and the items it names), and
    // starts the login again once it is told.
    void fail(MachineResult failure);
    void fail(MachineResult::Reason reason, const QString &file = QString());
    // The server's login file, just fetched, is the one left unsent.
    bool unsentOnServer() const;
    bool fetch(const QString &localFolder, const QString &name, const QString &serverFolder, const QString &sum);
    void applyRights();
    bool passwordOk() const;
    void saveLogin();
    void forgetRefusedAccount();
    // The side files a kill left behind (stale ones only: a transfer of
    // another machine may still be writing its own), here and, in local
    // mode, in the account's tree: one slice per tick, before the first
    // fetch; true once all were walked.
    void startSideFileSweep();
    bool sweepSideFiles();
    void restoreAccountFile();
    // The server's media index is fetched into a folder of the login's own
    // (under TEMP/FETCH/, gone with the clean-up), then put in `index`'s
    // place by the media files' owner.
    QString fetchedIndexFolder() const;
    void takeFetchedIndex(const QString &index);
    // Media journal records that a killed run never published: one line
    // each for the user. `imports` gets the paths whose local copy must
    // stay, `removals` the paths removed; both optional.
    QStringList unpublishedMedia(QStringList *imports = nullptr, QStringList *removals = nullptr) const;
    // The leftover journal's imports with a local copy and its removals, as
    // the media deployment takes them; removed files are not fetched again.
    void prepareLeftover(const QStringList &imports, const QStringList &removals);

    HttpFileApi *m_api;
    MediaAlignment *m_media;
    RevisionCounters *m_revisions;
    ClassParam *m_loginFile;
    ClassParam *m_mediaIndex;
    ClassParam *m_accountFile;
    SessionDialogs *m_dialogs;
    QTimer *m_timer;
    // Its failed result is being told (its box open).
    bool m_telling = false;
    // A tick runs its steps (a box of one of them may be open).
    bool m_inTick = false;
    SentBoxesCheck *m_boxCheck;
    MediaCatchUp *m_catchUp;
    // The server keeps a damaged login file: an administrator's login on
    // this console's last good copy may put it back.
    static constexpr int RepairAskStep = 40;
    static constexpr int RepairStep = 41;
    // The file read damaged: read again, with a read-back's spaced tries,
    // before it is called damaged (one cut answer is not a damaged file).
    static constexpr int DamageReadStep = 42;
    ReadBack m_damageReads;
    bool m_damageChecking = false;
    bool administratorOnFile() const;
    LoginFileRepair m_repair;
    bool m_repairing = false;
    // A put-back a kill cut short, read back and marked before the user
    // is checked.
    bool m_resuming = false;
    // The login file fetched; when it is an older copy put back in the
    // server's place, when that content was there (told at the end of the
    // login, which then takes it as the newest state seen).
    QByteArray m_fetchedLogin;
    // The work folder's login file as it was before the fetch.
    QByteArray m_beforeFetch;
    QString m_restoredOn;
    // The mark a put-back leaves, fetched when the file is such a state.
    static constexpr int RestoreMarkStep = 43;
    bool m_markFetching = false;
    void tellRestore();
    // A state seen before a later one: read again, with a read-back's
    // spaced tries, before anything is taken from it (a lagging replica or
    // cache answers it once).
    static constexpr int StaleReadStep = 44;
    ReadBack m_staleReads;
    bool m_staleChecking = false;
    // It stood at every read: the server's, put back (its mark) or not.
    bool m_olderTaken = false;
    // Taken so without a put-back's mark: settled as such (KeptLoginRows::settle's `older`).
    bool m_olderUnmarked = false;
    void judgeOlder(bool marked);
    // The user and the password were checked already: not asked again.
    bool m_reuseCredentials = false;
    QString m_work;
    SideFileSweep m_sweep;
    QString m_accountName;
    QString m_localRoot;
    int m_mediaSize = 0;

    int m_step = 0;
    QString m_user;
    QString m_password;
    QString m_userType;
    bool m_administrator = false;
    bool m_typed = false;
    bool m_savedUser = false;
    bool m_savedPassword = false;
    bool m_askAgain = false;
    bool m_indexRead = false;
    // The index fetched at login came damaged (cut or altered on its way or
    // on the server).
    bool m_indexDamaged = false;
    bool m_forgetRefused = false;
    bool m_holdingAccountFile = false;
    QByteArray m_heldAccountFile;
    // The login file an administration change left unsent, as it was before
    // the server's copy replaced it; whether the login kept it aside.
    QByteArray m_unsent;
    bool m_unsentKept = false;
    // Its rows, and those it changed from the copy the page loaded (all of
    // them when that copy is gone).
    LoginRows m_unsentRows;
    QStringList m_unsentTouched;
    bool m_unsentHasBase = false;
    // Whether the server's file just fetched shows every row the unsent
    // change touched; with `kept`, whether each is kept to be sent again.
    bool unsentRowsShown() const;
    bool unsentRowsKept() const;
    // Each of the `touched` rows kept to be sent again as `unsent` holds it;
    // `unchecked`, whether one of them was sent and never seen read back.
    static bool keptAsUnsent(const QString &work, const LoginRows &unsent, const QStringList &touched,
                             bool *unchecked = nullptr);
    // The rows of the login file this console keeps, against the fetched
    // copy; with `settle`, the shown ones dropped, the lost ones named and
    // the missing ones sent once the login is over.
    enum class KeptRows { None, Shown, Missing };
    // The newest state of the login file seen before the fetch, and when
    // this console last saw it.
    LoginRows m_seenBefore;
    QDateTime m_seenBeforeAt;
    bool m_hasSeenBefore = false;
    KeptRows settleKeptRows(bool settle);
    // Media and category changes this console kept that another console
    // changed, as the login's index shows them: named once the login has
    // decided who logs in.
    KeptMediaNotice m_mediaNotice;
    void settleRevertedMedia();
    // Once the kept rows are settled: a new user's password a save kept is
    // forgotten when she can no longer reach the server (the file just
    // fetched lacks her and no kept row of hers is to be sent).
    void forgetNewUsersNeverSent();
    // The categories the login file's question named, and its answer: the
    // files' categories that follow them take it.
    QStringList m_answeredCategories;
    bool m_categoriesPutBack = false;
    QStringList m_paths;
    QStringList m_sums;
    QStringList m_sizes;
    QStringList m_kept;
    // NewMediaImage, DeleteMediaImage, NewMediaVideo, ... as handed on.
    QStringList m_leftover[6];
    bool m_leftoverPending = false;
    // The leftover journal's records as told, at the login.
    QStringList m_leftoverLines;
    bool m_publishingLeftover = false;
    QString m_folder;
    QString m_name;
    QString m_sum;
    StepTimeout m_timeout;
};
