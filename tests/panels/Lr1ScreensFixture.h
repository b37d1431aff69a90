#pragma once

#include "Lr1KeysFixture.h"

#include "core/seams/ViewsSeam.h"
#include "panels/ComQueue.h"

// The LR-1 panel's keys with a script reader that holds the given text; a press waits for the
// key lock that the send queue's tick counts down.
class ScriptViews final : public ViewsSeam
{
public:
    QString text;
    QString textReaderPlainText() const override { return text; }
};

class Lr1Screens : public Lr1Keys
{
protected:
    void SetUp() override
    {
        Lr1Keys::SetUp();
        seams().install(static_cast<ViewsSeam *>(&views));
    }
    void TearDown() override
    {
        seams().install(static_cast<ViewsSeam *>(nullptr));
        Lr1Keys::TearDown();
    }
    static bool unlocked()
    {
        return QTest::qWaitFor([] { return comQueue().EA9710KeyLockTime <= 0; }, 5000);
    }
    // A press once the lock has run out: the keys of these screens lock the panel for a while.
    void press(int key)
    {
        ASSERT_TRUE(unlocked());
        Lr1Keys::press(key);
    }
    // Where the lines the panel receives from now on begin, once all sent so far are in.
    qsizetype markNow()
    {
        EXPECT_TRUE(drawn());
        return sim->lines.size();
    }
    // The delay queued behind the entry that holds these bytes, -1 when none waits.
    static int queuedDelay(const QByteArray &line)
    {
        const ComQueueState &q = comQueue();
        for (int i = 0; i < ComQueueState::kSlots; ++i) {
            if (q.ComQueueText[i] == QString::fromLatin1(line + '\r'))
                return q.ComQueueDelay[i];
        }
        return -1;
    }

    ScriptViews views;
};
