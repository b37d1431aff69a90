#include "platform/audiolib/JackOutput.h"

#include "platform/audiolib/Mixer.h"
#include "platform/jack/ClientGate.h"

#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

JackOutput::JackOutput(std::string target, std::vector<std::string> ports)
    : m_target(std::move(target)), m_targetPorts(std::move(ports))
{
}

JackOutput::~JackOutput()
{
    close();
}

Status JackOutput::open(int, int outputs, int rate, int, Mixer *mixer)
{
    close();
    if (m_client)
        return {ErrorCode::Driver, "the JACK server shut the client down"};
    m_shutDown = false;
    Status status;
    {
        std::optional<jackclient::Opening> opening(std::in_place);
        const jackclient::SettingUp settingUp;
        if (!opening->held() || !settingUp.held())
            return {ErrorCode::Driver, jackclient::kNoAnswer};
        jack_status_t jackStatus{};
        m_client = jackclient::open("Lumora", &jackStatus, nullptr, &m_madeAt);
        // Closes elsewhere may go on; opens wait until the client is set up.
        opening.reset();
        status = m_client ? setUp(outputs, rate, mixer)
                          : Status{ErrorCode::Driver, jackclient::answers()
                                                          ? "no JACK server answers"
                                                          : jackclient::kNoAnswer};
    }
    if (!status)
        close();
    return status;
}

Status JackOutput::setUp(int outputs, int rate, Mixer *mixer)
{
    if (const int serverRate = static_cast<int>(jack_get_sample_rate(m_client));
        serverRate != rate) {
        return {ErrorCode::Format, std::to_string(rate) + " Hz: the JACK server runs at " +
                                       std::to_string(serverRate) + " Hz"};
    }
    m_mixer = mixer;
    m_outputs = outputs;
    m_mix.assign(static_cast<std::size_t>(kChunkFrames) * static_cast<std::size_t>(outputs), 0);
    for (int i = 0; i < outputs; ++i) {
        const std::string name = "out_" + std::to_string(i + 1);
        jack_port_t *port = jack_port_register(m_client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput, 0);
        if (!port)
            return {ErrorCode::Driver, "JACK refused the port " + name};
        m_ports.push_back(port);
    }
    jack_set_process_callback(m_client, onProcess, this);
    jack_on_info_shutdown(m_client, onShutdown, this);
    if (jack_activate(m_client) != 0)
        return {ErrorCode::Driver, "the JACK server did not start the client"};
    // The device's inputs in the server's order, one for each output; a device that has fewer
    // (or is gone from the server) leaves the rest unconnected, as a cable not plugged in.
    if (!m_targetPorts.empty()) {
        for (std::size_t i = 0; i < m_ports.size() && i < m_targetPorts.size(); ++i)
            jack_connect(m_client, jack_port_name(m_ports[i]), m_targetPorts[i].c_str());
    } else if (const char **inputs = jack_get_ports(m_client, literalPattern(m_target).c_str(),
                                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)) {
        for (std::size_t i = 0; i < m_ports.size() && inputs[i]; ++i)
            jack_connect(m_client, jack_port_name(m_ports[i]), inputs[i]);
        jack_free(inputs);
    }
    return {};
}

void JackOutput::close()
{
    if (!m_client)
        return;
    // Closing deactivates first, which waits for a running cycle: the mixer is free afterwards.
    // A client its server shut down, or one libjack freed already at an open after the server
    // went away (before its notice reached us), is never closed here: libjack closes and frees
    // every such client at the next open of any client in this process, so a close of ours
    // would free it twice. That open is made here where none was, so the client is gone and its
    // threads stopped once this returns, and the output and its mixer may go: kept instead,
    // each loss of the server would cost them for the rest of the run.
    if (!jackclient::close(m_client, m_madeAt, failed()))
        return; // libjack's cleanup of it was not seen: it stays, and isOpen() says so
    m_client = nullptr;
    m_ports.clear();
}

int JackOutput::latencyMs() const
{
    if (!m_client || m_ports.empty())
        return 0;
    jack_latency_range_t range{};
    jack_port_get_latency_range(m_ports.front(), JackPlaybackLatency, &range);
    const double rate = jack_get_sample_rate(m_client);
    const double frames = static_cast<double>(jack_get_buffer_size(m_client)) + range.max;
    return rate > 0 ? static_cast<int>(std::lround(frames * 1000.0 / rate)) : 0;
}

int JackOutput::onProcess(jack_nframes_t frames, void *user)
{
    auto &self = *static_cast<JackOutput *>(user);
    const auto outputs = static_cast<std::size_t>(self.m_outputs);
    for (jack_nframes_t done = 0; done < frames;) {
        const auto chunk = std::min<jack_nframes_t>(frames - done, kChunkFrames);
        self.m_mixer->process(self.m_mix.data(), static_cast<int>(chunk));
        for (std::size_t port = 0; port < outputs; ++port) {
            auto *buffer = static_cast<float *>(jack_port_get_buffer(self.m_ports[port], frames));
            for (jack_nframes_t frame = 0; frame < chunk; ++frame)
                buffer[done + frame] = self.m_mix[frame * outputs + port];
        }
        done += chunk;
    }
    return 0;
}

void JackOutput::onShutdown(jack_status_t, const char *, void *user)
{
    static_cast<JackOutput *>(user)->m_shutDown.store(true, std::memory_order_release);
}

std::vector<RawDevice> jackDevices(int &rate, int &latencyMs, std::string *why)
{
    std::vector<RawDevice> list;
    rate = latencyMs = 0;
    jack_client_t *client = nullptr;
    {
        // A close that hangs on a dead server holds the open off: the list goes on without
        // JACK's devices rather than wait for it.
        const jackclient::Opening opening(std::chrono::seconds(2));
        if (opening.held())
            client = jackclient::openUnseen("Lumora list");
    }
    if (!client) {
        if (why && !jackclient::answers())
            *why = jackclient::kNoAnswer;
        return list;
    }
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
