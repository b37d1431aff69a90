/*
 * Builds test signals (silence, a sine, a unit impulse, seeded noise) as interleaved float buffers
 * that carry their channel count and rate, runs them through any object with a process(samples,
 * frames, channels, rate) method, and measures the result. The sample for frame f, channel c sits
 * at f * channels + c; at(), render() and peak() all index that way.
 */
#pragma once

#include "platform/audiolib/dsp/Effect.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Signals and measurements for rendering effects offline, frame-exact.
namespace dsptest {

inline constexpr double kPi = 3.14159265358979323846;

// Interleaved buffer of `frames` frames.
struct Signal
{
    std::vector<float> samples;
    int channels = 1;
    double rate = 48000;

    // Rounds down if the sample count is not a whole number of frames.
    int frames() const { return static_cast<int>(samples.size()) / channels; }
    float &at(int frame, int ch) { return samples[frame * channels + ch]; }
    float at(int frame, int ch) const { return samples[frame * channels + ch]; }
};

inline Signal silence(int frames, int channels, double rate)
{
    return Signal{std::vector<float>(static_cast<std::size_t>(frames) * channels, 0.0f), channels,
                  rate};
}

inline Signal sine(double hz, float amplitude, int frames, int channels, double rate)
{
    Signal s = silence(frames, channels, rate);
    for (int i = 0; i < frames; ++i) {
        for (int ch = 0; ch < channels; ++ch)
            s.at(i, ch) = amplitude * static_cast<float>(std::sin(2 * kPi * hz * i / rate));
    }
    return s;
}

inline Signal impulse(int frames, int channels, double rate)
{
    Signal s = silence(frames, channels, rate);
    for (int ch = 0; ch < channels; ++ch)
        s.at(0, ch) = 1.0f;
    return s;
}

// Repeatable white noise in -amplitude..amplitude.
inline Signal noise(int frames, int channels, double rate, float amplitude = 1.0f,
                    std::uint32_t seed = 1)
{
    Signal s = silence(frames, channels, rate);
    for (float &x : s.samples) {
        // Linear congruential step that wraps modulo 2^32; the top 24 bits over 2^23 fall in 0..2,
        // so shifting by one gives -1 up to just under 1.
        seed = seed * 1664525u + 1013904223u;
        x = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

// Runs the signal through the effect in device-sized blocks, as the callback would.
template<typename Processor>
void render(Processor &fx, Signal &s, int begin = 0, int end = -1, int block = 256)
{
    if (end < 0)
        end = s.frames();
    for (int at = begin; at < end; at += block) {
        // The last block is shorter. For example, 1000 frames in blocks of 256 gives 256, 256, 256
        // and then 232.
        const int n = std::min(block, end - at);
        fx.process(s.samples.data() + static_cast<std::size_t>(at) * s.channels, n, s.channels,
                   s.rate);
    }
}

// Amplitude of the component at `hz` in frames [begin, end) of one channel.
inline double amplitudeAt(const Signal &s, int ch, double hz, int begin, int end)
{
    double re = 0;
    double im = 0;
    for (int i = begin; i < end; ++i) {
        const double w = 2 * kPi * hz * i / s.rate;
        re += s.at(i, ch) * std::cos(w);
        im += s.at(i, ch) * std::sin(w);
    }
    // Over whole cycles, a sine of amplitude A correlates to a magnitude of about A * N / 2, so
    // doubling and dividing by N gives back A.
    return 2 * std::hypot(re, im) / (end - begin);
}

inline double toDb(double ratio)
{
    return 20 * std::log10(ratio);
}

inline float peak(const Signal &s, int begin, int end)
{
    float p = 0;
    // Spans every channel of frames [begin, end), and returns 0 for an empty range.
    for (int i = begin * s.channels; i < end * s.channels; ++i)
        p = std::max(p, std::fabs(s.samples[i]));
    return p;
}

} // namespace dsptest
