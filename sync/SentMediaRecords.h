#pragma once

#include "KeptChanges.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The media index's kind of KeptChanges: journal records that went up with
// an index that was read back, kept in the work folder until a later fetch
// of the server's index (at a login, a visit of the media page, a media,
// account or box deployment) shows them: the server has no lock, and
// another console's upload that lands after the read-back can still take
// them out of the index. Both journals keep theirs in one file
// (KeptChanges::path(work, "MEDIA.orvex")): a media change per path
// (MediaRecord: the index entry it replaced, listed or not with its checksum
// and permission, and what was sent; the journal records in `extra`), an
// administration record per change (AdminRecord). A media change is applied
// again only while the index still shows the entry it replaced, never over
// another console's later change (Overtaken: kept, never sent again, until
// overtaken() names it and settleOvertaken() drops it). A change whose
// read-back showed it is marked seen: a later index that shows it otherwise
// holds another console's change (a deliberate one or a late upload), never
// merged again silently: reverted() names it, the user chooses, and
// settleReverted() settles it either way.
//
// An administration change (a category renamed or removed) is kept per
// media path it changed: the path's permission row before and after, so
// that a later index is judged on the rows this console changed only (a new
// category of a renamed one's name, granted elsewhere, is not touched).
// Records kept by earlier versions, without those rows, keep their rule:
// replayed whole while they change the index.
//
// Outside, kept records read as they did in the journal files that kept
// them before (TEMP/SENT-INFOMEDIA.orvex, TEMP/SENT-INFOADMIN.orvex): a
// media record's five journal fields, then the state its path had in the
// index it was merged on (listed "1" or "0", checksum, permission). Those
// files, left by an older console, are carried over at the first load.
class SentMediaRecords
{
public:
    enum Kind { Media, Admin };

    // The kept file (both kinds) in TEMP/ of the work folder.
    static QString fileName();
    static QString path(const QString &work);
    // The files an older console kept them in.
    static QString oldFileName(Kind kind);

    // The kept records of `kind`, as the journal held them, after the
    // records of the older files (carried over, then removed); with
    // `toSendOnly`, those of changes a run may send again (never seen on the
    // server, and not overtaken by another console's). The administration
    // records are those kept without their rows.
    static QList<QStringList> records(const QString &work, Kind kind = Media, bool toSendOnly = false);
    // The kept records of `kind` replaced by exactly `records` (the other
    // kind's stay); a change kept as it was keeps its seen and unchecked
    // marks, the changes of `seenPaths` are marked seen and those of
    // `uncheckedPaths` unchecked (sent, the read-back unanswered: landed or
    // not, a later index without it is asked about, never sent again
    // unasked, as another console may have set it back since). False with
    // the file on disk as it was and why.
    static bool rewrite(const QString &work, Kind kind, const QList<QStringList> &records, QString *why = nullptr,
                        const QStringList &seenPaths = {}, const QStringList &uncheckedPaths = {});

    // The permission row of each path `index` lists (its first entry).
    static QHash<QString, QString> permissions(const QString &index);
    // The administration changes an upload made: every path whose row
    // differs between `before` (the index merged on) and `sentIndex`, kept
    // (replacing a kept one of the path), marked seen with `seen`; the
    // records kept without rows that went up with it are done with.
    static bool keepAdmin(const QString &work, const QHash<QString, QString> &before, const QString &sentIndex,
                          bool seen, QString *why = nullptr);
    // The rows of the administration changes never seen on the server that
    // `index` still shows as they were before them: set again.
    static QHash<QString, QString> adminToSendAgain(const QString &work, const QString &index);
    // Sets those rows in the index file (paths it does not list are left).
    static bool setPermissions(const QString &index, const QHash<QString, QString> &rows, QString *why = nullptr);

    // A change seen on the server that `index` shows otherwise, with what
    // the index shows of its path (null: not listed).
    struct Reverted {
        KeptChanges::Change change;
        QString now;
    };
    static QList<Reverted> reverted(const QString &work, const QString &index);
    // A put-back of this console's change (a file's categories, or the file
    // listed or removed) that another console set back since (its own
    // answer to its own question): told once in
    // putBackOverText()'s words and settled as the server shows it, never
    // asked again.
    static bool putBackOver(const Reverted &r);
    // A change of a file's categories that the index shows once the
    // categories `renamed` (old name, new) are read under their new names:
    // the same grant, another console having renamed what it granted.
    static bool renamedOnly(const Reverted &r, const QHash<QString, QString> &renamed);
    static QString putBackOverText(const QList<Reverted> &reverted);
    // The media this console saw listed on the server by its own imports
    // (kept seen, or settled and still watched) that `index` does not list:
    // a copy older than what it knows, or another console's index stored
    // without them.
    static QStringList seenNotListed(const QString &work, const QString &index);
    // The imports this console put back after the user's answer that a
    // media run has still to list (kept as put-backs, never seen since):
    // sent again from the local copy when the server no longer holds them.
    // And the removals this console put back after the user's answer that
    // a media run has still to send: the file leaves the server with its
    // index entry, never left there unlisted. One read of the kept records.
    struct PutBacks {
        QStringList files;
        QStringList removals;
    };
    static PutBacks putBacks(const QString &work);
    // The question naming them, with the choice to put this console's back.
    // `lastRead`, the server's index as this console last read it at
    // `readAt`: when it shows each of those files otherwise than the server
    // does now, the question says the other console changed them since.
    static QString revertedQuestion(const QList<Reverted> &reverted, const QString &lastRead = QString(),
                                    const QDateTime &readAt = QDateTime());
    // Imports a poster names that the index no longer lists: put back, told.
    static QString onPostersText(const QList<Reverted> &reverted);
    // Settled: dropped, or with `putBack` kept again as never seen on what
    // the index showed, so that the next media run sends it again.
    static bool settleReverted(const QString &work, const QList<Reverted> &reverted, bool putBack,
                               QString *why = nullptr);
    // The changes never seen on the server that another console's change
    // replaced before they arrived (confirm() keeps them so), with what
    // `index` shows of their path. The server's version stays: named once,
    // with no choice to put this console's back.
    static QList<Reverted> overtaken(const QString &work, const QString &index);
    static QString overtakenText(const QList<Reverted> &overtaken);
    // Named: dropped.
    static bool settleOvertaken(const QString &work, const QList<Reverted> &overtaken, QString *why = nullptr);
    // The kept file could not be read whole: what the load says (empty when
    // it read), told once by the caller.
    static QString loadError(const QString &work);

    // Whether `index` shows what `records` did: per path, the last AJOUTER
    // or SUPPRIMER decides whether it is listed, and a PERMISSION after it
    // gives its permission row. Every record of a path the index does not
    // show is answered, in journal order.
    static QList<QStringList> notShown(const QString &index, const QList<QStringList> &records);
    // Of the records `index` does not show, those to merge again: the
    // paths whose entry the index still shows as it was before the records
    // (a record without that state: any path not shown).
    static QList<QStringList> toMergeAgain(const QString &index, const QList<QStringList> &records);
    // `records` with the state each path has in `index` after their journal
    // fields, as they are kept.
    static QList<QStringList> withStateBefore(const QString &index, const QList<QStringList> &records);
    // The journal fields of kept records, as a merge replays them.
    static QList<QStringList> journalFields(const QList<QStringList> &records);
    // The paths `records` leave listed (their last AJOUTER or SUPPRIMER is
    // an AJOUTER).
    static QStringList listedPaths(const QList<QStringList> &records);

    // Media `records` (AJOUTER, PERMISSION) with the categories they grant
    // renamed or removed as the administration `admin` records (RENOMMER,
    // SUPPRIMER), made on this desk after them, rename or remove them in the
    // index: a record merged after those went up grants what this desk shows.
    static QList<QStringList> followAdmin(const QList<QStringList> &records, const QList<QStringList> &admin);
    // Administration records (RENOMMER, SUPPRIMER of a category or box
    // name in the permission rows) are shown when replaying them in order
    // on the index changes nothing; otherwise all of them go again, in
    // order (a rename is replayed only where the old name is still there).
    static QList<QStringList> adminNotShown(const QString &index, const QList<QStringList> &records);

    // The kept records of `kind` the fetched `index` shows are dropped;
    // those to merge again (never seen, the index as before them) stay and
    // are answered; those that another console's change replaced before
    // they were seen are marked never to be sent again and stay for
    // overtaken(); those seen and shown otherwise stay for reverted(). An
    // unreadable index changes nothing and answers none.
    static QList<QStringList> confirm(const QString &work, const QString &index, Kind kind = Media);
};
