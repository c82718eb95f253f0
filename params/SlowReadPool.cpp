#include "SlowReadPool.h"

#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<bool> inFlight{false};

QThreadPool *pool()
{
    // Never deleted: a pool's destruction, as the global one's at the quit,
    // waits for the read it runs.
    static QThreadPool *const own = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return own;
}

} // namespace

bool SlowReadPool::start(std::function<void()> read, std::function<void()> ended)
{
    if (inFlight.exchange(true))
        return false;
    pool()->start([read = std::move(read), ended = std::move(ended)] {
        read();
        inFlight.store(false);
        ended();
    });
    return true;
}

bool SlowReadPool::busy()
{
    return inFlight.load();
}
