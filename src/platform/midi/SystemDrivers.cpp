#include "platform/midi/Midi.h"

#include <rtmidi/RtMidi.h>

#include <jack/jack.h>

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// The system's ports through RtMidi: the ALSA sequencer where the machine has one, and JACK
// where a server runs. RtMidi's JACK objects must not be made without a server (they crash), so
// a plain JACK client that never starts a server asks first. RtMidi and JACK stay quiet on the
// console: their complaints become the failure texts of open and send.
namespace midi {

namespace {

void quietJack(const char *) {}

void silenceJack()
{
    static const bool once = [] {
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
        return true;
    }();
    (void)once;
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
        return entries;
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
        try {
            slot = std::make_unique<Rt>(api, m_client.toStdString());
            slot->setErrorCallback(keepError, &m_error);
        } catch (const RtMidiError &) {
            slot.reset();
        }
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

    // Closes a system's client: for JACK this waits for a running cycle to end, so no callback
    // reaches what the caller frees next. The next listing makes a new one.
    void drop(RtMidi::Api api)
    {
        (api == RtMidi::LINUX_ALSA ? m_alsa : m_jack).reset();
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
        if (!rt)
            return QString::fromLatin1(gone);
        ends.takeError();
        if (const QString thrown = open(rt, rtIndex); !thrown.isEmpty())
            return thrown;
        // A port that registered but could not be connected is no open device either.
        error = ends.takeError();
        if (rt->isPortOpen() && error.empty() && ends.stillNames(rt, rtIndex, entry)) {
            opened = rt;
            return {};
        }
        rt->closePort();
        undo(rt);
    }
    return failureText(error, failure);
}

QStringList names(const std::vector<PortEntry> &entries)
{
    QStringList list;
    for (const PortEntry &e : entries)
        list << e.shownName;
    return list;
}

void receive(double, std::vector<unsigned char> *message, void *user)
{
    // RtMidi's thread: straight into the sink's ring.
    if (message && !message->empty())
        static_cast<InputSink *>(user)->deliver(message->data(), message->size());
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
        const QString failed = openByName(
            m_ends, m_entries[index], m_open,
            [&](RtMidiIn *rt, unsigned rtIndex) {
                try {
                    rt->ignoreTypes(true, false, true);
                    rt->setCallback(receive, &sink);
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
        try {
            m_open->closePort();
            m_open->cancelCallback();
        } catch (const RtMidiError &) {
        }
        m_open = nullptr;
        // Closing the port alone leaves JACK's process thread free to be inside the callback
        // still; closing the client waits for it.
        if (m_openEntry.api == RtMidi::UNIX_JACK)
            m_ends.drop(RtMidi::UNIX_JACK);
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
        try {
            m_open->closePort();
        } catch (const RtMidiError &) {
        }
        m_open = nullptr;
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
    // The ports are listed on the UI thread, and a server that stopped answering holds a
    // client's open for good, as one that goes away while the client closes holds the close. The probe runs on a thread of its own: an answer later
    // than this counts as no server, and a probe still hanging is not started twice. A loaded
    // machine's server can take seconds to answer, so the wait is generous.
    constexpr auto kWait = std::chrono::seconds(10);
    static std::atomic<bool> pending{false};
    if (pending.exchange(true))
        return false;
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    std::thread([answer] {
        jack_status_t status{};
        jack_client_t *probe = jack_client_open("lumora-probe", JackNoStartServer, &status);
        if (probe)
            jack_client_close(probe);
        pending.store(false);
        answer->set_value(probe != nullptr);
    }).detach();
    return answered.wait_for(kWait) == std::future_status::ready && answered.get();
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
