#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The LR-1 main screen (screen 1): channels 1 to 8 as eight columns with number, name, time
// and a position bar or the mode letters, and in layouts 3 and 4 the preset and playlist
// strip. "Column" is 1 to 8; a column outside draws nothing. Every operation but the bar
// queues nothing while the panel is offline. UI thread only.
namespace lr1 {

void EA9710RedrawScreen();
void EA9710DrawSoundFrames();
void EA9710DrawSoundNumbers();
// Only while the screen is 0 or 1.
void EA9710DrawSoundName(const QString &name, int column);
void EA9710DrawSoundTime(const QString &soundTime, int column);
// Mode 1 clears the bar, 2 draws the engine's position, 3 the given position (seconds).
void EA9710DrawProgressBar(int column, int mode, int position);
void EA9710InvertSoundNumber(int column, bool playing);
void EA9710DrawSoundSelectionFrame(int column, bool erase);
void EA9710GetSoundOptions();
void EA9710DrawSoundOptions(int column, const QString &text);
void EA9710DrawSceneFrame();
void EA9710DrawPlaylistFrame();
void EA9710DrawSceneList();
void EA9710DrawPlayList();
// The display name of a row of a channel's sound list, "*FILE LOAD ERROR*" for a row whose
// sound is missing.
QString EA9710GetSoundName(int channel, int row);

// One column as the sound lists show it: name and time of the selected sound, or the
// load-error texts, or an empty column (used by the redraw and by a changed channel).
void drawColumnSound(int channel);
// The mode letters of one column in its small font (layouts 2 and 4).
void drawColumnOptions(int column);
// The mode letters of one column, padded to the longest so a shorter text leaves nothing.
QString soundOptionsText(int channel);
// The name field: the name converted, with the group letters, fitted to 21 bytes.
QByteArray soundNameField(const QString &name, int channel);
// The end row of a position bar growing from top over span rows at the end of the sound,
// never past bottom; none below one second or for a sound without a length.
std::optional<int> barEndRow(int position, int length, int top, int span, int bottom);
// The time as the panel's digit glyphs, its last five characters.
QByteArray soundTimeGlyphs(const QString &soundTime);

} // namespace lr1
