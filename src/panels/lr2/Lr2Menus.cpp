/*
 * Draws the LR-2 option table, the function menu and their cursors, and carries out what their
 * keys choose. The option table shows each loaded channel's seven play modes as labels, inverted
 * while on, followed by its play and stop groups. EA408SoundOptionChange changes one option
 * through the channel model's setters and redraws that part of the row. Cursor positions live in
 * the shared EA408Display() state, so each cursor call erases the cursor last drawn before drawing
 * the new one. The function menu's lines keep the current preset, save the playlist or open the
 * file browser, then bring back the main screen.
 */
#include "panels/lr2/Lr2Menus.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "panels/ComQueue.h"
#include "presets/PlaylistCommands.h"
#include "presets/SceneMemory.h"

#include <algorithm>

namespace lr2 {

using namespace bytes;

namespace {

// The option table's seven mode labels, left to right, at their panel columns.
struct ModeLabel
{
    PlayMode mode;
    int x;
    const char *label;
};
// Options 1 to 7 index this table in order; option 8 is the play group and option 9 the stop
// group.
constexpr ModeLabel kModeLabels[] = {
    {PlayMode::Restart, 4, "RSTRT"}, {PlayMode::Loop, 10, "LP"},   {PlayMode::Pause, 13, "PSE"},
    {PlayMode::Hold, 17, "PWH"},     {PlayMode::Jump, 21, "JTN"},  {PlayMode::Rollback, 25, "RLB"},
    {PlayMode::Autostart, 29, "AUTO"},
};
constexpr int kPlayGroupX = 34;
constexpr int kStopGroupX = 38;
constexpr int kPlayGroupOption = 8;
constexpr int kStopGroupOption = 9;
// The cursor stands one column left of its option's label.
constexpr int kCursorX[] = {3, 9, 12, 16, 20, 24, 28, 33, 37};

// Each line starts with two blanks, and the menu cursor takes the second of them, at column 3.
constexpr const char *kMenuLines[] = {"  Keep Preset and Save Playlist", "  Keep Preset",
                                      "  Save Playlist", "  Load Playlist"};

// The index is bounds-checked here, so callers may pass any channel.
bool loaded(int channel)
{
    return channel >= 0 && channel < kChannels && channelModel().ChannelLoaded[channel];
}

// "-" for no group, else its digit.
QByteArray groupShown(int group)
{
    return group == 0 ? QByteArray("-") : QByteArray::number(group);
}

// Writes "PG" and "SG" with their group on the channel's row, for example "PG3" at column 34 and
// "SG-" at column 38.
void putGroups(int channel)
{
    const int row = channel + 1;
    const ChannelModel &channels = channelModel();
    put(at(kPlayGroupX, row));
    put("PG" + groupShown(channels.ChannelPlayGroup[channel]));
    put(at(kStopGroupX, row));
    put("SG" + groupShown(channels.ChannelStopGroup[channel]));
}

void backToMainScreen()
{
    EA408DrawPresetListFrame(false);
    EA408RedrawScreen();
}

// The line's message, its action, a second for the message; a playlist that could not be
// written says so before the main screen comes back.
void menuAction(int x, const QByteArray &message, bool store, bool save)
{
    put(at(x, 4));
    put(message);
    if (store)
        Store_Scene(sceneMemory().lbx_SceneMemory.ListIndex, false);
    const bool saved = !save || Save_Playlist(true);
    WaitWithEvents(1000);
    if (!saved) {
        EA408ShowMessage(QStringLiteral("   Playlist not saved !"), 2000);
        // The message stays queued: the main screen follows it once its time is over.
        EA408DrawPresetListFrame(true);
        EA408RedrawScreen();
        return;
    }
    backToMainScreen();
}

} // namespace

// Rebuilds screen 2 from scratch: the queue is dropped, the screen is cleared, and only loaded
// channels get a row.
void EA408DrawSoundOptionsScreen()
{
    EA408DisplayState &s = EA408Display();
    // Keys are ignored while the table is drawn, and taken again on every way out.
    const FlagGuard busy(s.EA408OptionsBusy);
    ClearComQueue();
    put(normal());
    EA408Display().EA408Screen = kOptionTable;
    put(QByteArray(1, kClear));
    for (int c = 0; c < kChannels; ++c) {
        if (!loaded(c))
            continue;
        put(at(1, c + 1));
        put(QByteArray::number(c + 1) + ':');
    }
    // Tracks the attribute last sent, so inverse or normal goes out only where a label's state
    // differs from the label before it.
    bool inverted = false;
    for (int c = 0; c < kChannels; ++c) {
        if (!loaded(c))
            continue;
        const PlayModes &modes = channelModel().modes[c];
        for (const ModeLabel &m : kModeLabels) {
            const bool on = modeFlag(modes, m.mode);
            if (on != inverted) {
                put(on ? inverse() : normal());
                inverted = on;
            }
            put(at(m.x, c + 1));
            put(m.label);
        }
        // The groups are always drawn normal, so the attribute is reset after the last label.
        if (inverted) {
            put(normal());
            inverted = false;
        }
        putGroups(c);
        // Timers, the transport and the port run meanwhile; the panel's keys wait.
        WaitWithEvents(100);
    }
}

// Clamps column to 1 to 9 and maps it through kCursorX, so column 8 gives 33, beside the play
// group. The old cursor is blanked at its stored place before the new blinking mark is drawn.
void EA408DrawOptionCursor(int row, int column)
{
    EA408DisplayState &s = EA408Display();
    const int x = kCursorX[std::clamp(column, 1, 9) - 1];
    put(at(s.EA408OptionCursorX, s.EA408OptionCursorRow) + normal() + ' ');
    put(at(x, row) + blink() + kMark);
    s.EA408OptionCursorRow = row;
    s.EA408OptionCursorX = x;
}

// Draws screen 3: the title on row 1, a frame across all columns from row 2 to row 7, the four
// choices on rows 3 to 6, and the key help on row 8.
void EA408DrawFunctionMenu()
{
    ClearComQueue();
    EA408Display().EA408Screen = kFunctionMenu;
    put(QByteArray(1, kClear));
    put(normal());
    put(at(13, 1));
    put("Function Menu 1");
    put(at(1, 2));
    put(kTopLeft + QByteArray(kColumns - 2, kLine) + kTopRight);
    for (int line = 1; line <= 4; ++line) {
        const int row = line + 2;
        put(at(1, row));
        put(kSide + QByteArray(kMenuLines[line - 1]));
        put(at(kColumns, row));
        put(QByteArray(1, kSide));
    }
    put(at(1, 7));
    put(kBottomLeft + QByteArray(kColumns - 2, kLine) + kBottomRight);
    put(at(1, 8));
    put("(Select=up/down|Enter=execute|Menu=exit)");
}

void EA408DrawMenuCursor(int line)
{
    EA408DisplayState &s = EA408Display();
    const int row = std::clamp(line, 1, 4) + 2;
    put(at(3, s.EA408MenuCursorRow));
    put(normal());
    put(" ");
    put(at(3, row));
    put(blink());
    put(QByteArray(1, kMark));
    s.EA408MenuCursorRow = row;
}

void EA408SoundOptionChange(int option, int channel, bool up)
{
    // An unloaded channel or an option outside 1 to 9 is ignored without any output.
    if (!loaded(channel) || option < 1 || option > kStopGroupOption)
        return;
    const int row = channel + 1;
    if (option < kPlayGroupOption) {
        setPlayMode(channel, kModeLabels[option - 1].mode, up);
        // All seven: a mode switched on may have switched others off.
        const PlayModes &modes = channelModel().modes[channel];
        for (const ModeLabel &m : kModeLabels) {
            put(modeFlag(modes, m.mode) ? inverse() : normal());
            put(at(m.x, row));
            put(m.label);
        }
    } else {
        const bool play = option == kPlayGroupOption;
        ChannelModel &channels = channelModel();
        const int group =
            play ? channels.ChannelPlayGroup[channel] : channels.ChannelStopGroup[channel];
        // 8 plus one is none, none minus one is 8.
        const int next = (group + (up ? 1 : kMaxGroup)) % (kMaxGroup + 1);
        clearOtherGroup(channel, play);
        if (play)
            setPlayGroup(channel, next);
        else
            setStopGroup(channel, next);
        put(normal());
        putGroups(channel);
    }
    put(normal());
}

void EA408ExecuteFunctionMenu(int line)
{
    put(QByteArray(1, kClear));
    put(normal());
    const bool named = !globals().PlaylistName.isEmpty();
    switch (line) {
    case 1:
        if (named)
            menuAction(3, "Keeping Preset and Saving Playlist...", true, true);
        else
            backToMainScreen();
        break;
    case 2:
        if (named)
            menuAction(12, "Keeping Preset...", true, false);
        else
            backToMainScreen();
        break;
    case 3:
        if (named)
            menuAction(12, "Saving Playlist...", false, true);
        else
            backToMainScreen();
        break;
    case 4:
        openFileBrowser();
        break;
    default:
        break;
    }
}

} // namespace lr2
