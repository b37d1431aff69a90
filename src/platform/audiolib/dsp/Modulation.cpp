#include "platform/audiolib/dsp/Modulation.h"

namespace audiolib::dsp {

namespace {
constexpr double kChorusMaxDelayMs = 20.0;
constexpr double kFlangerMaxDelayMs = 4.0;
constexpr double kChorusSweepMs = 10.0;
constexpr double kFlangerSweepMs = 4.0;
// The memory `at` frames before `pos`, between frames read in a straight line. `at` lies
// between 1 and the memory's length, so a plain int conversion gives its whole frames, cheaper
// than one to size_t.
inline float interpolate(const float *memory, std::size_t mask, std::size_t pos, float at) noexcept
{
    const int wholeFrames = static_cast<int>(at);
    const float frac = at - static_cast<float>(wholeFrames);
    const auto whole = static_cast<std::size_t>(wholeFrames);
    const float a = memory[(pos - whole) & mask];
    const float b = memory[(pos - whole - 1) & mask];
    return a + (b - a) * frac;
}

// Both sides of a stretch of stereo frames in one pass, frame by frame: each side's steps wait
// on its previous ones, so the two side by side keep the processor busy. `at` holds each side's
// delay at every frame of the stretch.
void sweepStereo(float *left, float *right, std::size_t mask, std::size_t (&pos)[2],
                 const float *const (&at)[2], const float *feedback, const float *mix, float *p,
                 int count) noexcept
{
    std::size_t posLeft = pos[0], posRight = pos[1];
    for (int i = 0; i < count; ++i, p += 2) {
        const float wetLeft = interpolate(left, mask, posLeft, at[0][i]);
        const float wetRight = interpolate(right, mask, posRight, at[1][i]);
        const float dryLeft = p[0], dryRight = p[1];
        left[posLeft] = dryLeft + feedback[i] * wetLeft;
        right[posRight] = dryRight + feedback[i] * wetRight;
        posLeft = (posLeft + 1) & mask;
        posRight = (posRight + 1) & mask;
        p[0] = dryLeft + (wetLeft - dryLeft) * mix[i];
        p[1] = dryRight + (wetRight - dryRight) * mix[i];
    }
    pos[0] = posLeft;
    pos[1] = posRight;
}

// The same where each side's delay stays within one whole frame, `whole`, of at least the
// stretch's length, and no index passes either end of the memory: every read then lies before
// the stretch's first write and walks on frame by frame, so four frames go side by side.
void glideStereo(float *left, float *right, std::size_t (&pos)[2], const int (&whole)[2],
                 const float *const (&at)[2], const float *feedback, const float *mix, float *p,
                 int count) noexcept
{
    float *const lines[2] = {left, right};
    const float *newer[2];
    const float *older[2];
    float *write[2];
    float wholeFrames[2];
    for (int ch = 0; ch < 2; ++ch) {
        write[ch] = lines[ch] + pos[ch];
        newer[ch] = write[ch] - whole[ch];
        older[ch] = newer[ch] - 1;
        wholeFrames[ch] = static_cast<float>(whole[ch]);
    }
    const auto wet = [&](int ch, int i) {
        const Lanes a = load4(newer[ch] + i), b = load4(older[ch] + i);
        return a + (b - a) * (load4(at[ch] + i) - wholeFrames[ch]);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Lanes wetLeft = wet(0, i), wetRight = wet(1, i);
        Lanes dry[2];
        split(p + 2 * i, dry);
        const Lanes back = load4(feedback + i), wetMix = load4(mix + i);
        store4(write[0] + i, dry[0] + back * wetLeft);
        store4(write[1] + i, dry[1] + back * wetRight);
        join(dry[0] + (wetLeft - dry[0]) * wetMix, dry[1] + (wetRight - dry[1]) * wetMix,
             p + 2 * i);
    }
    for (; i < count; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const float a = newer[ch][i], b = older[ch][i];
            const float wetSide = a + (b - a) * (at[ch][i] - wholeFrames[ch]);
            const float dry = p[2 * i + ch];
            write[ch][i] = dry + feedback[i] * wetSide;
            p[2 * i + ch] = dry + (wetSide - dry) * mix[i];
        }
    }
    pos[0] += static_cast<std::size_t>(count);
    pos[1] += static_cast<std::size_t>(count);
}

} // namespace

Modulation::Modulation(FxType type)
    : Modulation(type, type == FxType::Flanger ? kFlangerDefaults : ModulationParams{})
{}

Modulation::Modulation(FxType type, const ModulationParams &params)
    : EffectWith(type, params)
    , m_live(params)
    , m_sweepMs(sweepMs(type))
    , m_lines{DelayLine(framesFor(maxDelayMs(type) + sweepMs(type), kMaxSampleRate) + 2),
              DelayLine(framesFor(maxDelayMs(type) + sweepMs(type), kMaxSampleRate) + 2)}
{}

double Modulation::maxDelayMs(FxType type)
{
    return type == FxType::Flanger ? kFlangerMaxDelayMs : kChorusMaxDelayMs;
}

double Modulation::sweepMs(FxType type)
{
    return type == FxType::Flanger ? kFlangerSweepMs : kChorusSweepMs;
}

void Modulation::setTargets(bool jump) noexcept
{
    const float framesPerMs = static_cast<float>(m_rate / 1000.0);
    m_mix.aim(m_live.wetDryMix / 100.0f, jump);
    m_feedback.aim(std::clamp(m_live.feedback / 100.0f, -kMaxLoopGain, kMaxLoopGain), jump);
    m_delay.aim(m_live.delay * framesPerMs, jump);
    m_sweep.aim(static_cast<float>(m_sweepMs) * framesPerMs * m_live.depth / 100.0f, jump);
    m_shape.aim(m_live.waveform == ModulationParams::kSine ? 1.0f : 0.0f, jump);
    m_phaseGap.aim(static_cast<float>(m_live.phase - ModulationParams::kPhaseZero) / 4.0f, jump);
    m_frequency.aim(m_live.frequency, jump);
}

float Modulation::lfo(int ch) const noexcept
{
    double phase = m_phase + (ch == 1 ? m_phaseGap.current() : 0.0);
    phase -= std::floor(phase);
    // Both shapes start at their middle and rise, so morphing between them never jumps.
    const auto sine = static_cast<float>(std::sin(2.0 * kPi * phase));
    const double shifted = phase + 0.25 - std::floor(phase + 0.25);
    const auto triangle = static_cast<float>(1.0 - 4.0 * std::fabs(shifted - 0.5));
    return triangle + (sine - triangle) * m_shape.current();
}

void Modulation::process(float *samples, int frames, int channels, double sampleRate) noexcept
{
    const bool fresh = takeParams(m_live);
    if (sampleRate != m_rate) {
        const bool first = m_rate <= 0;
        m_rate = sampleRate;
        m_mix.setTime(sampleRate);
        m_feedback.setTime(sampleRate);
        const double steps = sampleRate / kControlFrames;
        for (Smoothed *s : {&m_delay, &m_sweep, &m_shape, &m_phaseGap, &m_frequency})
            s->setTime(steps);
        setTargets(true);
        if (first) {
            for (int ch = 0; ch < kMaxChannels; ++ch)
                m_lastDelay[ch] = std::max(1.0f, m_delay.current() + m_sweep.current() *
                                                                          0.5f * (1.0f + lfo(ch)));
        }
    } else if (fresh) {
        setTargets(false);
    }

    const float maxDelay = static_cast<float>(m_lines[0].capacity() - 1);
    for (int start = 0; start < frames; start += kControlFrames) {
        const int count = std::min(kControlFrames, frames - start);
        for (Smoothed *s : {&m_delay, &m_sweep, &m_shape, &m_phaseGap, &m_frequency})
            s->next();
        m_phase += m_frequency.current() * count / m_rate;
        m_phase -= std::floor(m_phase);

        // The delay moves in a straight line across the block to where the oscillator is at
        // its end; reading between frames keeps the sweep smooth.
        float delay[kMaxChannels];
        float step[kMaxChannels];
        for (int ch = 0; ch < channels; ++ch) {
            const float end = std::clamp(m_delay.current() + m_sweep.current() * 0.5f *
                                                                  (1.0f + lfo(ch)),
                                         1.0f, maxDelay);
            delay[ch] = m_lastDelay[ch];
            step[ch] = (end - delay[ch]) / static_cast<float>(count);
            m_lastDelay[ch] = end;
        }
        float mix[kControlFrames];
        float feedback[kControlFrames];
        m_mix.fill(mix, count);
        m_feedback.fill(feedback, count);
        if (channels == 2) {
            // Each side's delay at every frame, added up step by step as the frames go (both
            // sides in one loop, so the two chains of additions overlap).
            float at[2][kControlFrames];
            float atLeft = delay[0], atRight = delay[1];
            for (int i = 0; i < count; ++i) {
                at[0][i] = atLeft += step[0];
                at[1][i] = atRight += step[1];
            }
            const std::size_t mask = m_lines[0].mask();
            std::size_t pos[2] = {m_lines[0].position(), m_lines[1].position()};
            // Stretches where each side's delay stays within one whole frame. The steps all go
            // one way, so the block's last delay tells when the whole block is one stretch.
            for (int first = 0, end = 0; first < count; first = end) {
                const int whole[2] = {static_cast<int>(at[0][first]),
                                      static_cast<int>(at[1][first])};
                const auto within = [&](int i) {
                    return static_cast<int>(at[0][i]) == whole[0]
                           && static_cast<int>(at[1][i]) == whole[1];
                };
                end = within(count - 1) ? count : first + 1;
                while (end < count && within(end))
                    ++end;
                const int n = end - first;
                bool gliding = n >= 4;
                for (int ch = 0; ch < 2; ++ch)
                    gliding = gliding && whole[ch] >= n
                              && pos[ch] > static_cast<std::size_t>(whole[ch])
                              && pos[ch] + static_cast<std::size_t>(n) <= mask + 1;
                const float *const from[2] = {at[0] + first, at[1] + first};
                float *const p = samples + (start + first) * 2;
                if (gliding)
                    glideStereo(m_lines[0].data(), m_lines[1].data(), pos, whole, from,
                                feedback + first, mix + first, p, n);
                else
                    sweepStereo(m_lines[0].data(), m_lines[1].data(), mask, pos, from,
                                feedback + first, mix + first, p, n);
                pos[0] &= mask; // a stretch may end right at the end of the memory
                pos[1] &= mask;
            }
            m_lines[0].setPosition(pos[0]);
            m_lines[1].setPosition(pos[1]);
            continue;
        }
        for (int ch = 0; ch < channels; ++ch) {
            float *const memory = m_lines[ch].data();
            const std::size_t mask = m_lines[ch].mask();
            std::size_t pos = m_lines[ch].position();
            float at = delay[ch];
            float *p = samples + start * channels + ch;
            for (int i = 0; i < count; ++i, p += channels) {
                at += step[ch];
                const float wet = interpolate(memory, mask, pos, at);
                const float dry = *p;
                memory[pos] = dry + feedback[i] * wet;
                pos = (pos + 1) & mask;
                *p = dry + (wet - dry) * mix[i];
            }
            m_lines[ch].setPosition(pos);
        }
    }
}

} // namespace audiolib::dsp
