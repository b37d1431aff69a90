#include "OfflineRig.h"
#include "platform/audiolib/Mixer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace audiolib;

namespace {

constexpr int kRate = OfflineRig::kRate;

// A mono ramp: sample i is (i + 1) / 100000, so every frame tells where it came from.
std::string rampFile(OfflineRig &rig, int frames)
{
    return writeWav(rig.dir, "ramp.wav", kRate, 1, frames,
                    [](int f, int) { return static_cast<float>(f + 1) / 100000.0f; });
}

int sourceFrameOf(float sample)
{
    return static_cast<int>(std::lround(sample * 100000.0f)) - 1;
}

} // namespace

TEST(AudioLibPlayback, SineSoundsFromTheFirstFrameAfterThePlayCommand)
{
    OfflineRig rig;
    const std::string path = writeWav(rig.dir, "sine.wav", kRate, 1, kRate,
                                      [](int f, int) { return sine(f, 1000, kRate); });
    const StreamHandle stream = rig.load(path);
    rig.render(512); // the device runs before the cue
    ASSERT_TRUE(rig.lib().play(stream, false));
    const auto out = rig.render(OfflineRig::kPeriod);
    for (int i = 0; i < OfflineRig::kPeriod; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], sine(i, 1000, kRate)) << "frame " << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], sine(i, 1000, kRate)) << "frame " << i;
    }
    EXPECT_EQ(rig.lib().state(stream), PlayState::Playing);
}

TEST(AudioLibPlayback, PositionIsExactAfterSeekAndAfterPauseAndResume)
{
    OfflineRig rig;
    const StreamHandle stream = rig.load(rampFile(rig, 20000), Flag::kFloat);
    AudioLib &lib = rig.lib();
    const std::int64_t frameBytes = 4; // mono float
    EXPECT_EQ(lib.length(stream).value(), 20000 * frameBytes);

    lib.play(stream, false);
    rig.render(1024);
    EXPECT_EQ(lib.position(stream).value(), 1024 * frameBytes);
    lib.pause(stream);
    EXPECT_EQ(lib.state(stream), PlayState::Paused);
    auto out = rig.render(512); // the pause's click-free ramp, then silence
    const int paused = 1024 + kDezipFrames - 1;
    EXPECT_EQ(lib.position(stream).value(), paused * frameBytes);
    lib.play(stream, false);
    out = rig.render(256);
    EXPECT_EQ(sourceFrameOf(out[0]), paused);
    EXPECT_EQ(lib.position(stream).value(), (paused + 256) * frameBytes);

    // A seek is where it was asked for at once, and sounds from there in the next period.
    ASSERT_TRUE(lib.setPosition(stream, 15001 * frameBytes));
    EXPECT_EQ(lib.position(stream).value(), 15001 * frameBytes);
    out = rig.render(256);
    EXPECT_EQ(sourceFrameOf(out[0]), 15001);
    EXPECT_EQ(sourceFrameOf(out[2 * 255]), 15256);
    EXPECT_EQ(lib.position(stream).value(), 15257 * frameBytes);

    // Restart goes back to the beginning; a position past the end is refused.
    lib.play(stream, true);
    out = rig.render(256);
    EXPECT_EQ(sourceFrameOf(out[0]), 0);
    EXPECT_EQ(lib.setPosition(stream, 20001 * frameBytes).code, ErrorCode::Position);
    EXPECT_DOUBLE_EQ(lib.bytesToSeconds(stream, kRate * frameBytes).value(), 1.0);
    EXPECT_EQ(lib.secondsToBytes(stream, 0.25).value(), kRate / 4 * frameBytes);
}

// Neither a stop nor a pause cuts a sounding stream: it falls to silence over kDezipFrames from
// the frame it was mixed to, then stays silent; it stands at the frame after the last one heard
// (the ramp's last frame is silent), and a play that does not restart goes on from there. A
// stop of a stream that does not sound changes nothing.
TEST(AudioLibPlayback, StopAndPauseFallSilentOverARampFromWhereItWasMixedTo)
{
    struct Case
    {
        const char *what;
        Status (AudioLib::*halt)(StreamHandle);
        PlayState state;
    };
    const Case cases[] = {{"stop", &AudioLib::stop, PlayState::Stopped},
                          {"pause", &AudioLib::pause, PlayState::Paused}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OfflineRig rig;
        const StreamHandle stream = rig.load(rampFile(rig, 20000), Flag::kFloat);
        AudioLib &lib = rig.lib();
        ASSERT_TRUE(lib.play(stream, false));
        rig.render(1024);
        ASSERT_TRUE((lib.*c.halt)(stream));
        EXPECT_EQ(lib.state(stream), c.state);
        const std::vector<float> out = rig.render(OfflineRig::kPeriod);
        for (int f = 0; f < OfflineRig::kPeriod; ++f) {
            const float left = f < kDezipFrames
                                   ? static_cast<float>(kDezipFrames - f - 1) / kDezipFrames
                                   : 0.0f;
            ASSERT_EQ(out[2 * f], static_cast<float>(1024 + f + 1) / 100000.0f * left)
                << "frame " << f;
        }
        const int next = 1024 + kDezipFrames - 1;
        EXPECT_EQ(lib.position(stream).value(), next * 4);
        EXPECT_EQ(rig.render(OfflineRig::kPeriod), std::vector<float>(2 * OfflineRig::kPeriod));
        ASSERT_TRUE(lib.stop(stream));
        EXPECT_EQ(rig.render(OfflineRig::kPeriod), std::vector<float>(2 * OfflineRig::kPeriod));
        EXPECT_EQ(lib.position(stream).value(), next * 4);

        ASSERT_TRUE(lib.play(stream, false));
        EXPECT_EQ(sourceFrameOf(rig.render(OfflineRig::kPeriod)[0]), next);
        // Halted within its ramp of the end: the end is not passed, and no end event comes.
        ASSERT_TRUE(lib.setPosition(stream, (20000 - 300) * 4));
        ASSERT_TRUE(lib.setMark(stream, MarkType::End, 1025, 0, false));
        rig.render(256 + 16);
        ASSERT_TRUE((lib.*c.halt)(stream));
        rig.render(OfflineRig::kPeriod);
        EXPECT_TRUE(rig.events.empty());
    }
}

TEST(AudioLibPlayback, LoopPostsAnEndEventPerPassAndCarriesOnFromTheStart)
{
    OfflineRig rig;
    const StreamHandle stream = rig.load(rampFile(rig, 1000), Flag::kLoop);
    ASSERT_TRUE(rig.lib().setMark(stream, MarkType::End, 1025, 7, false));
    rig.lib().play(stream, false);
    const auto out = rig.channel(rig.render(2560), 2, 0);
    EXPECT_EQ(sourceFrameOf(out[999]), 999);
    EXPECT_EQ(sourceFrameOf(out[1000]), 0); // no gap at the loop point
    EXPECT_EQ(sourceFrameOf(out[2000]), 0);
    ASSERT_EQ(rig.events.size(), 2u);
    for (const Event &event : rig.events) {
        EXPECT_EQ(event.type, EventType::End);
        EXPECT_EQ(event.message, 1025);
        EXPECT_EQ(event.channel, 7);
        EXPECT_EQ(event.stream, stream);
    }
    EXPECT_EQ(rig.lib().position(stream).value(), (2560 - 2000) * 2);
    EXPECT_EQ(rig.lib().state(stream), PlayState::Playing);
}

TEST(AudioLibPlayback, WithoutLoopTheSoundEndsOnceAndPlayStartsItAgain)
{
    OfflineRig rig;
    const StreamHandle stream = rig.load(rampFile(rig, 1000));
    rig.lib().setMark(stream, MarkType::End, 1025, 3, false);
    rig.lib().play(stream, false);
    const auto out = rig.channel(rig.render(2048), 2, 0);
    EXPECT_EQ(sourceFrameOf(out[999]), 999);
    EXPECT_EQ(out[1000], 0.0f);
    EXPECT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.lib().state(stream), PlayState::Stopped);
    EXPECT_EQ(rig.lib().position(stream).value(), rig.lib().length(stream).value());

    rig.lib().play(stream, false);
    EXPECT_EQ(sourceFrameOf(rig.render(256)[0]), 0);

    // Placed after its end (a start offset), the next play starts there.
    rig.render(1024);
    ASSERT_EQ(rig.lib().state(stream), PlayState::Stopped);
    rig.lib().setPosition(stream, 300 * 2);
    rig.lib().play(stream, false);
    EXPECT_EQ(sourceFrameOf(rig.render(256)[0]), 300);
}

TEST(AudioLibPlayback, FrequencyChangeShiftsTheTone)
{
    OfflineRig rig;
    const std::string path = writeWav(rig.dir, "sine.wav", kRate, 1, 2 * kRate,
                                      [](int f, int) { return sine(f, 1000, kRate); });
    const StreamHandle stream = rig.load(path);
    rig.lib().play(stream, false);
    EXPECT_NEAR(toneFrequency(rig.render(kRate / 4), 2, kRate), 1000, 10);
    ASSERT_TRUE(rig.lib().setFrequency(stream, 1.5f * kRate));
    rig.render(1024); // past the converter's start
    const auto faster = rig.render(kRate / 4);
    EXPECT_NEAR(toneFrequency(faster, 2, kRate), 1500, 15);
    EXPECT_NEAR(rms(faster, 2), 0.5 / std::sqrt(2.0), 0.02); // same level, no dropouts
    EXPECT_FLOAT_EQ(rig.lib().attributes(stream).value().frequency, 1.5f * kRate);
    // Position runs in the file's frames, faster now.
    const std::int64_t before = rig.lib().position(stream).value();
    rig.render(4800);
    EXPECT_NEAR(static_cast<double>(rig.lib().position(stream).value() - before) / 2, 7200, 2);

    // A slide back to the file's own rate (0 Hz names it) ends with its event.
    rig.lib().setMark(stream, MarkType::SlideDone, 1026, 2, true);
    ASSERT_TRUE(rig.lib().slideFrequency(stream, 0, 20));
    EXPECT_EQ(rig.lib().isSliding(stream), Slide::kFrequency);
    rig.render(1024);
    EXPECT_EQ(rig.lib().isSliding(stream), 0u);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, EventType::SlideDone);
    EXPECT_NEAR(toneFrequency(rig.render(kRate / 4), 2, kRate), 1000, 10);
}

TEST(AudioLibPlayback, UnderrunPlaysSilenceIsReportedOnceAndLosesNoSound)
{
    OfflineRig rig;
    rig.lib().setBufferLength(100); // the decoder keeps 8192 frames ahead at least
    const StreamHandle stream = rig.load(rampFile(rig, 40000), Flag::kFloat);
    rig.lib().play(stream, false);
    // One period far longer than what was decoded ahead: the rest of it starves.
    std::vector<float> out(2 * 20000);
    ASSERT_TRUE(rig.lib().render(1, out.data(), 20000));
    rig.lib().deliverEvents();
    const auto left = OfflineRig::channel(out, 2, 0);
    const auto heard = std::count_if(left.begin(), left.end(), [](float s) { return s != 0; });
    EXPECT_GE(heard, 8192);
    EXPECT_LT(heard, 20000);
    EXPECT_EQ(left[static_cast<std::size_t>(heard)], 0.0f);
    EXPECT_EQ(rig.lib().state(stream), PlayState::Stalled);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, EventType::Underrun);
    EXPECT_EQ(rig.lib().position(stream).value(), heard * 4);

    // The decoder catches up: the sound goes on where it broke off, and nothing more is said.
    ASSERT_TRUE(rig.lib().render(1, out.data(), 20000));
    rig.lib().deliverEvents();
    EXPECT_EQ(sourceFrameOf(out[0]), heard);
    EXPECT_EQ(rig.lib().state(stream), PlayState::Stalled);
    rig.render(256);
    EXPECT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.lib().state(stream), PlayState::Playing);
}

// With nothing playing or sliding the callback works on no stream, however many are loaded: an
// idle program costs next to nothing. A play, a slide on a stopped stream and a seek wake it.
TEST(AudioLibPlayback, AnIdleCallbackWorksOnNoStream)
{
    OfflineRig rig;
    AudioLib &lib = rig.lib();
    const std::string path =
        writeWav(rig.dir, "hum.wav", OfflineRig::kRate, 1, 48000, [](int, int) { return 0.25f; });
    std::vector<StreamHandle> streams;
    for (int i = 0; i < 4; ++i)
        streams.push_back(rig.load(path, Flag::kFloat));
    rig.render(OfflineRig::kPeriod);
    const auto passesAfter = [&](int periods) {
        rig.render(periods * OfflineRig::kPeriod);
        return lib.streamPasses(1);
    };
    const std::uint64_t loaded = lib.streamPasses(1);
    EXPECT_EQ(passesAfter(10), loaded);

    ASSERT_TRUE(lib.play(streams[0], false));
    EXPECT_FLOAT_EQ(rig.render(OfflineRig::kPeriod)[0], 0.25f); // in the very next period
    ASSERT_TRUE(lib.stop(streams[0]));
    const std::uint64_t stopped = passesAfter(1);
    EXPECT_GT(stopped, loaded);
    EXPECT_EQ(passesAfter(4), stopped);

    // A slide keeps time on a stopped stream and its mark fires; then all is idle again.
    ASSERT_TRUE(lib.setMark(streams[1], MarkType::SlideDone, 1027, 1, true));
    ASSERT_TRUE(lib.slideVolume(streams[1], 50, 10));
    passesAfter(4);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, EventType::SlideDone);
    const std::uint64_t slid = passesAfter(1);
    EXPECT_EQ(passesAfter(4), slid);

    // A seek on a stopped stream is taken up at once, and plays from there.
    ASSERT_TRUE(lib.setPosition(streams[2], 1000 * 4));
    EXPECT_GT(passesAfter(1), slid);
    ASSERT_TRUE(lib.play(streams[2], false));
    rig.render(OfflineRig::kPeriod);
    EXPECT_EQ(lib.position(streams[2]).value(), (1000 + OfflineRig::kPeriod) * 4);
}

// The starts of one UI event sound from one frame, across both pairs of a four-output device,
// even when the device runs periods while they are still being queued: here its command queue
// holds two, so the four plays and their start reach it over three periods.
TEST(AudioLibPlayback, StartsOfOneEventBeginOnTheSameFrame)
{
    OfflineRig rig({OfflineDevice{"Quad", 4, false, 2}});
    AudioLib &lib = rig.lib();
    ASSERT_TRUE(lib.openDevice(2, kRate, 0)); // the device's second pair, 3/4
    const std::string path = rampFile(rig, kRate);
    const std::uint32_t sides[] = {Flag::kSpeakerLeft, Flag::kSpeakerRight};
    std::vector<StreamHandle> streams;
    for (int i = 0; i < 4; ++i)
        streams.push_back(rig.load(path, sides[i % 2], 1 + i / 2));
    rig.render(4 * OfflineRig::kPeriod);

    for (int round = 0; round < 2; ++round) {
        for (const StreamHandle stream : streams)
            ASSERT_TRUE(lib.play(stream, true));
        if (round == 1) // the event is over before the device's next period
            QCoreApplication::processEvents();
        const auto out = rig.render(6 * OfflineRig::kPeriod);
        std::vector<int> starts;
        for (int output = 0; output < 4; ++output) {
            const auto samples = OfflineRig::channel(out, 4, output);
            const auto first = std::find_if(samples.begin(), samples.end(),
                                            [](float s) { return s != 0.0f; });
            ASSERT_NE(first, samples.end()) << "output " << output << " round " << round;
            EXPECT_EQ(sourceFrameOf(*first), 0) << "output " << output;
            starts.push_back(static_cast<int>(first - samples.begin()));
        }
        EXPECT_EQ(*std::min_element(starts.begin(), starts.end()),
                  *std::max_element(starts.begin(), starts.end()))
            << "round " << round << ": " << starts[0] << " " << starts[1] << " " << starts[2]
            << " " << starts[3];
        for (const StreamHandle stream : streams)
            ASSERT_TRUE(lib.stop(stream));
        rig.render(2 * OfflineRig::kPeriod);
    }
}
