#pragma once

#include "presets/SceneRecord.h"

#include <QStringList>

#include <vector>

// The presets of the open playlist. Item p of the preset list is preset p and its data is
// SceneMemory[p]; records behind the list's last item hold no preset. The main window and the
// script reader both show this one list, so they always hold the same presets in the same order
// with the same selection. UI thread only.
struct PresetList
{
    QStringList items;  // names as shown
    int ListIndex = -1; // selected item, -1 = none
    int ListCount() const { return int(items.size()); }
};

struct SceneMemoryState
{
    std::vector<SceneRecord> SceneMemory = std::vector<SceneRecord>(kSceneCount);
    SceneRecord SceneClipboard; // holds nothing while its name is "empty"
    PresetList lbx_SceneMemory;
    // Stepping through the presets: the recall starts no autostart channel.
    bool SceneNavigating = false;
};

// Presets the list holds at most.
constexpr int kMaxScenes = 100;

SceneMemoryState &sceneMemory();
// Back to the state of a fresh start (tests).
void resetSceneMemory();

// A free slot's record. Copies of it share its texts until changed, so emptying many records
// allocates nothing.
const SceneRecord &emptySceneRecord();
// Every record, and the clipboard, back to a free slot.
void Clear_Scene_Memory();
// The preset list without items or selection, both windows told.
void clearPresetList();
void Clear_Scene_Clipboard();

// Copies the current state of the 32 channels into SceneMemory[Index]. Without Force only while
// presets are saved on change; never while the preset list is empty. Name and script positions
// stay. False when Index is no preset record or a recall runs (nothing stored).
bool Store_Scene(long Index, bool Force);

// With kMaxScenes presets listed: the "Preset memory full" message, and true.
bool refuseWhenPresetListFull();

// Appends "New Preset" made from the channels' current state, selects it and makes it current;
// refused with a message when the list is full. Nothing is recalled.
void Add_Scene();

// Removes the selected preset (after a question when Ask) and recalls its neighbour without
// autostart. The last remaining preset cannot be removed.
void Delete_Scene(bool Ask);

// Record and item p make room for a new preset: the items and records from p on move one place
// down; record p keeps what it held. Item p's text is the caller's to set. The list must hold
// fewer items than the memory has records.
void insertPresetAt(int p);
// Item and record i go; those behind move up one place, and the slot freed at the end is
// marked free by its name only.
void removePresetAt(int i);

// Stores the current preset under the please-wait window.
void Save_Current_Scene();

// The channels' current state as one preset's channel data (what a store copies).
void captureChannels(SceneRecord &record);
// Only rows 0 to 31 of the MIDI trigger table (what closing the settings dialog copies).
void captureMidiRows(SceneRecord &record);

// The overview's status bar names the selected preset.
void showSelectedPresetInOverview();
