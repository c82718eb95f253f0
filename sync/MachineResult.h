#pragma once

#include <QMetaType>
#include <QStringList>
#include <QVector>

// How one run of a step machine ended: which run, a code, and the items it
// names (boxes, login rows, files). No text: the panel's MachineResults
// turns a result into its words. Each machine tells exactly one per run
// through its signalResult, whichever way the run ended, a cancel
// included; a machine that restarts a run ends the one under way first.
class MachineResult
{
public:
    // The runs, one per machine (two for a machine holding two timers).
    enum Run {
        Startup,
        Login,
        BoxFolder,  // the selected box's folder into DATA/
        BoxStatus,  // the box's STATUS for the statistics page
        BoxDeploy,
        AccountDeploy,
        MediaDeploy,
        BoxCheck,   // the check of the boxes this console deployed, behind the panel
        Command,    // a command into the selected box's folder
        Report,     // a support report
        MediaImport, // the media page's import, while its commit writes the index and journal (no result)
    };
    enum Code {
        Done,       // the run went to its end
        Failed,     // stopped on an error
        Cancelled,  // stopped on purpose (the user, or a run asked again)
        Refused,    // not begun: what it was asked to work on cannot be taken
    };
    // What a run found of one box, for the words of its end.
    enum Finding {
        Replaced,   // the box's file replaced by another desk since this one sent it
        NotArrived, // this console's send never seen there and not arrived
        Removed,    // the box taken out of the account
        PutBackOver, // this desk's list put back, and the other desk's put back over it since
        ListResent,  // this desk's list found damaged there (its send cut): sent again from its copy
        ListDamaged, // the box's list damaged there at every read, not this desk's to send again: not loaded
        ListOlder,   // the box's list read twice is older than this desk's last send there: no desk named
        // What a box deployment's read-back showed of a box it sent to:
        Unchecked,      // no answer to its reads: believed there, checked later
        UncheckedDamaged, // only damaged answers to its reads
        UncheckedStale,   // its reads showed the list from before the send, or an older one
        ListNotStored,  // the poster list read back is still the copy from before
        ListOverwritten, // another desk's poster list landed over it meanwhile
        InfoOverwritten, // another desk's INFO.orvex landed over it meanwhile
        // What a media deployment could not publish, by file:
        MediaOverQuotaKept, // merged again, it leaves the library over its quota
        MediaOverQuota,     // over the quota: taken off the server again
        MediaNotStored,     // sent, but the server did not keep it: sent again next time
    };
    // Why a run ended as it did, where its words need more than its code.
    enum Reason {
        NoReason,
        LoginFileEmpty,        // the login file here is empty or damaged: not sent
        ServerLoginUnreadable, // the server's copy before the upload was not a whole file
        ServerLoginOtherAccount, // the server's answer before the upload was another account's file
        LoginNotStored,        // the read-back showed the copy from before the upload
        LoginReplaced,         // the read-back showed another administrator's copy
        LoginUnchecked,        // no read-back answered
        LoginDamaged,          // the read-backs answered damaged
        LoginOtherCopy,        // the read-backs showed another account's or an older copy
        LoginStillBroken,      // the server's copy still broken after a second upload
        LoginChanged,          // another administrator's save taken here instead: nothing sent
        FolderNotLoaded,       // the selected box's folder not loaded (detail: why): nothing sent
        NameRefused,           // a box name that cannot be a server folder (detail): nothing sent
        CopyRefused,           // the server's copy not this box's or older than seen (detail: why)
        ReadBackStopped,       // a box's first read-back failed (found): the boxes after it not sent
        ReadBackFailed,        // the read-backs showed boxes not as sent (found), one line each
        NotWrittenBefore,      // a file here (files, detail: why) not written: nothing sent yet
        NotWrittenSending,     // the same once the first box (boxes) had uploads
        NotWrittenReading,     // the same while the box (boxes) was read back
        DownloadFailed,        // a local file error inside the run's download (detail: its words)
        DownloadNotRemoved,    // the run's download found a local copy it could not take away
        DownloadNotSaved,      // the run's download could not open its local file
        IndexUnchecked,        // the media index went up, but no read of it answered
        IndexUncheckedDamaged, // the same, its reads answered damaged
        IndexRebuilt,          // the server's media index damaged, sent again from this console's copy
        // How an account or media deployment failed, its journal kept:
        IndexDamaged,          // the server's media index unreadable (detail: the run's code)
        IndexNotArrived,       // the read-back still showed the index fetched before the upload
        IndexChanged,          // the index kept changing on the server under the run
        // A file here (files, detail: why) not written, by where the run stopped:
        IndexNotWrittenBefore,  // before the index went up
        IndexNotWrittenReading, // the index sent, not yet read back
        IndexNotWrittenAfter,   // the index sent and read back
        LoginNotWrittenBefore,  // before the login file went up
        LoginNotWrittenReading, // while the login file sent was read back
        PlaylistsNotWritten,    // while the playlists went up (boxes: the first not sent)
        // Why a try of the login failed (it starts again once told):
        NoConnection,          // the login file did not arrive in time, or nothing arrived
        UnknownUser,           // the user name is not the account's
        WrongPassword,         // the password is not the user's
        ServerFileUnreadable,  // a server file (files) arrived but cannot be read
        ServerFileTooLarge,    // a server file (files) announced past what it can hold
        ServerLoginDamaged,    // the account's own login file altered or cut on the server
        LoginNotPutBack,       // this console's copy not put back (detail: why; files: a file not written here)
    };
    struct Found {
        Finding what = Replaced;
        QString box;
        QString file;
    };

    MachineResult() = default;
    MachineResult(Run run, Code code)
        : run(run)
        , code(code)
    {
    }

    bool done() const { return code == Done; }
    // Known to queued connections and signal spies; each machine calls it
    // once it is made.
    static void registerType();

    Run run = Startup;
    Code code = Done;
    Reason reason = NoReason;
    // The failure is told apart from the result: by the transfer layer's
    // error box, or by the machine's own boxes.
    bool told = false;
    // A connection error's number for the connection box; 0 for none.
    int connection = 0;
    QStringList boxes;
    QStringList rows;
    QStringList files;
    // What the run found of the boxes it names, in the order it is told.
    QVector<Found> found;
    // What the run worked on that is none of the items above, as it was
    // given or found: a command word, a lower layer's reason, a path.
    QString detail;
};

Q_DECLARE_METATYPE(MachineResult)
Q_DECLARE_METATYPE(MachineResult::Reason)
