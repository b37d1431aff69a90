/*
 * Checks each effect's parameters against fixed inclusive ranges; the modulation check also needs
 * the kind, because the delay's upper bound comes from Modulation::maxDelayMs.
 */
#include "platform/audiolib/dsp/EffectParams.h"

#include "platform/audiolib/dsp/Modulation.h"

namespace audiolib {

namespace {
// Written so that NaN fails.
template<typename T>
bool within(T value, double low, double high)
{
    // Any comparison with NaN is false, so within(NaN, 0, 1) returns false.
    return value >= low && value <= high;
}
} // namespace

bool isValid(const ParamEqParams &p)
{
    return within(p.center, 80, 16000) && within(p.bandwidth, 1, 36) && within(p.gain, -15, 15);
}

bool isValid(const ReverbParams &p)
{
    return within(p.inGain, -96, 0) && within(p.reverbMix, -96, 0)
           && within(p.reverbTime, 0.001, 3000) && within(p.highFreqRtRatio, 0.001, 0.999);
}

bool isValid(const EchoParams &p)
{
    return within(p.wetDryMix, 0, 100) && within(p.feedback, 0, 100)
           && within(p.leftDelay, 1, 2000) && within(p.rightDelay, 1, 2000)
           && within(p.panDelay, 0, 1);
}

bool isValid(const ModulationParams &p, FxType kind)
{
    // Any other kind fails even with in-range values, since maxDelayMs would give it the chorus
    // limit.
    if (kind != FxType::Chorus && kind != FxType::Flanger)
        return false;
    // Waveform and phase are integer indices: waveform 0..1, phase 0..4.
    return within(p.wetDryMix, 0, 100) && within(p.depth, 0, 100)
           && within(p.feedback, -99, 99) && within(p.frequency, 0, 10)
           && within(p.waveform, ModulationParams::kTriangle, ModulationParams::kSine)
           && within(p.delay, 0, dsp::Modulation::maxDelayMs(kind))
           && within(p.phase, ModulationParams::kPhaseNeg180, ModulationParams::kPhase180);
}

} // namespace audiolib
