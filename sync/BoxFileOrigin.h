#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

// What this console last saw on the server of each box's shared files
// (PLAYER.orvex with its counter, INFO.orvex): fetched and taken, or sent
// and read back. Kept in the work folder (TEMP/SEEN-BOXES.json, one line
// appended per file seen, so that a record costs the same however many
// boxes are known; compacted in one step when it holds twice what it
// knows) so that a restart knows it too. The file is written by the work
// folder's BoxFileOwner on its I/O thread; this class hands it the lines. A box's file fetched just
// now that is the file this console saw in another box's folder (and not
// the one it saw in this box's), or a poster list whose counter is lower
// than the one it saw there, is not the box's file on the server now: a
// proxy or a replica answered another box's copy or an older one, or the
// same box's list was put there on purpose: a reason to read again. Box
// names are keys only, never paths. No widgets.
class BoxFileOrigin
{
public:
    explicit BoxFileOrigin(const QString &work);

    // Why the copies of `box`'s files in `folder` (PLAYER.orvex,
    // INFO.orvex; an absent one is not judged) may not stand for the
    // box's files on the server: empty when they may.
    QString refusal(const QString &box, const QString &folder) const;
    // The same for one fetched copy `path` of `box`'s file `name`.
    QString refusalOf(const QString &box, const QString &name, const QString &path) const;

    // A file in `folder` is the one this console saw in another box's
    // folder, not the one it saw in `box`'s: nothing in it names its box.
    bool anotherBoxs(const QString &box, const QString &folder) const;

    // `box`'s files in `folder` are the server's: remembered. False (with
    // why) when the disk refused the last records: they wait in memory, known
    // to every reader, and go with the next write.
    bool seen(const QString &box, const QString &folder, QString *why = nullptr);
    // One file of `box`, `path` holding the bytes the server now holds.
    bool seenFile(const QString &box, const QString &name, const QString &path, QString *why = nullptr);

    // The counter of `box`'s poster list as last seen (0: none seen).
    int seenCounter(const QString &box) const;

    // The checksums of the shared files in `folder`, one line each (empty: absent).
    static QString sums(const QString &folder);

    static QString path(const QString &work);
    static QString otherBoxText(const QString &box, const QString &name, const QString &other);
    static QString olderText(const QString &box, int counter, int seen);

private:
    // What was seen of one file of a box.
    struct Seen {
        bool hasSum = false;
        QString sum;
        bool hasId = false;
        int id = 0; // the poster list's counter
    };
    using FileKey = QPair<QString, QString>; // box, file name
    static FileKey fileKey(const QString &box, const QString &name) { return qMakePair(box, name); }
    // The line recording `seen` as `box`'s file `name`.
    static QByteArray lineOf(const QString &box, const QString &name, const Seen &seen);
    // `line`, one line of the file: false when it names no box and file.
    static bool parse(const QByteArray &line, QString *box, QString *name, Seen *seen, bool *removed);
    // The first by name of the other boxes whose file `name` was last seen
    // with the checksum `sum`, unless `box`'s was (empty: none).
    QString otherHolder(const QString &box, const QString &name, const QString &sum) const;
    // The line recording `box`'s file `name` as `path` holds it.
    QByteArray note(const QString &box, const QString &name, const QString &path);
    bool append(const QByteArray &lines, QString *why);
    void rewrite();
    // `box`'s file `name`, as last seen, leaves the index by checksum.
    void unindex(const QString &box, const QString &name);

    QString m_work;
    // What was last seen of each file of each box.
    QHash<FileKey, Seen> m_files;
    int m_lines = 0;
    // "<name>\n<checksum>" -> the boxes whose file `name` was last seen with that checksum.
    QHash<QString, QSet<QString>> m_bySum;
};
