#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

// Building blocks shared by the effects. Everything here may run in the device callback.
namespace audiolib::dsp {

// Delay memory is sized once, on the UI thread, for the fastest device rate we open, so a device
// change never makes the callback allocate.
inline constexpr double kMaxSampleRate = 192000.0;
inline constexpr int kMaxChannels = 2;
// Parameter changes glide over about this time, so a knob never clicks.
inline constexpr double kSmoothingMs = 5.0;
// Coefficients that are costly to compute follow their smoothed parameters once per block of
// this many frames.
inline constexpr int kControlFrames = 32;
inline constexpr double kPi = 3.14159265358979323846;

// Four values side by side (four of a reverb's lines, four frames of a side): the compiler turns
// each operation into one vector instruction, with every lane computed exactly as it would be
// alone.
using Lanes = float __attribute__((vector_size(16)));

inline Lanes load4(const float *p) noexcept
{
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float *p, Lanes v) noexcept
{
    __builtin_memcpy(p, &v, sizeof v);
}

// Four interleaved stereo frames from `frames` into their left and right sides.
inline void split(const float *frames, Lanes (&sides)[2]) noexcept
{
    const Lanes first = load4(frames), second = load4(frames + 4);
    sides[0] = __builtin_shufflevector(first, second, 0, 2, 4, 6);
    sides[1] = __builtin_shufflevector(first, second, 1, 3, 5, 7);
}

// The other way round.
inline void join(Lanes left, Lanes right, float *frames) noexcept
{
    store4(frames, __builtin_shufflevector(left, right, 0, 4, 1, 5));
    store4(frames + 4, __builtin_shufflevector(left, right, 2, 6, 3, 7));
}

inline float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

inline std::size_t nextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// One-pole glide from the current value to a target; it lands on the target exactly, so a
// setting such as a 0 % mix is exact once the glide is over.
class Smoothed
{
public:
    // A new target; `jump` lands on it at once (a new effect, a new device rate).
    void aim(float value, bool jump)
    {
        m_target = value;
        if (jump)
            m_current = value;
    }
    // `steps` per second: the sample rate for per-sample glides, or rate / kControlFrames.
    void setTime(double stepsPerSecond, double ms = kSmoothingMs)
    {
        m_coeff = static_cast<float>(1.0 - std::exp(-1000.0 / (ms * stepsPerSecond)));
    }
    bool moving() const { return m_current != m_target; }
    float current() const { return m_current; }
    float target() const { return m_target; }
    // The next `count` values into `out`; a value at rest is copied, as next() returns it.
    void fill(float *out, int count)
    {
        if (m_current == m_target) {
            std::fill(out, out + count, m_current);
            return;
        }
        for (int i = 0; i < count; ++i)
            out[i] = next();
    }
    float next()
    {
        if (m_current != m_target) {
            const float diff = m_target - m_current;
            m_current += diff * m_coeff;
            if (std::fabs(m_target - m_current) <= 1e-5f * std::max(1.0f, std::fabs(m_target)))
                m_current = m_target;
        }
        return m_current;
    }

private:
    float m_current = 0;
    float m_target = 0;
    float m_coeff = 1;
};

// Very quiet feedback tails would otherwise decay through subnormal numbers, which cost the FPU
// a hundred times more; while a guard lives, such values count as zero.
class DenormalGuard
{
public:
    DenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        m_saved = _mm_getcsr();
        _mm_setcsr(m_saved | 0x8040); // flush to zero, denormals are zero
#elif defined(__aarch64__)
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(m_saved));
        const unsigned long flushed = m_saved | (1UL << 24);
        __asm__ __volatile__("msr fpcr, %0" : : "r"(flushed));
#endif
    }
    ~DenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(m_saved);
#elif defined(__aarch64__)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(m_saved));
#endif
    }
    DenormalGuard(const DenormalGuard &) = delete;
    DenormalGuard &operator=(const DenormalGuard &) = delete;

private:
#if defined(__aarch64__)
    unsigned long m_saved = 0;
#else
    unsigned m_saved = 0;
#endif
};

// A circular delay memory of one channel, a power of two long so wrapping is a mask.
class DelayLine
{
public:
    // UI thread: room for at least `maxDelay` frames of delay.
    explicit DelayLine(std::size_t maxDelay = 1)
        : m_buffer(nextPowerOfTwo(maxDelay + 2), 0.0f)
        , m_mask(m_buffer.size() - 1)
    {}
    std::size_t capacity() const { return m_buffer.size() - 2; }
    void write(float x)
    {
        m_buffer[m_pos] = x;
        m_pos = (m_pos + 1) & m_mask;
    }
    // The value written `delay` frames before the next write (1 = the last one written).
    float read(std::size_t delay) const { return m_buffer[(m_pos - delay) & m_mask]; }
    // For loops that keep the write index in a register: the memory, its index mask and the
    // next write index, which such a loop hands back when it is done.
    float *data() { return m_buffer.data(); }
    std::size_t mask() const { return m_mask; }
    std::size_t position() const { return m_pos; }
    void setPosition(std::size_t pos) { m_pos = pos & m_mask; }

private:
    std::vector<float> m_buffer;
    std::size_t m_mask;
    std::size_t m_pos = 0;
};

// The rate an effect's memory is sized for: the one asked for, within the rates we open. A
// show's echoes hold two seconds each; sized for the fastest rate, a 48 kHz show would zero
// four times the memory it ever reads, and that zeroing is what makes attaching them slow.
inline double memoryRateOf(double sampleRate)
{
    return sampleRate > 0 ? std::min(sampleRate, kMaxSampleRate) : kMaxSampleRate;
}

inline std::size_t framesFor(double ms, double sampleRate)
{
    return static_cast<std::size_t>(std::ceil(ms * sampleRate / 1000.0));
}

} // namespace audiolib::dsp
