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

// Lanes 2, 3, 0, 1.
Lanes swapPairs(Lanes v) noexcept
{
    return __builtin_shufflevector(v, v, 2, 3, 0, 1);
}

// Rows of four in, columns out.
void transpose4(Lanes r0, Lanes r1, Lanes r2, Lanes r3, Lanes *out) noexcept
{
    const Lanes t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const Lanes t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const Lanes t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const Lanes t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Fast Walsh-Hadamard transform of the eight lines, scaled to stay orthogonal. A difference is
// taken as the sum with the negated value, which is the same number to the last bit.
void hadamard8(Lanes lo, Lanes hi, Lanes &outLo, Lanes &outHi) noexcept
{
    const auto butterflies = [](Lanes v) {
        // (v0 + v1, v0 - v1, v2 + v3, v2 - v3)
        const Lanes p = __builtin_shufflevector(v, v, 0, 0, 2, 2);
        const Lanes q = __builtin_shufflevector(v, v, 1, 1, 3, 3);
        const Lanes a = p + q * Lanes{1, -1, 1, -1};
        // (a0 + a2, a1 + a3, a0 - a2, a1 - a3)
        const Lanes r = __builtin_shufflevector(a, a, 0, 1, 0, 1);
        const Lanes s = __builtin_shufflevector(a, a, 2, 3, 2, 3);
        return r + s * Lanes{1, 1, -1, -1};
    };
    const Lanes b = butterflies(lo), c = butterflies(hi);
    const float scale = 0.35355339f; // 1 / sqrt(8)
    outLo = (b + c) * scale;
    outHi = (b - c) * scale;
}

} // namespace

Reverb::Reverb(const ReverbParams &params, double memoryRate)
    : EffectWith(FxType::Reverb, params)
    , m_live(params)
{
    memoryRate = memoryRateOf(memoryRate);
    m_lineFrames = nextPowerOfTwo(
        framesFor(*std::max_element(kLineMs.begin(), kLineMs.end()), memoryRate) + 1);
    m_tank.assign(m_lineFrames * kLines, 0.0f);
    m_tankMask = m_lineFrames - 1;
    for (int i = 0; i < 2; ++i)
        m_diffusers[i] = DelayLine(framesFor(kDiffuserMs[i], memoryRate));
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
        std::size_t longest = 1;
        std::size_t shortest = kControlFrames;
        for (int i = 0; i < kLines; ++i) {
            m_lengths[i] = std::min(framesFor(kLineMs[i], sampleRate), m_lineFrames - 1);
            longest = std::max(longest, m_lengths[i]);
            shortest = std::min(shortest, m_lengths[i]);
        }
        m_tankMask = std::min(nextPowerOfTwo(longest + 1), m_lineFrames) - 1;
        for (int i = 0; i < 2; ++i) {
            m_diffuserLengths[i] =
                std::min(framesFor(kDiffuserMs[i], sampleRate), m_diffusers[i].capacity());
            shortest = std::min(shortest, m_diffuserLengths[i]);
        }
        m_blockFrames = static_cast<int>(std::max<std::size_t>(1, shortest));
        setTargets(true);
        dirty = true;
    } else if (fresh) {
        setTargets(false);
    }

    float *const tank = m_tank.data();
    const std::size_t lineFrames = m_lineFrames;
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
        const std::array<std::size_t, kLines> lengths = m_lengths;
        const int controlEnd = std::min(frames, start + kControlFrames);
        for (int first = start, count = 0; first < controlEnd; first += count) {
            // A block also ends where a line's reading or writing would wrap round its ring,
            // so each line is read and written straight on.
            std::size_t room = std::min<std::size_t>(std::size_t(m_blockFrames),
                                                     std::size_t(controlEnd - first));
            room = std::min(room, mask + 1 - pos);
            const float *reads[kLines];
            float *writes[kLines];
            for (int i = 0; i < kLines; ++i) {
                const std::size_t at = (pos - lengths[i]) & mask;
                room = std::min(room, mask + 1 - at);
                reads[i] = tank + i * lineFrames + at;
                writes[i] = tank + i * lineFrames + pos;
            }
            for (int d = 0; d < 2; ++d) {
                const DelayLine &line = m_diffusers[d];
                const std::size_t at = line.position();
                room = std::min(room, line.mask() + 1 - at);
                room = std::min(room, line.mask() + 1 - ((at - m_diffuserLengths[d]) & line.mask()));
            }
            count = static_cast<int>(room);
            float *const block = samples + first * channels;
            float inGain[kControlFrames];
            float mix[kControlFrames];
            float in[kControlFrames];
            m_inGain.fill(inGain, count);
            m_mix.fill(mix, count);
            for (int n = 0; n < count; ++n) {
                float x = block[n * channels];
                if (channels == 2)
                    x = 0.5f * (x + block[n * channels + 1]);
                in[n] = x * (inGain[n] * kInputScale);
            }
            // No delay is shorter than the block, so each stage can take the whole block in
            // turn: what it reads was written before the block began.
            for (int d = 0; d < 2; ++d) {
                DelayLine &line = m_diffusers[d];
                const std::size_t at = line.position();
                float *const write = line.data() + at;
                const float *const read =
                    line.data() + ((at - m_diffuserLengths[d]) & line.mask());
                for (int n = 0; n < count; ++n) {
                    const float delayed = read[n];
                    const float v = in[n] + kDiffusion * delayed;
                    write[n] = v;
                    in[n] = delayed - kDiffusion * v;
                }
                line.setPosition(at + std::size_t(count));
            }

            float left[kControlFrames];
            float right[kControlFrames];
            const Lanes lossLo = load4(loss.data()), lossHi = load4(loss.data() + 4);
            const Lanes dampLo = load4(damping.data()), dampHi = load4(damping.data() + 4);
            Lanes lowLo = load4(lowpass.data()), lowHi = load4(lowpass.data() + 4);
            // One frame through the network: the lines' values in, their next values out.
            const auto step = [&](int n, Lanes xLo, Lanes xHi, Lanes &wLo, Lanes &wHi) {
                xLo *= lossLo;
                xHi *= lossHi;
                lowLo = xLo + (lowLo - xLo) * dampLo;
                lowHi = xHi + (lowHi - xHi) * dampHi;
                // Lane 0 ends as taps 0 - 2 + 4 - 6, lane 1 as taps 1 - 3 + 5 - 7.
                const Lanes sides =
                    (lowLo - swapPairs(lowLo) + lowHi - swapPairs(lowHi)) * kOutputScale;
                left[n] = sides[0];
                right[n] = sides[1];
                Lanes outLo, outHi;
                hadamard8(lowLo, lowHi, outLo, outHi);
                const Lanes input = Lanes{1, -1, 1, -1} * in[n];
                wLo = outLo + input;
                wHi = outHi + input;
            };
            // Four frames at a time, turned between four frames of a line and one frame of
            // four lines.
            int n = 0;
            for (; n + 4 <= count; n += 4) {
                Lanes x[8], w[8];
                for (int half = 0; half < 2; ++half) {
                    transpose4(load4(reads[4 * half] + n), load4(reads[4 * half + 1] + n),
                               load4(reads[4 * half + 2] + n), load4(reads[4 * half + 3] + n),
                               x + 4 * half);
                }
                for (int k = 0; k < 4; ++k)
                    step(n + k, x[k], x[4 + k], w[k], w[4 + k]);
                Lanes out[8];
                transpose4(w[0], w[1], w[2], w[3], out);
                transpose4(w[4], w[5], w[6], w[7], out + 4);
                for (int i = 0; i < kLines; ++i)
                    store4(writes[i] + n, out[i]);
            }
            for (; n < count; ++n) {
                Lanes wLo, wHi;
                step(n, Lanes{reads[0][n], reads[1][n], reads[2][n], reads[3][n]},
                     Lanes{reads[4][n], reads[5][n], reads[6][n], reads[7][n]}, wLo, wHi);
                for (int i = 0; i < 4; ++i) {
                    writes[i][n] = wLo[i];
                    writes[i + 4][n] = wHi[i];
                }
            }
            store4(lowpass.data(), lowLo);
            store4(lowpass.data() + 4, lowHi);
            pos = (pos + count) & mask;

            if (channels == 2) {
                for (int n = 0; n < count; ++n) {
                    float *frame = block + n * 2;
                    frame[0] = frame[0] * inGain[n] + left[n] * mix[n];
                    frame[1] = frame[1] * inGain[n] + right[n] * mix[n];
                }
            } else {
                for (int n = 0; n < count; ++n)
                    block[n] = block[n] * inGain[n] + 0.5f * (left[n] + right[n]) * mix[n];
            }
        }
    }
    m_tankPos = pos;
    m_lowpass = lowpass;
}

} // namespace audiolib::dsp
