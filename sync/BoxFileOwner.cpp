#include "BoxFileOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>

namespace {

QMutex ownersLock;
QHash<QString, BoxFileOwner *> &owners()
{
    static QHash<QString, BoxFileOwner *> all;
    return all;
}

// What was handed in is on the disk before the process ends (and before
// the work folder's lock goes with it).
void settleAll()
{
    const QMutexLocker locked(&ownersLock);
    for (BoxFileOwner *owner : qAsConst(owners()))
        owner->settle();
}

} // namespace

BoxFileOwner::BoxFileOwner()
    // One thread, kept for the process: the writes come in order.
    : m_lane(1, true)
{
}

BoxFileOwner *BoxFileOwner::of(const QString &workFolder)
{
    const QString key = QDir::cleanPath(QDir(workFolder).absolutePath());
    const QMutexLocker locked(&ownersLock);
    BoxFileOwner *&owner = owners()[key];
    if (!owner) {
        owner = new BoxFileOwner;
        static const bool atTheEnd = [] {
            qAddPostRoutine(settleAll);
            return true;
        }();
        Q_UNUSED(atTheEnd)
    }
    return owner;
}

QFuture<QString> BoxFileOwner::post(const std::function<QString()> &work)
{
    return m_lane.run(work);
}

void BoxFileOwner::settle()
{
    m_lane.waitForDone();
}
