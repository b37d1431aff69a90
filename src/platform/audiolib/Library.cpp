#include "platform/audiolib/AudioLib.h"

#include "platform/audiolib/DeviceList.h"
#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/Gain.h"
#include "platform/audiolib/Mixer.h"
#include "platform/audiolib/PortAudioOutput.h"
#include "platform/audiolib/Producer.h"
#include "platform/audiolib/Stream.h"
#include "platform/audiolib/StreamInsert.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <samplerate.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>

#include <sys/eventfd.h>
#include <unistd.h>

namespace audiolib {

Stream::~Stream()
{
    delete mix.insert;
    if (converter)
        src_delete(converter);
}

namespace {

constexpr int kFirstBlockFrames = 8192; // decoded at load and after a seek, on the UI thread
constexpr int kMinBufferMs = 100;
constexpr int kMaxBufferMs = 5000;
constexpr int kOfflinePeriod = 256;
// How long a seek waits for the callback to let go of the ring it reuses.
constexpr auto kSeekWait = std::chrono::milliseconds(500);
// A device whose callback has not run for this many watch ticks (of 200 ms) is gone.
constexpr int kStallTicks = 10;

// Varispeed converter: the fastest of libsamplerate's band-limited sinc converters. It runs only
// while a stream plays at other than its file's rate.
constexpr int kConverter = SRC_SINC_FASTEST;

struct Hardware
{
    RawDevice raw;
    int paIndex = -1;
    int firstEntry = 0; // list number of its first entry
    int users = 0;      // entries opened on it
    int rate = 0;
    bool lost = false;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<portaudio::Output> output;
    std::uint64_t lastPeriods = 0;
    int stallTicks = 0;
    bool probed = false;
    DeviceCaps caps;
};

class Library final : public AudioLib
{
public:
    Library(bool offline, const std::vector<OfflineDevice> &offlineDevices);
    ~Library() override;

    Error lastError() const override { return m_lastError; }

    std::vector<DeviceInfo> devices() const override { return m_entries; }
    Status openDevice(int device, int sampleRate, int bufferMs) override;
    bool isDeviceOpen(int device) const override;
    Result<DeviceCaps> deviceCaps(int device) const override;
    Status freeDevice(int device) override;
    int setBufferLength(int ms) override;
    int bufferLength() const override { return m_bufferMs; }
    void setCurves(bool logVolume, bool logPan) override;
    float cpuLoad() const override;

    Result<StreamHandle> createFileStream(int device, const std::string &path,
                                          std::uint32_t flags) override;
    Status freeStream(StreamHandle stream) override;
    Status preBuffer(StreamHandle stream, int ms) override;
    Result<ChannelInfo> channelInfo(StreamHandle stream) const override;
    Status setFlags(StreamHandle stream, std::uint32_t flags) override;
    Status play(StreamHandle stream, bool restart) override;
    Status pause(StreamHandle stream) override;
    Status stop(StreamHandle stream) override;
    PlayState state(StreamHandle stream) const override;
    Result<std::int64_t> length(StreamHandle stream) const override;
    Result<std::int64_t> position(StreamHandle stream) const override;
    Status setPosition(StreamHandle stream, std::int64_t bytes) override;
    Result<double> bytesToSeconds(StreamHandle stream, std::int64_t bytes) const override;
    Result<std::int64_t> secondsToBytes(StreamHandle stream, double seconds) const override;
    Status setVolume(StreamHandle stream, float volume) override;
    Status setPan(StreamHandle stream, float pan) override;
    Status setFrequency(StreamHandle stream, float hz) override;
    Result<Attributes> attributes(StreamHandle stream) const override;
    Status slideVolume(StreamHandle stream, float volume, int ms) override;
    Status slidePan(StreamHandle stream, float pan, int ms) override;
    Status slideFrequency(StreamHandle stream, float hz, int ms) override;
    std::uint32_t isSliding(StreamHandle stream) const override;
    Result<MarkHandle> setMark(StreamHandle stream, MarkType type, int message, int channel,
                               bool oneShot) override;
    Status removeMark(StreamHandle stream, MarkHandle mark) override;
    void setEventHandler(std::function<void(const Event &)> handler) override;
    int deliverEvents() override;
    Result<Level> level(StreamHandle stream) override;
    Status setInsert(StreamHandle stream, std::unique_ptr<StreamInsert> insert) override;
    StreamInsert *insert(StreamHandle stream) const override;
    Status render(int device, float *out, int frames) override;
    Status simulateDeviceLoss(int device) override;

private:
    // Records the outcome of a call for lastError() and passes it on.
    template<typename T>
    T done(T result) const
    {
        m_lastError = result.error();
        return result;
    }
    Status done(Status status) const
    {
        m_lastError = status;
        return status;
    }

    const DeviceInfo *entry(int device) const;
    Hardware *hardwareOf(int device) const;
    Stream *find(StreamHandle handle) const;
    std::int64_t frameBytes(const Stream &stream) const
    {
        return static_cast<std::int64_t>(stream.fileChannels) * stream.bytesPerSample;
    }
    bool concurrent(const Hardware &hardware) const { return !m_offline && !hardware.lost; }
    // The callback stopped the stream at its end since the last play command.
    static bool ended(const Stream &stream)
    {
        return stream.playSeq != 0
               && stream.endedPlaySeq.load(std::memory_order_acquire) == stream.playSeq;
    }
    Status post(Stream &stream, Command command);
    Status post(Stream &stream, Command::Kind kind)
    {
        Command command;
        command.kind = kind;
        return post(stream, command);
    }
    Status seek(Stream &stream, std::int64_t frame);
    Status attribute(StreamHandle handle, Command::Kind kind, float value, int ms);
    void collectGarbage();
    void watchDevices();
    void loseDevice(Hardware &hardware);
    void wakeUi();

    bool m_offline;
    std::vector<DeviceInfo> m_entries;
    std::vector<int> m_entryHardware;
    std::vector<std::unique_ptr<Hardware>> m_hardware;
    std::unordered_map<StreamHandle, std::unique_ptr<Stream>> m_streams;
    std::vector<std::unique_ptr<Stream>> m_dying; // waiting for their callback to let go
    std::vector<Event> m_localEvents;
    DecodeWorker m_worker;
    int m_eventFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_watch;
    std::function<void(const Event &)> m_handler;
    mutable Error m_lastError;
    StreamHandle m_nextHandle = 1;
    MarkHandle m_nextMark = 1;
    int m_bufferMs = 500;
    bool m_portAudio = false;
};

Library::Library(bool offline, const std::vector<OfflineDevice> &offlineDevices)
    : m_offline(offline)
{
    m_eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::vector<RawDevice> raw;
    std::vector<int> paIndex;
    if (offline) {
        for (const OfflineDevice &device : offlineDevices) {
            raw.push_back(RawDevice{device.name, "offline", device.outputs, raw.empty(),
                                    device.emulated});
            paIndex.push_back(-1);
        }
    } else {
        m_portAudio = portaudio::acquire();
        if (m_portAudio)
            raw = portaudio::devices(paIndex);
    }
    m_entries = listDevices(raw, m_entryHardware);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto hardware = std::make_unique<Hardware>();
        hardware->raw = raw[i];
        hardware->paIndex = paIndex[i];
        m_hardware.push_back(std::move(hardware));
    }
    for (const DeviceInfo &info : m_entries) {
        Hardware &hardware = *m_hardware[static_cast<std::size_t>(m_entryHardware[info.number - 1])];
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
    }
    if (!offline)
        m_worker.start();
}

Library::~Library()
{
    m_watch.reset();
    m_notifier.reset();
    for (auto &hardware : m_hardware) {
        if (hardware->output)
            hardware->output->close();
    }
    m_worker.stop();
    // The callbacks have stopped: everything they held can go.
    for (auto &hardware : m_hardware) {
        if (!hardware->mixer)
            continue;
        while (auto garbage = hardware->mixer->nextGarbage())
            delete garbage->insert;
    }
    m_streams.clear();
    m_dying.clear();
    m_hardware.clear();
    if (m_portAudio)
        portaudio::release();
    if (m_eventFd >= 0)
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
    return m_hardware[static_cast<std::size_t>(m_entryHardware[static_cast<std::size_t>(device - 1)])]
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
    if (sampleRate < 8000 || sampleRate > 192000 || bufferMs < 0)
        return done(Status{ErrorCode::IllegalParam, "sample rate " + std::to_string(sampleRate)});
    if (hardware->mixer) {
        if (hardware->lost)
            return done(Status{ErrorCode::DeviceLost, hardware->raw.name});
        // A further pair of an open device shares its stream.
        ++hardware->users;
        return done(Status{});
    }
    auto mixer = std::make_unique<Mixer>(hardware->raw.outputs, sampleRate, m_eventFd);
    if (!m_offline) {
        auto output = std::make_unique<portaudio::Output>();
        if (Status status = output->open(hardware->paIndex, hardware->raw.outputs, sampleRate,
                                         bufferMs, mixer.get());
            !status) {
            status.detail = hardware->raw.name + ": " + status.detail;
            return done(status);
        }
        hardware->output = std::move(output);
    }
    hardware->mixer = std::move(mixer);
    hardware->rate = sampleRate;
    hardware->users = 1;
    hardware->lost = false;
    hardware->stallTicks = 0;
    return done(Status{});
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
        if (m_offline || hardware->paIndex < 0) {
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
    if (hardware->output)
        hardware->output->close();
    hardware->lost = true; // the callback is stopped: streams are freed at once
    for (const StreamHandle handle : streams)
        freeStream(handle);
    collectGarbage();
    for (auto it = m_dying.begin(); it != m_dying.end();) {
        if (m_hardware[static_cast<std::size_t>((*it)->hardware)].get() == hardware)
            it = m_dying.erase(it);
        else
            ++it;
    }
    while (auto garbage = hardware->mixer->nextGarbage())
        delete garbage->insert;
    while (hardware->mixer->nextEvent()) {
    }
    hardware->output.reset();
    hardware->mixer.reset();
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

// ---- streams -------------------------------------------------------------------------------

Result<StreamHandle> Library::createFileStream(int device, const std::string &path,
                                               std::uint32_t flags)
{
    collectGarbage();
    const DeviceInfo *info = entry(device);
    Hardware *hardware = hardwareOf(device);
    if (!info)
        return done(Result<StreamHandle>(ErrorCode::NoDevice, "device " + std::to_string(device)));
    if (!hardware->mixer)
        return done(Result<StreamHandle>(ErrorCode::NotInitialised, info->name));
    if (hardware->lost)
        return done(Result<StreamHandle>(ErrorCode::DeviceLost, info->name));
    const std::uint32_t pair = (flags & Flag::kSpeakerPairMask) >> 24;
    const int firstOutput = info->firstOutput + (pair > 0 ? static_cast<int>(pair - 1) * 2 : 0);
    if (pair > 4 || firstOutput + 2 > hardware->raw.outputs)
        return done(Result<StreamHandle>(ErrorCode::Speaker, info->name));

    auto decoder = FileDecoder::open(path, hardware->rate);
    if (!decoder)
        return done(Result<StreamHandle>(decoder.error()));

    auto stream = std::make_unique<Stream>();
    Stream &s = *stream;
    s.decoder = std::move(decoder.value());
    s.handle = m_nextHandle++;
    s.device = device;
    s.hardware = m_entryHardware[static_cast<std::size_t>(device - 1)];
    s.firstOutput = firstOutput;
    s.fileRate = s.decoder->rate();
    s.ringRate = s.decoder->outRate();
    s.fileChannels = s.decoder->fileChannels();
    s.channels = s.decoder->channels();
    if (s.channels == 1)
        s.side = (flags & Flag::kSpeakerLeft) ? -1 : (flags & Flag::kSpeakerRight) ? 1 : 0;
    s.bytesPerSample = (flags & Flag::kFloat) ? 4 : 2;
    s.bits = s.decoder->bits();
    s.createFlags = flags & ~Flag::kLoop;
    s.loop = (flags & Flag::kLoop) != 0;
    s.aheadFrames = std::max<std::int64_t>(static_cast<std::int64_t>(m_bufferMs) * s.ringRate / 1000,
                                           kFirstBlockFrames);
    const auto capacity = std::bit_ceil(static_cast<std::uint64_t>(s.aheadFrames + 2 * kInChunk));
    for (SampleRing &ring : s.rings) {
        ring.capacity = capacity;
        ring.channels = s.channels;
        ring.samples.assign(capacity * static_cast<std::uint64_t>(s.channels), 0.0f);
    }
    int error = 0;
    s.converter = src_new(kConverter, s.channels, &error);
    if (!s.converter)
        return done(Result<StreamHandle>(ErrorCode::Memory, src_strerror(error)));
    s.mix.in.assign(static_cast<std::size_t>(kInChunk * s.channels), 0.0f);
    s.scratch.assign(static_cast<std::size_t>(kMaxPeriod * s.channels), 0.0f);
    s.mix.volume.set(100);
    s.mix.pan.set(0);
    s.mix.frequency.set(s.fileRate);
    s.frequencyNow = static_cast<float>(s.fileRate);
    s.attributes = Attributes{static_cast<float>(s.fileRate), 100, 0};
    s.lengthFrames = s.decoder->lengthFrames();

    // The first block is there before anybody can press play.
    fillRing(s, 0, s.aheadFrames, kFirstBlockFrames);
    s.published.store((1u << 1) | 0u, std::memory_order_release);
    s.seekEpoch = 1;
    s.positionEpoch = 1;

    if (Status status = post(s, Command::Kind::Add); !status)
        return done(Result<StreamHandle>(status));
    const StreamHandle handle = s.handle;
    if (!m_offline)
        m_worker.add(&s);
    m_streams.emplace(handle, std::move(stream));
    return done(Result<StreamHandle>(handle));
}

Status Library::post(Stream &stream, Command command)
{
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream.hardware)];
    if (hardware.lost || !hardware.mixer)
        return {ErrorCode::DeviceLost, hardware.raw.name};
    command.stream = &stream;
    command.seq = ++stream.issuedSeq;
    if (!hardware.mixer->post(command))
        return {ErrorCode::Unknown, "too many commands for the device at once"};
    return {};
}

Status Library::freeStream(StreamHandle handle)
{
    auto it = m_streams.find(handle);
    if (it == m_streams.end())
        return done(Status{ErrorCode::Handle});
    std::unique_ptr<Stream> stream = std::move(it->second);
    m_streams.erase(it);
    m_worker.remove(stream.get());
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream->hardware)];
    // The callback lets go of it at its next period (offline: the next render) and hands it
    // back; a stopped device holds nothing.
    if (hardware.mixer && !hardware.lost && post(*stream, Command::Kind::Remove))
        m_dying.push_back(std::move(stream));
    // Otherwise no callback holds it any more, and it is freed here.
    collectGarbage();
    return done(Status{});
}

Status Library::preBuffer(StreamHandle handle, int ms)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    if (ms < 0)
        return done(Status{ErrorCode::IllegalParam});
    std::lock_guard lock(stream->producerMutex);
    const std::int64_t frames = std::min<std::int64_t>(
        static_cast<std::int64_t>(ms) * stream->ringRate / 1000, stream->aheadFrames);
    fillRing(*stream, static_cast<int>(stream->published.load() & 1), frames, frames);
    return done(Status{});
}

Result<ChannelInfo> Library::channelInfo(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<ChannelInfo>(ErrorCode::Handle));
    ChannelInfo info;
    info.rate = stream->fileRate;
    info.channels = stream->fileChannels;
    info.flags = stream->createFlags | (stream->loop.load() ? Flag::kLoop : 0);
    info.bits = stream->bits;
    return done(Result<ChannelInfo>(info));
}

Status Library::setFlags(StreamHandle handle, std::uint32_t flags)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    stream->loop.store((flags & Flag::kLoop) != 0);
    m_worker.wake();
    return done(Status{});
}

// Puts the stream at `frame`: the decoder side fills the ring the callback does not read with
// the sound from there, then hands it over. The callback takes it at its next period.
Status Library::seek(Stream &stream, std::int64_t frame)
{
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream.hardware)];
    std::lock_guard lock(stream.producerMutex);
    const std::uint32_t published = stream.published.load(std::memory_order_relaxed);
    const int other = static_cast<int>(published & 1) ^ 1;
    if (concurrent(hardware)) {
        // Two seeks within one period: the callback may still read the other ring.
        const auto deadline = std::chrono::steady_clock::now() + kSeekWait;
        while (stream.consumerRing.load(std::memory_order_acquire) == other) {
            if (std::chrono::steady_clock::now() > deadline)
                return {ErrorCode::Driver, hardware.raw.name + " does not respond"};
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (Status status = stream.decoder->seek(frame); !status)
        return status;
    stream.rings[static_cast<std::size_t>(other)].reset(frame);
    stream.waitingAtEnd = false;
    fillRing(stream, other, stream.aheadFrames, kFirstBlockFrames);
    const std::uint32_t epoch = (published >> 1) + 1;
    stream.published.store((epoch << 1) | static_cast<std::uint32_t>(other),
                           std::memory_order_release);
    stream.seekEpoch = epoch;
    stream.seekTarget = frame;
    if (ended(stream)) {
        // Placed anew after its end: the next play starts here, not from the beginning.
        stream.uiState = PlayState::Stopped;
        stream.playSeq = 0;
    }
    m_worker.wake();
    return {};
}

Status Library::play(StreamHandle handle, bool restart)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    if (stream->lost)
        return done(Status{ErrorCode::DeviceLost});
    if (restart || ended(*stream)) {
        if (Status status = seek(*stream, 0); !status)
            return done(status);
    }
    if (Status status = post(*stream, Command::Kind::Play); !status)
        return done(status);
    stream->playSeq = stream->issuedSeq;
    stream->uiState = PlayState::Playing;
    return done(Status{});
}

Status Library::pause(StreamHandle handle)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    const PlayState now = state(handle);
    if (now != PlayState::Playing && now != PlayState::Stalled)
        return done(Status{ErrorCode::NotAvailable, "the stream is not playing"});
    if (Status status = post(*stream, Command::Kind::Pause); !status)
        return done(status);
    stream->uiState = PlayState::Paused;
    return done(Status{});
}

Status Library::stop(StreamHandle handle)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    if (!stream->lost) {
        if (Status status = post(*stream, Command::Kind::Stop); !status)
            return done(status);
    }
    stream->uiState = PlayState::Stopped;
    return done(Status{});
}

PlayState Library::state(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return PlayState::Stopped;
    if (stream->uiState != PlayState::Playing)
        return stream->uiState;
    if (ended(*stream))
        return PlayState::Stopped;
    if (stream->lost || stream->stalled.load(std::memory_order_relaxed))
        return PlayState::Stalled;
    return PlayState::Playing;
}

Result<std::int64_t> Library::length(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<std::int64_t>(ErrorCode::Handle));
    return done(Result<std::int64_t>(stream->lengthFrames.load() * frameBytes(*stream)));
}

Result<std::int64_t> Library::position(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<std::int64_t>(ErrorCode::Handle));
    // Until the callback has taken up a seek, the position is where the seek goes.
    const std::int64_t frame =
        stream->positionEpoch.load(std::memory_order_acquire) == stream->seekEpoch
            ? stream->positionFrames.load(std::memory_order_relaxed)
            : stream->seekTarget;
    return done(Result<std::int64_t>(frame * frameBytes(*stream)));
}

Status Library::setPosition(StreamHandle handle, std::int64_t bytes)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    const std::int64_t frame = bytes / frameBytes(*stream);
    if (bytes < 0 || frame > stream->lengthFrames.load())
        return done(Status{ErrorCode::Position, std::to_string(bytes) + " bytes"});
    return done(seek(*stream, frame));
}

Result<double> Library::bytesToSeconds(StreamHandle handle, std::int64_t bytes) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<double>(ErrorCode::Handle));
    return done(Result<double>(static_cast<double>(bytes)
                               / static_cast<double>(frameBytes(*stream) * stream->fileRate)));
}

Result<std::int64_t> Library::secondsToBytes(StreamHandle handle, double seconds) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<std::int64_t>(ErrorCode::Handle));
    if (!(seconds >= 0))
        return done(Result<std::int64_t>(ErrorCode::IllegalParam));
    return done(Result<std::int64_t>(std::llround(seconds * stream->fileRate) * frameBytes(*stream)));
}

// ---- attributes ----------------------------------------------------------------------------

Status Library::attribute(StreamHandle handle, Command::Kind kind, float value, int ms)
{
    using Kind = Command::Kind;
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    const bool isVolume = kind == Kind::SetVolume || kind == Kind::SlideVolume;
    const bool isPan = kind == Kind::SetPan || kind == Kind::SlidePan;
    if (isVolume && !(value >= 0 && value <= 100))
        return done(Status{ErrorCode::IllegalParam, "volume " + std::to_string(value)});
    if (isPan && !(value >= -100 && value <= 100))
        return done(Status{ErrorCode::IllegalParam, "pan " + std::to_string(value)});
    if (!isVolume && !isPan) {
        if (value == 0)
            value = static_cast<float>(stream->fileRate);
        if (!(value >= 100 && value <= 200000))
            return done(Status{ErrorCode::IllegalParam, "frequency " + std::to_string(value)});
    }
    if (ms < 0)
        return done(Status{ErrorCode::IllegalParam, "time " + std::to_string(ms)});
    const Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream->hardware)];
    Command command;
    command.kind = kind;
    command.value = value;
    command.frames = std::llround(static_cast<double>(ms) * hardware.rate / 1000.0);
    if (Status status = post(*stream, command); !status)
        return done(status);
    (isVolume ? stream->attributes.volume : isPan ? stream->attributes.pan
                                                  : stream->attributes.frequency) = value;
    const bool slide = kind == Kind::SlideVolume || kind == Kind::SlidePan
                       || kind == Kind::SlideFrequency;
    if (slide && command.frames > 0)
        stream->pendingSlides |= isVolume ? Slide::kVolume : isPan ? Slide::kPan : Slide::kFrequency;
    return done(Status{});
}

Status Library::setVolume(StreamHandle s, float v) { return attribute(s, Command::Kind::SetVolume, v, 0); }
Status Library::setPan(StreamHandle s, float p) { return attribute(s, Command::Kind::SetPan, p, 0); }
Status Library::setFrequency(StreamHandle s, float hz)
{
    return attribute(s, Command::Kind::SetFrequency, hz, 0);
}
Status Library::slideVolume(StreamHandle s, float v, int ms)
{
    return attribute(s, Command::Kind::SlideVolume, v, ms);
}
Status Library::slidePan(StreamHandle s, float p, int ms)
{
    return attribute(s, Command::Kind::SlidePan, p, ms);
}
Status Library::slideFrequency(StreamHandle s, float hz, int ms)
{
    return attribute(s, Command::Kind::SlideFrequency, hz, ms);
}

Result<Attributes> Library::attributes(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<Attributes>(ErrorCode::Handle));
    if (stream->doneSeq.load(std::memory_order_acquire) != stream->issuedSeq)
        return done(Result<Attributes>(stream->attributes));
    return done(Result<Attributes>(Attributes{stream->frequencyNow.load(), stream->volumeNow.load(),
                                              stream->panNow.load()}));
}

std::uint32_t Library::isSliding(StreamHandle handle) const
{
    Stream *stream = find(handle);
    if (!stream)
        return 0;
    const std::uint32_t now = stream->sliding.load(std::memory_order_relaxed);
    if (stream->doneSeq.load(std::memory_order_acquire) == stream->issuedSeq) {
        stream->pendingSlides = 0;
        return now;
    }
    return now | stream->pendingSlides;
}

// ---- marks and events ----------------------------------------------------------------------

Result<MarkHandle> Library::setMark(StreamHandle handle, MarkType type, int message, int channel,
                                   bool oneShot)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Result<MarkHandle>(ErrorCode::Handle));
    if (stream->liveMarks.size() >= static_cast<std::size_t>(kMaxMarks))
        return done(Result<MarkHandle>(ErrorCode::IllegalParam, "too many marks on the stream"));
    Command command;
    command.kind = Command::Kind::AddMark;
    command.mark = MarkSlot{m_nextMark, type, message, channel, oneShot};
    if (Status status = post(*stream, command); !status)
        return done(Result<MarkHandle>(status));
    stream->liveMarks.push_back(m_nextMark);
    stream->oneShotMarks.push_back(oneShot);
    return done(Result<MarkHandle>(m_nextMark++));
}

Status Library::removeMark(StreamHandle handle, MarkHandle mark)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    const auto it = std::find(stream->liveMarks.begin(), stream->liveMarks.end(), mark);
    if (it == stream->liveMarks.end())
        return done(Status{ErrorCode::Handle, "no such mark"});
    const auto index = it - stream->liveMarks.begin();
    stream->liveMarks.erase(it);
    stream->oneShotMarks.erase(stream->oneShotMarks.begin() + index);
    Command command;
    command.kind = Command::Kind::RemoveMark;
    command.mark.handle = mark;
    if (!stream->lost)
        post(*stream, command);
    return done(Status{});
}

void Library::setEventHandler(std::function<void(const Event &)> handler)
{
    m_handler = std::move(handler);
}

void Library::wakeUi()
{
    const std::uint64_t one = 1;
    if (m_eventFd >= 0)
        [[maybe_unused]] ssize_t ignored = ::write(m_eventFd, &one, sizeof one);
}

int Library::deliverEvents()
{
    std::uint64_t count = 0;
    if (m_eventFd >= 0)
        [[maybe_unused]] ssize_t ignored = ::read(m_eventFd, &count, sizeof count);
    collectGarbage();
    std::vector<Event> batch;
    batch.swap(m_localEvents);
    for (auto &hardware : m_hardware) {
        if (!hardware->mixer)
            continue;
        while (auto event = hardware->mixer->nextEvent())
            batch.push_back(*event);
    }
    int delivered = 0;
    for (const Event &event : batch) {
        // Checked at delivery, so a mark removed (or a stream freed) by an earlier handler
        // in this batch drops its queued events too.
        if (event.type != EventType::DeviceLost) {
            Stream *stream = find(event.stream);
            if (!stream)
                continue;
            if (event.mark != 0) {
                const auto it = std::find(stream->liveMarks.begin(), stream->liveMarks.end(),
                                          event.mark);
                if (it == stream->liveMarks.end())
                    continue;
                const auto index = it - stream->liveMarks.begin();
                if (stream->oneShotMarks[static_cast<std::size_t>(index)]) {
                    stream->liveMarks.erase(it);
                    stream->oneShotMarks.erase(stream->oneShotMarks.begin() + index);
                }
            }
        }
        ++delivered;
        if (m_handler)
            m_handler(event);
    }
    return delivered;
}

void Library::collectGarbage()
{
    for (auto &hardware : m_hardware) {
        if (!hardware->mixer)
            continue;
        while (auto garbage = hardware->mixer->nextGarbage()) {
            delete garbage->insert;
            if (garbage->stream) {
                std::erase_if(m_dying, [&](const std::unique_ptr<Stream> &stream) {
                    return stream.get() == garbage->stream;
                });
            }
        }
    }
}

// ---- meters, effects -----------------------------------------------------------------------

Result<Level> Library::level(StreamHandle handle)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Result<Level>(ErrorCode::Handle));
    Level level;
    level.left = static_cast<int>(stream->peakLeft.exchange(0, std::memory_order_relaxed));
    level.right = static_cast<int>(stream->peakRight.exchange(0, std::memory_order_relaxed));
    return done(Result<Level>(level));
}

Status Library::setInsert(StreamHandle handle, std::unique_ptr<StreamInsert> insert)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    Command command;
    command.kind = Command::Kind::SetInsert;
    command.insert = insert.get();
    if (Status status = post(*stream, command); !status)
        return done(status);
    stream->uiInsert = insert.release();
    return done(Status{});
}

StreamInsert *Library::insert(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    return stream ? stream->uiInsert : nullptr;
}

// ---- offline rendering and lost devices ----------------------------------------------------

Status Library::render(int device, float *out, int frames)
{
    Hardware *hardware = hardwareOf(device);
    if (!m_offline)
        return done(Status{ErrorCode::NotAvailable, "only offline devices render on request"});
    if (!hardware)
        return done(Status{ErrorCode::NoDevice});
    if (!hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    if (hardware->lost)
        return done(Status{ErrorCode::DeviceLost});
    if (frames < 0 || !out)
        return done(Status{ErrorCode::IllegalParam});
    // The decoder side runs here, before the callback, so nothing depends on thread timing.
    for (auto &[handle, stream] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(stream->hardware)].get() == hardware) {
            std::lock_guard lock(stream->producerMutex);
            topUp(*stream, stream->aheadFrames);
        }
    }
    hardware->mixer->process(out, frames);
    collectGarbage();
    return done(Status{});
}

Status Library::simulateDeviceLoss(int device)
{
    Hardware *hardware = hardwareOf(device);
    if (!hardware || !hardware->mixer)
        return done(Status{ErrorCode::NotInitialised});
    loseDevice(*hardware);
    return done(Status{});
}

void Library::watchDevices()
{
    for (auto &hardware : m_hardware) {
        if (!hardware->output || !hardware->output->isOpen() || hardware->lost)
            continue;
        const std::uint64_t periods = hardware->mixer->periods();
        hardware->stallTicks = periods == hardware->lastPeriods ? hardware->stallTicks + 1 : 0;
        hardware->lastPeriods = periods;
        if (hardware->output->failed() || hardware->stallTicks >= kStallTicks)
            loseDevice(*hardware);
    }
}

// The device went away (or stopped calling back): its streams stall and the UI hears of it;
// the other devices play on.
void Library::loseDevice(Hardware &hardware)
{
    if (hardware.lost)
        return;
    if (hardware.output)
        hardware.output->close();
    hardware.lost = true;
    for (auto &[handle, stream] : m_streams) {
        if (m_hardware[static_cast<std::size_t>(stream->hardware)].get() == &hardware)
            stream->lost = true;
    }
    // The callback is stopped, so what waited for it can go now.
    std::erase_if(m_dying, [&](const std::unique_ptr<Stream> &stream) {
        return m_hardware[static_cast<std::size_t>(stream->hardware)].get() == &hardware;
    });
    Event event;
    event.type = EventType::DeviceLost;
    event.device = hardware.firstEntry;
    m_localEvents.push_back(event);
    wakeUi();
}

} // namespace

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
    if (!portaudio::acquire())
        return {};
    std::vector<int> index;
    std::vector<int> hardware;
    std::vector<DeviceInfo> list = listDevices(portaudio::devices(index), hardware);
    portaudio::release();
    return list;
}

} // namespace audiolib
