#include "platform/audiolib/dsp/Reverb.h"

namespace audiolib::dsp {

namespace {
// Mutually prime-ish lengths, so the lines' echoes do not pile up on common multiples.
constexpr std::array<double, Reverb::kLines> kLineMs = {29.7, 37.1, 41.1, 43.7,
                                                        53.3, 59.9, 67.7, 73.1};
constexpr std::array<double, 2> kDiffuserMs = {4.77, 3.59};
constexpr float kDiffusion = 0.6f;
// At the lowest ratios the low-pass alone would take everything but the lowest hum out of the
// tail; its corner stays at or above this.
constexpr double kMinDampingHz = 1500.0;
constexpr float kInputScale = 0.35f;
constexpr float kOutputScale = 0.5f;

// In-place fast Walsh-Hadamard transform of eight values, scaled to stay orthogonal; written
// out, as the compiler does not unroll the butterfly loops into straight vector code.
void hadamard8(std::array<float, Reverb::kLines> &v) noexcept
{
    const float a0 = v[0] + v[1], a1 = v[0] - v[1], a2 = v[2] + v[3], a3 = v[2] - v[3];
    const float a4 = v[4] + v[5], a5 = v[4] - v[5], a6 = v[6] + v[7], a7 = v[6] - v[7];
    const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    const float scale = 0.35355339f; // 1 / sqrt(8)
    v = {(b0 + b4) * scale, (b1 + b5) * scale, (b2 + b6) * scale, (b3 + b7) * scale,
         (b0 - b4) * scale, (b1 - b5) * scale, (b2 - b6) * scale, (b3 - b7) * scale};
}

} // namespace

Reverb::Reverb(const ReverbParams &params)
    : EffectWith(FxType::Reverb, params)
    , m_live(params)
{
    const std::size_t tankFrames =
        nextPowerOfTwo(framesFor(*std::max_element(kLineMs.begin(), kLineMs.end()),
                                 kMaxSampleRate) + 1);
    m_tank.assign(tankFrames * kLines, 0.0f);
    m_tankMask = tankFrames - 1;
    for (int i = 0; i < 2; ++i)
        m_diffusers[i] = DelayLine(framesFor(kDiffuserMs[i], kMaxSampleRate));
    setTargets(true);
}

void Reverb::setTargets(bool jump) noexcept
{
    m_inGain.aim(dbToGain(m_live.inGain), jump);
    m_mix.aim(dbToGain(m_live.reverbMix), jump);
    m_time.aim(m_live.reverbTime, jump);
    m_hfRatio.aim(m_live.highFreqRtRatio, jump);
}

void Reverb::updateLoss() noexcept
{
    const double timeSeconds = m_time.current() / 1000.0;
    const double hfTimeSeconds = timeSeconds * m_hfRatio.current();
    const double maxPole = std::exp(-2.0 * kPi * kMinDampingHz / m_rate);
    for (int i = 0; i < kLines; ++i) {
        const double seconds = static_cast<double>(m_lengths[i]) / m_rate;
        // -60 dB over the reverb time, spread over the passes through this line.
        const double low = std::pow(10.0, -3.0 * seconds / timeSeconds);
        const double high = std::pow(10.0, -3.0 * seconds / hfTimeSeconds);
        // One-pole low-pass with gain 1 at DC and high/low at Nyquist.
        const double ratio = low > 0 ? high / low : 0.0;
        const double pole = std::min((1.0 - ratio) / (1.0 + ratio), maxPole);
        m_loss[i] = static_cast<float>(low);
        m_damping[i] = static_cast<float>(pole);
    }
}

void Reverb::process(float *samples, int frames, int channels, double sampleRate) noexcept
{
    const bool fresh = takeParams(m_live);
    bool dirty = false;
    if (sampleRate != m_rate) {
        m_rate = sampleRate;
        m_inGain.setTime(sampleRate);
        m_mix.setTime(sampleRate);
        m_time.setTime(sampleRate / kControlFrames);
        m_hfRatio.setTime(sampleRate / kControlFrames);
        for (int i = 0; i < kLines; ++i)
            m_lengths[i] = std::min(framesFor(kLineMs[i], sampleRate), m_tankMask);
        for (int i = 0; i < 2; ++i)
            m_diffuserLengths[i] =
                std::min(framesFor(kDiffuserMs[i], sampleRate), m_diffusers[i].capacity());
        setTargets(true);
        dirty = true;
    } else if (fresh) {
        setTargets(false);
    }

    float *const tank = m_tank.data();
    const std::size_t mask = m_tankMask;
    std::size_t pos = m_tankPos;
    std::array<float, kLines> lowpass = m_lowpass;
    for (int start = 0; start < frames; start += kControlFrames) {
        if (dirty || m_time.moving() || m_hfRatio.moving()) {
            m_time.next();
            m_hfRatio.next();
            updateLoss();
            dirty = false;
        }
        const std::array<float, kLines> loss = m_loss;
        const std::array<float, kLines> damping = m_damping;
        std::array<std::size_t, kLines> lengths = m_lengths;
        const int end = std::min(frames, start + kControlFrames);
        float *frame = samples + start * channels;
        for (int n = start; n < end; ++n, frame += channels) {
            const float inGain = m_inGain.next();
            const float mix = m_mix.next();
            float in = frame[0];
            if (channels == 2)
                in = 0.5f * (in + frame[1]);
            in *= inGain * kInputScale;
            for (int d = 0; d < 2; ++d) {
                const float delayed = m_diffusers[d].read(m_diffuserLengths[d]);
                const float v = in + kDiffusion * delayed;
                m_diffusers[d].write(v);
                in = delayed - kDiffusion * v;
            }

            std::array<float, kLines> taps;
            for (int i = 0; i < kLines; ++i) {
                const float x = tank[((pos - lengths[i]) & mask) * kLines + i] * loss[i];
                lowpass[i] = x + (lowpass[i] - x) * damping[i];
                taps[i] = lowpass[i];
            }
            const float left = (taps[0] - taps[2] + taps[4] - taps[6]) * kOutputScale;
            const float right = (taps[1] - taps[3] + taps[5] - taps[7]) * kOutputScale;
            hadamard8(taps);
            float *write = tank + pos * kLines;
            for (int i = 0; i < kLines; ++i)
                write[i] = taps[i] + ((i & 1) ? -in : in);
            pos = (pos + 1) & mask;

            if (channels == 2) {
                frame[0] = frame[0] * inGain + left * mix;
                frame[1] = frame[1] * inGain + right * mix;
            } else {
                frame[0] = frame[0] * inGain + 0.5f * (left + right) * mix;
            }
        }
    }
    m_tankPos = pos;
    m_lowpass = lowpass;
}

} // namespace audiolib::dsp
