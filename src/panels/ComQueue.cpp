/*
 * Keeps the one send ring for the serial panels and drains it one entry per timer tick:
 * AddToComQueue writes at ComQueueIn, and the sender reads at ComQueueOut, then counts that
 * entry's pause down by the tick interval before the next send. In LR-1 mode each tick first
 * checks clear-to-send and counts down the key lock.
 */
#include "panels/ComQueue.h"
#include "panels/RemotePanelInput.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "platform/serial/SerialPort.h"

#include <algorithm>

ComQueueState &comQueue()
{
    static ComQueueState queue;
    return queue;
}

void AddToComQueue(const QString &text, std::int16_t delay)
{
    if (text.isEmpty())
        return;
    ComQueueState &q = comQueue();
    q.ComQueueText[q.ComQueueIn] = text;
    q.ComQueueDelay[q.ComQueueIn] = delay;
    if (++q.ComQueueIn >= ComQueueState::kRing)
        q.ComQueueIn = 0;
}

void ClearComQueue()
{
    ComQueueState &q = comQueue();
    q.ComQueueIn = 0;
    q.ComQueueOut = 0;
    q.ComQueueText.fill(QString());
    q.ComQueueDelay.fill(0);
}

void resetComQueue()
{
    comQueue() = ComQueueState{};
}

ComQueueSender::ComQueueSender()
    : m_panels(&remotePanels())
{}

void ComQueueSender::tick(serial::Port &port, int intervalMs)
{
    if (!port.isOpen())
        return;
    ProgramState &g = globals();
    ComQueueState &q = comQueue();
    if (g.ComMode == QLatin1String("LR-1")) {
        if (!port.clearToSend()) {
            // Only the first tick of a busy spell logs, while the wait is still zero.
            if (m_ctsWait == 0)
                AddDebugMessage(QStringLiteral("LR-1 is busy or offline (CTSHolding = FALSE)"));
            if (m_ctsWait < kWaitCap)
                m_ctsWait += intervalMs;
            return;
        }
        // With 10 ms ticks, 501 low ticks reach 5010 ms, over 5000, so the panel counts as back
        // and is restarted.
        const bool wasAway = m_ctsWait > kOfflineReportAfterMs;
        m_ctsWait = 0;
        if (wasAway) {
            m_panels->EA9710SetOnline(true);
            ClearComQueue();
            WaitWithEvents(1000);
            m_panels->EA9710RestartConsole();
        }
        q.EA9710KeyLockTime = std::max(0.0f, q.EA9710KeyLockTime - float(intervalMs));
    }

    if (q.ComQueueText[q.ComQueueOut].isEmpty())
        return;
    // A 30 ms delay sets the wait to 30; three ticks bring it to 0, and the fourth sends the next
    // entry.
    if (q.ComQueueWait < 1) {
        // Each character of a queued text is one byte on the wire (0 to 255): the panel code
        // has already put display texts into the panels' code page.
        port.write(q.ComQueueText[q.ComQueueOut].toLatin1());
        q.ComQueueWait = q.ComQueueDelay[q.ComQueueOut];
        q.ComQueueText[q.ComQueueOut].clear();
        q.ComQueueDelay[q.ComQueueOut] = 0;
        if (++q.ComQueueOut >= ComQueueState::kRing)
            q.ComQueueOut = 0;
    } else {
        q.ComQueueWait = std::int16_t(q.ComQueueWait - intervalMs);
    }
}
