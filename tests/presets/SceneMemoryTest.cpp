/*
 * Tests the scene memory: adding presets up to 100, taking each channel's live state into a new
 * record, storing under the auto-store and force guards, deleting with confirmation, clearing to
 * defaults, and the fixed-width text fields that records keep. The fixture's scripted message
 * boxes record each refusal and confirmation.
 */
#include "PresetFixture.h"

#include "core/ChannelModel.h"
#include "presets/SceneMemory.h"

using SceneMemoryTest = PresetTest;

TEST_F(SceneMemoryTest, AddRefusesTheHundredAndFirstPreset)
{
    QStringList names;
    for (int i = 0; i < 99; ++i)
        names << QStringLiteral("P%1").arg(i);
    makePresets(names);
    PresetList &list = sceneMemory().lbx_SceneMemory;

    // The 100th preset is added at row 99, becomes selected and current, and is named in the
    // status text.
    Add_Scene();
    ASSERT_EQ(list.ListCount(), 100);
    EXPECT_EQ(list.ListIndex, 99);
    EXPECT_EQ(globals().CurrentScene, 99);
    EXPECT_EQ(sceneMemory().SceneMemory[99].SceneName.trimmed(), "New Preset");
    EXPECT_EQ(windows.presetStatus, "Preset: New Preset   ");
    EXPECT_TRUE(ui.messages.empty());

    Add_Scene();
    EXPECT_EQ(list.ListCount(), 100);
    // Record 100 exists, but the list refuses to use it.
    EXPECT_TRUE(sceneMemory().SceneMemory[100].isEmpty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Preset memory full (100 entries used)");
    EXPECT_EQ(ui.messages[0].title, "Memory Error");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
}

TEST_F(SceneMemoryTest, AddTakesTheChannelsAsTheyAre)
{
    makePresets({"One"});
    // A 60-character info text is kept as its first 50.
    setChannelInfoText(4, QString(60, QLatin1Char('x')));
    setChannelInfoColour(4, QColor(1, 2, 3));
    setPlayGroup(4, 3);
    setPlayMode(4, PlayMode::Loop, true);
    globals().triggers.MidiInNote[4] = 61;
    channelModel().ChannelStartOffset[4] = 12345;
    lmaEngine().ChannelAudio[4].Volume = 50;
    lmaEngine().ChannelAudio[4].ReverbMix = -3.5f;
    lmaEngine().ChannelAudio[4].FXChain[1] = "REVERB";

    Add_Scene();
    const SceneRecord &r = sceneMemory().SceneMemory[1];
    const SceneChannel &ch = r.Channel[4];
    EXPECT_EQ(r.TextPosition, -1);
    EXPECT_EQ(r.PanelTextLine, -1);
    EXPECT_EQ(ch.ChannelInfo.stored(), QString(50, QLatin1Char('x')));
    // The colour is stored with red in the low byte: (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(ch.ChannelInfoColor, 0x030201);
    // Play group 3 is padded to three characters; a stop group never set reads "---".
    EXPECT_EQ(ch.PlayGroup.stored(), "3  ");
    EXPECT_EQ(ch.StopGroup.stored(), "---");
    EXPECT_EQ(ch.LoopMode, 1);
    EXPECT_EQ(ch.MidiInNote, 61);
    EXPECT_EQ(ch.StartOffset, 12345);
    EXPECT_EQ(ch.Volume, 50);
    EXPECT_FLOAT_EQ(ch.ReverbMix, -3.5f);
    // FX chain names are padded to eight characters.
    EXPECT_EQ(ch.FXChain[1].stored(), "REVERB  ");
}

// A MIDI table nobody filled yet holds channel 0, which no MIDI message carries: a new preset
// takes channel 1 there, and a channel the table does hold as it is.
TEST_F(SceneMemoryTest, AddTakesMidiChannelOneWhereTheTableHoldsNone)
{
    makePresets({"One"});
    TriggerTables &t = globals().triggers;
    t.MidiInChannel[2] = 0;
    t.MidiOutChannel[2] = 0;
    t.MidiInChannel[3] = 9;
    t.MidiOutChannel[3] = 16;

    Add_Scene();
    const SceneRecord &r = sceneMemory().SceneMemory[1];
    // Channel 0 in the tables becomes 1 in the record; 9 and 16 are copied as they are.
    EXPECT_EQ(r.Channel[2].MidiInChannel, 1);
    EXPECT_EQ(r.Channel[2].MidiOutChannel, 1);
    EXPECT_EQ(r.Channel[3].MidiInChannel, 9);
    EXPECT_EQ(r.Channel[3].MidiOutChannel, 16);
}

TEST_F(SceneMemoryTest, StoreFollowsItsGuards)
{
    struct Case
    {
        const char *name;
        bool listEmpty;
        bool saveOnChange;
        bool force;
        bool stored;
    };
    // A store happens when forced or when auto store is on, but never into an empty list.
    const Case cases[] = {
        {"auto store off, not forced", false, false, false, false},
        {"auto store off, forced", false, false, true, true},
        {"auto store on, not forced", false, true, false, true},
        {"empty list, forced", true, true, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        resetSceneMemory();
        makePresets(k.listEmpty ? QStringList{} : QStringList{"A", "B"});
        settingsStore().setFlag(SettingKey::SavePresetsOnChange, k.saveOnChange);
        lmaEngine().ChannelAudio[0].Volume = 17;
        Store_Scene(1, k.force);
        const SceneRecord &r = sceneMemory().SceneMemory[1];
        // 94 is what record 1 holds when nothing is stored over it.
        EXPECT_EQ(r.Channel[0].Volume, k.stored ? 17 : 94);
        // With an empty list, slot 1 is unused and keeps the name "empty".
        EXPECT_EQ(r.SceneName.trimmed(), k.listEmpty ? "empty" : "B");
    }
    // Preset 101 is out of range, so even a forced store fails.
    EXPECT_FALSE(Store_Scene(101, true));
}

TEST_F(SceneMemoryTest, DeleteMovesTheLaterPresetsDown)
{
    struct Case
    {
        int selected;
        QStringList remaining;
        int selectedAfter;
    };
    // Deleting the first preset keeps row 0 selected; deleting the last one selects the new last
    // row, 3.
    const Case cases[] = {
        {0, {"B", "C", "D", "E"}, 0},
        {4, {"A", "B", "C", "D"}, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.selected);
        resetSceneMemory();
        makePresets({"A", "B", "C", "D", "E"});
        for (int p = 0; p < 5; ++p) {
            sceneMemory().SceneMemory[p].TextPosition = p * 10;
            // Every record autostarts channel 0, so the recall after the delete shows whether
            // autostart was skipped.
            sceneMemory().SceneMemory[p].Channel[0].Autostart = 1;
        }
        sceneMemory().lbx_SceneMemory.ListIndex = k.selected;
        channelModel().ChannelLoaded[0] = false;

        // No answer is queued, so the confirmation goes ahead.
        Delete_Scene(true);
        ASSERT_EQ(ui.messages.back().text, "Delete this Preset from the list");
        const PresetList &list = sceneMemory().lbx_SceneMemory;
        EXPECT_EQ(list.items, k.remaining);
        EXPECT_EQ(list.ListIndex, k.selectedAfter);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(sceneMemory().SceneMemory[p].SceneName.trimmed(), k.remaining[p]);
        // The former last slot is free by name; the rest of it is left as it was.
        EXPECT_TRUE(sceneMemory().SceneMemory[4].isEmpty());
        // Record 4 held TextPosition 40 before the move and still does.
        EXPECT_EQ(sceneMemory().SceneMemory[4].TextPosition, 40);
        // The neighbour is recalled without its autostart channels.
        EXPECT_EQ(globals().CurrentScene, k.selectedAfter);
        EXPECT_FALSE(sceneMemory().SceneNavigating);
    }
}

TEST_F(SceneMemoryTest, DeleteKeepsTheLastPresetAndHonoursNo)
{
    makePresets({"Only"});
    // The only preset cannot be deleted, even with no confirmation asked.
    Delete_Scene(false);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListCount(), 1);

    makePresets({"A", "B"});
    ui.answers.push_back(ui::Answer::No);
    Delete_Scene(true);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"A", "B"}));
    // After No, no recall starts, so the preset frame is never switched.
    EXPECT_TRUE(windows.sceneFrame.empty());
}

TEST_F(SceneMemoryTest, ClearGivesEveryRecordItsDefaults)
{
    makePresets({"A"});
    // The last record, index 100, is changed too, so the clear must reach it.
    sceneMemory().SceneMemory[100].Channel[31].EQCenter2 = 1;
    sceneMemory().SceneClipboard.SceneName = "Copied";
    Clear_Scene_Memory();
    Clear_Scene_Clipboard();
    for (const SceneRecord &r : sceneMemory().SceneMemory) {
        EXPECT_TRUE(r.isEmpty());
        // The default name is "empty", padded to the field's 40 characters.
        EXPECT_EQ(r.SceneName.stored(), QStringLiteral("empty").leftJustified(40));
        EXPECT_EQ(r.Channel[31].EQCenter2, 3500.0f);
        EXPECT_EQ(r.Channel[31].MidiOutChannel, 1);
        EXPECT_TRUE(r.Channel[31].MidiOutEnabled);
    }
    EXPECT_TRUE(sceneMemory().SceneClipboard.isEmpty());
}

// A field holds exactly its width whatever is put in it (a two-unit character whole or not at
// all), and a copy of a record keeps its values when the original is written again: a text is
// overwritten where it stands only while no other record or string shares it.
TEST(SceneRecordFields, HoldTheirWidthAndLeaveCopiesAsTheyWere)
{
    // Each value is cut or padded to three units; a surrogate pair that would be split at the end
    // is dropped whole and replaced by a blank.
    const struct
    {
        QString value;
        QString stored;
    } cases[] = {{"", "   "},
                 {"1", "1  "},
                 {"z", "z  "},
                 {"---", "---"},
                 {"12345", "123"},
                 {QStringLiteral("ab\U0001F3B5"), "ab "}};
    for (const auto &c : cases) {
        FixedText<3> field;
        field = QStringView(c.value);
        EXPECT_EQ(field.stored(), c.stored) << qPrintable(c.value);
        // Writing "zz" first means the second write goes over a value that is its own beginning.
        field = QStringView(QStringLiteral("zz"));
        field = QStringView(c.value); // over a value it begins, written where it stands
        EXPECT_EQ(field.stored(), c.stored) << qPrintable(c.value);
    }

    SceneRecord a;
    a.SceneName = "Storm";
    // The copy and the held string must keep "Storm" after two later writes to a.
    const SceneRecord copy = a;
    const QString held = a.SceneName.stored();
    a.SceneName = "Rain";
    EXPECT_EQ(a.SceneName.trimmed(), "Rain");
    a.SceneName = "Calm";
    EXPECT_EQ(a.SceneName.trimmed(), "Calm");
    EXPECT_EQ(copy.SceneName.trimmed(), "Storm");
    EXPECT_EQ(held.trimmed(), "Storm");
    // A value taken from the field itself.
    a.SceneName = QStringView(a.SceneName.stored()).mid(1, 3);
    EXPECT_EQ(a.SceneName.trimmed(), "alm");
    EXPECT_EQ(a.SceneName.stored().size(), 40);
}
