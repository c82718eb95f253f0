#pragma once

#include "WorkLane.h"

#include <QFuture>
#include <QString>

#include <functional>

// The one writer of the files a box deployment puts in a work folder for
// each box: the poster list it sends (DATA/PLAYER.orvex, its counter
// raised) and the copy of what it sent (TEMP/SENTFILES/<box>/). Those
// writes are handed here with their bytes and made on the folder's one I/O
// thread, one at a time in the order handed in, each flushed to the disk
// there: the window never waits for a disk while a fleet is deployed. A
// writer that must read back what it wrote waits for its own answer at its
// step; a reader of the copies settles first.
class BoxFileOwner
{
public:
    static BoxFileOwner *of(const QString &workFolder);

    // Runs `work` on the I/O thread after everything handed in before; the
    // future gives its answer (empty: done; else why not).
    QFuture<QString> post(const std::function<QString()> &work);
    // Returns once everything handed in has been made.
    void settle();

private:
    BoxFileOwner();

    WorkLane m_lane;
};
