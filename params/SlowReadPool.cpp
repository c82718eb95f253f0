#include "SlowReadPool.h"

#include "WorkLane.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<bool> inFlight{false};
// Reads whose task still runs, its `ended` included.
std::atomic<int> running{0};

WorkLane *lane()
{
    // Never deleted: a lane's destruction, as the global pool's at the quit,
    // waits for the read it runs.
    static WorkLane *const own = new WorkLane(1);
    return own;
}

} // namespace

bool SlowReadPool::start(std::function<void()> read, std::function<void()> ended)
{
    if (inFlight.exchange(true))
        return false;
    running.fetch_add(1);
    lane()->run([read = std::move(read), ended = std::move(ended)]() mutable {
        read();
        read = nullptr;
        inFlight.store(false);
        ended();
        ended = nullptr;
        running.fetch_sub(1);
    });
    return true;
}

bool SlowReadPool::busy()
{
    return inFlight.load();
}

void SlowReadPool::leaveIfReading(int code)
{
    if (running.load() == 0)
        return;
    // The read still runs on its own thread and may wake at any moment:
    // the static destructors of an ordinary exit would pull the libraries
    // it uses from under it. Everything of ours is written by now.
    std::fflush(nullptr);
    ::_exit(code);
}
