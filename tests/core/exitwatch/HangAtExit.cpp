#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Waits for good once the program is on its way out, as a thread that is never told to stop
// holds a program that joins it in its exit.
struct HeldExit
{
    ~HeldExit()
    {
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock lock(mutex);
        never.wait(lock, [] { return false; });
    }
};

// Passes; the program then hangs in its exit, after its last case.
TEST(HangAtExit, PassesAndLeavesTheExitHanging)
{
    static HeldExit held;
    SUCCEED();
}

} // namespace
