// Feeds arbitrary bytes to the settings loader as the settings file: every file loads (a value
// the key does not take keeps the one before), never crashes, and what was loaded survives a
// save and a second load unchanged.
//
// The files are read and written through the program's own settings file, in a folder in
// memory where the system has one; what a load does beyond the file (the Options' file browser
// listing the playlist folder) stays out of the runs.

#include "FuzzSeeds.h"

#include "core/ProgramState.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QString g_input;  // the file a run reads
QString g_saved;  // the one its save writes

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
}

void load(const QString &path)
{
    const SettingsFile file(path);
    settingsStore().loadSettings(file);
}

// Writes the settings as the program saves them; nothing of an earlier file stays.
bool save(const QString &path)
{
    QFile::remove(path);
    SettingsFile file(path);
    settingsStore().saveSettings(file);
    return file.flush();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Two files a run: in memory they cost no disk writes and no waits for the disk.
    const QString memory = QStringLiteral("/dev/shm");
    g_dir = QDir(memory).exists()
                ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/lumora-fuzz-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
    if (!g_dir->isValid())
        g_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", g_dir->path().toLocal8Bit());
    g_input = g_dir->filePath(QStringLiteral("input.ini"));
    g_saved = g_dir->filePath(QStringLiteral("saved.ini"));
    fuzzseeds::writeIfAsked([] {
        // The file as the program saves it: with the defaults, and with options changed.
        QList<QByteArray> seeds;
        fresh();
        save(g_saved);
        seeds << fileBytes(g_saved);
        fresh();
        settingsStore().setText(SettingKey::SoundListFontName, QStringLiteral("Sans ü"));
        settingsStore().setSize(SettingKey::SoundListFontSize, 11.5);
        settingsStore().setFlag(SettingKey::UseMTC, true);
        settingsStore().setNumber(SettingKey::ProgramChangeChannel, 9);
        settingsStore().setText(SettingKey::DefaultSoundPath, QStringLiteral("/home/show/sounds"));
        save(g_saved);
        seeds << fileBytes(g_saved);
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fresh();
    {
        QFile file(g_input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    load(g_input);
    // The save fills a few values in (an empty backup folder gets its default): what it wrote
    // is what must come back.
    if (!save(g_saved))
        return 0;
    const QStringList loaded = storedTexts();
    fresh();
    load(g_saved);
    if (storedTexts() != loaded)
        std::abort();
    // What the input left goes with it: libFuzzer takes memory a run keeps for a leak and
    // runs the input again under a full leak scan. The settings library keeps what it last
    // read of each file until the file is read again: both are read once more, empty.
    fresh();
    for (const QString &path : {g_input, g_saved}) {
        QFile(path).open(QIODevice::WriteOnly | QIODevice::Truncate);
        load(path);
    }
    fresh();
    return 0;
}
