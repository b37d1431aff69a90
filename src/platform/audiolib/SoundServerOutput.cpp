#include "platform/audiolib/SoundServerOutput.h"

#include "platform/audiolib/Mixer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <string>

namespace audiolib {
namespace {

constexpr std::size_t kPeriodFrames = 256;
constexpr int kConnectTimeoutMs = 2000;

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

std::string serverError(pa_context *context)
{
    return pa_strerror(context ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED);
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
                if (m_bufferFrames > frames)
                    mix(m_bufferFrames - frames);
                m_idleFrames = 0;
                m_asleep.store(false, std::memory_order_release);
                pa_operation_unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
                pa_operation_unref(pa_stream_trigger(m_stream, nullptr, nullptr));
            }
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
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
        pa_stream_write(m_stream, data, n * m_frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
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

void SoundServerOutput::onUnderflow(pa_stream *, void *user)
{
    auto *self = static_cast<SoundServerOutput *>(user);
    // Running dry with nothing to play lost no sound.
    if (!self->m_asleep.load(std::memory_order_relaxed) && !self->m_mixer->idleLastPeriod())
        self->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

} // namespace audiolib
