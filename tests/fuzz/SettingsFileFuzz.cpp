// Feeds arbitrary bytes to the settings loader as the settings file: every file loads (a value
// the key does not take keeps the one before), never crashes, and what was loaded survives a
// save and a second load unchanged.

#include "FuzzSeeds.h"

#include "core/ConfigPaths.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_dir = nullptr;

constexpr int kKeys = static_cast<int>(SettingKey::TouchPlayButtonsText);

QStringList storedTexts()
{
    QStringList texts;
    for (int k = 0; k < kKeys; ++k)
        texts << settingsStore().storedText(static_cast<SettingKey>(k));
    return texts;
}

void fresh()
{
    resetGlobals();
    settingsStore().resetToDefaults();
    QFile::remove(settingsFilePath());
    // A load lists the playlist folder the file names in the Options' file browser.
    remoteFileBrowser().lbxRemoteDir_Change(g_dir->path());
}

QByteArray fileBytes()
{
    QFile file(settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", g_dir->path().toLocal8Bit());
    fuzzseeds::writeIfAsked([] {
        // The file as the program saves it: with the defaults, and with options changed.
        QList<QByteArray> seeds;
        fresh();
        settingsStore().SaveRegistrySettings();
        seeds << fileBytes();
        fresh();
        settingsStore().setText(SettingKey::SoundListFontName, QStringLiteral("Sans ü"));
        settingsStore().setSize(SettingKey::SoundListFontSize, 11.5);
        settingsStore().setFlag(SettingKey::UseMTC, true);
        settingsStore().setNumber(SettingKey::ProgramChangeChannel, 9);
        settingsStore().setText(SettingKey::DefaultSoundPath, QStringLiteral("/home/show/sounds"));
        settingsStore().SaveRegistrySettings();
        seeds << fileBytes();
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fresh();
    {
        QFile file(settingsFilePath());
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    settingsStore().LoadRegistrySettings();
    // The save fills a few values in (an empty backup folder gets its default): what it wrote
    // is what must come back.
    if (!settingsStore().SaveRegistrySettings())
        return 0;
    const QStringList loaded = storedTexts();
    resetGlobals();
    settingsStore().resetToDefaults();
    settingsStore().LoadRegistrySettings();
    if (storedTexts() != loaded)
        std::abort();
    // What the input left goes with it: libFuzzer takes memory a run keeps for a leak and
    // runs the input again under a full leak scan.
    fresh();
    return 0;
}
