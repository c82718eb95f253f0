#pragma once

#include "KeptChanges.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class LoginRows;

// The rows of the login file this console sent, kept in one file of the
// work folder (KeptChanges) until a later fetch shows them. The account
// deployment and the add-a-box procedure keep theirs there alike, so that
// an administrator's next login or save puts back the rows another
// console's late upload took out. No widgets.
class KeptLoginRows
{
public:
    // TEMP/KEPT-LoginCrypt.orvex.json of the work folder (`work` ends in "/").
    static QString path(const QString &work);
    // Keeps every row that differs between `before` (the server's copy the
    // change was made on) and `after` (what goes up).
    static void record(KeptChanges &kept, const LoginRows &before, const LoginRows &after);
    // The page's edit of the rows this console keeps unsent. The page showed
    // `shown` (the work folder's file as the edit began: the server's copy
    // with the kept rows not yet seen there on it) and saved `edited`. A kept
    // row not seen on the server that the page showed as kept is the user's
    // to change again: set back as the server had it, its change is dropped
    // (nothing of it goes, and nothing puts it back); changed otherwise, it is
    // the new state of that change, made on the same server's row. A kept row
    // the page did not show (opened on the server's copy) is left as kept.
    // Returns `shown` with those rows as the server had them: the base the
    // page's other changes were made on.
    static LoginRows followPage(KeptChanges &kept, const LoginRows &shown, const LoginRows &edited);
    // The same for two files, loaded and saved in the work folder; a
    // `beforeFile` that does not exist is a server without the file. False
    // with `why` (the file at fault in `file`) when a file cannot be read
    // or the record cannot be written. `keys`, when given, receives the
    // rows kept.
    static bool keep(const QString &work, const QString &beforeFile, const QString &afterFile, QString *file,
                     QString *why, QStringList *keys = nullptr);

    // The kept rows that `readBack`, the server's file read back after an
    // upload, holds as sent are marked seen.
    static void markSeen(KeptChanges &kept, const LoginRows &readBack);
    // The same for the kept file of the work folder and a read-back file;
    // false with `why` when either cannot be read or written.
    static bool markSeen(const QString &work, const QString &readBackFile, QString *why);

    // The kept rows not seen went up but their read-back never answered:
    // marked so (MergeRule::markUnchecked). False with `why` when the kept
    // file cannot be written.
    static bool markUnchecked(const QString &work, QString *why);

    // What a fetched server file tells of the kept rows, row by row through
    // MergeRule: the shown ones, those of a run told failed that never
    // arrived and those whose every field this console changed the server
    // now shows are settled and dropped (no known state of a row is kept
    // once settled, the change itself is watched: KeptChanges::watch), and
    // a watched change whose fields another console changed since is told
    // once in `changed`; another console's put-back over this console's own, and
    // a field both changed before this console's change arrived (the server's
    // kept), are settled and told in `changed`. Left to the caller: `missing`, rows
    // whose fields this console alone changed that are not on the server
    // (the whole row, or those fields on the server's row: kept again so),
    // and `reverted`, rows with a field both consoles changed, or sent
    // unchecked and not on the server, to ask.
    // With `older`, the server's file is a state this console saw before a
    // later one (LoginFileStates::older): what it lacks of this console's
    // stored changes is named in the words of a version stored without them,
    // never as another console's put-back (revertedText()).
    struct Settled {
        QList<KeptChanges::Change> missing;
        QList<KeptChanges::Change> reverted;
        QStringList changed;
    };
    static Settled settle(KeptChanges &kept, const LoginRows &server, bool older = false);
    // This console's change of a list of boxes made on `theirs`, another
    // console's state of it; null for any other row.
    static QString mergedOn(const KeptChanges::Change &change, const QString &theirs);
    // What goes back for a row the user chose to put back over `theirs`.
    // (The server's row with this console's fields put back, MergeRule.)
    static QString putBackState(const KeptChanges::Change &change, const QString &theirs);
    // Another console put its version of the row back over this console's
    // own put-back: told once, settled.
    static QString putBackOverText(const QString &key, bool older = false);
    // The user's answer to revertedQuestion(): every reverted row is
    // settled; with `putBack`, the server's row with this console's fields
    // put back is kept again, marked as a put-back, and returned, to be set
    // on that copy and sent (without, only the fields this console alone
    // changed, if any).
    static QList<KeptChanges::Change> answerReverted(KeptChanges &kept, const QList<KeptChanges::Change> &reverted,
                                                     const LoginRows &server, bool putBack);
    // The rows put back, as told: those the server's file lacks, then those
    // it holds without this console's change; past a few rows, the others
    // counted and every row carried for the box's list (ListedText).
    static QStringList putBackTexts(const QList<KeptChanges::Change> &missing, const LoginRows &server);
    // One row another console changed after this one's change was seen on
    // the server, as named to the user; a field or row the server shows
    // back as it was is named as lost, not put back (all this console knows
    // is that a version without it was stored), but for a put-back of this
    // console's a later fetch had shown (changedSinceText()); one whose
    // read-back never answered, as not on the server (it may never have
    // landed); with `older` (settle()), it is named as lost in every case.
    static QString revertedText(const KeptChanges::Change &change, const LoginRows &server, bool older = false);
    // The question naming them, with the choice to put this console's back.
    // `seen`, the server's file as this console last saw it at `seenAt`:
    // when it shows each of those rows otherwise than the server does now,
    // the question says the other console changed them since then.
    static QString revertedQuestion(const QList<KeptChanges::Change> &reverted, const LoginRows &server,
                                    bool older = false, const LoginRows *seen = nullptr,
                                    const QDateTime &seenAt = QDateTime());
    // The categories named by rows of `reverted` (a rename is two rows).
    static QStringList categories(const QList<KeptChanges::Change> &reverted);
    // A change this console settled (KeptChanges::watch) whose fields the
    // server now shows otherwise, named as revertedText() does (only a
    // put-back's mark names a field set back as put back by another
    // console); empty while they hold.
    static QString changedSinceText(const KeptChanges::Change &settled, const LoginRows &server, bool older = false);
    // A rename this console made that another console's rename or removal
    // of the same row overtook, as told.
    static QString renameLostText(const KeptChanges::Change &change, const LoginRows &server);

    // A rename is one change to a category and to every access that names
    // it: the categories this console renamed, among the changes `applied`
    // to `file` (another console's copy), take every user's access to the
    // old name there, granted meanwhile by another console included.
    static void carryRenames(const QList<KeptChanges::Change> &applied, LoginRows *file);
    // `base` and `edited` (this console's edit of `base`) with the users'
    // access named as the server knows the categories: a category renamed
    // in `edited` under its old name there too (its rename carries the
    // access: carryRenames); one another console renamed from `base` to
    // `server`, that `edited` still holds under the old name, under the
    // server's name in both copies, so that a grant made here by the old
    // name grants the renamed category.
    static void followRenames(LoginRows *base, LoginRows *edited, const LoginRows &server);
    // The same for the rows this console keeps and watches: a category
    // another console renamed from `base` to `server` names the users'
    // access there too, so that a change of it this console saw stored is
    // judged against the server's access under the new name.
    static void followRenames(KeptChanges &kept, const LoginRows &base, const LoginRows &server);
    // The categories another console renamed from `base` to `server`: the
    // old name, the new.
    static QHash<QString, QString> categoriesRenamed(const LoginRows &base, const LoginRows &server);

private:
    // revertedText(); `putBackOver`: a put-back of this console's, shown at
    // a later fetch since its read-back (watched), whose field set back is
    // the other console's answer, named as put back.
    static QString rowText(const KeptChanges::Change &change, const LoginRows &server, bool older, bool putBackOver);
    // Renames overtaken (MergeRule::decideRename) are dropped and told in
    // `told`, the users' access to a category renamed so following them.
    static void settleRenames(KeptChanges &kept, const LoginRows &server, QStringList *told);
    // The name another desk gave since to a row this console renamed (once
    // that rename landed): neither of the row's names is on the server,
    // and where it stood a third name holds it as this console sent it.
    // Empty otherwise.
    static QString renamedSince(const KeptChanges::Change &change, const LoginRows &server);
    // The name a kept rename should go from when the server shows neither
    // of its names but, where the row stood, a name this console renamed
    // away earlier and still takes off (an older copy put back over its
    // renames); empty otherwise.
    static QString firstName(const KeptChanges::Change &change, const LoginRows &server, const KeptChanges &kept);
    // A user's row `change` this console saw stored, its access as the
    // server names the categories: one this console renamed under its new
    // name, one the server no longer lists (renamed or removed by another
    // console: the access went with it) and that this console keeps no
    // change of, left out.
    static KeptChanges::Change followCategories(const KeptChanges::Change &change, const LoginRows &server,
                                                const KeptChanges &kept);
};
