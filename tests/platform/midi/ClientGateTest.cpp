#include "platform/jack/ClientGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

// libjack frees every client still held of a server that went away at the next open: an open
// must never run while a close is decided but not done, and a close never starts under an open.
TEST(JackClientGate, OpensWaitForClosesAndClosesForOpens)
{
    {
        auto closing = std::make_unique<jackclient::Closing>();
        // Decided, not begun: an open waits for it, with or without a time limit.
        EXPECT_FALSE(jackclient::Opening(50ms).held());
        auto opened = std::async(std::launch::async, [] { return jackclient::Opening().held(); });
        EXPECT_EQ(opened.wait_for(200ms), std::future_status::timeout);
        closing->begin();
        closing.reset();
        ASSERT_EQ(opened.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(opened.get());
    }
    {
        std::optional<jackclient::Opening> opening(std::in_place);
        ASSERT_TRUE(opening->held());
        // Opens run side by side; a close decided meanwhile starts once they ended.
        EXPECT_TRUE(jackclient::Opening(0ms).held());
        auto began = std::async(std::launch::async, [] {
            jackclient::Closing closing;
            closing.begin();
        });
        EXPECT_EQ(began.wait_for(200ms), std::future_status::timeout);
        opening.reset();
        EXPECT_EQ(began.wait_for(10s), std::future_status::ready);
    }
    EXPECT_TRUE(jackclient::Opening(0ms).held()) << "a close that ended still holds opens off";
}

// A close that hangs inside libjack (seen on a loaded machine: libjack cancels its own client
// thread while that holds libjack's lock) keeps every open behind it waiting, each on a thread
// of its own. The process must still end: nothing of the gate may wait at exit for those.
TEST(JackClientGate, AProcessEndsWhileOpensWaitBehindAHungClose)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hung close: decided, never ended.
        static_cast<void>(new jackclient::Closing);
        std::thread([] { jackclient::Opening opening; }).detach();
        std::this_thread::sleep_for(200ms);
        std::exit(0);
    }
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_EQ(ended, child) << "the process stayed in its exit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
