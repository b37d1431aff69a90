#pragma once

#include "support/panels/Lr1Simulator.h"

#include "core/ProgramState.h"
#include "panels/ComQueue.h"

#include <QByteArray>
#include <QVector>

#include <gtest/gtest.h>

// What the LR-1 code queued, taken out of the send queue in order and decoded by the
// simulator's screen model, without a port: the drawing tests read the panel as it would
// show it.
class QueuedPanel
{
public:
    // Decodes every entry waiting and empties the queue; the lines of this batch.
    QVector<QByteArray> take()
    {
        QVector<QByteArray> batch;
        ComQueueState &q = comQueue();
        while (!q.ComQueueText[q.ComQueueOut].isEmpty()) {
            QByteArray entry = q.ComQueueText[q.ComQueueOut].toLatin1();
            q.ComQueueText[q.ComQueueOut].clear();
            q.ComQueueOut = std::int16_t((q.ComQueueOut + 1) % ComQueueState::kRing);
            // One command per entry, each with its CR.
            EXPECT_TRUE(entry.endsWith('\r')) << lr1sim::describe(entry).toStdString();
            entry.chop(1);
            EXPECT_EQ(entry.indexOf('\r'), -1) << lr1sim::describe(entry).toStdString();
            QString why;
            if (!screen.apply(entry, &why))
                errors << why;
            batch << entry;
        }
        return batch;
    }

    lr1sim::Screen screen;
    QStringList errors;
};

inline QByteArray esc2(const char *command)
{
    return QByteArray("\x1b\x1b") + command;
}
