/*
 * Tests the per-stream attributes of the audio library by rendering offline through OfflineRig:
 * each case loads a constant-level stereo WAV, sets volume, pan, slides, marks or an insert,
 * renders a number of frames, and checks the samples and the events the rig collects in
 * `rig.events`. Attributes and marks are set before `play` and `render`. Events are queued while
 * frames render and reach `rig.events` only when they are delivered. A fresh rig per case keeps
 * attributes and marks from leaking between cases.
 */
#include "OfflineRig.h"

#include "platform/audiolib/StreamInsert.h"

#include <gtest/gtest.h>

using namespace audiolib;

namespace {

constexpr int kRate = OfflineRig::kRate;

// Two seconds of a constant 0.5 on both channels: the output is the gain.
StreamHandle loadLevel(OfflineRig &rig)
{
    // The file is 2 * kRate frames long, so no test here renders past its end.
    const std::string path =
        writeWav(rig.dir, "level.wav", kRate, 2, 2 * kRate, [](int, int) { return 0.5f; });
    return rig.load(path);
}

// Turns decibels into a linear gain: dB(-6) is about 0.501 and dB(-20) is 0.1.
double dB(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

} // namespace

TEST(AudioLibAttributes, VolumeCurveAndPanLaw)
{
    // Each volume step below 100 takes off 1 dB (94 gives -6 dB, 1 gives -99 dB), and 0 is
    // silence. Pan takes |pan| dB off the opposite side only, so {50, -6} gives left -50 dB and
    // right -56 dB.
    struct Case
    {
        float volume, pan;
        double left, right; // gain
    } const cases[] = {
        {100, 0, 1, 1},
        {0, 0, 0, 0},
        {94, 0, dB(-6), dB(-6)},
        {80, 0, dB(-20), dB(-20)},
        {1, 0, dB(-99), dB(-99)},
        {100, -100, 1, 0},
        {100, 100, 0, 1},
        {100, 30, dB(-30), 1},
        {50, -6, dB(-50), dB(-56)},
    };
    for (const Case &c : cases) {
        OfflineRig rig;
        const StreamHandle stream = loadLevel(rig);
        rig.lib().setVolume(stream, c.volume);
        rig.lib().setPan(stream, c.pan);
        rig.lib().play(stream, false);
        // Frames come back interleaved, with out[0] as left and out[1] as right. The 1e-6
        // tolerance on the very first frame means a stream starts at its set gain, not on a ramp.
        const auto out = rig.render(256);
        EXPECT_NEAR(out[0], 0.5 * c.left, 1e-6) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], 0.5 * c.right, 1e-6) << c.volume << " " << c.pan;
    }
}

TEST(AudioLibAttributes, LinearCurvesWhenSwitchedOff)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    // With both curves off, volume and pan are linear. Volume 50 scales both sides by 0.5, and pan
    // 50 halves the left once more: 0.5 * 0.5 * 0.5 on the left, 0.5 * 0.5 on the right.
    rig.lib().setCurves(false, false);
    rig.lib().setVolume(stream, 50);
    rig.lib().setPan(stream, 50);
    rig.lib().play(stream, false);
    const auto out = rig.render(256);
    // The output was captured before this line, so putting the curves back does not change the
    // values checked below.
    rig.lib().setCurves(true, true);
    EXPECT_NEAR(out[0], 0.5 * 0.5 * 0.5, 1e-6);
    EXPECT_NEAR(out[1], 0.5 * 0.5, 1e-6);
}

TEST(AudioLibAttributes, SlideIsMonotonicReachesItsTargetAtTheStatedFrameAndPostsOneEvent)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    AudioLib &lib = rig.lib();
    lib.setVolume(stream, 0);
    // The mark's message (1026) and channel (4) come back unchanged in the event. The final `true`
    // makes it one-shot, which the end of this test relies on.
    ASSERT_TRUE(lib.setMark(stream, MarkType::SlideDone, 1026, 4, true));
    ASSERT_TRUE(lib.slideVolume(stream, 100, 50)); // 2400 frames at 48 kHz
    EXPECT_EQ(lib.isSliding(stream), Slide::kVolume);
    lib.play(stream, false);
    // Keeps only the left channel of the interleaved stereo output.
    const auto out = OfflineRig::channel(rig.render(4096), 2, 0);
    for (int i = 1; i < 2400; ++i)
        ASSERT_LE(out[i - 1], out[i]) << "frame " << i;
    // The slide runs frames 0 to 2399. Frame 2398 is still below the target and frame 2399 is
    // exactly 0.5 * 1.
    EXPECT_LT(out[2398], 0.5f);
    EXPECT_FLOAT_EQ(out[2399], 0.5f);
    EXPECT_FLOAT_EQ(out[4095], 0.5f);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].type, EventType::SlideDone);
    EXPECT_EQ(rig.events[0].message, 1026);
    EXPECT_EQ(rig.events[0].channel, 4);
    EXPECT_EQ(lib.isSliding(stream), 0u);
    EXPECT_FLOAT_EQ(lib.attributes(stream).value().volume, 100);

    // The one-shot mark is used up: the next slide posts nothing.
    lib.slideVolume(stream, 50, 10);
    // A 10 ms slide (480 frames) finishes inside these 1024 frames, so if the mark still existed
    // its event would show up here.
    rig.render(1024);
    EXPECT_EQ(rig.events.size(), 1u);
}

TEST(AudioLibAttributes, ClickFreeWhenVolumeJumpsWhilePlaying)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    rig.lib().play(stream, false);
    rig.render(256);
    rig.lib().setVolume(stream, 0);
    // The render right after the jump: the drop from 0.5 to 0 is spread over frames, not taken in
    // one step.
    const auto out = OfflineRig::channel(rig.render(256), 2, 0);
    for (int i = 1; i < 256; ++i)
        ASSERT_LE(std::fabs(out[i] - out[i - 1]), 0.5f / 32) << "frame " << i;
    EXPECT_EQ(out[255], 0.0f);
}

TEST(AudioLibAttributes, ZeroTimeSlideCompletesAtOnceAndStillPostsItsEvent)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    rig.lib().setMark(stream, MarkType::SlideDone, 1027, 9, true);
    rig.lib().slidePan(stream, -100, 0);
    rig.lib().play(stream, false);
    // With zero time, the pan is already at -100 on the first frame of the first period: left
    // keeps 0.5 and right is 0.
    const auto out = rig.render(256);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].channel, 9);
}

TEST(AudioLibAttributes, RemovedMarkOrFreedStreamPostsNothingEvenIfAlreadyQueued)
{
    OfflineRig rig;
    AudioLib &lib = rig.lib();
    const StreamHandle stream = loadLevel(rig);
    const MarkHandle mark = lib.setMark(stream, MarkType::SlideDone, 1026, 1, true).value();
    lib.slideVolume(stream, 10, 0);
    std::vector<float> out(512);
    // Unlike rig.render, lib.render only renders; the SlideDone event stays queued until
    // deliverEvents.
    lib.render(1, out.data(), 256); // the event is queued now
    ASSERT_TRUE(lib.removeMark(stream, mark));
    EXPECT_EQ(lib.deliverEvents(), 0);
    // Once removed, the mark handle is gone, so removing it again is a handle error.
    EXPECT_EQ(lib.removeMark(stream, mark).code, ErrorCode::Handle);

    lib.setMark(stream, MarkType::SlideDone, 1026, 1, true);
    lib.slideVolume(stream, 20, 0);
    lib.render(1, out.data(), 256);
    // Freeing the stream also drops the event its slide already queued.
    lib.freeStream(stream);
    EXPECT_EQ(lib.deliverEvents(), 0);
    EXPECT_TRUE(rig.events.empty());
}

TEST(AudioLibAttributes, BadValuesAreRefusedWithATextAndUnknownHandlesToo)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    AudioLib &lib = rig.lib();
    EXPECT_EQ(lib.setVolume(stream, 101).code, ErrorCode::IllegalParam);
    EXPECT_EQ(lib.setPan(stream, -101).code, ErrorCode::IllegalParam);
    EXPECT_EQ(lib.setFrequency(stream, 10).code, ErrorCode::IllegalParam);
    EXPECT_EQ(lib.slideVolume(stream, 50, -1).code, ErrorCode::IllegalParam);
    // lastError keeps the code of the most recent failure, and its text is not empty.
    EXPECT_EQ(lib.lastError().code, ErrorCode::IllegalParam);
    EXPECT_FALSE(lib.lastError().text().empty());
    EXPECT_EQ(lib.play(stream + 100, false).code, ErrorCode::Handle);
    // An unknown handle reads as Stopped instead of failing.
    EXPECT_EQ(lib.state(stream + 100), PlayState::Stopped);
    EXPECT_TRUE(lib.setVolume(stream, 100));
    // A successful call resets lastError to ok.
    EXPECT_TRUE(lib.lastError().ok());
}

TEST(AudioLibAttributes, LevelIsThePeakSinceTheLastRead)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    rig.lib().setPan(stream, 100);
    rig.lib().play(stream, false);
    rig.render(256);
    const Level level = rig.lib().level(stream).value();
    EXPECT_EQ(level.left, 0);
    // Pan 100 leaves the left side silent. The right peak of 0.5 reads as 16384, half of 32768.
    EXPECT_EQ(level.right, 16384);
    // Reading the level resets the peak; nothing has rendered since the last read.
    EXPECT_EQ(rig.lib().level(stream).value().right, 0);
}

namespace {

// Halves the sound; counts its own destruction and where it happened.
class HalfGain final : public StreamInsert
{
public:
    // Only a reference to the caller's counter is stored, so the counter has to outlive the
    // insert.
    explicit HalfGain(int &freed)
        : m_freed(freed)
    {}
    ~HalfGain() override { ++m_freed; }
    // Scales every interleaved sample: frames * channels values.
    void process(float *samples, int frames, int channels, double) noexcept override
    {
        for (int i = 0; i < frames * channels; ++i)
            samples[i] *= 0.5f;
    }

private:
    int &m_freed;
};

} // namespace

TEST(AudioLibAttributes, InsertRunsBeforeVolumeAndTheReplacedOneIsFreedOutsideTheCallback)
{
    OfflineRig rig;
    const StreamHandle stream = loadLevel(rig);
    int freed = 0;
    rig.lib().setVolume(stream, 94);
    ASSERT_TRUE(rig.lib().setInsert(stream, std::make_unique<HalfGain>(freed)));
    rig.lib().play(stream, false);
    // The insert halves the 0.5 level before the -6 dB volume is applied: 0.25 * dB(-6).
    EXPECT_NEAR(rig.render(256)[0], 0.25 * dB(-6), 1e-6);
    rig.lib().setInsert(stream, nullptr);
    EXPECT_EQ(freed, 0); // still the callback's until its next period
    // After this period, the cleared insert is no longer applied and it has been freed.
    EXPECT_NEAR(rig.render(256)[0], 0.5 * dB(-6), 1e-6);
    EXPECT_EQ(freed, 1);
    rig.lib().setInsert(stream, std::make_unique<HalfGain>(freed));
    rig.render(256);
    rig.lib().freeStream(stream);
    rig.render(256);
    EXPECT_EQ(freed, 2);
}

// While its device is away an insert set on a stream never reaches the callback: one replaced
// then is nobody's but the setter's and is freed at once, the one the callback holds goes when
// the device comes back with the last one set, and that one plays.
TEST(AudioLibAttributes, AnInsertReplacedWhileItsDeviceIsAwayIsFreedAtOnce)
{
    OfflineRig rig;
    AudioLib &lib = rig.lib();
    const StreamHandle stream = loadLevel(rig);
    int held = 0;
    int replaced = 0;
    int last = 0;
    lib.setVolume(stream, 94);
    ASSERT_TRUE(lib.setInsert(stream, std::make_unique<HalfGain>(held)));
    lib.play(stream, false);
    rig.render(256);

    ASSERT_TRUE(lib.simulateDeviceLoss(1));
    ASSERT_TRUE(lib.setInsert(stream, std::make_unique<HalfGain>(replaced)));
    ASSERT_TRUE(lib.setInsert(stream, std::make_unique<HalfGain>(last)));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(held, 0); // the callback's still

    ASSERT_TRUE(lib.simulateDeviceReturn(1));
    // After the return, the callback drops the insert it held and plays the last one set: again
    // 0.25 * dB(-6).
    EXPECT_NEAR(rig.render(256)[0], 0.25 * dB(-6), 1e-6);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(last, 0);
    lib.freeStream(stream);
    rig.render(256);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(replaced, 1);
}

TEST(AudioLibAttributes, EventsKeepTheirOrderWhenAHandlerYieldsToTheEventLoop)
{
    OfflineRig rig;
    AudioLib &lib = rig.lib();
    const StreamHandle first = loadLevel(rig);
    const StreamHandle second = loadLevel(rig);
    std::vector<int> order;
    bool nested = false;
    // The handler records each event's channel, which stands in as the event's identity here. On
    // the first event it renders and delivers again from inside the handler.
    lib.setEventHandler([&](const Event &event) {
        order.push_back(event.channel);
        if (event.channel == 1 && !nested) {
            // The handler waits for something: the loop runs and delivers from in here.
            nested = true;
            lib.setMark(first, MarkType::SlideDone, 1026, 3, true);
            lib.slideVolume(first, 20, 0);
            std::vector<float> out(512);
            lib.render(1, out.data(), 256);
            lib.deliverEvents();
        }
    });
    lib.setMark(first, MarkType::SlideDone, 1026, 1, true);
    lib.setMark(second, MarkType::SlideDone, 1026, 2, true);
    lib.slideVolume(first, 10, 0);
    lib.slideVolume(second, 10, 0);
    std::vector<float> out(512);
    lib.render(1, out.data(), 256);
    lib.deliverEvents();
    // Event 2, queued before the nested render, is delivered before the nested event 3, even
    // though delivery restarts inside the handler.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A slide keeps time with the device whatever its stream does: on a stopped or paused stream it
// reaches its target when it would have while playing, and its mark fires then.
TEST(AudioLibAttributes, SlidesKeepTimeOnStreamsThatDoNotSound)
{
    enum class Rest { Stopped, Paused };
    for (const Rest rest : {Rest::Stopped, Rest::Paused}) {
        SCOPED_TRACE(rest == Rest::Stopped ? "stopped" : "paused");
        OfflineRig rig;
        const StreamHandle stream = loadLevel(rig);
        rig.lib().play(stream, false);
        // One period of playing first, so the stream has sounded before it rests.
        rig.render(OfflineRig::kPeriod);
        if (rest == Rest::Paused)
            rig.lib().pause(stream);
        else
            rig.lib().stop(stream);
        ASSERT_TRUE(rig.lib().setMark(stream, MarkType::SlideDone, 1026, 3, true).ok());
        // 100 ms at 48 kHz is 4800 frames. Eighteen periods (4608 frames) fall short, and the
        // nineteenth (4864) passes it.
        ASSERT_TRUE(rig.lib().slideVolume(stream, 40, 100).ok()); // 4800 frames
        EXPECT_EQ(rig.lib().isSliding(stream), Slide::kVolume);
        rig.render(18 * OfflineRig::kPeriod); // 4608 frames
        EXPECT_TRUE(rig.events.empty());
        EXPECT_EQ(rig.lib().isSliding(stream), Slide::kVolume);
        rig.render(OfflineRig::kPeriod);
        ASSERT_EQ(rig.events.size(), 1u);
        EXPECT_EQ(rig.events[0].type, EventType::SlideDone);
        EXPECT_EQ(rig.events[0].channel, 3);
        EXPECT_EQ(rig.lib().isSliding(stream), 0u);
        EXPECT_EQ(rig.lib().attributes(stream).value().volume, 40);

        // A command queued after the slide ended does not bring the slide back.
        rig.lib().play(stream, false);
        EXPECT_EQ(rig.lib().isSliding(stream), 0u);
        const auto out = rig.render(OfflineRig::kPeriod);
        // Index 400 is the left sample of frame 200. At volume 40 the gain is -60 dB: 0.5 *
        // dB(-60).
        EXPECT_NEAR(out[2 * 200], 0.5 * dB(-60), 1e-6);
    }
}
