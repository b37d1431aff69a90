/*
 * Commands on the preset list, which works on sceneMemory's records and the list lbx_SceneMemory
 * that mirrors them by index. Most commands first store the current preset through Store_Scene, so
 * its changes are in memory before the selection moves or a record is copied. A pick made while a
 * recall runs (SceneRecalling) is kept as the single waiting pick, and a newer one replaces it. A
 * 10 ms timer replays it through pickPreset once the flag clears. Shift is a bit set: 1 recalls
 * without autostart, 2 skips storing, and 4 or more is ignored.
 */
#include "presets/PresetListCommands.h"

#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include "core/EnteredText.h"
#include "core/ProgramState.h"
#include "core/seams/PresetListsChanged.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;

PresetList &presetList()
{
    return sceneMemory().lbx_SceneMemory;
}

bool validSelection()
{
    const PresetList &list = presetList();
    // False on an empty list and when nothing is selected (ListIndex -1).
    return list.ListIndex >= 0 && list.ListIndex < list.ListCount();
}

void storeCurrentPreset()
{
    Store_Scene(globals().CurrentScene, false);
}

void select(int index)
{
    presetList().ListIndex = index;
    presetListsChanged();
}

// The place a preset goes in before or after the selected one; on an empty list, the first.
int insertPlace(bool after)
{
    const int i = presetList().ListIndex;
    // ListIndex 3 gives 3 before and 4 after; with ListIndex -1 both give 0.
    return std::max(0, after ? i + 1 : i);
}

// The new preset at p is shown with its stored name and recalled without autostart.
void showInsertedPreset(int p)
{
    presetList().items[p] = sceneMemory().SceneMemory[p].SceneName.trimmed();
    select(p);
    recallWithoutAutostart();
}

struct WaitingPick
{
    int index = -1;
    int Shift = 0;
};
std::optional<WaitingPick> g_waitingPick;

// Looks for the end of the recall while a pick waits. A recall ends on any road (its last
// step, an error, a flag another caller cleared), so the end is watched, not announced.
QTimer &waitingPickTimer()
{
    // Created on first use, parented to the application instance; it runs only while a pick waits
    // and stops itself.
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t] {
            // While the recall runs, the tick just returns and the timer keeps polling every 10
            // ms.
            if (globals().SceneRecalling)
                return;
            t->stop();
            if (!g_waitingPick)
                return;
            // The pick is copied and cleared before pickPreset runs, because pickPreset may store
            // a new waiting pick if another recall has started.
            const WaitingPick pick = *g_waitingPick;
            g_waitingPick.reset();
            pickPreset(pick.index, pick.Shift);
        });
        return t;
    }();
    return *timer;
}

void waitForRecall(int index, int Shift)
{
    g_waitingPick = WaitingPick{index, Shift};
    waitingPickTimer().start();
}

} // namespace

void pickPreset(int index, int Shift)
{
    // An index outside the list or a Shift of 4 or more is dropped, not queued.
    if (index < 0 || index >= presetList().ListCount() || Shift >= 4)
        return;
    if (globals().SceneRecalling) {
        waitForRecall(index, Shift);
        return;
    }
    select(index);
    presetChosen(Shift);
}

bool presetPickWaiting()
{
    return g_waitingPick.has_value();
}

void dropWaitingPick()
{
    g_waitingPick.reset();
}

void presetChosen(int Shift)
{
    if (Shift >= 4)
        return;
    // Whatever moved the selection meanwhile, the recall that runs ends on its own preset.
    if (globals().SceneRecalling) {
        // A selection that is no longer valid drops the choice instead of queueing it.
        if (validSelection())
            waitForRecall(presetList().ListIndex, Shift);
        return;
    }
    // Ctrl skips storing; with CurrentScene -1 there is nothing to store.
    if (!(Shift & kCtrl) && globals().CurrentScene != -1)
        storeCurrentPreset();
    if (Shift & kShift)
        recallWithoutAutostart();
    else
        Recall_Scene();
}

void nextPreset(int Shift)
{
    const PresetList &list = presetList();
    // Unlike a pick, stepping during a recall is ignored, not queued; at the last preset nothing
    // happens.
    if (globals().SceneRecalling || list.ListIndex + 1 >= list.ListCount())
        return;
    select(list.ListIndex + 1);
    presetChosen(Shift);
}

void previousPreset(int Shift)
{
    const PresetList &list = presetList();
    if (globals().SceneRecalling || list.ListIndex - 1 < 0)
        return;
    select(list.ListIndex - 1);
    presetChosen(Shift);
}

void recallSelectedPreset(int Shift)
{
    if (presetList().ListCount() == 0 || globals().SceneRecalling)
        return;
    // Only Shift 0 or 1 recalls; any combination with Ctrl does nothing here.
    if (Shift == 0)
        Recall_Scene();
    else if (Shift == kShift)
        recallWithoutAutostart();
}

void addPresetCommand()
{
    storeCurrentPreset();
    Add_Scene();
}

void copyPreset()
{
    if (!validSelection())
        return;
    storeCurrentPreset();
    // Storing first puts the current preset's latest state into the copied record.
    sceneMemory().SceneClipboard = sceneMemory().SceneMemory[presetList().ListIndex];
}

void cutPreset()
{
    PresetList &list = presetList();
    // Cut needs at least two presets, so the list never empties.
    if (list.ListCount() < 2 || !validSelection())
        return;
    storeCurrentPreset();
    const int i = list.ListIndex;
    sceneMemory().SceneClipboard = sceneMemory().SceneMemory[i];
    removePresetAt(i);
    // The next preset takes the cut one's place: cutting index 2 of 5 selects 2, while cutting the
    // last, index 4, selects 3.
    select(i < list.ListCount() ? i : i - 1);
    recallWithoutAutostart();
}

void insertPreset(bool after)
{
    if (refuseWhenPresetListFull())
        return;
    SceneMemoryState &m = sceneMemory();
    if (m.SceneClipboard.isEmpty()) {
        ui::message(QCoreApplication::translate("PresetListCommands",
                                                "Clipboard empty - no Preset to insert"),
                    QStringLiteral("Error"), ui::Icon::Exclamation);
        return;
    }
    storeCurrentPreset();
    const int p = insertPlace(after);
    insertPresetAt(p);
    m.SceneMemory[p] = m.SceneClipboard;
    showInsertedPreset(p);
}

void insertNewPreset(bool after)
{
    if (refuseWhenPresetListFull())
        return;
    storeCurrentPreset();
    const int p = insertPlace(after);
    insertPresetAt(p);
    // The record keeps what stood at its place before the move: a copy of the selected preset
    // before it, of the following one after it.
    sceneMemory().SceneMemory[p].SceneName =
        QCoreApplication::translate("PresetListCommands", "New Preset");
    showInsertedPreset(p);
}

void renamePreset()
{
    PresetList &list = presetList();
    if (!validSelection())
        return;
    const std::optional<QString> answer = ui::service().inputBox(
        QCoreApplication::translate("PresetListCommands", "New name for this Preset..."),
        QStringLiteral("Lumora"), list.items[list.ListIndex].trimmed());
    // Events piled up while the modal input box was open are handled before the answer is applied.
    QCoreApplication::processEvents();
    if (!answer)
        return;
    QString refusal;
    // A failure without refusal text, such as an empty kept name, shows no message.
    if (!nameSelectedPreset(*answer, &refusal) && !refusal.isEmpty())
        ui::message(refusal, QStringLiteral("Lumora"), ui::Icon::Exclamation);
}

bool nameSelectedPreset(const QString &typed, QString *refusal)
{
    PresetList &list = presetList();
    if (!validSelection())
        return false;
    // The list shows what the file will keep.
    const KeptText kept = textForPlaylist(typed, PlaylistTextKind::PresetName);
    if (refusal)
        *refusal = kept.refusal;
    // On a refusal or an empty kept text, the record and the list keep their old name.
    if (!kept.refusal.isEmpty() || kept.text.isEmpty())
        return false;
    sceneMemory().SceneMemory[list.ListIndex].SceneName = kept.text;
    list.items[list.ListIndex] = kept.text;
    presetListsChanged();
    showSelectedPresetInOverview();
    return true;
}

void removeAllPresets()
{
    PresetList &list = presetList();
    if (list.ListCount() == 0)
        return;
    const ui::Answer answer = ui::message(
        QCoreApplication::translate("PresetListCommands", "Delete all Presets from list"),
        QStringLiteral("Lumora"), ui::Icon::Question, ui::Buttons::YesNo);
    // Only No stops the clear; a Yes goes on.
    if (answer == ui::Answer::No)
        return;
    // The waiting pick is dropped before the memory is cleared, so the timer cannot later pick an
    // index from the old list.
    dropWaitingPick();
    Clear_Scene_Memory();
    clearPresetList();
    Add_Scene();
    globals().PlaylistName.clear();
}
