#include "platform/audiolib/SoundServerOutput.h"

#include "platform/audiolib/Mixer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <string_view>

// A stream taken back by a rewrite finds its frames still in its ring.
static_assert(audiolib::SoundServerOutput::kHistoryFrames <= audiolib::kRewindFrames);

namespace audiolib {
namespace {

constexpr std::size_t kPeriodFrames = 256;
constexpr int kConnectTimeoutMs = 2000;
// A server that does not say where it reads within this time gets no rewrite: the commands
// then take effect behind the queue, as they would without.
constexpr int kTimingTimeoutMs = 10;

// How a context or a stream stands: 1 ready, -1 failed or gone, 0 on its way.
int standing(pa_context_state_t state)
{
    if (state == PA_CONTEXT_READY)
        return 1;
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED ? -1 : 0;
}

int standing(pa_stream_state_t state)
{
    if (state == PA_STREAM_READY)
        return 1;
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED ? -1 : 0;
}

// With the loop's lock held: waits, signalled by the state callbacks, until `check` says ready
// (true) or failed, or the time is up (false).
template <typename Check>
bool waitUntil(pa_threaded_mainloop *loop, int timeoutMs, Check check)
{
    struct Deadline
    {
        pa_threaded_mainloop *loop;
        bool passed = false;
    } deadline{loop};
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop);
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(timeoutMs) * PA_USEC_PER_MSEC);
    pa_time_event *timer = api->time_new(
        api, &when,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *user) {
            auto *d = static_cast<Deadline *>(user);
            d->passed = true;
            pa_threaded_mainloop_signal(d->loop, 0);
        },
        &deadline);
    int state = 0;
    while ((state = check()) == 0 && !deadline.passed)
        pa_threaded_mainloop_wait(loop);
    api->time_free(timer);
    return state == 1;
}

// The mixer leaves its commands to the rewrite while it lasts, and takes them up again on every
// way out of it.
class CommandsHeld
{
public:
    explicit CommandsHeld(Mixer &mixer)
        : m_mixer(mixer)
    {
        m_mixer.holdCommands(true);
    }
    ~CommandsHeld() { m_mixer.holdCommands(false); }
    CommandsHeld(const CommandsHeld &) = delete;
    CommandsHeld &operator=(const CommandsHeld &) = delete;

private:
    Mixer &m_mixer;
};

std::string serverError(pa_context *context)
{
    return pa_strerror(context ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED);
}

std::size_t framesInUsec(std::int64_t usec, int rate)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(usec, 0) * rate / 1000000);
}

std::size_t framesOf(int ms, int rate)
{
    return static_cast<std::size_t>(ms) * static_cast<std::size_t>(rate) / 1000;
}

// A whole way to the sink of `frames`: the server sets its sink's latency to suit and grants
// the stream's buffer the rest.
pa_buffer_attr bufferFor(std::size_t frames, std::size_t frameBytes)
{
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(std::max(frames, kPeriodFrames) * frameBytes);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(kPeriodFrames * frameBytes);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    return attributes;
}

} // namespace

SoundServerOutput::~SoundServerOutput()
{
    close();
}

Status SoundServerOutput::open(int, int outputs, int rate, int latencyMs, Mixer *mixer)
{
    close();
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(rate);
    spec.channels = static_cast<std::uint8_t>(outputs);
    if (!pa_sample_spec_valid(&spec))
        return {ErrorCode::Format, std::to_string(rate) + " Hz"};
    m_mixer = mixer;
    m_outputs = outputs;
    m_rate = rate;
    m_frameBytes = pa_frame_size(&spec);
    m_closing = false;
    m_lengthenRefused = false;
    m_asleep = true; // it starts corked: nothing plays yet
    m_failed = false;
    m_underruns = 0;
    m_idleFrames = 0;
    m_writtenFrames = 0;
    m_ranDry = false;
    // Before the stream runs: the mixer keeps what it mixed, so that a play or a stop can
    // replace what is queued (a mixer opened again keeps its history).
    mixer->keepHistory(kHistoryFrames);
    m_rewritten.assign(static_cast<std::size_t>(kHistoryFrames) * static_cast<std::size_t>(outputs),
                       0.0f);

    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return {ErrorCode::Memory};
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lumora");
    if (!m_context) {
        close();
        return {ErrorCode::Memory};
    }
    pa_context_set_state_callback(m_context, onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(m_loop) < 0) {
        const std::string why = serverError(m_context);
        close();
        return {ErrorCode::Driver, why};
    }
    pa_threaded_mainloop_lock(m_loop);
    const auto fail = [this](ErrorCode code, const std::string &why) {
        pa_threaded_mainloop_unlock(m_loop);
        close();
        return Status{code, why};
    };
    if (!waitUntil(m_loop, kConnectTimeoutMs,
                   [this] { return standing(pa_context_get_state(m_context)); }))
        return fail(ErrorCode::Driver, "sound server: " + serverError(m_context));

    m_stream = pa_stream_new(m_context, "Lumora", &spec, nullptr);
    if (!m_stream)
        return fail(ErrorCode::Format, serverError(m_context));
    pa_stream_set_state_callback(m_stream, onStreamState, this);
    pa_stream_set_write_callback(m_stream, onWrite, this);
    pa_stream_set_underflow_callback(m_stream, onUnderflow, this);
    // As little as plays without running dry.
    m_latencyFrames = latencyMs > 0 ? framesOf(latencyMs, rate) : kStartFrames;
    const pa_buffer_attr attributes = bufferFor(m_latencyFrames, m_frameBytes);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0 ||
        !waitUntil(m_loop, kConnectTimeoutMs,
                   [this] { return standing(pa_stream_get_state(m_stream)); }))
        return fail(ErrorCode::Driver, "sound server: " + serverError(m_context));
    askWhetherSinkRewinds();
    takeGranted();
    pa_threaded_mainloop_unlock(m_loop);
    // Opened again for a mixer that plays (a longer latency), it goes on at once.
    wake();
    return {};
}

void SoundServerOutput::close()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_closing = true;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool SoundServerOutput::failed() const
{
    return m_loop && m_failed.load(std::memory_order_acquire);
}

int SoundServerOutput::latencyMs() const
{
    if (!m_loop || m_rate <= 0)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    // A sink that cannot go as short as asked leaves the stream's own buffer the longer.
    const std::size_t frames = std::max(m_latencyFrames, m_bufferFrames);
    pa_threaded_mainloop_unlock(m_loop);
    const auto rate = static_cast<std::size_t>(m_rate);
    return static_cast<int>((frames * 1000 + rate - 1) / rate);
}

bool SoundServerOutput::lengthen(int latencyMs)
{
    if (!m_loop || latencyMs <= 0)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    pa_operation *operation = nullptr;
    if (m_stream && !m_lengthenRefused && !m_failed.load()) {
        const std::size_t frames = framesOf(latencyMs, m_rate);
        const pa_buffer_attr attributes = bufferFor(frames, m_frameBytes);
        // The server answers on its own time: nothing here waits for a server that may hang.
        operation = pa_stream_set_buffer_attr(m_stream, &attributes, onLengthened, this);
        if (operation)
            m_lengthenFrames = frames;
    }
    pa_threaded_mainloop_unlock(m_loop);
    if (!operation)
        return false;
    pa_operation_unref(operation);
    return true;
}

void SoundServerOutput::takeGranted()
{
    const pa_buffer_attr *granted = pa_stream_get_buffer_attr(m_stream);
    m_bufferFrames = granted ? granted->tlength / m_frameBytes : m_latencyFrames;
    // Corked only once what was written last has surely played: the buffer and the sink's
    // share of the latency hold nothing but silence by then.
    m_sleepAfterFrames = std::max(4 * std::max(m_latencyFrames, m_bufferFrames),
                                  static_cast<std::size_t>(m_rate) / 4);
}

void SoundServerOutput::wake()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    // Only plays and stops are worth the server's answer: other commands take effect from the
    // next period.
    const bool rewriteWanted = m_mixer->rewriteWanted();
    if (m_asleep.load(std::memory_order_relaxed) && m_stream && !m_failed.load()) {
        // One period takes the commands up. Silence stays unwritten and the stream asleep;
        // sound goes at the head of the empty buffer, the rest of the buffer behind it, and
        // the stream plays at once.
        void *data = nullptr;
        std::size_t bytes = kPeriodFrames * m_frameBytes;
        if (pa_stream_begin_write(m_stream, &data, &bytes) == 0 && data && bytes >= m_frameBytes) {
            const std::size_t frames = std::min(bytes / m_frameBytes, kPeriodFrames);
            m_mixer->process(static_cast<float *>(data), static_cast<int>(frames));
            if (m_mixer->idleLastPeriod()) {
                pa_stream_cancel_write(m_stream);
            } else {
                pa_stream_write(m_stream, data, frames * m_frameBytes, nullptr, 0,
                                PA_SEEK_RELATIVE);
                m_writtenFrames = frames;
                if (m_bufferFrames > frames)
                    mix(m_bufferFrames - frames);
                m_idleFrames = 0;
                m_asleep.store(false, std::memory_order_release);
                pa_operation_unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
                pa_operation_unref(pa_stream_trigger(m_stream, nullptr, nullptr));
            }
        }
    } else if (rewriteWanted && m_stream && !m_failed.load()) {
        rewrite();
    }
    pa_threaded_mainloop_unlock(m_loop);
}

bool SoundServerOutput::writeInTime(std::int64_t lead, std::int64_t elapsed, std::size_t margin)
{
    return lead - elapsed >= static_cast<std::int64_t>(margin);
}

std::size_t SoundServerOutput::rewritable(std::int64_t queued, std::size_t margin,
                                          std::size_t writtenSinceFlush)
{
    const std::int64_t past = queued - static_cast<std::int64_t>(margin);
    if (past <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(past), writtenSinceFlush);
}

void SoundServerOutput::rewrite()
{
    // Where the sink plays, asked now: what the server told before may be a second old.
    // Meanwhile the server may ask for more, and the commands must wait for the rewrite.
    const CommandsHeld held(*m_mixer);
    const auto asked = std::chrono::steady_clock::now();
    const bool answered =
        await(pa_stream_update_timing_info(m_stream, onTiming, this), kTimingTimeoutMs);
    const pa_timing_info *timing = answered ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (!timing || timing->read_index_corrupt || timing->write_index_corrupt)
        return;
    const auto roundTrip = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - asked)
                               .count();
    const auto frameBytes = static_cast<std::int64_t>(m_frameBytes);
    const auto framesIn = [this](std::int64_t usec) {
        return usec * static_cast<std::int64_t>(m_rate) / 1000000;
    };
    // Where the sink plays: what the server has read, less what its sink holds still where the
    // sink can give that back, moved on at the stream's rate from the moment the server said
    // so. The write index counts what was written since.
    std::int64_t played = timing->read_index / frameBytes;
    if (m_sinkRewinds)
        played -= framesIn(static_cast<std::int64_t>(timing->sink_usec));
    const auto measured = std::chrono::steady_clock::now();
    if (timing->playing) {
        timeval now{};
        pa_gettimeofday(&now);
        played += framesIn(static_cast<std::int64_t>(pa_timeval_diff(&now, &timing->timestamp)));
    }
    const std::int64_t queued = timing->write_index / frameBytes - played;
    // A sink that gives nothing back takes its frames ahead of where it plays, a block at a
    // time, as far as its latency: the read point may jump that far at any moment.
    if (m_sinkAhead) {
        m_sinkAheadFrames = std::max(
            m_sinkAheadFrames, framesInUsec(static_cast<std::int64_t>(timing->sink_usec), m_rate));
    }
    const std::size_t fixedMargin =
        m_sinkRewinds ? kRewriteMarginFrames : kUnrewoundMarginFrames + m_sinkAheadFrames;
    const std::size_t margin =
        fixedMargin + static_cast<std::size_t>(2 * std::max<std::int64_t>(framesIn(roundTrip), 0));
    const std::size_t frames = std::min(rewritable(queued, margin, m_writtenFrames),
                                        static_cast<std::size_t>(kHistoryFrames));
    if (frames == 0)
        return;
    const int done = m_mixer->rewrite(m_rewritten.data(), static_cast<int>(frames));
    if (done <= 0)
        return;
    // The mixing, or this thread held up by a busy machine, may have taken the time the write
    // needs: frames that reach the server after the sink played their start would cut a new
    // sound's start or a stop's ramp. Such a rewrite is given up whole and the commands take
    // effect behind the queue.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - measured)
                             .count();
    if (!writeInTime(queued - done, framesIn(elapsed), fixedMargin)) {
        m_mixer->abandonRewrite();
        return;
    }
    const auto bytes = static_cast<std::size_t>(done) * m_frameBytes;
    // Back over the frames taken back, the same frames anew: the write index ends where it
    // was, and the server rewinds its sink for any it had taken already.
    pa_stream_write(m_stream, m_rewritten.data(), bytes, nullptr, -static_cast<std::int64_t>(bytes),
                    PA_SEEK_RELATIVE);
    m_idleFrames = 0;
}

bool SoundServerOutput::mix(std::size_t frames)
{
    while (frames > 0) {
        void *data = nullptr;
        std::size_t bytes = std::min(frames, kPeriodFrames) * m_frameBytes;
        if (pa_stream_begin_write(m_stream, &data, &bytes) < 0 || !data || bytes < m_frameBytes)
            return false;
        const std::size_t n = std::min(bytes / m_frameBytes, std::min(frames, kPeriodFrames));
        m_mixer->process(static_cast<float *>(data), static_cast<int>(n));
        if (m_ranDry) {
            // The sound goes on from where it broke off: only the gap is lost, no frame of it.
            pa_stream_write(m_stream, data, n * m_frameBytes, nullptr, 0,
                            PA_SEEK_RELATIVE_ON_READ);
            m_ranDry = false;
            m_writtenFrames = 0;
        } else {
            pa_stream_write(m_stream, data, n * m_frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        }
        m_writtenFrames += n;
        m_idleFrames = m_mixer->idleLastPeriod() ? m_idleFrames + n : 0;
        frames -= n;
    }
    return true;
}

void SoundServerOutput::sleep()
{
    m_asleep.store(true, std::memory_order_release);
    pa_operation_unref(pa_stream_cork(m_stream, 1, nullptr, nullptr));
    pa_operation_unref(pa_stream_flush(m_stream, nullptr, nullptr));
    m_writtenFrames = 0;
    m_ranDry = false;
}

void SoundServerOutput::onContextState(pa_context *context, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    if (standing(pa_context_get_state(context)) < 0 && !self->m_closing)
        self->m_failed.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void SoundServerOutput::onStreamState(pa_stream *stream, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    const int state = standing(pa_stream_get_state(stream));
    if (state < 0 && !self->m_closing)
        self->m_failed.store(true, std::memory_order_release);
    if (state > 0) {
        // A busy machine must not hold back the thread that mixes: where the system allows
        // it, it runs at real-time priority (refused quietly otherwise).
        sched_param parameter{};
        parameter.sched_priority = 1;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter);
    }
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void SoundServerOutput::onWrite(pa_stream *, std::size_t bytes, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    // Asleep, the server's requests (for the emptied buffer) wait for the next sound.
    if (self->m_asleep.load(std::memory_order_relaxed))
        return;
    self->mix(bytes / self->m_frameBytes);
    if (self->m_idleFrames >= self->m_sleepAfterFrames)
        self->sleep();
}

void SoundServerOutput::onLengthened(pa_stream *, int success, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    if (self->m_closing)
        return;
    // A server that will not lengthen the stream has it opened again at the next dry run.
    if (success)
        self->m_latencyFrames = self->m_lengthenFrames;
    else
        self->m_lengthenRefused = true;
    self->takeGranted();
}

bool SoundServerOutput::sinkRewinds(std::string_view serverName, unsigned sinkFlags,
                                    std::string_view sinkDriver)
{
    // The server does not tell whether a sink gives frames back, and its flags do not tell it
    // either: the dynamic-latency flag says only that the sink's latency may change as it plays
    // (pactl leaves it unprinted). A sound card it schedules by timer carries that flag and
    // rewinds; one without timer scheduling carries neither. The null sink rewinds. The pipe
    // sink carries the flag too where the system clock paces it, yet gives back nothing it has
    // written to its pipe: a rewrite behind its read point cut the first frames of sounds
    // started over a bed (by up to 254 frames, in 6 of 12) and the ramps of stops. Bluetooth
    // sinks, the server's virtual sinks, PipeWire's layer (it names itself "PulseAudio (on
    // PipeWire …)") and a sink that sends its sound over the network are not known to rewind
    // either: there the rewrite starts past the read point.
    if (onPipeWire(serverName) || (sinkFlags & PA_SINK_NETWORK))
        return false;
    if (sinkDriver == "module-null-sink.c")
        return true;
    const bool soundCard = sinkDriver == "module-alsa-card.c" || sinkDriver == "module-alsa-sink.c";
    return soundCard && (sinkFlags & PA_SINK_DYNAMIC_LATENCY);
}

bool SoundServerOutput::onPipeWire(std::string_view serverName)
{
    return serverName.find("PipeWire") != std::string_view::npos;
}

bool SoundServerOutput::await(pa_operation *operation, int timeoutMs)
{
    if (!operation)
        return false;
    const bool done = waitUntil(m_loop, timeoutMs, [operation] {
        const pa_operation_state_t state = pa_operation_get_state(operation);
        return state == PA_OPERATION_RUNNING ? 0 : state == PA_OPERATION_DONE ? 1 : -1;
    });
    if (!done)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

void SoundServerOutput::askWhetherSinkRewinds()
{
    struct Answers
    {
        SoundServerOutput *self;
        std::string serverName;
        unsigned sinkFlags = 0;
        std::string sinkDriver;
        pa_usec_t sinkLatency = 0;
    } answers{this, {}, 0, {}, 0};
    const bool server = await(pa_context_get_server_info(
                                  m_context,
                                  [](pa_context *, const pa_server_info *info, void *user) {
                                      auto *a = static_cast<Answers *>(user);
                                      if (info && info->server_name)
                                          a->serverName = info->server_name;
                                      pa_threaded_mainloop_signal(a->self->m_loop, 0);
                                  },
                                  &answers),
                              kConnectTimeoutMs);
    const bool sink =
        server && await(pa_context_get_sink_info_by_index(
                            m_context, pa_stream_get_device_index(m_stream),
                            [](pa_context *, const pa_sink_info *info, int, void *user) {
                                auto *a = static_cast<Answers *>(user);
                                if (info) {
                                    a->sinkFlags = info->flags;
                                    a->sinkDriver = info->driver ? info->driver : "";
                                    a->sinkLatency = info->configured_latency;
                                }
                                pa_threaded_mainloop_signal(a->self->m_loop, 0);
                            },
                            &answers),
                        kConnectTimeoutMs);
    m_sinkRewinds =
        server && sink && sinkRewinds(answers.serverName, answers.sinkFlags, answers.sinkDriver);
    m_sinkAhead = !m_sinkRewinds && !onPipeWire(answers.serverName);
    m_sinkAheadFrames =
        m_sinkAhead ? framesInUsec(static_cast<std::int64_t>(answers.sinkLatency), m_rate) : 0;
}

void SoundServerOutput::onTiming(pa_stream *, int, void *user)
{
    pa_threaded_mainloop_signal(static_cast<SoundServerOutput *>(user)->m_loop, 0);
}

void SoundServerOutput::onUnderflow(pa_stream *stream, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    // Running dry with nothing to play lost no sound.
    if (self->m_asleep.load(std::memory_order_relaxed) || self->m_mixer->idleLastPeriod())
        return;
    self->m_underruns.fetch_add(1, std::memory_order_relaxed);
    // The news comes late to a thread that was held up: the asks it found waiting on its way
    // back have been answered by now, and PulseAudio holds its read point where the stream
    // broke off until they come. Written there, what comes next would go over them and skip
    // them. Only a read point that has gone on past everything written takes it.
    if (pa_operation *asked = pa_stream_update_timing_info(stream, onDryTiming, self))
        pa_operation_unref(asked);
}

void SoundServerOutput::onDryTiming(pa_stream *stream, int success, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    if (!success || self->m_closing || self->m_asleep.load(std::memory_order_relaxed))
        return;
    const pa_timing_info *timing = pa_stream_get_timing_info(stream);
    if (timing && !timing->read_index_corrupt && !timing->write_index_corrupt &&
        timing->read_index > timing->write_index)
        self->m_ranDry = true;
}

} // namespace audiolib
