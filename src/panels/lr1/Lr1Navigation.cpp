// The navigation keys ENTER, UP/DOWN, LEFT/RIGHT and MINUS/PLUS: what each does depends on the
// screen the panel shows; each sets how fast it repeats while held and, on some screens, how
// long the panel ignores keys after it.
#include "panels/lr1/EA9710Display.h"

#include "panels/lr1/Lr1BigLists.h"
#include "panels/lr1/Lr1Browser.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Menu.h"
#include "panels/lr1/Lr1SoundBox.h"
#include "panels/lr1/Lr1TextReader.h"

#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"
#include "panels/ComQueue.h"
#include "presets/PlaylistCommands.h"
#include "presets/RecentPlaylists.h"
#include "audio/ChannelControls.h"

namespace lr1 {

namespace {

// kCells is the number of cells on the hotkey screen, numbered 1 to 32 like channels.
constexpr int kColumns = 8;
constexpr int kCells = 32;

// These values must match the numbers stored in EA9710Screen. Any other screen, such as 0, falls
// to the default cases and the key does nothing.
enum Screen {
    Main = 1, SoundBox = 2, Menu = 3, Browser = 4, Reader = 5, BigLists = 6, Hotkeys = 7,
    Message = 9
};

// Set as the ComQueue key lock on each reader key that turns a page.
constexpr float kReaderLockMs = 400;

bool hasSounds(int channel)
{
    const auto c = ChannelIndex::fromNumber(channel);
    // Takes a 1-based channel number; a number ChannelIndex rejects, such as 0 or 33, has no
    // sounds.
    return c && channelModel().lstSoundlist[*c].ListCount() > 0;
}

// The frame leaves the cell it stands on for the new selection.
void moveFrame(void (*drawFrame)(int, bool))
{
    EA9710DisplayState &ea = EA9710Display();
    if (ea.EA9710HotkeyCell > 0)
        drawFrame(ea.EA9710HotkeyCell, true);
    // With a selection of 0 only the old frame is erased: the draw function gets column 0, which
    // EA9710DrawSoundSelectionFrame ignores. HotkeyCell then becomes 0, so the next move erases
    // nothing.
    drawFrame(ea.EA9710SelectedChannel, false);
    ea.EA9710HotkeyCell = ea.EA9710SelectedChannel;
}

void selectInMainWindow(int channel)
{
    // The panel counts from 1 and the main window from 0.
    channelControls().selectChannel(channel - 1);
}

// A channel is chosen: ENTER opens its box and ± step its sounds. Never channel 0.
bool channelChosen()
{
    const EA9710DisplayState &ea = EA9710Display();
    return ea.EA9710ChannelSelected && ChannelIndex::fromNumber(ea.EA9710SelectedChannel);
}

void openSoundBox()
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710Screen = SoundBox;
    EA9710DrawSoundSettingBox(ea.EA9710SelectedChannel, false);
    ea.EA9710OptionLine = 1;
    EA9710InvertSoundSettingOption(1);
    ea.EA9710OptionMarkedLine = 1;
}

bool scriptTextEmpty()
{
    return seams().views().textReaderPlainText().isEmpty();
}

void upDownMain(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710ChannelSelected = true;
    int n = ea.EA9710SelectedChannel + (direction == 2 ? 1 : -1);
    // The selection cycles 0 to 8: DOWN from 8 goes to 0, which means no channel and no frame, and
    // UP from 0 goes to 8.
    if (n == kColumns + 1)
        n = 0;
    if (n == -1)
        n = kColumns;
    if (n == 0)
        ea.EA9710ChannelSelected = false;
    ea.EA9710SelectedChannel = n;
    moveFrame(EA9710DrawSoundSelectionFrame);
    if (n >= 1)
        selectInMainWindow(n);
}

void upDownHotkeys(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710ChannelSelected = true;
    const bool down = direction == 2;
    int n = ea.EA9710SelectedChannel + (down ? 1 : -1);
    int found = 0;
    // DOWN from 32 or UP from 1 drops the selection: found stays 0 and is stored below.
    if ((down && n == kCells + 1) || (!down && n == 0)) {
        ea.EA9710ChannelSelected = false;
    } else {
        // UP from no selection (0) starts at cell 32.
        if (n == -1)
            n = kCells;
        // Searches from n in the key's direction for the first cell whose channel has sounds: DOWN
        // from 5 with cells 6 to 9 empty lands on 10.
        for (int c = n; c >= 1 && c <= kCells && found == 0; c += down ? 1 : -1) {
            if (hasSounds(c))
                found = c;
        }
        if (found == 0) {
            // Nothing further to select: a panel without a selection must not act on a
            // channel 0 with ENTER or ±.
            if (ea.EA9710SelectedChannel == 0)
                ea.EA9710ChannelSelected = false;
            return;
        }
    }
    ea.EA9710SelectedChannel = found;
    moveFrame(EA9710DrawHotkeySelectionFrame);
    if (found >= 1)
        selectInMainWindow(found);
}

// Layouts step 1, 2, 3, 4 and back to 1; a stored value outside 1 to 4 restarts at 1.
void nextLayout()
{
    SettingsStore &store = settingsStore();
    const int layout = store.number(SettingKey::LR1_ScreenLayout);
    const int next = layout >= 1 && layout <= 3 ? layout + 1 : 1;
    store.setText(SettingKey::LR1_ScreenLayout, QString::number(next));
}

// The box moves to the neighbouring channel holding sounds, without wrapping past 1 or 32.
void soundBoxNeighbour(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    const bool right = direction == 2;
    int n = ea.EA9710SelectedChannel + (right ? 1 : -1);
    // Only the first step goes round the end (LEFT from 1 starts at 32); the search below stops at
    // 1 or 32.
    if (n == 0)
        n = kCells;
    if (n == kCells + 1)
        n = 1;
    while (n >= 1 && n <= kCells && !hasSounds(n))
        n += right ? 1 : -1;
    // If the search ran off the end, n is 0 or 33, which has no sounds, and the box stays where it
    // is.
    if (!hasSounds(n))
        return;
    ea.EA9710SelectedChannel = n;
    selectInMainWindow(n);
    EA9710DrawSoundSettingBox(n, true);
}

void leftRightHotkeys(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    int &cell = ea.EA9710SelectedChannel;
    if (cell == 0)
        return;
    // The hotkey cells form two halves of 16: RIGHT from cell 3 goes to 19, and LEFT from 19 goes
    // back to 3. A key towards an edge keeps the cell and only redraws the frame.
    if (direction == 2 && cell <= 16)
        cell += 16;
    else if (direction == 1 && cell >= 17)
        cell -= 16;
    moveFrame(EA9710DrawHotkeySelectionFrame);
    selectInMainWindow(cell);
}

// The first line of the last page; at most 0 for a text of one page.
long lastPage()
{
    return lastTextLine() - (kTextPageLines - 1);
}

void readerFirstOrLastPage(int direction)
{
    const long top = EA9710Display().EA9710TextTopLine;
    if (direction == 2 && top < lastPage())
        EA9710TextReaderDrawPage(lastPage());
    else if (direction == 1 && top > 0)
        EA9710TextReaderDrawPage(0);
}

void readerPage(int direction)
{
    const long top = EA9710Display().EA9710TextTopLine;
    if (direction == 1) {
        if (top > 0)
            EA9710TextReaderDrawPage(top > kTextPageLines ? top - kTextPageLines : 0);
    } else if (top + kTextPageLines < lastPage()) {
        EA9710TextReaderDrawPage(top + kTextPageLines);
    } else if (top < lastPage()) {
        EA9710TextReaderDrawPage(lastPage());
    }
}

void stepRecentPlaylist(bool plus)
{
    const RecentPlaylistList &list = recentPlaylists();
    const int next = list.ListIndex + (plus ? 1 : -1);
    // Stepping stops at either end of the recent-playlist list; nothing wraps.
    if (plus ? next < list.ListCount() : next >= 0)
        loadRecentPlaylist(next);
}

} // namespace

void EA9710ButtonEnter()
{
    switch (EA9710Display().EA9710Screen) {
    case Main:
        if (channelChosen()) {
            openSoundBox();
        } else if (scriptTextEmpty()) {
            clearPanelSelection();
            EA9710RedrawScreen();
        } else {
            EA9710OpenTextReader();
        }
        break;
    case SoundBox:
        goHome();   // the selection stays: the home screen frames it again
        break;
    case Menu:
        EA9710ExecuteMainMenuOption();
        break;
    case Browser:
        browserEnter();
        break;
    case Reader:
        clearPanelSelection();
        goHome();
        break;
    case BigLists:
        bigListsEnter();
        break;
    case Hotkeys:
        if (channelChosen()) {
            openSoundBox();
        } else if (scriptTextEmpty()) {
            clearPanelSelection();
            goHome();
        } else {
            EA9710OpenTextReader();
        }
        break;
    case Message:
        // The main screen, in hotkey mode too; MENU goes back to the hotkey screen instead.
        clearPanelSelection();
        EA9710RedrawScreen();
        break;
    default:
        break;
    }
}

void EA9710ButtonUpDown(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    switch (ea.EA9710Screen) {
    case Main:
        // Each screen sets how fast a held key repeats: 250 ms for moving through lines and cells.
        ea.EA9710RepeatInterval = 250;
        upDownMain(direction);
        break;
    case SoundBox:
        ea.EA9710RepeatInterval = 250;
        moveMark(ea.EA9710OptionLine, ea.EA9710OptionMarkedLine, kSoundBoxLines, direction,
                 EA9710InvertSoundSettingOption);
        break;
    case Menu:
        ea.EA9710RepeatInterval = 250;
        moveMark(ea.EA9710MenuLine, ea.EA9710MenuMarkedLine, kMenuLines, direction,
                 EA9710InvertMainMenuOption);
        break;
    case Browser:
        ea.EA9710RepeatInterval = 250;
        browserUpDown(direction);
        break;
    case Reader:
        // In the reader a held UP or DOWN does not repeat, and the key lock keeps the panel from
        // reacting for 400 ms.
        ea.EA9710RepeatInterval = 0;
        comQueue().EA9710KeyLockTime = kReaderLockMs;
        readerFirstOrLastPage(direction);
        break;
    case BigLists:
        ea.EA9710RepeatInterval = 250;
        bigListsUpDown();
        break;
    case Hotkeys:
        ea.EA9710RepeatInterval = 250;
        upDownHotkeys(direction);
        break;
    default:
        break;
    }
}

void EA9710ButtonLeftRight(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    switch (ea.EA9710Screen) {
    case Main:
        ea.EA9710RepeatInterval = 1000;
        // The queue is dropped before a whole new screen is drawn, so commands still queued for
        // the old screen are not sent after it.
        ClearComQueue();
        if (direction == 1) {
            EA9710OpenBigLists();
        } else {
            nextLayout();
            EA9710RedrawScreen();
        }
        break;
    case SoundBox:
        ea.EA9710RepeatInterval = 500;
        soundBoxNeighbour(direction);
        break;
    case Reader:
        ea.EA9710RepeatInterval = 400;
        comQueue().EA9710KeyLockTime = kReaderLockMs;
        readerPage(direction);
        break;
    case BigLists:
        // In the big lists only RIGHT goes back to the main screen; LEFT does nothing.
        if (direction == 2) {
            clearPanelSelection();
            EA9710RedrawScreen();
        }
        break;
    case Hotkeys:
        // The hotkey screen sets no interval here, so the last one set stays in force.
        leftRightHotkeys(direction);
        break;
    default:
        break;
    }
}

void EA9710ButtonPlusMinus(int direction)
{
    EA9710DisplayState &ea = EA9710Display();
    const bool plus = direction == 2;
    switch (ea.EA9710Screen) {
    case Main:
        ea.EA9710RepeatInterval = 250;
        if (channelChosen())
            stepSelectedSound(ea.EA9710SelectedChannel - 1, plus);
        else if (!ea.EA9710SceneOnlyMode)
            stepRecentPlaylist(plus);
        break;
    case SoundBox:
        ea.EA9710RepeatInterval = 250;
        // The box changes the option on its marked line for the 0-based channel.
        if (ea.EA9710SelectedChannel >= 1)
            EA9710SoundOptionChange(ea.EA9710OptionLine, ea.EA9710SelectedChannel - 1, plus);
        break;
    case Browser:
        browserPlusMinus(direction);
        break;
    case Reader:
        ea.EA9710RepeatInterval = 150;
        if (plus)
            EA9710TextReaderScrollDown();
        else
            EA9710TextReaderScrollUp();
        break;
    case BigLists:
        bigListsPlusMinus(direction);
        break;
    case Hotkeys:
        ea.EA9710RepeatInterval = 250;
        if (channelChosen())
            stepSelectedSound(ea.EA9710SelectedChannel - 1, plus);
        break;
    default:
        break;
    }
}

} // namespace lr1
