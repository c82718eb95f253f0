#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

// What this console changed in one shared file of the server, kept in the
// work folder (TEMP/KEPT-<name>.json) until a later fetch of that file
// settles it. The server has no lock and an upload replaces the whole file,
// so another console's late upload can still take a change out after it
// was read back; every later fetch (login, page visit, box selection,
// deployment) asks check() what each kept change has become.
//
// A change is one item of the file: a whole box file ("10001/PLAYER.orvex",
// the states being checksums), a row of the login file, a record of the
// media index or of its administration journal. Each carries its base (the
// item's state on the server when this console changed it, as far as it
// knows: the last state both sides agreed on) and the state it sent; a null
// state is "not there". It is marked seen once the server was seen holding
// it (its read-back showed it twice). A settled change leaves its item's
// known state behind (base()), so that the next change of the item, after
// a restart too, is judged against what the server was last seen holding.
//
// The file is a journal: one JSON object per line, each line a change
// kept, a mark, a drop, a known state or a watch (set or ended). save() appends what changed since
// the last load or save with one write, flushed to disk: a record costs the
// same whatever else is kept, and a kill leaves at most one torn last line,
// which load() cuts off (that write never completed). load() rewrites the
// file compacted (one rename) once it holds much more than what it keeps.
//
// How a file kind reads an item's state from a fetched copy is the kind's
// own affair: check() is handed that reading.
class KeptChanges
{
public:
    enum Kind { BoxFile, LoginRow, MediaRecord, AdminRecord };
    // What a fetched copy shows of one change.
    enum Verdict {
        Shown,     // the state this console sent: settled, its base moves there
        Missing,   // never seen, the fetch still shows its base: it did not
                   // arrive; send it again (the user was told it would be)
        NotSent,   // the same for a change whose run the user was told
                   // failed: dropped, nothing said
        BuiltOn,   // seen, and the fetch shows a later state built on it
                   // (a box file whose counter is above the one sent):
                   // another console's ordinary later work, settled silently
        Reverted,  // seen, and the fetch shows anything else, its base
                   // included: another console's change, named once with
                   // the choice to put this console's back, settled either way
        Overtaken, // never seen, and the fetch shows neither its base nor it:
                   // another console's change, named, never overwritten
        Removed,   // the item's holder is gone (a box file without its box
                   // folder): an administrator removed it, said so
    };

    struct Change {
        Kind kind = BoxFile;
        QString key;
        QString before;     // the base: the item on the server as last known (null: absent)
        QString after;      // the item this console sent (null: removed)
        QStringList extra;  // whatever the kind needs besides (a counter, a journal record)
        bool seen = false;  // the server was seen holding `after`
        bool resend = true; // false: the user was told the run failed, it is not sent again
        bool operator==(const Change &o) const
        {
            return kind == o.kind && key == o.key && before == o.before && after == o.after && extra == o.extra
                && before.isNull() == o.before.isNull() && after.isNull() == o.after.isNull() && seen == o.seen
                && resend == o.resend;
        }
    };

    struct Check {
        QList<Change> shown;
        QList<Change> missing;
        QList<Change> overtaken;
        QList<Change> notSent;
        QList<Change> builtOn;
        QList<Change> reverted;
        QList<Change> removed;
        // Every change judged, with what the fetch showed of it.
        QHash<QString, QString> fetched;
    };

    // How a kind reads a fetched copy. `state` is required; `builtOn` says
    // whether the fetched state is later work built on the change sent,
    // `gone` whether the item's holder itself is absent from the server.
    struct Reading {
        std::function<QString(const Change &)> state;
        std::function<bool(const Change &, const QString &fetched)> builtOn;
        std::function<bool(const Change &)> gone;
    };

    // TEMP/KEPT-<name>.json of the work folder (`work` ends in "/").
    static QString path(const QString &work, const QString &name);

    explicit KeptChanges(const QString &path);
    QString path() const { return m_path; }

    // No file: nothing kept. A file that cannot be read in part (a damaged
    // line, an empty file) is copied aside (".damaged", ".damaged-2", …,
    // never overwritten), what could be read is kept, and `error` says so
    // in words for the user: false.
    bool load(QString *error = nullptr);
    // Reads the file as load() does, what could be read of it kept, but
    // changes nothing on disk (no copy aside, no compaction): for a look
    // that leaves the mending and its one notice to the load that comes
    // after. False when the file could not be read whole.
    bool look();
    // Appends every change, mark and drop made since the last load or save,
    // in one write flushed to disk (a new file is put in place with them,
    // never empty); nothing left kept removes the file. On
    // failure the file on disk is as it was, nothing is taken as written,
    // and `error` says why.
    bool save(QString *error = nullptr);
    // Forgets what changed since the last load or save.
    void discard();

    QList<Change> changes() const;
    QList<Change> changes(Kind kind) const;
    bool isEmpty() const { return m_order.empty(); }
    // The kept change of `kind` and `key`, or a change with an empty key.
    Change find(Kind kind, const QString &key) const;
    // The item's state on the server as this console last knew it settled:
    // false when it never settled a change of it.
    bool base(Kind kind, const QString &key, QString *state) const;

    // Keeps `change`, replacing one of the same kind and key, not seen. A
    // change not yet seen keeps the base it first replaced: the server
    // still holds that one as far as this console knows; a seen one hands
    // its own state on as the new change's base.
    void keep(const Change &change);
    // Keeps `change` as it is, replacing one of the same kind and key.
    void replace(const Change &change);
    // Keeps every change as it is and saves: on failure none of them is
    // kept, in memory or on disk, and `error` says why.
    bool replaceAll(const QList<Change> &changes, QString *error = nullptr);
    // The server was seen holding the kept change of `kind` and `key` as
    // sent (`after`): it is marked seen. Another state marks nothing.
    void markSeen(Kind kind, const QString &key, const QString &after);
    // The user was told the run that sent it failed: not sent again.
    void markFailed(Kind kind, const QString &key);
    void drop(Kind kind, const QString &key);
    void drop(const QList<Change> &changes);
    // The change is settled: dropped, and `shown` becomes its item's known state.
    void settle(const Change &change, const QString &shown);
    // Every change of the list settled at the state the check fetched for it.
    void settle(const QList<Change> &changes, const Check &check);
    // A settled change this console still watches: the item as it settled
    // it (`after`) on the state it replaced (`before`), so that another
    // console's later change of its fields (a put-back over it) is told
    // once. The most recent ones are kept (kWatched per file); keeping or
    // replacing a change of the item, or unwatch(), ends the watch.
    void watch(const Change &change);
    QList<Change> watched(Kind kind) const;
    // The watched change of `kind` and `key`, or a change with an empty key.
    Change watchedItem(Kind kind, const QString &key) const;
    void unwatch(Kind kind, const QString &key);
    static constexpr int kWatched = 100;

    // Forgets the known states of `kind` that no kept change stands on, for
    // a kind that reads an item's base from the server's copy each time it
    // changes it (so never from here): the next save() writes the file
    // compacted, without them.
    void forgetBases(Kind kind);

    // What a fetched state tells of `change`.
    static Verdict judge(const Change &change, const QString &fetched, bool builtOn = false, bool gone = false);
    // Every change of `kind`, judged against the state `stateOf` reads for
    // it from the fetched copy. Nothing is dropped: the caller settles what
    // it settled and saves.
    Check check(Kind kind, const std::function<QString(const Change &)> &stateOf) const;
    Check check(Kind kind, const Reading &reading) const;

private:
    static QString indexKey(Kind kind, const QString &key);
    void put(const Change &change);
    void forget(Kind kind, const QString &key);
    void setBase(Kind kind, const QString &key, const QString &state);
    // True when it pushed the oldest watch out.
    bool putWatched(const Change &change);
    bool forgetWatched(Kind kind, const QString &key);
    // `mend`: a damaged file is set aside, a torn or long one rewritten.
    bool load(QString *error, bool mend);
    bool rewrite(QString *error);
    bool setAside(QString *aside);
    enum Trouble { TroubleUnreadable, TroubleNotSetAside, TroubleEmpty, TroubleDamaged };
    // What load() tells the user: what the file kept, what its loss means
    // and what to check; `detail` is the read error or the copy set aside.
    QString troubleText(Trouble trouble, const QString &detail) const;

    QString m_path;
    bool m_loaded = false;
    qint64 m_next = 0;
    int m_lines = 0;
    // Known states were forgotten, or the load read watches past the most
    // recent: the next save rewrites the file.
    bool m_compact = false;
    // Kept changes in the order they were first kept.
    std::map<qint64, Change> m_order;
    QHash<QString, qint64> m_index;
    QHash<QString, QString> m_bases;
    // Settled changes watched, oldest first.
    std::map<qint64, Change> m_watched;
    QHash<QString, qint64> m_watchIndex;
    QList<QByteArray> m_pending;
};
