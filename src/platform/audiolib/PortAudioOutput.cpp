#include "platform/audiolib/PortAudioOutput.h"

#include "platform/audiolib/GivenUpOutput.h"
#include "platform/audiolib/Mixer.h"
#include "platform/audiolib/SoundServer.h"
#include "platform/jack/ClientGate.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pa_jack.h>
#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <set>
#include <string>
#include <sys/types.h>

namespace audiolib::portaudio {
namespace {

constexpr unsigned long kPeriodFrames = 256;
// How long an open waits for a close under way elsewhere before it gives up (the UI thread
// must not wait on a stream whose server is gone).
constexpr auto kStreamsLockWait = std::chrono::milliseconds(300);
int g_users = 0;
// PortAudio was left initialised for good (see release()).
bool g_kept = false;
// The client PortAudio's JACK side opened at the start, by the name the server gave it.
std::string g_jackClient;
std::timed_mutex g_streams;
// A stream stays open for good: terminating would close it.
std::atomic<bool> g_streamLeftOpen{false};

void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

int callback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *,
             PaStreamCallbackFlags flags, void *user)
{
    auto *link = static_cast<Output::Link *>(user);
    // A dry run while the device had nothing to play lost no sound; raising the latency for it
    // would only make the next cue late.
    if ((flags & paOutputUnderflow) && link->countsUnderruns && !link->mixer->idleLastPeriod())
        link->underruns.fetch_add(1, std::memory_order_relaxed);
    link->mixer->process(static_cast<float *>(output), static_cast<int>(frames));
    return paContinue;
}

void finished(void *user)
{
    static_cast<Output::Link *>(user)->finished.store(true);
}

std::set<pid_t> threadsOfProcess()
{
    std::set<pid_t> threads;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                threads.insert(static_cast<pid_t>(std::atol(entry->d_name)));
        }
        closedir(dir);
    }
    return threads;
}

std::string threadName(pid_t thread)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(thread) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// ALSA's sound-server plug-in hands our periods to the server on the server library's own
// thread ("threaded-ml"), made when the device opens. At normal priority a busy machine holds
// that thread back past our short buffer and the server runs dry although the callback kept
// up, so it gets the callback's real-time priority where the system allows it (refused
// quietly otherwise). Only that thread: others made meanwhile are not ours to raise.
void raiseServerThreadsMadeSince(const std::set<pid_t> &before)
{
    sched_param parameter{};
    parameter.sched_priority = 1;
    for (const pid_t thread : threadsOfProcess()) {
        if (!before.count(thread) && threadName(thread) == "threaded-ml")
            sched_setscheduler(thread, SCHED_FIFO, &parameter);
    }
}

// ALSA's default device leads to the sound server where its configuration makes it the pulse
// or pipewire plug-in (Debian's does while a server runs).
bool alsaDefaultIsSoundServer()
{
    snd_config_t *node = nullptr;
    const char *type = nullptr;
    if (snd_config_update() < 0 || !snd_config ||
        snd_config_search(snd_config, "pcm.default.type", &node) < 0 ||
        snd_config_get_string(node, &type) < 0 || !type)
        return false;
    const std::string name = type;
    return name == "pulse" || name == "pipewire";
}

// The ports ALSA's JACK plug-in ("pcm.jack") connects its playback channels to, in channel
// order, as its configuration names them; empty when it names none.
std::vector<std::string> alsaJackPlaybackPorts()
{
    std::vector<std::pair<int, std::string>> numbered;
    snd_config_t *ports = nullptr;
    if (snd_config_update() < 0 || !snd_config ||
        snd_config_search(snd_config, "pcm.jack.playback_ports", &ports) < 0 ||
        snd_config_get_type(ports) != SND_CONFIG_TYPE_COMPOUND)
        return {};
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, ports)
    {
        snd_config_t *entry = snd_config_iterator_entry(i);
        const char *id = nullptr;
        const char *port = nullptr;
        if (snd_config_get_id(entry, &id) < 0 || snd_config_get_string(entry, &port) < 0 ||
            !id || !port)
            return {};
        char *end = nullptr;
        const long channel = std::strtol(id, &end, 10);
        if (*end != '\0' || channel < 0)
            return {};
        numbered.emplace_back(static_cast<int>(channel), port);
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> list;
    for (const auto &[channel, port] : numbered) {
        if (channel != static_cast<int>(list.size()))
            return {}; // a channel left out: not a plain list of outputs
        list.push_back(port);
    }
    return list;
}

std::string paText(PaError error)
{
    return Pa_GetErrorText(error);
}

// Opens a client of its own to ask the server, unless a close elsewhere holds opens off longer
// than the UI thread may wait. The client is closed while `opening` is held.
jack_client_t *openCheck(const jackclient::Opening &opening)
{
    return opening.held() ? jackclient::openUnseen("Lumora check") : nullptr;
}

bool jackServerAnswers()
{
    const jackclient::Opening opening(kStreamsLockWait);
    jack_client_t *check = openCheck(opening);
    if (check)
        jack_client_close(check);
    return check != nullptr;
}

// PortAudio's JACK client no longer has its server: a server that answers now is another
// one, without that client.
bool jackServerGone()
{
    if (g_jackClient.empty())
        return false;
    const jackclient::Opening opening(kStreamsLockWait);
    jack_client_t *check = openCheck(opening);
    if (!check)
        return true;
    char *uuid = jack_get_uuid_for_client_name(check, g_jackClient.c_str());
    const bool gone = uuid == nullptr;
    jack_free(uuid);
    jack_client_close(check);
    return gone;
}

} // namespace

namespace {

// PortAudio's initialisation, run aside. Never destroyed: one that hangs may end at exit.
struct Initialisation
{
    std::mutex mutex;
    bool underway = false;
    bool ended = false; // and not taken up yet
    bool ran = false;   // JACK's opens had their turn
    PaError result = paNoError;
};

Initialisation &initialisation()
{
    static auto *const instance = new Initialisation;
    return *instance;
}

void say(std::string *why, std::string text)
{
    if (why)
        *why = std::move(text);
}

// The client PortAudio's JACK side kept, where it kept one.
void takeClientName()
{
    const char *client = nullptr;
    g_jackClient = Pa_HostApiTypeIdToHostApiIndex(paJACK) >= 0 &&
                           PaJack_GetClientName(&client) == paNoError && client
                       ? client
                       : "";
}

// An initialisation that ended: true when PortAudio is ready.
bool takeUp(Initialisation &init, std::string *why)
{
    init.ended = false;
    if (!init.ran) {
        say(why, jackclient::kNoAnswer);
        return false;
    }
    if (init.result != paNoError) {
        say(why, paText(init.result));
        return false;
    }
    g_users = 1;
    takeClientName();
    return true;
}

} // namespace

bool acquire(std::string *why)
{
    if (g_users > 0 || g_kept) {
        ++g_users;
        return true;
    }
    Initialisation &init = initialisation();
    {
        std::lock_guard lock(init.mutex);
        if (init.underway) {
            say(why, "PortAudio's start has not ended yet");
            return false;
        }
        // One that ended after it was given up on is taken up now.
        if (init.ended)
            return takeUp(init, why);
    }
    if (!jackclient::answers()) {
        say(why, jackclient::kNoAnswer);
        return false;
    }
    snd_lib_error_set_handler(quietAlsa);
    jackclient::quiet();
    // PortAudio's JACK side opens a client at initialisation and activates it, so the server
    // runs it every period for the whole run, though JACK devices play through JackOutput and
    // are listed by jackDevices(). It gets a name one character longer than JACK allows (the
    // size JACK gives counts the final null, PortAudio's check does not): the server refuses
    // the client and PortAudio goes on without its JACK side. A PortAudio that refuses the
    // name keeps its client as before, and is told apart below.
    static const std::string refusedName(jack_client_name_size(), 'L');
    PaJack_SetClientName(refusedName.c_str());
    {
        std::lock_guard lock(init.mutex);
        init.underway = true;
    }
    // Its opens (the refused client's, ALSA's JACK plug-in's) are opens like ours: libjack frees
    // the clients of a server that went away at any of them.
    const bool inTime = jackclient::runAside(
        [&init] {
            PaError result = paNotInitialized;
            const jackclient::Opening opening;
            const bool ran =
                opening.held() &&
                jackclient::openElsewhere([&result] { result = Pa_Initialize(); }, true);
            std::lock_guard lock(init.mutex);
            init.underway = false;
            init.ended = true;
            init.ran = ran;
            init.result = result;
        },
        kInitWait);
    std::lock_guard lock(init.mutex);
    if (!inTime && init.underway) {
        say(why, "their listing did not end within " +
                     std::to_string(kInitWait.count() / 1000) + " s");
        return false;
    }
    return takeUp(init, why);
}

void release(bool streamsUnderway)
{
    if (g_users <= 0 || --g_users > 0 || g_kept)
        return;
    if (streamsUnderway || GivenUpOutput::underway() > 0 || g_streamLeftOpen || jackServerGone()) {
        g_kept = true;
        return;
    }
    Pa_Terminate();
}

std::vector<RawDevice> devices(std::vector<int> &index)
{
    std::vector<RawDevice> list;
    index.clear();
    const PaDeviceIndex defaultDevice = Pa_GetDefaultOutputDevice();
    const int count = Pa_GetDeviceCount();
    const bool defaultIsServer = alsaDefaultIsSoundServer();
    const std::vector<std::string> alsaJackPorts = alsaJackPlaybackPorts();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels <= 0)
            continue;
        const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi);
        const bool alsa = api && api->type == paALSA;
        RawDevice device;
        device.name = info->name;
        device.driver = std::string(api ? api->name : "?") + ": " + info->name;
        device.isDefault = i == defaultDevice;
        device.emulated = alsa && isAlsaPlugin(device.name);
        device.jack = api && api->type == paJACK;
        // ALSA's JACK plug-in is a client of the JACK server too, with a thread of PortAudio's
        // polling it on top: played by a JackOutput on the ports it names, it costs the server
        // no more than JACK's own device.
        if (alsa && device.name == "jack" && !alsaJackPorts.empty()) {
            device.jack = true;
            device.jackPorts = alsaJackPorts;
        }
        device.soundServer = alsa && (device.name == "pulse" || device.name == "pipewire" ||
                                      (device.name == "default" && defaultIsServer));
        // ALSA's plug-in and server entries claim dozens of channels; only hardware devices
        // (named "... (hw:N,M)") and JACK really have further output pairs.
        const bool hardware = !alsa || device.name.find("(hw:") != std::string::npos;
        device.outputs = hardware && !isSoundServer(device.name) ? info->maxOutputChannels : 2;
        if (info->maxOutputChannels < device.outputs)
            device.outputs = info->maxOutputChannels;
        list.push_back(device);
        index.push_back(i);
    }
    return list;
}

Output::~Output()
{
    close();
}

Status Output::open(int device, int outputs, int rate, int latencyMs, Mixer *mixer)
{
    close();
    std::unique_lock lock(g_streams, std::defer_lock);
    if (!lock.try_lock_for(kStreamsLockWait))
        return {ErrorCode::Driver, "another device is still closing"};
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    if (!info)
        return {ErrorCode::NoDevice};
    const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi);
    const bool alsa = api && api->type == paALSA;
    // ALSA's JACK plug-in without a server fails its open in a way PortAudio's ALSA side
    // answers with a failed assertion: it is not asked then.
    m_overJack = alsa && std::string(info->name) == "jack";
    if (m_overJack && !jackServerAnswers())
        return {ErrorCode::Driver, "no JACK server answers"};
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = outputs;
    parameters.sampleFormat = paFloat32;
    // The library asks for as little as plays without running dry and raises it when the
    // device does run dry; 0 leaves it to the device's own low figure.
    parameters.suggestedLatency =
        latencyMs > 0 ? latencyMs / 1000.0 : info->defaultLowOutputLatency;
    PaError rc = Pa_IsFormatSupported(nullptr, &parameters, rate);
    if (rc != paFormatIsSupported)
        return {ErrorCode::Format, std::to_string(rate) + " Hz: " + paText(rc)};
    m_link.mixer = mixer;
    m_link.finished = false;
    m_link.underruns = 0;
    m_closing = false;
    PaStream *stream = nullptr;
    // JACK calls at the server's own period: taken as it comes, PortAudio adds no buffer of
    // its own between the server and the mixer (which mixes any number of frames).
    const bool jack = api && api->type == paJACK;
    const unsigned long period = jack ? paFramesPerBufferUnspecified : kPeriodFrames;
    m_link.countsUnderruns = !jack;
    const std::set<pid_t> threadsBefore = alsa ? threadsOfProcess() : std::set<pid_t>{};
    rc = Pa_OpenStream(&stream, nullptr, &parameters, rate, period, paNoFlag, callback, &m_link);
    if (rc != paNoError)
        return {ErrorCode::Driver, paText(rc)};
    Pa_SetStreamFinishedCallback(stream, finished);
    // A busy machine must not starve the mixing thread: where the system allows it, the
    // callback runs at real-time priority (refused quietly otherwise).
    if (alsa) {
        PaAlsa_EnableRealtimeScheduling(stream, 1);
        raiseServerThreadsMadeSince(threadsBefore);
    }
    m_stream = stream;
    if ((rc = Pa_StartStream(stream)) != paNoError) {
        lock.unlock();
        close();
        return {ErrorCode::Driver, paText(rc)};
    }
    return {};
}

void Output::close()
{
    if (!m_stream || m_leftOpen)
        return;
    // ALSA's JACK plug-in reaches into its JACK client on the way down, which a vanished server
    // has torn down already, and crashes: such a stream stays open for good.
    if (m_overJack && !jackServerAnswers()) {
        m_leftOpen = true;
        g_streamLeftOpen = true;
        return;
    }
    std::lock_guard lock(g_streams);
    m_closing = true;
    Pa_AbortStream(m_stream);
    Pa_CloseStream(m_stream);
    m_stream = nullptr;
}

bool Output::failed() const
{
    if (!m_stream || m_closing)
        return false;
    return m_link.finished.load() || Pa_IsStreamActive(m_stream) != 1;
}

int Output::latencyMs() const
{
    const PaStreamInfo *info = m_stream ? Pa_GetStreamInfo(m_stream) : nullptr;
    return info ? static_cast<int>(std::lround(info->outputLatency * 1000.0)) : 0;
}

int nativeRate(int device)
{
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    if (!info)
        return 0;
    const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi);
    const std::string name = info->name;
    if (api && api->type == paALSA && (name == "default" || name == "pulse" || name == "pipewire")) {
        if (const int rate = soundServerRate())
            return rate;
    }
    return static_cast<int>(std::lround(info->defaultSampleRate));
}

DeviceCaps probe(int device, int outputs)
{
    DeviceCaps caps;
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    if (!info)
        return caps;
    caps.minBufferMs = static_cast<int>(std::lround(info->defaultLowOutputLatency * 1000.0));
    caps.latencyMs = caps.minBufferMs;
    caps.speakers = outputs;
    // JACK plays at its server's rate alone (and its client may be dead: not asked).
    if (const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi); api && api->type == paJACK) {
        caps.minRate = caps.maxRate = static_cast<int>(std::lround(info->defaultSampleRate));
        return caps;
    }
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = outputs;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultLowOutputLatency;
    for (const int rate :
         {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000}) {
        if (Pa_IsFormatSupported(nullptr, &parameters, rate) == paFormatIsSupported) {
            if (caps.minRate == 0)
                caps.minRate = rate;
            caps.maxRate = rate;
        }
    }
    return caps;
}

} // namespace audiolib::portaudio
