// Feeds arbitrary bytes to the playlist reader chain as a playlist file: every input must load
// or fail cleanly. Every message box is answered at once. The preset recall at the end of a load
// is replaced by a stand-in that only takes the selection: the real one waits 400 ms for the
// operator's eye and has its own tests. Without a recall a load never reaches the engine, so
// none runs.
//
// Each input leaves the program as it found it: libFuzzer takes a run that ends holding more
// memory than it started with for a leak and runs it again under a full leak scan, which would
// cost more than the load itself.

#include "FuzzSeeds.h"

#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/PlaylistReaders.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QApplication>
#include <QListWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

QApplication *g_app = nullptr;
ui::ScriptedUi *g_ui = nullptr;
// The settings as every run starts with them. A run puts back those the load changed: far
// less work than making every default again.
std::vector<QVariant> g_settings;
QStringList g_settingTexts;

void restoreSettings()
{
    SettingsStore &store = settingsStore();
    for (int k = 0; k < kSettingKeyCount; ++k) {
        const auto key = static_cast<SettingKey>(k);
        if (store.value(key) != g_settings[std::size_t(k)])
            store.setFromStoredText(key, g_settingTexts[k]);
    }
}

// Back to the state before a load: only the records a load can have touched.
void clearShow()
{
    // Before the globals: a setting put back brings the globals it mirrors in line.
    restoreSettings();
    resetGlobals();
    resetTransportState();
    resetChannelModel();
    SceneMemoryState &memory = sceneMemory();
    for (int p = 0; p < memory.lbx_SceneMemory.ListCount(); ++p)
        memory.SceneMemory[p] = emptySceneRecord();
    memory.lbx_SceneMemory = PresetList{};
    globals().Language = "english";
    globals().DisplayLoadFailed = 1;
    g_ui->messages.clear();
    // The loads' lines in the System window.
    if (SystemWindow *window = loadedSystemWindow())
        window->lstDebug->clear();
}

} // namespace

void Recall_Scene()
{
    globals().CurrentScene = sceneMemory().lbx_SceneMemory.ListIndex;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QApplication(*argc, *argv);
    // The seeds are the readers' fixtures, every format the program reads (fuzz-readers.sh).
    fuzzseeds::writeIfAsked([] { return QList<QByteArray>{}; });
    g_ui = new ui::ScriptedUi;
    SettingsStore &store = settingsStore();
    store.resetToDefaults();
    store.setFlag(SettingKey::GPIOConfiguration, true);
    for (int k = 0; k < kSettingKeyCount; ++k) {
        g_settings.push_back(store.value(static_cast<SettingKey>(k)));
        g_settingTexts << store.storedText(static_cast<SettingKey>(k));
    }
    clearShow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes as the file's reading hands them down the chain; a file of another kind is
    // only read as far as its first line, which changes nothing of what the chain does.
    const PlaylistSource file{QStringLiteral("/show/input.lum"),
                              QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))};
    // The check that guards a load is at least as strict as the load: a file it passes loads.
    const bool checked = checkPlaylistFile(file);
    const bool loaded = Load_Playlist_From_Disk_Format17(file);
    if (checked && !loaded)
        __builtin_trap();
    clearShow();
    return 0;
}
