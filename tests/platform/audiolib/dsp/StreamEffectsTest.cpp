#include "../OfflineRig.h"

#include <gtest/gtest.h>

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
