#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// The administration journal of a work folder (TEMP/INFOADMIN.orvex) as the
// administration page writes it. An account run's merge and settling read
// and rewrite it on the media files' thread (MediaFileOwner); the page's
// writes are handed there too, in the order the page makes them, so that a
// record appended while a run settles the journal comes after the settling
// and stays, and a run the page starts afterwards merges what it handed in.
// The page never waits for the file: a run's merge may hold that thread.
class AdminJournal
{
public:
    // The journal's file in `work`.
    static QString path(const QString &work);
    // One record appended (OperationJournal::append) once the writes handed
    // in before are made. A record that could not be written is told to
    // `failed`, with the message to show, on `page`'s thread; nothing is
    // told once `page` is gone.
    static void append(const QString &work, const QStringList &fields, QObject *page,
                       const std::function<void(const QString &)> &failed);
    // The journal dropped ("Annuler"), after the records handed in before.
    static void drop(const QString &work);
};
