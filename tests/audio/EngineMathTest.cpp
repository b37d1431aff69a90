/*
 * Unit tests of the engine's pure calculations: level to decibels, fade step volumes and step
 * times, byte and frame conversion, the varispeed rate, FX chain slot updates and device list
 * filtering. Each test is table driven and calls the functions directly, with no engine or audio
 * library involved.
 */
#include "audio/EngineMath.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineMath, LevelToDecibel)
{
    const struct
    {
        std::int32_t level;
        int decibel;
    } cases[] = {{-5, -99}, {0, -99}, {1, -90}, {16384, -6}, {32768, 0}, {3277, -20}};
    for (const auto &c : cases)
        EXPECT_EQ(levelToDecibel(c.level), c.decibel) << c.level;
}

TEST(EngineMath, FadeStepVolumes)
{
    const struct
    {
        bool fadeIn;
        int volume;
        int curve;
        std::array<int, 4> steps;
    } cases[] = {
        {false, 94, 1, {70, 52, 33, 0}},
        {false, 50, 1, {38, 28, 18, 0}}, // halves go to the even neighbour
        {false, 94, 3, {85, 75, 66, 0}},
        {true, 94, 2, {38, 56, 75, 94}},
        {true, 100, 1, {70, 80, 90, 100}},
        {true, 94, 0, {0, 0, 0, 94}}, // an unknown curve still ends at the volume
        {false, 94, 4, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        for (int step = 1; step <= 4; ++step) {
            const int v = c.fadeIn ? fadeInStepVolume(c.volume, c.curve, step)
                                   : fadeOutStepVolume(c.volume, c.curve, step);
            EXPECT_EQ(v, c.steps[step - 1]) << (c.fadeIn ? "in" : "out") << " volume " << c.volume
                                            << " curve " << c.curve << " step " << step;
        }
    }
    // Steps outside 1 to 4 give 0.
    EXPECT_EQ(fadeInStepVolume(94, 2, 0), 0);
    EXPECT_EQ(fadeInStepVolume(94, 2, 5), 0);
}

TEST(EngineMath, FadeQuarterTimes)
{
    // Each fade step is a quarter of the fade time, rounded half to even.
    EXPECT_EQ(fadeStepTime(1000), 250);
    EXPECT_EQ(fadeStepTime(10), 2); // 2.5 goes to the even neighbour
    EXPECT_EQ(fadeStepTime(14), 4); // 3.5 too
    EXPECT_EQ(fadeStepTime(0), 0);
}

TEST(EngineMath, BytesAndFrames)
{
    const struct
    {
        const char *what;
        int channels;
        int sampleBytes;
        std::int64_t bytes;
        std::int64_t frames;
    } cases[] = {
        {"mono 16-bit", 1, 2, 88200, 44100}, {"stereo 16-bit", 2, 2, 176400, 44100},
        {"mono float", 1, 4, 176400, 44100}, {"stereo float", 2, 4, 352800, 44100},
        {"six channels", 6, 2, 529200, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bytesToFrames(c.bytes, c.channels, c.sampleBytes), c.frames) << c.what;
        const auto back = framesToBytes(c.frames, c.channels, c.sampleBytes);
        if (c.frames)
            EXPECT_EQ(back, c.bytes) << c.what;
        else
            EXPECT_FALSE(back) << c.what;
    }
}

TEST(EngineMath, VariSpeedRoundsHalvesToEven)
{
    EXPECT_EQ(variSpeedFrequency(44100, 0), 44100);
    EXPECT_EQ(variSpeedFrequency(44100, -10), 39690);
    EXPECT_EQ(variSpeedFrequency(44100, 25), 55125);
    // 22050 * 1.01 = 22270.5, which goes to the even 22270, not 22271.
    EXPECT_EQ(variSpeedFrequency(22050, 1), 22270); // 22270.5
}

TEST(EngineMath, EffectChainSlots)
{
    using Chain = std::array<QString, 5>;
    const struct
    {
        Chain before;
        const char *name;
        bool add;
        Chain after;
    } cases[] = {
        {{"REVERB", "DELAY", "CHORUS", "---", "---"},
         "REVERB",
         false,
         {"DELAY", "CHORUS", "---", "---", "---"}},
        {{"EQ", "REVERB", "DELAY", "CHORUS", "FLANGER"},
         "FLANGER",
         true,
         {"EQ", "REVERB", "DELAY", "CHORUS", "FLANGER"}},
        {{"EQ", "---", "---", "---", "---"}, "CHORUS", false, {"EQ", "---", "---", "---", "---"}},
        {{"EQ", "---", "---", "---", "---"}, "DELAY", true, {"EQ", "DELAY", "---", "---", "---"}},
        // A chain from a preset may hold gaps: the first gap is filled, names are not looked for.
        {{"---", "EQ", "---", "---", "---"}, "EQ", true, {"EQ", "EQ", "---", "---", "---"}},
        {{"EQ", "DELAY", "EQ", "---", "---"}, "EQ", false, {"DELAY", "EQ", "---", "---", "---"}},
        {{"eq", "---", "---", "---", "---"}, "EQ", false, {"eq", "---", "---", "---", "---"}},
    };
    for (const auto &c : cases) {
        Chain chain = c.before;
        updateFXChain(chain, QString::fromLatin1(c.name), c.add);
        EXPECT_EQ(chain, c.after) << c.name << (c.add ? " added" : " removed");
    }
}

TEST(EngineMath, DeviceListFilters)
{
    // The describer answers for numbers 1 to 6 only. Listed numbers are the describer's own,
    // counted from 1.
    const std::vector<QString> card = {
        "Speakers (Studio Card)",          "Studio Card 3/4",   "Studio Card 5+6",
        "Primary Sound Driver (emulated)", "Carte son (ÉMULÉ)", "Treiber (Emuliert) 7-8",
    };
    const auto describe = [&](int number) -> std::optional<QString> {
        if (number < 1 || number > int(card.size()))
            return std::nullopt;
        return card[number - 1];
    };
    const auto numbers = [](const std::vector<ListedDevice> &listed) {
        std::vector<int> n;
        for (const ListedDevice &d : listed)
            n.push_back(d.number);
        return n;
    };
    EXPECT_EQ(numbers(listSoundDevices(describe, false, false)),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // One flag drops the emulated entries whatever their case or accent (4, 5 and 6). The other
    // drops the entries naming a channel pair such as 3/4, 5+6 or 7-8 (2, 3 and 6). Only 1
    // survives both.
    EXPECT_EQ(numbers(listSoundDevices(describe, true, false)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(numbers(listSoundDevices(describe, false, true)), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(numbers(listSoundDevices(describe, true, true)), (std::vector<int>{1}));

    const auto none = [](int) -> std::optional<QString> { return std::nullopt; };
    // A describer that never answers gives an empty list.
    EXPECT_TRUE(listSoundDevices(none, false, false).empty());
}

} // namespace
