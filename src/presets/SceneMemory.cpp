/*
 * Owns the single SceneMemoryState and the operations that keep the preset list's items and the
 * records aligned by index. Item p always pairs with SceneMemory[p]. Storing and adding capture
 * the channels' current state through captureChannels, and storing refuses while a recall runs.
 * Deleting shifts records and then recalls the neighbour with SceneNavigating set, so no autostart
 * channel is pressed. Save_Current_Scene wraps a forced store in a please-wait window.
 */
#include "presets/SceneMemory.h"

#include "presets/PleaseWait.h"
#include "presets/SceneChannelCopy.h"
#include "presets/SceneRecall.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/PresetListsChanged.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

namespace {

// The only instance: sceneMemory() returns it, and resetSceneMemory overwrites it whole.
SceneMemoryState g_memory;

// A value the MIDI table holds outside its field's range (a table nobody filled yet holds 0
// as channel) gives a preset the field's default, as a recall would replace it anyway.
std::uint8_t midiByte(long value, long lowest, long highest, std::uint8_t fallback)
{
    // For example, midiByte(0, 1, 16, 1) gives channel 1, and midiByte(200, 0, 127, 0) gives note
    // 0.
    return value >= lowest && value <= highest ? std::uint8_t(value) : fallback;
}

std::uint8_t modeByte(bool on)
{
    // Records keep modes as the bytes 1 or 0; the recall treats only 1 as on.
    return on ? 1 : 0;
}

} // namespace

void showSelectedPresetInOverview()
{
    const PresetList &list = g_memory.lbx_SceneMemory;
    // A selection of -1 or one past the last item names nothing, so the overview is not told.
    if (list.ListIndex >= 0 && list.ListIndex < list.ListCount()) {
        emit showEvents().presetSelected(list.items[list.ListIndex]);
    }
}

std::int32_t windowsColour(const QColor &colour)
{
    // For example, red 0x20, green 0x40, blue 0x80 packs to 0x00804020.
    return std::int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

QColor colourFromWindows(std::int32_t value)
{
    // The top byte is dropped: 0x00804020 unpacks to red 0x20, green 0x40, blue 0x80.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

SceneMemoryState &sceneMemory()
{
    return g_memory;
}

void resetSceneMemory()
{
    g_memory = SceneMemoryState{};
}

const SceneRecord &emptySceneRecord()
{
    // This function-local static is built on the first call and kept for the program's life.
    static const SceneRecord empty;
    return empty;
}

void Clear_Scene_Memory()
{
    // Records behind the list are cleared as well; the list's items and selection are not touched.
    for (SceneRecord &record : g_memory.SceneMemory)
        record = emptySceneRecord();
}

void clearPresetList()
{
    // The records are left as they are; only the items and the selection go.
    g_memory.lbx_SceneMemory = PresetList{};
    presetListsChanged();
}

void Clear_Scene_Clipboard()
{
    g_memory.SceneClipboard = SceneRecord{};
}

void captureMidiRows(SceneRecord &record)
{
    const TriggerTables &t = globals().triggers;
    for (int c = 0; c < kChannelCount; ++c) {
        SceneChannel &ch = record.Channel[c];
        ch.MidiInNote = midiByte(t.MidiInNote[c], 0, 127, 0);
        ch.MidiInChannel = midiByte(t.MidiInChannel[c], 1, 16, 1);
        ch.MidiInEnabled = t.MidiInEnabled[c];
        ch.MidiOutNote = midiByte(t.MidiOutNote[c], 0, 127, 0);
        ch.MidiOutChannel = midiByte(t.MidiOutChannel[c], 1, 16, 1);
        ch.MidiOutEnabled = t.MidiOutEnabled[c];
    }
}

void captureChannels(SceneRecord &record)
{
    const ProgramState &g = globals();
    const TriggerTables &t = g.triggers;
    captureMidiRows(record);
    for (int c = 0; c < kChannelCount; ++c) {
        SceneChannel &ch = record.Channel[c];
        // The UI-side state (groups, info text, modes, sound row) comes from here. Device and
        // effect settings come from the engine's record below.
        const ChannelState state = storeChannelState(c);
        ch.ChannelInfo = state.info;
        ch.ChannelInfoColor = windowsColour(state.infoColour);
        ch.PlayGroup = state.playGroup;
        ch.StopGroup = state.stopGroup;
        ch.RestartMode = modeByte(state.modes.restart);
        ch.LoopMode = modeByte(state.modes.loop);
        ch.PauseMode = modeByte(state.modes.pause);
        ch.HoldMode = modeByte(state.modes.hold);
        ch.JumpMode = modeByte(state.modes.jump);
        ch.Autostart = modeByte(state.modes.autostart);
        ch.Rollback = modeByte(state.modes.rollback);
        const ChannelAudioRecord &audio = lmaEngine().ChannelAudio[c];
        ch.DeviceName = audio.DeviceName;
        ch.DeviceNumber = audio.Device;
        ch.SoundListIndex = std::int16_t(state.soundListIndex);
        ch.StartOffset = channelModel().ChannelStartOffset[c];
        ch.SoundLength = channelModel().ChannelSoundLength[c];
        ch.MTCStartCue = t.MTCStartCue[c];
        ch.MTCStopCue = t.MTCStopCue[c];
        copySharedAudioFields(ch, audio);
    }
}

bool Store_Scene(long Index, bool Force)
{
    // Halfway through a recall the channels are no preset's: storing them would mix two.
    if (globals().SceneRecalling)
        return false;
    // Force skips only the save-on-change setting; the recall and empty-list checks still apply.
    if (!Force && !settingsStore().flag(SettingKey::SavePresetsOnChange))
        return false;
    if (g_memory.lbx_SceneMemory.ListCount() == 0)
        return false;
    // Index is checked against the record count, not the list, so a record past the last item but
    // within the memory is still written.
    if (Index < 0 || Index >= long(g_memory.SceneMemory.size()))
        return false;
    // The name, TextPosition and PanelTextLine are not written by the capture, so they keep their
    // values.
    captureChannels(g_memory.SceneMemory[Index]);
    return true;
}

bool refuseWhenPresetListFull()
{
    // With kMaxScenes at 100, a list of 99 items passes and one of 100 is refused.
    if (g_memory.lbx_SceneMemory.ListCount() < kMaxScenes)
        return false;
    ui::message(QCoreApplication::translate("SceneMemory", "Preset memory full (%1 entries used)")
                    .arg(kMaxScenes),
                QCoreApplication::translate("SceneMemory", "Memory Error"), ui::Icon::Critical,
                ui::Buttons::Ok);
    return true;
}

void Add_Scene()
{
    PresetList &list = g_memory.lbx_SceneMemory;
    if (refuseWhenPresetListFull())
        return;
    const QString name = QCoreApplication::translate("SceneMemory", "New Preset");
    list.items.append(name);
    // The windows are told of the new selected item before its record is filled.
    list.ListIndex = list.ListCount() - 1;
    presetListsChanged();
    showSelectedPresetInOverview();

    // The record at the new item's index receives the name. Both script positions start at -1
    // before the channels are captured.
    SceneRecord &record = g_memory.SceneMemory[list.ListIndex];
    record.SceneName = name;
    record.TextPosition = -1;
    record.PanelTextLine = -1;
    captureChannels(record);
    globals().CurrentScene = list.ListIndex;
}

void Delete_Scene(bool Ask)
{
    PresetList &list = g_memory.lbx_SceneMemory;
    // With fewer than two presets nothing happens, so deleting never empties the list.
    if (list.ListCount() < 2)
        return;
    if (Ask) {
        const ui::Answer answer = ui::message(
            QCoreApplication::translate("SceneMemory", "Delete this Preset from the list"),
            QStringLiteral("Lumora"), ui::Icon::Question, ui::Buttons::YesNo);
        if (answer != ui::Answer::Yes)
            return;
    }
    const int i = list.ListIndex;
    if (i < 0 || i >= list.ListCount())
        return;
    removePresetAt(i);
    // The selection keeps its place, which now holds the next preset. For example, deleting index
    // 2 of 3 items leaves 2 items and selects 1.
    list.ListIndex = i < list.ListCount() ? i : i - 1;
    presetListsChanged();
    recallWithoutAutostart();
}

void insertPresetAt(int p)
{
    PresetList &list = g_memory.lbx_SceneMemory;
    std::vector<SceneRecord> &memory = g_memory.SceneMemory;
    // p may equal the count, which appends. At least one record must remain beyond the enlarged
    // list, because the shift writes up to memory[count].
    CHECK_OR(p >= 0 && p <= list.ListCount() && list.ListCount() + 1 < int(memory.size()),
             return);
    list.items.insert(p, QString());
    // The loop walks from the end so each record is copied before it is overwritten. With 3 items
    // and p = 1, the count becomes 4, then record 3 takes 2 and record 2 takes 1, and record 1
    // still holds its old data.
    for (int k = list.ListCount() - 1; k > p; --k)
        memory[k] = memory[k - 1];
}

void removePresetAt(int i)
{
    PresetList &list = g_memory.lbx_SceneMemory;
    CHECK_OR(i >= 0 && i < list.ListCount(), return);
    list.items.removeAt(i);
    const int n = list.ListCount();
    std::vector<SceneRecord> &memory = g_memory.SceneMemory;
    // With 4 items and i = 1, the count becomes 3 and records 1, 2 and 3 take records 2, 3 and 4.
    for (int k = i; k < n; ++k)
        memory[k] = memory[k + 1];
    // Only the name marks this slot free; its channel data stay as copied.
    memory[n].SceneName = "empty";
}

// Here rather than beside the recall, so a program that brings its own recall (the readers'
// fuzz target) links without it.
void recallWithoutAutostart()
{
    // SceneNavigating is held set while Recall_Scene runs, which stops recallChannel from pressing
    // autostart channels.
    FlagGuard navigating(g_memory.SceneNavigating);
    Recall_Scene();
}

void Save_Current_Scene()
{
    // The window shows full progress at once, and events run so it is painted before the store
    // blocks.
    PleaseWaitScope wait(
        QCoreApplication::translate("SceneMemory", "Saving Preset - please wait..."));
    wait.setProgress(1, 1);
    QCoreApplication::processEvents();
    // The store is forced into CurrentScene, but it still stores nothing while a recall runs or
    // when CurrentScene is no record, such as -1.
    Store_Scene(globals().CurrentScene, true);
    // The window stays up with events running until this wait ends and the scope closes it.
    WaitWithEvents(400);
}
