#pragma once

#include "WorkLane.h"

#include <QByteArray>
#include <QFuture>
#include <QMutex>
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
//
// What the desk saw of each box (TEMP/SEEN-BOXES.json) is written on the
// same thread: its writers hand in the lines and go on; the lines stay in
// memory until they are on the disk, so that a reader never waits for the
// disk and a write that fails (a full disk) loses nothing the console knows.
class BoxFileOwner
{
public:
    static BoxFileOwner *of(const QString &workFolder);

    // Runs `work` on the I/O thread after everything handed in before; the
    // future gives its answer (empty: done; else why not). Waiting for it
    // never runs `work` on the waiter's thread.
    QFuture<QString> post(const std::function<QString()> &work);
    // Returns once everything handed in has been made.
    void settle();

    // `lines` appended to TEMP/SEEN-BOXES.json after those handed in
    // before, or (`whole`) replacing the file with everything it holds.
    // Lines a failed write left wait and go with the next one; the
    // failure goes to the log.
    void handSeen(const QByteArray &lines, bool whole = false);
    // The file's lines followed by those not on the disk yet, without
    // waiting for a write under way (a line may come twice: the later
    // stands).
    QByteArray seenLines();
    // Why the last write of those lines failed; empty once one went through.
    QString seenFailure();

private:
    BoxFileOwner(const QString &work);
    // On the I/O thread: what waits goes to the disk.
    void writeSeen();

    QString m_work;
    WorkLane m_lane;
    QMutex m_seenLock;
    // Handed in, not known to be on the disk; `m_whole`: they replace the file.
    QByteArray m_seen;
    bool m_whole = false;
    // Raised by each whole replacement, and by each write made.
    quint64 m_replaced = 0;
    quint64 m_writes = 0;
    QString m_failure;
};
