#include "support/RenderFixture.h"

#include "audio/EngineMath.h"

#include <cmath>

namespace {

using Messages = std::vector<std::pair<int, int>>;

// A playing channel on the offline device; fade steps of 10 ms (441 frames).
class ChannelFades : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        ChannelAudioRecord &r = lmaEngine().ChannelAudio[kC];
        r.FadeOutTime = r.FadeInTime = 40;
        ASSERT_TRUE(LMA__Channel_Load_Sound(kC, writeWav(file("s.wav"), 2, kRate, 8000)));
        LMA__Channel_Play(kC, true, false);
    }

    // The transport's first step of a fade-out.
    void startFadeOut()
    {
        LMA__Channel_SetSyncFadeOut(kC);
        lmaEngine().FadeOutStep[kC] = 1;
        slide(LMA__FadeOutStepVolume(kC));
    }
    void slide(int volume)
    {
        LMA__Channel_SlideVolume(kC, volume,
                                 fadeStepTime(lmaEngine().ChannelAudio[kC].FadeOutTime));
    }
    int volumeNow() const
    {
        return int(
            std::lround(audioLib()->attributes(lmaEngine().ChannelStream[kC]).value().volume));
    }

    static constexpr int kC = 2;
};

TEST_F(ChannelFades, FadeOutRunsFourStepsDownTheCurve)
{
    lmaEngine().ChannelAudio[kC].FadeOutCurve = 1;
    std::vector<int> reached;
    recorder.handler = [&](int, int c) {
        reached.push_back(volumeNow());
        if (lmaEngine().FadeOutStep[c] <= 4) {
            LMA__Channel_SetSyncFadeOut(c);
            slide(LMA__FadeOutStepVolume(c));
        }
    };
    startFadeOut();
    for (int i = 0; i < 10; ++i)
        render(1, 256);
    EXPECT_EQ(reached, (std::vector<int>{70, 52, 33, 0}));
    EXPECT_EQ(recorder.messages, Messages(4, {kMessageFadeOutStep, kC}));
    EXPECT_EQ(lmaEngine().ChannelAudio[kC].Volume, 94); // a fade never changes it
}

TEST_F(ChannelFades, SettingTheFadeInMarkCancelsAQueuedFadeOutStep)
{
    startFadeOut();
    render(1, 512, false);          // the step ended; its message waits in the queue
    LMA__Channel_SetSyncFadeIn(kC); // the operator starts the channel again
    audioLib()->deliverEvents();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(lmaEngine().FadeOutSync[kC], 0u);

    slide(40);
    render(1, 512);
    EXPECT_EQ(recorder.messages, Messages(1, {kMessageFadeInStep, kC}));
}

TEST_F(ChannelFades, StopFadeRestoresTheVolumeAndNoStepFollows)
{
    lmaEngine().ChannelAudio[kC].Volume = 80;
    startFadeOut();
    render(1, 200); // half way down the first step
    LMA__Channel_StopFade(kC);
    render(1, 2048);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(volumeNow(), 80);
    EXPECT_EQ(lmaEngine().FadeOutSync[kC], 0u);
}

TEST_F(ChannelFades, StopFadeWithoutASlideLeavesTheMarks)
{
    LMA__Channel_SetSyncFadeIn(kC);
    const MarkHandle mark = lmaEngine().FadeInSync[kC];
    LMA__Channel_StopFade(kC);
    EXPECT_EQ(lmaEngine().FadeInSync[kC], mark);
    slide(50);
    render(1, 512);
    EXPECT_EQ(recorder.messages, Messages(1, {kMessageFadeInStep, kC}));
}

// The slide is over but its step has not reached the handler yet: the fade still runs, and
// stopping it drops that step.
TEST_F(ChannelFades, StopFadeDropsAStepStillOnItsWay)
{
    lmaEngine().ChannelAudio[kC].Volume = 80;
    startFadeOut();
    render(1, 512, false);
    EXPECT_FALSE(LMA__Channel_IsSliding(kC));
    LMA__Channel_StopFade(kC);
    render(1, 1024);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(volumeNow(), 80);
    EXPECT_EQ(lmaEngine().FadeOutSync[kC], 0u);
}

TEST_F(ChannelFades, StepQueuedBeforeTheStreamWasFreedIsDropped)
{
    startFadeOut();
    render(1, 512, false);
    LMA__Stream_Free(kC);
    audioLib()->deliverEvents();
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
