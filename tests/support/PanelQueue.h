#pragma once

#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr2/EA408Display.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// What f queues for the remote panels, taken out of the send queue; the panels' own state goes
// back to what it was, so another way of drawing can be compared from the same start.
inline QByteArray queuedForPanels(const std::function<void()> &f)
{
    const lr1::EA9710DisplayState lr1State = lr1::EA9710Display();
    const lr2::EA408DisplayState lr2State = lr2::EA408Display();
    f();
    QByteArray bytes;
    ComQueueState &q = comQueue();
    while (!q.ComQueueText[q.ComQueueOut].isEmpty()) {
        bytes += q.ComQueueText[q.ComQueueOut].toLatin1();
        q.ComQueueText[q.ComQueueOut].clear();
        q.ComQueueOut = std::int16_t((q.ComQueueOut + 1) % ComQueueState::kRing);
    }
    lr1::EA9710Display() = lr1State;
    lr2::EA408Display() = lr2State;
    return bytes;
}
