#pragma once

#include <QByteArrayList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace serial {
class Port;
}

namespace ld1 {

// The panel's line: 19200 baud, ten bits a byte.
inline constexpr int kLineBytesPerSecond = 1920;
// Live values may use three quarters of it, so screen draws and keys always find room.
inline constexpr int kLiveBytesPerSecond = kLineBytesPerSecond * 3 / 4;
// Live values wait while the port holds more than 100 ms of line time.
inline constexpr int kBacklogBytes = kLineBytesPerSecond / 10;

// The values the play and colour timers keep rewriting: one slot per field.
enum class LiveField { Number, Name, Time, PreviewTime };
inline int liveKey(LiveField field, int channel)
{
    return int(field) * 64 + channel;
}

// Coalesces the live values of the main screen and the preview so a busy line never queues
// them without bound: each field has one slot, and a newer value replaces one not yet sent.
// While nothing waits, the line has room and the budget allows, a value goes out at once, so a
// line that keeps up gets exactly the writes it was offered. Waiting slots go out in the order
// they first waited, when the port drains or the budget has grown again. UI thread only.
class LiveQueue
{
public:
    using Clock = std::function<qint64()>;   // milliseconds, never going back

    LiveQueue();
    ~LiveQueue();
    LiveQueue(const LiveQueue &) = delete;
    LiveQueue &operator=(const LiveQueue &) = delete;

    void setPort(serial::Port *port);
    // Tests and the bench run on their own time.
    void setClock(Clock clock);

    // The field's newest writes. Nothing is kept while the panel cannot take them.
    void offer(int key, const QByteArrayList &writes);
    // The field was written in order: what waited for it is older.
    void forget(int key);
    // A clear or another screen: nothing that waits belongs on the panel any more.
    void drop();
    // Sends what the line and the budget take now.
    void flush();

    int pending() const { return int(m_slots.size()); }
    // Bytes offered and bytes written through the queue since it was made.
    qint64 offeredBytes() const { return m_offered; }
    qint64 writtenBytes() const { return m_written; }

private:
    struct Slot
    {
        int key;
        QByteArrayList writes;
    };
    bool ready() const;
    void refill();

    serial::Port *m_port = nullptr;
    Clock m_clock;
    std::vector<Slot> m_slots;
    double m_budget = kBacklogBytes;
    qint64 m_lastMs = -1;
    qint64 m_offered = 0;
    qint64 m_written = 0;
    struct Wiring;
    std::unique_ptr<Wiring> m_wiring;
};

} // namespace ld1
