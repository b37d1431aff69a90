#include "platform/jack/ClientGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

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
