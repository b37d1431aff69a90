/*
 * Drives Recall_Scene through the preset fixture and checks what a recall leaves behind: which
 * channels play, which audio device and sound row each channel ends on, the channel settings and
 * MIDI tables taken from the preset, and the window state the recall switches off and back on.
 * Each test fills presets with makePresets, edits the stored SceneRecord, calls Recall_Scene and
 * then reads the engine, the channel model, the globals and the recorded window calls. Later tests
 * fire inputs from the windows' label hook so they land halfway through a recall. They also check
 * that errors and message boxes wait for the recall's end.
 */
#include "PresetFixture.h"

#include "audio/GlobalTransport.h"
#include "core/ChannelModel.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QTest>
#include <QTimer>

#include <utility>

#include <stdexcept>

using SceneRecallTest = PresetTest;

TEST_F(SceneRecallTest, AutostartChannelsStartInOrderUnlessNavigating)
{
    startEngine();
    for (int c : {1, 2, 5})
        loadSound(c);
    makePresets({"A"});
    SceneRecord &r = sceneMemory().SceneMemory[0];
    r.Channel[5].Autostart = 1;
    r.Channel[2].Autostart = 1;
    LMA__Channel_Play(1, true, false); // playing before the recall: stopped by it

    // With SceneNavigating set, the recall still stops channel 1 but starts neither autostart
    // channel. The flag is cleared right after, so the second recall runs normally.
    sceneMemory().SceneNavigating = true;
    Recall_Scene();
    sceneMemory().SceneNavigating = false;
    for (int c : {1, 2, 5})
        EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << c;
    EXPECT_EQ(windows.selectedChannels, std::vector<int>{1});

    // Cleared so the next expectation sees only the selections made by the second recall.
    windows.selectedChannels.clear();
    Recall_Scene();
    EXPECT_FALSE(LMA__Channel_IsPlaying(1));
    EXPECT_TRUE(LMA__Channel_IsPlaying(2));
    EXPECT_TRUE(LMA__Channel_IsPlaying(5));
    EXPECT_EQ(windows.selectedChannels, (std::vector<int>{3, 6, 1}));
    // After the second recall the scene is current, the recalling flag is down, progress has
    // reached 100 and the wait is gone.
    EXPECT_EQ(globals().CurrentScene, 0);
    EXPECT_FALSE(globals().SceneRecalling);
    EXPECT_EQ(windows.progress, 100);
    EXPECT_FALSE(windows.waitShown);
    // Each recall switches the scene frame off and then on again, so two recalls record four
    // entries.
    EXPECT_EQ(windows.sceneFrame, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SceneRecallTest, ARecallDuringItsOwnWaitDoesNothing)
{
    makePresets({"A", "B"});
    int nested = 0;
    // The hook fires while the recall redraws its overview, and the timer defers the nested recall
    // into the event loop of the recall's closing wait.
    windows.onOverviewRedrawOn = [&] {
        // Runs inside the recall's closing wait, as a key or MIDI program change would.
        QTimer::singleShot(0, [&] {
            ++nested;
            // Another preset is selected, so a nested recall that did run would have a different
            // preset to recall.
            sceneMemory().lbx_SceneMemory.ListIndex = 1;
            Recall_Scene();
        });
    };
    Recall_Scene();
    // The nested call happened once but left no second off/on pair in the scene frame or overview
    // redraw records.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(windows.sceneFrame, (std::vector<bool>{false, true}));
    EXPECT_EQ(windows.overviewRedraw, (std::vector<bool>{false, true}));
}

TEST_F(SceneRecallTest, MissingDeviceFallsBackToTheFirst)
{
    startEngine();
    makePresets({"A"});
    SceneRecord &r = sceneMemory().SceneMemory[0];
    // Every channel names an existing device except index 6, which names one the engine lacks,
    // under device number 2.
    for (SceneChannel &ch : r.Channel)
        ch.DeviceName = "Headphones";
    r.Channel[6].DeviceName = "Gone";
    r.Channel[6].DeviceNumber = 2;

    Recall_Scene();
    // Index 5 keeps its stored name and gets device 2. Index 6 falls back to Speakers, number 1.
    // The debug line counts channels from 1, so index 6 is channel 7.
    EXPECT_EQ(lmaEngine().ChannelAudio[5].DeviceName, "Headphones");
    EXPECT_EQ(lmaEngine().ChannelAudio[5].Device, 2);
    EXPECT_EQ(lmaEngine().ChannelAudio[6].DeviceName, "Speakers");
    EXPECT_EQ(lmaEngine().ChannelAudio[6].Device, 1);
    EXPECT_EQ(debugLines().filter("Non-existing sounddevice").join('|'),
              "Non-existing sounddevice in channel 7 has been replaced!");

    // By number the stored device is found and the preset takes its current name.
    settingsStore().setFlag(SettingKey::AudioDeviceSelection, true);
    // Device number 2 now resolves to Headphones, and the recall writes that name back into the
    // stored preset, which is compared trimmed.
    Recall_Scene();
    EXPECT_EQ(lmaEngine().ChannelAudio[6].DeviceName, "Headphones");
    EXPECT_EQ(r.Channel[6].DeviceName.trimmed(), "Headphones");
}

TEST_F(SceneRecallTest, SoundRowsAreSelectedAsStored)
{
    makePresets({"A"});
    // Three rows per list, so row indices 0 to 2 are valid.
    const QVector<SoundRow> three = {
        {"/a.wav", "a", false}, {"/b.wav", "b", false}, {"/c.wav", "c", false}};
    SceneRecord &r = sceneMemory().SceneMemory[0];
    // Four cases. A stored -1 ends on row 0, and a stored 2 is taken as it is. A stored 5 past the
    // last row leaves the list's own index of 1. A stored 0 on an empty list gives -1.
    channelModel().lstSoundlist[0].rows = three;
    r.Channel[0].SoundListIndex = -1;
    channelModel().lstSoundlist[1].rows = three;
    r.Channel[1].SoundListIndex = 2;
    channelModel().lstSoundlist[2].rows = three;
    channelModel().lstSoundlist[2].ListIndex = 1;
    r.Channel[2].SoundListIndex = 5;
    r.Channel[3].SoundListIndex = 0; // empty list

    Recall_Scene();
    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 0);
    EXPECT_EQ(channelModel().lstSoundlist[1].ListIndex, 2);
    EXPECT_EQ(channelModel().lstSoundlist[2].ListIndex, 1);
    EXPECT_EQ(channelModel().lstSoundlist[3].ListIndex, -1);
    // Only lists 0 and 1 get a click, while the out-of-range list and the empty list are left
    // unclicked.
    EXPECT_EQ(windows.clickedLists, (std::vector<int>{0, 1}));
}

TEST_F(SceneRecallTest, ChannelSettingsComeFromThePreset)
{
    makePresets({"A"});
    SceneChannel &ch = sceneMemory().SceneMemory[0].Channel[9];
    // A play group stored as text is read as a number, and a stop group that is not a number
    // becomes 0.
    ch.PlayGroup = "3";
    ch.StopGroup = "x";
    ch.ChannelInfo = "Thunder";
    // Stored as 0x0000FF, the colour comes back as pure red, so the stored value's low byte lands
    // in the red component.
    ch.ChannelInfoColor = 0x0000FF;
    ch.HoldMode = 1;
    ch.Volume = 40;
    ch.FXChain[0] = "DELAY";
    ch.StartOffset = 4410;
    ch.MTCStartCue = 250;
    ch.MidiOutNote = 64;
    // A repeat position left from before, which the recall resets to 0.
    globalPositions().RepeatPosition[9] = 77;

    Recall_Scene();
    EXPECT_EQ(channelModel().ChannelPlayGroup[9], 3);
    EXPECT_EQ(channelModel().ChannelStopGroup[9], 0);
    EXPECT_EQ(channelModel().info[9].text, "Thunder");
    EXPECT_EQ(channelModel().info[9].colour, QColor(255, 0, 0));
    EXPECT_TRUE(channelModel().modes[9].hold);
    EXPECT_EQ(lmaEngine().ChannelAudio[9].Volume, 40);
    EXPECT_EQ(lmaEngine().ChannelAudio[9].FXChain[0], "DELAY");
    EXPECT_EQ(channelModel().ChannelStartOffset[9], 4410);
    // 250 frames at 25 frames a second is ten seconds, which the caption shows as 00:00:10:00.
    // Index 8 has no stored cue and reads as zero.
    EXPECT_EQ(globals().triggers.MTCStartCue[9], 250);
    // The cue label reads the cue at the time code's rate, 25 frames a second until one came.
    EXPECT_EQ(windows.cueCaptions.value(9), "Cue: 00:00:10:00");
    EXPECT_EQ(windows.cueCaptions.value(8), "Cue: 00:00:00:00");
    EXPECT_EQ(globals().triggers.MidiOutNote[9], 64);
    EXPECT_EQ(globalPositions().RepeatPosition[9], 0);
}

TEST_F(SceneRecallTest, MidiValuesOutsideTheirRangeBecomeDefaults)
{
    makePresets({"A"});
    SceneChannel &ch = sceneMemory().SceneMemory[0].Channel[3];
    // Three values are out of range and one sits on the upper edge. Note 200 becomes 0, channels 0
    // and 17 become 1, and note 127 is kept, so exactly three lines are logged.
    ch.MidiInNote = 200;
    ch.MidiInChannel = 0;
    ch.MidiOutNote = 127;
    ch.MidiOutChannel = 17;

    Recall_Scene();
    const TriggerTables &t = globals().triggers;
    EXPECT_EQ(t.MidiInNote[3], 0);
    EXPECT_EQ(t.MidiInChannel[3], 1);
    EXPECT_EQ(t.MidiOutNote[3], 127);
    EXPECT_EQ(t.MidiOutChannel[3], 1);
    EXPECT_EQ(debugLines().filter("Invalid MIDI").size(), 3);
    EXPECT_EQ(globals().CurrentScene, 0); // the recall ran to its end
}

TEST_F(SceneRecallTest, AnEffectSwitchedOffLeavesTheLoadedSound)
{
    startEngine();
    loadSound(0);
    // A reference into the engine's record, so the handles read after the recall are the current
    // ones.
    ChannelAudioRecord &a = lmaEngine().ChannelAudio[0];
    // Both effects in the stream, as the previous preset left them.
    a.FXChain = {"REVERB", "CHORUS", "---", "---", "---"};
    a.ReverbActive = true;
    a.ChorusActive = true;
    // Applying the settings builds both effects into the stream, so each has a handle before the
    // recall.
    LMA__Channel_ApplySettings(0);
    ASSERT_NE(a.ReverbHandle, 0);
    const int chorus = a.ChorusHandle;
    ASSERT_NE(chorus, 0);

    makePresets({"A"});
    SceneChannel &ch = sceneMemory().SceneMemory[0].Channel[0];
    ch.FXChain[0] = "REVERB";
    ch.FXChain[1] = "CHORUS";
    ch.ChorusActive = true; // reverb off, chorus stays
    Recall_Scene();
    // The reverb handle is cleared while the chorus keeps the very handle it had, so only the
    // effect switched off was touched.
    EXPECT_EQ(a.ReverbHandle, 0);
    EXPECT_EQ(a.ChorusHandle, chorus);
}

TEST_F(SceneRecallTest, AnErrorRestoresWhatTheRecallSwitchedOff)
{
    makePresets({"A"});
    globals().ComMode = "LR-1";
    // The label hook throws at channel index 5, in the middle of the recall.
    windows.onLabelChannel = [](int c) {
        if (c == 5)
            throw std::runtime_error("label failed");
    };
    Recall_Scene();
    // Everything the recall switched off is back: frame, cursor, wait, overview redraw and busy
    // panel. The error is told in one box naming Recall_Scene.
    EXPECT_FALSE(globals().SceneRecalling);
    EXPECT_EQ(windows.sceneFrame.back(), true);
    EXPECT_EQ(windows.busyCursor.back(), false);
    EXPECT_FALSE(windows.waitShown);
    EXPECT_EQ(windows.overviewRedraw.back(), true);
    EXPECT_EQ(windows.panelBusy, (std::vector<bool>{true, false}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("Recall_Scene"));
    // The scene never became current because the recall did not reach its end.
    EXPECT_EQ(globals().CurrentScene, -1);

    // Nothing selected is an error of its own, reported the same way.
    sceneMemory().lbx_SceneMemory.ListIndex = -1;
    // The hook is removed so that only the missing selection can fail.
    windows.onLabelChannel = nullptr;
    Recall_Scene();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(windows.sceneFrame.back(), true);
    EXPECT_FALSE(globals().SceneRecalling);
}

namespace {

// What a preset stored holds of its channels: the fields a store would put another preset's
// channels into.
QStringList storedChannels(int p)
{
    // One string per channel holding its info text and volume, such as P3/24 for preset index 2,
    // channel 4.
    QStringList out;
    for (const SceneChannel &ch : sceneMemory().SceneMemory[p].Channel)
        out << QStringLiteral("%1/%2").arg(ch.ChannelInfo.trimmed()).arg(ch.Volume);
    return out;
}

} // namespace

// An input that picks a preset while a recall runs never leaves the channels of one preset
// under the name of another: a pick waits for the recall's end, a step or a store is refused,
// and the recall ends on the preset it recalled whatever moved the selection meanwhile.
TEST_F(SceneRecallTest, APresetPickedDuringARecallNeverTakesAnotherPresetsChannels)
{
    // Each case names an input, the call that fires it halfway through a recall, and the preset
    // index the recall must end on.
    struct Case
    {
        const char *input;
        std::function<void()> fire;
        int endsOn;
    };
    PresetList &list = sceneMemory().lbx_SceneMemory;
    // A pick that names a preset ends on it: index 5, or index 6 for a pressed moved selection.
    // Inputs that only move the selection, step, recall the selection or store end on index 3, the
    // preset being recalled.
    const std::vector<Case> cases = {
        {"a preset named by number (serial, MIDI, LR-1 list, script reader)",
         [] { pickPreset(5, kPickWithoutStore); }, 5},
        {"a press on a moved selection (LD-1 Enter)",
         [&list] {
             list.ListIndex = 6;
             presetChosen(0);
         },
         6},
        {"the selection moved only", [&list] { list.ListIndex = 1; }, 3},
        {"the next preset", [] { nextPreset(0); }, 3},
        {"the selected preset recalled", [] { recallSelectedPreset(0); }, 3},
        {"a store into the selected preset",
         [&list] {
             list.ListIndex = 7;
             Store_Scene(7, true);
         },
         3},
    };
    // With this flag a preset step stores the current preset before recalling the next one, as the
    // step's own comment below relies on.
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
    makePresets({"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"});
    for (int p = 0; p < 8; ++p) {
        for (int c = 0; c < kChannelCount; ++c) {
            SceneChannel &ch = sceneMemory().SceneMemory[p].Channel[c];
            ch.ChannelInfo = QStringLiteral("P%1").arg(p + 1);
            // Volumes differ per preset and channel. For example, preset index 2, channel 13 gets
            // 23, so a channel stored under the wrong preset changes the snapshot.
            ch.Volume = 10 * p + c % 10;
        }
    }
    // A snapshot of every preset taken before any input, compared after each case.
    std::vector<QStringList> before;
    for (int p = 0; p < 8; ++p)
        before.push_back(storedChannels(p));

    for (const Case &c : cases) {
        // Each case starts from P3 recalled and current.
        list.ListIndex = 2;
        Recall_Scene();
        ASSERT_EQ(globals().CurrentScene, 2) << c.input;
        bool fired = false;
        windows.onLabelChannel = [&](int channel) {
            // std::exchange lets the input fire only at the first label of channel index 5, even
            // if the hook runs again later in the round.
            if (channel == 5 && !std::exchange(fired, true))
                c.fire();
        };
        nextPreset(0); // P3 stored as it is, P4 recalled; the input comes halfway through
        windows.onLabelChannel = nullptr;
        ASSERT_TRUE(fired) << c.input;
        // A deferred pick runs after the recall. Waiting until none is pending, and then 30 ms
        // more, lets it finish before the checks.
        ASSERT_TRUE(QTest::qWaitFor([] { return !presetPickWaiting(); }, 3000)) << c.input;
        QTest::qWait(30);

        EXPECT_EQ(list.ListIndex, c.endsOn) << c.input;
        EXPECT_EQ(globals().CurrentScene, c.endsOn) << c.input;
        // Channel index 9's label shows whose channels are loaded.
        EXPECT_EQ(channelModel().info[9].text, QStringLiteral("P%1").arg(c.endsOn + 1)) << c.input;
        // The next step stores the channels under the current preset: each still its own.
        nextPreset(0);
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(storedChannels(p), before[p]) << c.input << ", preset " << p + 1;
    }
}

// A recall reports what went wrong, and an empty channel is nothing wrong; a stream that
// cannot tell its length still is.
TEST_F(SceneRecallTest, ARecallReportsOnlyWhatWentWrong)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeAudioLib &)> spoil;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"31 empty channels and one loaded", [](FakeAudioLib &) {}, false},
        {"the loaded channel's stream lost by the library",
         [](FakeAudioLib &lib) { lib.streams.clear(); }, true},
    };
    startEngine();
    makePresets({"A"});
    // Channel index 3 gets a stored start offset and is the channel loaded in each case.
    sceneMemory().SceneMemory[0].Channel[3].StartOffset = 4410;
    for (const Case &c : cases) {
        // Reloaded each round because the second case throws away the library's streams.
        loadSound(3);
        c.spoil(*lib);
        // Cleared so that each case counts only its own lines.
        systemWindow()->lstDebug->clear();
        Recall_Scene();
        const QStringList lines = debugLines();
        // For each channel 3 error line the log holds exactly two more LMA error lines and none
        // beyond, so the clean case has no error line at all.
        EXPECT_EQ(!lines.filter("LMA: Error in audio channel 3").isEmpty(), c.reported) << c.what;
        EXPECT_EQ(lines.filter("LMA: Error").size(),
                  lines.filter("LMA: Error in audio channel 3").size() * 3)
            << c.what << ":\n"
            << lines.join('\n').toStdString();
        EXPECT_EQ(globals().CurrentScene, 0) << c.what;
    }
}

// A box would stop the recall halfway until someone clicks it: what goes wrong meanwhile
// goes into the System window, and one box tells it once the recall has ended.
TEST_F(SceneRecallTest, ProblemsDuringARecallWaitForItsEndInOneBox)
{
    struct Case
    {
        int problems;
        const char *boxStarts;
    };
    makePresets({"A"});
    // One problem shows its own text, while three are summed up in a box that starts with the
    // count.
    for (const Case &c : {Case{1, "The specified file"}, Case{3, "3 problems came up"}}) {
        ui.messages.clear();
        systemWindow()->lstDebug->clear();
        std::size_t shownDuringRecall = 0;
        // Problems are raised from the label hook, one per channel index below the case's count.
        // The box count is read at the last channel's label.
        windows.onLabelChannel = [&](int channel) {
            if (channel == kChannelCount - 1)
                shownDuringRecall = ui.messages.size();
            if (channel < c.problems)
                ui::message(QStringLiteral("The specified file: \r\n/s/%1.wav\r\ndoes not exist!")
                                .arg(channel),
                            "Error while loading soundfile", ui::Icon::Critical);
        };
        Recall_Scene();
        windows.onLabelChannel = nullptr;
        // No box showed while the recall ran. Afterwards there is exactly one, marked critical,
        // and each problem has its own line in the System window.
        EXPECT_EQ(shownDuringRecall, 0u);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.startsWith(c.boxStarts))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(debugLines().filter("does not exist!").size(), c.problems);
        EXPECT_EQ(globals().CurrentScene, 0);
    }
}
