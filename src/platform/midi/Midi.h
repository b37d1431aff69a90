#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class QSocketNotifier;
class QTimer;

// MIDI in and out: ports listed by name, one opened by its index, short messages received in
// arrival order and sent at once. The two directions are the program's input and output
// devices; what stands behind them (the sequencer and JACK, or a test double) is a driver.
namespace midi {

struct ShortMessage
{
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    friend bool operator==(const ShortMessage &, const ShortMessage &) = default;
};

// Device states as the handlers know them: 0 closed, 2 started (open and delivering).
enum State : int { Closed = 0, Started = 2 };

// Error codes of the error events.
enum ErrorCode : int {
    DeviceGone = 1,      // the open port disappeared (unplugged, its program ended)
    DriverError = 2,     // the driver reported a failure while the port was open
};

// Where a driver's thread hands received bytes. Real-time safe: no lock, no allocation; the
// bytes wait in a fixed ring until the UI thread takes them. A full ring drops and counts.
class InputSink
{
public:
    virtual ~InputSink() = default;
    virtual void deliver(const std::uint8_t *bytes, std::size_t size) noexcept = 0;
};

class InputDriver
{
public:
    virtual ~InputDriver() = default;
    // The names of the ports that can be opened, in the order open() counts them.
    virtual QStringList ports() = 0;
    // Opens port index; bytes go to sink from any thread until close(). Empty on success,
    // else why the port could not be opened.
    virtual QString open(int index, InputSink &sink) = 0;
    virtual void close() = 0;
    // Whether the port opened last still exists (asked once a second while it is open).
    virtual bool openPortPresent() = 0;
};

class OutputDriver
{
public:
    virtual ~OutputDriver() = default;
    virtual QStringList ports() = 0;
    virtual QString open(int index) = 0;
    virtual void close() = 0;
    virtual bool openPortPresent() = 0;
    // One message of 1 to 3 bytes, at once. Empty on success, else the failure.
    virtual QString send(const std::uint8_t *bytes, std::size_t size) = 0;
};

// Splits received bytes into short messages by the length each status asks for. A data byte
// without a status of its own continues the last channel status (running status); system
// exclusive and undefined system messages are dropped, real-time bytes pass between the bytes
// of another message. No Qt and no allocation, so a test can feed it any bytes.
class MessageParser
{
public:
    // Feeds bytes; onMessage(message) runs for every complete message.
    template<typename OnMessage>
    void feed(const std::uint8_t *bytes, std::size_t size, OnMessage &&onMessage)
    {
        for (std::size_t i = 0; i < size; ++i) {
            ShortMessage message;
            if (take(bytes[i], message))
                onMessage(message);
        }
    }
    void reset() { *this = MessageParser(); }

private:
    bool take(std::uint8_t byte, ShortMessage &out);

    std::uint8_t m_status = 0;        // status of the message being gathered, 0 = none
    std::uint8_t m_running = 0;       // last channel status, for running status
    std::uint8_t m_data[2] = {0, 0};
    int m_have = 0;
    int m_need = 0;
    bool m_inSysex = false;
};

// The program's input device. Received bytes wait in a ring, an eventfd wakes the UI thread,
// which splits them into messages, drops the filtered statuses and queues the rest oldest
// first. The handler reads the oldest message and removes it. UI thread only, except the
// sink, which the driver's thread feeds.
class MidiInput final : public QObject, private InputSink
{
    Q_OBJECT
public:
    explicit MidiInput(std::unique_ptr<InputDriver> driver, QObject *parent = nullptr);
    ~MidiInput() override;

    QStringList ports();
    int deviceCount() { return int(ports().size()); }
    // Opens and starts port index. Empty on success, else the failure (the input stays
    // closed). Opening an open input does nothing.
    QString open(int index);
    void close();
    int state() const { return m_open ? Started : Closed; }
    QString openPortName() const { return m_openName; }

    // Drop (true) or deliver messages of one status byte. Timing clock and active sensing are
    // always dropped.
    void setFilter(std::uint8_t status, bool drop);
    bool filter(std::uint8_t status) const { return m_filter[status]; }

    int messageCount() const { return int(m_queue.size()); }
    // The oldest waiting message; all zero when none waits.
    ShortMessage message() const;
    void removeMessage();

    // Takes what the driver delivered so far (the eventfd's handler; tests without an event
    // loop call it directly).
    void takeDelivered();
    // The interval of the unplug watch (1000 ms).
    void setWatchInterval(int ms);

signals:
    void messagesWaiting();
    void error(int code, const QString &text);
    // Messages the full ring had to drop since the last report.
    void dropped(int count);

private:
    void deliver(const std::uint8_t *bytes, std::size_t size) noexcept override;
    void watch();

    struct Chunk
    {
        std::uint8_t size = 0;
        std::uint8_t bytes[15] = {};
    };
    struct Ring;

    std::unique_ptr<InputDriver> m_driver;
    std::unique_ptr<Ring> m_ring;
    std::atomic<int> m_droppedChunks{0};
    int m_eventFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer *m_watch = nullptr;
    MessageParser m_parser;
    std::deque<ShortMessage> m_queue;
    std::array<bool, 256> m_filter{};
    bool m_open = false;
    QString m_openName;
};

// The program's output device. Sending while closed does nothing and reports nothing.
class MidiOutput final : public QObject
{
    Q_OBJECT
public:
    explicit MidiOutput(std::unique_ptr<OutputDriver> driver, QObject *parent = nullptr);
    ~MidiOutput() override;

    QStringList ports();
    int deviceCount() { return int(ports().size()); }
    QString open(int index);
    void close();
    int state() const { return m_open ? Started : Closed; }
    QString openPortName() const { return m_openName; }

    // Three bytes, or two (a program change) at once.
    void send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void send(std::uint8_t status, std::uint8_t data1);
    void setWatchInterval(int ms);

signals:
    void error(int code, const QString &text);
    // A message left; tag counts the messages sent since the output was created.
    void sent(long tag);

private:
    void sendBytes(const std::uint8_t *bytes, std::size_t size);
    void watch();

    std::unique_ptr<OutputDriver> m_driver;
    QTimer *m_watch = nullptr;
    bool m_open = false;
    QString m_openName;
    long m_tag = 0;
};

// The system's drivers: sequencer ports where /dev/snd/seq exists, then JACK ports when a
// JACK server answers; the program's own ports (client clientName) are never listed.
std::unique_ptr<InputDriver> makeSystemInput(const QString &clientName);
std::unique_ptr<OutputDriver> makeSystemOutput(const QString &clientName);

// A port's name as the system drivers list it: the sequencer's "Client:Port 20:5" without its
// numbers (they change from one plug-in to the next), a JACK name as it stands.
enum class PortSystem { Sequencer, Jack };
QString shownPortName(PortSystem system, const QString &fullName);
// Whether a port belongs to the program's own client clientName: on JACK also when the server
// renamed a second client of that name ("name-01").
bool ownPortName(PortSystem system, const QString &fullName, const QString &clientName);

// Whether a JACK server answers now (a client that never starts a server).
bool jackServerAnswers();

} // namespace midi
