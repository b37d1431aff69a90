#pragma once

// A channel's sound: the file of its list's selected row, loaded into the engine. Every input
// that picks a sound comes here (the main window's list and its add and drop, the overview,
// the full-screen view, the LR-1, LR-2 and LD-1 panels, the keypads, MIDI, GPI, the jump after
// a stop, a preset recall), so a sound loads the same with or without windows. What changed is
// told once, by showEvents().soundChanged (core/ShowEvents.h); the main window shows it from
// there. Channels are 0 to 31. UI thread only.

// Loads the sound of the channel's selected row (its list's ListIndex). The channel stops, the
// file loads with the channel's settings, and the channel is selected. A missing file or one
// the engine cannot read leaves the channel without a sound and its row marked; the operator
// is told (a missing file only when the "display load failed" option is on and no playlist is
// loading). The sound already loaded stays as it is, unless a preset recall asks for it anew.
void loadSelectedSound(int channel);

// The channel's sound did not load again on the device it was moved to: the channel has no
// sound and its row is marked, as for a file the engine could not read.
void soundLostOnDevice(int channel);

// Makes a row of the channel's sound list current, shows the list, and loads its sound, as the
// operator's click does.
void selectSoundRow(int channel, int row);

// A channel whose selected sound was missing loads it again once the file is back; a file the
// engine refused is not tried again until another sound was loaded.
void reloadReturnedSound(int channel);
