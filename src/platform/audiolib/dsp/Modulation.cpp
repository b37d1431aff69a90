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
            // Both sides in one pass: each side's steps wait on its previous ones, so the
            // two side by side keep the processor busy.
            float *const left = m_lines[0].data();
            float *const right = m_lines[1].data();
            const std::size_t mask = m_lines[0].mask();
            std::size_t posLeft = m_lines[0].position(), posRight = m_lines[1].position();
            float atLeft = delay[0], atRight = delay[1];
            float *p = samples + start * 2;
            for (int i = 0; i < count; ++i, p += 2) {
                atLeft += step[0];
                atRight += step[1];
                const float wetLeft = interpolate(left, mask, posLeft, atLeft);
                const float wetRight = interpolate(right, mask, posRight, atRight);
                const float dryLeft = p[0], dryRight = p[1];
                left[posLeft] = dryLeft + feedback[i] * wetLeft;
                right[posRight] = dryRight + feedback[i] * wetRight;
                posLeft = (posLeft + 1) & mask;
                posRight = (posRight + 1) & mask;
                p[0] = dryLeft + (wetLeft - dryLeft) * mix[i];
                p[1] = dryRight + (wetRight - dryRight) * mix[i];
            }
            m_lines[0].setPosition(posLeft);
            m_lines[1].setPosition(posRight);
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
