#include "WorkLane.h"

#include <QThread>

WorkLane::WorkLane(int width, bool keep)
{
    m_pool.setMaxThreadCount(qMax(1, width));
    if (keep)
        m_pool.setExpiryTimeout(-1);
}

WorkLane &WorkLane::pictures()
{
    static WorkLane lane(QThread::idealThreadCount() - 1);
    return lane;
}

WorkLane &WorkLane::flushes()
{
    static WorkLane lane(1);
    return lane;
}
