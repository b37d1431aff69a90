/*
 * Drives the start-offset window through its Qt controls with QTest on the engine's offline
 * device. It checks the channel model, the engine's stream and the views the fixture records in
 * `views`. The fixture loads a sound on a channel, makes that channel current and activates the
 * window. Its helpers read the five offset boxes as one spaced string, replace a box's text by
 * typing, and press or release a spin box arrow as separate steps so a test can look between them.
 * The tests cover stepping, typing against the running timer, copy, paste, capture, reset,
 * playing, the position slider, key forwarding, closing, captions and the parsing of offset text.
 */
#include "AudioWindowFixture.h"

#include "core/ChannelModel.h"
#include "core/SettingsStore.h"
#include "language/LanguageLayer.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

// The start-offset window driven through its controls, on the engine's offline device.
namespace {

// Each test gets a fresh fixture, but the cases inside one loop share it, which is why the looping
// tests put the channel's offset back to 0 at the end of each case.
class OffsetsWindow : public AudioWindowTest
{
protected:
    // Channel c with a sound of `seconds`, shown by the window.
    Offsets &showChannel(int c, double seconds = 100)
    {
        // The file name carries the channel number, e.g. s6.wav for channel 6; the default length
        // of 100 s is what the stepping cases' limits are worked out from.
        load(c, sound(QStringLiteral("s%1.wav").arg(c), seconds));
        // Set before the window is activated; the caption then shows this index plus one, so
        // channel 6 reads as Channel 7.
        globals().CurrentChannel = c;
        Offsets &w = offsetsForm();
        activate(w);
        return w;
    }
    static QLineEdit *field(Offsets &w, const char *name) { return control<QLineEdit>(w, name); }
    // Hours, minutes, seconds, milliseconds and samples in that order, joined by single spaces,
    // e.g. "0 0 2 0 88201".
    static QString fields(Offsets &w)
    {
        QStringList texts;
        for (const char *name : {"txtStartHrs", "txtStartMin", "txtStartSec", "txtStartMsec",
                                 "txtStartSamples"})
            texts << field(w, name)->text();
        return texts.join(QLatin1Char(' '));
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Selecting first makes the keystrokes replace the box's text instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void press(QWidget *spinner, bool up)
    {
        // Only the press: the window shows a step at once but applies it on the release, so tests
        // check both states between press and release.
        QTest::mousePress(spinner, Qt::LeftButton, {}, arrow(spinner, up));
    }
    static void release(QWidget *spinner, bool up)
    {
        QTest::mouseRelease(spinner, Qt::LeftButton, {}, arrow(spinner, up));
    }
};

TEST_F(OffsetsWindow, CaptionNamesTheChannelAndItsSoundAndTheMainWindowFollows)
{
    Offsets &w = showChannel(6);
    EXPECT_EQ(w.windowTitle(), "Sound Offsets: Channel 7 (Rain) ");
    EXPECT_EQ(field(w, "txtChannel")->text(), "7");

    struct Case { const char *language; const char *title; };
    // Each case switches the language, steps the channel spinner up from 7 to 8 and then back
    // down, so both cases start on the same channel; the new caption shows that the step re-reads
    // the translation.
    for (const Case &t : {Case{"english", "Sound Offsets: Channel 8"},
                          Case{"deutsch", "Sound Offsets: Kanal 8"}}) {
        globals().Language = QLatin1String(t.language);
        languageLayer().loadTranslation(globals().Language);
        QTest::keyClick(w.updChannel(), Qt::Key_Up);
        EXPECT_EQ(w.windowTitle(), t.title);
        // The main window is asked to select the same one-based channel 8.
        EXPECT_EQ(views.selected.last(), 8);
        // Channel 8 has no offset set, so every box reads 0.
        EXPECT_EQ(fields(w), "0 0 0 0 0");
        QTest::keyClick(w.updChannel(), Qt::Key_Down);
    }
    // Back to English so the translation loaded here does not carry into later tests.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(OffsetsWindow, TimeSpinnersStepTheSamplesBoxAndApplyOnRelease)
{
    // At 44100 frames a second: 441000 typed (10 s) with seconds stepped up gives 11 s, 485100.
    // Stepping milliseconds gives 441044, as 1 ms is 44.1 frames; 44 frames is under a whole
    // millisecond, so that box still reads 0. 100 frames stepped to 101 read as 2 ms. Stepping
    // minutes from 4189000, or any larger typed value, stops at the 4189500 limit. A negative
    // typed value steps to 0.
    struct Case { const char *typed; const char *spinner; bool up; const char *shown; };
    // 100 s at 44100 Hz: the limit is 95 s, 4189500 frames.
    for (const Case &t : {Case{"441000", "updStartSec", true, "0 0 11 0 485100"},
                          Case{"0", "updStartMSec", false, "0 0 0 0 0"},
                          Case{"441000", "updStartMSec", true, "0 0 10 0 441044"},
                          Case{"100", "updStartSamples", true, "0 0 0 2 101"},
                          Case{"4189000", "updStartMin", true, "0 1 35 0 4189500"},
                          Case{"99999999999", "updStartSamples", true, "0 1 35 0 4189500"},
                          Case{"-500", "updStartSamples", true, "0 0 0 0 0"}}) {
        SCOPED_TRACE(t.typed + std::string(" ") + t.spinner);
        Offsets &w = showChannel(0);
        views.events.clear();
        views.marker.clear();
        // The typed frames are the base the spinner steps from.
        type(field(w, "txtStartSamples"), QLatin1String(t.typed));
        type(field(w, "txtStartMin"), QStringLiteral("7"));   // read only for preset times
        auto *spinner = control<QAbstractSpinBox>(w, t.spinner);
        press(spinner, t.up);
        EXPECT_EQ(fields(w), t.shown);
        // Shown at once, but the channel and its views learn of it only on the release.
        EXPECT_EQ(channelModel().ChannelStartOffset[0], 0);
        EXPECT_FALSE(views.marker.contains(0));
        release(spinner, t.up);
        // Whatever the boxes settled on after clamping is the value every later check expects the
        // channel to hold.
        const std::int32_t applied = field(w, "txtStartSamples")->text().toInt();
        EXPECT_EQ(channelModel().ChannelStartOffset[0], applied);
        // The main window's mark shows only for an offset of at least one frame.
        EXPECT_EQ(views.marker.value(0), applied > 0);
        // The slider shows the offset as a percentage of the 4410000-frame sound, or -1, its
        // minimum, when no offset is set.
        EXPECT_EQ(views.slider.value(0), applied > 0 ? OffsetPercent(4410000, applied) : -1);
        EXPECT_TRUE(views.cells.contains({0, OverviewColStartOffset}));
        // LD1row is what the recorder writes for a rest-position change.
        EXPECT_TRUE(views.events.contains("LD1row"));
        EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), applied);   // jumping is on
        // Cleared because the cases share one fixture and each expects to start from no offset
        // before its release.
        channelModel().ChannelStartOffset[0] = 0;
    }
}

TEST_F(OffsetsWindow, TypedFieldsOutliveTheRunningTimeTicks)
{
    // The operator types while the window's 10 ms timer runs the time display; the spinner
    // then takes the typed frames, and the other boxes keep what was typed until it steps.
    for (const char *box :
         {"txtStartSamples", "txtStartHrs", "txtStartMin", "txtStartSec", "txtStartMsec"}) {
        SCOPED_TRACE(box);
        Offsets &w = showChannel(0);
        // The window must be shown and active so its timer runs while the boxes are typed into.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.SyncTimer()->isActive());
        // One second in, so the display reading 00 : 00 : 01 : 000 proves the ticks ran.
        LMA__Channel_SetPositionInSamples(0, kRate);
        type(field(w, "txtStartSamples"), QStringLiteral("100"));
        const bool samples = QLatin1String(box) == QLatin1String("txtStartSamples");
        if (!samples)
            type(field(w, box), QStringLiteral("7"));
        // 50 ms gives the 10 ms timer several ticks in which it could overwrite the typed boxes.
        QTest::qWait(50);
        EXPECT_EQ(field(w, "txtTime")->text(), "00 : 00 : 01 : 000"); // the ticks ran
        EXPECT_EQ(field(w, "txtStartSamples")->text(), "100");
        EXPECT_EQ(field(w, box)->text(), samples ? "100" : "7");

        auto *spinner = control<QAbstractSpinBox>(w, "updStartSamples");
        press(spinner, true);
        release(spinner, true);
        // The spinner steps from the typed 100 frames, and all five boxes are then rewritten from
        // 101 frames, which is 2 ms; a 7 typed into another box is gone.
        EXPECT_EQ(fields(w), "0 0 0 2 101");
        EXPECT_EQ(channelModel().ChannelStartOffset[0], 101);
        w.hide();
        channelModel().ChannelStartOffset[0] = 0;
    }
}

TEST_F(OffsetsWindow, CopyPasteCaptureAndReset)
{
    Offsets &w = showChannel(0);
    // Zero counts as an empty clipboard, so the paste below must leave the offset at 0.
    offsetsWindow().StartOffsetClipboard = 0;
    QTest::mouseClick(control<QPushButton>(w, "btnStartOffsetPaste"), Qt::LeftButton);
    EXPECT_EQ(channelModel().ChannelStartOffset[0], 0);   // an empty clipboard pastes nothing

    type(field(w, "txtStartSamples"), QStringLiteral("88200"));
    press(control<QAbstractSpinBox>(w, "updStartSamples"), true);
    // 88200 frames (2 s) stepped once become 88201, which is then copied.
    release(control<QAbstractSpinBox>(w, "updStartSamples"), true);
    QTest::mouseClick(control<QPushButton>(w, "btnStartOffsetCopy"), Qt::LeftButton);
    EXPECT_EQ(offsetsWindow().StartOffsetClipboard, 88201);

    load(3, sound(QStringLiteral("b.wav"), 30));
    QTest::keyClicks(w.updChannel(), QString());
    // The spinner is one-based: 4 selects channel index 3, where b.wav was loaded.
    w.updChannel()->setValue(4);
    QTest::mouseClick(control<QPushButton>(w, "btnStartOffsetPaste"), Qt::LeftButton);
    EXPECT_EQ(channelModel().ChannelStartOffset[3], 88201);
    // 88201 frames is 2 s and one frame, less than a millisecond past 2 s, so the milliseconds box
    // shows 0.
    EXPECT_EQ(fields(w), "0 0 2 0 88201");

    LMA__Channel_Play(3, false, false);
    // One second of play at 44100 Hz from the pasted offset.
    render(3, 44100);
    QTest::mouseClick(control<QPushButton>(w, "btnCapture"), Qt::LeftButton);
    const std::int32_t captured = channelModel().ChannelStartOffset[3];
    // Capture takes the play position, about 88201 plus 44100, with two engine periods of slack
    // for where rendering stopped.
    EXPECT_NEAR(captured, 88201 + 44100, 2 * kPeriod);
    EXPECT_TRUE(LMA__Channel_IsPlaying(3));
    QTest::mouseClick(control<QPushButton>(w, "btnStartReset"), Qt::LeftButton);
    EXPECT_EQ(channelModel().ChannelStartOffset[3], 0);
    EXPECT_EQ(fields(w), "0 0 0 0 0");
}

TEST_F(OffsetsWindow, PlayOnAPlayingChannelJumpsBackToTheOffsetAndStopStops)
{
    // A 20 s sound with its offset at 2 s.
    Offsets &w = showChannel(0, 20);
    SetStartOffset(0, 2 * kRate);
    auto *play = control<QPushButton>(w, "btnPlay");
    QTest::mousePress(play, Qt::LeftButton);
    QTest::mouseRelease(play, Qt::LeftButton);
    // Playing one second from the offset lands near 3 s.
    render(0, kRate);
    EXPECT_NEAR(LMA__Channel_GetPositionInSamples(0), 3 * kRate, 2 * kPeriod);
    // A right press while playing jumps back to the offset exactly, and play carries on from
    // there.
    QTest::mousePress(play, Qt::RightButton);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), 2 * kRate);
    render(0, kPeriod);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_NEAR(LMA__Channel_GetPositionInSamples(0), 2 * kRate + kPeriod, kPeriod);

    QTest::mousePress(control<QPushButton>(w, "btnStop"), Qt::LeftButton);
    EXPECT_FALSE(LMA__Channel_IsPlaying(0));
}

TEST_F(OffsetsWindow, SliderPreviewsWhileDraggedAndSeeksAWholeFrameOnRelease)
{
    Offsets &w = showChannel(0);
    auto *slider = control<QSlider>(w, "sldPosition");
    struct Case { int percent; std::int64_t frame; const char *time; };
    // 100 s at 44100 Hz: 37% is 37 s, 1631700 frames; 100% is 4409999, the last whole frame rather
    // than the end at 4410000.
    for (const Case &t : {Case{37, 1631700, "00:00:37"}, Case{100, 4409999, "00:01:40"}}) {
        const std::int64_t before = LMA__Channel_GetPositionInSamples(0);
        // While the slider is held down a move only previews: the position texts, slider, bar and
        // time box follow, but the stream is not sought.
        slider->setSliderDown(true);
        EXPECT_TRUE(globals().PositionSliderDragging);
        slider->setSliderPosition(t.percent);
        EXPECT_EQ(views.pos[0], t.time);
        EXPECT_EQ(views.slider[0], t.percent);
        EXPECT_EQ(views.progress[0], t.percent);
        // The first 12 characters of the time box are its hours, minutes and seconds, spaced as "
        // : ".
        EXPECT_EQ(field(w, "txtTime")->text().left(12), QString(t.time).replace(":", " : "));
        EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), before);   // nothing sought yet
        // Letting go clears the dragging flag and seeks to the frame.
        slider->setSliderDown(false);
        EXPECT_FALSE(globals().PositionSliderDragging);
        EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), t.frame);
    }
}

TEST_F(OffsetsWindow, KeysReachTheMainWindowExceptFromTheDescription)
{
    Offsets &w = showChannel(0);
    QLineEdit *samples = field(w, "txtStartSamples");
    samples->setFocus();
    // Shift+F5 reaches the main window as key code 116 with shift state 1, both on the way down
    // and up.
    QTest::keyClick(samples, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(views.keys.contains("down 116 1")) << views.keys.join(",").toStdString();
    EXPECT_TRUE(views.keys.contains("up 116 1"));

    views.keys.clear();
    QLineEdit *info = field(w, "txtStartOffsetInfo");
    info->setFocus();
    // The description box keeps its typing: nothing is forwarded and the text stays.
    QTest::keyClicks(info, QStringLiteral("Door"));
    EXPECT_TRUE(views.keys.isEmpty());
    EXPECT_EQ(info->text(), "Door");
}

TEST_F(OffsetsWindow, ActivationStartsTheTimerAndCloseSavesTheCueLevelAndHides)
{
    Offsets &w = showChannel(0);
    EXPECT_TRUE(w.SyncTimer()->isActive());
    // The display timer ticks every 10 ms once the window is active.
    EXPECT_EQ(w.SyncTimer()->interval(), 10);

    auto *jump = control<QCheckBox>(w, "chkJumpToOffsets");
    // Each click flips the stored JumpToOffsets setting, here from on to off and back again.
    clickBox(jump);
    EXPECT_EQ(settingsStore().readStored(SettingSection::User, "JumpToOffsets", "?"), "0");
    clickBox(jump);
    EXPECT_EQ(settingsStore().readStored(SettingSection::User, "JumpToOffsets", "?"), "1");

    auto *level = control<QSpinBox>(w, "updCueLevel");
    // The label follows the cue level at once, but the level is saved only when the window closes.
    level->setValue(-35);
    EXPECT_EQ(field(w, "txtCueLevel")->text(), "-35dB");
    EXPECT_EQ(settingsStore().readStored(SettingSection::User, "AutoCueLevel", "none"), "none");
    w.show();
    // Cancel saves the cue level, stops the timer and hides the window, which stays loaded.
    QTest::mouseClick(control<QPushButton>(w, "btn_Cancel"), Qt::LeftButton);
    EXPECT_EQ(settingsStore().readStored(SettingSection::User, "AutoCueLevel", "none"), "-35");
    EXPECT_FALSE(w.SyncTimer()->isActive());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(offsetsFormLoaded());
}

TEST_F(OffsetsWindow, LanguageCaptionsKeepTheEnglishOnlyTexts)
{
    Offsets &w = offsetsForm();
    globals().Language = QStringLiteral("deutsch");
    // German captions replace most texts, but "Hours" and "Cue" stay in English.
    languageLayer().SetLanguageCaptions();
    EXPECT_EQ(control<QPushButton>(w, "btnCapture")->text(), "Übernehmen");
    EXPECT_EQ(control<QLabel>(w, "lbl_StartMin")->text(), "Minuten");
    EXPECT_EQ(control<QLabel>(w, "lbl_StartHrs")->text(), "Hours");
    EXPECT_EQ(control<QPushButton>(w, "btnCue")->text(), "Cue");
    globals().Language = QStringLiteral("english");
    languageLayer().SetLanguageCaptions();
    EXPECT_EQ(control<QPushButton>(w, "btnCapture")->text(), "Capture");
}

TEST(OffsetText, LeadingNumberToWholeFramesWithinThirtyTwoBits)
{
    struct Case { const char *text; std::int32_t frames; };
    // Only the leading number counts, after spaces: " 12abc" is 12, "1e9" is 1, and text without
    // digits is 0. Halves go to the even whole frame, 2.5 to 2 and 3.5 to 4, and values beyond 32
    // bits clamp to the int32 limits.
    for (const Case &t : {Case{"2877525", 2877525}, Case{" 12abc", 12}, Case{"abc", 0},
                          Case{"", 0}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-7", -7},
                          Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1},
                          Case{"1e9", 1}})
        EXPECT_EQ(offsetFromText(QLatin1String(t.text)), t.frames) << t.text;
}

} // namespace
