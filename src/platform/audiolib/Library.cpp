#include "platform/audiolib/Library.h"

#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/Gain.h"
#include "platform/audiolib/SourceDecoder.h"
#include "platform/audiolib/StreamInsert.h"

#include <samplerate.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <thread>

// Streams: creation, transport, positions, attributes, marks, meters and the insert slot.
namespace audiolib {

namespace {
// Varispeed converter: the fastest of libsamplerate's band-limited sinc converters. It runs only
// while a stream plays at other than its file's rate.
constexpr int kConverter = SRC_SINC_FASTEST;
} // namespace

Stream::~Stream()
{
    // Freed only once no callback holds it. The insert last set may not have reached the
    // callback: a device that stopped never takes it up.
    if (uiInsert != mix.insert)
        delete uiInsert;
    delete mix.insert;
    if (converter)
        src_delete(converter);
}

// ---- streams -------------------------------------------------------------------------------

Result<StreamHandle> Library::createFileStream(int device, const std::string &path,
                                               std::uint32_t flags)
{
    return createStream(device, flags, kFileStream, [&](int rate) -> Result<DecoderPtr> {
        auto decoder = FileDecoder::open(path, rate);
        if (!decoder)
            return decoder.error();
        return DecoderPtr(std::move(decoder.value()));
    });
}

Result<StreamHandle> Library::createSourceStream(int device, std::unique_ptr<SampleSource> source,
                                                 std::uint32_t flags)
{
    return createStream(device, flags, kSourceStream, [&](int rate) -> Result<DecoderPtr> {
        // Offline devices wait for the source as they render, so the result is exact.
        auto decoder = SourceDecoder::open(std::move(source), rate, m_offline,
                                           m_offline ? -1 : m_worker.wakeFd());
        if (!decoder)
            return decoder.error();
        decoder.value()->waitFor(kFirstBlockFrames);
        return DecoderPtr(std::move(decoder.value()));
    });
}

int firstBlockFrames(const Hardware &hardware)
{
    return kFirstBlockFrames + (hardware.mixer ? hardware.mixer->historyFrames() : 0);
}

std::unique_ptr<Stream> buildStream(std::unique_ptr<Decoder> decoder, std::uint32_t flags, int type,
                                    int bufferMs, int firstBlockFrames)
{
    auto stream = std::make_unique<Stream>();
    Stream &s = *stream;
    s.decoder = std::move(decoder);
    s.type = type;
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
    s.aheadFrames = std::max<std::int64_t>(static_cast<std::int64_t>(bufferMs) * s.ringRate / 1000,
                                           kFirstBlockFrames);
    const auto capacity = std::bit_ceil(
        static_cast<std::uint64_t>(s.aheadFrames + 2 * kInChunk + kRewindFrames));
    for (SampleRing &ring : s.rings) {
        ring.capacity = capacity;
        ring.channels = s.channels;
        ring.samples = std::make_unique_for_overwrite<float[]>(
            capacity * static_cast<std::uint64_t>(s.channels));
    }
    s.scratch.assign(static_cast<std::size_t>(kMaxPeriod * s.channels), 0.0f);
    s.mix.volume.set(100);
    s.mix.pan.set(0);
    s.mix.frequency.set(s.fileRate);
    s.frequencyNow = static_cast<float>(s.fileRate);
    s.attributes = Attributes{static_cast<float>(s.fileRate), 100, 0};
    s.lengthFrames = s.decoder->lengthFrames();

    // The first block is there before anybody can press play.
    fillRing(s, 0, s.aheadFrames, firstBlockFrames);
    s.published.store((1u << 1) | 0u, std::memory_order_release);
    s.seekEpoch = 1;
    s.positionEpoch = 1;
    return stream;
}

namespace {

// What preBuffer decodes ahead of the play position.
void decodeAhead(Stream &stream, int ms)
{
    const std::int64_t frames = std::min<std::int64_t>(
        static_cast<std::int64_t>(ms) * stream.ringRate / 1000, stream.aheadFrames);
    fillRing(stream, static_cast<int>(stream.published.load() & 1), frames, frames);
}

class PreparedFileStream final : public AudioLib::PreparedStream
{
public:
    PreparedFileStream(std::unique_ptr<Stream> stream, const StreamPlace &place)
        : stream(std::move(stream))
        , place(place)
    {}
    std::unique_ptr<Stream> stream;
    StreamPlace place;
};

class FilePreparer final : public AudioLib::StreamPreparer
{
public:
    FilePreparer(const StreamPlace &place, std::uint32_t flags)
        : m_place(place)
        , m_flags(flags)
    {}

    Result<std::unique_ptr<AudioLib::PreparedStream>>
    prepare(const std::string &path) const override
    {
        using Prepared = Result<std::unique_ptr<AudioLib::PreparedStream>>;
        auto decoder = FileDecoder::open(path, m_place.rate);
        if (!decoder)
            return Prepared(decoder.error());
        return Prepared(std::make_unique<PreparedFileStream>(
            buildStream(std::move(decoder.value()), m_flags, kFileStream, m_place.bufferMs,
                        m_place.firstBlockFrames),
            m_place));
    }

private:
    StreamPlace m_place;
    std::uint32_t m_flags;
};

} // namespace

Result<StreamHandle> Library::createStream(int device, std::uint32_t flags, int type,
                                           const std::function<Result<DecoderPtr>(int)> &open)
{
    collectGarbage();
    const auto place = placeStream(device, flags);
    if (!place)
        return done(Result<StreamHandle>(place.error()));
    auto decoder = open(place.value().rate);
    if (!decoder)
        return done(Result<StreamHandle>(decoder.error()));
    return done(addStream(
        buildStream(std::move(decoder.value()), flags, type, place.value().bufferMs,
                    place.value().firstBlockFrames),
        place.value()));
}

Result<StreamPlace> Library::placeStream(int device, std::uint32_t flags) const
{
    const DeviceInfo *info = entry(device);
    Hardware *hardware = hardwareOf(device);
    if (!info)
        return Result<StreamPlace>(ErrorCode::NoDevice, "device " + std::to_string(device));
    if (!hardware->mixer)
        return Result<StreamPlace>(ErrorCode::NotInitialised, info->name);
    if (hardware->lost)
        return Result<StreamPlace>(ErrorCode::DeviceLost, info->name);
    const std::uint32_t pair = (flags & Flag::kSpeakerPairMask) >> 24;
    const int firstOutput = info->firstOutput + (pair > 0 ? static_cast<int>(pair - 1) * 2 : 0);
    if (pair > 4 || firstOutput + 2 > hardware->raw.outputs)
        return Result<StreamPlace>(ErrorCode::Speaker, info->name);

    // The callback mixes a fixed number of streams; those waiting to be handed back count too.
    const auto onThisDevice = [&](const Stream &stream) {
        return m_hardware[static_cast<std::size_t>(stream.hardware)].get() == hardware;
    };
    const auto streams =
        std::count_if(m_streams.begin(), m_streams.end(),
                      [&](const auto &entry) { return onThisDevice(*entry.second); }) +
        std::count_if(m_dying.begin(), m_dying.end(),
                      [&](const std::unique_ptr<Stream> &stream) { return onThisDevice(*stream); });
    if (streams >= kMaxStreamsPerDevice)
        return Result<StreamPlace>(ErrorCode::Memory, "too many streams on " + info->name);

    StreamPlace place;
    place.device = device;
    place.hardware = m_entryHardware[static_cast<std::size_t>(device - 1)];
    place.firstOutput = firstOutput;
    place.rate = hardware->rate;
    place.bufferMs = m_bufferMs;
    place.firstBlockFrames = firstBlockFrames(*hardware);
    return Result<StreamPlace>(place);
}

Result<StreamHandle> Library::addStream(std::unique_ptr<Stream> stream, const StreamPlace &place)
{
    Stream &s = *stream;
    s.handle = m_nextHandle++;
    s.device = place.device;
    s.hardware = place.hardware;
    s.firstOutput = place.firstOutput;
    s.wakeFd = m_eventFd;
    s.decodeFd = m_offline ? -1 : m_worker.wakeFd();
    if (Status status = post(s, Command::Kind::Add); !status)
        return Result<StreamHandle>(status);
    const StreamHandle handle = s.handle;
    if (!m_offline)
        m_worker.add(&s);
    // Damage met while it was prepared elsewhere is told now that the stream has a handle.
    if (s.damageNoted)
        wakeUi();
    m_streams.emplace(handle, std::move(stream));
    return Result<StreamHandle>(handle);
}

Result<std::unique_ptr<AudioLib::StreamPreparer>>
Library::fileStreamPreparer(int device, std::uint32_t flags) const
{
    using Made = Result<std::unique_ptr<StreamPreparer>>;
    const auto place = placeStream(device, flags);
    if (!place)
        return done(Made(place.error()));
    return done(Made(std::make_unique<FilePreparer>(place.value(), flags)));
}

Result<StreamHandle> Library::adoptStream(std::unique_ptr<PreparedStream> prepared)
{
    auto *file = dynamic_cast<PreparedFileStream *>(prepared.get());
    if (!file || !file->stream)
        return done(Result<StreamHandle>(ErrorCode::Handle));
    collectGarbage();
    const StreamPlace &then = file->place;
    const auto now = placeStream(then.device, file->stream->createFlags);
    if (!now)
        return done(Result<StreamHandle>(now.error()));
    // Rings decoded for another rate or buffer would play wrong.
    if (now.value().hardware != then.hardware || now.value().rate != then.rate
        || now.value().bufferMs != then.bufferMs)
        return done(Result<StreamHandle>(ErrorCode::NotAvailable,
                                         "the device changed since the stream was prepared"));
    return done(addStream(std::move(file->stream), now.value()));
}

Status Library::post(Stream &stream, Command command)
{
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream.hardware)];
    // A device that went away and may come back takes changes on its streams here; its
    // streams are set up from them when it returns.
    if (hardware.lost && hardware.reopenable)
        return {};
    if (hardware.lost || !hardware.mixer)
        return {ErrorCode::DeviceLost, hardware.raw.name};
    command.stream = &stream;
    command.seq = ++stream.issuedSeq;
    queue(hardware, command);
    return {};
}

void Library::queue(Hardware &hardware, const Command &command)
{
    flushBacklog(hardware);
    // A full queue delays a command, never drops it: a lost removal would leave the callback
    // holding a stream freed here.
    if (!hardware.backlog.empty() || !hardware.mixer->post(command)) {
        hardware.backlog.push_back(command);
        ++hardware.commandWaits;
        scheduleFlush();
    }
    // A held play sounds with its group's start, which wakes the device then.
    if (!command.held)
        wake(hardware);
}

void Library::wake(Hardware &hardware)
{
    if (hardware.output && !hardware.lost)
        hardware.output->wake();
}

void Library::startHeld()
{
    for (auto &hardware : m_hardware) {
        if (!hardware->holding)
            continue;
        hardware->holding = false;
        if (hardware->lost || !hardware->mixer)
            continue; // a returning device starts its streams as the UI thread has them
        Command command;
        command.kind = Command::Kind::StartHeld;
        queue(*hardware, command);
    }
}

void Library::flushBacklog(Hardware &hardware)
{
    if (!hardware.mixer)
        return;
    // What the callback handed back goes first, so its queue always has room for more.
    collectGarbage(hardware);
    bool posted = false;
    while (!hardware.backlog.empty() && hardware.mixer->post(hardware.backlog.front())) {
        hardware.backlog.pop_front();
        posted = true;
    }
    if (posted)
        wake(hardware);
}

void Library::flushBacklogs()
{
    bool waiting = false;
    for (auto &hardware : m_hardware) {
        if (hardware->lost)
            continue;
        flushBacklog(*hardware);
        waiting = waiting || !hardware->backlog.empty();
    }
    if (waiting)
        scheduleFlush();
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
    decodeAhead(*stream, ms);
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
    info.type = stream->type;
    info.deviceRate = stream->ringRate;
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

Status Library::setLoopStart(StreamHandle handle, std::int64_t bytes)
{
    Stream *stream = find(handle);
    if (!stream)
        return done(Status{ErrorCode::Handle});
    const std::int64_t frame = bytes / frameBytes(*stream);
    const std::int64_t length = stream->lengthFrames.load();
    if (bytes < 0 || (length > 0 && frame >= length))
        return done(Status{ErrorCode::Position, std::to_string(bytes) + " bytes"});
    stream->loopStart.store(frame);
    return done(Status{});
}

namespace {

// The stretch published last begins at `frame`, nothing has been read from it and no callback
// reads it now: it is that seek already. A sound just loaded and placed at its start (a preset
// recall places every channel it loads) is not decoded a second time on the UI thread. A
// stretch that holds the end of the sound is decoded anew, as the loop start may have changed
// since; so is a source that failed to read. Under the stream's producer lock.
bool alreadyAt(const Stream &stream, std::int64_t frame)
{
    const std::uint32_t published = stream.published.load(std::memory_order_relaxed);
    const int current = static_cast<int>(published & 1);
    const SampleRing &ring = stream.rings[static_cast<std::size_t>(current)];
    if (ring.startFrame != frame || ring.read.load(std::memory_order_acquire) != 0
        || stream.waitingAtEnd || !ring.ends.empty()
        || stream.readFailedAt.load(std::memory_order_acquire) >= 0)
        return false;
    // Not taken up by the callback yet, never started there, or held there stopped or paused
    // with every command run.
    return stream.consumerRing.load(std::memory_order_acquire) != current || stream.playSeq == 0
           || (stream.uiState != PlayState::Playing
               && stream.doneSeq.load(std::memory_order_acquire) == stream.issuedSeq);
}

} // namespace

// Puts the stream at `frame`: the decoder side fills the ring the callback does not read with
// the sound from there, then hands it over. The callback takes it at its next period.
Status Library::seek(Stream &stream, std::int64_t frame)
{
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream.hardware)];
    std::lock_guard lock(stream.producerMutex);
    if (alreadyAt(stream, frame))
        return {}; // an ended stream has been read, so it is never already there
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
    fillRing(stream, other, stream.aheadFrames, firstBlockFrames(hardware));
    const std::uint32_t epoch = (published >> 1) + 1;
    stream.published.store((epoch << 1) | static_cast<std::uint32_t>(other),
                           std::memory_order_release);
    if (hardware.mixer) {
        hardware.mixer->nudge(); // an idle callback takes the new stretch up too
        wake(hardware);
    }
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
    const bool sounding = stream->uiState == PlayState::Playing && !ended(*stream);
    if (restart || ended(*stream)) {
        if (Status status = seek(*stream, 0); !status)
            return done(status);
    }
    // The starts of one UI event (a play group, a scene) are one start in the callback: they
    // wait there until the event is over, and then all sound from the same frame, however
    // many periods the device ran while they were queued. A stream that goes on as it was
    // needs no start.
    Command command;
    command.kind = Command::Kind::Play;
    command.held = m_start && (restart || !sounding);
    if (Status status = post(*stream, command); !status)
        return done(status);
    if (command.held)
        hold(*m_hardware[static_cast<std::size_t>(stream->hardware)]);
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
    return done(Result<double>(static_cast<double>(bytes) /
                               static_cast<double>(frameBytes(*stream) * stream->fileRate)));
}

Result<std::int64_t> Library::secondsToBytes(StreamHandle handle, double seconds) const
{
    const Stream *stream = find(handle);
    if (!stream)
        return done(Result<std::int64_t>(ErrorCode::Handle));
    if (!(seconds >= 0))
        return done(Result<std::int64_t>(ErrorCode::IllegalParam));
    return done(
        Result<std::int64_t>(std::llround(seconds * stream->fileRate) * frameBytes(*stream)));
}

// ---- attributes ----------------------------------------------------------------------------

namespace {

// Made before the first command that may put it in the callback's path: most streams never
// play at other than their own rate, and a stream without one is opened and freed faster.
Status makeConverter(Stream &stream)
{
    if (stream.converter)
        return {};
    int error = 0;
    stream.converter = src_new(kConverter, stream.channels, &error);
    if (!stream.converter)
        return {ErrorCode::Memory, src_strerror(error)};
    stream.mix.in.assign(static_cast<std::size_t>(kInChunk * stream.channels), 0.0f);
    return {};
}

} // namespace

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
    // A stream set to its own rate (every load sets it) plays without the converter.
    const bool varispeed =
        kind == Kind::SlideFrequency || (kind == Kind::SetFrequency && value != stream->fileRate);
    if (varispeed) {
        if (Status status = makeConverter(*stream); !status)
            return done(status);
    }
    const Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream->hardware)];
    Command command;
    command.kind = kind;
    command.value = value;
    command.frames = std::llround(static_cast<double>(ms) * hardware.rate / 1000.0);
    if (Status status = post(*stream, command); !status)
        return done(status);
    (isVolume ? stream->attributes.volume
     : isPan  ? stream->attributes.pan
              : stream->attributes.frequency) = value;
    const bool slide =
        kind == Kind::SlideVolume || kind == Kind::SlidePan || kind == Kind::SlideFrequency;
    if (slide && command.frames > 0) {
        stream->pendingSlides |= isVolume ? Slide::kVolume
                                 : isPan  ? Slide::kPan
                                          : Slide::kFrequency;
        stream->pendingSlideSeq = stream->issuedSeq;
    }
    return done(Status{});
}

Status Library::setVolume(StreamHandle s, float v)
{
    return attribute(s, Command::Kind::SetVolume, v, 0);
}
Status Library::setPan(StreamHandle s, float p)
{
    return attribute(s, Command::Kind::SetPan, p, 0);
}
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
    return done(Result<Attributes>(
        Attributes{stream->frequencyNow.load(), stream->volumeNow.load(), stream->panNow.load()}));
}

std::uint32_t Library::isSliding(StreamHandle handle) const
{
    Stream *stream = find(handle);
    if (!stream)
        return 0;
    // The callback publishes what slides after it ran the commands; a slide it has not taken
    // up yet counts as sliding. Commands queued after the slide do not keep it pending.
    const std::uint32_t done = stream->doneSeq.load(std::memory_order_acquire);
    const std::uint32_t now = stream->sliding.load(std::memory_order_relaxed);
    if (static_cast<std::int32_t>(done - stream->pendingSlideSeq) >= 0)
        stream->pendingSlides = 0;
    return now | stream->pendingSlides;
}

// ---- marks ---------------------------------------------------------------------------------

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
    stream->markSlots.push_back(command.mark);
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
    stream->markSlots.erase(stream->markSlots.begin() + index);
    Command command;
    command.kind = Command::Kind::RemoveMark;
    command.mark.handle = mark;
    if (!stream->lost)
        post(*stream, command);
    return done(Status{});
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
    Hardware &hardware = *m_hardware[static_cast<std::size_t>(stream->hardware)];
    if (insert)
        insert->setDeviceClock(&hardware.periods);
    Command command;
    command.kind = Command::Kind::SetInsert;
    command.insert = insert.get();
    if (Status status = post(*stream, command); !status)
        return done(status);
    // A device that is away takes no commands: the callback never saw the insert set while it
    // was away, so nothing hands it back.
    if (hardware.lost && stream->uiInsert != stream->mix.insert)
        delete stream->uiInsert;
    stream->uiInsert = insert.release();
    return done(Status{});
}

StreamInsert *Library::insert(StreamHandle handle) const
{
    const Stream *stream = find(handle);
    return stream ? stream->uiInsert : nullptr;
}

} // namespace audiolib
