#include "TransportFixture.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"

namespace {

using audiolib::PlayState;
using AfterStop = TransportTest;

constexpr int kC = 4;

enum class Ending { NaturalEnd, OperatorStop, SoundChange };

struct JumpCase
{
    const char *name;
    Ending ending;
    int selected;          // the playing sound of a list of three
    int selectedAfter;
    bool playingAfter;
};

// Jump and autostart are both on in every case.
const JumpCase kJumpCases[] = {
    {"NaturalEndStartsTheNextSound", Ending::NaturalEnd, 0, 1, true},
    {"NaturalEndOfTheLastSoundStartsTheFirst", Ending::NaturalEnd, 2, 0, true},
    {"OperatorStopSelectsTheNextWithoutStarting", Ending::OperatorStop, 0, 1, false},
    {"SoundChangeNeitherJumpsNorStarts", Ending::SoundChange, 1, 1, false},
};

class JumpTable : public TransportTest, public ::testing::WithParamInterface<JumpCase>
{
};

TEST_P(JumpTable, JumpAndAutostartFollowHowTheSoundEnded)
{
    const JumpCase &t = GetParam();
    loadList(kC, 3, t.selected);
    modes(kC).jump = modes(kC).autostart = true;
    PlayButtonDown(kC);
    switch (t.ending) {
    case Ending::NaturalEnd:
        lib->reachEnd(stream(kC));
        deliver();
        break;
    case Ending::OperatorStop:
        transportFlags().UserStopRequested = true;
        SoundStop(kC);
        break;
    case Ending::SoundChange: {
        FlagGuard change(transportFlags().SoundChangeStop);
        SoundStop(kC);
        break;
    }
    }
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, t.selectedAfter);
    EXPECT_EQ(LMA__Channel_IsPlaying(kC), t.playingAfter);
    EXPECT_EQ(QString::fromStdString(fakeStream(kC).path),
              channelModel().lstSoundlist[kC].rows[t.selectedAfter].path);
}

INSTANTIATE_TEST_SUITE_P(AfterStop, JumpTable, ::testing::ValuesIn(kJumpCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Restart with fade-in stops the sound; with jump and autostart that stop already starts the
// next one, and the press must not begin again on it.
TEST_F(AfterStop, RestartWithFadeInAndJumpMovesOnOnce)
{
    loadList(kC, 3);
    modes(kC) = PlayModes{true, false, false, false, true, true, false};
    rec(kC).FadeInActive = true;
    PlayButtonDown(kC);
    views.events.clear();
    PlayButtonDown(kC);
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 1);
    EXPECT_EQ(views.soundChanges[kC], 1);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(views.events.count("ON"), 1);
}

TEST_F(AfterStop, OffsetStopStandsAtTheOffsetAndShowsIt)
{
    struct Case { bool countdown; QString duration; };
    for (const Case &t : {Case{false, "00:00:03"}, Case{true, "00:00:02"}}) {
        SCOPED_TRACE(t.countdown);
        load(kC, "/s/a.wav", 120000);
        settingsStore().setFlag(SettingKey::CountDown, t.countdown);
        channelModel().ChannelStartOffset[kC] = 30000;
        offsetsWindow().OffsetChannel = kC;
        PlayButtonDown(kC);
        SoundStop(kC);
        EXPECT_EQ(frames(kC), 30000);
        EXPECT_EQ(views.slider[kC], 25);
        EXPECT_EQ(offsetsWindow().sldPosition, 25);
        EXPECT_EQ(views.progress[kC], 25);
        EXPECT_EQ(views.tilePercent[kC], 25);
        EXPECT_EQ(views.pos[kC], "00:00:00");        // 0.68 s
        EXPECT_EQ(views.dur[kC], t.duration);
        EXPECT_EQ(views.tile[kC], "00:00:00 / " + t.duration);
        EXPECT_EQ((views.cells[{kC, OverviewColDuration}]), t.duration);
    }
}

TEST_F(AfterStop, StopWithoutOffsetShowsTheBeginning)
{
    load(kC, "/s/a.wav");
    offsetsWindow().OffsetChannel = kC;
    PlayButtonDown(kC);
    LMA__Channel_SetPositionInSamples(kC, 44100 * 7);
    SoundStop(kC);
    EXPECT_EQ(views.slider[kC], -1);
    EXPECT_EQ(offsetsWindow().sldPosition, -1);
    EXPECT_EQ(views.pos[kC], "00:00:00");
    EXPECT_EQ(views.dur[kC], "00:00:30");
    EXPECT_EQ(views.tile[kC], "00:00:00 / 00:00:30");
    EXPECT_EQ((views.cells[{kC, OverviewColPosition}]), "00:00:00");
    // The next press starts from the beginning because the slider stands at its minimum.
    PlayButtonDown(kC);
    EXPECT_EQ(frames(kC), 0);
}

// A sound whose length cannot be had must not take the after-stop handling down half-way.
TEST_F(AfterStop, OffsetOfASoundWithoutLengthShowsNoPercentageAndFinishes)
{
    loadList(kC, 2);
    addFile("/s/empty.wav", 2, 0);
    ASSERT_TRUE(LMA__Channel_Load_Sound(kC, "/s/empty.wav"));
    channelModel().ChannelStartOffset[kC] = 1000;
    modes(kC).jump = true;
    views.runs.clear();
    SoundStopAndRewind(kC);
    EXPECT_EQ(views.slider[kC], 0);
    EXPECT_EQ(views.progress[kC], 0);
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 1);
    EXPECT_EQ(views.runs.last(), "Stopped 5 Sound 1");
}

TEST_F(AfterStop, ClickFixReloadsTheExactPathWithTheChannelSettings)
{
    settingsStore().setFlag(SettingKey::ClickFix, true);
    load(kC, "/s/Mixed Case.WAV");
    rec(kC).Volume = 70;
    rec(kC).Pan = -40;
    const StreamHandle before = stream(kC);
    PlayButtonDown(kC);
    SoundStop(kC);
    ASSERT_NE(stream(kC), before);
    EXPECT_EQ(fakeStream(kC).path, "/s/Mixed Case.WAV");
    EXPECT_EQ(fakeStream(kC).attributes.volume, 70);
    EXPECT_EQ(fakeStream(kC).attributes.pan, -40);

    // With a start offset the stream stays: it is parked at the offset.
    channelModel().ChannelStartOffset[kC] = 1000;
    const StreamHandle kept = stream(kC);
    PlayButtonDown(kC);
    SoundStop(kC);
    EXPECT_EQ(stream(kC), kept);
}

// The panels learn of the jump first (the LR-1's sound setting screen redraws its list), then
// of the stop, when the next sound is selected: they show that one. What each panel draws
// from these is pinned in the panels' tests.
TEST_F(AfterStop, PanelsAreToldOfTheStopAfterTheJump)
{
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump);
        channelModel().lstSoundlist[kC] = SoundList{};
        loadList(kC, 2);
        modes(kC).jump = jump;
        PlayButtonDown(kC);
        views.runs.clear();
        SoundStop(kC);
        EXPECT_EQ(text(views.runs), jump ? "jumped 5, Stopped 5 Sound 1" : "Stopped 5 Sound 0");
    }
}

TEST_F(AfterStop, PreviewChannelIsLeftAlone)
{
    SoundStopped(kPreviewChannel);
    EXPECT_TRUE(views.events.isEmpty());
    EXPECT_TRUE(views.slider.isEmpty());
}

} // namespace
