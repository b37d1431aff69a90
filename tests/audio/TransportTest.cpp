/*
 * Tests of the transport's press, release, stop, resume and end-of-sound handling against a fake
 * audio library, with no sound rendered. A table of press cases drives one parameterized test:
 * each case puts the channel in a starting state, sets its modes, fade flags and start offset,
 * presses once, and checks the play state, frame position, volumes slid to, notifications and loop
 * flag. The other tests drive fades and sound ends by hand: `lib->endSlide` or `lib->reachEnd`
 * raises the library's message and `deliver()` hands it to the transport. The engine's messages
 * therefore arrive in between the calls, in the same order the program would see them.
 */
#include "TransportFixture.h"

#include "audio/EngineMath.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"

namespace {

using audiolib::PlayState;

// Every test here works on channel 2, so a result that leaks to channel 0 would not pass
// unnoticed.
constexpr int kC = 2;
// 5 s at 44100 frames per second is 220500 frames. A press that leaves the position alone keeps it
// here, and one that rewinds moves it away.
constexpr std::int64_t kAt = 5 * 44100;   // where a playing or paused channel stands

// Sliding is a playing channel with a volume slide to 50 over 1000 still running when the press
// comes.
enum class Before { Stopped, Playing, Paused, Sliding };

// One press scenario. The five bools set the restart, fade-in, fade-out, pause and loop modes
// before the press. The fields from `after` on hold what the press must leave behind.
struct PressCase
{
    const char *name;
    Before before;
    bool restart, fadeIn, fadeOut, pause, loop;
    std::int32_t offset;
    PlayState after;
    // The expected frame is used except for a stopped channel with an offset, which must stand at
    // the offset instead (see the check after the press).
    std::int64_t position;          // frames
    // Only slides started by the press under test are counted, because the fake's record is
    // cleared after the setup.
    std::vector<int> slides;        // volumes slid to
    QStringList events;
    // Whether the press leaves the library's loop flag set on the stream.
    bool loopFlag;
};

// Volumes of the first fade steps at volume 94, curve 2.
const int kIn1 = fadeInStepVolume(94, 2, 1);
const int kOut1 = fadeOutStepVolume(94, 2, 1);
// A fresh start writes the LOG notification and a resume does not. A stop ends with LD1row, and a
// pause shows PAUSE instead of OFF.
const QStringList kStart{"ON", "LOG", "GPO+", "NOTE+"};
const QStringList kResume{"ON", "GPO+", "NOTE+"};
const QStringList kStopped{"OFF", "GPO-", "NOTE-", "LD1row"};
const QStringList kPaused{"GPO-", "NOTE-", "PAUSE"};

// Rows read as name, before, restart, fadeIn, fadeOut, pause, loop, offset, after, position,
// slides, events, loopFlag. For example, PlayingRestartWithFadeInStopsAndStartsAgain expects the
// full stop notifications, then a start without LOG, at frame 0, with the first fade-in step.
const PressCase kPressCases[] = {
    {"StoppedStartsFromTheBeginning", Before::Stopped, false, false, false, false, false, 0,
     PlayState::Playing, 0, {}, kStart, false},
    {"StoppedInLoopModeGetsTheLoopFlag", Before::Stopped, false, false, false, false, true, 0,
     PlayState::Playing, 0, {}, kStart, true},
    {"StoppedWithOffsetResumesThereAndLoopsFromIt", Before::Stopped, false, false, false, false,
     true, 44100, PlayState::Playing, 0, {}, kStart, true},
    {"StoppedWithFadeInRisesFromSilence", Before::Stopped, true, true, true, true, false, 0,
     PlayState::Playing, 0, {kIn1}, kStart, false},
    {"PausedResumesWhereItStood", Before::Paused, false, false, false, false, false, 0,
     PlayState::Playing, kAt, {}, kResume, false},
    {"PausedWithFadeInResumesFromSilence", Before::Paused, false, true, false, true, false, 0,
     PlayState::Playing, kAt, {kIn1}, kResume, false},
    {"PlayingRestartJumpsToTheOffsetSilently", Before::Playing, true, false, false, false, false,
     4410, PlayState::Playing, 4410, {}, {}, false},
    {"PlayingRestartWithFadeInStopsAndStartsAgain", Before::Playing, true, true, false, false,
     false, 0, PlayState::Playing, 0, {kIn1}, kStopped + QStringList{"ON", "GPO+", "NOTE+"},
     false},
    {"PlayingWithFadeOutFadesOut", Before::Playing, false, false, true, false, false, 0,
     PlayState::Playing, kAt, {kOut1}, {}, false},
    {"PlayingRestartWithFadeOutFadesOutToo", Before::Playing, true, true, true, true, false, 0,
     PlayState::Playing, kAt, {kOut1}, {}, false},
    {"FadingWithFadeOutStopsAndEndsTheFade", Before::Sliding, false, false, true, false, false, 0,
     PlayState::Stopped, kAt, {94}, kStopped, false},
    {"FadingWithFadeOutInPauseModePauses", Before::Sliding, true, true, true, true, false, 0,
     PlayState::Paused, kAt, {94}, kPaused, false},
    {"PlayingPlainStops", Before::Playing, false, false, false, false, false, 0,
     PlayState::Stopped, kAt, {}, kStopped, false},
    {"PlayingInPauseModePauses", Before::Playing, false, true, false, true, false, 0,
     PlayState::Paused, kAt, {}, kPaused, false},
    {"FadingInWithoutFadeOutStopsAndLeavesTheFadeIn", Before::Sliding, false, true, false, false,
     false, 0, PlayState::Stopped, kAt, {}, kStopped, false},
};

class PressTable : public TransportTest, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(PressTable, EngineCallsAndNotificationsFollowTheModes)
{
    const PressCase &t = GetParam();
    load(kC, "/s/a.wav");
    // Any state but Stopped is reached by a first press, then a jump to kAt, then a pause or a
    // slide as the case needs.
    if (t.before != Before::Stopped) {
        PlayButtonDown(kC);
        LMA__Channel_SetPositionInSamples(kC, kAt);
        if (t.before == Before::Paused)
            SoundPause(kC);
        if (t.before == Before::Sliding)
            LMA__Channel_SlideVolume(kC, 50, 1000);
    }
    // Without these clears, the setup press and the slide to 50 would show up in the checks for
    // the press under test.
    fakeStream(kC).slideTargets.clear();
    views.events.clear();
    // The modes, fade flags and offset are set only after the setup, so the setup press ran with
    // the fixture's defaults.
    PlayModes &m = modes(kC);
    m.restart = t.restart;
    m.pause = t.pause;
    m.loop = t.loop;
    rec(kC).FadeInActive = t.fadeIn;
    rec(kC).FadeOutActive = t.fadeOut;
    channelModel().ChannelStartOffset[kC] = t.offset;
    if (t.offset > 0 && t.before == Before::Stopped)
        LMA__Channel_SetPositionInSamples(kC, t.offset);   // where the after-stop left it

    // The flag is raised before each press so the test can check that every press clears it.
    transportFlags().UserStopRequested = true;
    PlayButtonDown(kC);

    EXPECT_FALSE(transportFlags().UserStopRequested);
    EXPECT_EQ(state(kC), t.after);
    // In StoppedWithOffsetResumesThereAndLoopsFromIt, offset 44100 and a stopped channel expect
    // frame 44100. Every other row expects its own position.
    EXPECT_EQ(frames(kC), t.offset > 0 && t.before == Before::Stopped ? t.offset : t.position);
    EXPECT_EQ(fakeStream(kC).slideTargets, t.slides);
    EXPECT_EQ(text(views.events), text(t.events));
    EXPECT_EQ((fakeStream(kC).flags & audiolib::Flag::kLoop) != 0, t.loopFlag);
}

// Each instance is named after its case, so a failure names the scenario.
INSTANTIATE_TEST_SUITE_P(Transport, PressTable, ::testing::ValuesIn(kPressCases),
                         [](const auto &info) { return std::string(info.param.name); });

using Transport = TransportTest;

// With nothing loaded, the press opens no stream and sends no notification, yet it still clears
// the stop flag.
TEST_F(Transport, PressWithNothingLoadedOnlyClearsTheStopFlag)
{
    transportFlags().UserStopRequested = true;
    PlayButtonDown(kC);
    EXPECT_FALSE(transportFlags().UserStopRequested);
    EXPECT_TRUE(lib->streams.empty());
    EXPECT_TRUE(views.events.isEmpty());
}

// Each endSlide plus deliver stands in for the engine's end-of-slide message. Four of them walk
// the fade-in through its four step volumes, and afterwards FadeInSync is back to 0.
TEST_F(Transport, FadeInRunsItsFourStepsFromTheEngineMessages)
{
    load(kC, "/s/a.wav");
    rec(kC).FadeInActive = true;
    PlayButtonDown(kC);
    for (int i = 0; i < 4; ++i) {
        lib->endSlide(stream(kC));
        deliver();
    }
    std::vector<int> expected;
    for (int step = 1; step <= 4; ++step)
        expected.push_back(fadeInStepVolume(94, 2, step));
    EXPECT_EQ(fakeStream(kC).slideTargets, expected);
    EXPECT_EQ(lmaEngine().FadeInSync[kC], 0u);
    EXPECT_EQ(state(kC), PlayState::Playing);
}

// The last fade-out step ends the channel by its pause mode; restart mode starts it again.
TEST_F(Transport, FadeOutEndsByPauseAndRestartMode)
{
    // The restart case expects Playing at frame 0, because the sound starts over after the last
    // step.
    struct Case { bool pause, restart; PlayState after; std::int64_t position; };
    for (const Case &t : {Case{false, false, PlayState::Stopped, kAt},
                          Case{true, false, PlayState::Paused, kAt},
                          Case{false, true, PlayState::Playing, 0}}) {
        SCOPED_TRACE(testing::Message() << "pause " << t.pause << " restart " << t.restart);
        load(kC, "/s/a.wav");
        rec(kC).FadeOutActive = true;
        // Modes are reset each pass so one case's pause or restart cannot carry into the next.
        // They are set only after the first press, so the start itself uses the defaults.
        modes(kC) = PlayModes{};
        PlayButtonDown(kC);
        LMA__Channel_SetPositionInSamples(kC, kAt);
        modes(kC).pause = t.pause;
        modes(kC).restart = t.restart;
        // With FadeOutActive on, this second press begins the stepped fade-out instead of
        // stopping. Four slide ends then carry it down to 0.
        PlayButtonDown(kC);
        for (int i = 0; i < 4; ++i) {
            lib->endSlide(stream(kC));
            deliver();
        }
        EXPECT_EQ(fakeStream(kC).slideTargets, (std::vector<int>{kOut1, fadeOutStepVolume(94, 2, 2),
                                                                 fadeOutStepVolume(94, 2, 3), 0}));
        EXPECT_EQ(state(kC), t.after);
        EXPECT_EQ(frames(kC), t.position);
    }
}

TEST_F(Transport, ReleaseActsOnlyOnAPlayingChannelInHoldMode)
{
    // Expected results: without hold the channel keeps playing. With hold it stops, or pauses in
    // pause mode, or slides to 0 and is still Playing when a fade-out is set. A paused channel is
    // left paused.
    struct Case { bool hold, fadeOut, pause, paused; PlayState after; std::vector<int> slides; };
    for (const Case &t : {Case{false, false, false, false, PlayState::Playing, {}},
                          Case{true, false, false, false, PlayState::Stopped, {}},
                          Case{true, false, true, false, PlayState::Paused, {}},
                          Case{true, true, false, false, PlayState::Playing, {0}},
                          Case{true, false, false, true, PlayState::Paused, {}}}) {
        SCOPED_TRACE(testing::Message() << t.hold << t.fadeOut << t.pause << t.paused);
        load(kC, "/s/a.wav");
        modes(kC) = PlayModes{};
        PlayButtonDown(kC);
        if (t.paused)
            SoundPause(kC);
        modes(kC).hold = t.hold;
        modes(kC).pause = t.pause;
        rec(kC).FadeOutActive = t.fadeOut;
        fakeStream(kC).slideTargets.clear();
        PlayButtonUp(kC);
        EXPECT_EQ(state(kC), t.after);
        EXPECT_EQ(fakeStream(kC).slideTargets, t.slides);
    }
}

TEST_F(Transport, HoldReleaseWithFadeOutEndsLikeTheLastFadeStep)
{
    load(kC, "/s/a.wav");
    modes(kC).hold = true;
    rec(kC).FadeOutActive = true;
    PlayButtonDown(kC);
    PlayButtonUp(kC);
    // A release with fade-out goes straight to step 5 with one slide to 0. That slide's end then
    // stops the channel as the last step of a press fade-out would.
    EXPECT_EQ(lmaEngine().FadeOutStep[kC], 5);
    lib->endSlide(stream(kC));
    deliver();
    EXPECT_EQ(state(kC), PlayState::Stopped);
    EXPECT_EQ(fakeStream(kC).slideTargets, std::vector<int>{0});
}

TEST_F(Transport, ResumeShowsTheEndColourInsideTheEndRange)
{
    // 30 s sound, end range 10 s: the comparison is strict.
    load(kC, "/s/a.wav");
    // At 20 s there are 10 s left, equal to the end range, which shows ON. At 21 s there are 9 s
    // left, which shows END.
    for (const auto &[second, colour] : {std::pair{20, "ON"}, std::pair{21, "END"}}) {
        LMA__Channel_SetPositionInSamples(kC, std::int64_t(second) * 44100);
        views.events.clear();
        SoundResume(kC);
        EXPECT_EQ(text(views.events), colour) << second;
    }
}

TEST_F(Transport, LogOptionsDecideWhichStartsWriteARow)
{
    settingsStore().setFlag(SettingKey::Logging, true);
    load(kC, "/s/a.wav");
    // Rows are counted by the LOGEVENT notifications the recorder received.
    auto logged = [this] { return views.events.count("LOGEVENT"); };

    PlayButtonDown(kC);               // the operator's start
    EXPECT_EQ(logged(), 1);
    SoundPause(kC);
    PlayButtonDown(kC);               // resume, "LogResumeCreate" off
    EXPECT_EQ(logged(), 1);
    SoundStop(kC);
    {
        FlagGuard internal(transportFlags().InternalPlayTrigger);
        PlayButtonDown(kC);           // the program's own start, "LogRestartCreate" off
    }
    EXPECT_EQ(logged(), 1);
    settingsStore().setFlag(SettingKey::LogRestartCreate, true);
    modes(kC).restart = true;
    PlayButtonDown(kC);               // restart in place
    EXPECT_EQ(logged(), 2);
}

// Whichever panel is in use marks the channel from these (its own tests show how); the
// transport tells each start and pause once, with the channel's sound selected.
TEST_F(Transport, StartAndPauseAreToldToThePanels)
{
    // Panel numbers run one higher than the channel, so channel 2 reports "Started 3" and channel
    // 9 reports "Started 10".
    for (const int channel : {kC, 9}) {
        SCOPED_TRACE(channel);
        loadList(channel, 1);
        views.runs.clear();
        PlayButtonDown(channel);
        SoundPause(channel);
        const QString n = QString::number(channel + 1);
        EXPECT_EQ(text(views.runs), text(QStringList{"Started " + n + " Sound 0", "Paused " + n + " Sound 0"}));
    }
}

// A plain stop leaves a paused channel paused and silent. Stop-and-rewind stops it and returns it
// to frame 0.
TEST_F(Transport, StopLeavesAPausedChannelAndRewindStopsAnyState)
{
    load(kC, "/s/a.wav");
    PlayButtonDown(kC);
    LMA__Channel_SetPositionInSamples(kC, kAt);
    SoundPause(kC);
    views.events.clear();
    SoundStop(kC);
    EXPECT_EQ(state(kC), PlayState::Paused);
    EXPECT_TRUE(views.events.isEmpty());

    SoundStopAndRewind(kC);
    EXPECT_EQ(state(kC), PlayState::Stopped);
    EXPECT_EQ(frames(kC), 0);
    EXPECT_EQ(views.events.first(), "OFF");
}

TEST_F(Transport, ImmediateStopResetsEverythingWithoutJump)
{
    // Even with jump and autostart set, the immediate stop puts the list back at its first entry.
    loadList(kC, 3);
    modes(kC).jump = modes(kC).autostart = true;
    rec(kC).FadeInActive = true;
    PlayButtonDown(kC);                         // fading in
    views.events.clear();
    SoundStopImmediate(kC);
    EXPECT_EQ(state(kC), PlayState::Stopped);
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 0);
    EXPECT_EQ(lmaEngine().FadeInSync[kC], 0u);   // the fade ended
    // The order here differs from kStopped, with GPO- and NOTE- before OFF. The duration shows the
    // sound's 30 s.
    EXPECT_EQ(text(views.events), "GPO-, NOTE-, OFF, LD1row");
    EXPECT_EQ(views.pos[kC], "00:00:00");
    EXPECT_EQ(views.dur[kC], "00:00:30");
    EXPECT_EQ(views.slider[kC], -1);

    views.events.clear();
    SoundStopImmediate(kC);                     // not playing: nothing
    EXPECT_TRUE(views.events.isEmpty());
}

// A loop with a start offset goes round there by the library's own loop; with loop mode
// switched off, the pass playing is the last and the after-stop handling follows its end.
TEST_F(Transport, EndOfSoundStopsOrLoopsBackToTheOffset)
{
    load(kC, "/s/a.wav");
    modes(kC).loop = true;
    channelModel().ChannelStartOffset[kC] = 44100;
    LMA__Channel_SetPositionInSamples(kC, 44100);
    PlayButtonDown(kC);
    EXPECT_TRUE(fakeStream(kC).flags & audiolib::Flag::kLoop);
    // The fake's loopStart is four times the frame number, so dividing by 4 yields the 44100
    // offset.
    EXPECT_EQ(fakeStream(kC).loopStart / 4, 44100);
    lib->reachEnd(stream(kC));                  // the library goes round by itself
    deliver();
    EXPECT_EQ(state(kC), PlayState::Playing);
    EXPECT_EQ(frames(kC), 44100);

    // Loop mode switched off mid-loop: the first end only finishes the pass and drops the loop
    // flag. The second end is the real end, which stops the channel back at its offset.
    modes(kC).loop = false;
    views.events.clear();
    lib->reachEnd(stream(kC));                  // a pass end: the sound plays on
    deliver();
    EXPECT_EQ(state(kC), PlayState::Playing);
    EXPECT_FALSE(fakeStream(kC).flags & audiolib::Flag::kLoop);
    EXPECT_TRUE(views.events.isEmpty());
    lib->reachEnd(stream(kC));                  // its real end
    deliver();
    EXPECT_EQ(state(kC), PlayState::Stopped);
    EXPECT_EQ(frames(kC), 44100);               // ready at its start offset
    EXPECT_TRUE(views.events.contains("OFF"));
}

} // namespace
