#include "DspTestUtil.h"

#include "platform/audiolib/dsp/Modulation.h"

#include <gtest/gtest.h>

using namespace dsptest;
using audiolib::FxType;
using audiolib::ModulationParams;
using audiolib::dsp::Modulation;

// A ramp through a delay comes out as the same ramp, shifted by the delay, even between frames:
// so the delay in frames can be read off every output frame and compared with the oscillator.
TEST(Modulation, DelaySweepsAtTheSetFrequencyShapeDepthAndPhase)
{
    struct Case
    {
        FxType type;
        ModulationParams params;
    };
    using P = ModulationParams;
    const Case cases[] = {
        {FxType::Chorus, {100, 50, 0, 2, P::kSine, 5, P::kPhase90}},
        {FxType::Chorus, {100, 100, 0, 0.5f, P::kTriangle, 20, P::kPhase180}},
        {FxType::Flanger, {100, 50, 0, 5, P::kSine, 1, P::kPhaseZero}},
        {FxType::Flanger, {100, 80, 0, 10, P::kTriangle, 0, P::kPhaseNeg90}},
        {FxType::Flanger, {100, 100, 0, 0, P::kSine, 4, P::kPhaseNeg180}},
    };
    const double rate = 48000;
    const double slope = 4e-6;
    for (const Case &c : cases) {
        const P &p = c.params;
        SCOPED_TRACE(testing::Message() << (c.type == FxType::Chorus ? "chorus " : "flanger ")
                                        << p.frequency << " Hz waveform " << p.waveform);
        Modulation fx(c.type, p);
        const int frames = 4 * static_cast<int>(rate);
        Signal s = silence(frames, 2, rate);
        for (int i = 0; i < frames; ++i)
            s.at(i, 0) = s.at(i, 1) = static_cast<float>(slope * i);
        render(fx, s);

        const double base = p.delay * rate / 1000;
        const double sweep = Modulation::sweepMs(c.type) * rate / 1000 * p.depth / 100;
        const double gap = (p.phase - P::kPhaseZero) / 4.0;
        double worst = 0;
        for (int i = 2000; i < frames; i += 7) {
            for (int ch = 0; ch < 2; ++ch) {
                const double measured = i - s.at(i, ch) / slope;
                double phase = p.frequency * (i + 1) / rate + (ch == 1 ? gap : 0.0);
                phase -= std::floor(phase);
                const double shifted = phase + 0.25 - std::floor(phase + 0.25);
                const double lfo = p.waveform == P::kSine ? std::sin(2 * kPi * phase)
                                                          : 1 - 4 * std::fabs(shifted - 0.5);
                const double expected = std::max(1.0, base + sweep * 0.5 * (1 + lfo));
                worst = std::max(worst, std::fabs(measured - expected));
            }
        }
        // The oscillator is followed in straight lines 32 frames long, which rounds the
        // triangle's corners a little.
        EXPECT_LT(worst, 0.3 + 0.01 * sweep) << "frames off the expected sweep";
    }
}
