/*
 * These tests drive the Options dialog through its save-and-close path, its close box, its page
 * tree, the hidden remote file browser it mirrors, its function-key forwarding and the choice
 * lists it builds. Each test starts from reset globals, English, default settings and an existing
 * Shows folder in a temporary config. The scripted UI records every message box and hands out
 * queued answers. stored() reads what actually reached the settings file, apart from the in-memory
 * store. TearDown unloads the dialog, so the next optionsDialog() call builds a fresh one.
 */
#include "core/Options.h"
#include "core/ConfigPaths.h"
#include "core/FtpSites.h"
#include "core/ProgramState.h"
#include "core/RemoteFileBrowser.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "language/LanguageLayer.h"
#include "platform/keyring/MemoryKeyring.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using K = SettingKey;

// Records each (keyCode, shift) pair the main window seam receives, in arrival order, so a test
// can see exactly which keys the dialog passes on and which it keeps.
class KeyRecorder final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> down;
    std::vector<std::pair<int, int>> up;
    void Form_KeyDown(int keyCode, int shift) override { down.emplace_back(keyCode, shift); }
    void Form_KeyUp(int keyCode, int shift) override { up.emplace_back(keyCode, shift); }
};

class OptionsTest : public ::testing::Test
{
protected:
    // Globals are reset before the language is set, because the reset would otherwise undo it. The
    // Shows folder is created so that cases naming it pass the existence checks.
    void SetUp() override
    {
        resetGlobals();
        globals().Language = QStringLiteral("english");
        settingsStore().resetToDefaults();
        QDir().mkpath(showsFolder());
    }
    // Unloading here makes every test's first optionsDialog() build a new dialog instead of
    // reusing one left by an earlier test.
    void TearDown() override { unloadOptions(); }

    QString showsFolder() const { return config.file(QStringLiteral("Shows")); }
    // A path two levels under the config that nothing creates, so every check that uses it sees a
    // missing file or folder.
    QString missing() const { return config.file(QStringLiteral("gone/away")); }
    // Looks the key up in the settings file on disk, using the section and name from its
    // SettingInfo. It yields nullopt when the file holds no entry, which shows that the save never
    // wrote that key.
    std::optional<QString> stored(K key) const
    {
        const SettingInfo &info = settingInfo(key);
        return SettingsFile().read(sectionName(info.section), info.name);
    }

    TempConfig config;
    ui::ScriptedUi ui;
    keyring::MemoryKeyring keys;
};

TEST_F(OptionsTest, CloseChecksThePlaylistAndFolderPaths)
{
    struct Case
    {
        const char *name;
        QString playlist;
        QString playlistFolder;
        QString soundFolder;
        std::vector<ui::Answer> answers;
        std::vector<QString> titles;    // the questions asked, in order
        bool hidden;
        const char *pageShown;          // when the dialog stays open
        std::optional<QString> storedPlaylist;
        std::optional<QString> storedFolder;
        // What globals().PlaylistFolder should hold afterwards. "unchanged" is the marker set
        // before each case, so it shows that the global was not assigned.
        QString playlistFolderGlobal;
    };
    const QString shows = showsFolder();
    // For example, "missing playlist, cancel" asks one question titled "Default Playlist File".
    // Cancel closes the dialog, stores an empty playlist and the Shows folder, and the global
    // gains a trailing "/". With Retry, the dialog stays on the playlist page and neither path is
    // stored. A folder given with its separator is stored as given and not doubled.
    const Case cases[] = {
        {"nothing set", "", "", "", {}, {}, true, nullptr, "", "", ""},
        {"missing playlist, retry", missing(), shows, "", {ui::Answer::Retry},
         {"Default Playlist File"}, false, "frmOptionsPlaylist", std::nullopt, std::nullopt,
         "unchanged"},
        {"missing playlist, cancel", missing(), shows, "", {ui::Answer::Cancel},
         {"Default Playlist File"}, true, nullptr, "", shows, shows + "/"},
        {"folder with separator", "", shows + "/", "", {}, {}, true, nullptr, "", shows + "/",
         shows + "/"},
        {"missing folder, cancel", "", missing(), "", {ui::Answer::Cancel},
         {"Default Playlist Directory"}, true, nullptr, "", "", ""},
        {"missing folder, retry", "", missing(), "", {ui::Answer::Retry},
         {"Default Playlist Directory"}, false, "frmOptionsPlaylist", "", std::nullopt,
         "unchanged"},
        {"missing sound folder", "", shows, missing(), {}, {"Default Sound Directory"}, false,
         "frmOptionsSoundlist", "", shows, shows + "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file means each case's stored() results come only from this case's click.
        QFile::remove(settingsFilePath());
        ui.messages.clear();
        // Answers are consumed in order, one per question, matching the titles expected below.
        ui.answers.assign(c.answers.begin(), c.answers.end());
        globals().PlaylistFolder = QStringLiteral("unchanged");
        SettingsStore &store = settingsStore();
        store.setText(K::DefaultPlayList, c.playlist);
        store.setText(K::DefaultPlayListDir, c.playlistFolder);
        store.setText(K::DefaultSoundPath, c.soundFolder);

        Options *options = optionsDialog();
        options->show();
        // The click's result reports whether the dialog closed, so it must agree with the hidden
        // state checked next.
        EXPECT_EQ(options->cmdSave_Click(), c.hidden);
        EXPECT_EQ(options->isHidden(), c.hidden);
        // ASSERT rather than EXPECT, so the indexing loop below cannot run past the recorded
        // messages.
        ASSERT_EQ(ui.messages.size(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(ui.messages[i].title, c.titles[i]);
            EXPECT_EQ(ui.messages[i].icon, ui::Icon::Critical);
        }
        if (c.pageShown) {
            EXPECT_EQ(options->visiblePage(), options->pageFrame(c.pageShown));
        }
        EXPECT_EQ(stored(K::DefaultPlayList), c.storedPlaylist);
        EXPECT_EQ(stored(K::DefaultPlayListDir), c.storedFolder);
        EXPECT_EQ(globals().PlaylistFolder, c.playlistFolderGlobal);
        // Whatever the paths, the dialog's own keys were written first.
        EXPECT_TRUE(stored(K::ToolTips).has_value());
    }
    // The last case asks no question and still leaves a message, so the final message is a plain
    // notice with only an OK button.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, missing() + "\r\nis not a valid pathname!");
    EXPECT_EQ(ui.messages.back().buttons, ui::Buttons::Ok);
}

// A site list that cannot be written keeps the dialog open; so does a path that cannot name a
// file (error 53), while an unreachable one (error 52) reports and closes.
TEST_F(OptionsTest, CloseStopsOnAFailedSiteSaveAndOnPathsThatCannotBeLookedUp)
{
    Options *options = optionsDialog();
    options->show();
    // A folder occupying the site-list path makes writing the list fail before any path is
    // checked.
    QDir().mkpath(ftpSitesFilePath()); // a folder where the site list goes
    EXPECT_FALSE(options->cmdSave_Click());
    EXPECT_TRUE(options->isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("Save_FTP_Data"));
    // The folder is removed again so the following clicks get past the site save and reach the
    // path checks.
    QDir().rmdir(ftpSitesFilePath());

    ui.messages.clear();
    // A regular file used as a folder component makes the look-up fail as "File not found".
    const QString notAFolder = config.file("notes.txt");
    QFile(notAFolder).open(QIODevice::WriteOnly);
    settingsStore().setText(K::DefaultPlayListDir, notAFolder + "/Shows");
    EXPECT_FALSE(options->cmdSave_Click());
    EXPECT_TRUE(options->isVisible());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(ui.messages[0].text, "Following Error has occured: File not found\r\nThe "
                                   "Pathname [ " + notAFolder + "/Shows ] is wrong!");
    // While the dialog stays open, the bad folder is not written to the settings file.
    EXPECT_FALSE(stored(K::DefaultPlayListDir).has_value());

    ui.messages.clear();
    const QString closed = config.file("closed");
    QDir().mkpath(closed);
    // With every permission cleared, nothing below the folder can be looked up.
    QFile::setPermissions(closed, QFileDevice::Permissions());
    settingsStore().setText(K::DefaultPlayListDir, closed + "/Shows");
    {
        // A closed folder is no obstacle to root: the look-up is refused as it is to a user.
        const PermissionsAsUser asUser;
        EXPECT_TRUE(options->cmdSave_Click());
    }
    EXPECT_TRUE(options->isHidden());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.endsWith("Network Path/Drive [ " + closed
                                              + "/Shows ] is not accessible!"));
    // Owner permissions are restored so the temporary config can be deleted afterwards.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
}

// The values are set through the store, saved by one click, and then read back by a fresh store
// after globals and FTP data are cleared, which stands in for a restart.
TEST_F(OptionsTest, SettingsChangedInTheDialogSurviveARestart)
{
    SettingsStore &store = settingsStore();
    // Loading first puts the store in the same state as the restarted one, so the comparison below
    // only shows what the save changed.
    store.LoadRegistrySettings();
    const QString playlist = showsFolder() + "/opening.lum";
    // The playlist file must exist, or the close check would ask about it instead of saving.
    QFile(playlist).open(QIODevice::WriteOnly);
    ProgramState &g = globals();
    store.setText(K::DefaultPlayList, playlist);
    store.setText(K::DefaultPlayListDir, showsFolder());
    store.setText(K::DefaultSoundPath, showsFolder());
    store.setFlag(K::ToolTips, false);
    store.setNumber(K::SampleRate, 96000);
    store.setText(K::ComMode, QStringLiteral("LR-1"));
    store.setFlag(K::LogSaveBackup, true);
    store.setSize(K::TouchScreenFontSize, 12.5);
    store.setColour(K::ButtonColorPause, QColor(10, 20, 30));
    g.triggers.LineFunctionNo[3] = 40;   // the GPI/O page edits the line arrays
    ftpSites().FTPName[0] = QStringLiteral("Stage");
    ftpSites().FTPAddress[0] = QStringLiteral("stage.example");
    ftpSites().FTPPassword[0] = QStringLiteral("pw");
    // ASSERT, because a dialog left open would have skipped the save this round trip depends on.
    ASSERT_TRUE(optionsDialog()->cmdSave_Click());

    resetGlobals();
    globals().Language = QStringLiteral("english");
    Clear_FTP_Data();
    SettingsStore restarted;
    restarted.LoadRegistrySettings();
    Load_FTP_Data();
    // Compares every key the saver writes, plus the three path keys, which the close checks store.
    // Other keys are left out because this click does not write them.
    for (int i = 0; i < kSettingKeyCount; ++i) {
        const auto key = static_cast<K>(i);
        const SettingInfo &info = settingInfo(key);
        if (info.writtenBySaver || key == K::DefaultPlayList || key == K::DefaultPlayListDir
            || key == K::DefaultSoundPath) {
            EXPECT_TRUE(restarted.value(key) == store.value(key)) << info.name.toStdString();
        }
    }
    EXPECT_EQ(globals().triggers.LineFunctionNo[3], 40);
    // The COM mode saved as the text "LR-1" comes back as number 2.
    EXPECT_EQ(comModeNumber(), 2);
    EXPECT_EQ(ftpSites().FTPAddress[0], "stage.example");
    EXPECT_EQ(ftpSites().FTPPassword[0], "pw");
}

// The drive is the first path component, so a Shows folder at /tmp/x/Shows gives "/tmp". Only
// start folders on that drive are replaced.
TEST_F(OptionsTest, NewSoundFolderReplacesTheStartFolderOfItsDrive)
{
    const QString drive = "/" + showsFolder().split('/', Qt::SkipEmptyParts).first();
    ProgramState &g = globals();
    g.SoundFolder[1] = QStringLiteral("/nowhere-else/Music");
    g.SoundFolder[2] = drive + "/Old";
    settingsStore().setText(K::DefaultSoundPath, showsFolder());

    ASSERT_TRUE(optionsDialog()->cmdSave_Click());
    // Slot 0 always takes the new folder, slot 2 is replaced because it shares the drive, slot 1
    // on another drive is kept, and empty slot 3 stays empty.
    EXPECT_EQ(g.SoundFolder[0], showsFolder());
    EXPECT_EQ(g.SoundFolder[1], "/nowhere-else/Music");
    EXPECT_EQ(g.SoundFolder[2], showsFolder());
    EXPECT_EQ(g.SoundFolder[3], "");
    EXPECT_EQ(stored(K::DefaultSoundPath), showsFolder());
}

TEST_F(OptionsTest, CloseBoxSavesAndKeepsTheDialogOnItsPage)
{
    Options *options = optionsDialog();
    // Only the log page is left visible, so the test can see which page survives the close.
    options->HideAllOptionFrames();
    options->frmOptionsLog->setVisible(true);
    options->show();
    settingsStore().setFlag(K::ToolTips, false);

    // The close box saves, as the stored "0" shows, but only hides the dialog. loadedOptions()
    // still returns the same object.
    options->close();
    EXPECT_TRUE(options->isHidden());
    EXPECT_EQ(loadedOptions(), options);
    EXPECT_EQ(stored(K::ToolTips), "0");
    options->show();
    EXPECT_EQ(options->visiblePage(), options->frmOptionsLog);
}

TEST_F(OptionsTest, PageTreeSwitchesPagesByNodeText)
{
    // Each language gets a freshly built dialog. The first node is found by its user-role key
    // "Interface", whatever text it shows.
    for (const char *language : {"english", "deutsch"}) {
        globals().Language = QString::fromLatin1(language);
        unloadOptions();
        Options *options = optionsDialog();
        EXPECT_EQ(options->treOptions->currentItem()->data(0, Qt::UserRole), "Interface");
        EXPECT_EQ(options->visiblePage(), options->frmOptionsInterface);
        const bool english = globals().Language == "english";
        struct Click
        {
            QString node;
            QFrame *page;
        };
        // A group node such as "MIDI" or "Playback" switches nothing and leaves the last page
        // shown. "Display" opens the first LD page.
        const Click clicks[] = {
            {"Monitor", options->frmOptionsMIDIMonitor},
            {"MIDI", options->frmOptionsMIDIMonitor},     // a group keeps the page
            {english ? "Assign" : "Zuweisung", options->frmOptionsMIDIAssign},
            {english ? "Playback" : "Wiedergabe", options->frmOptionsMIDIAssign},
            {english ? "Output Devices" : "Ausgangsgeräte", options->frmOptionsOutputDevices},
            {"Display", options->frmOptionsDisplayLD1},
            {"FTP", options->frmOptionsFTP},
        };
        for (const Click &click : clicks) {
            const auto found = options->treOptions->findItems(click.node,
                                                              Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1) << click.node.toStdString();
            emit options->treOptions->itemClicked(found.first(), 0);
            EXPECT_EQ(options->visiblePage(), click.page) << click.node.toStdString();
        }
        EXPECT_EQ(options->treOptions->topLevelItemCount(), 6);
    }
    // A language switch renames the nodes and keeps the page.
    Options *options = optionsDialog();
    QFrame *shown = options->visiblePage();
    for (const char *language : {"english", "deutsch"}) {
        // Changing the language through the store renames the nodes of the open tree at once,
        // without rebuilding it.
        settingsStore().setText(K::Language, QString::fromLatin1(language));
        EXPECT_EQ(options->treOptions->topLevelItem(0)->text(0),
                  globals().Language == "english" ? "Program" : "Programm");
    }
    EXPECT_EQ(options->visiblePage(), shown);

    // A node whose text matches no page hides every page, so no page is visible afterwards.
    QTreeWidget stray;
    auto *unknown = new QTreeWidgetItem(&stray, {QStringLiteral("Elsewhere")});
    optionsDialog()->treOptions_NodeClick(unknown);
    EXPECT_EQ(optionsDialog()->visiblePage(), nullptr);

    // The capitalised name fills nothing, while the lowercase names used above do, so language
    // names are matched as written.
    fillOptionsTree(&stray, QStringLiteral("English"));
    EXPECT_EQ(stray.topLevelItemCount(), 0);
}

TEST_F(OptionsTest, HiddenFileBrowserFollowsDriveAndFolder)
{
    const QString folder = showsFolder();
    QDir(folder).mkpath(QStringLiteral("Act 1"));
    QFile(folder + "/cue.wav").open(QIODevice::WriteOnly);
    Options *options = optionsDialog();
    RemoteFileBrowser &browser = remoteFileBrowser();

    // Changing folder lists the folder's subfolders and files, copies the files into the dialog's
    // list, and keeps the browser frame hidden.
    browser.lbxRemoteDir_Change(folder);
    EXPECT_EQ(browser.subfolders(), QStringList{"Act 1"});
    EXPECT_EQ(browser.files(), QStringList{"cue.wav"});
    ASSERT_EQ(options->lbxRemoteFiles->count(), 1);
    EXPECT_EQ(options->lbxRemoteFiles->item(0)->text(), "cue.wav");
    EXPECT_TRUE(options->SSFrame3->isHidden());

    // A drive change moves the browser to that drive's root, and the dialog's folder list follows
    // with one entry per subfolder.
    browser.lbxRemoteDrive_Change(driveRoot(folder));
    EXPECT_EQ(browser.folder(), driveRoot(folder));
    EXPECT_EQ(options->lbxRemoteDir->count(), browser.subfolders().size());
}

TEST_F(OptionsTest, FunctionKeysGoToTheMainWindow)
{
    KeyRecorder recorder;
    // F5 and Shift+F1 reach the recorder both on key down and key up, F9 is held back, and a
    // letter key goes to the text box as typed.
    seams().install(&recorder);
    Options *options = optionsDialog();
    options->show();
    QTest::keyClick(options->treOptions, Qt::Key_F5);
    QTest::keyClick(options->txtFTPName, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(options->treOptions, Qt::Key_F9);
    QTest::keyClick(options->txtFTPName, Qt::Key_A);
    // The recorder is uninstalled before it goes out of scope, so no later key reaches a destroyed
    // object.
    seams().install(static_cast<MainWindowSeam *>(nullptr));

    // F5 arrives as 116 with shift 0, and Shift+F1 arrives as 112 with shift 1.
    const std::vector<std::pair<int, int>> expected{{116, 0}, {112, 1}};
    EXPECT_EQ(recorder.down, expected);
    EXPECT_EQ(recorder.up, expected);
    EXPECT_EQ(options->txtFTPName->text(), "a");
}

TEST_F(OptionsTest, ListsAreBuiltInTheLanguageOfTheMoment)
{
    optionsDialog();
    const TriggerTables &t = globals().triggers;
    QStringList in = t.GPIFunctionList.split('|');
    QStringList out = t.GPOFunctionList.split('|');
    // There are 46 input functions and 41 output functions. Entry 0 is "off", and the channel
    // entries run up to 32.
    ASSERT_EQ(in.size(), 46);
    ASSERT_EQ(out.size(), 41);
    EXPECT_EQ(in[0], "OFF (no function assigned)");
    EXPECT_EQ(in[32], "PLAY/STOP Channel 32");
    EXPECT_EQ(in[33], "STOP All Channels");
    EXPECT_EQ(in[45], "Select previous sound");
    EXPECT_EQ(out[33], "X-Keys F1");
    EXPECT_EQ(out[40], "X-Keys F8");

    const Options *options = loadedOptions();
    const QStringList durations = options->durationList.split('|');
    // The duration list has 181 entries: "Hold" followed by 1 to 180, each padded with a leading
    // space.
    ASSERT_EQ(durations.size(), 181);
    EXPECT_EQ(durations[0], "Hold");
    EXPECT_EQ(durations[180], " 180");
    EXPECT_EQ(options->intervalList, "Hold|50|100|250|500|750|1000|1500|2000|3000|4000|5000");
    EXPECT_EQ(options->channelList, "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16");

    // The dialog is unloaded and the German translation loaded first, because the lists are built
    // when the dialog is built.
    unloadOptions();
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(globals().Language);
    optionsDialog();
    in = t.GPIFunctionList.split('|');
    EXPECT_EQ(in[1], "START/STOP Kanal 1");
    EXPECT_EQ(in[42], "Nächsten Kanal auswählen");
    // Built once: a later language switch leaves them.
    globals().Language = QStringLiteral("english");
    EXPECT_EQ(t.GPIFunctionList.split('|')[0], "AUS (keine Funktion gewählt)");
    // The English translation is reloaded so later tests get English texts again.
    languageLayer().loadTranslation(globals().Language);
}

} // namespace
