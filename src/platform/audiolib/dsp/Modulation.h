#pragma once

#include "platform/audiolib/dsp/DspCommon.h"
#include "platform/audiolib/dsp/Effect.h"

namespace audiolib::dsp {

// Chorus and flanger: a short delay whose length a low-frequency oscillator sweeps from `delay`
// up to `delay` plus `depth` per cent of the kind's sweep width, with feedback around it. The
// right channel's oscillator runs `phase` ahead of the left one's.
class Modulation final : public EffectWith<ModulationParams>
{
public:
    // `type` is FxType::Chorus or FxType::Flanger.
    explicit Modulation(FxType type);
    Modulation(FxType type, const ModulationParams &params);
    void process(float *samples, int frames, int channels, double sampleRate) noexcept override;

    static double maxDelayMs(FxType type);
    static double sweepMs(FxType type);
    // The loop gain at ±99 %, the end of the range.
    static constexpr float kMaxLoopGain = 0.99f;

private:
    void setTargets(bool jump) noexcept;
    // LFO value -1..1 of one channel at the current oscillator phase.
    float lfo(int ch) const noexcept;

    ModulationParams m_live;
    double m_rate = 0;
    double m_sweepMs;
    double m_phase = 0; // oscillator phase of the left channel, 0..1
    Smoothed m_mix;
    Smoothed m_feedback;
    // Per control block: changes of these would otherwise jump the delay and click.
    Smoothed m_delay;     // frames
    Smoothed m_sweep;     // frames
    Smoothed m_shape;     // 0 triangle .. 1 sine
    Smoothed m_phaseGap;  // right channel ahead of the left, in cycles
    Smoothed m_frequency; // Hz
    float m_lastDelay[kMaxChannels] = {};
    DelayLine m_lines[kMaxChannels];
};

} // namespace audiolib::dsp
