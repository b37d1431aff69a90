/*
 * Drives the MIDI trigger paths through the fixture: raw bytes go into the fake input loop,
 * dispatch() hands them to the handlers, and the tests read back which channels play, which preset
 * or sound is selected and what the monitor shows. The output side runs the other way, calling the
 * send functions and comparing the bytes the fake ports collected, and once over a real JACK
 * server.
 */
#include "TriggersFixture.h"
#include "core/ChannelModel.h"

#include <functional>
#include <set>

namespace {

// One row of the note table. Setup runs after the defaults are restored and both channels are
// loaded, so it can override them, and all messages are fed in before a single dispatch.
struct NoteCase
{
    const char *name;
    std::function<void()> setup;
    std::vector<std::vector<std::uint8_t>> messages;
    std::set<int> playing;        // channels playing afterwards (0 and 1 are loaded)
    int soundIndex = 0;           // channel 0's selected sound afterwards
};

} // namespace

TEST_F(TriggersTest, NotesPressAndReleaseTheChannelsOfTheirRows)
{
    auto &t = globals().triggers;
    // Turns on note-selects-sound and appends four sounds to channel 0's list. The loop clears
    // that list first, so rows never pile up across cases. The cases expect the note to count up
    // from the row's note 36: 38 picks index 2, 40 picks index 4, and 41 lies past the list.
    const auto soundSelect = [this] {
        settingsStore().setFlag(SettingKey::MidiNoteSelectsSound, true);
        SoundList &list = channelModel().lstSoundlist[0];
        // Sounds on disk: the picked row loads and its note plays it.
        for (int i = 1; i < 5; ++i)
            list.rows.push_back(
                {writeWav(file(QStringLiteral("x%1.wav").arg(i)), 2, 4 * kRate, 8000),
                 QStringLiteral("x"), false});
    };
    const NoteCase cases[] = {
        {"note on plays its channel", {}, {{0x90, 36, 100}}, {0}},
        {"two rows of one note play both", [&] { t.MidiInNote[1] = 36; }, {{0x90, 36, 100}},
         {0, 1}},
        {"a disabled row does nothing", [&] { t.MidiInEnabled[0] = false; }, {{0x90, 36, 100}},
         {}},
        {"another MIDI channel does nothing", {}, {{0x91, 36, 100}}, {}},
        {"velocity 0 releases like a note off", {}, {{0x90, 36, 100}, {0x90, 36, 0}}, {}},
        {"a note off with release velocity releases", {}, {{0x90, 38, 100}, {0x80, 38, 64}}, {}},
        {"a note off of another note keeps it", {}, {{0x90, 38, 100}, {0x80, 36, 0}}, {1}},
        // Channel 2's row begins at note 38: its one sound answers too.
        {"sound select: the third note picks the third sound", soundSelect, {{0x90, 38, 100}},
         {0, 1}, 2},
        {"sound select: a note past the list does nothing", soundSelect, {{0x90, 41, 100}}, {}},
        {"sound select: any note off releases", soundSelect, {{0x90, 40, 100}, {0x80, 77, 0}},
         {}, 4},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The setup lambdas change rows 0 and 1 of the table, so the default notes, channels and
        // switches are put back before every case.
        SetDefaultMidiNotes();
        settingsStore().setFlag(SettingKey::MidiNoteSelectsSound, false);
        for (int ch : {0, 1})
            channelModel().lstSoundlist[ch].rows.clear();
        loadHeld(0);
        loadHeld(1);
        if (c.setup)
            c.setup();
        openInput();
        for (const auto &m : c.messages)
            loop.receive(m);
        // One dispatch after all messages, so a note on and its release are both handled before
        // the channels are read.
        dispatch();
        for (int ch : {0, 1})
            EXPECT_EQ(LMA__Channel_IsPlaying(ch), c.playing.count(ch) == 1) << "channel " << ch;
        EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, c.soundIndex);
        // Both channels are stopped so the next case starts from silence.
        for (int ch : {0, 1})
            SoundStopImmediate(ch);
    }
}

TEST_F(TriggersTest, ProgramChangesRecallTheirPresetOnTheSetChannelOnly)
{
    // Program numbers are zero-based indexes into the preset list, so program 3 needs a fourth
    // preset. Channel 16 pairs with status 0xCF.
    const struct
    {
        const char *name;
        int presets;
        bool receive;
        int channel;
        std::uint8_t status;
        std::uint8_t program;
        int recalled;   // the preset selected afterwards, -1 = none recalled
    } cases[] = {
        {"program 3 of 4 presets", 4, true, 1, 0xC0, 3, 3},
        {"program 3 of 3 presets is ignored", 3, true, 1, 0xC0, 3, -1},
        {"program 0 recalls the first", 2, true, 16, 0xCF, 0, 0},
        {"another MIDI channel", 4, true, 2, 0xC0, 1, -1},
        {"receiving switched off", 4, false, 1, 0xC0, 1, -1},
    };
    openInput();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (int p = 0; p < c.presets; ++p)
            names << QStringLiteral("P%1").arg(p + 1);
        sceneMemory().lbx_SceneMemory.items = names;
        // The selection and the current scene both start at -1, so -1 afterwards means nothing was
        // recalled.
        sceneMemory().lbx_SceneMemory.ListIndex = -1;
        globals().CurrentScene = -1;
        settingsStore().setFlag(SettingKey::ReceivePRGChange, c.receive);
        settingsStore().setNumber(SettingKey::ProgramChangeChannel, c.channel);
        loop.receive({c.status, c.program});
        dispatch();
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, c.recalled);
        EXPECT_EQ(globals().CurrentScene, c.recalled);
        // The monitor text is written even for ignored messages. Its channel is the status minus
        // 0xBF, so 0xC0 shows 1 and 0xCF shows 16.
        EXPECT_EQ(MidiMonitorText(), QStringLiteral("[Channel: %1] [Program: %2]")
                                         .arg(c.status - 0xBF)
                                         .arg(c.program));
    }
}

TEST_F(TriggersTest, AProgramChangeDuringARecallWaitsForItsEndAndTheLatestWins)
{
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C")};
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    settingsStore().setFlag(SettingKey::ReceivePRGChange, true);
    openInput();
    globals().SceneRecalling = true;   // a recall from elsewhere is running
    loop.receive({0xC0, 1});
    loop.receive({0xC0, 2});
    dispatch();
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 0);
    EXPECT_TRUE(programChangeWaiting());
    globals().SceneRecalling = false;
    // qWaitFor keeps the event loop running, so the held change is applied once the flag clears.
    // Only program 2, the later of the two, is recalled.
    ASSERT_TRUE(QTest::qWaitFor([] { return globals().CurrentScene == 2; }, 5000));
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 2);
    EXPECT_FALSE(programChangeWaiting());
}

TEST_F(TriggersTest, SentNotesAndProgramChangesCarryTheTableAndNothingForADisabledRow)
{
    auto &t = globals().triggers;
    openOutput();
    settingsStore().setFlag(SettingKey::SendPRGChange, true);
    settingsStore().setNumber(SettingKey::ProgramChangeChannel, 16);
    t.MidiOutChannel[4] = 3;
    t.MidiOutEnabled[5] = false;
    t.MidiOutChannel[6] = 17;     // a value a playlist may hold: clamped, never another status
    MidiOutNoteOn(0);
    MidiOutNoteOff(0);
    MidiOutNoteOn(4);
    MidiOutNoteOn(5);
    MidiOutNoteOn(32);            // F1
    MidiOutProgramChange(5);
    MidiOutNoteOn(6);
    MidiOutNoteOn(40);            // no such row
    using Bytes = std::vector<std::uint8_t>;
    // In order: row 0 gives 36 on channel 1, and row 4 gives 43 with 0x92. Row 5 sends nothing,
    // and row 32 sends 91. Program 5 goes out on channel 16 as 0xCF, and row 6's channel 17 comes
    // out as 0x9F. Row 40 sends nothing. Note ons carry velocity 127 and note offs 0.
    EXPECT_EQ(loop.ports().sent,
              (std::vector<Bytes>{{0x90, 36, 127}, {0x80, 36, 0}, {0x92, 43, 127},
                                  {0x90, 91, 127}, {0xCF, 5}, {0x9F, 47, 127}}));
    EXPECT_EQ(debugLines().filter(QStringLiteral("out of range")).size(), 1);
    // Closed: every send is silently nothing.
    loop.ports().sent.clear();
    settingsStore().setFlag(SettingKey::UseMIDIOut, false);
    MidiOutNoteOn(0);
    MidiOutProgramChange(1);
    EXPECT_TRUE(loop.ports().sent.empty());
}

TEST_F(TriggersTest, TheTransportSendsTheChannelsNoteWhenItStartsAndStops)
{
    openOutput();
    loadHeld(2);
    // Starting the loaded channel sends its row's note on, 40 for row 2, and stopping it sends the
    // matching note off.
    PlayButtonDown(2);
    SoundStopImmediate(2);
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(loop.ports().sent, (std::vector<Bytes>{{0x90, 40, 127}, {0x80, 40, 0}}));
}

TEST_F(TriggersTest, ExactBytesReachATestPortOverJack)
{
    LUMORA_REQUIRE_JACK();
    JackPeer peer;
    ASSERT_NO_FATAL_FAILURE(openOnJack(peer, false));
    settingsStore().setFlag(SettingKey::SendPRGChange, true);
    // A late client loses its cycle's events on a loaded machine: the batch goes again until
    // it arrives whole, exactly these bytes.
    bool arrived = false;
    // Up to five rounds, each waiting at most 1000 ms for the three messages; row 31, the last
    // channel row, sends note 89.
    for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
        MidiOutNoteOn(0);
        MidiOutProgramChange(7);
        MidiOutNoteOff(31);
        arrived = peer.waitReceivedLast({{0x90, 36, 127}, {0xC0, 7}, {0x80, 89, 0}}, 1000);
    }
    EXPECT_TRUE(arrived);
}
