#include "platform/audiolib/Mixer.h"

#include "platform/audiolib/Gain.h"
#include "platform/audiolib/StreamInsert.h"
#include "platform/audiolib/dsp/DspCommon.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace audiolib {
namespace {

// Gains are worked out at most this many frames apart and interpolated per frame between.
constexpr int kGainBlock = 32;
// While the rate slides, the converter gets a new ratio this often.
constexpr int kRateBlock = 64;

double now() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::uint32_t slidingBits(const Stream::Mix &mix) noexcept
{
    std::uint32_t bits = 0;
    if (mix.volume.running() && mix.volume.slide)
        bits |= Slide::kVolume;
    if (mix.pan.running() && mix.pan.slide)
        bits |= Slide::kPan;
    if (mix.frequency.running() && mix.frequency.slide)
        bits |= Slide::kFrequency;
    return bits;
}

// Adds `frames` stereo frames of `in` at gains `gl` and `gr` onto the stereo `out`, two frames
// at a time side by side in vector lanes, each lane's sums and peak exactly as one frame at a
// time would give them; the frames it did (an odd last one is left to the caller).
int addStereo(const float *in, float *out, int frames, float gl, float gr, float &peakLeft,
              float &peakRight) noexcept
{
    using dsp::Lanes;
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    const Lanes gain{gl, gr, gl, gr};
    Lanes peak{peakLeft, peakRight, peakLeft, peakRight};
    int i = 0;
    for (; i + 2 <= frames; i += 2) {
        const Lanes p = dsp::load4(in + 2 * i) * gain;
        dsp::store4(out + 2 * i, dsp::load4(out + 2 * i) + p);
        const auto magnitude = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(p) & 0x7fffffffu);
        peak = peak < magnitude ? magnitude : peak;
    }
    peakLeft = std::max(peak[0], peak[2]);
    peakRight = std::max(peak[1], peak[3]);
    return i;
}

} // namespace

Mixer::Mixer(int outputs, int sampleRate, int wakeFd, std::atomic<std::uint64_t> &periods,
             int queueLimit)
    : m_outputs(outputs)
    , m_rate(sampleRate)
    , m_wakeFd(wakeFd)
    , m_periods(periods)
{
    if (queueLimit > 0) {
        m_commands.setLimit(static_cast<std::size_t>(queueLimit));
        m_events.setLimit(static_cast<std::size_t>(queueLimit));
        m_garbage.setLimit(2 * static_cast<std::size_t>(queueLimit));
    }
}

void Mixer::keepHistory(int frames)
{
    if (m_history.enabled())
        return;
    m_share.assign(static_cast<std::size_t>(kMaxPeriod) * static_cast<std::size_t>(m_outputs),
                   0.0f);
    m_history.allocate(m_outputs, frames);
    m_replaced.assign(
        static_cast<std::size_t>(m_history.capacity()) * static_cast<std::size_t>(m_outputs), 0.0f);
}

double Mixer::step(const Stream &stream) const noexcept
{
    // The rings hold the file at the device's rate already: the converter here only plays
    // them faster or slower than the file's own rate.
    const double hz = stream.mix.frequency.value > 0 ? stream.mix.frequency.value
                                                     : static_cast<double>(stream.fileRate);
    return std::clamp(hz / static_cast<double>(stream.fileRate), 1.0 / 255, 255.0);
}

void Mixer::process(float *out, int frames) noexcept
{
    // Either retire() sees this period under way and waits for it, or the period sees the
    // mixer retired (both sequentially consistent).
    m_mixing.store(true, std::memory_order_seq_cst);
    if (m_retired.load(std::memory_order_seq_cst))
        std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * m_outputs);
    else
        mixPeriod(out, frames);
    m_mixing.store(false, std::memory_order_seq_cst);
}

void Mixer::retire() noexcept
{
    m_retired.store(true, std::memory_order_seq_cst);
    while (m_mixing.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

void Mixer::mixPeriod(float *out, int frames) noexcept
{
    const double started = now();
    const bool commands = !m_commandsHeld.load(std::memory_order_acquire) && runCommands();
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * m_outputs);
    // With nothing to do the period is silence at once: an idle program costs next to nothing.
    const bool work = !m_idle || commands || m_nudged.exchange(false, std::memory_order_acq_rel);
    if (work) {
        handBack();
        payOwed();
        mixStreams(out, frames);
        m_idle = idle();
    }
    if (m_history.enabled())
        m_history.record(out, frames);
    wakeUi();
    // Sequentially consistent: the UI thread frees what an insert let go of by this count
    // (StreamInsert::setDeviceClock), so every access of the period must be ordered before it.
    m_periods.fetch_add(1, std::memory_order_seq_cst);

    m_busy += now() - started;
    m_span += static_cast<double>(frames) / m_rate;
    if (m_span >= 0.25) {
        m_load.store(static_cast<float>(100.0 * m_busy / m_span), std::memory_order_relaxed);
        m_busy = m_span = 0;
    }
}

void Mixer::wakeUi() noexcept
{
    if (m_woke && m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(m_wakeFd, &one, sizeof one);
    }
    m_woke = false;
}

void Mixer::mixStreams(float *out, int frames) noexcept
{
    for (int i = 0; i < m_count; ++i) {
        Stream &stream = *m_streams[i];
        if (stream.mix.removing)
            continue;
        m_streamPasses.fetch_add(1, std::memory_order_relaxed);
        follow(stream);
        if (m_history.enabled()) {
            mixKept(stream, out, frames, m_history.end());
            publish(stream);
            continue;
        }
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, kMaxPeriod);
            if (sounds(stream.mix))
                mixStream(stream, out + static_cast<std::ptrdiff_t>(done) * m_outputs, n);
            else
                runSlidesIdle(stream, n);
            done += n;
        }
        publish(stream);
    }
}

void Mixer::mixKept(Stream &stream, float *out, int frames, std::int64_t at) noexcept
{
    Stream::Mix &mix = stream.mix;
    if (mix.state == Stream::Mix::State::Playing && mix.historySlot < 0)
        mix.historySlot = m_history.take(at);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kMaxPeriod);
        float *share = m_share.data();
        std::memset(share, 0, sizeof(float) * static_cast<std::size_t>(n) * m_outputs);
        // First what a given-up rewrite mixed of it already, then on from where that left off.
        int replayed = 0;
        if (out && mix.replayLeft > 0) {
            replayed = static_cast<int>(std::min<std::int64_t>(n, mix.replayLeft));
            m_history.share(mix.historySlot, stream.firstOutput, at + done - mix.replayShift,
                            replayed, share);
            mix.replayLeft -= replayed;
        }
        float *rest = share + static_cast<std::ptrdiff_t>(replayed) * m_outputs;
        if (replayed == 0)
            keepTurn(stream, at + done);
        if (replayed < n && sounds(mix))
            mixStream(stream, rest, n - replayed);
        else if (replayed < n)
            runSlidesIdle(stream, n - replayed);
        // Added as mixStream adds: the mix comes out the same, sample for sample, as without
        // the history.
        if (out) {
            float *to = out + static_cast<std::ptrdiff_t>(done) * m_outputs + stream.firstOutput;
            const float *from = share + stream.firstOutput;
            for (int f = 0; f < n; ++f) {
                to[static_cast<std::ptrdiff_t>(f) * m_outputs] +=
                    from[static_cast<std::ptrdiff_t>(f) * m_outputs];
                to[static_cast<std::ptrdiff_t>(f) * m_outputs + 1] +=
                    from[static_cast<std::ptrdiff_t>(f) * m_outputs + 1];
            }
        }
        m_history.keepShare(mix.historySlot, stream.firstOutput, share, n, at + done, !out);
        done += n;
    }
    // A rewrite keeps the slot of a sound that ended in it: should the rewrite be given up, the
    // sound is played again from there.
    if (out && !sounds(mix) && mix.replayLeft == 0) {
        m_history.release(mix.historySlot);
        mix.historySlot = -1;
    }
}

int Mixer::rewrite(float *out, int frames) noexcept
{
    m_mixing.store(true, std::memory_order_seq_cst);
    int done = 0;
    if (!m_retired.load(std::memory_order_seq_cst) && m_history.enabled())
        done = rewriteQueued(out, frames);
    m_mixing.store(false, std::memory_order_seq_cst);
    return done;
}

int Mixer::rewriteQueued(float *out, int frames) noexcept
{
    using State = Stream::Mix::State;
    frames = std::min(frames, m_history.held());
    if (frames <= 0)
        return 0; // the commands wait for the next period
    const std::int64_t from = m_history.end() - frames;
    m_rewriteFrom = -1;
    m_rewriteStartedCount = 0;
    m_rewriteStoppedCount = 0;
    m_rewoundCount = 0;
    for (int i = 0; i < m_count; ++i) {
        Stream::Mix &mix = m_streams[i]->mix;
        mix.soundedBefore = mix.state == State::Playing;
        mix.volumeRetune.pending = mix.panRetune.pending = false;
    }
    if (!runCommands())
        return 0;
    const auto starts = [](const Stream::Mix &mix) {
        return !mix.removing && !mix.soundedBefore && mix.state == State::Playing;
    };
    // Every stream started here keeps its share, or a rewrite given up could not play its first
    // frames again. Where slots run short, all of them start with the next period instead (on
    // one frame still).
    for (int i = 0; i < m_count; ++i) {
        Stream::Mix &mix = m_streams[i]->mix;
        if (!starts(mix) || mix.historySlot >= 0)
            continue;
        mix.historySlot = m_history.take(from);
        if (mix.historySlot < 0) {
            for (int k = 0; k < i; ++k) {
                if (starts(m_streams[k]->mix)) {
                    m_history.release(m_streams[k]->mix.historySlot);
                    m_streams[k]->mix.historySlot = -1;
                }
            }
            m_idle = idle();
            wakeUi();
            return 0;
        }
    }
    m_history.copy(from, m_replaced.data());
    bool changed = false;
    for (int i = 0; i < m_count; ++i) {
        Stream &stream = *m_streams[i];
        Stream::Mix &mix = stream.mix;
        if (mix.removing)
            continue;
        if (starts(mix)) {
            follow(stream);
            mixKept(stream, nullptr, frames, from);
            publish(stream);
            m_rewriteStarted[static_cast<std::size_t>(m_rewriteStartedCount++)] = &stream;
            changed = true;
        } else if (mix.soundedBefore && mix.state == State::Stopped &&
                   m_history.covers(mix.historySlot, from)) {
            m_history.takeOut(mix.historySlot, stream.firstOutput, from, kDezipFrames);
            m_history.release(mix.historySlot);
            mix.historySlot = -1;
            mix.stopLeft = 0; // its ramp is in the queue
            m_rewriteStopped[static_cast<std::size_t>(m_rewriteStoppedCount++)] = &stream;
            changed = true;
        } else if (mix.soundedBefore && mix.state == State::Paused) {
            changed = pauseQueued(stream, from) || changed;
        } else if (mix.soundedBefore && mix.state == State::Playing &&
                   (mix.volumeRetune.pending || mix.panRetune.pending)) {
            changed = retuneQueued(stream, from) || changed;
        }
    }
    m_idle = idle();
    wakeUi();
    if (!changed)
        return 0;
    m_rewriteFrom = from;
    m_rewriteEnd = m_history.end();
    m_history.copy(from, out);
    return frames;
}

void Mixer::abandonRewrite() noexcept
{
    if (m_rewriteFrom < 0 || m_history.end() != m_rewriteEnd)
        return;
    m_history.restore(m_rewriteFrom, m_replaced.data());
    const std::int64_t shift = m_rewriteEnd - m_rewriteFrom;
    for (int i = 0; i < m_rewriteStartedCount; ++i) {
        Stream::Mix &mix = m_rewriteStarted[static_cast<std::size_t>(i)]->mix;
        m_history.restart(mix.historySlot, m_rewriteEnd);
        mix.replayShift = shift;
        mix.replayLeft = shift;
    }
    // What it stopped sounds on to the end of the queue, as it was mixed, and ramps from there.
    for (int i = 0; i < m_rewriteStoppedCount; ++i) {
        Stream::Mix &mix = m_rewriteStopped[static_cast<std::size_t>(i)]->mix;
        if (mix.state == Stream::Mix::State::Stopped && !mix.removing)
            mix.stopLeft = kDezipFrames;
    }
    // What was paused or mixed again in the rewrite sounds as it was queued: the stream stands
    // where that left it, and its pause or new level comes from here.
    for (int i = 0; i < m_rewoundCount; ++i) {
        const Rewound &was = m_rewound[static_cast<std::size_t>(i)];
        Stream::Mix &mix = was.stream->mix;
        mix.readCount = was.readCount;
        mix.cursor = was.cursor;
        mix.volume = was.volume;
        mix.pan = was.pan;
        if (mix.state == Stream::Mix::State::Paused && !mix.removing)
            mix.stopLeft = kDezipFrames;
        // Its kept share is the one mixed again, no longer what the queue holds of it: a stop
        // in a later rewrite takes it out from here on only.
        m_history.restart(mix.historySlot, m_rewriteEnd);
        for (StreamTurn &turn : mix.turns)
            turn.at = -1;
        publish(*was.stream);
    }
    // What ended in the rewrite is still to be heard.
    m_idle = false;
    m_rewriteFrom = -1;
    m_rewriteStartedCount = 0;
    m_rewriteStoppedCount = 0;
    m_rewoundCount = 0;
}

void Mixer::keepTurn(Stream &stream, std::int64_t at) noexcept
{
    Stream::Mix &mix = stream.mix;
    if (mix.state != Stream::Mix::State::Playing || mix.converting || !mix.ring)
        return;
    StreamTurn &turn = mix.turns[static_cast<std::size_t>(mix.nextTurn)];
    turn.at = at;
    turn.ring = mix.ring;
    turn.readCount = mix.readCount;
    turn.baseCount = mix.baseCount;
    turn.baseFrame = mix.baseFrame;
    turn.volume = mix.volume;
    turn.pan = mix.pan;
    turn.endsPassed = mix.endsPassed;
    mix.nextTurn = (mix.nextTurn + 1) % kTurns;
}

namespace {

// Whether mixing again from a turn would change what the ramp did since, other than by the
// commands being rewritten: a slide under way then (a fade's later step, whose end was told or
// is still to be told once), or a change or slide come in since.
bool moved(const Ramp &then, const Ramp &now, const Retune &retune) noexcept
{
    const auto slides = [](const Ramp &ramp) { return ramp.running() && ramp.slide; };
    if (slides(then))
        return true;
    return !retune.pending && (slides(now) || then.target != now.target);
}

} // namespace

const StreamTurn *Mixer::turnFrom(const Stream &stream, std::int64_t from,
                                  bool remixing) const noexcept
{
    const Stream::Mix &mix = stream.mix;
    if (mix.converting || !mix.ring || mix.replayLeft > 0 || mix.historySlot < 0 ||
        (remixing && mix.insert))
        return nullptr;
    const std::int64_t end = m_history.end();
    const StreamTurn *found = nullptr;
    for (const StreamTurn &turn : mix.turns) {
        if (turn.at < from || turn.at >= end || (found && found->at <= turn.at))
            continue;
        found = &turn;
    }
    if (!found || found->ring != mix.ring || found->endsPassed != mix.endsPassed ||
        !m_history.covers(mix.historySlot, found->at))
        return nullptr;
    // One ring frame a device frame since: no dry ring on the way, and the frames are still in
    // the ring, behind where it is read.
    const std::uint64_t taken = mix.readCount - found->readCount;
    if (taken != static_cast<std::uint64_t>(end - found->at) ||
        found->ring->written.load(std::memory_order_acquire) - found->readCount >
            found->ring->capacity)
        return nullptr;
    if (remixing && (moved(found->volume, mix.volume, mix.volumeRetune) ||
                     moved(found->pan, mix.pan, mix.panRetune)))
        return nullptr;
    return found;
}

void Mixer::goBack(Stream &stream, const StreamTurn &turn, std::int64_t ahead) noexcept
{
    Stream::Mix &mix = stream.mix;
    mix.readCount = turn.readCount + static_cast<std::uint64_t>(ahead);
    mix.cursor = static_cast<double>(mix.readCount);
    mix.baseCount = turn.baseCount;
    mix.baseFrame = turn.baseFrame;
    // The turns from here on tell of a sound that is no longer queued.
    for (StreamTurn &kept : mix.turns) {
        if (kept.at >= turn.at + ahead)
            kept.at = -1;
    }
}

void Mixer::keepRewound(Stream &stream) noexcept
{
    Rewound &was = m_rewound[static_cast<std::size_t>(m_rewoundCount++)];
    was.stream = &stream;
    was.readCount = stream.mix.readCount;
    was.cursor = stream.mix.cursor;
    was.volume = stream.mix.volume;
    was.pan = stream.mix.pan;
}

bool Mixer::pauseQueued(Stream &stream, std::int64_t from) noexcept
{
    Stream::Mix &mix = stream.mix;
    const StreamTurn *turn = turnFrom(stream, from, false);
    if (!turn)
        return false;
    const std::int64_t at = turn->at;
    keepRewound(stream);
    m_history.takeOut(mix.historySlot, stream.firstOutput, at, kDezipFrames);
    m_history.release(mix.historySlot);
    mix.historySlot = -1;
    // The last frame heard is the last the ramp leaves any of: a resume goes on with the next.
    // A ramp that begins too near the queue's end for all of it ramps on from there.
    const std::int64_t queued = m_history.end() - at;
    const std::int64_t heard = std::min<std::int64_t>(kDezipFrames - 1, queued);
    mix.stopLeft = static_cast<int>(std::max<std::int64_t>(0, kDezipFrames - queued));
    goBack(stream, *turn, heard);
    publish(stream);
    return true;
}

bool Mixer::retuneQueued(Stream &stream, std::int64_t from) noexcept
{
    Stream::Mix &mix = stream.mix;
    const StreamTurn *turn = turnFrom(stream, from, true);
    if (!turn)
        return false;
    const StreamTurn back = *turn;
    keepRewound(stream);
    // Its share leaves the queued mix whole and comes back in at the new level.
    m_history.takeOut(mix.historySlot, stream.firstOutput, back.at, 0);
    goBack(stream, back, 0);
    mix.volume = back.volume;
    mix.pan = back.pan;
    for (auto [ramp, retune] : {std::pair{&mix.volume, &mix.volumeRetune},
                                std::pair{&mix.pan, &mix.panRetune}}) {
        // A slide of no time told its end when it ran.
        if (retune->pending)
            ramp->start(retune->to, retune->frames, retune->slide);
    }
    mixKept(stream, nullptr, static_cast<int>(m_history.end() - back.at), back.at);
    publish(stream);
    return true;
}

bool Mixer::idle() const noexcept
{
    if (m_owing || m_removing)
        return false;
    for (int i = 0; i < m_count; ++i) {
        const Stream::Mix &mix = m_streams[i]->mix;
        if (sounds(mix) || mix.volume.running() || mix.pan.running() ||
            mix.frequency.running() || mix.replayLeft > 0)
            return false;
    }
    return true;
}

bool Mixer::runCommands() noexcept
{
    bool any = false;
    while (auto command = m_commands.pop()) {
        any = true;
        run(*command);
        if (command->stream && command->kind != Command::Kind::Remove) {
            // What slides is known with the command done, not only at the end of the period.
            command->stream->sliding.store(slidingBits(command->stream->mix),
                                           std::memory_order_relaxed);
            command->stream->doneSeq.store(command->seq, std::memory_order_release);
        }
    }
    return any;
}

void Mixer::run(const Command &command) noexcept
{
    using Kind = Command::Kind;
    using State = Stream::Mix::State;
    if (command.kind == Kind::StartHeld) {
        startHeld();
        return;
    }
    Stream &stream = *command.stream;
    Stream::Mix &mix = stream.mix;
    const bool sounding = mix.state == State::Playing;
    switch (command.kind) {
    case Kind::Add:
        if (m_count < kMaxStreamsPerDevice) {
            m_streams[m_count++] = &stream;
            mix.soundedBefore = false; // not in what was mixed before it came
            follow(stream);
        }
        break;
    case Kind::Remove:
        // Only what was handed back is freed: with no room for it now, it stays in the list,
        // silent, and goes at a later period.
        mix.removing = true;
        mix.replayLeft = 0;
        mix.stopLeft = 0;
        m_history.release(mix.historySlot);
        mix.historySlot = -1;
        if (m_garbage.push(Garbage{&stream, nullptr}))
            detach(stream);
        else
            m_removing = true;
        return;
    case Kind::Play:
        // A held play keeps the stream silent until its group's start, even one that sounds
        // already and was placed anew.
        mix.replayLeft = 0;
        mix.stopLeft = 0;
        mix.state = command.held ? State::Stopped : State::Playing;
        mix.held = command.held;
        mix.playSeq = command.seq;
        mix.underrunReported = false;
        break;
    case Kind::Pause:
        mix.replayLeft = 0;
        // As a stop: a sounding stream ramps to silence from where it was mixed to, never cut
        // there (a rewrite that takes the pause into the queue puts the ramp there instead).
        if (sounding)
            mix.stopLeft = kDezipFrames;
        if (sounding || mix.held)
            mix.state = State::Paused;
        mix.held = false;
        break;
    case Kind::Stop:
        mix.replayLeft = 0;
        // A sounding stream ramps to silence from where it was mixed to, never cut there; one
        // that is ramping already (paused a moment ago) ramps on.
        if (sounding)
            mix.stopLeft = kDezipFrames;
        mix.state = State::Stopped;
        mix.held = false;
        break;
    case Kind::SetVolume:
        mix.volume.start(command.value, sounding ? kDezipFrames : 0, false);
        mix.volumeRetune = Retune{true, command.value, kDezipFrames, false};
        break;
    case Kind::SetPan:
        mix.pan.start(command.value, sounding ? kDezipFrames : 0, false);
        mix.panRetune = Retune{true, command.value, kDezipFrames, false};
        break;
    case Kind::SetFrequency:
        mix.frequency.set(command.value);
        break;
    case Kind::SlideVolume:
    case Kind::SlidePan:
    case Kind::SlideFrequency: {
        Ramp &ramp = command.kind == Kind::SlideVolume ? mix.volume
                     : command.kind == Kind::SlidePan  ? mix.pan
                                                       : mix.frequency;
        ramp.start(command.value, command.frames, true);
        if (command.kind == Kind::SlideVolume)
            mix.volumeRetune = Retune{true, command.value, command.frames, true};
        else if (command.kind == Kind::SlidePan)
            mix.panRetune = Retune{true, command.value, command.frames, true};
        if (command.frames <= 0)
            fire(stream, MarkType::SlideDone); // a slide of no time is done at once
        break;
    }
    case Kind::AddMark:
        if (mix.markCount < kMaxMarks)
            mix.marks[mix.markCount++] = command.mark;
        break;
    case Kind::RemoveMark:
        for (int i = 0; i < mix.markCount; ++i) {
            if (mix.marks[i].handle == command.mark.handle) {
                mix.marks[i] = mix.marks[--mix.markCount];
                break;
            }
        }
        break;
    case Kind::SetInsert:
        if (mix.insert)
            m_garbage.push(Garbage{nullptr, mix.insert});
        mix.insert = command.insert;
        break;
    case Kind::StartHeld:
        break;
    }
}

void Mixer::startHeld() noexcept
{
    for (int i = 0; i < m_count; ++i) {
        Stream::Mix &mix = m_streams[i]->mix;
        if (mix.held) {
            mix.held = false;
            mix.state = Stream::Mix::State::Playing;
        }
    }
}

void Mixer::detach(Stream &stream) noexcept
{
    for (int i = 0; i < m_count; ++i) {
        if (m_streams[i] == &stream) {
            m_streams[i] = m_streams[--m_count];
            break;
        }
    }
}

void Mixer::handBack() noexcept
{
    if (!m_removing)
        return;
    m_removing = false;
    for (int i = 0; i < m_count;) {
        Stream &stream = *m_streams[i];
        if (!stream.mix.removing) {
            ++i;
        } else if (m_garbage.push(Garbage{&stream, nullptr})) {
            m_streams[i] = m_streams[--m_count];
        } else {
            m_removing = true;
            return;
        }
    }
}

// Events that found the queue full go out first, before anything newer, as room allows.
void Mixer::payOwed() noexcept
{
    if (!m_owing)
        return;
    m_owing = false;
    for (int i = 0; i < m_count; ++i) {
        Stream &stream = *m_streams[i];
        Stream::Mix &mix = stream.mix;
        for (int k = 0; k < mix.markCount;) {
            MarkSlot &mark = mix.marks[k];
            const EventType type =
                mark.type == MarkType::End ? EventType::End : EventType::SlideDone;
            while (mark.owed > 0 &&
                   m_events.push(Event{type, stream.handle, mark.handle, mark.message,
                                       mark.channel, stream.device})) {
                --mark.owed;
                m_woke = true;
            }
            if (mark.owed > 0) {
                m_owing = true;
                return;
            }
            if (mark.spent)
                mix.marks[k] = mix.marks[--mix.markCount];
            else
                ++k;
        }
    }
}

// A stream that does not sound still keeps time: its slides run on with the device clock and
// their marks fire when they end, so a fade begun before a stop or pause ends when it should.
void Mixer::runSlidesIdle(Stream &stream, int frames) noexcept
{
    Stream::Mix &mix = stream.mix;
    for (Ramp *ramp : {&mix.volume, &mix.pan, &mix.frequency}) {
        if (ramp->advance(frames) && ramp->slide)
            fire(stream, MarkType::SlideDone);
    }
}

// The decoder thread sleeps until asked. A ring below half asks every period until it is above
// again: asking once per crossing lost the ask whenever the thread's answer lifted the ring just
// past half and the next period took it below before this side saw it there, and the stream
// then starved for good. A ring that holds the file's end has nothing more to come (a looping
// one has, from its loop start).
void Mixer::askDecode(Stream &stream) noexcept
{
    Stream::Mix &mix = stream.mix;
    if (!mix.ring || stream.decodeFd < 0)
        return;
    const auto buffered = static_cast<std::int64_t>(
        mix.ring->written.load(std::memory_order_acquire) - mix.readCount);
    if (buffered * 2 >= stream.aheadFrames)
        return;
    const bool endDecoded = !mix.ring->ends.empty() || mix.endCount > 0 || mix.inputEnded;
    if (endDecoded && !stream.loop.load(std::memory_order_relaxed))
        return;
    if (m_decodeAsksToDrop.load(std::memory_order_relaxed) > 0) {
        m_decodeAsksToDrop.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stream.decodeFd, &one, sizeof one);
}

// Takes up a stretch the decoder side published after a seek.
void Mixer::follow(Stream &stream) noexcept
{
    const std::uint32_t published = stream.published.load(std::memory_order_acquire);
    Stream::Mix &mix = stream.mix;
    if (published == mix.publishedSeen)
        return;
    mix.publishedSeen = published;
    mix.ring = &stream.rings[published & 1];
    mix.readCount = 0;
    mix.cursor = 0;
    mix.baseCount = 0;
    mix.baseFrame = mix.ring->startFrame;
    mix.converting = false;
    mix.inOffset = mix.inCount = 0;
    mix.inputEnded = false;
    mix.endCount = 0;
    stream.stalled.store(false, std::memory_order_relaxed);
    stream.consumerRing.store(static_cast<int>(published & 1), std::memory_order_release);
}

void Mixer::mixStream(Stream &stream, float *out, int frames) noexcept
{
    Stream::Mix &mix = stream.mix;
    const int channels = stream.channels;
    float *buffer = stream.scratch.data();

    if (!mix.converting && (mix.frequency.running() || step(stream) != 1.0)) {
        // From here on until the next seek the converter is in the path; it starts where the
        // direct copy stopped, so the switch is seamless.
        src_reset(stream.converter);
        mix.converting = true;
        mix.inOffset = mix.inCount = 0;
    }
    // A stopped or paused stream's ramp takes only the frames it leaves some of: the ramp's
    // last frame is silent and stays unread, so a resume goes on with the frame after the last
    // one heard, as after a pause taken into the queue.
    const bool stopping = mix.state != Stream::Mix::State::Playing;
    const int want = stopping ? std::min(frames, mix.stopLeft - 1) : frames;
    const int got =
        mix.converting ? pullConverted(stream, buffer, want) : pullDirect(stream, buffer, want);
    if (stopping) {
        for (int f = 0; f < got; ++f) {
            const float left = static_cast<float>(mix.stopLeft - f - 1) / kDezipFrames;
            for (int c = 0; c < channels; ++c)
                buffer[f * channels + c] *= left;
        }
        mix.stopLeft = std::max(0, mix.stopLeft - std::min(frames, mix.stopLeft));
        if (got < want)
            mix.stopLeft = 0; // what is left of it is not there: it is silent already
    } else {
        askDecode(stream);
    }
    if (got < frames)
        std::memset(buffer + static_cast<std::ptrdiff_t>(got) * channels, 0,
                    sizeof(float) * static_cast<std::size_t>((frames - got) * channels));
    if (mix.insert)
        mix.insert->process(buffer, frames, channels, static_cast<double>(m_rate));

    const bool logVolume = gain::logVolume();
    const bool logPan = gain::logPan();
    float *left = out + stream.firstOutput;
    float *right = left + 1;
    float peakLeft = 0, peakRight = 0;
    double gain0 = gain::volume(mix.volume.value, logVolume);
    double left0 = gain::panLeft(mix.pan.value, logPan) * gain0;
    double right0 = gain::panRight(mix.pan.value, logPan) * gain0;
    for (int done = 0; done < frames;) {
        int block = std::min(frames - done, kGainBlock);
        if (mix.volume.running())
            block = static_cast<int>(std::min<std::int64_t>(block, mix.volume.remaining));
        if (mix.pan.running())
            block = static_cast<int>(std::min<std::int64_t>(block, mix.pan.remaining));
        const bool moving = mix.volume.running() || mix.pan.running();
        const bool volumeDone = mix.volume.advance(block) && mix.volume.slide;
        const bool panDone = mix.pan.advance(block) && mix.pan.slide;
        double gain1 = gain0, left1 = left0, right1 = right0;
        if (moving) {
            gain1 = gain::volume(mix.volume.value, logVolume);
            left1 = gain::panLeft(mix.pan.value, logPan) * gain1;
            right1 = gain::panRight(mix.pan.value, logPan) * gain1;
        }
        const float *in = buffer + static_cast<std::ptrdiff_t>(done) * channels;
        const double dl = (left1 - left0) / block, dr = (right1 - right0) / block;
        const auto mixFrame = [&](int i, float gl, float gr) {
            float l, r;
            if (channels == 1) {
                // A mono sound on one speaker of its pair plays there at its own volume.
                const float s = in[i];
                l = stream.side > 0 ? 0.0f : s * (stream.side < 0 ? static_cast<float>(gain1) : gl);
                r = stream.side < 0 ? 0.0f : s * (stream.side > 0 ? static_cast<float>(gain1) : gr);
            } else {
                l = in[2 * i] * gl;
                r = in[2 * i + 1] * gr;
            }
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(done + i) * m_outputs;
            left[at] += l;
            right[at] += r;
            peakLeft = std::max(peakLeft, std::fabs(l));
            peakRight = std::max(peakRight, std::fabs(r));
        };
        if (moving) {
            for (int i = 0; i < block; ++i) {
                mixFrame(i, static_cast<float>(left0 + dl * (i + 1)),
                         static_cast<float>(right0 + dr * (i + 1)));
            }
        } else {
            const auto gl = static_cast<float>(left0), gr = static_cast<float>(right0);
            int i = 0;
            if (channels == 2 && m_outputs == 2)
                i = addStereo(in, out + static_cast<std::ptrdiff_t>(done) * 2, block, gl, gr,
                              peakLeft, peakRight);
            for (; i < block; ++i)
                mixFrame(i, gl, gr);
        }
        gain0 = gain1;
        left0 = left1;
        right0 = right1;
        done += block;
        if (volumeDone)
            fire(stream, MarkType::SlideDone);
        if (panDone)
            fire(stream, MarkType::SlideDone);
    }
    // Meters read the peak since their last read: keep the larger.
    auto keepPeak = [](std::atomic<std::uint32_t> &peak, float value) {
        const auto level = static_cast<std::uint32_t>(std::min(value, 1.0f) * 32768.0f + 0.5f);
        std::uint32_t old = peak.load(std::memory_order_relaxed);
        while (level > old && !peak.compare_exchange_weak(old, level, std::memory_order_relaxed)) {
        }
    };
    keepPeak(stream.peakLeft, peakLeft);
    keepPeak(stream.peakRight, peakRight);
}

int Mixer::pullDirect(Stream &stream, float *dst, int frames) noexcept
{
    Stream::Mix &mix = stream.mix;
    const int channels = stream.channels;
    int got = 0;
    while (got < frames && mix.ring) {
        SampleRing &ring = *mix.ring;
        const std::uint64_t written = ring.written.load(std::memory_order_acquire);
        const RingEnd *end = ring.ends.peek();
        if (end && end->count == mix.readCount) {
            // A stop's ramp that meets the end leaves it to a later play.
            if (mix.state != Stream::Mix::State::Playing || !passEnd(stream, *end))
                return got;
            continue;
        }
        std::uint64_t limit = std::min<std::uint64_t>(frames - got, written - mix.readCount);
        if (end)
            limit = std::min(limit, end->count - mix.readCount);
        if (limit == 0)
            break; // the decoder is behind
        while (limit > 0) {
            const std::uint64_t index = mix.readCount & (ring.capacity - 1);
            const std::uint64_t run = std::min(limit, ring.capacity - index);
            std::memcpy(dst + static_cast<std::ptrdiff_t>(got) * channels, ring.at(mix.readCount),
                        sizeof(float) * run * channels);
            mix.readCount += run;
            got += static_cast<int>(run);
            limit -= run;
        }
        ring.read.store(mix.readCount, std::memory_order_release);
        mix.cursor = static_cast<double>(mix.readCount);
    }
    if (got < frames && mix.state == Stream::Mix::State::Playing) {
        stream.stalled.store(true, std::memory_order_relaxed);
        if (!mix.underrunReported)
            mix.underrunReported =
                post(Event{EventType::Underrun, stream.handle, 0, 0, 0, stream.device});
    } else {
        stream.stalled.store(false, std::memory_order_relaxed);
    }
    return got;
}

int Mixer::pullConverted(Stream &stream, float *dst, int frames) noexcept
{
    Stream::Mix &mix = stream.mix;
    const int channels = stream.channels;
    int got = 0;
    bool starved = false;
    while (got < frames && mix.ring) {
        SampleRing &ring = *mix.ring;
        if (mix.inOffset == mix.inCount && !mix.inputEnded) {
            mix.inOffset = mix.inCount = 0;
            const RingEnd *end = ring.ends.peek();
            if (end && end->count == mix.readCount) {
                ring.ends.pop();
                if (mix.endCount < static_cast<int>(mix.ends.size()))
                    mix.ends[mix.endCount++] = *end;
                // Looping streams run on through the converter, so the loop point is seamless.
                if (!stream.loop.load(std::memory_order_relaxed))
                    mix.inputEnded = true;
                continue;
            }
            const std::uint64_t written = ring.written.load(std::memory_order_acquire);
            std::uint64_t take = std::min<std::uint64_t>(written - mix.readCount, kInChunk);
            if (end)
                take = std::min(take, end->count - mix.readCount);
            for (std::uint64_t copied = 0; copied < take;) {
                const std::uint64_t index = mix.readCount & (ring.capacity - 1);
                const std::uint64_t run = std::min(take - copied, ring.capacity - index);
                std::memcpy(mix.in.data() + copied * channels, ring.at(mix.readCount),
                            sizeof(float) * run * channels);
                mix.readCount += run;
                copied += run;
            }
            ring.read.store(mix.readCount, std::memory_order_release);
            mix.inCount = static_cast<int>(take);
        }
        const double ratioStep = step(stream);
        int want = frames - got;
        if (mix.frequency.running())
            want = static_cast<int>(
                std::min<std::int64_t>(std::min(want, kRateBlock), mix.frequency.remaining));
        SRC_DATA data{};
        data.data_in = mix.in.data() + static_cast<std::ptrdiff_t>(mix.inOffset) * channels;
        data.input_frames = mix.inCount - mix.inOffset;
        data.data_out = dst + static_cast<std::ptrdiff_t>(got) * channels;
        data.output_frames = want;
        data.end_of_input = mix.inputEnded ? 1 : 0;
        data.src_ratio = 1.0 / ratioStep;
        if (src_process(stream.converter, &data) != 0)
            break;
        mix.inOffset += static_cast<int>(data.input_frames_used);
        got += static_cast<int>(data.output_frames_gen);
        mix.cursor += static_cast<double>(data.output_frames_gen) * ratioStep;
        if (mix.frequency.running() && mix.frequency.advance(data.output_frames_gen) &&
            mix.frequency.slide)
            fire(stream, MarkType::SlideDone);
        // A stop's ramp that meets the end leaves it to a later play.
        if (mix.state != Stream::Mix::State::Playing &&
            ((mix.endCount > 0 && mix.cursor >= static_cast<double>(mix.ends[0].count)) ||
             (data.output_frames_gen == 0 && data.input_frames_used == 0)))
            return got;
        // End marks fire when the end sounds, not when the converter took it in.
        while (mix.endCount > 0 && mix.cursor >= static_cast<double>(mix.ends[0].count)) {
            const RingEnd end = mix.ends[0];
            std::copy(mix.ends.begin() + 1, mix.ends.begin() + mix.endCount, mix.ends.begin());
            --mix.endCount;
            if (!passEnd(stream, end))
                return got;
        }
        if (data.output_frames_gen == 0 && data.input_frames_used == 0) {
            if (mix.inputEnded) {
                while (mix.endCount > 0) { // the converter's tail is out: the sound has ended
                    const RingEnd end = mix.ends[0];
                    std::copy(mix.ends.begin() + 1, mix.ends.begin() + mix.endCount,
                              mix.ends.begin());
                    --mix.endCount;
                    if (!passEnd(stream, end))
                        return got;
                }
                stopAtEnd(stream);
                return got;
            }
            if (mix.inOffset == mix.inCount &&
                ring.written.load(std::memory_order_acquire) == mix.readCount) {
                starved = true;
                break;
            }
        }
    }
    stream.stalled.store(starved, std::memory_order_relaxed);
    if (starved && !mix.underrunReported)
        mix.underrunReported =
            post(Event{EventType::Underrun, stream.handle, 0, 0, 0, stream.device});
    return got;
}

// The play position reached the end of the file at ring count `end.count`. False when the
// stream stopped there.
bool Mixer::passEnd(Stream &stream, const RingEnd &end) noexcept
{
    Stream::Mix &mix = stream.mix;
    if (!mix.converting)
        mix.ring->ends.pop();
    ++mix.endsPassed;
    fire(stream, MarkType::End);
    if (mix.state != Stream::Mix::State::Playing)
        return false;
    if (stream.loop.load(std::memory_order_relaxed) || (mix.converting && !mix.inputEnded)) {
        mix.baseCount = end.count;
        mix.baseFrame = end.next;
        return true;
    }
    mix.baseCount = end.count;
    mix.baseFrame = stream.lengthFrames.load(std::memory_order_relaxed);
    stopAtEnd(stream);
    return false;
}

void Mixer::stopAtEnd(Stream &stream) noexcept
{
    Stream::Mix &mix = stream.mix;
    mix.state = Stream::Mix::State::Stopped;
    mix.cursor = static_cast<double>(mix.baseCount);
    stream.endedPlaySeq.store(mix.playSeq, std::memory_order_release);
}

void Mixer::fire(Stream &stream, MarkType type) noexcept
{
    Stream::Mix &mix = stream.mix;
    const EventType event = type == MarkType::End ? EventType::End : EventType::SlideDone;
    for (int i = 0; i < mix.markCount;) {
        MarkSlot &mark = mix.marks[i];
        if (mark.type != type || mark.spent) {
            ++i;
            continue;
        }
        // Behind events it owes already, a new one waits too, so they keep their order.
        if (mark.owed > 0) {
            m_eventWaits.fetch_add(1, std::memory_order_relaxed);
            ++mark.owed;
        } else if (!post(Event{event, stream.handle, mark.handle, mark.message, mark.channel,
                               stream.device})) {
            ++mark.owed;
            m_owing = true;
        }
        if (mark.oneShot && mark.owed == 0)
            mix.marks[i] = mix.marks[--mix.markCount];
        else {
            mark.spent = mark.oneShot;
            ++i;
        }
    }
}

bool Mixer::post(const Event &event) noexcept
{
    if (!m_events.push(event)) {
        m_eventWaits.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    m_woke = true;
    return true;
}

void Mixer::publish(Stream &stream) noexcept
{
    const Stream::Mix &mix = stream.mix;
    const double ringFrames = mix.cursor - static_cast<double>(mix.baseCount);
    const auto position =
        mix.baseFrame +
        static_cast<std::int64_t>(ringFrames * stream.fileRate / stream.ringRate + 1e-6);
    stream.positionFrames.store(position, std::memory_order_relaxed);
    stream.positionEpoch.store(mix.publishedSeen >> 1, std::memory_order_release);
    stream.sliding.store(slidingBits(mix), std::memory_order_relaxed);
    stream.volumeNow.store(static_cast<float>(mix.volume.value), std::memory_order_relaxed);
    stream.panNow.store(static_cast<float>(mix.pan.value), std::memory_order_relaxed);
    stream.frequencyNow.store(static_cast<float>(mix.frequency.value), std::memory_order_relaxed);
}

} // namespace audiolib
