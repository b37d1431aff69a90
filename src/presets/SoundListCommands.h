#pragma once

#include <QStringList>

// The editing of a channel's sound list through the sound clipboard, which all channels share
// (soundClipboard()): the main window's sound-list menu, the overview's channel menu, and the
// remove keys of the LD-1 and the keypads call them with the channel. A copy or cut takes the
// list's current row, or in multiple selection (which the main window's list keeps) the
// selected rows. Every change of the current row loads its sound, as a pick does; a playing
// channel whose sound goes stops first. Channels 0 to 31. UI thread only.

// The sounds copied or cut last, in their order, and the start offset of a single one.
struct SoundClipboard
{
    QStringList SoundClipboardNames;
    QStringList SoundClipboardPaths;
    long SoundClipboardStartOffset = 0;
};
// The one clipboard, for the program's life.
SoundClipboard &soundClipboard();

void copySounds(int c);
// As the copy, and the rows leave the list; an emptied list shows the channel without a sound.
void cutSounds(int c);
// Inserts the clipboard's sounds before or after the current row, the last one inserted
// becoming current; a single sound takes the clipboard's start offset when sounds are copied
// with offsets. An empty clipboard is refused with a message.
void pasteSounds(int c, bool before);
// Only the current row goes, also in multiple selection; the row that followed it, else the
// new last row, becomes current and loads.
void removeSound(int c);
