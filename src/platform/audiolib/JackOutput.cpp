#include "platform/audiolib/JackOutput.h"

#include "platform/audiolib/Mixer.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <thread>
#include <cmath>

namespace audiolib {
namespace {

// Frames mixed at once; a longer cycle is mixed in chunks of it.
constexpr int kChunkFrames = 4096;

// JACK takes port names as a regular expression: the client's own name must match as itself.
std::string literalPattern(const std::string &text)
{
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + ":";
}

} // namespace

// The library's one JACK client, shared by its JACK outputs. Outputs join and leave while it
// runs: each has a slot the process thread reads, and a leaving one waits for a cycle that is
// mixing it (the sequentially consistent pair of the slot and its busy flag).
class JackClient
{
public:
    static constexpr std::size_t kSlots = 32;

    ~JackClient()
    {
        // What JACK keeps of a client its server shut down is torn down already.
        if (!shutDown())
            jack_client_close(m_client);
    }

    // The client the outputs share now, or a new one when there is none or it stopped (the
    // server shut it down, or runs it no more: a server killed outright may never say so);
    // nullptr when no server answers, or while another open hangs on a server that does not.
    static std::shared_ptr<JackClient> acquire()
    {
        static std::timed_mutex mutex;
        static std::weak_ptr<JackClient> current;
        std::unique_lock lock(mutex, std::defer_lock);
        if (!lock.try_lock_for(kOpenWait))
            return nullptr;
        if (auto shared = current.lock(); shared && !shared->shutDown() && shared->running())
            return shared;
        jack_status_t status{};
        jack_client_t *client = jack_client_open("Lumora", JackNoStartServer, &status);
        if (!client)
            return nullptr;
        auto shared = std::shared_ptr<JackClient>(new JackClient(client));
        jack_set_process_callback(client, onProcess, shared.get());
        jack_on_info_shutdown(client, onShutdown, shared.get());
        if (jack_activate(client) != 0)
            return nullptr;
        current = shared;
        return shared;
    }

    jack_client_t *client() const { return m_client; }
    bool shutDown() const { return m_shutDown.load(std::memory_order_acquire); }
    // It ran a cycle lately (or was opened lately). The loss watch gives up on a device whose
    // cycles stopped after seconds, so a client asked for again by then is well past this.
    bool running() const
    {
        return Clock::now().time_since_epoch().count() - m_lastCycle.load() <
               std::chrono::duration_cast<Clock::duration>(kStoppedAfter).count();
    }

    // Any thread but the process thread: false when every slot is taken.
    bool join(JackOutput *output)
    {
        for (Slot &slot : m_slots) {
            JackOutput *none = nullptr;
            if (slot.output.compare_exchange_strong(none, output))
                return true;
        }
        return false;
    }

    // Returns once no cycle mixes the output any more.
    void leave(JackOutput *output)
    {
        for (Slot &slot : m_slots) {
            JackOutput *expected = output;
            if (slot.output.compare_exchange_strong(expected, nullptr)) {
                while (slot.busy.load())
                    std::this_thread::yield();
            }
        }
    }

private:
    struct Slot
    {
        std::atomic<JackOutput *> output{nullptr};
        std::atomic<bool> busy{false};
    };

    using Clock = std::chrono::steady_clock;
    static constexpr auto kOpenWait = std::chrono::seconds(2);
    static constexpr auto kStoppedAfter = std::chrono::milliseconds(500);

    explicit JackClient(jack_client_t *client) : m_client(client) {}

    static int onProcess(jack_nframes_t frames, void *user)
    {
        auto &self = *static_cast<JackClient *>(user);
        self.m_lastCycle.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        for (Slot &slot : self.m_slots) {
            slot.busy.store(true);
            if (JackOutput *output = slot.output.load())
                output->process(frames);
            slot.busy.store(false);
        }
        return 0;
    }

    static void onShutdown(jack_status_t, const char *, void *user)
    {
        static_cast<JackClient *>(user)->m_shutDown.store(true, std::memory_order_release);
    }

    jack_client_t *m_client;
    std::atomic<bool> m_shutDown{false};
    std::atomic<Clock::rep> m_lastCycle{Clock::now().time_since_epoch().count()};
    std::array<Slot, kSlots> m_slots;
};

JackOutput::JackOutput(std::string target, std::vector<std::string> ports)
    : m_target(std::move(target)), m_targetPorts(std::move(ports))
{
}

JackOutput::~JackOutput()
{
    close();
}

bool JackOutput::failed() const
{
    return m_client && m_client->shutDown();
}

Status JackOutput::open(int, int outputs, int rate, int, Mixer *mixer)
{
    close();
    if (m_client)
        return {ErrorCode::Driver, "the JACK server shut the client down"};
    std::shared_ptr<JackClient> shared = JackClient::acquire();
    if (!shared)
        return {ErrorCode::Driver, "no JACK server answers"};
    jack_client_t *client = shared->client();
    if (const int serverRate = static_cast<int>(jack_get_sample_rate(client));
        serverRate != rate) {
        return {ErrorCode::Format, std::to_string(rate) + " Hz: the JACK server runs at " +
                                       std::to_string(serverRate) + " Hz"};
    }
    m_client = std::move(shared);
    m_mixer = mixer;
    m_outputs = outputs;
    m_mix.assign(static_cast<std::size_t>(kChunkFrames) * static_cast<std::size_t>(outputs), 0);
    // The ports carry the device's name: the client holds every JACK device's. A device whose
    // ports are still there (a given-up output closing meanwhile) gets a number after it.
    static std::atomic<int> serial{0};
    std::string prefix = m_target;
    for (int i = 0; i < outputs; ++i) {
        const std::string name = prefix + " out_" + std::to_string(i + 1);
        jack_port_t *port = jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput, 0);
        if (!port && i == 0 && prefix == m_target) {
            prefix = m_target + "-" + std::to_string(++serial);
            --i;
            continue;
        }
        if (!port) {
            close();
            return {ErrorCode::Driver, "JACK refused the port " + name};
        }
        m_ports.push_back(port);
    }
    if (!m_client->join(this)) {
        close();
        return {ErrorCode::Driver, "the JACK client plays no more devices"};
    }
    // The device's inputs in the server's order, one for each output; a device that has fewer
    // (or is gone from the server) leaves the rest unconnected, as a cable not plugged in.
    if (!m_targetPorts.empty()) {
        for (std::size_t i = 0; i < m_ports.size() && i < m_targetPorts.size(); ++i)
            jack_connect(client, jack_port_name(m_ports[i]), m_targetPorts[i].c_str());
    } else if (const char **inputs = jack_get_ports(client, literalPattern(m_target).c_str(),
                                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)) {
        for (std::size_t i = 0; i < m_ports.size() && inputs[i]; ++i)
            jack_connect(client, jack_port_name(m_ports[i]), inputs[i]);
        jack_free(inputs);
    }
    return {};
}

void JackOutput::close()
{
    if (!m_client)
        return;
    // A client its server shut down runs no cycle any more, and what JACK keeps of it is torn
    // down already: it is not touched again.
    if (failed())
        return;
    // Cut off from the device first: a port left out of the cycles would repeat its last one
    // wherever it is connected.
    for (jack_port_t *port : m_ports)
        jack_port_disconnect(m_client->client(), port);
    m_client->leave(this);
    for (jack_port_t *port : m_ports)
        jack_port_unregister(m_client->client(), port);
    m_ports.clear();
    m_client.reset();
}

int JackOutput::latencyMs() const
{
    if (!m_client || m_ports.empty())
        return 0;
    jack_client_t *client = m_client->client();
    jack_latency_range_t range{};
    jack_port_get_latency_range(m_ports.front(), JackPlaybackLatency, &range);
    const double rate = jack_get_sample_rate(client);
    const double frames = static_cast<double>(jack_get_buffer_size(client)) + range.max;
    return rate > 0 ? static_cast<int>(std::lround(frames * 1000.0 / rate)) : 0;
}

void JackOutput::process(jack_nframes_t frames)
{
    const auto outputs = static_cast<std::size_t>(m_outputs);
    for (jack_nframes_t done = 0; done < frames;) {
        const auto chunk = std::min<jack_nframes_t>(frames - done, kChunkFrames);
        m_mixer->process(m_mix.data(), static_cast<int>(chunk));
        for (std::size_t port = 0; port < outputs; ++port) {
            auto *buffer = static_cast<float *>(jack_port_get_buffer(m_ports[port], frames));
            for (jack_nframes_t frame = 0; frame < chunk; ++frame)
                buffer[done + frame] = m_mix[frame * outputs + port];
        }
        done += chunk;
    }
}

std::vector<RawDevice> jackDevices(int &rate, int &latencyMs)
{
    std::vector<RawDevice> list;
    rate = latencyMs = 0;
    jack_client_t *client = jack_client_open("Lumora list", JackNoStartServer, nullptr);
    if (!client)
        return list;
    rate = static_cast<int>(jack_get_sample_rate(client));
    latencyMs =
        rate > 0 ? static_cast<int>(std::lround(jack_get_buffer_size(client) * 1000.0 / rate))
                 : 0;
    // Ordered by each client's first port of either direction, as PortAudio had them.
    if (const char **ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, 0)) {
        for (const char **port = ports; *port; ++port) {
            const std::string name(*port);
            const jack_port_t *handle = jack_port_by_name(client, *port);
            const bool input = handle && (jack_port_flags(handle) & JackPortIsInput);
            const std::string owner = name.substr(0, name.find(':'));
            auto known = std::find_if(list.begin(), list.end(),
                                      [&](const RawDevice &device) { return device.name == owner; });
            if (known == list.end()) {
                RawDevice device;
                device.name = owner;
                device.driver = "JACK Audio Connection Kit: " + owner;
                device.jack = true;
                device.outputs = 0;
                device.rate = rate;
                device.latencyMs = latencyMs;
                list.push_back(device);
                known = list.end() - 1;
            }
            known->outputs += input ? 1 : 0;
        }
        jack_free(ports);
    }
    jack_client_close(client);
    std::erase_if(list, [](const RawDevice &device) { return device.outputs == 0; });
    return list;
}

} // namespace audiolib
