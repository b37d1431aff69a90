#pragma once

#include <QString>

// The commands of the preset list: choosing, stepping through and recalling presets, and
// editing the list through its menu. The main window's buttons and list call them, and so do
// the remote panels, keypads and GPI functions that stand in for those buttons. Shift carries
// the modifier keys of the press (1 Shift, 2 Ctrl, 4 Alt, added together): Shift recalls
// without starting the autostart channels, Ctrl recalls without storing the current preset
// first, Alt only moves the selection. UI thread only; recalls let events run.

// The Shift of a press the program makes for an input: no autostart, no store first, or both.
constexpr int kPickWithoutAutostart = 1;
constexpr int kPickWithoutStore = 2;

// A press on the selected preset: stores the current preset and recalls, as Shift says. The
// list must hold the item pressed. While a recall runs the press waits as pickPreset's does.
void presetChosen(int Shift);
// The one road of every input that names a preset (the serial remote's number, a MIDI program
// change, a panel's or keypad's preset list, the script reader's list): selects preset `index`
// in both lists and presses it as presetChosen does. While a recall runs the pick waits for
// its end, the latest pick winning, and then runs: the running recall keeps its own preset.
// An index the list does not hold does nothing.
void pickPreset(int index, int Shift);
// Whether a pick waits for a running recall to end.
bool presetPickWaiting();
// Forgets a waiting pick: the presets it named are gone.
void dropWaitingPick();
// Steps to the next or previous preset and recalls it, as Shift says. Nothing at all on the
// last (first) preset or while a recall runs: a step counts from the preset the recall ends on,
// so two quick presses never skip one.
void nextPreset(int Shift);
void previousPreset(int Shift);
// Recalls the selected preset without storing anything: Shift 0 with autostart, 1 without,
// anything else nothing. Nothing while a recall runs: it recalls that preset already.
void recallSelectedPreset(int Shift);
// Stores the current preset, then adds a new one from the channels as they are.
void addPresetCommand();

// ---- The preset list's menu. Each keeps the list, its selection and the records in step.
// Copies the selected preset (after storing the current one) into the preset clipboard.
void copyPreset();
// Moves the selected preset into the clipboard; the last preset cannot be cut.
void cutPreset();
// Inserts the clipboard's preset before or after the selected one and recalls it without
// autostart. Refused with a message when the list is full or the clipboard empty.
void insertPreset(bool after);
// Inserts a copy of the preset at that place named "New Preset" and recalls it without
// autostart. Refused with a message when the list is full.
void insertNewPreset(bool after);
// Asks for a new name for the selected preset: at most 40 characters, in the record and the
// list alike. Blank or cancelled changes nothing.
void renamePreset();
// Names the selected preset under the preset-name rule, in the record and both lists. False,
// with nothing changed, without a selection or for a blank or refused name; refusal then holds
// the rule's message, if one applies.
bool nameSelectedPreset(const QString &typed, QString *refusal = nullptr);
// After a question: one new preset from the channels as they are, and no playlist name.
void removeAllPresets();
