#pragma once

#include <QString>

// The LR-1 hotkey screen (screen 7): 32 cells in two rows of 16, cell n for channel n, each
// with its number (inverted while the channel plays), the selected sound's name or the panel
// key's meaning, a position bar over the name and the selection frame. UI thread only.
namespace lr1 {

// The empty grid with its numbers (tests nothing).
void EA9710DrawHotkeyCells();
// Name and key meaning: only while online and screen 7 shows.
void EA9710DrawHotkeyName(const QString &name, int cell);
void EA9710DrawHotkeyFunction(int cell);
// Mode 1 clears the bar and writes the name again, 2 draws the engine's position, 3 the given
// position (seconds); only while screen 7 shows.
void EA9710DrawHotkeyProgressBar(int cell, int mode, int position);
// Only while online.
void EA9710DrawHotkeySelectionFrame(int cell, bool erase);
// Only while online and screen 7 shows.
void EA9710InvertHotkeyNumber(int cell, bool playing);
// Makes screen 7 current and draws all of it; nothing while offline.
void EA9710RedrawHotkeyScreen();

// One cell as the sound lists show it: the selected sound's name, "FILE ERROR!" for a sound
// that did not load, or the key meaning of an empty channel.
void drawHotkeyCellSound(int channel);

} // namespace lr1
