#pragma once

// The LR-2 option table (screen 2), function menu (screen 3) and file browser (screen 8), and
// the actions behind them. UI thread only.
namespace lr2 {

void EA408DrawSoundOptionsScreen();
void EA408DrawOptionCursor(int row, int column);
void EA408DrawFunctionMenu();
void EA408DrawMenuCursor(int line);
// Plus (up) or minus on option 1 to 9 of a channel (index 0 to 7).
void EA408SoundOptionChange(int option, int channel, bool up);
// Lines 1 to 3 keep the preset and save the playlist (with a playlist loaded only), line 4
// opens the file browser.
void EA408ExecuteFunctionMenu(int line);
void openFileBrowser();
// The file browser (screen 8): the frame, then the pane with the focus and the files.
void openFileBrowser();
void EA408DrawFileBrowserFrame();
void EA408DrawDriveList();
void EA4080DrawFolderList();
void EA4080DrawFileList();
// Its keys: up and down in the pane with the focus, left and right between the panes, plus
// and minus a page of six; enter by pane (a drive, a folder entered, a playlist loaded).
void browserUpDown(bool down);
void browserLeft();
void browserRight();
void browserPage(bool forwards);
void fileBrowserEnter();

} // namespace lr2
