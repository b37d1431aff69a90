/*
 * Measures one ParamEq band and checks it. gainDb runs a fresh band over a one-second sine at 0.25
 * and reads the amplitude over the second half, once the filter has settled. It reports the
 * channel whose dB differs most from 0. The band must reach its gain at the centre and stay within
 * 1 dB two octaves away. At zero gain it must pass samples unchanged, both at once and after a
 * spell of gain has rung out.
 */
#include "DspTestUtil.h"

#include "platform/audiolib/dsp/ParamEq.h"

#include <gtest/gtest.h>

using namespace dsptest;
using audiolib::ParamEqParams;
using audiolib::dsp::ParamEq;

namespace {

struct BandCase
{
    ParamEqParams band;
    double rate;
    int channels;
};

// Steady-state gain in dB of a band at one frequency.
double gainDb(const BandCase &c, double hz)
{
    ParamEq eq(c.band);
    const int frames = static_cast<int>(c.rate); // one second; the last half is measured
    Signal s = sine(hz, 0.25f, frames, c.channels, c.rate);
    render(eq, s);
    double worst = 0;
    for (int ch = 0; ch < c.channels; ++ch) {
        const double db = toDb(amplitudeAt(s, ch, hz, frames / 2, frames) / 0.25);
        // Keeps the channel with the largest magnitude: with -0.02 dB and 0.3 dB it returns 0.3,
        // so a fault on either channel shows.
        if (ch == 0 || std::fabs(db) > std::fabs(worst))
            worst = db;
    }
    return worst;
}

} // namespace

TEST(ParamEq, CentreGetsTheGainAndTwoOctavesAwayStaysFlat)
{
    const BandCase cases[] = {
        {{1000, 12, 12}, 48000, 2},  {{1000, 12, -12}, 44100, 1}, {{250, 6, 15}, 96000, 2},
        {{4000, 12, -15}, 22050, 2}, {{80, 12, 9}, 192000, 1},
    };
    for (const BandCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.band.center << " Hz " << c.band.gain << " dB at "
                                        << c.rate);
        EXPECT_NEAR(gainDb(c, c.band.center), c.band.gain, 0.1);
        // The upper check is skipped near Nyquist: for 4000 Hz at 22050 Hz, 16000 is not below
        // 9922.5.
        if (c.band.center * 4 < 0.45 * c.rate) {
            EXPECT_NEAR(gainDb(c, c.band.center * 4), 0.0, 1.0);
        }
        EXPECT_NEAR(gainDb(c, c.band.center / 4), 0.0, 1.0);
    }
}

TEST(ParamEq, AtZeroGainTheSignalPassesUnchangedOnceTheRingHasDiedAway)
{
    ParamEq eq({80, 24, 0});
    const Signal in = noise(48000, 2, 48000);
    Signal out = in;
    render(eq, out);
    EXPECT_EQ(out.samples, in.samples);

    // Twelve dB of gain for 4800 frames, then zero gain: the filter state rings on after the
    // change.
    ASSERT_TRUE(eq.setParams({80, 24, 12}));
    out = in;
    render(eq, out, 0, 4800);
    ASSERT_TRUE(eq.setParams({80, 24, 0}));
    render(eq, out, 4800);
    // Two channels are interleaved, so sample 2·24000 is frame 24000, half a second in, by which
    // point the ring must be gone to the last bit.
    const std::vector<float> tail(out.samples.begin() + 2 * 24000, out.samples.end());
    EXPECT_EQ(tail, std::vector<float>(in.samples.begin() + 2 * 24000, in.samples.end()));
}
