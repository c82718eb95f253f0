#pragma once

#include "JournalDeployment.h"
#include "KeptChanges.h"
#include "ReadBack.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class ClassParam;
class HttpFileApi;
class LoginRows;
class ListTransfers;
class QTimer;
class RevisionCounters;

// The account deployment: uploads the login file, fetches the server's
// media index, replays the administration journal on it (with the records
// of earlier runs that another console's upload took out of it) and
// uploads it again; the records read back stay kept (SentMediaRecords)
// until a later fetch of the index shows them. With the playlist flag,
// writes and uploads one PLAYLIST.orvex per box. Widget-free; the 50 ms
// timer is the panel's.
class AccountDeployment : public JournalDeployment
{
    Q_OBJECT
public:
    // Connection error shown when the server's login file could not be read.
    static constexpr int LoginFetchErrorCode = 9;

    // The steps, numbered as the log shows them ("indiceDeployLogin=").
    enum Step : int {
        Begin = 0,
        Announce = 1,
        CheckLogin = 2,       // the local login file must read
        LoginFetchStart = 20, // the server's login file, checked before the upload
        LoginFetch = 21,
        LoginFetchAgain = 25, // an older copy than this console saw: read again after a wait
        PutLogin = 3,
        ReadBackStart = 22,   // the uploaded login file read back
        ReadBack = 23,
        ReadBackSettle = 24,
        IndexFetch = 5,       // the media index with the administration journal
        Merge = 6,
        CheckBeforeUpload = 7,
        PutIndex = 8,
        IndexReadBack = 9,
        Playlists = 10,       // with the playlist flag, one PLAYLIST.orvex per box
        ReadPlaylists = 11,
        NextBox = 12,
        WritePlaylist = 13,
        BoxFolder = 14,
        PutPlaylist = 15,
        BoxDone = 16,
        Done = 100,
    };

    AccountDeployment(HttpFileApi *api, ListTransfers *lists, RevisionCounters *revisions, ClassParam *login,
                      QTimer *timer, QObject *parent = nullptr);
    ~AccountDeployment() override;

    int step() const { return m_step; }
    // The login file is being uploaded or read back: it may be on the
    // server, not yet seen there.
    bool loginUnconfirmed() const
    {
        return running() && (m_step == PutLogin || (m_step >= ReadBackStart && m_step <= ReadBackSettle));
    }

    // MD5 of the server's login file as this console last downloaded or
    // uploaded it; empty skips the check before the upload.
    void setLoginReference(const QString &md5) { m_loginReference = md5; }
    // The run sends the playlists too (started with status 1).
    bool playlistsAsked() const { return m_playlists; }
    QString loginReference() const { return m_loginReference; }
    // MD5 of the local login file the administration page loaded.
    void setLoginBase(const QString &md5) { m_loginBase = md5; }
    // The same, with a copy of that file: a page's edit then goes on
    // another console's newer file as the rows it changed.
    void keepLoginBase();
    // The page saved its edit of that copy in the work folder's file: the
    // next run takes what it did to the rows this console keeps unsent and
    // the page showed (KeptLoginRows::followPage), while the file is still
    // that edit.
    void pageSaved();
    static QString loginChangedText();
    // The login file read back after its upload is the copy from before
    // it: not stored, or a cache or replica answered; checked at the next
    // login.
    static QString loginNotStoredText();
    static QString loginReplacedText();
    // The login file went up but no read of it answered: it is checked
    // again at the next login, its change kept until then.
    static QString loginUncheckedText();
    // The read-back answered with bytes that are not a whole login file.
    static QString loginDamagedText();
    // The read-back answered with another account's file or a copy older
    // than the one fetched before the upload, each time.
    static QString loginOtherCopyText();
    // The read-back showed a broken copy three times after the copy was
    // sent again too.
    static QString loginStillBrokenText();
    // The server's copy fetched before the upload is not a whole login
    // file: nothing was sent, the local file and its edit are kept.
    static QString serverLoginUnreadableText();
    static QString serverLoginOtherAccountText();
    // Rows this console changed that another console changed since: named.
    static QString lostRowsText(const QStringList &lost);
    // A login file that reads whole: its fingerprint holds and it has a
    // MOTDEPASSE (the login refuses a file without one).
    static bool loginFileWhole(const QString &path);

    // Creates or truncates <work>name; false (with `error`) when it cannot.
    static bool CreateFilePlaylist(const QString &work, const QString &name, QString *error = nullptr);
    // The PLAYLIST value of one PLAYERLISTTOPLAYLIST row.
    static QString playlistValue(const QString &row) { return QString(row).replace(QLatin1Char(';'), QLatin1Char('|')); }

public slots:
    // slotProcessDeployFile: from step 0; status 1 also sends the playlists.
    void start(int status);
    // The folder operations' call at their end: one step of a running
    // deployment, nothing while it is idle.
    void folderOperationEnded();
    void sequenceFailed();
    void slotProcessDeployLogin();

signals:
    void signalMessageOnlyON(QString text, double overall, double file, bool bars, bool spin);
    void signalDeployBox(QString box);
    void signalInformation(QString title, QString text);
    // The login file reached the server (status 1: every box's playlists too).
    void signalDeployed(int status);
    // The server's login file changed since this console read it: nothing
    // was sent, the local file now holds the server's. Right after the
    // run's result (MachineResult::LoginChanged).
    void signalLoginChanged();
    // The login file read back from the server holds what was sent (its MD5).
    void signalLoginStored(QString md5);

private:
    void finish() override;
    // The run ends on `reason`, told by its result.
    void finish(MachineResult::Reason reason);
    void stoppedAt(MachineResult *failure) const override;
    bool writeMergeCopy(const QString &journal, const QString &copy, QString *why) override;
    bool settleJournal(const QString &journal, QString *file, QString *why) override;
    bool mergeKept(QString *why) override;
    QString runFolder() const override { return QStringLiteral("ADMIN/"); }
    // One step of the read-back of the uploaded login file.
    void runStep();
    void readBackLogin();
    // After three reads of a broken copy: sends the good one again once,
    // then tells. True: the run went on or ended here.
    bool resendBrokenLogin();
    // The answer for the login file (`refused` by the transfer's check, or
    // read into `fetched`) is the file altered or cut, not a page.
    bool brokenCopy(bool refused, const QString &fetched) const;
    // What the read-back of another console's file tells of the rows this
    // console keeps.
    enum RowsCheck {
        RowsShown,    // every one is there
        RowsNotShown, // some are not and cannot be put back (merged too often)
        RowsPutBack,  // put back on that file, which is to be sent
        RowsEnded,    // a local file could not be written: the run ended
    };
    RowsCheck checkKeptRows(const QString &fetched);
    // The rows this upload changes from the server's copy, kept in the work
    // folder until a later fetch shows them; false when the run ended.
    // With `page`, the work folder's file is the upload as the page saved
    // it: what it did to the kept rows it showed is taken first.
    bool keepSentRows(bool page);
    // The page's edit of the kept rows it showed taken in `kept`; `base`,
    // when given, receives the page's base with those rows as the server
    // had them. False (nothing done) when the copy the page started from or
    // the file it saved is not there as they were.
    bool followPage(KeptChanges &kept, LoginRows *base = nullptr) const;
    // The rows the page changed from the copy it loaded, kept; false when
    // that copy or the server's copy `fetched` is not there (or the run
    // ended). An empty `fetched`: no answer to trust, the rows kept as edited.
    bool keepEditedRows(const QString &fetched);
    // Rows of the login file this console sent that no fetch showed yet.
    bool keepsRows() const;
    // Rows another console changed after this one's change of them was seen
    // on the server, met at this save: the user is asked whether to put this
    // console's version back; the rows to put back on `server`'s copy.
    QList<KeptChanges::Change> answerReverted(KeptChanges &kept, const QList<KeptChanges::Change> &reverted,
                                              const LoginRows &server, bool older);
    QString basePath() const { return m_work + QLatin1String("TEMP/LoginCrypt-base.orvex"); }
    void tellLostRows();
    // The copy fetched before the upload is a state older than one this
    // console saw there, with a read left to try (LoginFetchAgain).
    bool olderAnswer(const QString &fetched);
    QString keptPath() const;
    QString loginPath() const { return m_work + QLatin1String("LoginCrypt.orvex"); }
    // The server's copy fetched before the upload, kept for the read-back.
    QString serverBeforePath() const { return m_work + QLatin1String("TEMP/LoginCrypt-serveur.orvex"); }

    RevisionCounters *m_revisions;
    ClassParam *m_login;
    bool m_playlists = false;
    QStringList m_serials;
    QStringList m_rows;
    QString m_loginReference;
    QString m_loginBase;
    // MD5 of the work folder's file as the page last saved it.
    QString m_pageEdit;
    // Reads of the copy fetched before the upload that answered a state
    // older than one this console saw there (spaced as a read-back's tries).
    ::ReadBack m_olderReads;
    bool m_olderReading = false;
    // What the upload sent, and its read-back (ReadBack: two reads a
    // moment apart; a read with no answer, an error or a damaged file is
    // made again).
    QByteArray m_loginSent;
    ::ReadBack m_loginReadBack;
    // MD5 of a file sent whose read-back never answered: the server holding
    // it is no change by another administrator.
    QString m_loginUnchecked;
    // Rounds of rows put back on another console's file, and the rows lost.
    int m_loginRounds = 0;
    // Reads of the read-back under way that showed a broken login file, and
    // whether the good copy was sent again for them.
    int m_loginBrokenReads = 0;
    bool m_loginResent = false;
    // Why the run ends, for its result.
    MachineResult::Reason m_reason = MachineResult::NoReason;
    // The server kept this console's file broken after it was sent again:
    // the next save puts this console's copy back over the broken one.
    bool m_serverBroken = false;
    QStringList m_lostRows;
    // The categories of each file in the index the administration journal
    // was merged on: what its changes are kept against.
    QHash<QString, QString> m_rowsBefore;
};
