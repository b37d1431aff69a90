#include "DspTestUtil.h"

#include "platform/audiolib/dsp/Echo.h"

#include <gtest/gtest.h>

using namespace dsptest;
using audiolib::EchoParams;
using audiolib::dsp::Echo;

TEST(Echo, RepeatsComeAtTheSetDelaysWithTheSetLevels)
{
    struct Case
    {
        EchoParams params;
        double rate;
        int channels;
        // Frame and value of the dry sound and the first two repeats, per channel.
        std::vector<std::pair<int, float>> expected[2];
    };
    const Case cases[] = {
        {{40, 50, 300, 500, 0},
         48000,
         2,
         {{{0, 0.6f}, {14400, 0.4f}, {28800, 0.2f}}, {{0, 0.6f}, {24000, 0.4f}, {48000, 0.2f}}}},
        // Pan delay: the first repeat of each side comes back on the other side's delay.
        {{100, 50, 300, 500, 1},
         48000,
         2,
         {{{0, 0.0f}, {14400, 1.0f}, {38400, 0.5f}}, {{0, 0.0f}, {24000, 1.0f}, {38400, 0.5f}}}},
        {{25, 80, 1, 2000, 0}, 44100, 1, {{{0, 0.75f}, {44, 0.25f}, {88, 0.2f}}, {}}},
        {{50, 0, 2000, 2000, 0}, 192000, 2, {{{0, 0.5f}, {384000, 0.5f}}, {{0, 0.5f}, {384000, 0.5f}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.params.leftDelay << "/" << c.params.rightDelay
                                        << " ms pan " << c.params.panDelay << " at " << c.rate);
        Echo echo(c.params);
        Signal s = impulse(static_cast<int>(c.rate * 4.1), c.channels, c.rate);
        render(echo, s);
        for (int ch = 0; ch < c.channels; ++ch) {
            float heard = 0;
            for (const auto &[frame, value] : c.expected[ch]) {
                EXPECT_NEAR(s.at(frame, ch), value, 1e-6f) << "channel " << ch << " frame " << frame;
                heard += std::fabs(value);
            }
            // Nothing else sounds before the last expected repeat.
            const int last = c.expected[ch].back().first;
            float total = 0;
            for (int i = 0; i <= last; ++i)
                total += std::fabs(s.at(i, ch));
            EXPECT_NEAR(total, heard, 1e-5f) << "channel " << ch;
        }
    }
}
