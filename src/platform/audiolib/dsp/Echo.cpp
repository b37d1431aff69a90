/*
 * Runs a mono or stereo feedback echo. Each frame reads a delayed value per side from a circular
 * memory, writes the input plus the scaled feedback back in, and blends the delayed value with the
 * dry signal by the mix. process() first picks up any newer parameter record. On a rate change it
 * derives the tap lengths and glide times again and lands on them at once; otherwise the new
 * values glide. Frames then run one at a time while any tap cross-fades or waits to move, and in
 * blocks through steadyBlock() while every tap is at rest.
 */
#include "platform/audiolib/dsp/Echo.h"

namespace audiolib::dsp {

namespace {
// Example: at a memory rate of 48000 this is 96000 frames, and DelayLine rounds that up to 131072,
// leaving a capacity of 131070.
constexpr double kMaxDelayMs = 2000.0;
constexpr double kTapFadeMs = 10.0;
} // namespace

Echo::Echo(const EchoParams &params, double memoryRate)
    : EffectWith(FxType::Echo, params)
    , m_live(params)
    , m_lines{DelayLine(framesFor(kMaxDelayMs, memoryRateOf(memoryRate))),
              DelayLine(framesFor(kMaxDelayMs, memoryRateOf(memoryRate)))}
{
    // m_rate is still 0 here, so only mix, feedback and cross are set; the taps get their lengths
    // on the first process() call.
    setTargets(true);
}

void Echo::setTargets(bool jump) noexcept
{
    m_mix.aim(m_live.wetDryMix / 100.0f, jump);
    // Example: a feedback of 100 gives 1.0, which is clamped to 0.99.
    m_feedback.aim(std::min(m_live.feedback / 100.0f, kMaxLoopGain), jump);
    m_cross.aim(m_live.panDelay != 0 ? 1.0f : 0.0f, jump);
    if (m_rate <= 0)
        return;
    const float delays[kMaxChannels] = {m_live.leftDelay, m_live.rightDelay};
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        // Example: 250 ms at 48000 gives 12000 frames, while 0 ms rounds to 0 and is raised to 1.
        // A 2000 ms delay at 96000 gives 192000 frames, which a 48000-sized memory cuts to 131070.
        const auto frames = std::max<std::size_t>(
            1, static_cast<std::size_t>(std::lround(delays[ch] * m_rate / 1000.0)));
        Tap &tap = m_taps[ch];
        tap.wanted = std::min(frames, m_lines[ch].capacity());
        if (jump) {
            tap.from = tap.to = tap.wanted;
            tap.fadeLeft = 0;
        }
    }
}

float Echo::readTap(int ch) const noexcept
{
    const Tap &tap = m_taps[ch];
    const float now = m_lines[ch].read(tap.to);
    // `t` falls from 1 towards 0 as fadeLeft counts down, a linear fade from the old tap to the
    // new one.
    if (tap.fadeLeft == 0)
        return now;
    const float before = m_lines[ch].read(tap.from);
    const float t = static_cast<float>(tap.fadeLeft) / static_cast<float>(m_fadeFrames);
    return now + (before - now) * t;
}

void Echo::advanceTap(Tap &tap) noexcept
{
    // A new wanted length that arrives during a fade waits until the fade ends, then fades from
    // the current `to`.
    if (tap.fadeLeft > 0) {
        --tap.fadeLeft;
    } else if (tap.to != tap.wanted) {
        tap.from = tap.to;
        tap.to = tap.wanted;
        tap.fadeLeft = m_fadeFrames;
    }
}

void Echo::process(float *samples, int frames, int channels, double sampleRate) noexcept
{
    const bool fresh = takeParams(m_live);
    if (sampleRate != m_rate) {
        // Delays count frames, so they are set anew; what the memory holds plays on.
        m_rate = sampleRate;
        // Example: 10 ms at 44100 gives 441 frames of fade.
        m_fadeFrames = std::max(1, static_cast<int>(kTapFadeMs * sampleRate / 1000.0));
        m_mix.setTime(sampleRate);
        m_feedback.setTime(sampleRate);
        m_cross.setTime(sampleRate);
        setTargets(true);
    } else if (fresh) {
        setTargets(false);
    }

    for (int i = 0; i < frames;) {
        // Checked again on each pass, so the loop moves to blocks as soon as a fade ends.
        if (steady(channels)) {
            i += steadyBlock(samples + i * channels, frames - i, channels);
            continue;
        }
        const float mix = m_mix.next();
        const float feedback = m_feedback.next();
        // Mono never cross-feeds, so m_cross is not advanced.
        const float cross = channels == 2 ? m_cross.next() : 0.0f;
        float *frame = samples + i * channels;
        float wet[kMaxChannels];
        // Both taps are read before either side writes, because a write moves that side's position
        // and a later read would land one frame off.
        for (int ch = 0; ch < channels; ++ch)
            wet[ch] = readTap(ch);
        for (int ch = 0; ch < channels; ++ch) {
            const float dry = frame[ch];
            // For mono, channels - 1 - ch equals ch, so `back` is the side's own repeat.
            const float back = wet[ch] + (wet[channels - 1 - ch] - wet[ch]) * cross;
            m_lines[ch].write(dry + feedback * back);
            frame[ch] = dry + (wet[ch] - dry) * mix;
            // The tap moves after this frame's write, so a new length is first heard on the next
            // frame.
            advanceTap(m_taps[ch]);
        }
        ++i;
    }
}

bool Echo::steady(int channels) const noexcept
{
    for (int ch = 0; ch < channels; ++ch) {
        // A tap whose wanted length differs from `to` counts as moving, so the frame path runs
        // advanceTap and starts its fade.
        if (m_taps[ch].fadeLeft != 0 || m_taps[ch].to != m_taps[ch].wanted)
            return false;
    }
    return true;
}

// With no tap moving, a run of frames shorter than the delays reads only what was written
// before it, and each side's memory is read and written straight on where it does not wrap:
// the same sums as frame by frame, in loops the compiler can vectorise.
int Echo::steadyBlock(float *samples, int frames, int channels) noexcept
{
    std::size_t room = std::min<std::size_t>(std::size_t(frames), kBlockFrames);
    const float *read[kMaxChannels];
    float *write[kMaxChannels];
    for (int ch = 0; ch < channels; ++ch) {
        DelayLine &line = m_lines[ch];
        const std::size_t at = line.position();
        const std::size_t from = (at - m_taps[ch].to) & line.mask();
        // The block may not be longer than the shortest delay, so it reads only what was written
        // before it. It also stops where the write or read index would wrap. Example: with a
        // 131072-frame memory and the write index at 131000, room is at most 72. Each bound is at
        // least 1 and frames is at least 1, so every call makes progress.
        room = std::min({room, m_taps[ch].to, line.mask() + 1 - at, line.mask() + 1 - from});
        read[ch] = line.data() + from;
        write[ch] = line.data() + at;
    }
    const int count = static_cast<int>(room);
    float mix[kBlockFrames];
    float feedback[kBlockFrames];
    float cross[kBlockFrames];
    // fill yields the same values that next() would, so a block glides exactly as frames taken one
    // by one would.
    m_mix.fill(mix, count);
    m_feedback.fill(feedback, count);
    if (channels == 2)
        m_cross.fill(cross, count);
    else
        std::fill(cross, cross + count, 0.0f);
    if (channels == 2) {
        for (int n = 0; n < count; ++n) {
            float *frame = samples + n * 2;
            const float wet0 = read[0][n], wet1 = read[1][n];
            const float dry0 = frame[0], dry1 = frame[1];
            write[0][n] = dry0 + feedback[n] * (wet0 + (wet1 - wet0) * cross[n]);
            frame[0] = dry0 + (wet0 - dry0) * mix[n];
            write[1][n] = dry1 + feedback[n] * (wet1 + (wet0 - wet1) * cross[n]);
            frame[1] = dry1 + (wet1 - dry1) * mix[n];
        }
    } else {
        for (int n = 0; n < count; ++n) {
            const float wet = read[0][n], dry = samples[n];
            // The cross term is always zero here, matching the frame path, where a mono side feeds
            // back its own repeat.
            write[0][n] = dry + feedback[n] * (wet + (wet - wet) * cross[n]);
            samples[n] = dry + (wet - dry) * mix[n];
        }
    }
    for (int ch = 0; ch < channels; ++ch)
        m_lines[ch].setPosition(m_lines[ch].position() + room);
    return count;
}

} // namespace audiolib::dsp
