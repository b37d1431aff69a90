/*
 * A MIDI client driven by JACK's process thread. onCycle runs once a cycle: it writes queued
 * single events and due stream events to "out", keeps what arrives on "in", and advances a cycle
 * count and a frame clock. The test-thread methods touch the same state under m_mutex and wait on
 * m_changed, which onCycle notifies after every cycle. When opening fails, m_jack is null and no
 * cycle runs, so every wait returns false.
 */
#include "JackPeer.h"

#include "platform/jack/ClientGate.h"
#include "platform/midi/Midi.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

bool JackPeer::jackAnswers()
{
    // Asked directly, as long as the server takes: the program's own probe gives up after a
    // while, which on a loaded machine would pass for a missing server. A hang here is the
    // test watchdog's to report.
    jackclient::Opening opening;
    jack_client_t *probe = jackclient::openUnseen("lumora-test-probe");
    if (probe)
        jack_client_close(probe);
    // Only whether opening succeeded matters; the probe client is closed at once.
    return probe != nullptr;
}

QString jackMissingReason()
{
    if (JackPeer::jackAnswers())
        return {};
    return QStringLiteral("no JACK server answers as \"%1\" (scripts/test.sh starts a dummy one)")
        .arg(qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER")
                 ? QStringLiteral("default")
                 : qEnvironmentVariable("JACK_DEFAULT_SERVER"));
}

JackPeer::JackPeer()
{
    static std::atomic<int> serial{0};
    // The pid keeps names apart across processes and the serial within one, e.g. pid 4211's second
    // peer is "peer4211_2".
    m_client = QStringLiteral("peer%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    {
        jackclient::Opening opening;
        // JackNoStartServer makes the open fail rather than start a server of its own.
        m_jack = jack_client_open(m_client.toUtf8().constData(), JackNoStartServer, nullptr);
    }
    if (!m_jack)
        return;
    // Registered before jack_activate, so the first cycle already has both ports.
    m_out = jack_port_register(m_jack, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    m_in = jack_port_register(m_jack, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_jack, onCycle, this);
    jack_activate(m_jack);
}

JackPeer::~JackPeer()
{
    if (!m_jack)
        return;
    // Deactivating waits for the running cycle, so nothing touches this object afterwards.
    jack_deactivate(m_jack);
    jack_client_close(m_jack);
}

int JackPeer::onCycle(std::uint32_t frames, void *user)
{
    auto *peer = static_cast<JackPeer *>(user);
    {
        // A test's own client: a short lock is fine here.
        std::lock_guard lock(peer->m_mutex);
        // While removeOut() has cleared the port, nothing is written and pending and stream events
        // stay queued.
        if (jack_port_t *out = peer->m_out.load()) {
            void *buffer = jack_port_get_buffer(out, frames);
            jack_midi_clear_buffer(buffer);
            for (const auto &bytes : peer->m_pending)
                jack_midi_event_write(buffer, 0, bytes.data(), bytes.size());
            peer->m_pending.clear();
            // The clock value of the first frame of the next cycle; stream events due before it go
            // out in this one.
            const double end = double(peer->m_clock + frames);
            while (peer->m_streamNext < peer->m_stream.size() && peer->m_streamDue < end) {
                const auto &bytes = peer->m_stream[peer->m_streamNext++];
                // The event's frame within this cycle, at 0 when it is already late. E.g. 48000 Hz
                // and 1 ms give a step of 48; in a cycle starting at clock 1024, an event due at
                // 1100 goes at frame 76.
                const double at = std::max(0.0, peer->m_streamDue - double(peer->m_clock));
                jack_midi_event_write(buffer, std::uint32_t(at), bytes.data(), bytes.size());
                peer->m_streamDue += peer->m_streamStep;
            }
        }
        void *in = jack_port_get_buffer(peer->m_in, frames);
        const std::uint32_t count = jack_midi_get_event_count(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) == 0)
                peer->m_received.emplace_back(event.buffer, event.buffer + event.size);
        }
        ++peer->m_cycles;
        peer->m_clock += frames;
    }
    // Notified after the lock is released, so the woken waiters do not block on it again at once.
    peer->m_changed.notify_all();
    return 0;
}

bool JackPeer::waitCycles(std::uint64_t cycles, int ms)
{
    std::unique_lock lock(m_mutex);
    // Counted from now, so only cycles run after the call count.
    const std::uint64_t until = m_cycles + cycles;
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_cycles >= until; });
}

bool JackPeer::waitConnected(bool input, int ms)
{
    if (!m_jack)
        return false;
    // Read once: after removeOut() the output port is null and the wait runs to its deadline.
    jack_port_t *port = input ? m_in : m_out.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(m_mutex);
    // The connection is checked again each time a cycle wakes the wait, so a new connection is
    // seen within one cycle of being made.
    while (!port || jack_port_connected(port) <= 0) {
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return false;
    }
    lock.unlock();
    return waitCycles(2, ms);
}

void JackPeer::send(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard lock(m_mutex);
    m_pending.push_back(bytes);
}

void JackPeer::stream(const std::vector<std::vector<std::uint8_t>> &events, double intervalMs)
{
    const double rate = m_jack ? double(jack_get_sample_rate(m_jack)) : 48000.0;
    std::lock_guard lock(m_mutex);
    m_stream = events;
    m_streamNext = 0;
    // The first event is due at the start of the next cycle, frame 0 of it.
    m_streamDue = double(m_clock);
    m_streamStep = intervalMs * rate / 1000.0;
}

bool JackPeer::waitStreamed(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_streamNext >= m_stream.size(); });
}

bool JackPeer::waitReceived(std::size_t count, int ms)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_received.size() >= count; });
}

bool JackPeer::waitReceivedLast(const std::vector<std::vector<std::uint8_t>> &events, int ms)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        // The size check comes first, so the tail never starts before begin().
        return m_received.size() >= events.size()
               && std::equal(events.begin(), events.end(), m_received.end() - events.size());
    });
}

std::vector<std::vector<std::uint8_t>> JackPeer::received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void JackPeer::removeOut()
{
    // The exchange makes a second call return at once and stops the next cycle from picking up the
    // port.
    jack_port_t *out = m_out.exchange(nullptr);
    if (!out)
        return;
    // The cycle that may hold the port ends before it goes.
    waitCycles(2, 2000);
    jack_port_unregister(m_jack, out);
}
