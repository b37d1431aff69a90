/*
 * Tests the playlist commands (new, load, save, save as, the open and save dialogs, and the recent
 * list) on the PresetTest fixture. The fake user interface records messages, prompts and file
 * dialogs, and replays queued files and answers; `windows` records what the windows are told.
 * CommandSeams stands in for the MIDI input and the media tools, so each test can count their
 * calls. A test builds a running show with standingShow, or writes one to disk with writeShow,
 * then runs one command and checks the globals, the scene memory, the channel model and the recent
 * list. Table tests call SetUp again for each case, so every case starts from fresh state.
 */
#include "PresetFixture.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"

#include "audio/Playback.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistWriter.h"
#include "presets/PresetListCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneRecall.h"

#include <QDir>

#include <functional>
#include <optional>

namespace {

// The trigger and tool seams the commands reach: the MIDI input and the backup list.
class CommandSeams final : public TriggersSeam, public MediaToolsSeam
{
public:
    // What MidiInOpen reports. It starts false; the load dialog test sets it to true and then
    // expects the input to be stopped and started again.
    bool midiOpen = false;
    // Keeps the order of the stop and start calls, so a test can check that the input is stopped
    // before the dialog and started after it.
    QStringList midiCalls;
    // Counts calls, so a test can tell whether a load finished (playlistLoaded) or broke off
    // before it.
    int backupListCleared = 0;
    int playlistLoadedCalls = 0;

    bool MidiInOpen() override { return midiOpen; }
    void MIDI_In_Stop() override { midiCalls << "stop"; }
    void MIDI_In_Start() override { midiCalls << "start"; }
    void clearBackupFileList() override { ++backupListCleared; }
    void playlistLoaded() override { ++playlistLoadedCalls; }
};

} // namespace

class PlaylistCommandsTest : public PresetTest
{
protected:
    // Every recorder is emptied here, so messages and prompts left by one table case never count
    // in the next.
    void SetUp() override
    {
        // Called again by the tests that run a table of cases: each case starts afresh.
        PresetTest::SetUp();
        ui.messages.clear();
        ui.prompts.clear();
        // Resets the counters and midiOpen to their defaults, so each case counts from zero.
        others = CommandSeams{};
        startEngine();
        // The casts choose the install overload for each seam interface; one object serves as
        // both.
        seams().install(static_cast<TriggersSeam *>(&others));
        seams().install(static_cast<MediaToolsSeam *>(&others));
        // Shows are kept in their own folder under the config path; mkpath does nothing when the
        // folder is already there.
        dir = config.path() + "/Shows";
        QDir().mkpath(dir);
    }
    void TearDown() override
    {
        // Installing null puts back the do-nothing seams before the base tears down, so no seam is
        // left pointing at `others`.
        seams().install(static_cast<TriggersSeam *>(nullptr));
        seams().install(static_cast<MediaToolsSeam *>(nullptr));
        PresetTest::TearDown();
    }

    // A show with two presets and a sound list, written as a playlist file; the memory and
    // lists are emptied again afterwards.
    QString writeShow(const QString &name)
    {
        // The sound row only names rain.wav; no file is written, so the row goes through the
        // writer and reader as it stands.
        makePresets({"Act One", "Act Two"});
        channelModel().lstSoundlist[2].rows = {{dir + "/rain.wav", "rain", false}};
        const QString path = dir + "/" + name;
        // EXPECT and not ASSERT: a gtest ASSERT returns void, and it cannot be used in a helper
        // that returns a QString.
        EXPECT_TRUE(Save_Playlist_To_Disk(path, true));
        // Emptying the memory and the lists after the save means that whatever a later load shows
        // came from the file.
        resetSceneMemory();
        resetChannelModel();
        ui.messages.clear();
        return path;
    }
    // The show as it stands before a command: what must stay when the command refuses.
    void standingShow()
    {
        // Each piece set here is something a command may clear, so a test can see which ones a
        // command touched.
        makePresets({"A", "B"});
        ProgramState &g = globals();
        g.PlaylistPath = dir + "/standing.lum";
        g.PlaylistName = "standing.lum";
        g.PlaylistFolder = dir + "/";
        g.TextFileName = "script.rtf";
        // Puts the standing playlist into the recent list, so a test can check that a refused load
        // leaves that list as it was.
        AddToPlaylistList(g.PlaylistPath, g.PlaylistName);
        channelModel().lstSoundlist[3].rows = {{"/s/a.wav", "a", false}};
        setPlayMode(3, PlayMode::Loop, true);
        setPlayGroup(3, 2);
        setChannelInfoText(3, "Note");
        channelModel().ChannelLoaded[3] = true;
        channelModel().ChannelStartOffset[3] = 1000;
        // The 50 differs from the 94 that a sound reset gives the channel, so a reset is visible.
        lmaEngine().ChannelAudio[3].Volume = 50;
    }
    // Queues the path as the next file dialog's choice. A test that opens a dialog with nothing
    // queued treats the dialog as cancelled.
    void chooseFile(const QString &path) { ui.files.push_back(ui::FileChoice{{path}, 1}); }

    CommandSeams others;
    QString dir;
};

TEST_F(PlaylistCommandsTest, NewPlaylistEmptiesWhatEachBoxSays)
{
    struct Case
    {
        bool presets, sounds, playlists;
    };
    // One case for each box on its own, and one with all three, so each box is seen to clear only
    // its own part.
    for (const Case k : {Case{true, false, false}, Case{false, true, false},
                         Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << k.presets << k.sounds << k.playlists);
        // SetUp runs again for each case; gtest called it once already, for the first case.
        SetUp();
        standingShow();
        const ProgramState &g = globals();
        // Clears what standingShow may have recorded, so only New_Playlist's own busy cursor and
        // status are checked.
        windows.busyCursor.clear();
        windows.playlistStatus.clear();
        New_Playlist(k.presets, k.sounds, k.playlists);

        EXPECT_EQ(sceneMemory().lbx_SceneMemory.items,
                  (k.presets ? QStringList{"New Preset"} : QStringList{"A", "B"}));
        EXPECT_EQ(g.TextFileName.isEmpty(), k.presets);
        EXPECT_EQ(g.PlaylistName.isEmpty(), k.presets);
        EXPECT_EQ(channelModel().info[3].text.isEmpty(), k.presets);

        EXPECT_EQ(soundPaths(3).isEmpty(), k.sounds);
        EXPECT_EQ(channelModel().modes[3].loop, !k.sounds);
        EXPECT_EQ(channelModel().ChannelPlayGroup[3], k.sounds ? 0 : 2);
        EXPECT_EQ(channelModel().ChannelLoaded[3], !k.sounds);
        EXPECT_EQ(channelModel().ChannelStartOffset[3], k.sounds ? 0 : 1000);
        // 94 is the volume a channel has after a sound reset; 50 is standingShow's value, which
        // stays when sounds are kept.
        EXPECT_EQ(lmaEngine().ChannelAudio[3].Volume, k.sounds ? 94 : 50);

        EXPECT_EQ(g.PlaylistPath.isEmpty(), k.playlists);
        EXPECT_EQ(recentPlaylists().ListCount(), k.playlists ? 0 : 1);
        EXPECT_EQ(recentPlaylists().PlaylistPaths[0].isEmpty(), k.playlists);

        const bool all = k.presets && k.sounds && k.playlists;
        // The status line reads "Playlist: ---   " only when all three parts are cleared.
        EXPECT_EQ(windows.playlistStatus == "Playlist: ---   ", all);
        // The busy cursor is set once and cleared once: {true, false}.
        EXPECT_EQ(windows.busyCursor, (std::vector<bool>{true, false}));
    }
}

TEST_F(PlaylistCommandsTest, LoadMakesTheFileTheCurrentPlaylist)
{
    const QString path = writeShow("My Show.lum");
    standingShow();
    std::vector<bool> loadingSeen;
    // Records PlaylistLoading each time the preset list changes, so the test can see when the flag
    // is up.
    windows.onPresetListChanged = [&] { loadingSeen.push_back(globals().PlaylistLoading); };

    ASSERT_TRUE(Load_Playlist(path));
    const ProgramState &g = globals();
    EXPECT_EQ(g.PlaylistPath, path);
    EXPECT_EQ(g.PlaylistName, "My Show.lum");
    EXPECT_EQ(g.PlaylistFolder, dir + "/");
    EXPECT_EQ(windows.playlistStatus, "Playlist: My Show.lum   ");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"Act One", "Act Two"}));
    EXPECT_EQ(soundPaths(2), QStringList{dir + "/rain.wav"});
    EXPECT_TRUE(soundPaths(3).isEmpty());
    EXPECT_TRUE(g.TextFileName.isEmpty());
    // Set while the readers run, and only then.
    ASSERT_FALSE(loadingSeen.empty());
    // The first change comes before the readers run, so the flag is still down; a later change
    // comes with it up.
    EXPECT_FALSE(loadingSeen.front());
    EXPECT_NE(std::find(loadingSeen.begin(), loadingSeen.end(), true), loadingSeen.end());
    EXPECT_FALSE(g.PlaylistLoading);
    EXPECT_EQ(others.playlistLoadedCalls, 1);
    // The caller puts it into the recent list.
    EXPECT_EQ(recentPaths(), QStringList{dir + "/standing.lum"});
}

// Three ways a file can fail the check: it is not there, it lacks the version line, or its version
// is unknown (18). Each gets one "File Error" message, and the standing show is kept.
TEST_F(PlaylistCommandsTest, AFileThatIsNoPlaylistIsRefusedAndTheShowKept)
{
    struct Case
    {
        const char *name;
        QByteArray content; // empty: no file at all
        const char *message;
    };
    const Case cases[] = {
        {"gone.lum", {}, "The specified file does not exist!"},
        {"notes.lum", "Dear diary\r\n", "The specified file is not a Lumora playlist!"},
        {"future.lum", "Fileformat 18\r\n~\r\n", "The specified file is not a Lumora playlist!"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        standingShow();
        const QString path = dir + "/" + k.name;
        // An empty content means that no file is written, so the path does not exist.
        if (!k.content.isEmpty())
            writeAll(path, k.content);

        EXPECT_FALSE(Load_Playlist(path));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, k.message);
        EXPECT_EQ(ui.messages[0].title, "File Error");
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"A", "B"}));
        EXPECT_EQ(soundPaths(3), QStringList{"/s/a.wav"});
        EXPECT_EQ(globals().PlaylistPath, dir + "/standing.lum");
        EXPECT_EQ(globals().PlaylistName, "standing.lum");
    }
}

// A damaged file is found before the running show is stopped or emptied: the show, its
// presets and its playing channels stay, and the report names the file's line.
TEST_F(PlaylistCommandsTest, ABrokenFileLeavesTheRunningShowAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<QStringList(QStringList)> damage; // the good file's lines
        const char *report;                              // in the message box
    };
    const Case cases[] = {
        {"cut inside a preset", [](QStringList l) { return l.mid(0, 1000); },
         "Error 62 = \"Input past end of file\"\rreported in module "
         "'Load_Playlist_From_Disk / Format 17, line 1000'"},
        {"text in a number line",
         [](QStringList l) {
             l[3] = "red"; // the first channel's info colour
             return l;
         },
         "Error 13 = \"Type mismatch\"\rreported in module "
         "'Load_Playlist_From_Disk / Format 17, line 4'"},
        {"a bad number in the layout block",
         [](QStringList l) {
             // "Tahoma" is the layout block's font line; the line after it must be a number.
             l[l.indexOf("Tahoma") + 1] = "big";
             return l;
         },
         "Error 13 = \"Type mismatch\""},
        {"more presets than the memory",
         [](QStringList l) {
             // One preset's lines are its name, 76 lines for each channel and two more. The file
             // gets 101 copies of preset 0 followed by whatever came after the good file's two
             // presets, which is one preset more than the memory holds.
             const QStringList preset = l.mid(1, 1 + kChannelCount * 76 + 2);
             QStringList out{l[0]};
             for (int p = 0; p < 101; ++p)
                 out += preset;
             return out + l.mid(1 + 2 * preset.size());
         },
         "This Playlist exceeds the\r\navailable Preset memory space!"},
    };
    // The file ends with a line end, so the split leaves an empty last item; removeLast drops it,
    // so the join below gives back the file's own form.
    QStringList good = QString::fromLatin1(readAll(writeShow("good.lum"))).split("\r\n");
    good.removeLast();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        const QString broken = dir + "/broken.lum";
        writeAll(broken, (k.damage(good).join("\r\n") + "\r\n").toLatin1());
        standingShow();
        // Channel 3 is loaded and playing, and preset 1 is changed in memory, so any stop or
        // emptying of the show would show up below.
        loadSound(3);
        ASSERT_TRUE(LMA__Channel_Play(3, false, false));
        sceneMemory().SceneMemory[1].Channel[4].Volume = 33;

        EXPECT_FALSE(Load_Playlist(broken));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(k.report)) << ui.messages[0].text.toStdString();
        const ProgramState &g = globals();
        EXPECT_TRUE(LMA__Channel_IsPlaying(3));
        EXPECT_TRUE(channelModel().ChannelLoaded[3]);
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"A", "B"}));
        EXPECT_EQ(sceneMemory().SceneMemory[1].Channel[4].Volume, 33);
        // Preset 2 stays empty, so none of the broken file's presets were placed in memory.
        EXPECT_TRUE(sceneMemory().SceneMemory[2].isEmpty());
        EXPECT_EQ(soundPaths(3), QStringList{"/s/a.wav"});
        EXPECT_TRUE(channelModel().modes[3].loop);
        EXPECT_EQ(channelModel().ChannelPlayGroup[3], 2);
        EXPECT_EQ(channelModel().info[3].text, "Note");
        EXPECT_EQ(g.TextFileName, "script.rtf");
        EXPECT_EQ(g.PlaylistPath, dir + "/standing.lum");
        EXPECT_EQ(g.PlaylistName, "standing.lum");
        // 0 means no version was taken from the broken file.
        EXPECT_EQ(LoadedFileFormat(), 0);
        EXPECT_EQ(others.playlistLoadedCalls, 0);
        EXPECT_TRUE(windows.clickedLists.empty());
        // The busy cursor was shown while the file was checked, and it is cleared at the end.
        EXPECT_FALSE(windows.busyCursor.empty());
        EXPECT_FALSE(windows.busyCursor.back());
        EXPECT_EQ(recentPaths(), QStringList{dir + "/standing.lum"});
    }
}

// Should a reader still break off once the show was emptied (here a layout block the check let
// pass is found bad as it is read), what it read is not adopted and a save asks.
TEST_F(PlaylistCommandsTest, AFileThatBreaksOffLateIsNotAdoptedAndSaveAsksWhereToWrite)
{
    const QString broken = writeShow("late.lum");
    const QByteArray bytes = readAll(broken);
    standingShow();
    // Makes the layout block fail only while it is read, after the check has passed and the show
    // has been emptied.
    windows.layoutRefused = true;

    EXPECT_FALSE(Load_Playlist(broken));
    EXPECT_TRUE(windows.clickedLists.empty());
    ASSERT_EQ(ui.messages.size(), 1u); // the reader's report
    EXPECT_TRUE(ui.messages[0].text.contains("Format 17, line ")) << ui.messages[0].text.toStdString();
    // The path and name are cleared, so a save cannot go to the broken file or to the show before
    // it.
    EXPECT_TRUE(globals().PlaylistPath.isEmpty());
    EXPECT_TRUE(globals().PlaylistName.isEmpty());
    EXPECT_EQ(windows.playlistStatus, "Playlist: ---   ");
    EXPECT_EQ(recentPaths(), QStringList{dir + "/standing.lum"});

    // Neither the broken file nor the show before it is overwritten without asking.
    const QByteArray standing = "the show before";
    writeAll(dir + "/standing.lum", standing);
    ui.prompts.clear();
    // With no file queued, the dialog is cancelled; the only effect is the "Save Playlist" prompt.
    savePlaylistCommand(); // the dialog is cancelled
    EXPECT_EQ(ui.prompts, std::vector<QString>{"Save Playlist"});
    EXPECT_EQ(readAll(broken), bytes);
    EXPECT_EQ(readAll(dir + "/standing.lum"), standing);
}

// A load during a recall would make the file current while the channels keep the old preset:
// it is refused with a message, and the recall ends as it began.
TEST_F(PlaylistCommandsTest, NoLoadWhileAPresetIsRecalled)
{
    const QString path = writeShow("other.lum");
    standingShow();
    std::optional<bool> loaded;
    // Runs while the recall labels channel 0. The optional makes the load run once, and shows
    // afterwards that the hook was reached.
    windows.onLabelChannel = [&](int c) {
        if (c == 0 && !loaded)
            loaded = Load_Playlist(path);
    };
    Recall_Scene();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(*loaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "A preset is being recalled.\r\nPlease load the playlist again when it is done.");
    EXPECT_EQ(globals().PlaylistPath, dir + "/standing.lum");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"A", "B"}));
    EXPECT_EQ(globals().CurrentScene, 0);
    EXPECT_FALSE(globals().SceneRecalling);
}

// The open and save dialogs start where shows are kept, never in the program's own folder.
TEST_F(PlaylistCommandsTest, TheDialogsOpenInThePlaylistFolder)
{
    struct Case
    {
        QString playlistFolder;
        QString defaultFolder;
        QString opened;
    };
    // A usable playlist folder is used. The program folder is skipped for the default folder, or
    // for home when no default is set. A folder that is gone falls back to home when the default
    // is the program folder.
    const Case cases[] = {
        {dir, "", dir},
        {ProgramFolder(), "", QDir::homePath()},
        {ProgramFolder(), dir, dir},
        {dir + "/gone", ProgramFolder(), QDir::homePath()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.playlistFolder.toStdString());
        SetUp();
        globals().PlaylistFolder = k.playlistFolder;
        settingsStore().setText(SettingKey::DefaultPlayListDir, k.defaultFolder);
        // Both dialogs are cancelled, since nothing is queued; only the folder each one opened in
        // is checked.
        savePlaylistAsCommand(); // cancelled
        loadPlaylistFromDialog(); // cancelled
        ASSERT_EQ(ui.fileDialogs.size(), 2u);
        EXPECT_EQ(ui.fileDialogs[0].folder, k.opened);
        EXPECT_EQ(ui.fileDialogs[1].folder, k.opened);
        ui.fileDialogs.clear();
    }
}

TEST_F(PlaylistCommandsTest, SaveAsAppendsTheExtensionOnlyToANameWithoutIt)
{
    // "show.LUM" still gets ".lum", so the match is case-sensitive; "a.lumx" is written as typed.
    const std::pair<const char *, const char *> cases[] = {
        {"show", "show.lum"}, {"show.LUM", "show.LUM.lum"}, {"a.lumx", "a.lumx"}};
    for (const auto &[typed, written] : cases) {
        SCOPED_TRACE(typed);
        SetUp();
        makePresets({"Only"});
        chooseFile(dir + "/" + typed);
        ASSERT_TRUE(Save_Playlist(false));
        const QString path = dir + "/" + written;
        EXPECT_TRUE(readAll(path).startsWith("Fileformat 17\r\n"));
        EXPECT_EQ(globals().PlaylistPath, path);
        EXPECT_EQ(globals().PlaylistName, written);
        EXPECT_EQ(globals().PlaylistFolder, dir + "/");
        EXPECT_EQ(recentPaths(), QStringList{path});
        EXPECT_EQ(windows.playlistStatus, QString("Playlist: %1   ").arg(written));
    }
}

TEST_F(PlaylistCommandsTest, ACancelOrADeclinedOverwriteChangesNothing)
{
    standingShow();
    const QString other = dir + "/other.lum";
    writeAll(other, "keep me");
    // A copy of the globals, so the path, name and folder can be compared after both refusals.
    const ProgramState before = globals();

    // No file is queued, so the dialog is cancelled and no message is shown; the one message below
    // comes from the overwrite question.
    EXPECT_FALSE(Save_Playlist(false)); // cancelled
    chooseFile(other);
    // Answers the overwrite question with No.
    ui.answers.push_back(ui::Answer::No);
    EXPECT_FALSE(Save_Playlist(false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File exists! Overwrite?");

    EXPECT_EQ(readAll(other), "keep me");
    EXPECT_EQ(globals().PlaylistPath, before.PlaylistPath);
    EXPECT_EQ(globals().PlaylistName, before.PlaylistName);
    EXPECT_EQ(globals().PlaylistFolder, before.PlaylistFolder);
    EXPECT_EQ(recentPaths(), QStringList{before.PlaylistPath});
}

TEST_F(PlaylistCommandsTest, SaveWritesToTheLoadedPlaylistWhateverTheRecentListShows)
{
    const QString loaded = writeShow("loaded.lum");
    ASSERT_TRUE(Load_Playlist(loaded));
    AddToPlaylistList(loaded, "loaded.lum");
    // Adding moves the recent list's selection to elsewhere.lum; the save still goes to
    // PlaylistPath.
    AddToPlaylistList(dir + "/elsewhere.lum", "elsewhere.lum"); // now selected
    sceneMemory().SceneMemory[1].SceneName = "Renamed";

    savePlaylistCommand();
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_TRUE(ui.messages.empty()); // no overwrite question either
    EXPECT_TRUE(readAll(loaded).contains("\r\nRenamed"));
    EXPECT_FALSE(QFile::exists(dir + "/elsewhere.lum"));
    // After the save, the recent list selects the saved file again.
    EXPECT_EQ(recentPlaylists().ListIndex, 0);

    // The display panel's save makes its file current only after a complete write.
    const QString panelPath = dir + "/panel.lum";
    EXPECT_TRUE(Playlist_Save_Stub(panelPath, true));
    EXPECT_EQ(globals().PlaylistPath, panelPath);
    // The path is a folder, so the write fails and PlaylistPath keeps the last complete write.
    EXPECT_FALSE(Playlist_Save_Stub(dir, true));
    EXPECT_EQ(globals().PlaylistPath, panelPath);
}

TEST_F(PlaylistCommandsTest, TheLoadDialogAddsEveryPlaylistChosenAndLoadsTheLast)
{
    const QString one = writeShow("one.lum");
    const QString two = writeShow("two.lum");
    const QString text = dir + "/readme.txt";
    writeAll(text, "not a playlist");
    others.midiOpen = true;
    // One file is not a playlist: it is left out of the recent list, and the last playlist chosen
    // is the one loaded.
    ui.files.push_back(ui::FileChoice{{one, text, two}, 1});

    loadPlaylistFromDialog();
    EXPECT_EQ(ui.prompts, std::vector<QString>{"Open Playlist"});
    EXPECT_EQ(recentPaths(), (QStringList{one, two}));
    // The recent list shows names without the extension; ListIndex 1 selects the last one added.
    EXPECT_EQ(recentPlaylists().items, (QStringList{"one", "two"}));
    EXPECT_EQ(recentPlaylists().ListIndex, 1);
    EXPECT_EQ(globals().PlaylistPath, two);
    EXPECT_EQ(others.midiCalls, (QStringList{"stop", "start"}));

    // Cancelled: the input is opened again all the same.
    others.midiCalls.clear();
    loadPlaylistFromDialog();
    EXPECT_EQ(others.midiCalls, (QStringList{"stop", "start"}));
    EXPECT_EQ(globals().PlaylistPath, two);
}

TEST_F(PlaylistCommandsTest, ARecentEntryWhoseFileIsGoneKeepsTheShow)
{
    const QString kept = writeShow("kept.lum");
    ASSERT_TRUE(Load_Playlist(kept));
    AddToPlaylistList(kept, "kept.lum");
    AddToPlaylistList(dir + "/deleted.lum", "deleted.lum");

    // Index 1 is deleted.lum, whose file was never written.
    loadRecentPlaylist(1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The specified file does not exist!");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(globals().PlaylistPath, kept);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"Act One", "Act Two"}));
    // The list shows the playlist that is still current.
    EXPECT_EQ(recentPlaylists().ListIndex, 0);
}

// A show built, saved, emptied and loaded again comes back as it was.
TEST_F(PlaylistCommandsTest, AShowComesBackAsItWasSaved)
{
    // Writes the sound files, so they exist when the show is loaded again.
    for (const char *name : {"rain.wav", "bell.wav"})
        writeAll(dir + "/" + name, "x");
    SoundList &list = channelModel().lstSoundlist[0];
    list.rows = {{dir + "/rain.wav", "rain", false}, {dir + "/bell.wav", "bell", false}};
    list.ListIndex = 1;
    setPlayMode(0, PlayMode::Loop, true);
    setStopGroup(5, 3);
    channelModel().ChannelStartOffset[0] = 22050;
    // Preset 0 is taken with channel 0 looping, stop group 3 on channel 5 and channel 0's start
    // offset; then loop is turned off and channel 7 restarts before preset 1 is taken.
    Add_Scene();
    setPlayMode(0, PlayMode::Loop, false);
    setPlayMode(7, PlayMode::Restart, true);
    Add_Scene();
    ui.inputs.push_back(QString("Finale"));
    // The queued input becomes the new name of preset 1, the one added last; preset 0 keeps "New
    // Preset".
    renamePreset();
    const SceneMemoryState written = sceneMemory();

    // Typed without the extension, so the save writes built.lum.
    chooseFile(dir + "/built");
    ASSERT_TRUE(Save_Playlist(false));
    // Clears presets, sounds and playlists, so the load below rebuilds everything from the file.
    New_Playlist(true, true, true);
    ASSERT_TRUE(Load_Playlist(dir + "/built.lum"));

    const SceneMemoryState &read = sceneMemory();
    EXPECT_EQ(read.lbx_SceneMemory.items, (QStringList{"New Preset", "Finale"}));
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(read.SceneMemory[p].SceneName, written.SceneMemory[p].SceneName);
        for (int c = 0; c < kChannelCount; ++c) {
            QStringList a, b;
            // Both sides go through the writer's own line form, so every field it writes is
            // compared.
            appendChannelLines(a, written.SceneMemory[p].Channel[c]);
            appendChannelLines(b, read.SceneMemory[p].Channel[c]);
            ASSERT_EQ(a, b) << "preset " << p << " channel " << c;
        }
    }
    EXPECT_EQ(read.SceneMemory[0].Channel[0].StartOffset, 22050);
    EXPECT_EQ(soundPaths(0), (QStringList{dir + "/rain.wav", dir + "/bell.wav"}));
    // Preset 0 is recalled: its modes and groups are the channels' again.
    EXPECT_TRUE(channelModel().modes[0].loop);
    // Restart was set only after preset 0 was taken, so recalling preset 0 turns it off again.
    EXPECT_FALSE(channelModel().modes[7].restart);
    EXPECT_EQ(channelModel().ChannelStopGroup[5], 3);
    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 1);
}
