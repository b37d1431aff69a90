#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

// The LR-2 main screen (screen 1: eight channel lines and the preset column) and the sound
// list screen (screen 7, drawn over the channel lines). Lines, times and presets are drawn
// only while the panel shows screen 0 or 1. UI thread only.
namespace lr2 {

// A list as the panel shows it around its selected entry: rows 2 to 7 hold the entries
// selected - 2 to selected + 3, the selected one in row 4; each row exactly width bytes
// (padded, or cut with "~"); a row without an entry is blanks.
struct SixRowWindow
{
    std::array<QByteArray, 6> rows;
    bool moreAbove = false;   // entries above row 2
    bool moreBelow = false;   // entries below row 7
};
// Entries from firstIndex on are shown (a folder list's parents stand below 0).
SixRowWindow sixRowWindow(int selected, int count, int width,
                          const std::function<QByteArray(int index)> &entry, int firstIndex = 0);
// The window's rows at column x in rows 2 to 7, row 4 inverted when invertSelected; one entry
// a row, the attributes back to normal after row 4.
void putWindowRows(const SixRowWindow &window, int x, bool invertSelected = true);

// Screen 1 begins here: the display cleared and the empty preset frame. keepQueue false drops
// what is still waiting to be sent first.
void EA408DrawPresetListFrame(bool keepQueue);
// The eight channel lines with their times and the preset list; screen 1.
void EA408RedrawScreen();
// One channel line (row 1 to 8): digit, ":" or the quick-select mark, and a 19-character name
// field with the groups; blinking as a whole while the channel plays.
void EA408DrawSoundLine(const QString &name, int row, bool playing);
// The last five characters of a time text at column 22; an empty text sends nothing.
void EA408DrawSoundTime(const QString &text, int row);
void EA4080DrawSceneList();
// Moves the quick-select mark from where it was last drawn to EA408QuickSoundSelect.
void EA408DrawPlayMarks();
void EA408DrawSoundListFrame();
void EA408DrawSoundList(int channel);

// A channel's line and time as its sound list now stands (the main window's sound choice,
// removal, modes and groups): channels 0 to 7, never over a message.
void drawChannelLine(int channel);

} // namespace lr2
