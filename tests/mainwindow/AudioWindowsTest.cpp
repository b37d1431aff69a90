/*
 * Drives the main window through the MainRoad fixture. It checks that the effects and start-offset
 * buttons open their windows on the selected channel, and that a locked effects window and the
 * selection follow each other. It also checks that the play timer moves the offset window's slider
 * only for the channel that window shows.
 */
#include "support/MainRoadFixture.h"

#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "audio/Offsets.h"

#include <QApplication>
#include <QSlider>

#include <QCheckBox>
#include <QDial>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// The main window opens the effects and start-offset windows for its selected channel and
// keeps them on the records it changes.
namespace {

class AudioWindows : public MainRoad
{
protected:
    // Both windows are unloaded before the base teardown so that every test starts with neither
    // window loaded.
    void TearDown() override
    {
        unloadDSPEffects();
        unloadOffsets();
        MainRoad::TearDown();
    }
    QPushButton *button(const char *name) const
    {
        return form->findChild<QPushButton *>(QLatin1String(name));
    }
};

TEST_F(AudioWindows, EffectsButtonOpensTheWindowOnTheSelectedChannelOnly)
{
    // With no channel selected (-1), the click must not leave a visible effects window.
    globals().CurrentChannel = -1;
    QTest::mouseClick(button("cmdDSPEffects"), Qt::LeftButton);
    EXPECT_FALSE(dspEffectsLoaded() && dspEffects().isVisible());

    channelControls().selectChannel(2);
    QTest::mouseClick(button("cmdDSPEffects"), Qt::LeftButton);
    ASSERT_TRUE(dspEffectsLoaded());
    EXPECT_TRUE(dspEffects().isVisible());
    // The model counts channels from zero and the spinner from one, so channel 2 reads 3 and the
    // engine's DSP channel becomes 2.
    EXPECT_EQ(dspEffects().updChannelSelect()->value(), 3);
    EXPECT_EQ(lmaEngine().DSPChannel, 2);
}

TEST_F(AudioWindows, LockedEffectsWindowFollowsTheSelectionAndARecallRefreshesIt)
{
    DSPEffects &w = dspEffects();
    w.chkLockNumbers()->setChecked(true);
    channelControls().selectChannel(6);
    EXPECT_EQ(w.updChannelSelect()->value(), 7);

    // The window leads too: its spinner selects the channel in the main window.
    QTest::keyClick(w.updChannelSelect(), Qt::Key_Up);
    // Up from 7 gives 8 on the spinner, which selects zero-based channel 7.
    EXPECT_EQ(globals().CurrentChannel, 7);

    lmaEngine().ChannelAudio[7].ReverbMix = -60;
    form->effectsSettingsChanged();
    EXPECT_EQ(w.findChild<QDial *>("knReverbMix")->value(), -60);

    // Once unlocked, the spinner keeps 8 when channel 1 is selected.
    w.chkLockNumbers()->setChecked(false);
    channelControls().selectChannel(1);
    EXPECT_EQ(w.updChannelSelect()->value(), 8);
}

TEST_F(AudioWindows, OffsetButtonShowsTheWindowOnTheSelectedChannelAndThePlayTimerMovesItsSlider)
{
    setRows(4, {sound("a.wav", 10 * kRate)});
    pick(4, 0);
    QTest::mouseClick(button("cmdOffset"), Qt::LeftButton);
    ASSERT_TRUE(offsetsFormLoaded());
    Offsets &w = offsetsForm();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activation);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.updChannel()->value(), 5);
    EXPECT_EQ(w.windowTitle(), "Sound Offsets: Channel 5 (a) ");

    auto *slider = w.findChild<QSlider *>("sldPosition");
    form->cmdPlay_MouseDown(4, 1);
    for (int i = 0; i < 300; ++i)
        render(1, 441);
    clock->tick();
    EXPECT_EQ(slider->value(), 30);
    EXPECT_EQ(form->panel(4).sldPosition->value(), 30);
    // Another channel playing leaves the window's slider alone.
    setRows(6, {sound("b.wav", 10 * kRate)});
    pick(6, 0);
    form->cmdPlay_MouseDown(6, 1);
    for (int i = 0; i < 500; ++i)
        render(1, 441);
    clock->tick();
    // The window still shows channel 4, which played through both loops: 300 plus 500 renders
    // gives 80. Channel 6 only played through the second loop and reads 50.
    EXPECT_EQ(slider->value(), 80);
    EXPECT_EQ(form->panel(6).sldPosition->value(), 50);
}

} // namespace
