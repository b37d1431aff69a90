/*
 * Checks the text helpers behind a mixer strip: the pan and volume readouts, the channel caption
 * in the loaded language, and the surround entry picked from a flag word and a channel count.
 */
#include "mainwindow/StripTexts.h"

#include "audio/ChannelControls.h"

#include "language/LanguageLayer.h"

#include <gtest/gtest.h>

TEST(StripTexts, PanAndVolumeTexts)
{
    // Zero pan reads C; a negative pan reads L and a positive one R, each followed by its
    // magnitude, so -37 gives L37.
    const std::pair<long, const char *> pans[] = {{0, "C"}, {-100, "L100"}, {-37, "L37"},
                                                  {5, "R5"}, {100, "R100"}};
    for (const auto &[pan, text] : pans)
        EXPECT_EQ(ConvertPanToString(pan), QLatin1String(text)) << pan;
    // Each pair fits volume minus 100 in dB (70 gives -30dB, 94 gives -6dB), except 0, which reads
    // -99dB like 1.
    const std::pair<long, const char *> volumes[] = {{0, "-99dB"}, {1, "-99dB"}, {70, "-30dB"},
                                                     {94, "-6dB"}, {100, "0dB"}};
    for (const auto &[volume, text] : volumes)
        EXPECT_EQ(ConvertVolToString(volume), QLatin1String(text)) << volume;
}

TEST(StripTexts, StripCaptionPadsOneDigitChannels)
{
    // The index is zero-based and the caption shows index + 1, with one extra space before a
    // single digit so that 9 and 10 line up.
    EXPECT_EQ(stripCaption(0), QStringLiteral("Channel  1"));
    EXPECT_EQ(stripCaption(8), QStringLiteral("Channel  9"));
    EXPECT_EQ(stripCaption(9), QStringLiteral("Channel 10"));
    languageLayer().loadTranslation(QStringLiteral("deutsch"));
    EXPECT_EQ(stripCaption(3), QStringLiteral("Kanal  4"));
    EXPECT_EQ(stripCaption(31), QStringLiteral("Kanal 32"));
    // Puts English back so later tests see the default captions.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST(StripTexts, SurroundEntryFollowsFlagsAndChannelCount)
{
    const struct {
        std::uint32_t flags;
        int chans;
        int index;
    } cases[] = {
        {0, 2, 0},           {0x1000000, 2, 1},  {0x1000000, 1, 5},  {0x1000000, 6, 0},
        {0x3000000, 2, 2},   {0x3000000, 1, 8},  {0x2000000, 1, 11}, {0x4000000, 2, 4},
        {0x11000000, 2, 6},  {0x23000000, 1, 10}, {0x24000000, 1, 16}, {0x7000000, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(surroundIndex(c.flags, c.chans), c.index) << std::hex << c.flags << " " << c.chans;
}
