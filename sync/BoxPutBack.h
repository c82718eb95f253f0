#pragma once

#include "RevisionCounters.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// A put-back run of the box deployment: boxes are sent the files this
// console sent them last, from their kept copies, as they were (the list
// keeps this console's own counter, and the desk whose list it replaces
// knows it for the list its own replaced), by the deployment's steps from
// the check before the box's first upload on; its end is told as a
// deployment's. A resend is a put-back of a list the server keeps damaged
// (this console's send, cut on its way): kept as an ordinary send, the
// damaged copy replaced unasked, its success told by whoever found the
// damage. Runs asked while another run goes wait here for its end.
// Widget-free; BoxDeployment asks it whatever the sending does otherwise
// for a put-back.
class BoxPutBack
{
public:
    explicit BoxPutBack(RevisionCounters *revisions) : m_revisions(revisions) {}

    void setWorkFolder(const QString &folder) { m_work = folder; }
    // The run waits to go while this is true (another run holds the
    // transfer list and the server folder).
    void setWaitWhile(std::function<bool()> busy) { m_waitWhile = std::move(busy); }

    // A put-back or a resend of `boxes` asked while a run goes.
    void wait(const QStringList &boxes, bool resend);
    bool waiting() const { return !m_putBackWaiting.isEmpty() || !m_resendWaiting.isEmpty(); }
    // The run asked meanwhile that goes next (a resend first): false when none.
    bool takeWaiting(QStringList *boxes, bool *resend);
    // A run of `boxes` begins: its targets, each plain name once.
    QStringList begin(const QStringList &boxes, bool resend);
    // The run's end: the copies it did not send to `chosen` go with it.
    void end(const QStringList &chosen);
    // What a deployment sends `box` now is this desk's latest word there:
    // a put-back or resend of an older copy waiting leaves it be.
    void superseded(const QString &box);

    // A put-back (or resend) run is the one under way.
    bool running() const { return m_putBack; }
    // Its end told by the selection or the login that found the damage.
    bool toldElsewhere() const { return m_resend; }
    // False while the run must wait for the transfers.
    bool mayGo() const { return !m_waitWhile || !m_waitWhile(); }

    // The folder the files sent to `box` come from: DATA/, or its kept copies.
    QString source(const QString &box) const;
    // The owner record goes to the selected box only, and with every put-back.
    bool sendsInfo(bool selected) const { return m_putBack || selected; }
    // The list goes byte for byte, its counter the one it was sent with
    // (a lower counter only has the other desk read it twice): the counter,
    // from the copy; false when the list is raised as any deployment's.
    bool keptCounter(const QString &box, int *counter) const;
    // The list fetched before the box's uploads may be read damaged at
    // every try and replaced unasked: this console's own send, cut.
    bool replacesDamaged() const { return m_resend; }
    // Whether `copy`, the box's list fetched before its first upload, is
    // asked about (`changed`: as a deployment judges it): a resend asks
    // about another desk's whole list, a put-back about any change since the
    // check settled the box.
    bool changedOnServer(const QString &box, const QString &copy, bool changed) const;
    // What this console knows of `box` becomes what went there: not for the
    // selected box put back, whose loaded list in DATA/ is the other desk's.
    bool remembers(const QString &box, const QString &selected) const;
    // How what goes to `box` is kept (`overwritten`: put over another
    // desk's change on purpose).
    RevisionCounters::How how(bool overwritten) const;
    // Per box of `boxes`, the media the kept copy of its list names that
    // the account's index as last read here (TEMP/MEDIA.orvex) no longer
    // holds, by file name: a put-back goes without them. Boxes naming none,
    // or whose copy cannot be read, are left out; none when the index
    // cannot be read. The index is read once for all the boxes.
    static QHash<QString, QStringList> goneMedia(const QString &work, const QStringList &boxes);

private:
    RevisionCounters *m_revisions;
    QString m_work;
    std::function<bool()> m_waitWhile;
    // A put-back run, and the boxes of the ones asked while a run went.
    bool m_putBack = false;
    QStringList m_putBackWaiting;
    // A resend run (a put-back run too), and the boxes of the ones asked meanwhile.
    bool m_resend = false;
    QStringList m_resendWaiting;
};
