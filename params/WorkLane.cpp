#include "WorkLane.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The shared lanes' tasks use what the application object holds (image
// plugins, fonts): they end before it goes, as the global pool's do.
void waitForSharedLanes()
{
    WorkLane::pictures().waitForDone();
    WorkLane::flushes().waitForDone();
}

void waitAtTheApplicationsEnd()
{
    static const bool added = [] {
        qAddPostRoutine(waitForSharedLanes);
        return true;
    }();
    Q_UNUSED(added)
}

} // namespace

WorkLane::WorkLane(int width, bool keep)
{
    m_pool.setMaxThreadCount(qMax(1, width));
    if (keep)
        m_pool.setExpiryTimeout(-1);
}

WorkLane &WorkLane::pictures()
{
    static WorkLane lane(QThread::idealThreadCount() - 1);
    waitAtTheApplicationsEnd();
    return lane;
}

WorkLane &WorkLane::flushes()
{
    static WorkLane lane(1);
    waitAtTheApplicationsEnd();
    return lane;
}
