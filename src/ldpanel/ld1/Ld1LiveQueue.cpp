/*
 * Rate-limits live screen values on the panel's serial line, holding at most one pending write
 * list per field key. `offer` replaces or appends a key's slot and flushes at once. `flush` sends
 * slots from the front while the port's backlog and a byte budget allow. The budget refills from
 * the clock at kLiveBytesPerSecond up to kBacklogBytes. A budget that runs short arms a
 * single-shot retry timer, and the port's drained signal also calls `flush`.
 */
#include "ldpanel/ld1/Ld1LiveQueue.h"

#include "platform/serial/SerialPort.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ld1 {

namespace {

qint64 sizeOf(const QByteArrayList &writes)
{
    qint64 size = 0;
    for (const QByteArray &w : writes)
        size += w.size();
    return size;
}

} // namespace

// The retry for a budget that ran short, and the port's drained signal.
struct LiveQueue::Wiring
{
    QTimer retry;
    QMetaObject::Connection drained;
};

LiveQueue::LiveQueue() : m_wiring(std::make_unique<Wiring>())
{
    // The clock starts when the queue is made; setClock can replace it.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_clock = [clock] { return clock->elapsed(); };
    m_wiring->retry.setSingleShot(true);
    QObject::connect(&m_wiring->retry, &QTimer::timeout, [this] { flush(); });
}

LiveQueue::~LiveQueue()
{
    // Both lambdas capture this, so the drained connection must not outlive the queue.
    QObject::disconnect(m_wiring->drained);
}

void LiveQueue::setPort(serial::Port *port)
{
    QObject::disconnect(m_wiring->drained);
    m_port = port;
    // Slots waiting for the old port are discarded.
    drop();
    if (port) {
        // The retry timer is the connection's context, so the connection also ends with the
        // wiring.
        m_wiring->drained = QObject::connect(port, &serial::Port::drained, &m_wiring->retry,
                                             [this] { flush(); });
    }
}

void LiveQueue::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Forgets the last reading, so no credit is added across two different clocks.
    m_lastMs = -1;
}

bool LiveQueue::ready() const
{
    return m_port && m_port->isOpen() && m_port->clearToSend();
}

void LiveQueue::refill()
{
    const qint64 now = m_clock();
    if (m_lastMs >= 0 && now > m_lastMs) {
        // 100 ms at 1440 bytes a second adds 144 bytes; the total never exceeds kBacklogBytes,
        // 192.
        m_budget = std::min<double>(kBacklogBytes,
                                    m_budget + double(now - m_lastMs) * kLiveBytesPerSecond / 1000.0);
    }
    m_lastMs = now;
}

void LiveQueue::offer(int key, const QByteArrayList &writes)
{
    if (writes.isEmpty() || !ready())
        return;
    m_offered += sizeOf(writes);
    auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                             [key](const Slot &s) { return s.key == key; });
    // A replaced slot keeps its place in line, so a value rewritten often is not pushed behind the
    // others.
    if (slot != m_slots.end())
        slot->writes = writes;
    else
        m_slots.push_back({key, writes});
    flush();
}

void LiveQueue::forget(int key)
{
    std::erase_if(m_slots, [key](const Slot &s) { return s.key == key; });
}

void LiveQueue::drop()
{
    m_slots.clear();
    m_wiring->retry.stop();
}

void LiveQueue::flush()
{
    if (m_slots.empty())
        return;
    // A port that closed or lost clear-to-send discards everything waiting, as offer would.
    if (!ready()) {
        drop();
        return;
    }
    refill();
    while (!m_slots.empty()) {
        const qint64 size = sizeOf(m_slots.front().writes);
        const qint64 unsent = m_port->unsentBytes();
        // The port's drained signal brings us back.
        if (unsent > 0 && unsent + size > kBacklogBytes)
            return;
        if (m_budget < double(size)) {
            // A budget of 50 bytes and a slot of 122 give 72 × 1000 / 1440 = 50 ms before the
            // retry.
            const double wait = (double(size) - m_budget) * 1000.0 / kLiveBytesPerSecond;
            m_wiring->retry.start(std::max(1, int(std::ceil(wait))));
            return;
        }
        const Slot slot = std::move(m_slots.front());
        m_slots.erase(m_slots.begin());
        for (const QByteArray &w : slot.writes) {
            // A failed write skips the slot's remaining writes, but the slot is still charged its
            // full size below.
            if (!m_port->write(w))
                break;
        }
        m_budget -= double(size);
        m_written += size;
    }
}

} // namespace ld1
