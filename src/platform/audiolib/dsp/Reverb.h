#pragma once

#include "platform/audiolib/dsp/DspCommon.h"
#include "platform/audiolib/dsp/Effect.h"

#include <array>

namespace audiolib::dsp {

// A feedback delay network: eight delay lines mixed by an orthogonal matrix, each with a loss
// set so that the tail falls by 60 dB in the reverb time, and a low-pass that makes the highs
// die away faster by the high-frequency ratio. Two all-passes before it thicken the onset.
// The output is the input at `inGain` plus the tail at `reverbMix`.
class Reverb final : public EffectWith<ReverbParams>
{
public:
    // The lines are long enough for `memoryRate`, the rate the stream plays at (fixed for its
    // life); at a faster rate they would be cut short.
    explicit Reverb(const ReverbParams &params = {}, double memoryRate = kMaxSampleRate);
    void process(float *samples, int frames, int channels, double sampleRate) noexcept override;

    static constexpr int kLines = 8;

private:
    void setTargets(bool jump) noexcept;
    void updateLoss() noexcept;

    ReverbParams m_live;
    double m_rate = 0;
    Smoothed m_inGain;
    Smoothed m_mix;
    Smoothed m_time;    // ms, per control block
    Smoothed m_hfRatio; // per control block
    std::array<std::size_t, kLines> m_lengths{};
    std::array<float, kLines> m_loss{};    // gain per pass at low frequencies
    std::array<float, kLines> m_damping{}; // low-pass pole per pass
    std::array<float, kLines> m_lowpass{}; // low-pass state
    // Each line has its own stretch of one memory, so a block reads and writes every line in
    // order; only as much of each stretch as the device's rate needs is used, which keeps a
    // show's reverbs in the processor's cache.
    std::vector<float> m_tank;
    std::size_t m_lineFrames = 0; // each line's stretch
    std::size_t m_tankMask = 0;   // in frames, for the current rate
    std::size_t m_tankPos = 0;
    std::array<std::size_t, 2> m_diffuserLengths{};
    std::array<DelayLine, 2> m_diffusers;
    // Frames a block may hold: no more than the shortest delay, so nothing a block reads was
    // written by that same block.
    int m_blockFrames = 1;
};

} // namespace audiolib::dsp
