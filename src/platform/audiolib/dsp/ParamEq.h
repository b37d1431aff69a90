#pragma once

#include "platform/audiolib/dsp/DspCommon.h"
#include "platform/audiolib/dsp/Effect.h"

namespace audiolib::dsp {

// One peaking band of the parametric equaliser: a second-order section whose coefficients follow
// the smoothed centre, bandwidth and gain.
class ParamEq final : public EffectWith<ParamEqParams>
{
public:
    explicit ParamEq(const ParamEqParams &params = {});
    void process(float *samples, int frames, int channels, double sampleRate) noexcept override;

private:
    void setTargets(bool jump) noexcept;
    void updateCoefficients() noexcept;
    bool flat(int channels) noexcept;
    template<int Channels>
    void filter(float *samples, int begin, int end) noexcept;

    ParamEqParams m_live;
    double m_rate = 0;
    // The centre glides in octaves, so a sweep sounds even.
    Smoothed m_octave;
    Smoothed m_bandwidth;
    Smoothed m_gain;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    // Double precision state: low bands at high rates sit so close to the unit circle that
    // single precision would add audible noise.
    double m_s1[kMaxChannels] = {};
    double m_s2[kMaxChannels] = {};
};

} // namespace audiolib::dsp
