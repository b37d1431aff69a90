/*
 * Tests how the main window's engine-event handler reacts to audio-library messages for channel
 * kC. These are the end of a sound and the fade-in and fade-out step messages that chain the four
 * volume slides of a fade. The fixture loads a sound into the channel and sends each message
 * through MB1_Message, checking on every call that the result argument comes back unchanged. Most
 * tests set the engine's step counters and sync marks directly, then look at playing state,
 * position and whether a slide runs. The stepped fade-out tests instead press the real play button
 * and render audio so the queued messages arrive in order.
 */
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "platform/audiolib/AudioLib.h"
#include "support/MainRoadFixture.h"

namespace {

class EngineMessages : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        ASSERT_TRUE(LMA__Channel_Load_Sound(kC, sound("s.wav")));
        channelModel().ChannelLoaded[kC] = true;
    }

    // result starts at 7, and the expectation fails if the handler changes it for any of these
    // messages.
    void message(int msg, int channel = kC)
    {
        long result = 7;
        engineEvents->MB1_Message(msg, 0, channel, result);
        EXPECT_EQ(result, 7);
    }
    ChannelAudioRecord &rec() { return lmaEngine().ChannelAudio[kC]; }
    PlayModes &modes() { return channelModel().modes[kC]; }
    bool sliding() const { return LMA__Channel_IsSliding(kC); }
    static constexpr int kC = 3;
};

TEST_F(EngineMessages, EndOfSoundByLoopModeAndStartOffset)
{
    struct Case
    {
        bool loop;
        std::int64_t offset;
        bool playing;       // still playing afterwards
        // Without a loop, the stopped stream stays stopped and the handler moves it to the start
        // offset when there is one. With a loop, the position is left where the library put it.
        std::int64_t moved; // position afterwards; -1 = where it stood
    } const cases[] = {
        {false, 0, false, -1},
        {false, 44100, false, 44100},   // the after-stop handling returns to the offset
        {true, 0, true, -1},
        {true, 44100, true, -1},        // the library went round to the offset by itself
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << k.loop << " offset " << k.offset);
        modes().loop = k.loop;
        channelModel().ChannelStartOffset[kC] = k.offset;
        // Position 1000 differs from both offsets, so any move by the handler shows.
        LMA__Channel_SetPositionInSamples(kC, 1000);
        LMA__Channel_Play(kC, false, k.loop);
        if (!k.loop)
            LMA__Channel_Stop(kC);   // a stream without its loop has stopped at the end
        const std::int64_t before = LMA__Channel_GetPositionInSamples(kC);
        message(kMessageSoundEnd);
        EXPECT_EQ(LMA__Channel_IsPlaying(kC), k.playing);
        EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), k.moved < 0 ? before : k.moved);
        LMA__Channel_Stop(kC);
    }
}

TEST_F(EngineMessages, PreviewChannelAndUnknownMessagesDoNothing)
{
    // Messages aimed at the preview channel are ignored even for kinds the handler knows, and the
    // two bare ids below are treated as unknown messages.
    LMA__Channel_Play(kC, true, false);
    for (int msg : {kMessageSoundEnd, kMessageFadeInStep, kMessageFadeOutStep})
        message(msg, kPreviewChannel);
    // FadeOutStep is set to 2, a value at which a fade-out step would start a slide. It must stay
    // 2 with no slide running, which proves nothing was taken.
    lmaEngine().FadeOutStep[kC] = 2;
    message(1024);
    message(1028);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(lmaEngine().FadeOutStep[kC], 2);
    EXPECT_FALSE(sliding());
}

TEST_F(EngineMessages, FadeStepsTwoToFourTakeTheNextSlideOthersNothing)
{
    // Both fade times are 400 ms, so any slide started would still be running when checked.
    rec().FadeInTime = rec().FadeOutTime = 400;
    for (int msg : {kMessageFadeInStep, kMessageFadeOutStep}) {
        const bool in = msg == kMessageFadeInStep;
        // Steps 2, 3 and 4 must advance the counter, start a slide and set the sync mark for the
        // next step. Steps 0, 1 and 6 must leave all three alone. Step 5 has its own tests below.
        for (int step : {0, 1, 2, 3, 4, 6}) {
            SCOPED_TRACE(testing::Message() << msg << " at step " << step);
            // Reloading the sound each round clears any slide or mark left by the previous round.
            ASSERT_TRUE(LMA__Channel_Load_Sound(kC, file("s.wav")));   // no slide runs
            LMA__Channel_Play(kC, true, false);
            int &counter = in ? lmaEngine().FadeInStep[kC] : lmaEngine().FadeOutStep[kC];
            counter = step;
            message(msg);
            const bool next = step >= 2 && step <= 4;
            EXPECT_EQ(counter, next ? step + 1 : step);
            EXPECT_EQ(sliding(), next);
            const MarkHandle mark = in ? lmaEngine().FadeInSync[kC] : lmaEngine().FadeOutSync[kC];
            EXPECT_EQ(mark != 0, next);
            EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
        }
    }
}

TEST_F(EngineMessages, LastFadeInStepClearsItsMark)
{
    // With the fade-in mark set and the counter at 5, the step message must clear the mark and let
    // the channel play on.
    LMA__Channel_Play(kC, true, false);
    LMA__Channel_SetSyncFadeIn(kC);
    lmaEngine().FadeInStep[kC] = 5;
    message(kMessageFadeInStep);
    EXPECT_EQ(lmaEngine().FadeInSync[kC], 0u);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
}

TEST_F(EngineMessages, EachSlideTakesAQuarterOfTheFadeTimeRoundedToEven)
{
    struct Case
    {
        int fadeTime;
        int slideMs;
    } const cases[] = {{1000, 250}, {1002, 250}, {1006, 252}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fadeTime);
        rec().FadeOutTime = k.fadeTime;
        LMA__Channel_Play(kC, true, false);
        // StopFade clears any fade, so the step message at counter 2 starts the only slide.
        LMA__Channel_StopFade(kC);
        lmaEngine().FadeOutStep[kC] = 2;
        message(kMessageFadeOutStep);
        // The slide length in frames: five frames short of it the slide must still run, and ten
        // frames later it must be over.
        const int frames = k.slideMs * kRate / 1000;
        loudness(frames - 5, false);
        EXPECT_TRUE(sliding());
        loudness(10, false);
        EXPECT_FALSE(sliding());
        LMA__Channel_StopFade(kC);
        LMA__Channel_Stop(kC);
    }
}

// A second press of a playing channel with fade-out on runs the four slides to silence; the
// last one stops, pauses or restarts the channel by its modes.
TEST_F(EngineMessages, SteppedFadeOutEndsByTheChannelsModes)
{
    struct Case
    {
        const char *name;
        bool pause, restart;
        bool playing, paused, audible;
    } const cases[] = {
        {"stop", false, false, false, false, false},
        {"pause", true, false, false, true, false},
        {"restart", false, true, true, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A 40 ms FadeOutTime makes four 10 ms slides. The second press of play must start them
        // with the counter at 2.
        rec().FadeOutActive = true;
        rec().FadeOutTime = 40;
        modes().pause = k.pause;
        modes().restart = k.restart;
        LMA__Channel_Stop(kC);
        LMA__Channel_SetPosition(kC, 0);
        form->cmdPlay_MouseDown(kC, 1);
        ASSERT_GT(loudness(2048), 0.05f);
        form->cmdPlay_MouseDown(kC, 1);
        EXPECT_EQ(lmaEngine().FadeOutStep[kC], 2);
        loudness(4 * 441 + 1024);   // four 10 ms slides and a margin
        EXPECT_EQ(LMA__Channel_IsPlaying(kC), k.playing);
        EXPECT_EQ(LMA__Channel_IsPaused(kC), k.paused);
        // Whatever the modes, the fade-out mark must be cleared once the last slide has ended.
        EXPECT_EQ(lmaEngine().FadeOutSync[kC], 0u);
        EXPECT_EQ(loudness(1024) > 0.05f, k.audible);
        // A restart must go back near the start, under 3000 frames in, without leaving
        // InternalPlayTrigger set.
        if (k.restart) {
            EXPECT_LT(LMA__Channel_GetPositionInSamples(kC), 3000);
            EXPECT_FALSE(transportFlags().InternalPlayTrigger);
        }
        form->cmdPlay_MouseDown(kC, 2);
    }
}

TEST_F(EngineMessages, LastFadeOutStepAfterTheOperatorsStopDoesNothing)
{
    rec().FadeOutActive = true;
    rec().FadeOutTime = 40;
    modes().restart = true;
    form->cmdPlay_MouseDown(kC, 1);
    loudness(1024);
    // The second press starts the stepped fade-out. The loop then renders 64 frames at a time, at
    // most 40 rounds, until the counter reaches 5.
    form->cmdPlay_MouseDown(kC, 1);
    // Up to the last slide, whose end waits in the queue.
    for (int i = 0; i < 40 && lmaEngine().FadeOutStep[kC] < 5; ++i)
        loudness(64);
    ASSERT_EQ(lmaEngine().FadeOutStep[kC], 5);
    // These frames are rendered with false, so the last slide's end stays queued until
    // deliverEvents below. The operator's stop therefore comes first.
    loudness(1024, false);
    form->cmdPlay_MouseDown(kC, 2);
    audioLib()->deliverEvents();
    // Even with restart mode on, the late step message must neither restart the channel nor make
    // it heard again.
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    loudness(audiolib::kDezipFrames); // the stop's click-free ramp
    EXPECT_EQ(loudness(1024), 0.0f);
}

TEST_F(EngineMessages, LastFadeOutStepWithoutItsMarkDoesNothing)
{
    // Restart mode is on here as well, so a restart would show as a position other than 30000.
    modes().restart = true;
    LMA__Channel_Play(kC, true, false);
    LMA__Channel_SetPositionInSamples(kC, 30000);
    lmaEngine().FadeOutStep[kC] = 5;
    lmaEngine().FadeOutSync[kC] = 0;
    message(kMessageFadeOutStep);
    // Neither stopped nor restarted: only the fade-out the channel itself started ends it.
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), 30000);
}

} // namespace
