#pragma once

#include <QFuture>
#include <QMutex>
#include <QString>
#include "WorkLane.h"
#include <functional>

// The one writer of a work folder's media files that change together: the
// media index (TEMP/MEDIA.orvex), its journal (TEMP/INFOMEDIA.orvex), the
// administration journal (TEMP/INFOADMIN.orvex, AdminJournal) and the kept
// media records (TEMP/KEPT-MEDIA.orvex.json) as a run's merge and settling
// write them. Those writes are handed here and made on the folder's one I/O
// thread, one at a time in the order handed in: a machine's merge and
// settling, the import's commit and the media and administration pages'
// changes never write them side by side.
//
// A write that runs long (a worker's merge) holds the folder's index turn
// (MediaIndexTurn) from the moment it is handed in until its owner has
// taken the answer; a writer on the window's thread that waits for its answer
// hands its change in only while the turn is free, so waiting for it costs
// the write alone. Its changes otherwise wait in memory (MediaLibrary) and
// are made again on what the worker left. A writer that needs no answer at
// once (AdminJournal) hands its change in at any time and is told of a
// failure later.
class MediaFileOwner
{
public:
    static MediaFileOwner *of(const QString &workFolder);

    // Runs `work` on the I/O thread after everything handed in before; the
    // future gives its answer. Waiting for it never runs `work` on the
    // waiter's thread.
    QFuture<bool> post(const std::function<bool()> &work);
    // The same, waiting for its answer.
    bool apply(const std::function<bool()> &work);
    // Returns once everything handed in has been made. Every owner settles
    // so before the process ends: a write handed in is not lost to a quit.
    void settle();

    // Test seam: `seen` runs on the handing thread each time work is
    // handed in, before it is queued.
    void setHandedIn(std::function<void()> seen);

private:
    MediaFileOwner();

    WorkLane m_lane;
    QMutex m_seenLock;
    std::function<void()> m_seen;
};
