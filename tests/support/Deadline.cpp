/*
 * Runs a watch thread that sleeps on a condition variable until the destructor marks the scope
 * done or the bound passes, and when the bound passes it ends the whole process.
 */
#include "Deadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

Deadline::Deadline(double seconds, std::string cause)
{
    mWatch = std::thread([this, seconds, cause = std::move(cause)] {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mEnded.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return mDone; })) return;
        std::fprintf(stderr, "deadline of %g s passed: %s\n", seconds, cause.c_str());
        std::fflush(stderr);
        // _Exit skips destructors and exit handlers, so the process ends even while the main
        // thread is stuck in the loop.
        std::_Exit(1);
    });
}

Deadline::~Deadline()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock so the watcher's predicate can't miss it between its check and its
        // wait.
        mDone = true;
    }
    mEnded.notify_one();
    mWatch.join();
}

}  // namespace testsupport
