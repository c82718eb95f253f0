#pragma once

#include <functional>

// Reads of files that may never answer: a share that stops answering, a
// box's report being written over a slow link. They run on a pool of their
// own, one read in flight at a time, that nobody waits for: a hung read
// holds neither the quit (the process ends without it) nor the global
// pool, whose threads the imports and merges need.
class SlowReadPool
{
public:
    // Runs `read` off the calling thread, unless the last read is still in
    // flight: false then, and `read` is not run (the caller asks again
    // later, and tells the user what it would have told of no answer).
    // `ended` runs after it, on the pool's thread, once the next read may
    // start: where the caller learns the read is over.
    static bool start(std::function<void()> read, std::function<void()> ended);
    // A read is in flight.
    static bool busy();
    // The process's last step, once the application object is gone: with a
    // read still running (a hung one wakes whenever it likes), the process
    // ends here with `code`, without the static destructors that read could
    // still be using; otherwise it returns and the exit goes on as usual.
    static void leaveIfReading(int code);
};
