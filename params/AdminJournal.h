#pragma once

#include <QString>
#include <QStringList>

// The administration journal of a work folder (TEMP/INFOADMIN.orvex) as the
// administration page writes it. An account run's merge and settling read
// and rewrite it on the media files' thread (MediaFileOwner); the page's
// writes are handed there too, so that a record appended while a run
// settles the journal comes after the settling and stays. The page waits
// for the answer: behind a run's merge at most.
class AdminJournal
{
public:
    // The journal's file in `work`.
    static QString path(const QString &work);
    // One record appended (OperationJournal::append); false with the
    // message to show in `error`.
    static bool append(const QString &work, const QStringList &fields, QString *error = nullptr);
    // The journal dropped ("Annuler").
    static void drop(const QString &work);
};
