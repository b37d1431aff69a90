/*
 * Checks the serial command queue: entries go out one per tick in order, each holding back the
 * next by its delay, with bytes unchanged, indices wrapping in a ring of 500 slots plus one spare,
 * the oldest unsent entry overwritten when full, and nothing sent on a closed port. The sender is
 * ticked by hand with a 10 ms interval, and what each tick wrote is read from the far end of a
 * pseudo-terminal.
 */
#include "panels/ComQueue.h"
#include "core/ProgramState.h"
#include "platform/serial/SerialPort.h"
#include "support/TestEnv.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// The queue is driven tick by tick, as the 10 ms serial timer does, and what each tick wrote is
// read from the far end of a pseudo-terminal.
class ComQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetComQueue();
        globals().ComMode = "LR-2";
        ASSERT_TRUE(pty.ok());
        port = serial::makePort();
        // An empty string back from open means the port opened.
        ASSERT_EQ(port->open(pty.slavePath(), "9600,N,8,1"), "");
    }

    // Runs ticks until the far end has seen `count` writes; returns the tick of each.
    std::vector<std::pair<int, QByteArray>> sendTicks(int ticks)
    {
        std::vector<std::pair<int, QByteArray>> sent;
        // Runs exactly `ticks` ticks numbered from 1; ticks that wrote nothing leave no entry, so
        // the result pairs each write with its tick.
        for (int t = 1; t <= ticks; ++t) {
            sender.tick(*port, 10);
            const QByteArray got = pty.read(30);
            if (!got.isEmpty())
                sent.emplace_back(t, got);
        }
        return sent;
    }

    PtyPair pty;
    std::unique_ptr<serial::Port> port;
    ComQueueSender sender;
};

TEST_F(ComQueue, EntriesGoOutInOrderEachAfterThePreviousDelay)
{
    // A delay holds back the entry after it, not the entry itself: A and B go out on ticks 1 and
    // 2.
    AddToComQueue("A", 0);
    AddToComQueue("B", 50);
    AddToComQueue("C", 0);
    const auto sent = sendTicks(12);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::make_pair(1, QByteArray("A")));
    EXPECT_EQ(sent[1], std::make_pair(2, QByteArray("B")));
    // Delay 50 at a 10 ms interval: the next entry goes six ticks (60 ms) later.
    EXPECT_EQ(sent[2], std::make_pair(8, QByteArray("C")));
}

TEST_F(ComQueue, TextsAreSentUnchangedWithoutTerminator)
{
    // The literal is split so the hex escape \x1b does not take the following A as a further hex
    // digit.
    AddToComQueue(QString::fromLatin1("\x1b"
                                      "A\x01\xfe"
                                      "text\r"),
                  0);
    const auto sent = sendTicks(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, QByteArray("\x1b"
                                         "A\x01\xfe"
                                         "text\r"));
}

TEST_F(ComQueue, IndicesWrapAfterSlot499)
{
    ComQueueState &q = comQueue();
    // Starting two slots before the wrap: x and y fill 498 and 499, and z lands in slot 0.
    q.ComQueueIn = q.ComQueueOut = 498;
    AddToComQueue("x", 0);
    AddToComQueue("y", 0);
    EXPECT_EQ(q.ComQueueIn, 0);
    AddToComQueue("z", 0);
    EXPECT_EQ(q.ComQueueText[0], "z");
    EXPECT_EQ(q.ComQueueText[500], ""); // the spare slot is never used
    const auto sent = sendTicks(3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].second, "z");
    EXPECT_EQ(q.ComQueueOut, 1);
}

TEST_F(ComQueue, WhenFullTheNextEntryReplacesTheOldestUnsent)
{
    for (int i = 0; i < 500; ++i)
        AddToComQueue(QStringLiteral("%1;").arg(i), 0);
    // With all 500 slots holding 0; to 499;, the new entry takes the slot of 0;, the oldest unsent
    // one, and so goes out first.
    AddToComQueue("new;", 0);
    const auto sent = sendTicks(500);
    ASSERT_EQ(sent.size(), 500u);
    EXPECT_EQ(sent[0].second, "new;");
    EXPECT_EQ(sent[1].second, "1;");
    EXPECT_EQ(sent[499].second, "499;");
}

TEST_F(ComQueue, EmptyTextIsNotQueuedSoNothingStallsBehindIt)
{
    AddToComQueue("", 0);
    AddToComQueue("after", 0);
    const auto sent = sendTicks(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, "after");
}

TEST_F(ComQueue, ClearKeepsAPendingDelayForTheNextEntry)
{
    // first goes out on tick 1; its 30 ms delay still holds the queue after the clear, so next
    // waits three ticks and goes out on the fourth.
    AddToComQueue("first", 30);
    AddToComQueue("dropped", 0);
    ASSERT_EQ(sendTicks(1).size(), 1u);
    ClearComQueue();
    AddToComQueue("next", 0);
    const auto sent = sendTicks(6);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(4, QByteArray("next")));
}

TEST_F(ComQueue, NothingIsSentWhileThePortIsClosed)
{
    AddToComQueue("held", 0);
    port->close();
    // A tick while the port is closed writes nothing and leaves the entry in slot 0 for a later
    // tick.
    sender.tick(*port, 10);
    ASSERT_EQ(port->open(pty.slavePath(), "9600,N,8,1"), "");
    EXPECT_TRUE(pty.read(30).isEmpty());
    EXPECT_EQ(comQueue().ComQueueText[0], "held");
    EXPECT_EQ(sendTicks(1).size(), 1u);
}

} // namespace
