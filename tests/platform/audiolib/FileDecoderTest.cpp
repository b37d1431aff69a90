#include "OfflineRig.h"

#include "platform/audiolib/FileDecoder.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// A mono WAV of `samples`, as 32-bit floats (`format` 3) or 16-bit integers (1, rounded).
std::string writeWav(const QString &path, const std::vector<float> &samples, int rate,
                     int format = 3)
{
    const int bytes = format == 3 ? 4 : 2;
    QByteArray data;
    for (const float sample : samples) {
        char raw[4];
        if (format == 3) {
            std::memcpy(raw, &sample, 4);
        } else {
            const auto value = static_cast<std::int16_t>(std::lround(sample * 32767));
            std::memcpy(raw, &value, 2);
        }
        data.append(raw, bytes);
    }
    const auto le = [](std::uint32_t v, int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    QByteArray file = "RIFF" + le(36 + std::uint32_t(data.size()), 4) + "WAVEfmt " + le(16, 4) +
                      le(std::uint32_t(format), 2) + le(1, 2) + le(std::uint32_t(rate), 4) +
                      le(std::uint32_t(rate * bytes), 4) + le(std::uint32_t(bytes), 2) +
                      le(std::uint32_t(8 * bytes), 2) + "data" + le(std::uint32_t(data.size()), 4) +
                      data;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    return path.toStdString();
}

double rmsOf(const std::vector<float> &samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

} // namespace

// Frames that go from stereo to mono half way (joined files, a damaged header): the converter
// follows them, so the second half is the same tone at the same level, never noise from planes
// the frame does not have; also after a seek into it, and through the rate converter.
TEST(AudioLibFileDecoder, FramesThatChangeTheirChannelCountDecodeToTheSameTone)
{
    struct Case
    {
        int outRate;
        std::int64_t seekTo; // file frames; -1: read from the top
    } const cases[] = {{0, -1}, {0, 26000}, {48000, -1}, {48000, 26000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.outRate) + " Hz, from " + std::to_string(c.seekTo));
        auto opened = FileDecoder::open(fixture("stereo-then-mono.mp3"), c.outRate);
        ASSERT_TRUE(opened);
        FileDecoder &decoder = *opened.value();
        ASSERT_EQ(decoder.channels(), 2);
        if (c.seekTo >= 0) {
            ASSERT_TRUE(decoder.seek(c.seekTo));
        }
        const std::vector<float> all = readToEnd(decoder);
        const std::size_t frames = all.size() / 2;
        const std::size_t perSecond = static_cast<std::size_t>(decoder.outRate());
        // Each half is 0.4 s of the tone: the mono half sounds as the stereo half did.
        auto fresh = FileDecoder::open(fixture("stereo-then-mono.mp3"), c.outRate);
        const std::vector<float> top = readToEnd(*fresh.value());
        const double level = rmsOf(top, 2 * perSecond / 10, 2 * perSecond * 35 / 100);
        ASSERT_GT(level, 0.03);
        ASSERT_GT(frames, perSecond / 4);
        for (const float sample : all) {
            ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f) << sample;
        }
        const std::size_t tail = 2 * (frames - perSecond / 10);
        EXPECT_NEAR(rmsOf(all, tail, all.size() - 2 * perSecond / 50), level, level / 10);
        EXPECT_EQ(decoder.outOfRangeSamples(), 0);
        EXPECT_EQ(decoder.silencedFrames(), 0);
    }
}

// Whatever a stream holds, no sample leaves the decoder outside full scale or not a number: a
// codec's slight overshoot is held at full scale; a block with a sample far outside it (or not a
// number) is silenced, never clipped into full-scale noise, and told as damage.
TEST(AudioLibFileDecoder, NoSampleLeavesTheDecoderOutsideFullScale)
{
    QTemporaryDir dir;
    const int rate = 8000;
    std::vector<float> samples(32000, 0.25f);
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(), 1e9f,
                          -std::numeric_limits<float>::infinity()};
    samples[1000] = 1.5f; // overshoot
    samples[1001] = -1.25f;
    for (int i = 0; i < 3; ++i)
        samples[std::size_t(9000 + 8000 * i)] = wild[i];
    auto opened = FileDecoder::open(writeWav(dir.filePath("wild.wav"), samples, rate));
    ASSERT_TRUE(opened);
    FileDecoder &decoder = *opened.value();
    const std::vector<float> all = readToEnd(decoder);
    ASSERT_EQ(all.size(), samples.size());
    for (const float sample : all) {
        ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f) << sample;
    }
    EXPECT_EQ(all[1000], 1.0f);
    EXPECT_EQ(all[1001], -1.0f);
    EXPECT_EQ(all[1002], 0.25f);
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = std::size_t(9000 + 8000 * i);
        EXPECT_EQ(all[at], 0.0f);
        EXPECT_EQ(all[at + 1], 0.0f);     // the block around it, not the one sample
        EXPECT_EQ(all[at + 4000], 0.25f); // and only that block
    }
    EXPECT_EQ(decoder.outOfRangeSamples(), 5);
    EXPECT_GE(decoder.silencedFrames(), 3);
    EXPECT_LT(decoder.silencedFrames(), 12000);
    EXPECT_GE(decoder.damagedAt(), 8000);
    EXPECT_LE(decoder.damagedAt(), 9000);
}

// A header that claims a rate no sound has is refused with the rate it claims: at 1 Hz a 5 s
// tone would play for days, and converting 246 MHz to the device's rate took seconds and a
// gigabyte before the file was refused.
TEST(AudioLibFileDecoder, AFileClaimingARateNoSoundHasIsRefused)
{
    QTemporaryDir dir;
    const std::vector<float> samples(8000, 0.25f);
    for (const int rate : {1, 999, 1000, 768000, 768001, 246393924}) {
        SCOPED_TRACE(rate);
        const auto opened =
            FileDecoder::open(writeWav(dir.filePath("rate.wav"), samples, rate, 1), 48000);
        if (rate >= 1000 && rate <= 768000) {
            EXPECT_TRUE(opened);
            continue;
        }
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, ErrorCode::Format);
        EXPECT_NE(opened.error().text().find(std::to_string(rate) + " Hz"), std::string::npos)
            << opened.error().text();
    }
}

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
        {"tone.opus", 0, 0},
        // Ogg's timestamps count back from the last page's end, which a short last page moves.
        {"tone-1.7s.ogg", 0, 0},
        {"tone-2.9s.ogg", 0, 0},
        // Block coded WAV, whose demuxer places packets by bytes as if they were plain samples.
        {"tone-ima.wav", 0, 0},
        {"tone-ms.wav", 0, 0},
        {"tone-flac.ogg", 0, 0},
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
        // The last ones lie in the last page of an Ogg file; the very end gives no frame.
        const std::int64_t targets[] = {0,
                                        step,
                                        length / 5 / step * step,
                                        length / 2 / step * step,
                                        (length - 30 * step) / step * step,
                                        (length - 3 * step) / step * step,
                                        length / step * step,
                                        length};
        // One decoder moved from place to place, as the position slider moves a playing sound.
        auto opened = FileDecoder::open(fixture(c.file), c.outRate);
        ASSERT_TRUE(opened);
        FileDecoder &decoder = *opened.value();
        std::vector<float> played(700 * 2);
        ASSERT_EQ(decoder.read(played.data(), 700), 700); // not from a fresh decoder
        for (const std::int64_t target : targets) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(outRate) + " Hz, frame " +
                         std::to_string(target));
            ASSERT_TRUE(decoder.seek(target));
            const std::vector<float> after = readToEnd(decoder);
            const std::size_t at = static_cast<std::size_t>(target * outRate / rate) * channels;
            // At the very end nothing is left, whatever the converter's rounding makes of it.
            EXPECT_EQ(after.size(), target == length ? 0 : reference.size() - at);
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
