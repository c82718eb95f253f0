#pragma once

#include "KeptChanges.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// What becomes of one change this console kept (KeptChanges) once a fetch
// shows the server's current item: the one rule every kind follows (login
// rows, the administration and media records of the media index, box
// files), with no widgets, files or network.
//
// It is a three-way merge, field by field, from the change's base (the
// item as this console last knew it on the server), its own state and the
// server's: only the fields this console changed go back; the fields
// another console changed stay. A field both changed is the one question,
// naming both versions; its answer "Oui" puts this console's version of
// those fields back (a put-back: kept like any change, marked so), "Non"
// keeps the server's. What the fields of an item are is the kind's affair:
// a login row's items, rights and list entries (LoginRows::fields); a media
// entry's checksum and its categories one by one; a box file is one field
// (its poster list is put back whole or not at all).
//
// A field both changed where this console's change never reached the
// server (the other console's came first) is named, not asked: the server's
// version stays.
//
// A field this console changed and found set back to its base is another
// console's decision when the change was seen on the server (a revert, a
// late upload, a put-back): asked, never re-sent unasked. Set back on a
// put-back of this console's, it is the other console's answer to its own
// question: told once, never asked again, so that two consoles that both
// answer converge.
class MergeRule
{
public:
    using Fields = QList<QPair<QString, QString>>;

    // The fields of an item's state, and back; null state, no fields (a
    // media entry's state is its checksum and categories, joined by 0x1F;
    // an administration record's, its categories).
    static Fields fields(KeptChanges::Kind kind, const QString &key, const QString &state);
    static QString state(KeptChanges::Kind kind, const QString &key, const Fields &fields);
    // A field as the user reads it ("" is the item itself).
    static QString fieldName(KeptChanges::Kind kind, const QString &field);

    // A field both consoles changed: this console's value and the server's
    // (null: the field, or with field "" the item, is not there).
    struct Conflict {
        QString field;
        QString mine;
        QString theirs;
        // The server shows the field as it was before this console's change.
        bool setBack = false;
        // A field of an earlier change this console saw stored, which this
        // change left as it was (markWatchedBase with `asks`).
        bool stored = false;
    };
    enum Tell {
        Nothing, // said nothing of
        Resent, // this console's fields that never arrived go again
        PutBackOver, // another console put its version back over this
                     // console's put-back: "remis par un autre poste après
                     // votre modification", settled
        Gone, // the item's holder is gone (a box removed)
    };
    struct Decision {
        KeptChanges::Verdict verdict = KeptChanges::Shown;
        // Sent without a question: the server's item with this console's
        // fields that never arrived (null: the item removed).
        bool sends = false;
        QString send;
        // At most one question for the item, naming every field both
        // changed; "Oui" sends `putBack`.
        QList<Conflict> ask;
        QString putBack;
        // Fields both changed where this console's change never reached the
        // server: named, the server's version kept, never overwritten.
        QList<Conflict> named;
        Tell tell = Nothing;
        // The fields this console set back to what the server shows after
        // its own put-back (told with PutBackOver).
        QStringList toldFields;
    };

    // `builtOn` and `gone` are what the kind reads of the fetched copy
    // besides the item (KeptChanges::Reading).
    static Decision decide(const KeptChanges::Change &change, const QString &theirs, bool builtOn = false,
                           bool gone = false);

    // What is kept after the answer "Oui": the put-back as a change made on
    // `theirs`, marked as a put-back.
    static KeptChanges::Change putBackChange(const KeptChanges::Change &change, const QString &theirs,
                                             const Decision &decision);
    // What is kept when fields go again without a question.
    static KeptChanges::Change sentChange(const KeptChanges::Change &change, const QString &theirs,
                                          const Decision &decision);
    static bool isPutBack(const KeptChanges::Change &change);
    // Marks a change kept as a put-back (a kind that makes its own put-back
    // change), and the change without that mark or the unchecked one among
    // its `extra`.
    static void markPutBack(KeptChanges::Change *change);
    static KeptChanges::Change unmarked(const KeptChanges::Change &change);
    // A change sent whose read-back never answered: it may have landed, so
    // the server's item as before it is another console's decision too
    // (asked, never re-sent unasked).
    static void markUnchecked(KeptChanges::Change *change);
    static bool isUnchecked(const KeptChanges::Change &change);

    // A change that renamed an item: what it was named (a key of the kind)
    // and where it stood among its kind's items (`replace`: over the one
    // marked already).
    static void markRenamed(KeptChanges::Change *change, const QString &from, int place, bool replace = false);
    static QString renamedFrom(const KeptChanges::Change &change);
    static int renamedPlace(const KeptChanges::Change &change);
    // A rename, judged with `origin`, the server's item under its old name:
    // when neither name is on the server and the rename never arrived,
    // another console renamed or removed the item first. Both changed the
    // item, this console's change never reached the server: named, the
    // server's version kept (never sent as a new item). Otherwise decide().
    static Decision decideRename(const KeptChanges::Change &change, const QString &theirs, const QString &origin);

    // A change made on an item whose earlier change this console saw
    // stored (`earlier`, its base and state): the base to watch it from
    // once it settles, so that the earlier change's fields stay watched.
    // `earlier` with no key: `change.before` as it is.
    static QString watchedBase(const KeptChanges::Change &change, const KeptChanges::Change &earlier);
    // That base, kept with the change until it settles; what to watch once
    // it has (the change from that base, the marks gone). With `asks`, the
    // earlier change was seen stored and never settled: until this change
    // settles, its fields count as this change's, seen on the server (a
    // fetch showing them otherwise asks, as it would have asked of the
    // earlier change), where a settled one's are only told once watched.
    static void markWatchedBase(KeptChanges::Change *change, const QString &base, bool asks = false);
    static bool hasWatchedBase(const KeptChanges::Change &change);
    static bool asksWatched(const KeptChanges::Change &change);
    // The earlier change a marked change carries: from the watched base to
    // the change's own base, but for the fields the change itself made.
    static KeptChanges::Change earlierChange(const KeptChanges::Change &change);
    static KeptChanges::Change toWatch(const KeptChanges::Change &change);

private:
    // `theirs` with this console's value of each field of `take`.
    static QString merge(KeptChanges::Kind kind, const QString &key, const Fields &mine, const Fields &theirs,
                         const QHash<QString, bool> &take);
};
