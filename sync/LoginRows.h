#pragma once

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The login file (LoginCrypt.orvex) as rows that one console changes as a
// whole: a user (its row in every user list), a box (its serial, name and
// playlists), a playlist, a category, a filter. A row is named by its
// table's first key and its name ("USERLIST:anna"); its state is its items
// in the table's other lists (enciphered as the file is: it holds
// passwords), null when the file has no such row. A key
// outside those lists (MOTDEPASSE) is a row of its own, named by the key.
// No widgets.
class LoginRows
{
public:
    // Reads `file` whole; false when it cannot be read.
    bool read(const QString &file);

    // Every row of the file.
    QStringList keys() const;
    // A row's state, to compare and to hand back to setState(); a null
    // string when the file has no such row.
    QString state(const QString &key) const;
    // Sets a row's state in its place, appended when the file has none; a
    // null state removes the row.
    void setState(const QString &key, const QString &state);

    // Writes the lists that changed since read() into `file` (the same file
    // or a copy of it) in one write; false with why when it cannot.
    bool write(const QString &file, QString *why = nullptr) const;

    // A row of a list of boxes (a category, a playlist, a filter) that this
    // console changed from `base` to `mine` while another console changed it
    // to `theirs`: `theirs` with the boxes this console added and without
    // those it took out. Any other row, or a row absent from one of the
    // three: `mine`.
    static QString merged(const QString &key, const QString &base, const QString &mine, const QString &theirs);
    // Whether the row is a list of boxes merged that way.
    static bool isBoxList(const QString &key);

    // A row's state as fields that two consoles change one by one: the
    // row itself (named "", "1" while the row exists), each of its items
    // (named by its list), a user's rights one character each
    // ("USERPERMISSION#3") and its limits ("USERPERMISSION;1"), an entry of
    // a ';' list (categories, boxes) each on its own ("PLAYPERMISSION=Hall",
    // "1"). A null state has no fields.
    static QList<QPair<QString, QString>> fields(const QString &key, const QString &state);
    // The state of a row made of such fields; null without the row's own.
    static QString fromFields(const QString &key, const QList<QPair<QString, QString>> &fields);
    // A field as the user reads it ("le droit Déployer", "la catégorie Hall").
    static QString fieldName(const QString &field);

    // The rows whose state differs between two copies of the file.
    static QStringList changed(const LoginRows &before, const LoginRows &after);
    // The rows renamed from `before` to `after`: a user, a category or a
    // filter whose name left its place for a name new to the table. The
    // new key, with the old key and the place.
    struct Renamed {
        QString from;
        int place = -1;
    };
    static QHash<QString, Renamed> renamed(const LoginRows &before, const LoginRows &after);
    // The key of the row at `place` in `key`'s table; null when none.
    QString keyAt(const QString &key, int place) const;
    // A user's row `state` with its access to the category `from` named
    // `to`; any other row as it is.
    static QString withAccessRenamed(const QString &key, const QString &state, const QString &from,
                                     const QString &to);
    // Every user's access to the category `from` named `to`; false when no
    // user had it.
    bool renameAccess(const QString &from, const QString &to);
    // "l'utilisateur anna", "l'écran 10999": a row as the user knows it.
    static QString rowName(const QString &key);
    // Whether rowName() is a feminine noun ("la catégorie"), for the words
    // that agree with it.
    static bool feminine(const QString &key);
    // A row this console changed that the server's file lost: gone there
    // (`server` null) or changed since by another console.
    static QString lostText(const QString &key, const QString &server);

private:
    // The lists of a table, the first holding the names.
    static const QList<QStringList> &tables();
    static QStringList tableOf(const QString &key);
    // A row's items in clear, joined as state() seals them; null when the
    // file has no such row.
    QString plainState(const QString &key) const;
    // Where a name stands in its table (its first row), -1 when absent.
    int rowOf(const QString &first, const QString &name) const;

    QMap<QString, QStringList> m_lists;
    QMap<QString, QStringList> m_read;
    QMap<QString, QString> m_plain;
    QMap<QString, QString> m_plainRead;
    // Per table: name -> first row, built on first lookup and dropped when
    // the names move.
    mutable QHash<QString, QHash<QString, int>> m_rows;
};
