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

// Fast Walsh-Hadamard transform of the eight lines (four frames of each side by side), scaled
// to stay orthogonal.
void hadamard8(const Lanes (&v)[Reverb::kLines], Lanes (&out)[Reverb::kLines]) noexcept
{
    const auto butterflies = [](const Lanes *u, Lanes *b) {
        const Lanes sum01 = u[0] + u[1], difference01 = u[0] - u[1];
        const Lanes sum23 = u[2] + u[3], difference23 = u[2] - u[3];
        b[0] = sum01 + sum23;
        b[1] = difference01 + difference23;
        b[2] = sum01 - sum23;
        b[3] = difference01 - difference23;
    };
    Lanes b[4], c[4];
    butterflies(v, b);
    butterflies(v + 4, c);
    const float scale = 0.35355339f; // 1 / sqrt(8)
    for (int i = 0; i < 4; ++i) {
        out[i] = (b[i] + c[i]) * scale;
        out[i + 4] = (b[i] - c[i]) * scale;
    }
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
            float in[kControlFrames + 4]; // room for the last lanes' padding
            m_inGain.fill(inGain, count);
            m_mix.fill(mix, count);
            int quads = 0; // stereo frames taken four at a time, both sides in lanes
            if (channels == 2) {
                for (; quads + 4 <= count; quads += 4) {
                    Lanes sides[2];
                    split(block + 2 * quads, sides);
                    store4(in + quads, 0.5f * (sides[0] + sides[1])
                                           * (load4(inGain + quads) * kInputScale));
                }
            }
            for (int n = quads; n < count; ++n) {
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

            // Each line's low-pass waits on its value at the frame before: there the lines go
            // side by side in lanes. The mixing after it takes each frame on its own: there four
            // frames go side by side, one line at a time, so the matrix takes no shuffles and
            // each line is written straight on.
            const Lanes lossLo = load4(loss.data()), lossHi = load4(loss.data() + 4);
            const Lanes dampLo = load4(damping.data()), dampHi = load4(damping.data() + 4);
            Lanes lowLo = load4(lowpass.data()), lowHi = load4(lowpass.data() + 4);
            const auto lowPass = [&](Lanes xLo, Lanes xHi) {
                xLo *= lossLo;
                xHi *= lossHi;
                lowLo = xLo + (lowLo - xLo) * dampLo;
                lowHi = xHi + (lowHi - xHi) * dampHi;
            };
            float left[kControlFrames + 4];
            float right[kControlFrames + 4];
            // Frames `m` on (at most four of them, `v` holding each line's) through the matrix.
            const auto mix4 = [&](const Lanes (&v)[kLines], int m) {
                // Taps 0 - 2 + 4 - 6 to the left, 1 - 3 + 5 - 7 to the right.
                store4(left + m, (v[0] - v[2] + v[4] - v[6]) * kOutputScale);
                store4(right + m, (v[1] - v[3] + v[5] - v[7]) * kOutputScale);
                Lanes w[kLines];
                hadamard8(v, w);
                // The input joins every line, with alternating signs.
                const Lanes input = load4(in + m);
                for (int i = 0; i < kLines; ++i)
                    w[i] = i % 2 == 0 ? w[i] + input : w[i] - input;
                if (m + 4 <= count) {
                    for (int i = 0; i < kLines; ++i)
                        store4(writes[i] + m, w[i]);
                } else {
                    for (int i = 0; i < kLines; ++i) {
                        float last[4];
                        store4(last, w[i]);
                        std::copy(last, last + (count - m), writes[i] + m);
                    }
                }
            };
            int n = 0;
            for (; n + 4 <= count; n += 4) {
                Lanes x[8], lo[4], hi[4];
                for (int half = 0; half < 2; ++half) {
                    transpose4(load4(reads[4 * half] + n), load4(reads[4 * half + 1] + n),
                               load4(reads[4 * half + 2] + n), load4(reads[4 * half + 3] + n),
                               x + 4 * half);
                }
                for (int k = 0; k < 4; ++k) {
                    lowPass(x[k], x[4 + k]);
                    lo[k] = lowLo;
                    hi[k] = lowHi;
                }
                Lanes lines[kLines];
                transpose4(lo[0], lo[1], lo[2], lo[3], lines);
                transpose4(hi[0], hi[1], hi[2], hi[3], lines + 4);
                mix4(lines, n);
            }
            if (n < count) {
                float lows[kLines][4] = {};
                for (int k = 0; n + k < count; ++k) {
                    const int f = n + k;
                    lowPass(Lanes{reads[0][f], reads[1][f], reads[2][f], reads[3][f]},
                            Lanes{reads[4][f], reads[5][f], reads[6][f], reads[7][f]});
                    for (int i = 0; i < 4; ++i) {
                        lows[i][k] = lowLo[i];
                        lows[i + 4][k] = lowHi[i];
                    }
                }
                Lanes lines[kLines];
                for (int i = 0; i < kLines; ++i)
                    lines[i] = load4(lows[i]);
                std::fill(in + count, in + n + 4, 0.0f);
                mix4(lines, n);
            }
            store4(lowpass.data(), lowLo);
            store4(lowpass.data() + 4, lowHi);
            pos = (pos + count) & mask;

            if (channels == 2) {
                for (int n = 0; n < quads; n += 4) {
                    Lanes sides[2];
                    split(block + 2 * n, sides);
                    const Lanes gain = load4(inGain + n), tail = load4(mix + n);
                    join(sides[0] * gain + load4(left + n) * tail,
                         sides[1] * gain + load4(right + n) * tail, block + 2 * n);
                }
                for (int n = quads; n < count; ++n) {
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
