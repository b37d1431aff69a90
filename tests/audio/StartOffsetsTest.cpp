/*
 * Calls the start-offset functions directly, with no window, on the transport fixture that loads
 * sounds into the in-memory library and records every view a change reaches. Most tests use one
 * channel with a 44100 Hz sound and check the channel model, the offsets window's state, the
 * stream's frame and play state and the recorded displays. They cover the validation limit, the
 * percentage and time texts, capture, reset, the count-down display, how far setStartOffset
 * reaches for each jump setting and choice, and that a channel without sound is left untouched.
 */
#include "TransportFixture.h"
#include "core/ChannelModel.h"

namespace {

using audiolib::PlayState;
using StartOffsets = TransportTest;

// The channel index every fixture test here works on.
constexpr int kC = 6;

TEST_F(StartOffsets, ValidationKeepsFiveSecondsAfterTheOffset)
{
    // The limit is the length less 5 s. 246960 frames (5.6 s) less 220500 leaves 26460, so 30000
    // is cut down to it. For 238140 frames (5.4 s) the limit is 17640: 17640 stays, but 20000
    // beyond it becomes 0 rather than the limit. A 3 s sound has no room, so any offset is 0, as
    // is a negative one.
    struct Case { std::int64_t frames; std::int32_t offset, kept; };
    // 5.6 s rounds to 6 whole seconds: the limit holds. 5.4 s rounds to 5: an offset past
    // the limit goes to 0, one within it stays.
    for (const Case &t : {Case{246960, 30000, 26460}, Case{246960, 26460, 26460},
                          Case{246960, -5, 0}, Case{238140, 20000, 0},
                          Case{238140, 17640, 17640}, Case{3 * 44100, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << t.frames << " " << t.offset);
        load(kC, "/s/a.wav", t.frames);
        // The validation works on the window's working offset, not on the channel's stored one.
        offsetsWindow().WorkingOffset = t.offset;
        ValidateStartOffset(kC);
        EXPECT_EQ(offsetsWindow().WorkingOffset, t.kept);
    }
}

TEST(OffsetTexts, PercentageAndTimeTexts)
{
    struct Percent { std::int64_t length, offset; int percent; };
    // Percentages truncate: 3 frames of 4410000 is 0; a length of 0 or below gives 0.
    for (const Percent &t : {Percent{4410000, 1102500, 25}, Percent{120000, 30000, 25},
                             Percent{4410000, 4410000, 100}, Percent{4410000, 3, 0},
                             Percent{4410000, 0, 0}, Percent{0, 1000, 0}, Percent{-1, 1000, 0}})
        EXPECT_EQ(OffsetPercent(t.length, t.offset), t.percent) << t.length << " " << t.offset;

    struct Time { std::int64_t frames; int rate; const char *text; };
    // 2877525 frames at 44100 Hz is 65.25 s, so 1 min 5 s 250 ms; 47999 at 48000 Hz truncates to
    // 999 ms; a rate of 0 gives an empty text.
    for (const Time &t : {Time{2877525, 44100, "00 : 01 : 05 : 250"},
                          Time{158760000, 44100, "01 : 00 : 00 : 000"},
                          Time{0, 48000, "00 : 00 : 00 : 000"}, Time{47999, 48000, "00 : 00 : 00 : 999"},
                          Time{1000, 0, ""}})
        EXPECT_EQ(SamplesToPlaybackTime(t.frames, t.rate).toStdString(), t.text) << t.frames;
}

TEST_F(StartOffsets, FieldsSplitTheWorkingOffset)
{
    load(kC, "/s/a.wav", 200 * 44100);
    // 65.25 s split across the boxes: 0 h, 1 min, 5 s, 250 ms, plus the frame count.
    offsetsWindow().WorkingOffset = 2877525;
    UpdateStartOffsetFields(kC);
    const OffsetsWindowState &w = offsetsWindow();
    EXPECT_EQ(text({w.txtStartHrs, w.txtStartMin, w.txtStartSec, w.txtStartMsec,
                    w.txtStartSamples}),
              "0, 1, 5, 250, 2877525");
    ConvertSamplesToPlaybackTime(2877525, kC);
    EXPECT_EQ(w.txtTime, "00 : 01 : 05 : 250");
}

TEST_F(StartOffsets, CaptureTakesThePlayPositionAndLeavesTheChannelPlaying)
{
    load(kC, "/s/a.wav", 100 * 44100);
    // Captured while playing, 25 s into a 100 s sound, so the slider and tile read 25%.
    PlayButtonDown(kC);
    LMA__Channel_SetPositionInSamples(kC, 25 * 44100);
    Capture_StartOffset(kC);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 25 * 44100);
    EXPECT_EQ(offsetsWindow().txtStartSec, "25");
    EXPECT_EQ(state(kC), PlayState::Playing);
    EXPECT_EQ(frames(kC), 25 * 44100);
    EXPECT_EQ(views.slider[kC], 25);
    EXPECT_TRUE(views.marker[kC]);
    EXPECT_EQ(views.pos[kC], "00:00:25");
    EXPECT_EQ((views.cells[{kC, OverviewColStartOffset}]), "00:00:25");
    EXPECT_EQ(views.tilePercent[kC], 25);
    EXPECT_TRUE(views.events.contains("LD1row"));
}

TEST_F(StartOffsets, ResetMovesAPlayingChannelOnlyWhenJumpingIsOn)
{
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump);
        settingsStore().setFlag(SettingKey::JumpToOffsets, jump);
        load(kC, "/s/a.wav", 100 * 44100);
        channelModel().ChannelStartOffset[kC] = 10 * 44100;
        PlayButtonDown(kC);
        LMA__Channel_SetPositionInSamples(kC, 30 * 44100);
        views.slider[kC] = 30;
        views.events.clear();
        // With jumping on, reset moves the playing stream to 0 and the slider to -1 and logs a
        // rest-position change; with it off, the stream keeps its 30 s place and the slider its
        // 30.
        Reset_StartOffset(kC);
        EXPECT_EQ(channelModel().ChannelStartOffset[kC], 0);
        EXPECT_FALSE(views.marker[kC]);
        EXPECT_EQ(state(kC), PlayState::Playing);
        EXPECT_EQ(frames(kC), jump ? 0 : 30 * 44100);
        EXPECT_EQ(views.slider[kC], jump ? -1 : 30);
        EXPECT_EQ(views.events.contains("LD1row"), jump);
    }
}

TEST_F(StartOffsets, CountdownShowsTheTimeLeftFromTheOffset)
{
    load(kC, "/s/a.wav", 100 * 44100);
    // 40 s into 100 s: 40% along, with 60 s, 00:01:00, left.
    channelModel().ChannelStartOffset[kC] = 40 * 44100;
    views.dur[kC] = "before";
    showAtOffset(kC);
    EXPECT_EQ(views.pos[kC], "00:00:40");
    EXPECT_EQ(views.dur[kC], "before");          // the length display is left alone
    settingsStore().setFlag(SettingKey::CountDown, true);
    // With count-down on, the length display and the tile show the time left from the offset.
    showAtOffset(kC);
    EXPECT_EQ(views.dur[kC], "00:01:00");
    EXPECT_EQ(views.tile[kC], "00:00:00 / 00:01:00");
    EXPECT_EQ(views.tilePercent[kC], 40);
}

// The one command for a start offset the operator sets: its mark and the overview always;
// the stream, the position displays and the display panel as the jump setting and the
// caller's choice say.
TEST_F(StartOffsets, SetStartOffsetReachesEveryDisplay)
{
    struct Case
    {
        OffsetShown shown;
        bool jump;
        bool displays; // the slider, the time texts, the touch tile and the display panel
    };
    for (const Case &k :
         {Case{OffsetShown::Everywhere, true, true}, Case{OffsetShown::Everywhere, false, true},
          Case{OffsetShown::AtJump, true, true}, Case{OffsetShown::AtJump, false, false}}) {
        SCOPED_TRACE(testing::Message() << int(k.shown) << " jump " << k.jump);
        settingsStore().setFlag(SettingKey::JumpToOffsets, k.jump);
        load(kC, "/s/a.wav", 100 * 44100);
        LMA__Channel_SetPositionInSamples(kC, 30 * 44100);
        // The recorder's maps are cleared so each case sees only what this call writes.
        views.events.clear();
        views.slider.clear();
        views.pos.clear();
        views.tile.clear();
        views.marker.clear();
        views.cells.clear();

        // The stream sits at 30 s, so a jump shows as it moving to 25 s.
        setStartOffset(kC, 25 * 44100, k.shown);
        EXPECT_EQ(channelModel().ChannelStartOffset[kC], 25 * 44100);
        EXPECT_EQ(frames(kC), k.jump ? 25 * 44100 : 30 * 44100);
        EXPECT_TRUE(views.marker.value(kC));
        EXPECT_EQ((views.cells.value({kC, OverviewColStartOffset})), "00:00:25");
        // The default of 0 stands for a display that was never written.
        EXPECT_EQ(views.slider.value(kC, 0), k.displays ? 25 : 0);
        EXPECT_EQ(views.pos.value(kC), k.displays ? "00:00:25" : "");
        EXPECT_EQ(views.tilePercent.value(kC, 0), k.displays ? 25 : 0);
        EXPECT_EQ(views.events.contains("LD1row"), k.displays);

        // Cleared, the mark goes.
        setStartOffset(kC, 0, k.shown);
        EXPECT_FALSE(views.marker.value(kC));
        // The clears at the top of the loop leave this map alone, so it is cleared here for the
        // next case.
        views.tilePercent.clear();
    }
}

TEST_F(StartOffsets, EveryOperationOnAChannelWithoutSoundLeavesTheViews)
{
    // No sound is loaded on this channel, so every call below must leave the stored offset, the
    // working offset and all recorded views as they were.
    channelModel().ChannelStartOffset[kC] = 500;
    offsetsWindow().WorkingOffset = 77;
    Capture_StartOffset(kC);
    Reset_StartOffset(kC);
    SetStartOffset(kC, 900);
    showAtOffset(kC);
    tellStartOffset(kC);
    setStartOffset(kC, 900);
    showStartOffset(kC);
    UpdatePlaybackTime(kC);
    ValidateStartOffset(kC);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 500);
    EXPECT_EQ(offsetsWindow().WorkingOffset, 77);
    EXPECT_TRUE(views.events.isEmpty());
    EXPECT_TRUE(views.slider.isEmpty() && views.pos.isEmpty() && views.cells.isEmpty());
    EXPECT_TRUE(views.marker.isEmpty() && views.tile.isEmpty());
}

} // namespace
