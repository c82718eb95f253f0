#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The posters of a poster list file (PLAYER.orvex), one row each: what a
// row shows (its type and its picture, video and text) is the row; its
// other values (delay, dates, zone, name) are edits of it. A list is built
// on another when it holds that list's rows in their order, whatever rows
// were added between them or edits made to them since: a desk that loaded
// the other list and changed it. A list that lacks one of them replaced it.
// No widgets.
class PosterListRows
{
public:
    // False when the file cannot be read.
    bool read(const QString &file);

    // Every row of `base`, in its order, is in this list.
    bool holds(const PosterListRows &base) const;
    // The list file `later` holds the rows of the list file `base`; false
    // when either cannot be read.
    static bool builtOn(const QString &later, const QString &base);
    // The same, `base` holding at least one poster: a later list that
    // holds them shows that its desk had `base`.
    static bool holdsPosters(const QString &later, const QString &base);
    // The posters of the list file `theirs` that the list file `mine`
    // lacks, in their order, each as the user knows it (its picture's or
    // video's file name, its text, or its type): what putting `mine` in
    // its place takes off. Empty when either cannot be read.
    static QStringList missingFrom(const QString &theirs, const QString &mine);
    // A checksum of the list file's rows, in their order: two lists showing
    // the same posters sum the same, whatever their counters and edits.
    // Null when the file cannot be read.
    static QString rowsSum(const QString &file);

private:
    QVector<QString> m_rows;
};
