#include "EngineFixture.h"

#include "audio/EngineMath.h"

namespace {

using Messages = std::vector<std::pair<int, int>>;

class ChannelFades : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        startWithOneDevice();
        ASSERT_TRUE(LMA__Channel_Load_Sound(kChannel, QString::fromStdString(addFile("/s/a.wav"))));
        LMA__Channel_Play(kChannel, true, false);
    }

    // The transport's first fade-out step.
    void startFadeOut()
    {
        LMAEngine &e = lmaEngine();
        LMA__Channel_SetSyncFadeOut(kChannel);
        e.FadeOutStep[kChannel] = 1;
        LMA__Channel_SlideVolume(kChannel, LMA__FadeOutStepVolume(kChannel),
                                 fadeStepTime(e.ChannelAudio[kChannel].FadeOutTime));
    }
    // The main window's handling of a fade-out step message.
    void nextFadeOutStep()
    {
        LMA__Channel_SetSyncFadeOut(kChannel);
        LMA__Channel_SlideVolume(kChannel, LMA__FadeOutStepVolume(kChannel), 250);
    }

    static constexpr int kChannel = 2;
};

TEST_F(ChannelFades, FadeOutStepsSlideDownTheCurveAndPostEachStep)
{
    lmaEngine().ChannelAudio[kChannel].FadeOutCurve = 1;
    startFadeOut();
    for (int step = 2; step <= 5; ++step) {
        lib->endSlide(stream(kChannel));
        lib->deliverEvents();
        if (step <= 4)
            nextFadeOutStep();
    }
    EXPECT_EQ(fakeStream(kChannel).slideTargets, (std::vector<int>{70, 52, 33, 0}));
    EXPECT_EQ(mainWindow.messages, Messages(4, {kMessageFadeOutStep, kChannel}));
    EXPECT_EQ(lmaEngine().FadeOutStep[kChannel], 5);
    EXPECT_EQ(lmaEngine().ChannelAudio[kChannel].Volume, 94);   // a fade never changes it
}

TEST_F(ChannelFades, SettingTheFadeInMarkCancelsAQueuedFadeOutStep)
{
    startFadeOut();
    lib->endSlide(stream(kChannel));      // the step's message waits in the queue
    LMA__Channel_SetSyncFadeIn(kChannel); // the operator starts the channel again
    lib->deliverEvents();
    EXPECT_TRUE(mainWindow.messages.empty());
    EXPECT_EQ(lmaEngine().FadeOutSync[kChannel], 0u);

    LMA__Channel_SlideVolume(kChannel, 40, 250);
    lib->endSlide(stream(kChannel));
    lib->deliverEvents();
    EXPECT_EQ(mainWindow.messages, Messages(1, {kMessageFadeInStep, kChannel}));
}

TEST_F(ChannelFades, StopFadeRestoresTheVolumeAndDropsQueuedSteps)
{
    lmaEngine().ChannelAudio[kChannel].Volume = 80;
    startFadeOut();
    lib->endSlide(stream(kChannel));
    lib->deliverEvents();
    nextFadeOutStep();                   // step 2 runs, its mark pending
    LMA__Channel_StopFade(kChannel);
    lib->endSlide(stream(kChannel));
    lib->deliverEvents();

    EXPECT_EQ(mainWindow.messages, Messages(1, {kMessageFadeOutStep, kChannel}));
    EXPECT_EQ(fakeStream(kChannel).slideTargets.back(), 80);
    EXPECT_EQ(lmaEngine().FadeOutSync[kChannel], 0u);
    EXPECT_EQ(lib->marks.size(), 1u);   // the end mark only
}

TEST_F(ChannelFades, StopFadeWithoutASlideLeavesTheMarks)
{
    LMA__Channel_SetSyncFadeIn(kChannel);
    const MarkHandle mark = lmaEngine().FadeInSync[kChannel];
    LMA__Channel_StopFade(kChannel);
    EXPECT_EQ(lmaEngine().FadeInSync[kChannel], mark);
    EXPECT_TRUE(lib->marks.count(mark));
}

TEST_F(ChannelFades, StepQueuedBeforeTheStreamWasFreedIsDropped)
{
    startFadeOut();
    lib->endSlide(stream(kChannel));
    LMA__Stream_Free(kChannel);
    lib->deliverEvents();
    EXPECT_TRUE(mainWindow.messages.empty());
}

} // namespace
