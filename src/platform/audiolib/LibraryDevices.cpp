#include "platform/audiolib/Library.h"

#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/Gain.h"
#include "platform/audiolib/JackOutput.h"
#include "platform/audiolib/SoundServer.h"
#include "platform/audiolib/SoundServerOutput.h"
#include "platform/audiolib/StreamInsert.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

// Devices: the list, opening and freeing, offline rendering, lost devices; events to the UI.
namespace audiolib {

// Releases the held starts once the UI event that made them is over. It goes ahead of the
// event loop's other waiting work (the repaints the same press asked for, timers), which
// would otherwise make every start wait for them.
class HeldStarts final : public QObject
{
public:
    explicit HeldStarts(std::function<void()> start) : m_start(std::move(start)) {}

    void request()
    {
        if (m_requested)
            return;
        m_requested = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_requested = false;
        m_start();
        return true;
    }

private:
    std::function<void()> m_start;
    bool m_requested = false;
};

// One try to open a device again, made on a thread of its own.
struct Reopening
{
    std::size_t hardware = 0;
    int rate = 0;
    int latencyMs = 0;
    std::unique_ptr<Mixer> mixer; // a lost device's new one, made on that thread
    Mixer *running = nullptr;     // or the mixer the device plays on with
    std::unique_ptr<DeviceOutput> closing; // the output that ran it, closed first
    std::unique_ptr<DeviceOutput> output;
    Status status;
    // UI thread: the device was freed while its mixer was in the try's hands.
    std::unique_ptr<Mixer> orphan;
};

// What the reopen tries hand back to the UI thread, waking it through the library's eventfd.
// Shared with them, as a try may outlive the library.
struct Handback
{
    std::mutex mutex;
    int wakeFd = -1; // -1 once the library is gone: nothing is handed back any more
    int underway = 0;
    std::vector<std::shared_ptr<Reopening>> done;

    // Worker thread: false when there is nobody to take the try any more.
    bool give(std::shared_ptr<Reopening> reopening)
    {
        std::lock_guard lock(mutex);
        --underway;
        if (wakeFd < 0)
            return false;
        done.push_back(std::move(reopening));
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeFd, &one, sizeof one);
        return true;
    }
};

namespace {

// The latency a device is opened at: what was asked for, else its start latency.
int latencyFramesOf(const RawDevice &raw, int bufferMs, int rate)
{
    if (bufferMs > 0)
        return bufferMs * rate / 1000;
    return raw.soundServer ? static_cast<int>(SoundServerOutput::kStartFrames)
                           : kStartLatencyFrames;
}

int latencyMsOf(int frames, int rate)
{
    return rate > 0 ? (frames * 1000 + rate - 1) / rate : 0;
}

// Closes the output. One that stays open because closing it would crash is kept alive for good
// (its driver still holds it), and so must be what it runs: false then.
bool closeOrKeep(std::unique_ptr<DeviceOutput> &output)
{
    output->close();
    if (!output->isOpen())
        return true;
    GivenUpOutput::keepForGood(std::move(output), nullptr);
    return false;
}

void keepRunning(std::unique_ptr<Mixer> &mixer)
{
    mixer->retire();
    GivenUpOutput::keepForGood(nullptr, std::move(mixer));
}

// What the latest listing could not list. UI thread.
std::vector<std::string> g_notListed;

// The backend's devices: PortAudio's, then the JACK server's; every device played through JACK
// at the server's rate. `paIndex` receives PortAudio's index of each (-1 for the others).
// JACK's are asked first: a JACK whose opens hang is found out there, and PortAudio, whose
// start would hang on it too (ALSA's JACK plug-in), is not started then. Without PortAudio the
// sound server is listed as the default device, played through its own library.
std::vector<RawDevice> realDevices(std::vector<int> &paIndex, bool &portAudio)
{
    g_notListed.clear();
    int rate = 0;
    int latencyMs = 0;
    std::string why;
    std::vector<RawDevice> jack = jackDevices(rate, latencyMs, &why);
    if (!why.empty())
        g_notListed.push_back("JACK devices: " + why);
    why.clear();
    std::vector<RawDevice> raw;
    paIndex.clear();
    portAudio = portaudio::acquire(&why);
    if (portAudio) {
        raw = portaudio::devices(paIndex);
    } else {
        g_notListed.push_back("ALSA devices: " + why);
        if (const int serverRate = soundServerRate()) {
            RawDevice server;
            server.name = "default";
            server.driver = "PulseAudio: default";
            server.isDefault = true;
            server.soundServer = true;
            server.rate = serverRate;
            raw.push_back(server);
            paIndex.push_back(-1);
        }
    }
    for (RawDevice &device : jack) {
        raw.push_back(std::move(device));
        paIndex.push_back(-1);
    }
    for (RawDevice &device : raw) {
        if (device.jack && device.rate == 0) {
            device.rate = rate;
            device.latencyMs = latencyMs;
        }
    }
    return raw;
}

} // namespace

Library::Library(bool offline, const std::vector<OfflineDevice> &offlineDevices)
    : m_offline(offline)
{
    m_eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_handback = std::make_shared<Handback>();
    m_handback->wakeFd = m_eventFd;
    std::vector<RawDevice> raw;
    std::vector<int> paIndex;
    std::vector<int> queueLimits;
    std::vector<bool> watched;
    std::vector<int> rates;
    std::vector<int> historyFrames;
    if (offline) {
        for (const OfflineDevice &device : offlineDevices) {
            raw.push_back(
                RawDevice{device.name, "offline", device.outputs, raw.empty(), device.emulated});
            paIndex.push_back(-1);
            queueLimits.push_back(device.queueLimit);
            watched.push_back(device.watched);
            rates.push_back(device.rate);
            historyFrames.push_back(device.queueFrames);
        }
    } else {
        raw = realDevices(paIndex, m_portAudio);
    }
    m_entries = listDevices(raw, m_entryHardware);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto hardware = std::make_unique<Hardware>();
        hardware->raw = raw[i];
        hardware->paIndex = paIndex[i];
        hardware->queueLimit = i < queueLimits.size() ? queueLimits[i] : 0;
        hardware->watched = i < watched.size() && watched[i];
        hardware->ownRate = i < rates.size() ? rates[i] : raw[i].rate;
        hardware->historyFrames = i < historyFrames.size() ? historyFrames[i] : 0;
        m_hardware.push_back(std::move(hardware));
    }
    for (const DeviceInfo &info : m_entries) {
        Hardware &hardware =
            *m_hardware[static_cast<std::size_t>(m_entryHardware[info.number - 1])];
        if (info.firstOutput == 0)
            hardware.firstEntry = info.number;
    }

    // Events reach the UI thread through its event loop when there is one; deliverEvents()
    // serves programs without.
    if (QCoreApplication::instance() && QThread::currentThread() == qApp->thread()) {
        if (m_eventFd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_eventFd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                             [this] { deliverEvents(); });
        }
        if (!offline) {
            m_watch = std::make_unique<QTimer>();
            m_watch->setInterval(200);
            QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(),
                             [this] { watchDevices(); });
            m_watch->start();
        }
        m_flush = std::make_unique<QTimer>();
        m_flush->setSingleShot(true);
        m_flush->setInterval(2);
        QObject::connect(m_flush.get(), &QTimer::timeout, m_flush.get(),
                         [this] { flushBacklogs(); });
        m_start = std::make_unique<HeldStarts>([this] { startHeld(); });
    }
    if (!offline)
        m_worker.start();
}

Library::~Library()
{
    m_watch.reset();
    m_flush.reset();
    m_start.reset();
    m_notifier.reset();
    int tries = 0;
    {
        std::lock_guard lock(m_handback->mutex);
        m_handback->wakeFd = -1;
        tries = m_handback->underway;
    }
    // A try under way runs a mixer that counts its device's periods and wakes through the
    // eventfd: the device and the eventfd stay for it. One at a longer latency runs the mixer
    // that holds the device's streams, freed below: it mixes nothing more from here on.
    for (auto &hardware : m_hardware) {
        if (!hardware->reopening)
            continue;
        if (hardware->reopening->running)
            keepRunning(hardware->mixer);
        static_cast<void>(hardware.release());
    }
    for (auto &hardware : m_hardware) {
        if (!hardware)
            continue;
        // One whose server is gone could hang or crash the close: given up like a lost one.
        if (hardware->output && hardware->output->failed())
            giveUp(*hardware);
        else if (hardware->output && !closeOrKeep(hardware->output))
            keepRunning(hardware->mixer);
    }
    m_worker.stop();
    // The callbacks have stopped or let go: everything they held can go.
    for (auto &hardware : m_hardware) {
        if (hardware)
            discardCommands(*hardware);
    }
    m_streams.clear();
    m_dying.clear();
    for (auto &hardware : m_hardware) {
        if (hardware)
            dropMixer(*hardware);
    }
    m_hardware.clear();
    // A try under way opens or closes its device's stream on its own thread, whenever it gets
    // there.
    if (m_portAudio)
        portaudio::release(tries > 0);
    if (m_eventFd >= 0 && tries == 0)
        ::close(m_eventFd);
}

const DeviceInfo *Library::entry(int device) const
{
    if (device < 1 || device > static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(device - 1)];
}

Hardware *Library::hardwareOf(int device) const
{
    if (!entry(device))
        return nullptr;
    return m_hardware[static_cast<std::size_t>(
                          m_entryHardware[static_cast<std::size_t>(device - 1)])]
        .get();
}

Stream *Library::find(StreamHandle handle) const
{
    const auto it = m_streams.find(handle);
    return it == m_streams.end() ? nullptr : it->second.get();
}

// ---- devices -------------------------------------------------------------------------------

Status Library::openDevice(int device, int sampleRate, int bufferMs)
{
    Hardware *hardware = hardwareOf(device);
    if (!hardware)
        return done(Status{ErrorCode::NoDevice, "device " + std::to_string(device)});
    if ((sampleRate != 0 && (sampleRate < 8000 || sampleRate > 192000)) || bufferMs < 0)
        return done(Status{ErrorCode::IllegalParam, "sample rate " + std::to_string(sampleRate)});
    if (hardware->mixer) {
        if (hardware->lost)
            return done(Status{ErrorCode::DeviceLost, hardware->raw.name});
        // A further pair of an open device shares its stream.
        ++hardware->users;
        return done(Status{});
    }
    // A JACK device plays at its server's rate, which no client of it can choose: asked for
    // another, it would not open at all.
    if (sampleRate == 0 || (hardware->raw.jack && hardware->ownRate > 0)) {
        sampleRate = m_offline || hardware->ownRate > 0 ? hardware->ownRate
                                                        : portaudio::nativeRate(hardware->paIndex);
        if (sampleRate < 8000 || sampleRate > 192000)
            sampleRate = 48000;
    }
    auto mixer = std::make_unique<Mixer>(hardware->raw.outputs, sampleRate, m_eventFd,
                                         hardware->periods, hardware->queueLimit);
    if (hardware->historyFrames > 0)
        mixer->keepHistory(hardware->historyFrames);
    if (!m_offline) {
        std::unique_ptr<DeviceOutput> output;
        if (Status status = openOutput(
                hardware->raw, hardware->paIndex, sampleRate,
                latencyMsOf(latencyFramesOf(hardware->raw, bufferMs, sampleRate), sampleRate),
                mixer.get(), output);
            !status) {
            status.detail = hardware->raw.name + ": " + status.detail;
            return done(status);
        }
        hardware->output = std::move(output);
    }
    hardware->mixer = std::move(mixer);
    hardware->rate = sampleRate;
    hardware->bufferMs = bufferMs;
    hardware->latencyFrames = latencyFramesOf(hardware->raw, bufferMs, sampleRate);
    hardware->underruns = 0;
    hardware->users = 1;
    hardware->lost = false;
    hardware->reopenable = false;
    armWatch(*hardware);
    return done(Status{});
}

Status Library::openOutput(const RawDevice &raw, int paIndex, int rate, int latencyMs,
                           Mixer *mixer, std::unique_ptr<DeviceOutput> &output)
{
    if (raw.jack) {
        output = std::make_unique<JackOutput>(raw.name, raw.jackPorts);
        return output->open(paIndex, raw.outputs, rate, latencyMs, mixer);
    }
    if (raw.soundServer) {
        output = std::make_unique<SoundServerOutput>();
        Status status = output->open(paIndex, raw.outputs, rate, latencyMs, mixer);
        // Listed without PortAudio, it has no other way to play.
        if (status || paIndex < 0)
            return status;
    }
    output = std::make_unique<portaudio::Output>();
    return output->open(paIndex, raw.outputs, rate, latencyMs, mixer);
}

bool Library::isDeviceOpen(int device) const
{
    const Hardware *hardware = hardwareOf(device);
    return hardware && hardware->mixer && !hardware->lost;
}

Result<DeviceCaps> Library::deviceCaps(int device) const
{
    Hardware *hardware = hardwareOf(device);
    if (!hardware)
        return done(Result<DeviceCaps>(ErrorCode::NoDevice));
    if (!hardware->probed) {
        if (hardware->raw.jack && !m_offline) {
            // JACK plays at its server's rate and period alone.
            hardware->caps.minBufferMs = hardware->raw.latencyMs;
            hardware->caps.latencyMs = hardware->raw.latencyMs;
            hardware->caps.minRate = hardware->caps.maxRate = hardware->raw.rate;
        } else if (m_offline || hardware->paIndex < 0) {
            hardware->caps.minBufferMs = 6;
            hardware->caps.minRate = 8000;
            hardware->caps.maxRate = 192000;
        } else {
            hardware->caps = portaudio::probe(hardware->paIndex, hardware->raw.outputs);
        }
        hardware->probed = true;
    }
    DeviceCaps caps = hardware->caps;
    caps.speakers = hardware->raw.outputs - entry(device)->firstOutput;
    caps.sampleRate = hardware->rate;
    caps.periodFrames = kOfflinePeriod;
    if (hardware->output && hardware->output->isOpen())
        caps.latencyMs = hardware->output->latencyMs();
    else if (hardware->mixer)
        caps.latencyMs = latencyMsOf(hardware->latencyFrames, hardware->rate);
    return done(Result<DeviceCaps>(caps));
}

Status Library::freeDevice(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!hardware)
        return done(Status{ErrorCode::NoDevice});
    if (!hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    if (--hardware->users > 0)
        return done(Status{});
    // Its streams go with it.
    std::vector<StreamHandle> streams;
    for (const auto &[handle, stream] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(stream->hardware)].get() == hardware)
            streams.push_back(handle);
    }
    if (hardware->output && hardware->output->failed())
        giveUp(*hardware);
    else if (hardware->output && !closeOrKeep(hardware->output))
        keepRunning(hardware->mixer);
    leaveReopening(*hardware);
    hardware->lost = true; // the callback is stopped: streams are freed at once
    hardware->reopenable = false;
    discardCommands(*hardware);
    for (const StreamHandle handle : streams)
        freeStream(handle);
    collectGarbage();
    for (auto it = m_dying.begin(); it != m_dying.end();) {
        if (m_hardware[static_cast<std::size_t>((*it)->hardware)].get() == hardware)
            it = m_dying.erase(it);
        else
            ++it;
    }
    while (hardware->mixer && hardware->mixer->nextEvent()) {
    }
    hardware->output.reset();
    dropMixer(*hardware);
    hardware->lost = false;
    hardware->rate = 0;
    return done(Status{});
}

int Library::setBufferLength(int ms)
{
    m_bufferMs = std::clamp(ms, kMinBufferMs, kMaxBufferMs);
    m_lastError = {};
    return m_bufferMs;
}

void Library::setCurves(bool logVolume, bool logPan)
{
    gain::logVolumeFlag().store(logVolume);
    gain::logPanFlag().store(logPan);
    m_lastError = {};
}

float Library::cpuLoad() const
{
    float load = 0;
    for (const auto &hardware : m_hardware) {
        if (hardware->mixer && !hardware->lost)
            load += hardware->mixer->cpuLoad();
    }
    return load;
}

std::uint64_t Library::streamPasses(int device) const
{
    const Hardware *hardware = hardwareOf(device);
    return hardware && hardware->mixer ? hardware->mixer->streamPasses() : 0;
}

// ---- events --------------------------------------------------------------------------------

void Library::setEventHandler(std::function<void(const Event &)> handler)
{
    m_handler = std::move(handler);
}

void Library::wakeUi()
{
    const std::uint64_t one = 1;
    if (m_eventFd >= 0) [[maybe_unused]]
        ssize_t ignored = ::write(m_eventFd, &one, sizeof one);
}

int Library::deliverEvents()
{
    std::uint64_t count = 0;
    if (m_eventFd >= 0) [[maybe_unused]]
        ssize_t ignored = ::read(m_eventFd, &count, sizeof count);
    takeReopened();
    collectGarbage();
    reclaimInserts();
    flushBacklogs();
    takeEvents();
    reportWaits();
    // One queue for all: a handler that yields to the event loop (and so delivers again from
    // inside) still sees the events in the order they happened.
    int delivered = 0;
    while (!m_pendingEvents.empty()) {
        const Event event = m_pendingEvents.front();
        m_pendingEvents.pop_front();
        if (!wanted(event))
            continue;
        ++delivered;
        if (m_handler)
            m_handler(event);
    }
    return delivered;
}

void Library::takeEvents() const
{
    for (const auto &hardware : m_hardware) {
        if (!hardware->mixer)
            continue;
        while (auto event = hardware->mixer->nextEvent())
            m_pendingEvents.push_back(*event);
    }
    // The decoder side tells of damage and read errors through the stream (it has no queue of
    // its own).
    for (const auto &[handle, stream] : m_streams) {
        // Told once the stream has played up to the failure, as its end would be.
        if (const std::int64_t at = stream->readFailedAt.load(std::memory_order_acquire);
            at >= 0 && !stream->readErrorReported && ended(*stream)) {
            stream->readErrorReported = true;
            Event event;
            event.type = EventType::ReadError;
            event.stream = handle;
            event.device = stream->device;
            event.position = at * frameBytes(*stream);
            m_pendingEvents.push_back(event);
        }
        const std::int64_t frame = stream->damagedAt.load(std::memory_order_acquire);
        if (frame < 0 || stream->damageReported)
            continue;
        stream->damageReported = true;
        Event event;
        event.type = EventType::Damaged;
        event.stream = handle;
        event.device = stream->device;
        event.position = frame * frameBytes(*stream);
        m_pendingEvents.push_back(event);
    }
}

bool Library::markFired(StreamHandle stream, MarkHandle mark) const
{
    if (mark == 0)
        return false;
    takeEvents();
    return std::any_of(m_pendingEvents.begin(), m_pendingEvents.end(), [&](const Event &event) {
        return event.stream == stream && event.mark == mark;
    });
}

// Checked at delivery, so a mark removed (or a stream freed) by an earlier handler drops the
// events of it that are queued already. A one-shot mark is used up by its event.
bool Library::wanted(const Event &event)
{
    if (event.type == EventType::DeviceLost || event.type == EventType::DeviceBack ||
        event.type == EventType::CommandsWaited || event.type == EventType::LatencyRaised ||
        event.type == EventType::EventsWaited)
        return true;
    Stream *stream = find(event.stream);
    if (!stream)
        return false;
    if (event.mark == 0)
        return true;
    // A source that failed ended its stream early: that is its read error, not its end.
    if (event.type == EventType::End &&
        stream->readFailedAt.load(std::memory_order_acquire) >= 0)
        return false;
    const auto it = std::find(stream->liveMarks.begin(), stream->liveMarks.end(), event.mark);
    if (it == stream->liveMarks.end())
        return false;
    const auto index = it - stream->liveMarks.begin();
    if (stream->oneShotMarks[static_cast<std::size_t>(index)]) {
        stream->liveMarks.erase(it);
        stream->oneShotMarks.erase(stream->oneShotMarks.begin() + index);
        stream->markSlots.erase(stream->markSlots.begin() + index);
    }
    return true;
}

void Library::reclaimInserts()
{
    for (auto &[handle, stream] : m_streams) {
        if (stream->uiInsert)
            stream->uiInsert->reclaim();
    }
}

void Library::discardCommands(Hardware &hardware)
{
    if (hardware.mixer) {
        collectGarbage(hardware);
        // An insert its stream still has is the stream's to free, or to set again when the
        // device comes back; one replaced before the callback took it up is nobody's.
        const auto drop = [](const Command &command) {
            if (command.kind == Command::Kind::SetInsert && command.insert &&
                command.insert != command.stream->uiInsert)
                delete command.insert;
        };
        while (auto command = hardware.mixer->unrunCommand())
            drop(*command);
        for (const Command &command : hardware.backlog)
            drop(command);
    }
    hardware.backlog.clear();
}

void Library::collectGarbage()
{
    for (auto &hardware : m_hardware)
        collectGarbage(*hardware);
}

void Library::collectGarbage(Hardware &hardware)
{
    if (!hardware.mixer)
        return;
    while (auto garbage = hardware.mixer->nextGarbage()) {
        delete garbage->insert;
        if (garbage->stream) {
            std::erase_if(m_dying, [&](const std::unique_ptr<Stream> &stream) {
                return stream.get() == garbage->stream;
            });
        }
    }
}

void Library::hold(Hardware &hardware)
{
    hardware.holding = true;
    m_start->request();
}

void Library::scheduleFlush()
{
    if (m_flush && !m_flush->isActive())
        m_flush->start();
}

void Library::reportWaits()
{
    for (auto &hardware : m_hardware) {
        if (!hardware->mixer)
            continue;
        const std::uint64_t events = hardware->mixer->eventWaits();
        const std::pair<EventType, std::uint64_t> waits[] = {
            {EventType::CommandsWaited, hardware->commandWaits - hardware->reportedCommandWaits},
            {EventType::EventsWaited, events - hardware->reportedEventWaits}};
        for (const auto &[type, count] : waits) {
            if (count == 0)
                continue;
            Event event;
            event.type = type;
            event.device = hardware->firstEntry;
            event.count = count;
            m_pendingEvents.push_back(event);
        }
        hardware->reportedCommandWaits = hardware->commandWaits;
        hardware->reportedEventWaits = events;
    }
}

// ---- offline rendering and lost devices ----------------------------------------------------

Status Library::render(int device, float *out, int frames)
{
    return done(renderOffline(device, out, frames, nullptr));
}

Status Library::rewrite(int device, float *out, int frames, int &rewritten)
{
    rewritten = 0;
    return done(renderOffline(device, out, frames, &rewritten));
}

Status Library::abandonRewrite(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!m_offline)
        return done(Status{ErrorCode::NotAvailable, "only offline devices render on request"});
    if (!hardware || !hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    hardware->mixer->abandonRewrite();
    return done(Status{});
}

Status Library::renderOffline(int device, float *out, int frames, int *rewritten)
{
    Hardware *hardware = hardwareOf(device);
    if (!m_offline)
        return {ErrorCode::NotAvailable, "only offline devices render on request"};
    if (!hardware)
        return {ErrorCode::NoDevice};
    if (!hardware->mixer)
        return {ErrorCode::NotInitialised};
    if (hardware->lost)
        return {ErrorCode::DeviceLost};
    if (frames < 0 || !out)
        return {ErrorCode::IllegalParam};
    // The period is the next one after the UI event that queued the starts.
    startHeld();
    flushBacklog(*hardware);
    // The decoder side runs here, before the callback, so nothing depends on thread timing.
    for (auto &[handle, stream] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(stream->hardware)].get() == hardware) {
            std::lock_guard lock(stream->producerMutex);
            topUp(*stream, stream->aheadFrames);
        }
    }
    if (rewritten)
        *rewritten = hardware->mixer->rewrite(out, frames);
    else
        hardware->mixer->process(out, frames);
    collectGarbage();
    reclaimInserts();
    return {};
}

Status Library::simulateDeviceLoss(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!hardware || !hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    loseDevice(*hardware);
    return done(Status{});
}

Status Library::simulateDeviceReturn(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!m_offline)
        return done(Status{ErrorCode::NotAvailable, "real devices are watched by themselves"});
    if (!hardware || !hardware->lost || !hardware->reopenable)
        return done(Status{ErrorCode::NotAvailable, "the device is not lost"});
    return done(reopen(*hardware) ? Status{} : Status{ErrorCode::Driver});
}

Status Library::watchTick()
{
    if (!m_offline)
        return done(Status{ErrorCode::NotAvailable, "real devices are watched by a timer"});
    watchDevices();
    return done(Status{});
}

Status Library::simulateUnderrun(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!m_offline)
        return done(Status{ErrorCode::NotAvailable, "real devices report it themselves"});
    if (!hardware || !hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    // Counted as the real callback counts them (offline devices render on this thread).
    if (!hardware->mixer->idleLastPeriod())
        ++hardware->simulatedUnderruns;
    return done(Status{});
}

void Library::raiseLatency(Hardware &hardware)
{
    const std::uint64_t underruns =
        hardware.output ? hardware.output->underruns() : hardware.simulatedUnderruns;
    if (underruns == hardware.underruns)
        return;
    hardware.underruns = underruns;
    const int longest = kLongestLatencyMs * hardware.rate / 1000;
    if (hardware.latencyFrames >= longest)
        return;
    hardware.latencyFrames = std::min(2 * hardware.latencyFrames, longest);
    const int ms = latencyMsOf(hardware.latencyFrames, hardware.rate);
    // A device lost and found again comes back at the latency it had reached.
    hardware.bufferMs = ms;
    if (hardware.output && !hardware.output->lengthen(ms)) {
        // The mixer and its streams stay as they are: the callback goes on with the next
        // period on the reopened stream, after the gap of the reopening.
        tryReopen(hardware, true);
        return;
    }
    latencyRaised(hardware, ms);
}

void Library::latencyRaised(Hardware &hardware, int ms)
{
    Event event;
    event.type = EventType::LatencyRaised;
    event.device = hardware.firstEntry;
    event.count = static_cast<std::uint64_t>(
        hardware.output ? std::max(hardware.output->latencyMs(), ms) : ms);
    m_pendingEvents.push_back(event);
    wakeUi();
}

void Library::armWatch(Hardware &hardware)
{
    hardware.lastPeriods = hardware.periods.load();
    hardware.stallTicks = 0;
    hardware.calledBack = false;
}

void Library::watchDevices()
{
    // Inserts of streams that do not play learn here that the device has moved on.
    reclaimInserts();
    takeReopened();
    for (auto &hardware : m_hardware) {
        if (hardware->lost && hardware->reopenable) {
            if (m_offline)
                reopen(*hardware);
            else
                tryReopen(*hardware);
            continue;
        }
        if (hardware->reopening)
            continue; // its output is being opened again at a longer latency
        const bool running =
            hardware->output ? hardware->output->isOpen() : hardware->watched && hardware->mixer;
        if (!running || hardware->lost)
            continue;
        if (hardware->output && hardware->output->asleep() && !hardware->output->failed()) {
            // Asleep it runs no periods, which is no sign of a loss.
            hardware->stallTicks = 0;
            hardware->lastPeriods = hardware->periods.load();
            continue;
        }
        const std::uint64_t periods = hardware->periods.load();
        if (periods != hardware->lastPeriods) {
            hardware->calledBack = true;
            hardware->stallTicks = 0;
            hardware->lastPeriods = periods;
        } else {
            ++hardware->stallTicks;
        }
        // Silence is counted from the first callback: a sound server may take its time to
        // start a stream, and a device lost at the open would be opened again and again.
        const int limit = hardware->calledBack ? kStallTicks : kStartTicks;
        if ((hardware->output && hardware->output->failed()) || hardware->stallTicks >= limit)
            loseDevice(*hardware);
        else
            raiseLatency(*hardware);
    }
}

// The device went away (or stopped calling back): its streams stall and the UI hears of it at
// once; the other devices play on. Its output is closed on a thread of its own: a server that
// is gone may never answer, and nothing here waits for it.
void Library::loseDevice(Hardware &hardware)
{
    if (hardware.lost)
        return;
    if (hardware.output)
        giveUp(hardware);
    leaveReopening(hardware);
    hardware.lost = true;
    hardware.reopenable = true;
    discardCommands(hardware);
    for (auto &[handle, stream] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(stream->hardware)].get() == &hardware)
            stream->lost = true;
    }
    // The callback has let go, so what waited for it can go now.
    std::erase_if(m_dying, [&](const std::unique_ptr<Stream> &stream) {
        return m_hardware[static_cast<std::size_t>(stream->hardware)].get() == &hardware;
    });
    Event event;
    event.type = EventType::DeviceLost;
    event.device = hardware.firstEntry;
    m_pendingEvents.push_back(event);
    wakeUi();
}

void Library::giveUp(Hardware &hardware)
{
    hardware.mixer->retire();
    hardware.givenUp = GivenUpOutput::close(std::move(hardware.output));
}

void Library::dropMixer(Hardware &hardware)
{
    if (hardware.givenUp && hardware.mixer)
        hardware.givenUp->keep(std::move(hardware.mixer));
    hardware.givenUp.reset();
    hardware.mixer.reset();
}

bool Library::reopen(Hardware &hardware)
{
    auto mixer = std::make_unique<Mixer>(hardware.raw.outputs, hardware.rate, m_eventFd,
                                         hardware.periods, hardware.queueLimit);
    if (hardware.historyFrames > 0)
        mixer->keepHistory(hardware.historyFrames);
    comeBack(hardware, std::move(mixer), nullptr);
    return true;
}

void Library::tryReopen(Hardware &hardware, bool restart)
{
    if (hardware.reopening)
        return;
    auto reopening = std::make_shared<Reopening>();
    reopening->hardware = static_cast<std::size_t>(
        std::find_if(m_hardware.begin(), m_hardware.end(),
                     [&](const auto &owned) { return owned.get() == &hardware; }) -
        m_hardware.begin());
    reopening->rate = hardware.rate;
    reopening->latencyMs = hardware.bufferMs;
    if (restart) {
        reopening->running = hardware.mixer.get();
        reopening->closing = std::move(hardware.output);
    }
    const RawDevice raw = hardware.raw;
    const int device = hardware.paIndex;
    const int outputs = hardware.raw.outputs;
    const int queueLimit = hardware.queueLimit;
    std::atomic<std::uint64_t> *periods = &hardware.periods;
    {
        std::lock_guard lock(m_handback->mutex);
        ++m_handback->underway;
    }
    hardware.reopening = reopening;
    try {
        std::thread([handback = m_handback, reopening, raw, device, outputs, queueLimit, periods,
                     wakeFd = m_eventFd] {
            if (reopening->closing)
                closeOrKeep(reopening->closing);
            if (!reopening->running)
                reopening->mixer = std::make_unique<Mixer>(outputs, reopening->rate, wakeFd,
                                                           *periods, queueLimit);
            reopening->status = openOutput(
                raw, device, reopening->rate, reopening->latencyMs,
                reopening->running ? reopening->running : reopening->mixer.get(),
                reopening->output);
            if (!handback->give(reopening)) {
                // The library is gone: the output closes before its mixer goes.
                reopening->output.reset();
                reopening->mixer.reset();
            }
        }).detach();
    } catch (const std::system_error &) {
        std::lock_guard lock(m_handback->mutex);
        --m_handback->underway;
        hardware.reopening.reset();
        if (restart)
            hardware.output = std::move(reopening->closing);
    }
}

void Library::leaveReopening(Hardware &hardware)
{
    if (hardware.reopening && hardware.reopening->running) {
        hardware.mixer->retire();
        hardware.reopening->orphan = std::move(hardware.mixer);
        hardware.mixer = std::make_unique<Mixer>(hardware.raw.outputs, hardware.rate, m_eventFd,
                                                 hardware.periods, hardware.queueLimit);
    }
    hardware.reopening.reset();
}

void Library::takeReopened()
{
    std::vector<std::shared_ptr<Reopening>> done;
    {
        std::lock_guard lock(m_handback->mutex);
        done.swap(m_handback->done);
    }
    for (const auto &reopening : done) {
        Hardware &hardware = *m_hardware[reopening->hardware];
        if (hardware.reopening != reopening) {
            // The device was freed (and maybe opened anew) meanwhile: the try is not wanted.
            if (reopening->status) {
                Mixer *mixer = reopening->running ? reopening->orphan.get()
                                                  : reopening->mixer.get();
                mixer->retire();
                GivenUpOutput::close(std::move(reopening->output))
                    ->keep(reopening->running ? std::move(reopening->orphan)
                                              : std::move(reopening->mixer));
            }
            continue;
        }
        hardware.reopening.reset();
        if (reopening->running) {
            // A longer latency: the mixer plays on through the new output, or the device is
            // lost (its callback stopped with the old one) and tried again as any lost one.
            if (!reopening->status) {
                loseDevice(hardware);
                continue;
            }
            hardware.output = std::move(reopening->output);
            hardware.underruns = 0;
            armWatch(hardware);
            latencyRaised(hardware, reopening->latencyMs);
            // Commands queued while no output was there woke none.
            wake(hardware);
        } else if (reopening->status) {
            comeBack(hardware, std::move(reopening->mixer), std::move(reopening->output));
        }
        // Otherwise not back yet: tried again at the next tick.
    }
}

void Library::comeBack(Hardware &hardware, std::unique_ptr<Mixer> mixer,
                       std::unique_ptr<DeviceOutput> output)
{
    // The old callback has stopped: its events still count, what it handed back goes (the
    // streams that waited for it were freed at the loss), and the commands it never ran are
    // replaced by what the UI thread holds now.
    takeEvents();
    while (auto garbage = hardware.mixer->nextGarbage())
        delete garbage->insert;
    using State = Stream::Mix::State;
    for (auto &[handle, owned] : m_streams) {
        Stream &stream = *owned;
        if (m_hardware[static_cast<std::size_t>(stream.hardware)].get() != &hardware)
            continue;
        Stream::Mix &mix = stream.mix;
        mix.playSeq = stream.playSeq;
        mix.state = stream.uiState == PlayState::Paused ? State::Paused
                    : stream.uiState == PlayState::Playing && !ended(stream) ? State::Playing
                                                                            : State::Stopped;
        mix.volume.set(stream.attributes.volume);
        mix.pan.set(stream.attributes.pan);
        mix.frequency.set(stream.attributes.frequency);
        mix.markCount = 0;
        for (const MarkSlot &mark : stream.markSlots)
            mix.marks[static_cast<std::size_t>(mix.markCount++)] = mark;
        if (mix.insert != stream.uiInsert) {
            delete mix.insert;
            mix.insert = stream.uiInsert;
        }
        mix.underrunReported = false;
        mix.removing = false;
        mix.held = false;
        stream.pendingSlides = 0;
        stream.stalled = false;
        stream.lost = false;
    }
    dropMixer(hardware);
    hardware.mixer = std::move(mixer);
    hardware.output = std::move(output);
    hardware.lost = false;
    hardware.reopenable = false;
    armWatch(hardware);
    for (auto &[handle, owned] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(owned->hardware)].get() == &hardware)
            post(*owned, Command::Kind::Add);
    }
    Event event;
    event.type = EventType::DeviceBack;
    event.device = hardware.firstEntry;
    m_pendingEvents.push_back(event);
    wakeUi();
}

std::unique_ptr<AudioLib> createPortAudioLib()
{
    return std::make_unique<Library>(false, std::vector<OfflineDevice>{});
}

std::unique_ptr<AudioLib> createOfflineLib(std::vector<OfflineDevice> devices)
{
    return std::make_unique<Library>(true, devices);
}

std::vector<DeviceInfo> listPortAudioDevices()
{
    std::vector<int> index;
    std::vector<int> hardware;
    bool portAudio = false;
    std::vector<DeviceInfo> list = listDevices(realDevices(index, portAudio), hardware);
    if (portAudio)
        portaudio::release();
    return list;
}

std::vector<std::string> devicesNotListed()
{
    return g_notListed;
}

} // namespace audiolib
