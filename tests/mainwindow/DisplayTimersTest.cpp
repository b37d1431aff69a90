/*
 * Tests the main window's time display in two parts. First come plain helpers that turn a length
 * and a position into a play percent, a seek frame and a meter reading. Then, through the MainRoad
 * fixture, it checks how the play timer, the position slider, the CPU-load timer, the meter timer
 * and the time-display menu act on channel kC's panel. The fixture tests load a WAV of a chosen
 * length into that channel and drive the handlers directly or with QTest events. They advance time
 * with clock->tick() or by rendering audio with loudness(). The dragging flag in globals() is
 * shared by all channels, so each slider press is paired with a release before later expectations
 * rely on the flag.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/GlobalTransport.h"
#include "core/SettingsStore.h"
#include "mainwindow/TimeDisplay.h"
#include "platform/audiolib/AudioLib.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>

namespace {

TEST(TimeDisplay, PercentStaysWithinTheSound)
{
    // Each case pairs a length and a position with the percent shown. 2 of 3 (66.7) rounds up to
    // 67, and a position at or past the end gives 100. A zero length or a negative position gives
    // 0, and 1 of 8 (12.5) goes to the even 12.
    struct Case
    {
        int length, position, percent;
    } const cases[] = {{90, 45, 50}, {3, 2, 67}, {4, 4, 100}, {4, 5, 100}, {0, 3, 0},
                       {10, 0, 0},   {10, -1, 0}, {8, 1, 12}};   // 12.5 goes to the even 12
    for (const Case &k : cases)
        EXPECT_EQ(playPercent(k.length, k.position), k.percent) << k.length << " " << k.position;
}

TEST(TimeDisplay, SeekLandsOnAFrameInsideTheSound)
{
    // A slider value of 0 to 100 maps to length × value / 100 frames, kept inside the sound. 50 of
    // 88200 gives 44100, and 1 of 88201 (882.01) gives 882. 100 and 101 both give the last frame,
    // 88199. Negative values and empty or negative lengths give 0, and a one-frame sound only ever
    // reaches frame 0.
    struct Case
    {
        std::int64_t length;
        int value;
        std::int64_t frame;
    } const cases[] = {{88200, 0, 0},     {88200, 50, 44100}, {88200, 100, 88199},
                       {88201, 1, 882},   {88200, 101, 88199}, {88200, -3, 0},
                       {0, 50, 0},        {-1, 50, 0},         {1, 100, 0}};
    for (const Case &k : cases)
        EXPECT_EQ(seekFrame(k.length, k.value), k.frame) << k.length << " " << k.value;
}

// The raw level has 32768 as full scale and is scaled by the volume percent. Half scale at volume
// 50 reads 25, and 32767 at volume 80 still reads the full 80.
TEST(TimeDisplay, FullScaleShowsFullScale)
{
    EXPECT_EQ(meterReading(32768, 100), 100);
    EXPECT_EQ(meterReading(32767, 80), 80);
    EXPECT_EQ(meterReading(0, 100), 0);
    EXPECT_EQ(meterReading(16384, 0), 0);
    EXPECT_EQ(meterReading(16384, 50), 25);
}

// The channel every fixture test in this file works on; its labels and slider come from
// form->panel(kC).
constexpr int kC = 4;

class DisplayTimers : public MainRoad
{
protected:
    // Writes a WAV of seconds × kRate frames, makes it the only row of channel kC and picks it.
    // The ASSERT stops the test if the pick did not load the channel.
    void loadSeconds(int seconds)
    {
        const QString path = writeWav(file("t.wav"), 1, seconds * kRate, 8000);
        setRows(kC, {path});
        pick(kC, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[kC]);
    }
    QString pos() const { return form->panel(kC).pnlPos->text(); }
    QString duration() const { return form->panel(kC).pnlDuration->text(); }
    QSlider *slider() const { return form->panel(kC).sldPosition; }
};

TEST_F(DisplayTimers, PlayTimerShowsTheTimesOfAPlayingChannel)
{
    loadSeconds(20);
    form->cmdPlay_MouseDown(kC, 1);
    LMA__Channel_SetPositionInSamples(kC, 5 * kRate);
    // One tick of the fixture's clock runs the play timer once. At 5 s of 20 it expects the slider
    // at 25 and a stored play position of 5, in whole seconds.
    clock->tick();
    EXPECT_EQ(pos(), "00:00:05");
    EXPECT_EQ(duration(), "00:00:20");   // the length while countdown is off
    EXPECT_EQ(slider()->value(), 25);
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kC], 5);

    // With CountDown on, the duration label shows the time remaining (10 s) instead of the length.
    settingsStore().setFlag(SettingKey::CountDown, true);
    LMA__Channel_SetPositionInSamples(kC, 10 * kRate);
    clock->tick();
    EXPECT_EQ(pos(), "00:00:10");
    EXPECT_EQ(duration(), "00:00:10");
    EXPECT_EQ(slider()->value(), 50);
}

TEST_F(DisplayTimers, APausedChannelKeepsWhatItShows)
{
    loadSeconds(20);
    form->cmdPlay_MouseDown(kC, 1);
    LMA__Channel_SetPositionInSamples(kC, 5 * kRate);
    // The channel is paused before the tick. The labels keep what they showed before playback and
    // the stored position stays 0, so a paused channel is not refreshed.
    LMA__Channel_Pause(kC);
    clock->tick();
    EXPECT_EQ(pos(), "00:00:00");
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kC], 0);
}

TEST_F(DisplayTimers, WhileASliderIsDraggedTheTimerLeavesSlidersAndTimesAlone)
{
    loadSeconds(20);
    form->cmdPlay_MouseDown(kC, 1);
    LMA__Channel_SetPositionInSamples(kC, 5 * kRate);
    // Pressing channel 0's slider sets the shared dragging flag. The tick still stores position 5
    // for channel kC but leaves its label and slider alone.
    form->sldPosition_MouseDown(0);   // another channel's slider: the flag is shared
    clock->tick();
    EXPECT_EQ(pos(), "00:00:00");
    EXPECT_EQ(slider()->value(), 0);
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kC], 5);
    // The release clears the flag again, which the expectation below checks.
    form->sldPosition_MouseUp(0);
    EXPECT_FALSE(globals().PositionSliderDragging);
}

TEST_F(DisplayTimers, DraggingPreviewsTheTimeAndTheReleaseSeeks)
{
    loadSeconds(20);
    settingsStore().setFlag(SettingKey::CountDown, true);
    // While the slider is pressed, the scroll handler previews 75 % of 20 s as 15 s with 5 s left,
    // and seeks nothing. Only the release moves the channel, to 15 × kRate.
    form->sldPosition_MouseDown(kC);
    slider()->setValue(75);
    form->sldPosition_Scroll(kC);
    EXPECT_EQ(pos(), "00:00:15");
    EXPECT_EQ(duration(), "00:00:05");
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), 0);   // nothing sought while dragging
    form->sldPosition_MouseUp(kC);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), 15 * kRate);

    // A release with no press before it still seeks: 100 lands on the last frame, 20 × kRate − 1,
    // the same frame seekFrame gives for 100.
    slider()->setValue(100);
    form->sldPosition_MouseUp(kC);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), 20 * kRate - 1);
}

// A click on the groove, a key and a wheel turn move the slider without a drag: each seeks.
TEST_F(DisplayTimers, EveryMoveOfTheSliderSeeks)
{
    // The window is shown so the slider has a real size for the click position and can receive key
    // and wheel events.
    form->show();
    controlsOwnKeys(*form);
    loadSeconds(20);
    QSlider *s = slider();
    const std::int64_t length = LMA__Channel_GetLengthInSamples(kC);
    // A click two pixels from the right end of the groove jumps the slider to a non-zero value
    // without setting the dragging flag. The channel seeks to seekFrame of that value.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 2, s->height() / 2));
    ASSERT_GT(s->value(), 0);
    EXPECT_FALSE(globals().PositionSliderDragging);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), seekFrame(length, s->value()));

    const int before = s->value();
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->value(), before - 1);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), seekFrame(length, before - 1));

    // An angle delta of −240 is expected to move the slider two more steps down, to before − 3,
    // and seek to that value too.
    QWheelEvent wheel(QPointF(5, 5), s->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
    EXPECT_EQ(s->value(), before - 3);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), seekFrame(length, before - 3));
    EXPECT_FALSE(globals().PositionSliderDragging);

    // The sound plays on from there: the rendered position moves on from the seek.
    ASSERT_TRUE(LMA__Channel_Play(kC, false, false));
    // Rendering a tenth of a second must be audible and must carry the position past the last seek
    // frame.
    EXPECT_GT(loudness(kRate / 10), 0.0f);
    EXPECT_GT(LMA__Channel_GetPositionInSamples(kC), seekFrame(length, before - 3));
}

// The load label shows the audio library's own figure while the engine runs.
TEST_F(DisplayTimers, CpuLoadShowsTheLibrarysFigure)
{
    // The timer and label are found by object name, so renaming either in the form breaks this
    // test.
    QTimer *timer = form->findChild<QTimer *>(QStringLiteral("tmrCPULoad"));
    QLabel *label = form->findChild<QLabel *>(QStringLiteral("lblCPULoad"));
    form->setCpuTimerEnabled(true);
    EXPECT_TRUE(timer->isActive());
    loadSeconds(2);
    ASSERT_TRUE(LMA__Channel_Play(kC, false, false));
    // A tenth of a second is rendered first so the library has a load figure to report. The label
    // shows that figure rounded with std::lround, and the test expects it below 100.
    loudness(kRate / 10);
    form->tmrCPULoad_Timer();
    const long load = std::lround(audioLib()->cpuLoad());
    EXPECT_LT(load, 100);
    EXPECT_EQ(label->text(), QStringLiteral("CPU Load: %1 %").arg(load));
    form->setCpuTimerEnabled(false);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(DisplayTimers, ReleasingTheSliderOfAChannelWithoutSoundDoesNothing)
{
    // Nothing is loaded in channel kC here. The release must create no stream (ChannelStream stays
    // 0) and must still clear the dragging flag.
    form->sldPosition_MouseDown(kC);
    slider()->setValue(40);
    form->sldPosition_MouseUp(kC);
    EXPECT_EQ(lmaEngine().ChannelStream[kC], 0u);
    EXPECT_FALSE(globals().PositionSliderDragging);
}

TEST_F(DisplayTimers, MetersShowTheSelectedChannelsLevelScaledByItsVolume)
{
    loadSeconds(20);
    ASSERT_EQ(globals().CurrentChannel, kC);
    // The selected channel reads 0 before it plays. After 2048 rendered frames the reading must be
    // positive but no more than the volume slider's value, since readings are scaled by the
    // volume. After the stop both meters read 0.
    form->LEDTimer_Timer();
    EXPECT_EQ(form->meterLevel(false), 0);
    form->cmdPlay_MouseDown(kC, 1);
    loudness(2048);
    form->LEDTimer_Timer();
    const int volume = form->strip().sldVolume->value();
    EXPECT_GT(form->meterLevel(false), 0);
    EXPECT_LE(form->meterLevel(false), volume);
    LMA__Channel_Stop(kC);
    form->LEDTimer_Timer();
    EXPECT_EQ(form->meterLevel(false), 0);
    EXPECT_EQ(form->meterLevel(true), 0);
}

TEST_F(DisplayTimers, TheMetersTimerSleepsWhileNoChannelPlaysAndAStartWakesIt)
{
    loadSeconds(20);
    // startTimers arms the meter timer. One tick with nothing playing puts it to sleep, and
    // pressing play wakes it.
    clock->start();
    form->startTimers();
    auto *meters = form->findChild<QTimer *>(QStringLiteral("LEDTimer"));
    ASSERT_TRUE(meters->isActive());
    form->LEDTimer_Timer();
    EXPECT_FALSE(meters->isActive());
    EXPECT_EQ(form->meterLevel(false), 0);

    form->cmdPlay_MouseDown(kC, 1);
    EXPECT_TRUE(meters->isActive());
    // Another channel selected: it shows nothing, but a channel plays and may be selected.
    form->strip().updChannelSelect->setValue(kC + 2);
    // The selector is 1-based, so kC + 2 makes channel index kC + 1 current. The timer stays awake
    // while channel kC plays even though the selected channel shows nothing. It sleeps at the
    // first tick after the stop.
    ASSERT_NE(globals().CurrentChannel, kC);
    form->LEDTimer_Timer();
    EXPECT_TRUE(meters->isActive());
    LMA__Channel_Stop(kC);
    form->LEDTimer_Timer();
    EXPECT_FALSE(meters->isActive());
}

TEST_F(DisplayTimers, TimeDisplayLookFromItsMenuAndSettings)
{
    // Channel 17's position label stands for all time labels; channel 3's duration label is
    // checked for the background colour.
    QLabel *panel = form->panel(17).pnlPos;
    // A cancelled colour dialog changes nothing.
    form->mnuTimeDisplayFontColor_Click();
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // Colours are stored as integers with red in the low byte. The default green is 65280 (255 ×
    // 256), red is 255 and blue is 16711680 (255 × 65536).
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayFontColor), "65280");

    // ScriptedUi answers the next colour dialog with the queued colour. With nothing queued, the
    // first click above met a cancelled dialog.
    ui.colours.push_back(QColor(255, 0, 0));
    form->mnuTimeDisplayFontColor_Click();
    ui.colours.push_back(QColor(0, 0, 255));
    form->mnuTimeDisplayBackgroundColor_Click();
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(form->panel(3).pnlDuration->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayFontColor), "255");
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBackColor), "16711680");

    // Each click toggles bold and stores "1" or "0".
    form->mnuTimeDisplayBold_Click();
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBold), "1");
    form->mnuTimeDisplayBold_Click();
    EXPECT_FALSE(panel->font().bold());
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBold), "0");

    form->mnuTimeDisplayBold_Click();
    // After the reset, the closing expectations require both colours back at their defaults and
    // bold stored as "0". Triggering the action itself then shows that its checked state and the
    // font move together.
    form->mnuTimeDisplayColorReset_Click();
    // Through the menu entry itself, which ticks before its handler runs.
    QAction *bold = form->findChild<QAction *>(QStringLiteral("mnuTimeDisplayBold"));
    bold->trigger();
    EXPECT_TRUE(panel->font().bold());
    EXPECT_TRUE(bold->isChecked());
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBold), "1");
    bold->trigger();
    EXPECT_FALSE(panel->font().bold());
    EXPECT_FALSE(bold->isChecked());
    EXPECT_FALSE(panel->font().bold());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayFontColor), "65280");
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBackColor), "0");
    EXPECT_EQ(settingsStore().storedText(SettingKey::TimeDisplayBold), "0");
}

} // namespace
