// A time bound of a test's own for a loop over more items than 16 bits count: such a loop never
// ends when a count wraps round and runs for minutes when it turns quadratic, where the test
// would otherwise wait for ctest's time-out and fail without saying why.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// The bound of a test whose loops run past what 16 bits count (65,537 items): a few seconds in the
// sanitizer build even on a busy machine; minutes once a loop turns quadratic; never-ending once a
// count wraps round.
constexpr double kSixteenBitLoopSeconds = 60;

// While it lives, a watch on the clock: when its scope has not ended `seconds` after it began,
// the test program prints "deadline of N s passed: " and the cause to standard error and exits at
// once with status 1. The bound is meant to lie far above the scope's time in the sanitizer build
// on a busy machine.
class Deadline
{
public:
    Deadline(double seconds, std::string cause);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDone = false;
    std::thread mWatch;
};

}  // namespace testsupport
