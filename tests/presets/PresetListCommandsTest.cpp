/*
 * Tests the preset list commands (next, previous, recall, cut, copy, insert, insert new, rename
 * and remove all) against the shared scene memory, through the fixture's recorded windows and
 * scripted message boxes. Each test builds its list with presets(), which marks every record by
 * its index, so a moved or copied record can be followed by its mark. A recall is counted at the
 * moment the overview is redrawn again, and the navigating flag is sampled then, because the flag
 * is already cleared when the command returns.
 */
#include "PresetFixture.h"

#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

namespace {

// The names the preset list box shows, in order.
QStringList items()
{
    return sceneMemory().lbx_SceneMemory.items;
}

// The list box's selected row.
int selected()
{
    return sceneMemory().lbx_SceneMemory.ListIndex;
}

// A preset's own mark, so moved records can be told apart.
int mark(int p)
{
    // Channel 0's volume holds the mark; presets() sets it to the index times ten, so preset 2
    // reads 20.
    return sceneMemory().SceneMemory[p].Channel[0].Volume;
}

} // namespace

class PresetListCommandsTest : public PresetTest
{
protected:
    // Tests that loop over cases call this again to start each case fresh, so the counters and the
    // message record are reset here too.
    void SetUp() override
    {
        PresetTest::SetUp();
        // Records keep their marks unless a test wants the current preset stored.
        settingsStore().setFlag(SettingKey::SavePresetsOnChange, false);
        ui.messages.clear();
        recalls = 0;
        navigating = false;
        // Redrawing turned back on ends a recall; SceneNavigating is read here because it is false
        // again once the recall is over.
        windows.onOverviewRedrawOn = [this] {
            ++recalls;
            navigating = sceneMemory().SceneNavigating;
        };
    }
    // Presets named as given, each marked with its index times ten, the first current.
    void presets(const QStringList &names)
    {
        makePresets(names);
        for (int p = 0; p < names.size(); ++p)
            sceneMemory().SceneMemory[p].Channel[0].Volume = p * 10;
        // The first preset is also the current one, so a store before a move writes record 0.
        globals().CurrentScene = 0;
    }

    int recalls = 0;
    bool navigating = false;
};

// Shift recalls without autostart, Ctrl without storing first, Alt only moves the selection.
TEST_F(PresetListCommandsTest, ModifiersDecideStoreRecallAndAutostart)
{
    // shift is read as bits: 1 recalls without autostart, 2 recalls without storing first, and 4
    // only moves the selection, so 3 combines the first two and 5 is still only a move.
    struct Case
    {
        int shift;
        bool stored, recalled, withoutAutostart;
    };
    const Case cases[] = {{0, true, true, false}, {1, true, true, true},
                          {2, false, true, false}, {3, false, true, true},
                          {4, false, false, false}, {5, false, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.shift);
        // Re-running SetUp gives each case an empty list, zeroed counters and no messages.
        SetUp();
        settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
        presets({"A", "B"});
        // The live Hold mode on channel 5 differs from the record, so HoldMode 1 in record 0 shows
        // that a store happened before the move.
        setPlayMode(5, PlayMode::Hold, true);

        nextPreset(k.shift);
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(sceneMemory().SceneMemory[0].Channel[5].HoldMode == 1, k.stored);
        EXPECT_EQ(recalls, k.recalled ? 1 : 0);
        EXPECT_EQ(navigating, k.withoutAutostart);
        EXPECT_EQ(globals().CurrentScene, k.recalled ? 1 : 0);
        EXPECT_FALSE(sceneMemory().SceneNavigating);
    }
}

TEST_F(PresetListCommandsTest, NextAndPreviousDoNothingAtTheEndsOrDuringARecall)
{
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
    presets({"A", "B", "C"});
    setPlayMode(5, PlayMode::Hold, true);

    previousPreset(0);
    EXPECT_EQ(selected(), 0);
    // Current scene and selection both sit on the last preset, so nextPreset has nowhere to go.
    sceneMemory().lbx_SceneMemory.ListIndex = 2;
    globals().CurrentScene = 2;
    nextPreset(0);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(recalls, 0);
    EXPECT_EQ(sceneMemory().SceneMemory[2].Channel[5].HoldMode, 0); // nothing stored

    // While a recall runs, the command is ignored even where it could move.
    globals().SceneRecalling = true;
    previousPreset(0);
    EXPECT_EQ(selected(), 2);
    globals().SceneRecalling = false;
    previousPreset(0);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(recalls, 1);
}

TEST_F(PresetListCommandsTest, RecallTakesShiftOrNothing)
{
    presets({"A"});
    // Ctrl alone (2) is not a recall here; only no modifier or Shift recalls.
    recallSelectedPreset(2);
    EXPECT_EQ(recalls, 0);
    recallSelectedPreset(1);
    EXPECT_EQ(recalls, 1);
    EXPECT_TRUE(navigating);
    recallSelectedPreset(0);
    EXPECT_EQ(recalls, 2);
    EXPECT_FALSE(navigating);

    // An empty list gives nothing to recall.
    presets({});
    recallSelectedPreset(0);
    EXPECT_EQ(recalls, 2);
}

TEST_F(PresetListCommandsTest, CutMovesThePresetIntoTheClipboardAndRecallsItsNeighbour)
{
    presets({"A", "B", "C"});
    sceneMemory().lbx_SceneMemory.ListIndex = 2;
    // Cutting the last of three selects and recalls the one before it, without autostart.
    cutPreset();
    EXPECT_EQ(items(), (QStringList{"A", "B"}));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(sceneMemory().SceneClipboard.SceneName.trimmed(), "C");
    EXPECT_TRUE(sceneMemory().SceneMemory[2].isEmpty());
    EXPECT_EQ(recalls, 1);
    EXPECT_TRUE(navigating);

    // Cutting the first preset moves B down to record 0 with its mark 10.
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    cutPreset();
    EXPECT_EQ(items(), QStringList{"B"});
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(mark(0), 10);

    // The last preset stays; a copy of it is still possible.
    cutPreset();
    EXPECT_EQ(items(), QStringList{"B"});
    copyPreset();
    EXPECT_EQ(sceneMemory().SceneClipboard.SceneName.trimmed(), "B");
    EXPECT_EQ(sceneMemory().SceneClipboard.Channel[0].Volume, 10);
}

TEST_F(PresetListCommandsTest, InsertPutsTheClipboardBeforeOrAfterTheSelection)
{
    presets({"A", "B", "C"});
    insertPreset(true);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Clipboard empty - no Preset to insert");
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(items(), (QStringList{"A", "B", "C"}));

    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    copyPreset();
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    // Each insert after the selection lands one further on: A B B C with row 1 selected, then A B
    // B B C with row 2 selected; each insert is a recall.
    insertPreset(true);
    insertPreset(true);
    EXPECT_EQ(items(), (QStringList{"A", "B", "B", "B", "C"}));
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ((std::vector<int>{mark(0), mark(1), mark(2), mark(3), mark(4)}),
              (std::vector<int>{0, 10, 10, 10, 20}));
    EXPECT_EQ(recalls, 2);

    // An insert before the selection takes the selected row, so the selection stays at 2.
    insertPreset(false);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(items().size(), 6);

    // Into an empty list the preset goes first.
    presets({});
    // presets({}) leaves the clipboard, so B with mark 10 is still there to insert.
    insertPreset(false);
    EXPECT_EQ(items(), QStringList{"B"});
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(mark(0), 10);
}

TEST_F(PresetListCommandsTest, AFullListRefusesEveryInsertBeforeLookingAtTheClipboard)
{
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QString::number(i);
    presets(names);
    // The clipboard is empty here, yet both commands report a full memory, so the size check comes
    // first.
    insertPreset(false);
    insertNewPreset(true);
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const ui::Message &m : ui.messages) {
        EXPECT_EQ(m.text, "Preset memory full (100 entries used)");
        EXPECT_EQ(m.title, "Memory Error");
    }
    EXPECT_EQ(items().size(), 100);
    EXPECT_EQ(recalls, 0);
}

TEST_F(PresetListCommandsTest, InsertNewCopiesThePresetThatStoodAtItsPlace)
{
    presets({"A", "B", "C", "D", "E"});
    sceneMemory().lbx_SceneMemory.ListIndex = 3;
    // The new preset takes row 3 with a copy of D's record (mark 30), and D moves to row 4.
    insertNewPreset(false);
    EXPECT_EQ(items(), (QStringList{"A", "B", "C", "New Preset", "D", "E"}));
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(mark(3), 30);
    EXPECT_EQ(mark(4), 30);
    EXPECT_EQ(sceneMemory().SceneMemory[3].SceneName.trimmed(), "New Preset");

    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    // With true, the new preset goes after row 0 and copies B, the record that followed it.
    insertNewPreset(true);
    EXPECT_EQ(items()[1], "New Preset");
    EXPECT_EQ(mark(1), 10); // a copy of the preset that followed
    EXPECT_TRUE(navigating);
}

TEST_F(PresetListCommandsTest, RenameKeepsFortyCharactersInTheRecordAndTheList)
{
    presets({"A", "B"});
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    // A cancelled input (no value) and an all-blank name both leave the names unchanged.
    for (const std::optional<QString> &answer :
         {std::optional<QString>{}, std::optional<QString>{"   "}}) {
        ui.inputs.push_back(answer);
        renamePreset();
        EXPECT_EQ(items(), (QStringList{"A", "B"}));
    }
    // 43 characters typed; the list row, the record and the status text all keep the first 40.
    const QString longName = QString(38, QLatin1Char('x')) + "yyyyy";
    ui.inputs.push_back(longName);
    renamePreset();
    const QString kept = longName.left(40);
    EXPECT_EQ(items(), (QStringList{"A", kept}));
    EXPECT_EQ(sceneMemory().SceneMemory[1].SceneName.stored(), kept);
    EXPECT_EQ(windows.presetStatus, "Preset: " + kept + "   ");
    EXPECT_EQ(recalls, 0);
}

// A name is kept as the playlist file will give it back; one the file uses as a mark is
// refused with a message naming the rule, and the preset keeps its name.
TEST_F(PresetListCommandsTest, RenameKeepsOnlyWhatThePlaylistFileGivesBack)
{
    struct Case
    {
        QString typed;
        QString kept; // empty: refused
    };
    const QString emoji = QStringLiteral("\U0001F3AD");
    // "~" and "empty" are refused even with blanks around them, but "Empty" and "~~" are kept;
    // line breaks turn into blanks and a trailing blank is trimmed away.
    const Case cases[] = {
        {"~", ""},
        {"  ~\t", ""},
        {"empty", ""},
        {"Act\r\nTwo", "Act  Two"},
        {"Storm\n", "Storm"},
        {"Empty", "Empty"},
        {"~~", "~~"},
        // The 40th unit is the first half of a character: the character goes whole.
        {QString(39, QLatin1Char('x')) + emoji, QString(39, QLatin1Char('x'))},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        // Each case starts from A, B with B selected and no messages.
        presets({"A", "B"});
        sceneMemory().lbx_SceneMemory.ListIndex = 1;
        ui.messages.clear();
        ui.inputs.push_back(k.typed);
        renamePreset();
        if (k.kept.isEmpty()) {
            EXPECT_EQ(items(), (QStringList{"A", "B"}));
            EXPECT_EQ(sceneMemory().SceneMemory[1].SceneName.trimmed(), "B");
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].text.startsWith("A preset cannot be named \""))
                << ui.messages[0].text.toStdString();
            EXPECT_TRUE(ui.messages[0].text.contains("the playlist file uses this name to mark"));
            continue;
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(items(), (QStringList{"A", k.kept}));
        EXPECT_EQ(sceneMemory().SceneMemory[1].SceneName.trimmed(), k.kept);
    }
}

TEST_F(PresetListCommandsTest, RemoveAllLeavesOneNewPresetAndNoPlaylistName)
{
    presets({"A", "B"});
    sceneMemory().SceneClipboard.SceneName = "Kept";
    globals().PlaylistName = "show.lum";
    globals().PlaylistPath = "/shows/show.lum";

    // With No the list stays; the next call has no answer queued, and the removal goes ahead.
    ui.answers.push_back(ui::Answer::No);
    removeAllPresets();
    EXPECT_EQ(items(), (QStringList{"A", "B"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Delete all Presets from list");
    EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::YesNo);

    removeAllPresets();
    EXPECT_EQ(items(), QStringList{"New Preset"});
    EXPECT_TRUE(sceneMemory().SceneMemory[1].isEmpty());
    EXPECT_TRUE(globals().PlaylistName.isEmpty());
    // The playlist name is cleared but its path is kept, and so is the clipboard.
    EXPECT_EQ(globals().PlaylistPath, "/shows/show.lum");
    EXPECT_EQ(sceneMemory().SceneClipboard.SceneName.trimmed(), "Kept");
}
