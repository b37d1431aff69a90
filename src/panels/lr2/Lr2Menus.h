#pragma once

// The LR-2 option table, function menu and file browser, and the actions behind them. The
// keys already move their cursors; until these screens exist they draw and change nothing.
// UI thread only.
namespace lr2 {

void EA408DrawSoundOptionsScreen();
void EA408DrawOptionCursor(int row, int column);
void EA408DrawFunctionMenu();
void EA408DrawMenuCursor(int line);
// Plus (up) or minus on option 1 to 9 of a channel (index 0 to 7).
void EA408SoundOptionChange(int option, int channel, bool up);
void EA408ExecuteFunctionMenu(int line);
// Enter on the file browser, by the pane with the focus.
void fileBrowserEnter();

} // namespace lr2
