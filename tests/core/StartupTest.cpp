/*
 * Tests Main's start-up path with a FakeComponents that records each call it receives, and a
 * ScriptedUi whose messages list holds every box shown. Main first checks the output devices and
 * the single-instance lock, then loads the main window, the settings and the rest in a fixed
 * order. It then picks one playlist: a named one from the command line, else the default, else the
 * last one after reading the recent list, else an empty preset. Each start releases its lock at
 * once, so one test can start several times.
 */
#include "core/Startup.h"
#include "core/ConfigPaths.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/LanguageSeam.h"
#include "language/LanguageLayer.h"
#include "platform/ui/ScriptedUi.h"
#include "support/ShowHelpers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Records which of the start-up calls ran.
class FakeComponents final : public StartupComponents
{
public:
    // Output device count Main sees; 0 makes it stop with the no-device message.
    int devices = 1;
    QString defaultList;
    QStringList calls;

    int outputDeviceCount() override { return devices; }
    QStringList notListed;
    QStringList devicesNotListed() override { return notListed; }
    void loadMainWindow() override { calls << "loadMainWindow"; }
    void LoadRegistrySettings() override { calls << "LoadRegistrySettings"; }
    void LMA__Start() override { calls << "LMA__Start"; }
    QString defaultPlaylist() override { return defaultList; }
    // What Load_Playlist reports, so a failed load can be tested.
    bool loads = true;
    bool Load_Playlist(const QString &path) override
    {
        calls << "Load_Playlist " + path;
        return loads;
    }
    void AddToPlaylistList(const QString &path, const QString &name) override
    {
        calls << "AddToPlaylistList " + path + " " + name;
    }
    void Load_PlaylistList() override { calls << "Load_PlaylistList"; }
    void Add_Scene() override { calls << "Add_Scene"; }
};

class Startup : public ::testing::Test
{
protected:
    // The program's language layer: Main installs the translation it reads.
    void SetUp() override
    {
        resetGlobals();
        seams().install(&languageLayer());
    }
    // Sets the shared language layer back to English and removes it as the language seam, since a
    // test may have loaded German.
    void TearDown() override
    {
        languageLayer().loadTranslation(QStringLiteral("english"));
        seams().install(static_cast<LanguageSeam *>(nullptr));
    }

    // Main hands back the instance lock; dropping it here frees the lock for the next start in the
    // same test.
    StartResult start(const QStringList &args = {})
    {
        std::unique_ptr<SingleInstance> instance;
        const StartResult r = Main(components, args, instance);
        instance.reset();
        return r;
    }

    QString touch(const QString &name)
    {
        const QString path = tmp.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // Writes straight into the User section of the settings file Main reads.
    void store(const QString &key, const QString &value)
    {
        QSettings s(settingsFilePath(), QSettings::IniFormat);
        s.setValue("User/" + key, value);
    }

    TempConfig tmp;
    FakeComponents components;
    ui::ScriptedUi ui;
};

TEST(CommandLine, PlaylistRules)
{
    // Paired quotes are removed, the .lum ending matches in any letter case, any other ending
    // gives no playlist, and one quote alone stays in the path.
    const struct {
        const char *line;
        const char *playlist;
    } cases[] = {
        {"\"/home/op/My Shows/Act 1.lum\"", "/home/op/My Shows/Act 1.lum"},
        {"/home/op/SHOW.LUM", "/home/op/SHOW.LUM"},
        {"\"/home/op/show.lum", "\"/home/op/show.lum"},   // one quote only: kept
        {"/home/op/notes.txt", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(playlistFromCommandLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.playlist))
            << c.line;
}

TEST_F(Startup, NoOutputDeviceShowsTheMessageInTheStoredLanguageAndEnds)
{
    // No call reaches the components, so Main gives up before loading anything; with German
    // stored, the box is in German, so the language comes from the file before the device check.
    components.devices = 0;
    EXPECT_EQ(start(), StartResult::NoSoundDevice);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages[0].text, "No sound device found on this PC,\r\nLumora can not run!");
    EXPECT_TRUE(components.calls.isEmpty());   // nothing else ran

    store("Language", "deutsch");
    EXPECT_EQ(start(), StartResult::NoSoundDevice);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text,
              "Kein Soundausgabegerät auf diesem PC\r\ngefunden, Lumora kann nicht gestartet werden!");
}

// Devices the listing could not have are told once, after the windows are up: a line each in
// the System window and one box naming them and why; the program runs on without them.
TEST_F(Startup, DevicesThatCouldNotBeListedAreToldOnceAndTheProgramRuns)
{
    // Both names go into one box under a heading and each into the debug lines once, with the
    // heading in front.
    components.notListed = {"JACK devices: the JACK server does not answer",
                            "ALSA devices: the JACK server does not answer"};
    EXPECT_EQ(start(), StartResult::Running);
    const QString heading = "Some sound devices could not be listed; Lumora runs without them:";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Sound devices");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(ui.messages[0].text, heading + "\r\n" + components.notListed.join("\r\n"));
    for (const QString &line : components.notListed)
        EXPECT_EQ(debugLines().filter(heading + " " + line).size(), 1) << line.toStdString();

    components.notListed.clear();
    // A second start in the same test lists everything, and the box count stays 1.
    EXPECT_EQ(start(), StartResult::Running);
    EXPECT_EQ(ui.messages.size(), 1u) << "a start that listed everything tells nothing";
}

TEST_F(Startup, ASecondInstanceEndsAtOnce)
{
    // Main finds the lock held in this folder and returns without any call or box.
    SingleInstance first(tmp.path());
    ASSERT_TRUE(first.acquired());
    EXPECT_EQ(start(), StartResult::AlreadyRunning);
    EXPECT_TRUE(components.calls.isEmpty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Startup, ASecondProgramEndsSilentlyWhileTheFirstRuns)
{
    SingleInstance first(tmp.path());
    ASSERT_TRUE(first.acquired());
    // A separate process of the program, with its runtime folder set to where this lock is held
    // and an offscreen display; it must end within 30 seconds with exit code 0 and print nothing.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", tmp.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(LUMORA_APP, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "");
}

TEST_F(Startup, TheLockIsFreeAgainAfterTheInstanceEnds)
{
    { SingleInstance first(tmp.path()); ASSERT_TRUE(first.acquired()); }
    // The first lock was freed when its holder ended at the closing brace.
    SingleInstance again(tmp.path());
    EXPECT_TRUE(again.acquired());
}

TEST_F(Startup, CommandLinePlaylistIsOpenedAndTheRecentListNotRead)
{
    // A quoted path with a space is loaded and added to the recent list under its file name; the
    // recent list is not read and no preset is added.
    const QString show = touch("Act 1.lum");
    store("LastPlaylist", touch("last.lum"));
    globals().PlaylistPath = tmp.file("last.lum");
    ASSERT_EQ(start({"\"" + show + "\""}), StartResult::Running);
    EXPECT_TRUE(components.calls.contains("Load_Playlist " + show));
    EXPECT_TRUE(components.calls.contains("AddToPlaylistList " + show + " Act 1.lum"));
    EXPECT_FALSE(components.calls.contains("Load_PlaylistList"));
    EXPECT_FALSE(components.calls.contains("Add_Scene"));
}

TEST_F(Startup, APlaylistThatDoesNotLoadIsNotAddedToTheRecentList)
{
    const QString show = touch("broken.lum");
    components.loads = false;
    ASSERT_EQ(start({show}), StartResult::Running);
    EXPECT_TRUE(components.calls.contains("Load_Playlist " + show));
    for (const QString &call : components.calls)
        EXPECT_FALSE(call.startsWith("AddToPlaylistList")) << qPrintable(call);
}

TEST_F(Startup, MissingNamedPlaylistOpensNothingAndAddsNoPreset)
{
    // A named but missing file blocks the fallbacks: neither the existing default nor the last
    // playlist is loaded, and no box or preset appears.
    components.defaultList = touch("default.lum");
    globals().PlaylistPath = touch("last.lum");
    ASSERT_EQ(start({tmp.file("gone.lum")}), StartResult::Running);
    // The default is not tried once the command line named a file, nor the last playlist.
    for (const QString &call : components.calls)
        EXPECT_FALSE(call.startsWith("Load_Playlist")) << qPrintable(call);
    EXPECT_FALSE(components.calls.contains("Add_Scene"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Startup, DefaultPlaylistWinsOverTheLastOneEvenWhenMissing)
{
    // --verbose names no playlist, so the default is chosen; it is missing, yet neither the last
    // playlist nor an empty preset takes its place.
    components.defaultList = tmp.file("missing default.lum");
    globals().PlaylistPath = touch("last.lum");
    ASSERT_EQ(start({"--verbose"}), StartResult::Running);
    for (const QString &call : components.calls)
        EXPECT_FALSE(call.startsWith("Load_Playlist")) << qPrintable(call);
    EXPECT_FALSE(components.calls.contains("Add_Scene"));
}

TEST_F(Startup, LastPlaylistReadsTheRecentListFirst)
{
    // The recent list is read before the last playlist is loaded.
    const QString last = touch("last.lum");
    globals().PlaylistPath = last;
    ASSERT_EQ(start(), StartResult::Running);
    const qsizetype list = components.calls.indexOf("Load_PlaylistList");
    const qsizetype load = components.calls.indexOf("Load_Playlist " + last);
    ASSERT_GE(list, 0);
    EXPECT_GT(load, list);
}

TEST_F(Startup, WithNothingToOpenOneEmptyPresetIsAdded)
{
    // A last playlist that no longer exists, and then none at all, each leave one empty preset.
    globals().PlaylistPath = tmp.file("vanished.lum");
    ASSERT_EQ(start(), StartResult::Running);
    EXPECT_TRUE(components.calls.contains("Add_Scene"));
    EXPECT_FALSE(components.calls.contains("Load_PlaylistList"));

    components.calls.clear();
    globals().PlaylistPath.clear();
    ASSERT_EQ(start(), StartResult::Running);
    EXPECT_TRUE(components.calls.contains("Add_Scene"));
}

TEST_F(Startup, EveryPlayButtonStartsInTheStopColour)
{
    std::vector<int> stopped;
    QObject following;
    // Only Stopped looks are collected; the start must send one for each channel from 0 to
    // kChannelCount - 1, in that order.
    QObject::connect(&showEvents(), &ShowEvents::playLookChanged, &following,
                     [&stopped](int channel, PlayLook look) {
                         if (look == PlayLook::Stopped)
                             stopped.push_back(channel);
                     });
    const StartResult result = start();
    ASSERT_EQ(result, StartResult::Running);
    std::vector<int> all(kChannelCount);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(stopped, all);
}

TEST_F(Startup, StartValuesAndStoredSettings)
{
    // A stored 7 leaves Resizing off, and a lower-case key name still sets the language.
    store("Resizing", "7");
    store("language", "deutsch");   // key names match without letter case
    ASSERT_EQ(start(), StartResult::Running);
    const ProgramState &g = globals();
    EXPECT_FALSE(g.Resizing);
    EXPECT_EQ(g.Language, "deutsch");
    EXPECT_EQ(g.CurrentScene, -1);
    EXPECT_EQ(g.triggers.MTCFrameRate, 25);
    EXPECT_TRUE(overviewLayoutState().OverviewAutoSizeColumns);
    // The layout dialogs start in the user's home, not beside the program.
    EXPECT_EQ(overviewLayoutState().OverviewLayoutFolder, QDir::homePath());
    // The main window is loaded before the settings, and the settings before LMA__Start.
    EXPECT_LT(components.calls.indexOf("loadMainWindow"),
              components.calls.indexOf("LoadRegistrySettings"));
    EXPECT_LT(components.calls.indexOf("LoadRegistrySettings"),
              components.calls.indexOf("LMA__Start"));
}

} // namespace
