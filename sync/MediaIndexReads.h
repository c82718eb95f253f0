#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The last media index this console read whole from the server (its own
// run's read-back, a login's or a media page visit's fetch once named),
// kept in the work folder (TEMP/KEPT-MEDIA-lu.orvex) with when it was read:
// the server dates nothing, so when another console changed a file is told
// by what this console last read. No widgets, no network.
class MediaIndexReads
{
public:
    static QString path(const QString &work);
    // The index at `index` as it is kept: empty when it does not read whole.
    static QByteArray readable(const QString &index);
    // `index` (readable()'s) is what the server holds now: kept, unless
    // empty. False with `why` when it cannot be written.
    static bool record(const QString &work, const QByteArray &index, QString *why = nullptr);
    // When the kept index was read; invalid when none is kept.
    static QDateTime lastRead(const QString &work);
};
