/*
 * Tests that press the panel's keys (arrows, Enter, Cancel, plus/minus) through the Ld1Screen
 * fixture, then check the screen number, the current channel, the files on disk and the engine
 * state that result. A local Window fills the main-window seam. SetUp installs it and TearDown
 * removes it before the base teardown. It records what the show's events report: the selection,
 * slider percents, time texts, sounds clicked, devices picked and list removals. Each test reads
 * those records after a key to see what reached the window. mainScreen starts a case from a drawn
 * main screen with a chosen layout and channel.
 */
#include "Ld1Fixture.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/RemoteFileBrowser.h"
#include "core/ShowEvents.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistWriter.h"
#include "presets/RecentPlaylists.h"
#include "support/MovedPosition.h"
#include "support/SelectedChannel.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The main window's side the keys reach: its channel selection, slider and time texts.
class Window final : public MainWindowSeam
{
public:
    // Every connection uses m_following as its context object, so Qt drops them all when the
    // Window is destroyed, and no event reaches a dead recorder.
    Window()
    {
        // The sounds loaded, channel by channel.
        QObject::connect(&showEvents(), &ShowEvents::soundChanged, &m_following,
                         [this](int channel, const SoundChange &) { clicked.push_back(channel); });
        // Keeps, per channel, only the latest time texts and slider percent; a later notification
        // overwrites an earlier one.
        followMovedPosition(
            m_following,
            [this](int channel, const QString &position, const QString &duration) {
                times[channel] = {position, duration};
            },
            [this](int channel, int percent) { slider[channel] = percent; });
        // One-based, so tests compare it with the expected channel, while CurrentChannel is
        // compared with that number minus one.
        followSelection(m_following, [this](int oneBased) { selected = oneBased; });
        // The output the channel's controls moved it to, by its place in the device list.
        QObject::connect(&showEvents(), &ShowEvents::channelSettingsChanged, &m_following,
                         [this](int channel, ChannelSetting what) {
                             // Only output changes are recorded; volume, pan and other settings
                             // pass through.
                             if (what != ChannelSetting::Output)
                                 return;
                             const std::vector<QString> &names = lmaEngine().DeviceNames;
                             // The search skips the list's first entry and the result is shifted
                             // down by one, so the first entry after it counts as 0. With names
                             // {first, "Stage", "Foyer"}, Foyer is recorded as 1 and Stage as 0. A
                             // name not found gives names.size() - 1.
                             const auto at = std::find(names.begin() + 1, names.end(),
                                                       lmaEngine().ChannelAudio[channel].DeviceName);
                             devicePicked.push_back(int(at - names.begin()) - 1);
                         });
    }
    // The list emptied by the removal: the window shows the channel without a sound.
    void RemoveSoundsFromList(int channel) override { removedFrom = channel; }
    // Stays 0 until a selection is reported.
    int selected = 0;
    std::vector<int> devicePicked;
    std::vector<int> clicked;
    std::map<int, int> slider;
    std::map<int, std::pair<QString, QString>> times;
    // Stays -1 until RemoveSoundsFromList is called.
    int removedFrom = -1;

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

} // namespace

class Ld1Keys : public Ld1Screen
{
protected:
    void SetUp() override
    {
        Ld1Screen::SetUp();
        // Installed after the base setup, so the window is in place before any key is pressed.
        seams().install(&window);
    }
    void TearDown() override
    {
        // The seam is cleared before the base teardown, so nothing left running can reach the
        // Window member, which dies with the fixture.
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        Ld1Screen::TearDown();
    }
    // channel is one-based; CurrentChannel holds it zero-based. The final sent() drains the
    // main-screen drawing, so each case's later output is only its key's.
    void mainScreen(int layout, int channel)
    {
        setLayout(layout);
        globals().CurrentChannel = channel - 1;
        globals().DM500Screen = 1;
        panel.DM500FollowSelectedChannel(channel, false);
        sent();
    }
    Window window;
};

// Each case starts on the main screen at a layout and one-based channel, presses one arrow and
// expects the new channel. In layout 2, Down from 8 wraps to 1 and Up from 9 wraps to 16. Right
// from 27 reaches 3 and Left from 3 comes back to 27.
TEST_F(Ld1Keys, TheMainScreenKeysStepTheChannelWithinItsGroupOrAcrossTheBanks)
{
    struct Case
    {
        int layout, from;
        enum { Left, Right, Up, Down } key;
        int to;
    };
    const Case cases[] = {
        {2, 8, Case::Down, 1},  {2, 9, Case::Up, 16},   {2, 27, Case::Right, 3},
        {2, 3, Case::Left, 27}, {0, 5, Case::Up, 8},    {0, 30, Case::Right, 2},
        {5, 32, Case::Right, 8}, {4, 17, Case::Down, 18},
    };
    for (const Case &c : cases) {
        // Names the failing case's layout and start channel, since every case runs in one test.
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " from " << c.from);
        mainScreen(c.layout, c.from);
        switch (c.key) {
        case Case::Left: panel.DM500KeyLeftRight(false); break;
        case Case::Right: panel.DM500KeyLeftRight(true); break;
        case Case::Up: panel.DM500KeyUpDown(true); break;
        case Case::Down: panel.DM500KeyUpDown(false); break;
        }
        sent();
        EXPECT_EQ(globals().CurrentChannel, c.to - 1);
        EXPECT_EQ(window.selected, c.to);
        // The visible range must hold the new channel, so a step into another bank scrolls the
        // view to it.
        EXPECT_LE(panel.DM500FirstVisibleChannel, c.to);
        EXPECT_GE(panel.DM500LastVisibleChannel, c.to);
        // Arrow keys move the channel without leaving the main screen.
        EXPECT_EQ(globals().DM500Screen, 1);
    }
    // Checked once after all cases: the simulator saw no malformed output from any of them.
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

// Each case sets a screen, optionally presses Enter and checks where it lands, then resets to the
// screen and presses Cancel. Screen 100 is in neither table, so both keys leave it where it is.
TEST_F(Ld1Keys, EnterAndCancelLeadFromEachScreenWhereTheTableSays)
{
    setLayout(2);
    globals().CurrentChannel = 10;
    // Gives channel 11 a one-sound list, so Cancel on a screen that removes sounds has a row to
    // take; it is expected empty at the end.
    channelModel().lstSoundlist[10] = SoundList{{SoundRow{QStringLiteral("/a.wav"), "a"}}, 0};
    struct Case
    {
        int screen;
        int afterEnter;   // -1: Enter not tried here
        int afterCancel;
    };
    const Case cases[] = {
        {1, 1, 1}, {3, 1, 1}, {7, 1, 1}, {9, 1, 1}, {12, -1, 1}, {13, -1, 1},
        {11, -1, 1}, {21, 21, 1}, {22, 22, 1}, {100, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        // Enter is tried first, because it may change the channel or screen, which the reset below
        // then undoes for Cancel.
        if (c.afterEnter >= 0) {
            globals().DM500Screen = c.screen;
            panel.DM500KeyEnter();
            EXPECT_EQ(globals().DM500Screen, c.afterEnter);
        }
        // Cancel is tried from channel 11 on every screen, whatever an Enter selected (a new
        // playlist selects channel 1).
        globals().CurrentChannel = 10;
        globals().DM500Screen = c.screen;
        // Drains earlier output, so the sent() after Cancel holds only what Cancel drew.
        sent();
        panel.DM500KeyCancel();
        EXPECT_EQ(globals().DM500Screen, c.afterCancel);
        // When Cancel leaves the screen, the main screen shows the bank holding channel 11, which
        // in layout 2 starts at channel 9, with the '>' mark at row 3, column 2.
        if (c.afterCancel != c.screen) {
            // The bank that holds the current channel, with its mark.
            sent();
            EXPECT_EQ(panel.DM500FirstVisibleChannel, 9);
            EXPECT_EQ(sim.rowText(3).at(2), QChar(u'>'));
        }
    }
    // Remove sound asked of the current channel's list.
    EXPECT_EQ(window.removedFrom, 10);
    EXPECT_EQ(channelModel().lstSoundlist[10].ListCount(), 0);

    // Switched off, neither key does anything.
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    globals().DM500Screen = 3;
    panel.DM500KeyEnter();
    panel.DM500KeyCancel();
    EXPECT_EQ(globals().DM500Screen, 3);
    EXPECT_TRUE(silent());
}

// Uses a temporary folder as the playlist folder, with an existing Show.lum holding "old" so that
// overwriting can be seen in its bytes.
TEST_F(Ld1Keys, SaveAsAsksBeforeReplacingTheExactFileAndRefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir shows;
    globals().PlaylistFolder = shows.path() + u'/';
    const QString existing = shows.filePath(QStringLiteral("Show.lum"));
    writeFileBytes(existing, "old");
    // Opens the save-as dialog on a cleared playlist name, types the name padded to the 40-column
    // edit buffer and sets screen 11, the dialog, so Enter is read as a confirmation of that name.
    auto type = [&](const QString &name) {
        globals().PlaylistName.clear();
        panel.DM500ShowSavePlaylistAs();
        panel.DM500EditBuffer = name.leftJustified(40);
        globals().DM500Screen = 11;
    };

    // Safety on and the file there: the question; Cancel keeps the file.
    settingsStore().setFlag(SettingKey::DM500SafetyMode, true);
    type(QStringLiteral("Show"));
    panel.DM500KeyEnter();
    // Screen 12 is the overwrite question.
    EXPECT_EQ(globals().DM500Screen, 12);
    panel.DM500KeyCancel();
    EXPECT_EQ(fileBytes(existing), "old");

    // Only the exact name exists: "show" is another file, saved without a question.
    type(QStringLiteral("show"));
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_TRUE(QFile::exists(shows.filePath(QStringLiteral("show.lum"))));
    EXPECT_EQ(fileBytes(existing), "old");
    // The stored playlist name gets the .lum extension that the typed name lacked.
    EXPECT_EQ(globals().PlaylistName, QStringLiteral("show.lum"));

    // Enter on the question saves over it.
    type(QStringLiteral("Show"));
    panel.DM500KeyEnter();
    ASSERT_EQ(globals().DM500Screen, 12);
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_NE(fileBytes(existing), "old");
    // After the overwrite, the playlist path points at the replaced file.
    EXPECT_EQ(globals().PlaylistPath, existing);

    // Safety off: replaced without a question.
    writeFileBytes(existing, "old");
    settingsStore().setFlag(SettingKey::DM500SafetyMode, false);
    type(QStringLiteral("Show"));
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_NE(fileBytes(existing), "old");

    // A blank name or one that is not a plain name: the dialog again, nothing written.
    const QStringList before = QDir(shows.path()).entryList(QDir::Files);
    // Blank, ".", "..", a path that climbs and one with a separator: each must be refused.
    for (const QString &name : {QStringLiteral("   "), QStringLiteral(".."), QStringLiteral("../up"),
                                QStringLiteral("a/b"), QStringLiteral(".")}) {
        SCOPED_TRACE(name.toStdString());
        globals().PlaylistName = QStringLiteral("Show.lum");
        type(name);
        // Set after type() clears it, because the refusal reopens the dialog with the current
        // playlist name, which shows in the buffer as "Show" without its extension.
        globals().PlaylistName = QStringLiteral("Show.lum");
        panel.DM500KeyEnter();
        EXPECT_EQ(globals().DM500Screen, 11);
        EXPECT_EQ(panel.DM500EditBuffer, QStringLiteral("Show").leftJustified(40));
    }
    EXPECT_EQ(QDir(shows.path()).entryList(QDir::Files), before);
    // Nothing was written one level above the folder by "../up".
    EXPECT_FALSE(QFile::exists(QDir(shows.path()).filePath(QStringLiteral("../up.lum"))));
}

// Renaming must change both the visible preset list and the scene memory entry at the same index.
TEST_F(Ld1Keys, RenameNamesTheSelectedPresetInBothListsOrDoesNothingWithoutOne)
{
    PresetList &list = sceneMemory().lbx_SceneMemory;
    list.items = {QStringLiteral("Opening"), QStringLiteral("Storm")};
    list.ListIndex = 1;
    panel.DM500ShowRenamePreset();
    EXPECT_EQ(globals().DM500Screen, 13);
    // The dialog opens with the selected preset's name padded to 40 columns.
    EXPECT_EQ(panel.DM500EditBuffer, QStringLiteral("Storm").leftJustified(40));
    panel.DM500EditBuffer = QStringLiteral("Thunder").leftJustified(40);
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_EQ(list.items[1], QStringLiteral("Thunder"));
    EXPECT_EQ(sceneMemory().SceneMemory[1].SceneName, QStringLiteral("Thunder"));

    // A blank name: the dialog again with the name as it stands.
    panel.DM500ShowRenamePreset();
    panel.DM500EditBuffer = QString(40, u' ');
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 13);
    EXPECT_EQ(panel.DM500EditBuffer, QStringLiteral("Thunder").leftJustified(40));

    // No preset selected: nothing.
    list.ListIndex = -1;
    panel.DM500EditBuffer = QStringLiteral("Other").leftJustified(40);
    panel.DM500KeyEnter();
    EXPECT_EQ(list.items, (QStringList{QStringLiteral("Opening"), QStringLiteral("Thunder")}));
}

// Plays a preview on its own channel and checks that Enter cues the current channel paused at the
// preview's position.
TEST_F(Ld1Keys, EnterOnThePreviewCuesTheChannelPausedAtThePreviewsPlace)
{
    load(0, QStringLiteral("Long"), 100);
    // The preview plays on the same device as channel 1.
    lmaEngine().ChannelAudio[kPreviewChannel].Device = lmaEngine().ChannelAudio[0].Device;
    // 80 s of silence, 640000 mono samples at 8000 per second, so positions map to whole seconds.
    const QString preview = writeWav(dir.filePath(QStringLiteral("p.wav")), 1, 8000 * 80,
                                     [](int) { return qint16(0); }, 8000);
    ASSERT_TRUE(LMA__Channel_Load_Sound(kPreviewChannel, preview));
    ASSERT_TRUE(LMA__Channel_Play(kPreviewChannel, true, false));
    globals().CurrentChannel = 0;
    lmaEngine().ChannelAudio[0].Volume = 77;
    // With CountDown set, the second time text counts what remains: at 20 s of 80 it reads
    // 00:01:00.
    settingsStore().setFlag(SettingKey::CountDown, true);

    // Refused: a disk file, under a second, past the channel's end. Nothing moves.
    struct Refusal
    {
        bool fromDisk;
        int second;
    };
    // A disk preview at 20 s, then a non-disk preview at 0 s. The last case leaves
    // DM500PreviewFromDisk false for the rest of the test.
    for (const Refusal r : {Refusal{true, 20}, Refusal{false, 0}}) {
        panel.DM500PreviewFromDisk = r.fromDisk;
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, r.second));
        globals().DM500Screen = 10;
        panel.DM500KeyEnter();
        EXPECT_EQ(globals().DM500Screen, 10);
        EXPECT_FALSE(LMA__Channel_IsPaused(0));
        // No position was reported to the window, so nothing was cued.
        EXPECT_TRUE(window.slider.empty());
    }
    // Channel 2 is selected with the preview at 20 s, beyond that channel's end, which is the
    // third refusal.
    load(1, QStringLiteral("Short"), 10);
    globals().CurrentChannel = 1;
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 20));
    panel.DM500KeyEnter();
    EXPECT_FALSE(LMA__Channel_IsPaused(1));
    EXPECT_TRUE(window.slider.empty());

    // At 20 s of 80: a quarter, the channel paused there at its own volume, pause mode on.
    globals().CurrentChannel = 0;
    panel.DM500KeyEnter();
    // 20 s of the preview's 80 gives 20 * 100 / 80 = 25 percent.
    EXPECT_EQ(window.slider[0], 25);
    EXPECT_EQ(window.times[0], std::pair(QStringLiteral("00:00:20"), QStringLiteral("00:01:00")));
    EXPECT_TRUE(LMA__Channel_IsPaused(0));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 20);
    // Cueing keeps the channel's own volume of 77 rather than the preview's.
    EXPECT_EQ(lmaEngine().ChannelAudio[0].Volume, 77);
    EXPECT_TRUE(modeFlag(channelModel().modes[0], PlayMode::Pause));
    EXPECT_EQ(globals().DM500Screen, 10);

    // Cancel stops the preview and goes back to the main screen.
    panel.DM500KeyCancel();
    EXPECT_FALSE(LMA__Channel_IsPlaying(kPreviewChannel));
    EXPECT_EQ(globals().DM500Screen, 1);
}

TEST_F(Ld1Keys, OnTheListScreensEnterTakesTheListedFileAndPlusMinusStopAtTheEnds)
{
    QTemporaryDir sounds;
    // Show.LUM has a capitalised extension, so it shows in the playlist list but Enter does not
    // take it.
    for (const char *name : {"a.wav", "take.wav", "Show.LUM"})
        writeFileBytes(QDir(sounds.path()).filePath(QLatin1String(name)), "x");
    settingsStore().setText(SettingKey::DefaultSoundPath, sounds.path());
    settingsStore().setText(SettingKey::DefaultPlayListDir, sounds.path());
    globals().CurrentChannel = 2;
    SoundList &list = channelModel().lstSoundlist[2];
    // Two rows in channel 3's list, the first selected, for the plus/minus bounds on screen 3.
    list.rows = {{QStringLiteral("/s/x.wav"), QStringLiteral("x"), false},
                 {QStringLiteral("/s/y.wav"), QStringLiteral("y"), false}};
    list.ListIndex = 0;

    // Screen 3: minus on the first sound changes nothing, plus selects the next one.
    globals().DM500Screen = 3;
    panel.DM500KeyPlusMinus(false);
    EXPECT_EQ(list.ListIndex, 0);
    // Minus at the first row changes nothing, so no sound-changed event fires.
    EXPECT_TRUE(window.clicked.empty());
    panel.DM500KeyPlusMinus(true);
    EXPECT_EQ(list.ListIndex, 1);
    EXPECT_EQ(window.clicked, std::vector<int>{2});
    // Plus at the last row stays there.
    panel.DM500KeyPlusMinus(true);
    EXPECT_EQ(list.ListIndex, 1);
    list.ListIndex = 0;
    window.clicked.clear();

    // Screen 4: take.wav, the second file listed, goes in after the selected row.
    panel.DM500DrawSoundDirectory(true);
    panel.DM500KeyPlusMinus(true);
    ASSERT_EQ(panel.DM500ChosenFile(), QDir(sounds.path()).filePath(QStringLiteral("take.wav")));
    // take.wav is inserted after the selected row 0, so it becomes row 1 and the new selection,
    // and y moves to row 2. One click event is reported.
    panel.DM500KeyEnter();
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.rows[1].path, QDir(sounds.path()).filePath(QStringLiteral("take.wav")));
    EXPECT_EQ(list.rows[1].name, QStringLiteral("take.wav"));
    EXPECT_EQ(list.rows[2].name, QStringLiteral("y"));
    EXPECT_EQ(list.ListIndex, 1);
    EXPECT_EQ(window.clicked, std::vector<int>{2});
    // The file list stays open, so several files can be added in turn.
    EXPECT_EQ(globals().DM500Screen, 4);

    // Screen 5: a playlist whose extension is in capitals is no playlist here.
    panel.DM500DrawPlaylistDirectory(true);
    ASSERT_TRUE(panel.DM500ChosenFile().endsWith(QLatin1String("Show.LUM")));
    const QString before = globals().PlaylistPath;
    panel.DM500KeyEnter();
    EXPECT_EQ(globals().DM500Screen, 5);
    EXPECT_EQ(globals().PlaylistPath, before);

    // Only a playlist that loaded joins the recent list: a damaged one is never a quick-save
    // target.
    QTemporaryDir shows;
    const QString broken = QDir(shows.path()).filePath(QStringLiteral("broken.lum"));
    const QString good = QDir(shows.path()).filePath(QStringLiteral("good.lum"));
    // A recognised header followed by text that is no playlist, so loading it fails.
    writeFileBytes(broken, "Fileformat 17\r\nnot a playlist");
    ASSERT_TRUE(Save_Playlist_To_Disk(good, true));
    settingsStore().setText(SettingKey::DefaultPlayListDir, shows.path());
    // Starts with an empty recent list, so any entry comes from the Enters below.
    clearRecentPlaylists();
    panel.DM500DrawPlaylistDirectory(true);
    // broken.lum sorts before good.lum, so it is listed first.
    ASSERT_EQ(panel.DM500ChosenFile(), broken);
    panel.DM500KeyEnter();
    EXPECT_TRUE(recentPlaylists().items.isEmpty());
    // Puts the panel back on the playlist list so plus steps to the next file.
    globals().DM500Screen = 5;
    panel.DM500KeyPlusMinus(true);
    ASSERT_EQ(panel.DM500ChosenFile(), good);
    panel.DM500KeyEnter();
    // The recent list shows the name without its extension and keeps the full path beside it.
    EXPECT_EQ(recentPlaylists().items, QStringList{QStringLiteral("good")});
    EXPECT_EQ(recentPlaylists().PlaylistPaths[0], good);
}

// Option page 1 steps the channel round all 32; page 2 moves between its rows and changes values
// within their limits.
TEST_F(Ld1Keys, TheOptionPagesStepTheChannelRoundAndTheValuesToTheirLimits)
{
    load(0, QStringLiteral("Rain"));
    globals().CurrentChannel = 0;
    panel.DM500DrawChannelOptionsPage1(1, true);
    // Left from channel 1 wraps to channel 32, index 31; Right wraps back to index 0.
    panel.DM500KeyLeftRight(false);
    EXPECT_EQ(globals().CurrentChannel, 31);
    EXPECT_EQ(window.selected, 32);
    panel.DM500KeyLeftRight(true);
    EXPECT_EQ(globals().CurrentChannel, 0);

    panel.DM500DrawChannelOptionsPage2(1, true);
    ASSERT_EQ(globals().DM500Screen, 22);
    // Down (false) moves through rows 3, 5, 7 and wraps; up walks them back, as the expected
    // sequence shows.
    panel.DM500OptionRow = 3;
    std::vector<int> rows;
    for (const bool up : {false, false, false, true, true, true}) {
        panel.DM500KeyUpDown(up);
        rows.push_back(panel.DM500OptionRow);
    }
    EXPECT_EQ(rows, (std::vector<int>{5, 7, 3, 7, 5, 3}));

    ChannelAudioRecord &audio = lmaEngine().ChannelAudio[0];
    struct Case
    {
        int row, from;
        bool plus;
        int to;
    };
    // Pan (row 7) steps by 10 and a step past ±100 is refused, not clamped: 95 plus stays 95.
    // Volume (row 5) steps by 1 within 0 to 100.
    const Case cases[] = {{7, 95, true, 95}, {7, 95, false, 85}, {7, -100, false, -100},
                          {5, 100, true, 100}, {5, 0, false, 0}, {5, 50, true, 51}};
    for (const Case &c : cases) {
        panel.DM500OptionRow = c.row;
        // Binds to the field the row edits, so one check serves both rows.
        int &value = c.row == 7 ? audio.Pan : audio.Volume;
        value = c.from;
        panel.DM500KeyPlusMinus(c.plus);
        EXPECT_EQ(value, c.to) << c.row << " " << c.from << (c.plus ? " plus" : " minus");
    }

    // The device row walks the device list without wrap and moves the channel with it; the
    // device line shows where it plays.
    panel.DM500OptionRow = 3;
    ASSERT_EQ(audio.DeviceName, QStringLiteral("Stage"));
    // Minus on the first device neither moves the channel nor reports an output change.
    panel.DM500KeyPlusMinus(false);
    EXPECT_EQ(audio.DeviceName, QStringLiteral("Stage"));
    EXPECT_TRUE(window.devicePicked.empty());
    panel.DM500KeyPlusMinus(true);
    EXPECT_EQ(audio.DeviceName, QStringLiteral("Foyer"));
    panel.DM500KeyPlusMinus(true);
    // Plus on the last device stays on Foyer, so only the first plus was reported.
    EXPECT_EQ(audio.DeviceName, QStringLiteral("Foyer"));
    EXPECT_EQ(window.devicePicked, std::vector<int>{1});
    sent();
    // Row 3 of the redrawn page names the new device.
    EXPECT_TRUE(sim.rowText(3).contains(QStringLiteral("Foyer"))) << sim.rowText(3).toStdString();
    panel.DM500KeyPlusMinus(false);
    EXPECT_EQ(audio.DeviceName, QStringLiteral("Stage"));
    // Back on Stage, which the recorder counts as 0.
    EXPECT_EQ(window.devicePicked, (std::vector<int>{1, 0}));
    sent();
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}
