/*
 * Checks reverb length and levels from impulse responses. measuredReverbMs renders an impulse for
 * twice the set time plus half a second. It sums the squared output of both channels backwards
 * from the end, starting at frame 1 so the frame carrying the dry impulse is left out. It then
 * times the fall from -5 dB to -25 dB and multiplies it by three.
 */
#include "DspTestUtil.h"

#include "platform/audiolib/dsp/Reverb.h"

#include <gtest/gtest.h>

using namespace dsptest;
using audiolib::ReverbParams;
using audiolib::dsp::Reverb;

namespace {

// Reverb time measured from an impulse: the backward-integrated energy's fall from -5 to -25 dB,
// extended to 60 dB.
double measuredReverbMs(const ReverbParams &params, double rate)
{
    Reverb reverb(params);
    Signal s = impulse(static_cast<int>(rate * (params.reverbTime / 1000.0 * 2 + 0.5)), 2, rate);
    render(reverb, s);
    std::vector<double> energy(s.frames() + 1, 0.0);
    for (int i = s.frames() - 1; i >= 1; --i)
        energy[i] = energy[i + 1] + s.at(i, 0) * s.at(i, 0) + s.at(i, 1) * s.at(i, 1);
    const double total = energy[1];
    int at5 = -1;
    int at25 = -1;
    for (int i = 1; i < s.frames(); ++i) {
        const double db = 10 * std::log10(energy[i] / total);
        if (at5 < 0 && db <= -5)
            at5 = i;
        if (at25 < 0 && db <= -25)
            at25 = i;
    }
    // Twenty dB times three gives 60 dB. For example, at5 = 4410 and at25 = 8820 at 44100 Hz give
    // 4410·3·1000/44100 = 300 ms. A tail that never falls to -25 dB returns 1e9 so the near-check
    // fails.
    return at25 < 0 ? 1e9 : (at25 - at5) * 3 * 1000.0 / rate;
}

} // namespace

TEST(Reverb, TailLastsTheSetReverbTime)
{
    double previous = 0;
    for (const float ms : {300.0f, 1000.0f, 2500.0f}) {
        for (const float ratio : {0.001f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << ms << " ms, ratio " << ratio);
            const double measured = measuredReverbMs({0, 0, ms, ratio}, 44100);
            EXPECT_NEAR(measured, ms, ms * 0.25);
            // previous is the 0.5-ratio measurement at the prior time, so each set time must
            // measure longer than the last; it starts at 0.
            EXPECT_GT(measured, previous);
        }
        previous = measuredReverbMs({0, 0, ms, 0.5f}, 44100);
    }
}

TEST(Reverb, InputGainAndMixSetDryAndTailLevels)
{
    Reverb reverb({-6, -20, 500, 0.5f});
    Signal s = impulse(44100, 1, 44100);
    render(reverb, s);
    // The dry impulse leaves at the input gain; the tail, at -20 dB mix, stays well below it.
    EXPECT_NEAR(s.at(0, 0), 0.501187f, 1e-5f);
    EXPECT_GT(peak(s, 1, s.frames()), 0.0f);
    // A mix of -20 dB is a factor of 0.1; the bound is half of that.
    EXPECT_LT(peak(s, 1, s.frames()), 0.1f * 0.5f);
}
