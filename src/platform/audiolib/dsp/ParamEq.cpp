#include "platform/audiolib/dsp/ParamEq.h"

namespace audiolib::dsp {

ParamEq::ParamEq(const ParamEqParams &params)
    : EffectWith(FxType::ParamEq, params)
    , m_live(params)
{
    setTargets(true);
}

void ParamEq::setTargets(bool jump) noexcept
{
    m_octave.aim(std::log2(m_live.center), jump);
    m_bandwidth.aim(m_live.bandwidth, jump);
    m_gain.aim(m_live.gain, jump);
}

// The peaking section of the well-known audio equaliser cookbook, bandwidth in octaves between
// the half-gain points.
void ParamEq::updateCoefficients() noexcept
{
    // A centre above the device's band would fold back; keep it below Nyquist.
    const double centre = std::min(std::exp2(double(m_octave.current())), 0.45 * m_rate);
    const double w0 = 2.0 * kPi * centre / m_rate;
    const double sinW0 = std::sin(w0);
    const double octaves = m_bandwidth.current() / 12.0;
    const double alpha = sinW0 * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / sinW0);
    const double a = std::pow(10.0, m_gain.current() / 40.0);
    const double a0 = 1.0 + alpha / a;
    m_b0 = (1.0 + alpha * a) / a0;
    m_b1 = -2.0 * std::cos(w0) / a0;
    m_b2 = (1.0 - alpha * a) / a0;
    m_a1 = m_b1;
    m_a2 = (1.0 - alpha / a) / a0;
}

void ParamEq::process(float *samples, int frames, int channels, double sampleRate) noexcept
{
    bool dirty = false;
    if (takeParams(m_live)) {
        setTargets(false);
        dirty = true;
    }
    if (sampleRate != m_rate) {
        m_rate = sampleRate;
        const double steps = sampleRate / kControlFrames;
        m_octave.setTime(steps);
        m_bandwidth.setTime(steps);
        m_gain.setTime(steps);
        dirty = true;
    }

    for (int start = 0; start < frames; start += kControlFrames) {
        if (dirty || m_octave.moving() || m_bandwidth.moving() || m_gain.moving()) {
            m_octave.next();
            m_bandwidth.next();
            m_gain.next();
            updateCoefficients();
            dirty = false;
        }
        const int end = std::min(frames, start + kControlFrames);
        if (flat(channels))
            continue;
        if (channels == 2)
            filter<2>(samples, start, end);
        else
            filter<1>(samples, start, end);
    }
}

// At 0 dB the section passes its input unchanged once the ring of an earlier boost or cut has
// died away: then it costs nothing, as most bands of a show sit flat.
bool ParamEq::flat(int channels) noexcept
{
    if (m_gain.current() != 0.0f || m_gain.moving())
        return false;
    constexpr double kSilent = 1e-9; // -180 dB
    for (int ch = 0; ch < channels; ++ch) {
        if (std::fabs(m_s1[ch]) > kSilent || std::fabs(m_s2[ch]) > kSilent)
            return false;
    }
    for (int ch = 0; ch < channels; ++ch)
        m_s1[ch] = m_s2[ch] = 0.0;
    return true;
}

// The channels go through the section side by side: each one's recursion waits on its own
// previous result, so interleaving them keeps the FPU busy.
template<int Channels>
void ParamEq::filter(float *samples, int begin, int end) noexcept
{
    double s1[Channels];
    double s2[Channels];
    for (int ch = 0; ch < Channels; ++ch) {
        s1[ch] = m_s1[ch];
        s2[ch] = m_s2[ch];
    }
    for (float *p = samples + begin * Channels; p < samples + end * Channels; p += Channels) {
        for (int ch = 0; ch < Channels; ++ch) {
            const double x = p[ch];
            const double y = m_b0 * x + s1[ch];
            s1[ch] = m_b1 * x - m_a1 * y + s2[ch];
            s2[ch] = m_b2 * x - m_a2 * y;
            p[ch] = static_cast<float>(y);
        }
    }
    for (int ch = 0; ch < Channels; ++ch) {
        m_s1[ch] = s1[ch];
        m_s2[ch] = s2[ch];
    }
}

} // namespace audiolib::dsp
