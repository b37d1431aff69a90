#pragma once

#include "platform/audiolib/dsp/DspCommon.h"
#include "platform/audiolib/dsp/Effect.h"

namespace audiolib::dsp {

// A feedback delay per side; with pan delay on, each side's repeats feed the other side, so the
// echoes alternate.
class Echo final : public EffectWith<EchoParams>
{
public:
    // The memory holds the longest delay at `memoryRate`, the rate the stream plays at (fixed
    // for its life); at a faster rate the longest delays would be cut short.
    explicit Echo(const EchoParams &params = {}, double memoryRate = kMaxSampleRate);
    void process(float *samples, int frames, int channels, double sampleRate) noexcept override;

    // The feedback loop gain never reaches 1: at 100 % a steady input would pile up without bound.
    static constexpr float kMaxLoopGain = 0.99f;

private:
    // A delay time change cross-fades from the old tap to the new one instead of sweeping, which
    // over two seconds of memory would sound like tape stopping.
    struct Tap
    {
        std::size_t from = 1;
        std::size_t to = 1;
        std::size_t wanted = 1;
        int fadeLeft = 0; // frames until `to` alone is heard
    };

    void setTargets(bool jump) noexcept;
    float readTap(int ch) const noexcept;
    void advanceTap(Tap &tap) noexcept;
    // Whether no tap of these channels cross-fades or waits to move.
    bool steady(int channels) const noexcept;
    // Frames processed from `samples` on, at most `frames`, while steady.
    int steadyBlock(float *samples, int frames, int channels) noexcept;

    static constexpr std::size_t kBlockFrames = 64;

    EchoParams m_live;
    double m_rate = 0;
    int m_fadeFrames = 1;
    Smoothed m_mix;
    Smoothed m_feedback;
    Smoothed m_cross; // 1: each side's repeats feed the other side
    Tap m_taps[kMaxChannels];
    DelayLine m_lines[kMaxChannels];
};

} // namespace audiolib::dsp
