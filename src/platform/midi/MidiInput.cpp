/*
 * Connects the MIDI drivers to the UI thread. The driver's thread calls deliver(), which copies
 * bytes into a lock-free ring and writes to an eventfd. The eventfd's notifier then runs
 * takeDelivered() on the UI thread, which drains the ring through the parser and filter into the
 * message queue. While a port is open, a timer asks the driver whether the port still exists; when
 * it is gone, the device closes and reports DeviceGone. MidiOutput passes each send straight to
 * its driver and numbers the successful ones.
 */
#include "platform/midi/Midi.h"

#include "platform/audiolib/SpscQueue.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <sys/eventfd.h>
#include <unistd.h>

namespace midi {

// 1024 chunks of up to 15 bytes: several seconds of a dense controller stream.
struct MidiInput::Ring : audiolib::SpscQueue<MidiInput::Chunk, 1024>
{
};

// The notifier is made only when an application exists and this is its thread; otherwise tests
// drive takeDelivered() by hand.
MidiInput::MidiInput(std::unique_ptr<InputDriver> driver, QObject *parent)
    : QObject(parent)
    , m_driver(std::move(driver))
    , m_ring(std::make_unique<Ring>())
{
    // Clock and active sensing start dropped, and setFilter() refuses to change them.
    m_filter[0xF8] = true;
    m_filter[0xFE] = true;
    m_eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_eventFd >= 0 && QCoreApplication::instance()
        && QThread::currentThread() == qApp->thread()) {
        m_notifier = std::make_unique<QSocketNotifier>(m_eventFd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { takeDelivered(); });
    }
    m_watch = new QTimer(this);
    m_watch->setInterval(1000);
    connect(m_watch, &QTimer::timeout, this, [this] { watch(); });
}

MidiInput::~MidiInput()
{
    // Closing first stops the driver delivering, so nothing writes to the eventfd after it is
    // closed.
    close();
    m_notifier.reset();
    if (m_eventFd >= 0)
        ::close(m_eventFd);
}

QStringList MidiInput::ports()
{
    return m_driver ? m_driver->ports() : QStringList();
}

QString MidiInput::open(int index)
{
    if (m_open)
        return {};
    if (!m_driver)
        return QStringLiteral("No MIDI input driver");
    const QStringList names = m_driver->ports();
    if (index < 0 || index >= names.size())
        return QStringLiteral("There is no MIDI input port %1").arg(index);
    // What a previous device left behind is not this device's.
    while (m_ring->pop()) {
    }
    m_droppedChunks.store(0);
    m_parser.reset();
    m_queue.clear();
    // From here the driver may call deliver() on its own thread, which is why the ring, counter
    // and parser were emptied before.
    const QString failure = m_driver->open(index, *this);
    if (!failure.isEmpty())
        return failure;
    m_open = true;
    // The name comes from the same listing the index was checked against.
    m_openName = names[index];
    m_watch->start();
    return {};
}

void MidiInput::close()
{
    // The timer stops even when the input is already closed.
    m_watch->stop();
    if (!m_open)
        return;
    m_open = false;
    m_openName.clear();
    if (m_driver)
        m_driver->close();
    // The ring is not emptied here; takeDelivered() discards whatever is still in it while the
    // input is closed.
    m_queue.clear();
}

void MidiInput::setFilter(std::uint8_t status, bool drop)
{
    if (status == 0xF8 || status == 0xFE)
        return;
    m_filter[status] = drop;
}

ShortMessage MidiInput::message() const
{
    return m_queue.empty() ? ShortMessage{} : m_queue.front();
}

void MidiInput::removeMessage()
{
    if (!m_queue.empty())
        m_queue.pop_front();
}

void MidiInput::setWatchInterval(int ms)
{
    m_watch->setInterval(ms);
}

void MidiInput::deliver(const std::uint8_t *bytes, std::size_t size) noexcept
{
    // The driver's thread (for JACK the real-time one): copy, count what does not fit, wake.
    // A lone timing clock is dropped here, so a clock stream never fills the ring.
    if (size == 1 && bytes[0] == 0xF8)
        return;
    // Bytes are cut into chunks of at most 15. For example, 40 bytes become chunks of 15, 15 and
    // 10. If the ring is full at any chunk, one drop is counted and the rest of this delivery is
    // abandoned.
    for (std::size_t at = 0; at < size;) {
        Chunk chunk;
        chunk.size = std::uint8_t(std::min<std::size_t>(sizeof chunk.bytes, size - at));
        std::copy_n(bytes + at, chunk.size, chunk.bytes);
        at += chunk.size;
        if (!m_ring->push(chunk)) {
            m_droppedChunks.fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    // The eventfd adds up the writes, so several deliveries before the UI thread reads cause only
    // one wake.
    if (m_eventFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_eventFd, &one, sizeof one);
    }
}

void MidiInput::takeDelivered()
{
    if (m_eventFd >= 0) {
        std::uint64_t count = 0;
        // Reading resets the counter before the drain, so a delivery that lands during the drain
        // triggers a fresh wake.
        [[maybe_unused]] const ssize_t got = ::read(m_eventFd, &count, sizeof count);
    }
    bool queued = false;
    // Chunks are still popped while the input is closed, so the ring empties either way.
    while (const std::optional<Chunk> chunk = m_ring->pop()) {
        if (!m_open)
            continue;
        // The parser keeps its state between chunks, so a message split across two deliveries is
        // joined.
        m_parser.feed(chunk->bytes, chunk->size, [&](const ShortMessage &m) {
            if (!m_filter[m.status]) {
                m_queue.push_back(m);
                queued = true;
            }
        });
    }
    // exchange() reads and zeroes the count in one step; drops counted while closed are cleared
    // without a report.
    if (const int lost = m_droppedChunks.exchange(0); lost > 0 && m_open)
        emit dropped(lost);
    // Only one signal is emitted per drain, however many messages were queued.
    if (queued)
        emit messagesWaiting();
}

void MidiInput::watch()
{
    if (!m_open || !m_driver || m_driver->openPortPresent())
        return;
    // The name is copied because close() clears it.
    const QString name = m_openName;
    close();
    emit error(DeviceGone, QStringLiteral("The MIDI input device \"%1\" is no longer present")
                               .arg(name));
}

// ---- Output -----------------------------------------------------------------------------------

MidiOutput::MidiOutput(std::unique_ptr<OutputDriver> driver, QObject *parent)
    : QObject(parent)
    , m_driver(std::move(driver))
{
    m_watch = new QTimer(this);
    m_watch->setInterval(1000);
    connect(m_watch, &QTimer::timeout, this, [this] { watch(); });
}

MidiOutput::~MidiOutput()
{
    // Closing stops the watch and releases the driver's port before the driver itself is freed.
    close();
}

QStringList MidiOutput::ports()
{
    return m_driver ? m_driver->ports() : QStringList();
}

QString MidiOutput::open(int index)
{
    if (m_open)
        return {};
    if (!m_driver)
        return QStringLiteral("No MIDI output driver");
    const QStringList names = m_driver->ports();
    if (index < 0 || index >= names.size())
        return QStringLiteral("There is no MIDI output port %1").arg(index);
    // Unlike the input, there is nothing buffered to clear before opening.
    const QString failure = m_driver->open(index);
    if (!failure.isEmpty())
        return failure;
    m_open = true;
    m_openName = names[index];
    m_watch->start();
    return {};
}

void MidiOutput::close()
{
    m_watch->stop();
    if (!m_open)
        return;
    m_open = false;
    m_openName.clear();
    if (m_driver)
        m_driver->close();
}

void MidiOutput::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t bytes[3] = {status, data1, data2};
    sendBytes(bytes, 3);
}

void MidiOutput::send(std::uint8_t status, std::uint8_t data1)
{
    const std::uint8_t bytes[2] = {status, data1};
    sendBytes(bytes, 2);
}

void MidiOutput::setWatchInterval(int ms)
{
    m_watch->setInterval(ms);
}

void MidiOutput::sendBytes(const std::uint8_t *bytes, std::size_t size)
{
    if (!m_open || !m_driver)
        return;
    const QString failure = m_driver->send(bytes, size);
    if (!failure.isEmpty()) {
        emit error(DriverError, failure);
        return;
    }
    // The tag counts only sends that succeed. For example, with sends that succeed, fail, then
    // succeed, sent(1) and sent(2) are emitted and the failure emits only error().
    emit sent(++m_tag);
}

void MidiOutput::watch()
{
    if (!m_open || !m_driver || m_driver->openPortPresent())
        return;
    const QString name = m_openName;
    // close() stops the timer, so after a DeviceGone the output must be opened again.
    close();
    emit error(DeviceGone, QStringLiteral("The MIDI output device \"%1\" is no longer present")
                               .arg(name));
}

} // namespace midi
