#include "platform/midi/Midi.h"

#include "platform/jack/ClientGate.h"

#include <rtmidi/RtMidi.h>

#include <jack/jack.h>

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

// The system's ports through RtMidi: the ALSA sequencer where the machine has one, and JACK
// where a server runs. RtMidi's JACK objects must not be made without a server (they crash), so
// a plain JACK client that never starts a server asks first. RtMidi and JACK stay quiet on the
// console: their complaints become the failure texts of open and send.
//
// The ports are listed, opened and closed on the UI thread, and a JACK server that stopped
// answering holds a client's open and close for good (one that goes away meanwhile may too).
// RtMidi's JACK object opens its client when it is made and closes it when freed: both happen
// on a thread of their own, waited for a while only.
namespace midi {

namespace {

void silenceJack()
{
    static const bool once = [] {
        jackclient::quiet();
        return true;
    }();
    (void)once;
}

// How long the UI thread waits for a JACK client to open: a loaded machine's server can take
// seconds to answer.
constexpr auto kJackWait = std::chrono::seconds(10);
// How long it waits for one to close: a server that answers closes a client at once.
constexpr auto kJackCloseWait = std::chrono::seconds(2);
// RtMidi's JACK output frees its send buffers before it closes its client, and a period that
// began before the port closed may still be reading them (seen as a crash on a loaded
// machine). A period that begins after the close leaves them alone, so the output's object
// is freed only once the periods under way have surely ended.
constexpr auto kJackOutputDrain = std::chrono::milliseconds(50);

bool runAside(std::function<void()> work, std::chrono::milliseconds wait = kJackWait)
{
    return jackclient::runAside(std::move(work), wait);
}

// RtMidi's JACK object of a direction, made off the UI thread; nullptr when it could not be
// made or not in time (then it is freed where it was made, if it ever is).
template<typename Rt>
std::unique_ptr<Rt> makeJackEndpoint(const std::string &client)
{
    struct Handover
    {
        std::mutex mutex;
        bool late = false;
        std::unique_ptr<Rt> made;
    };
    auto handover = std::make_shared<Handover>();
    runAside([handover, client] {
        std::unique_ptr<Rt> rt;
        std::unique_ptr<jackclient::Closing> closing;
        {
            jackclient::Opening opening;
            jackclient::openElsewhere([&rt, &client] {
                try {
                    rt = std::make_unique<Rt>(RtMidi::UNIX_JACK, client);
                } catch (const RtMidiError &) {
                }
            });
            std::unique_lock lock(handover->mutex);
            if (!handover->late) {
                handover->made = std::move(rt);
                return;
            }
            if (rt)
                closing = std::make_unique<jackclient::Closing>();
        }
        // A close while JACK does not answer would hang: the object is kept for good then, as
        // it is when it came after its opener gave up (the lateness counts until this ends).
        if (closing && !closing->begin())
            static_cast<void>(rt.release());
        rt.reset();
    });
    std::lock_guard lock(handover->mutex);
    handover->late = true;
    return std::move(handover->made);
}

// Closes RtMidi's JACK object off the UI thread (`last` runs first there, `kept` stays until
// it is freed) and waits for it no longer than `wait`. The opens in the process wait for the
// close: one after its server went away would free the client under RtMidi.
template<typename Rt, typename Last>
void freeJackEndpoint(std::unique_ptr<Rt> rt, Last last, std::shared_ptr<void> kept,
                      std::chrono::milliseconds wait)
{
    if (!rt)
        return;
    runAside(
        [rt = std::shared_ptr<Rt>(std::move(rt)), last, kept,
         closing = std::make_shared<jackclient::Closing>()]() mutable {
            if (!closing->begin()) {
                // JACK does not answer: the close would hang, so the object stays for good.
                static_cast<void>(new std::shared_ptr<Rt>(std::move(rt)));
                return;
            }
            try {
                last(*rt);
            } catch (const RtMidiError &) {
            }
            rt.reset();
            closing.reset();
            kept.reset();
        },
        wait);
}

bool sequencerPresent()
{
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// The errors RtMidi reports while a call runs; the call's caller reads them afterwards.
void keepError(RtMidiError::Type, const std::string &text, void *user)
{
    *static_cast<std::string *>(user) = text;
}

struct PortEntry
{
    RtMidi::Api api;
    std::string fullName;   // as RtMidi names it
    QString shownName;
};

// One direction's RtMidi objects, one per system, made when first needed.
template<typename Rt>
class Endpoints
{
public:
    explicit Endpoints(const QString &clientName) : m_client(clientName) {}
    ~Endpoints() { letGoOfJack([](Rt &) {}, nullptr, kJackCloseWait); }

    std::vector<PortEntry> list()
    {
        std::vector<PortEntry> entries;
        for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
            Rt *rt = endpoint(api);
            if (!rt)
                continue;
            m_error.clear();
            unsigned count = 0;
            try {
                count = rt->getPortCount();
            } catch (const RtMidiError &) {
                continue;
            }
            for (unsigned i = 0; i < count; ++i) {
                std::string name;
                try {
                    name = rt->getPortName(i);
                } catch (const RtMidiError &) {
                    continue;
                }
                if (name.empty() || ownPort(api, name))
                    continue;
                entries.push_back(PortEntry{api, name, shown(api, name)});
            }
        }
        releaseIdleJack();
        return entries;
    }

    // RtMidi's JACK object is an active client, run by the server every period whether a port
    // of it is open or not: one that holds no open port goes, and the open makes a new one.
    void releaseIdleJack()
    {
        if (m_jack && !m_jack->isPortOpen())
            letGoOfJack([](Rt &) {}, nullptr, kJackCloseWait);
    }

    // The RtMidi object of a system and the index it gives the port now; nullptr when gone.
    Rt *find(const PortEntry &entry, unsigned &index)
    {
        Rt *rt = endpoint(entry.api);
        if (!rt)
            return nullptr;
        try {
            const unsigned count = rt->getPortCount();
            for (unsigned i = 0; i < count; ++i) {
                if (rt->getPortName(i) == entry.fullName) {
                    index = i;
                    return rt;
                }
            }
        } catch (const RtMidiError &) {
        }
        return nullptr;
    }

    Rt *endpoint(RtMidi::Api api)
    {
        std::unique_ptr<Rt> &slot = api == RtMidi::LINUX_ALSA ? m_alsa : m_jack;
        if (slot)
            return slot.get();
        if (api == RtMidi::LINUX_ALSA && !sequencerPresent())
            return nullptr;
        if (api == RtMidi::UNIX_JACK && !jackServerAnswers())
            return nullptr;
        if (api == RtMidi::UNIX_JACK) {
            slot = makeJackEndpoint<Rt>(m_client.toStdString());
        } else {
            try {
                slot = std::make_unique<Rt>(api, m_client.toStdString());
            } catch (const RtMidiError &) {
                slot.reset();
            }
        }
        if (slot)
            slot->setErrorCallback(keepError, &m_error);
        return slot.get();
    }

    // Whether a number of a system's list names the entry's port now.
    bool stillNames(Rt *rt, unsigned index, const PortEntry &entry)
    {
        try {
            return rt->getPortName(index) == entry.fullName;
        } catch (const RtMidiError &) {
            return false;
        }
    }

    // Lets go of the JACK object after `last` has run on it, off the UI thread, waited for
    // `wait` at most; `kept` stays with it until it is freed. The next listing makes a new one.
    template<typename Last>
    void letGoOfJack(Last last, std::shared_ptr<void> kept, std::chrono::milliseconds wait)
    {
        // What it still reports goes nowhere: m_error may be gone by then.
        if (m_jack)
            m_jack->setErrorCallback([](RtMidiError::Type, const std::string &, void *) {});
        freeJackEndpoint(std::move(m_jack), last, std::move(kept), wait);
    }

    std::string takeError()
    {
        std::string e;
        e.swap(m_error);
        return e;
    }

private:
    bool ownPort(RtMidi::Api api, const std::string &name) const
    {
        return ownPortName(system(api), QString::fromStdString(name), m_client);
    }

    static QString shown(RtMidi::Api api, const std::string &name)
    {
        return shownPortName(system(api), QString::fromStdString(name));
    }

    static PortSystem system(RtMidi::Api api)
    {
        return api == RtMidi::LINUX_ALSA ? PortSystem::Sequencer : PortSystem::Jack;
    }

    QString m_client;
    std::string m_error;
    std::unique_ptr<Rt> m_alsa;
    std::unique_ptr<Rt> m_jack;
};

QString failureText(const std::string &error, const char *fallback)
{
    return error.empty() ? QString::fromLatin1(fallback) : QString::fromStdString(error);
}

// RtMidi opens by number. When other programs' ports come and go meanwhile, the number can
// name another port: the open then fails, or it quietly connects the wrong port. An open
// counts only when the number still names the chosen port afterwards; else the port is
// looked up again and the open tried anew.
template<typename Rt, typename Open, typename Undo>
QString openByName(Endpoints<Rt> &ends, const PortEntry &entry, Rt *&opened, Open open,
                   Undo undo, const char *gone, const char *failure)
{
    std::string error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        unsigned rtIndex = 0;
        Rt *rt = ends.find(entry, rtIndex);
        if (!rt) {
            ends.releaseIdleJack();
            return QString::fromLatin1(gone);
        }
        ends.takeError();
        if (const QString thrown = open(rt, rtIndex); !thrown.isEmpty()) {
            ends.releaseIdleJack();
            return thrown;
        }
        // A port that registered but could not be connected is no open device either.
        error = ends.takeError();
        if (rt->isPortOpen() && error.empty() && ends.stillNames(rt, rtIndex, entry)) {
            opened = rt;
            return {};
        }
        rt->closePort();
        undo(rt);
    }
    ends.releaseIdleJack();
    return failureText(error, failure);
}

QStringList names(const std::vector<PortEntry> &entries)
{
    QStringList list;
    for (const PortEntry &e : entries)
        list << e.shownName;
    return list;
}

// Where RtMidi's thread hands what arrives on an open input: cut off when the input closes,
// whenever the client's own close ends (a JACK one may end late, or never).
struct Delivery
{
    std::atomic<InputSink *> sink{nullptr};
    std::atomic<bool> busy{false};

    void cutOff()
    {
        sink.store(nullptr, std::memory_order_seq_cst);
        while (busy.load(std::memory_order_seq_cst))
            std::this_thread::yield();
    }
};

void receive(double, std::vector<unsigned char> *message, void *user)
{
    // RtMidi's thread: straight into the sink's ring. Either cutOff() sees this delivery under
    // way and waits for it, or the delivery sees the sink gone (both sequentially consistent).
    auto *delivery = static_cast<Delivery *>(user);
    delivery->busy.store(true, std::memory_order_seq_cst);
    if (InputSink *sink = delivery->sink.load(std::memory_order_seq_cst);
        sink && message && !message->empty())
        sink->deliver(message->data(), message->size());
    delivery->busy.store(false, std::memory_order_seq_cst);
}

class SystemInput final : public InputDriver
{
public:
    explicit SystemInput(const QString &clientName) : m_ends(clientName) {}
    ~SystemInput() override { close(); }

    QStringList ports() override
    {
        m_entries = m_ends.list();
        return names(m_entries);
    }

    QString open(int index, InputSink &sink) override
    {
        close();
        if (index < 0 || index >= int(m_entries.size()))
            return QStringLiteral("No such MIDI input");
        m_delivery = std::make_shared<Delivery>();
        m_delivery->sink.store(&sink);
        const QString failed = openByName(
            m_ends, m_entries[index], m_open,
            [&](RtMidiIn *rt, unsigned rtIndex) {
                try {
                    rt->ignoreTypes(true, false, true);
                    rt->setCallback(receive, m_delivery.get());
                    rt->openPort(rtIndex, "MIDI In");
                } catch (const RtMidiError &e) {
                    rt->cancelCallback();
                    return QString::fromStdString(e.getMessage());
                }
                return QString();
            },
            [](RtMidiIn *rt) { rt->cancelCallback(); }, "The MIDI input is no longer present",
            "The MIDI input could not be opened");
        if (m_open)
            m_openEntry = m_entries[index];
        return failed;
    }

    void close() override
    {
        if (!m_open)
            return;
        RtMidiIn *open = m_open;
        m_open = nullptr;
        m_delivery->cutOff();
        const auto closePort = [](RtMidiIn &rt) {
            rt.closePort();
            rt.cancelCallback();
        };
        // A JACK client closes with its port: the next listing makes a new one.
        if (m_openEntry.api == RtMidi::UNIX_JACK) {
            m_ends.letGoOfJack(closePort, m_delivery, kJackCloseWait);
            return;
        }
        try {
            closePort(*open);
        } catch (const RtMidiError &) {
        }
    }

    bool openPortPresent() override
    {
        unsigned index = 0;
        return m_open && m_ends.find(m_openEntry, index);
    }

private:
    Endpoints<RtMidiIn> m_ends;
    std::vector<PortEntry> m_entries;
    RtMidiIn *m_open = nullptr;
    PortEntry m_openEntry{};
    std::shared_ptr<Delivery> m_delivery; // of the input opened last
};

class SystemOutput final : public OutputDriver
{
public:
    explicit SystemOutput(const QString &clientName) : m_ends(clientName) {}
    ~SystemOutput() override { close(); }

    QStringList ports() override
    {
        m_entries = m_ends.list();
        return names(m_entries);
    }

    QString open(int index) override
    {
        close();
        if (index < 0 || index >= int(m_entries.size()))
            return QStringLiteral("No such MIDI output");
        const QString failed = openByName(
            m_ends, m_entries[index], m_open,
            [](RtMidiOut *rt, unsigned rtIndex) {
                try {
                    rt->openPort(rtIndex, "MIDI Out");
                } catch (const RtMidiError &e) {
                    return QString::fromStdString(e.getMessage());
                }
                return QString();
            },
            [](RtMidiOut *) {}, "The MIDI output is no longer present",
            "The MIDI output could not be opened");
        if (m_open)
            m_openEntry = m_entries[index];
        return failed;
    }

    void close() override
    {
        if (!m_open)
            return;
        RtMidiOut *open = m_open;
        m_open = nullptr;
        // A JACK client closes with its port: the next listing makes a new one.
        if (m_openEntry.api == RtMidi::UNIX_JACK) {
            m_ends.letGoOfJack(
                [](RtMidiOut &rt) {
                    rt.closePort();
                    std::this_thread::sleep_for(kJackOutputDrain);
                },
                nullptr, kJackCloseWait);
            return;
        }
        try {
            open->closePort();
        } catch (const RtMidiError &) {
        }
    }

    bool openPortPresent() override
    {
        unsigned index = 0;
        return m_open && m_ends.find(m_openEntry, index);
    }

    QString send(const std::uint8_t *bytes, std::size_t size) override
    {
        if (!m_open)
            return {};
        m_ends.takeError();
        try {
            m_open->sendMessage(bytes, size);
        } catch (const RtMidiError &e) {
            return QString::fromStdString(e.getMessage());
        }
        const std::string error = m_ends.takeError();
        return error.empty() ? QString() : QString::fromStdString(error);
    }

private:
    Endpoints<RtMidiOut> m_ends;
    std::vector<PortEntry> m_entries;
    RtMidiOut *m_open = nullptr;
    PortEntry m_openEntry{};
};

} // namespace

QString shownPortName(PortSystem system, const QString &fullName)
{
    QString text = fullName;
    if (system == PortSystem::Sequencer) {
        static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
        text.remove(numbers);
    }
    return text;
}

bool ownPortName(PortSystem system, const QString &fullName, const QString &clientName)
{
    const QString client = fullName.section(QLatin1Char(':'), 0, 0);
    if (system == PortSystem::Jack) {
        // JACK renames a second client of one name "name-01".
        static const QRegularExpression renamed(QStringLiteral("-\\d+$"));
        QString base = client;
        base.remove(renamed);
        return client == clientName || base == clientName;
    }
    return client == clientName;
}

bool jackServerAnswers()
{
    silenceJack();
    // The probe runs aside: an answer later than kJackWait counts as no server, and a probe
    // still hanging is not started twice.
    static std::atomic<bool> pending{false};
    if (pending.exchange(true))
        return false;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    const bool inTime = runAside([answered] {
        jack_client_t *probe = nullptr;
        {
            jackclient::Opening opening;
            jack_status_t status{};
            probe = jackclient::openUnseen("lumora-probe", &status);
            if (probe)
                jack_client_close(probe);
        }
        answered->store(probe != nullptr);
        pending.store(false);
    });
    return inTime && answered->load();
}

std::unique_ptr<InputDriver> makeSystemInput(const QString &clientName)
{
    return std::make_unique<SystemInput>(clientName);
}

std::unique_ptr<OutputDriver> makeSystemOutput(const QString &clientName)
{
    return std::make_unique<SystemOutput>(clientName);
}

} // namespace midi
