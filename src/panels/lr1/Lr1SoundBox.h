#pragma once

#include <QByteArray>

// The LR-1 sound setting box (screen 2): one channel's sound list around its selected sound
// and its thirteen option lines, changed with PLUS and MINUS through the program's own
// commands. The operations test neither the screen nor the online flag: their callers draw
// only while screen 2 shows. "Channel" is 1 to 32, "index" 0 to 31. UI thread only.
namespace lr1 {

constexpr int kSoundBoxLines = 14;

// The LR-1 is the remote in use and its screen 2 shows the channel (index 0 to 31).
bool soundBoxShows(int index);
// partial: only title, values and sound list over the standing layout (another channel).
void EA9710DrawSoundSettingBox(int channel, bool partial);
// The value of line 2 to 14; other lines send nothing.
void EA9710DrawSoundSettingOptions(int line, int index);
void EA9710DrawSoundSettingSoundList(int index);
// Toggles the line's mark (1 to 14).
void EA9710InvertSoundSettingOption(int line);
void EA9710SoundOptionChange(int line, int index, bool plus);

// The value text of line 2 to 14 as the box shows it ("" for other lines).
QByteArray soundSettingValue(int line, int index);

// The selected sound of a channel one row on (plus) or back, loaded as a pick in the main
// window; false at either end of its list (nothing changes).
bool stepSelectedSound(int index, bool plus);

} // namespace lr1
