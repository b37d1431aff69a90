// Feeds arbitrary bytes to the playlist reader chain as a playlist file: every input must load
// or fail cleanly. The engine runs over the in-memory audio library and every message box is
// answered at once. The preset recall at the end of a load is replaced by a stand-in that only
// takes the selection: the real one waits 400 ms for the operator's eye and has its own tests.

#include "FuzzSeeds.h"

#include "audio/FakeAudioLib.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/PlaylistReaders.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

QApplication *g_app = nullptr;
QTemporaryDir *g_dir = nullptr;
ui::ScriptedUi *g_ui = nullptr;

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
    g_dir = new QTemporaryDir;
    g_ui = new ui::ScriptedUi;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    resetGlobals();
    resetChannelModel();
    // Only the records a load can have touched: building all of them again is most of the
    // cost of an input.
    SceneMemoryState &memory = sceneMemory();
    for (int p = 0; p < memory.lbx_SceneMemory.ListCount(); ++p)
        memory.SceneMemory[p] = SceneRecord{};
    memory.lbx_SceneMemory = PresetList{};
    resetLMAEngine();
    settingsStore().resetToDefaults();
    globals().Language = "english";
    globals().DisplayLoadFailed = 1;
    settingsStore().setFlag(SettingKey::GPIOConfiguration, true);
    setAudioLib(std::make_unique<FakeAudioLib>());
    g_ui->messages.clear();

    const QString path = g_dir->filePath("input.lum");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // The check that guards a load is at least as strict as the load: a file it passes loads.
    const bool checked = checkPlaylistFile(path);
    const bool loaded = Load_Playlist_From_Disk_Format17(path);
    if (checked && !loaded)
        __builtin_trap();
    return 0;
}
