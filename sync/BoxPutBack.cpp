/*
 * Tracks put-back and resend runs for the box deployment. Requests that arrive while another run
 * holds the transfers are queued by wait(); takeWaiting() hands them out, resends first. begin()
 * sets the m_putBack and m_resend flags, and end() clears them. While those flags are set, source,
 * keptCounter, changedOnServer, remembers and how answer for a put-back instead of an ordinary
 * send. goneMedia stands apart and reads only files on disk.
 */
#include "BoxPutBack.h"

#include "BoxDeployment.h"
#include "TransferPaths.h"

#include <QFileInfo>
#include <QSet>

#include <utility>

void BoxPutBack::wait(const QStringList &boxes, bool resend)
{
    (resend ? m_resendWaiting : m_putBackWaiting) << boxes;
}

bool BoxPutBack::takeWaiting(QStringList *boxes, bool *resend)
{
    *resend = !m_resendWaiting.isEmpty();
    *boxes = std::exchange(*resend ? m_resendWaiting : m_putBackWaiting, QStringList());
    return !boxes->isEmpty();
}

QStringList BoxPutBack::begin(const QStringList &boxes, bool resend)
{
    m_putBack = true;
    m_resend = resend;
    QStringList targets;
    QSet<QString> listed;
    // Keeps the first occurrence of each plain name in its original order, so ["A","A","B"] gives
    // ["A","B"].
    for (const QString &box : boxes) {
        if (TransferPaths::isPlainName(box) && !listed.contains(box)) {
            listed.insert(box);
            targets << box;
        }
    }
    return targets;
}

void BoxPutBack::end(const QStringList &chosen)
{
    m_resend = false;
    // Revision records are updated only if a put-back was actually running, so a second end() does
    // nothing.
    if (std::exchange(m_putBack, false)) {
        m_revisions->putBackTaken(chosen);
        m_revisions->pruneCopies();
    }
}

void BoxPutBack::superseded(const QString &box)
{
    // A put-back run under way leaves both queues untouched.
    if (m_putBack)
        return;
    m_putBackWaiting.removeAll(box);
    m_resendWaiting.removeAll(box);
}

QString BoxPutBack::source(const QString &box) const
{
    if (!m_putBack)
        return m_work + QLatin1String("DATA/");
    // The copies are written on their owner's thread.
    m_revisions->settleCopies(box);
    return RevisionCounters::sentCopy(m_work, box);
}

bool BoxPutBack::keptCounter(const QString &box, int *counter) const
{
    // The counter is written only in a put-back; otherwise *counter keeps its value.
    if (m_putBack)
        *counter = RevisionCounters::fileCounter(source(box) + QLatin1String("PLAYER.orvex"));
    return m_putBack;
}

bool BoxPutBack::changedOnServer(const QString &box, const QString &copy, bool changed) const
{
    // A resend is judged only by otherThanSent and ignores the deployment's own verdict.
    if (m_resend)
        return m_revisions->otherThanSent(box, copy);
    return changed || (m_putBack && m_revisions->serverChanged(box, copy));
}

bool BoxPutBack::remembers(const QString &box, const QString &selected) const
{
    // False only when a put-back runs, a box is selected and `box` is that box.
    return !m_putBack || selected.isEmpty() || box != selected;
}

RevisionCounters::How BoxPutBack::how(bool overwritten) const
{
    // A resend is recorded as an ordinary send (Over or Deployed), not as PutBack.
    if (m_putBack && !m_resend)
        return RevisionCounters::PutBack;
    return overwritten ? RevisionCounters::Over : RevisionCounters::Deployed;
}

QHash<QString, QStringList> BoxPutBack::goneMedia(const QString &work, const QStringList &boxes)
{
    QHash<QString, QStringList> gone;
    QSet<QString> known;
    // The index is read once; no boxes or an unreadable index gives an empty result.
    if (boxes.isEmpty() || !BoxDeployment::knownMedia(work, QString(), QStringList(), &known))
        return gone;
    for (const QString &box : boxes) {
        const QString copy = RevisionCounters::sentCopy(work, box, QStringLiteral("PLAYER.orvex"));
        if (!QFileInfo::exists(copy))
            continue;
        QStringList names;
        BoxDeployment::clearedMedia(copy, known, &names);
        // Only the last path segment is kept, so "a/b/c.mp4" becomes "c.mp4".
        for (QString &name : names)
            name = name.section(QLatin1Char('/'), -1);
        if (!names.isEmpty())
            gone.insert(box, names);
    }
    return gone;
}
