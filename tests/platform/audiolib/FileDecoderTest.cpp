#include "OfflineRig.h"

#include "platform/audiolib/FileDecoder.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace audiolib;

namespace {

std::string fixture(const char *file)
{
    return fixturePath(QStringLiteral("audio/") + file).toStdString();
}

std::vector<float> readToEnd(FileDecoder &decoder)
{
    std::vector<float> all;
    std::vector<float> block(1000 * 2);
    for (int n; (n = decoder.read(block.data(), 1000)) > 0;)
        all.insert(all.end(), block.begin(), block.begin() + n * decoder.channels());
    return all;
}

} // namespace

// A seek continues with exactly the frames a decode from the top gives at that frame, up to the
// same last frame: restarting a sound keeps its attack, a start offset starts where it says.
// Near the top the decoders' start (an MP3's encoder delay, a Vorbis stream's first packet)
// must be met as a fresh decode meets it; further in, the frames before the target are decoded
// again and placed by their timestamps.
TEST(AudioLibFileDecoder, SeekLandsOnTheFrameAFreshDecodeGivesThere)
{
    struct Case
    {
        const char *file;
        int outRate;     // 0: the file's own
        float tolerance; // the MPEG layer I/II decoder dithers its last bit
    } const cases[] = {
        {"tone.wav", 0, 0},
        {"tone.aiff", 0, 0},
        {"tone.mp3", 0, 0},
        {"tone.ogg", 0, 0},
        {"tone.wma", 0, 0},
        {"tone.mp2", 0, 1.0f / 32768},
        {"tone.mp1", 0, 1.0f / 32768},
        // Through the rate converter, which starts again at the seek's frame.
        {"tone.wav", 48000, 2e-3f},
        {"tone.mp3", 48000, 2e-3f},
        {"tone.ogg", 48000, 2e-3f},
        {"tone.mp1", 44100, 2e-3f},
    };
    for (const Case &c : cases) {
        auto fresh = FileDecoder::open(fixture(c.file), c.outRate);
        ASSERT_TRUE(fresh) << c.file;
        const std::vector<float> reference = readToEnd(*fresh.value());
        const int channels = fresh.value()->channels();
        const int rate = fresh.value()->rate();
        const int outRate = fresh.value()->outRate();
        const std::int64_t length = fresh.value()->lengthFrames();
        // Targets the converter maps onto whole output frames: 1/100 s apart at these rates.
        const std::int64_t step = rate / 100;
        const std::int64_t targets[] = {0, step, length / 2 / step * step,
                                        (length - 3 * step) / step * step};
        for (const std::int64_t target : targets) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(outRate) + " Hz, frame " +
                         std::to_string(target));
            auto opened = FileDecoder::open(fixture(c.file), c.outRate);
            ASSERT_TRUE(opened);
            FileDecoder &decoder = *opened.value();
            std::vector<float> played(700 * 2);
            ASSERT_EQ(decoder.read(played.data(), 700), 700); // not from a fresh decoder
            ASSERT_TRUE(decoder.seek(target));
            const std::vector<float> after = readToEnd(decoder);
            const std::size_t at = static_cast<std::size_t>(target * outRate / rate) * channels;
            EXPECT_EQ(after.size(), reference.size() - at);
            const std::size_t compared = std::min(after.size(), reference.size() - at);
            // The converter's first frames after a seek lack the frames before the target.
            const std::size_t settled = c.outRate ? 64 * static_cast<std::size_t>(channels) : 0;
            float worst = 0;
            std::size_t worstAt = 0;
            for (std::size_t i = settled; i < compared; ++i) {
                const float difference = std::fabs(after[i] - reference[at + i]);
                if (difference > worst) {
                    worst = difference;
                    worstAt = i / static_cast<std::size_t>(channels);
                }
            }
            EXPECT_LE(worst, c.tolerance) << "at frame " << worstAt << " after the seek";
            EXPECT_EQ(decoder.damagedAt(), -1);
        }
    }
}

// Played again from the top, a sound renders as it did the first time, frame for frame.
TEST(AudioLibFileDecoder, ARestartedSoundRendersItsFirstFramesAsTheFirstPlayDid)
{
    for (const char *file : {"tone.mp3", "tone.ogg", "tone.wma", "tone.mp2", "tone.wav"}) {
        SCOPED_TRACE(file);
        OfflineRig rig;
        const StreamHandle stream = rig.load(fixture(file));
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(rig.lib().play(stream, false));
        const std::vector<float> first = rig.render(8 * OfflineRig::kPeriod);
        ASSERT_TRUE(rig.lib().play(stream, true));
        const std::vector<float> again = rig.render(8 * OfflineRig::kPeriod);
        ASSERT_TRUE(rig.lib().stop(stream));
        ASSERT_TRUE(rig.lib().play(stream, true));
        const std::vector<float> afterStop = rig.render(8 * OfflineRig::kPeriod);
        EXPECT_EQ(again, first);
        EXPECT_EQ(afterStop, first);
        EXPECT_GT(rms(first, 2), 0.01); // the tone, not silence on both sides
    }
}
