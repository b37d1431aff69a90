#include "../OfflineRig.h"

#include "platform/audiolib/dsp/Effect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace audiolib;

namespace {

// A stream of single clicks 0.5 s apart, played on the offline device.
StreamHandle clickStream(OfflineRig &rig)
{
    const std::string path =
        writeWav(rig.dir, "clicks.wav", OfflineRig::kRate, 2, OfflineRig::kRate * 2,
                 [](int frame, int) { return frame % (OfflineRig::kRate / 2) == 0 ? 0.5f : 0.0f; });
    const StreamHandle stream = rig.load(path);
    EXPECT_TRUE(rig.lib().play(stream, true));
    return stream;
}

// Frames of the left output that are not silent.
std::vector<std::pair<int, float>> sounding(const std::vector<float> &block)
{
    std::vector<std::pair<int, float>> result;
    const auto left = OfflineRig::channel(block, 2, 0);
    for (int i = 0; i < static_cast<int>(left.size()); ++i) {
        if (std::fabs(left[i]) > 1e-6f)
            result.emplace_back(i, left[i]);
    }
    return result;
}

} // namespace

TEST(StreamEffects, AttachSetAndRemoveWhileTheStreamPlays)
{
    OfflineRig rig;
    const StreamHandle stream = clickStream(rig);
    const auto dry = sounding(rig.render(OfflineRig::kRate / 2));
    ASSERT_EQ(dry.size(), 1u);
    const float level = dry[0].second;

    const Result<FxHandle> echo = rig.lib().setFx(stream, FxType::Echo);
    ASSERT_TRUE(echo) << echo.error().text();
    ASSERT_TRUE(rig.lib().setFxParameters(echo.value(), EchoParams{50, 0, 100, 100, 0}));
    const auto wet = sounding(rig.render(OfflineRig::kRate / 2));
    ASSERT_EQ(wet.size(), 2u);
    EXPECT_EQ(wet[0].first, 0);
    EXPECT_NEAR(wet[0].second, level * 0.5f, 1e-6f);
    EXPECT_EQ(wet[1].first, OfflineRig::kRate / 10);
    EXPECT_NEAR(wet[1].second, level * 0.5f, 1e-6f);

    EXPECT_TRUE(rig.lib().removeFx(stream, echo.value()));
    EXPECT_EQ(sounding(rig.render(OfflineRig::kRate / 2)), dry);
    EXPECT_EQ(rig.lib().setFxParameters(echo.value(), EchoParams{}).code, ErrorCode::Handle);
}

// An echo's memory is sized for the rate its stream plays at, which is the device's: a file at a
// lower rate still gets the longest delay in full, and at the highest rate too.
TEST(StreamEffects, TheLongestEchoIsHeardInFullWhateverTheFileAndDeviceRates)
{
    for (const int deviceRate : {48000, 192000}) {
        SCOPED_TRACE(deviceRate);
        OfflineRig rig;
        ASSERT_TRUE(rig.lib().freeDevice(1));
        ASSERT_TRUE(rig.lib().openDevice(1, deviceRate, 0));
        const std::string path = writeWav(rig.dir, "click.wav", 8000, 2, 8000 * 3,
                                          [](int frame, int) { return frame == 800 ? 0.5f : 0.0f; });
        const StreamHandle stream = rig.load(path);
        const Result<FxHandle> echo = rig.lib().setFx(stream, FxType::Echo);
        ASSERT_TRUE(echo) << echo.error().text();
        ASSERT_TRUE(rig.lib().setFxParameters(echo.value(), EchoParams{50, 0, 2000, 2000, 0}));
        ASSERT_TRUE(rig.lib().play(stream, false));
        const auto left = OfflineRig::channel(rig.render(deviceRate * 5 / 2), 2, 0);
        // The click, smeared by the rate conversion, and its one repeat.
        const auto loudest = [&](int from, int to) {
            return static_cast<int>(std::max_element(left.begin() + from, left.begin() + to,
                                                     [](float a, float b) {
                                                         return std::fabs(a) < std::fabs(b);
                                                     }) -
                                    left.begin());
        };
        const int click = loudest(0, deviceRate);
        const int repeat = loudest(deviceRate, deviceRate * 5 / 2);
        EXPECT_EQ(repeat - click, deviceRate * 2);
        EXPECT_NEAR(left[static_cast<std::size_t>(repeat)], left[static_cast<std::size_t>(click)],
                    1e-6f);
    }
}

TEST(StreamEffects, RefusesWhatCannotBe)
{
    OfflineRig rig;
    const StreamHandle stream = clickStream(rig);
    const Result<FxHandle> band = rig.lib().setFx(stream, FxType::ParamEq);
    ASSERT_TRUE(band);

    EXPECT_EQ(rig.lib().setFx(stream + 100, FxType::Reverb).error().code, ErrorCode::Handle);
    EXPECT_EQ(rig.lib().setFx(stream, static_cast<FxType>(5)).error().code,
              ErrorCode::IllegalType);
    EXPECT_EQ(rig.lib().setFxParameters(band.value(), ParamEqParams{20000, 12, 0}).code,
              ErrorCode::IllegalParam);
    EXPECT_EQ(rig.lib().setFxParameters(band.value(), ReverbParams{}).code,
              ErrorCode::IllegalParam);
    EXPECT_EQ(rig.lib().removeFx(stream, band.value() + 1).code, ErrorCode::Handle);

    // Freeing the stream takes its effects with it, once the device let go of them.
    ASSERT_TRUE(rig.lib().freeStream(stream));
    rig.render(OfflineRig::kPeriod);
    EXPECT_EQ(rig.lib().setFxParameters(band.value(), ParamEqParams{}).code, ErrorCode::Handle);
}

// Preset recalls switch effects off on loaded channels that do not play: what they remove is
// freed as the device runs on, not kept until the stream plays again.
TEST(StreamEffects, EffectsRemovedFromAStreamThatDoesNotPlayAreFreedAsTheDeviceRuns)
{
    enum class State { Stopped, Paused, NeverPlayed };
    for (const State state : {State::Stopped, State::Paused, State::NeverPlayed}) {
        SCOPED_TRACE(static_cast<int>(state));
        OfflineRig rig;
        const std::string path =
            writeWav(rig.dir, "clicks.wav", OfflineRig::kRate, 2, OfflineRig::kRate,
                     [](int frame, int) { return frame % 4800 == 0 ? 0.5f : 0.0f; });
        const StreamHandle stream = rig.load(path);
        const Result<FxHandle> kept = rig.lib().setFx(stream, FxType::ParamEq); // stays on
        ASSERT_TRUE(kept);
        if (state != State::NeverPlayed) {
            ASSERT_TRUE(rig.lib().play(stream, false));
            rig.render(OfflineRig::kPeriod);
            ASSERT_TRUE(state == State::Paused ? rig.lib().pause(stream) : rig.lib().stop(stream));
        }
        rig.render(OfflineRig::kPeriod);
        const int before = dsp::Effect::live();
        int most = 0;
        for (int cycle = 0; cycle < 100; ++cycle) {
            const Result<FxHandle> echo = rig.lib().setFx(stream, FxType::Echo);
            ASSERT_TRUE(echo);
            ASSERT_TRUE(rig.lib().removeFx(stream, echo.value()));
            most = std::max(most, dsp::Effect::live() - before);
            rig.render(OfflineRig::kPeriod);
        }
        EXPECT_LE(most, 2);
        EXPECT_EQ(dsp::Effect::live(), before);

        // Played again, it runs the chain it has now: the filter only, the echoes long gone.
        ASSERT_TRUE(rig.lib().play(stream, true));
        OfflineRig reference;
        const StreamHandle alone = reference.load(path);
        ASSERT_TRUE(reference.lib().setFx(alone, FxType::ParamEq));
        ASSERT_TRUE(reference.lib().play(alone, false));
        EXPECT_EQ(rig.render(9600), reference.render(9600));
    }
}

// A chain handed to the callback and not yet taken up belongs to whoever goes first: the
// stream, its device or the library frees it (LeakSanitizer checks the rest in CI).
TEST(StreamEffects, AChainTheCallbackNeverTookUpIsFreedWithWhatGoesFirst)
{
    enum class Gone { Stream, Device, Library, DeviceLostAndBack };
    for (const Gone gone : {Gone::Stream, Gone::Device, Gone::Library, Gone::DeviceLostAndBack}) {
        SCOPED_TRACE(static_cast<int>(gone));
        const int before = dsp::Effect::live();
        {
            OfflineRig rig;
            const std::string path = writeWav(rig.dir, "hum.wav", OfflineRig::kRate, 1, 4800,
                                              [](int, int) { return 0.25f; });
            const StreamHandle stream = rig.load(path);
            ASSERT_TRUE(rig.lib().setFx(stream, FxType::Echo));
            ASSERT_TRUE(rig.lib().setFx(stream, FxType::Reverb));
            EXPECT_EQ(dsp::Effect::live(), before + 2);
            switch (gone) {
            case Gone::Stream:
                ASSERT_TRUE(rig.lib().freeStream(stream));
                break;
            case Gone::Device:
                ASSERT_TRUE(rig.lib().freeDevice(1));
                EXPECT_EQ(dsp::Effect::live(), before);
                break;
            case Gone::Library:
                break;
            case Gone::DeviceLostAndBack:
                ASSERT_TRUE(rig.lib().simulateDeviceLoss(1));
                ASSERT_TRUE(rig.lib().simulateDeviceReturn(1));
                rig.render(OfflineRig::kPeriod);
                EXPECT_EQ(dsp::Effect::live(), before + 2); // the stream has them again
                break;
            }
        }
        EXPECT_EQ(dsp::Effect::live(), before);
    }
}
