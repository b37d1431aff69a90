/*
 * Tests of the LR-1 panel's navigation keys on the main screen and the hotkey screen: Up, Down,
 * Left and Right move the chosen column or cell and its frame, Enter and Menu switch screens, Plus
 * and Minus step sounds or recent playlists, and Right on the home screen cycles the layouts. Each
 * test starts the panel through the fixture, waits with drawn() until the simulator holds the
 * queued commands, then sets EA9710Display() fields directly where it needs a starting state. It
 * then presses keys and checks that state, the stored settings and what the simulator shows.
 */
#include "Lr1KeysFixture.h"

#include "core/ChannelModel.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "core/SettingsStore.h"
#include "presets/RecentPlaylists.h"

using namespace lr1;

namespace {

// The selection frame of a main-screen column (layout 1) or of a hotkey cell.
lr1sim::Area columnFrame(int column)
{
    // Columns are 40 units apart, counting down from the right edge: column 1 spans x 318 to 283
    // and column 8 spans 38 to 3.
    const int shift = 40 * (column - 1);
    return {'K', 318 - shift, 22, 283 - shift, 238};
}

lr1sim::Area cellFrame(int cell)
{
    // Cells 1 to 16 form the upper row (y 19 to 118) and cells 17 to 32 the lower row (y 139 to
    // 239), each 20 wide from x 300 down. For example, cell 20 gives (19 % 16) = 3, so a = 240, a
    // frame from x 241 to 259 in the lower row.
    const int a = 300 - 20 * ((cell - 1) % 16);
    return cell <= 16 ? lr1sim::Area{'K', a + 1, 19, a + 19, 118}
                      : lr1sim::Area{'K', a + 1, 139, a + 19, 239};
}

// Only the four corners are compared, so two areas differing only in their letter still match.
bool sameCorners(const lr1sim::Area &a, const lr1sim::Area &b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The cases run in order on one started panel, and each one sets its own mode, selection and
// repeat interval before its key.
TEST_F(Lr1Keys, UpAndDownMoveTheSelectionAndItsFrame)
{
    // Cells with sounds: 5, 10, 12 and 20 (none loaded, so in hotkey mode their keys stay
    // panel keys).
    for (int c : {4, 9, 11, 19})
        missingSound(c);
    // A selection of 0 means no column or cell. The chosen flags are EA9710ChannelSelected before
    // and after the key.
    struct Case
    {
        bool hotkeys;
        int from;
        bool chosen;
        int key;
        int to;
        bool chosenAfter;
    };
    const Case cases[] = {
        {false, 0, false, Up, 8, true},      // none to the last column
        {false, 8, true, Down, 0, false},    // past the last: none
        {false, 3, true, Down, 4, true},
        {true, 5, true, Down, 10, true},     // over the empty cells 6 to 9
        {true, 20, true, Down, 20, true},    // no later cell with sounds: stays
        {true, 32, true, Down, 0, false},
        {true, 0, false, Up, 20, true},      // from none: the last cell with sounds
        {true, 10, true, Up, 5, true},
        {true, 20, true, Left, 4, true},     // a row up, sounds or not
        {true, 20, true, Right, 20, true},
        {true, 4, true, Right, 20, true},
    };
    start();
    ASSERT_TRUE(drawn());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hotkeys ? "hotkey " : "main ") << c.from << " key "
                                        << c.key);
        settingsStore().setFlag(SettingKey::HotkeyMode, c.hotkeys);
        EA9710DisplayState &ea = EA9710Display();
        ea.EA9710SelectedChannel = c.from;
        ea.EA9710ChannelSelected = c.chosen;
        // Cleared so that the interval checked below comes only from this press.
        ea.EA9710RepeatInterval = 0;
        // A redraw puts on screen the frame for the state just set, so the frames read after the
        // key reflect only the key's effect.
        if (c.hotkeys)
            EA9710RedrawHotkeyScreen();
        else
            EA9710RedrawScreen();
        ASSERT_TRUE(drawn());
        press(c.key);
        EXPECT_EQ(ea.EA9710SelectedChannel, c.to);
        EXPECT_EQ(ea.EA9710ChannelSelected, c.chosenAfter);
        // The hotkey cell follows the selection in both modes.
        EXPECT_EQ(ea.EA9710HotkeyCell, c.to);
        // In these cases Up and Down arm a 250 ms repeat and Left and Right arm none.
        const int interval = c.key == Up || c.key == Down ? 250 : 0;
        EXPECT_EQ(ea.EA9710RepeatInterval, interval);
        const QVector<lr1sim::Area> shownFrames = frames();
        if (c.to == 0) {
            EXPECT_TRUE(shownFrames.isEmpty());
        } else {
            ASSERT_EQ(shownFrames.size(), 1);
            EXPECT_TRUE(sameCorners(shownFrames[0], c.hotkeys ? cellFrame(c.to)
                                                              : columnFrame(c.to)));
            // CurrentChannel is 0-based. It is only checked when the key moved the selection or
            // was a sideways key, because a selection that stayed put on Up or Down gives no
            // reason to expect it to have changed.
            if (c.to != c.from || c.key == Left || c.key == Right) {
                EXPECT_EQ(globals().CurrentChannel, c.to - 1);   // the main window follows
            }
        }
    }
}

TEST_F(Lr1Keys, EnterWithoutAChosenChannelAndNoScriptRedrawsTheHomeScreen)
{
    // Index 7 is the eighth column, whose sound name the home screen shows below.
    loadSound(7, QStringLiteral("eight"));
    start();
    ASSERT_TRUE(drawn());
    press(Up);
    press(Down);   // from 8: none
    ASSERT_FALSE(EA9710Display().EA9710ChannelSelected);
    // The clear count is taken now so that only a clear caused by Enter can raise it.
    const int clears = shown().clears;
    press(Enter);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_GT(shown().clears, clears);
    EXPECT_TRUE(frames().isEmpty());
    // The eighth column's sound name is drawn again, so the whole home screen was rebuilt.
    EXPECT_TRUE(textAt(16, 25).startsWith("eight"));
}

TEST_F(Lr1Keys, WithNoSoundsAnywhereTheHotkeyKeysActOnNoChannel)
{
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    // With the only list emptied, no cell has sounds, yet the panel's own state was built while
    // one did.
    channelModel().lstSoundlist[0].rows.clear();   // the list emptied behind the panel's back
    press(Up);
    EA9710DisplayState &ea = EA9710Display();
    EXPECT_EQ(ea.EA9710SelectedChannel, 0);
    EXPECT_FALSE(ea.EA9710ChannelSelected);
    press(Plus);
    press(Enter);
    // Screen 7 is the hotkey screen, so Plus and Enter opened no box over it.
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 7);   // home again, no sound setting box
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_FALSE(LMA__Channel_IsPlaying(0));
}

TEST_F(Lr1Keys, TheSoundBoxMovesToTheNeighbourWithSounds)
{
    struct Case
    {
        // These indices are 0-based, while the box starts on channel 1, which is index 0.
        std::vector<int> withSounds;   // channel indices besides the box's own
        int key;
        int to;
    };
    // The second case wraps from 1 to the highest channel with sounds: index 25 is channel 26, and
    // index 3 is skipped.
    const Case cases[] = {
        {{31}, Left, 32},          // round from 1 to 32
        {{25, 3}, Left, 26},       // from 32 down to the highest with sounds
        {{}, Left, 1},             // none: stays
        {{}, Right, 1},
        {{5}, Right, 6},
    };
    start();
    ASSERT_TRUE(drawn());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to);
        // Every list is emptied first, so only this case's channels count as neighbours with
        // sounds.
        for (int ch = 0; ch < kChannelCount; ++ch)
            channelModel().lstSoundlist[ch].rows.clear();
        for (int ch : c.withSounds)
            missingSound(ch);
        EA9710DisplayState &ea = EA9710Display();
        ea.EA9710SelectedChannel = 1;
        ea.EA9710ChannelSelected = true;
        // Enter opens the sound box only from screen 1 with a chosen channel, giving screen 2.
        lr1::EA9710Display().EA9710Screen = 1;
        press(Enter);
        ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 2);
        press(c.key);
        EXPECT_EQ(ea.EA9710SelectedChannel, c.to);
        EXPECT_EQ(ea.EA9710RepeatInterval, 500);
        // The box's header names the channel it moved to.
        EXPECT_EQ(textAt(298, 85), "Channel " + QByteArray::number(c.to) + ' ');
        EXPECT_TRUE(shown().has('K', 244, 30, 256, 217));   // the mark stays on its line
    }
}

TEST_F(Lr1Keys, RightCyclesTheLayoutsAndDropsWhatWasStillQueued)
{
    start();
    ASSERT_TRUE(drawn());
    for (int expected : {2, 3, 4, 1}) {
        // The timer is held so that the stale line stays queued until Right is pressed. The mark
        // then separates what this press produced.
        comTimer()->stop();
        AddToComQueue(QStringLiteral("Z1,1,stale\r"), 0);
        const qsizetype mark = sim->lines.size();
        press(Right);
        comTimer()->start(10);
        const QVector<QByteArray> lines = since(mark);
        // Right drops the queued stale line, and its redraw ("DL") is what is sent instead.
        EXPECT_FALSE(lines.contains("Z1,1,stale")) << expected;
        EXPECT_EQ(EA9710Display().EA9710Layout, expected);
        EXPECT_EQ(settingsStore().number(SettingKey::LR1_ScreenLayout), expected);
        EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 1000);
        EXPECT_TRUE(lines.contains("DL")) << expected;
    }
}

TEST_F(Lr1Keys, PlusAndMinusStepTheChosenChannelsSoundsOrTheRecentPlaylists)
{
    // Two one-channel files of equal length, so only the loaded file name tells the rows apart.
    const QString a = writeWav(file(QStringLiteral("a.wav")), 2, kRate, 1000);
    const QString b = writeWav(file(QStringLiteral("b.wav")), 2, kRate, 1000);
    setRows(2, {a, b});
    pick(2, 0);
    start();
    ASSERT_TRUE(drawn());
    EA9710DisplayState &ea = EA9710Display();
    // Selected channel 3 is list index 2, the one given the rows.
    ea.EA9710SelectedChannel = 3;
    ea.EA9710ChannelSelected = true;
    const SoundList &list = channelModel().lstSoundlist[2];
    struct Step
    {
        int key, row;
    };
    // Minus at row 0 and Plus at the last row stay put, so the rows go 0, 1, 1, 0.
    for (const Step s : {Step{Minus, 0}, Step{Plus, 1}, Step{Plus, 1}, Step{Minus, 0}}) {
        press(s.key);
        EXPECT_EQ(list.ListIndex, s.row);
        EXPECT_EQ(lmaEngine().ChannelAudio[2].FileName, s.row == 0 ? a : b);
        EXPECT_EQ(ea.EA9710RepeatInterval, 250);
    }
    // Without a chosen channel: the recent list (a missing playlist is reported), not past
    // its ends, and not at all in preset-only mode.
    ea.EA9710ChannelSelected = false;
    // The playlist files are never written, so loading either one raises a message.
    AddToPlaylistList(file(QStringLiteral("one.lum")), QStringLiteral("one.lum"));
    AddToPlaylistList(file(QStringLiteral("two.lum")), QStringLiteral("two.lum"));
    ASSERT_EQ(recentPlaylists().ListCount(), 2);
    struct Pick
    {
        int from, key;
        bool sceneOnly;
        std::size_t messages;
    };
    // Message counts add up across cases. Going past an end and scene-only mode add nothing, and
    // each real step to the other entry adds one.
    for (const Pick p : {Pick{1, Plus, false, 0}, Pick{0, Minus, false, 0},
                         Pick{0, Plus, true, 0}, Pick{0, Plus, false, 1},
                         Pick{1, Minus, false, 2}}) {
        settingsStore().setFlag(SettingKey::LR1_ScenesOnly, p.sceneOnly);
        recentPlaylists().ListIndex = p.from;
        press(p.key);
        EXPECT_EQ(ui.messages.size(), p.messages) << p.from << " " << p.key;
    }
    // The playlist steps left the channel's own row where the last Minus put it.
    EXPECT_EQ(list.ListIndex, 0);
}

TEST_F(Lr1Keys, EnterOnAMessageShowsTheMainScreenInHotkeyModeToo)
{
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    missingSound(2);
    start();
    ASSERT_TRUE(drawn());
    EA9710Display().EA9710SelectedChannel = 3;
    // The message box replaces the hotkey screen, which is what Enter then leaves.
    EA9710ShowMessageBox(QStringLiteral("Hello"), QString(), 0, true);
    ASSERT_TRUE(drawn());
    press(Enter);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    // Enter both shows the main screen and drops the selection.
    EXPECT_EQ(EA9710Display().EA9710SelectedChannel, 0);
    EXPECT_EQ(textAt(282, 3), "1");   // the main screen's first column
    // MENU on a message goes back to the hotkey screen.
    EA9710ShowMessageBox(QStringLiteral("Hello"), QString(), 0, true);
    press(Menu);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 7);
}

} // namespace
