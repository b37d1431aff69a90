#pragma once

#include <QString>

#include <array>
#include <cstdint>

class RemotePanelInput;

namespace serial {
class Port;
}

// The serial send queue of the LR-1 and LR-2 panel modes: producers append a command text with
// the pause in milliseconds that must follow it; the 10 ms serial timer sends one entry a tick.
// When 500 entries wait, the next one takes the slot of the oldest unsent entry (intended: the
// panel shows the newest state). An empty text is ignored: it would read as the queue's end.
void AddToComQueue(const QString &text, std::int16_t delay);

// The queue itself: a ring of 500 usable slots (a 501st exists and is never used). An empty
// text marks the end of what waits.
struct ComQueueState
{
    static constexpr int kSlots = 501;
    static constexpr int kRing = 500;
    std::array<QString, kSlots> ComQueueText{};
    std::array<std::int16_t, kSlots> ComQueueDelay{};
    std::int16_t ComQueueIn = 0;
    std::int16_t ComQueueOut = 0;
    std::int16_t ComQueueWait = 0;
    // Milliseconds the LR-1 panel's keys stay ignored after a screen that must settle; the
    // queue's tick counts it down, as the screen's bytes leave.
    float EA9710KeyLockTime = 0;
};

// The one queue, for the program's life.
ComQueueState &comQueue();
void ClearComQueue();
// The queue as at the program's start, its pause and the LR-1's key lock included (tests).
void resetComQueue();

// The consumer: one tick of the serial timer. Sends only while the port is open. The LR-1
// holds its clear-to-send line low while it is busy or away: nothing is sent meanwhile, and a
// panel back after more than kOfflineReportAfterMs is set online, the queue dropped and the
// panel restarted.
class ComQueueSender
{
public:
    static constexpr int kOfflineReportAfterMs = 5000;
    static constexpr int kWaitCap = 10000;

    ComQueueSender();
    void tick(serial::Port &port, int intervalMs);
    int waitCounter() const { return m_ctsWait; }
    // Whom a panel's return is told: the panels themselves unless a test records it.
    void setPanels(RemotePanelInput &panels) { m_panels = &panels; }

private:
    int m_ctsWait = 0; // milliseconds the LR-1 panel has held its clear-to-send line low
    RemotePanelInput *m_panels;
};
