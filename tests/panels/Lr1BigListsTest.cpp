/*
 * Checks the panel's two-pane list screen, recent playlists above and preset names below, opened
 * from the home screen with Left. Each list is drawn with its selected entry on the third row, and
 * a frame marks the pane being moved in. Plus and Minus move that pane's mark without touching the
 * main window, and Enter loads the marked playlist or recalls the marked preset. The fixture fails
 * any test that raises a message box at the computer.
 */
#include "Lr1ScreensFixture.h"

#include "core/seams/PresetListsChanged.h"
#include "panels/lr1/EA9710Display.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QFile>

using namespace lr1;

namespace {

QByteArray row27(const QByteArray &text)
{
    // Pads text with spaces to the 27-character row width; the text must be no longer than 27.
    return text + QByteArray(27 - text.size(), ' ');
}

// Four recent playlists, the third selected (only the first and the third exist, current
// playlists whose sounds are missing), and three presets, the first selected; one name of 27 and one of 28 characters.
class Lr1BigLists : public Lr1Screens
{
protected:
    void SetUp() override
    {
        Lr1Screens::SetUp();
        settingsStore().setFlag(SettingKey::DisplayLoadFailed, true);
        clearRecentPlaylists();
        for (const char *name : {"one", "two", "three", "four"}) {
            const QString path = file(QString::fromLatin1(name) + ".lum");
            paths << path;
            AddToPlaylistList(path, QString::fromLatin1(name) + ".lum");
        }
        // Only one and three get a real playlist file, so two and four are missing on disk.
        for (const int i : {0, 2})
            ASSERT_TRUE(QFile::copy(fixturePath("presets/readers/v17.lum"), paths[i]));
        selectPlaylistEntry(paths[2]);
        for (int i = 0; i < 3; ++i)
            Add_Scene();
        PresetList &list = sceneMemory().lbx_SceneMemory;
        list.items = QStringList{"Opening", kName27, kName28};
        list.ListIndex = 0;
        presetListsChanged();
    }
    void TearDown() override
    {
        for (const auto &m : ui.messages)
            ADD_FAILURE() << "a message box at the computer: " << m.text.toStdString();
        clearRecentPlaylists();
        Lr1Screens::TearDown();
    }
    void openLists()
    {
        start();
        ASSERT_TRUE(drawn());
        press(Left);
        ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 6);
    }
    // Rows step down by 12 in x from 292; the pointer row, 3, is read from 16 instead of 15.
    QByteArray playlistRow(int r) { return textAt(292 - 12 * (r - 1), r == 3 ? 16 : 15); }
    QByteArray presetRow(int r) { return textAt(169 - 12 * (r - 1), 16); }

    static constexpr const char *kName27 = "Act two, storm on the heath";
    static constexpr const char *kName28 = "Act three, the castle courts";
    QStringList paths;
};

TEST_F(Lr1BigLists, TheListsOpenAroundTheMainWindowsSelections)
{
    ASSERT_EQ(QByteArray(kName27).size(), 27);
    ASSERT_EQ(QByteArray(kName28).size(), 28);
    openLists();
    const lr1sim::Screen &s = shown();
    EXPECT_TRUE(s.has('N', 310, 5, 201, 235));
    EXPECT_TRUE(s.has('N', 187, 5, 6, 235));
    EXPECT_EQ(textAt(307, 15), " Playlists ");
    EXPECT_EQ(textAt(184, 15), " Preset Memory ");
    // The selected playlist, three, sits on the pointer row with its neighbours around it; the
    // selected preset, Opening, is the first, so the rows above it stay blank.
    EXPECT_EQ(playlistRow(1), row27("one"));
    EXPECT_EQ(playlistRow(2), row27("two"));
    EXPECT_EQ(textAt(268, 7), ">");
    EXPECT_EQ(playlistRow(3), row27("three"));
    EXPECT_EQ(playlistRow(4), row27("four"));
    for (int r = 5; r <= 8; ++r)
        EXPECT_EQ(playlistRow(r), row27("")) << r;
    EXPECT_EQ(presetRow(1), row27(""));
    EXPECT_EQ(presetRow(2), row27(""));
    EXPECT_EQ(textAt(145, 7), ">");
    EXPECT_EQ(presetRow(3), row27("Opening"));
    // A 27-character name fills its row exactly; the 28-character one is cut to 26 and ends in ~.
    EXPECT_EQ(presetRow(4), kName27);
    EXPECT_EQ(presetRow(5), QByteArray(kName28).left(26) + "~");
    for (int r = 6; r <= 14; ++r)
        EXPECT_EQ(presetRow(r), row27("")) << r;
    ASSERT_EQ(frames().size(), 1);
    // Only one frame, around the playlist pointer row, because the playlist pane is active at
    // first.
    EXPECT_TRUE(s.has('K', 266, 15, 278, 232));
}

TEST_F(Lr1BigLists, TheMarksMoveWithinTheirListsAndStopAtTheEnds)
{
    openLists();
    press(Plus);
    EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 250);
    EXPECT_EQ(playlistRow(3), row27("four"));
    qsizetype mark = markNow();
    // four is already the last entry, so a further Plus sends nothing to the display.
    press(Plus);   // the last playlist
    EXPECT_TRUE(since(mark).isEmpty());
    EXPECT_EQ(recentPlaylists().ListIndex, 2);   // nothing changes in the main window

    press(Down);
    EXPECT_TRUE(shown().has('K', 143, 15, 155, 232));
    EXPECT_EQ(frames().size(), 1);
    // Holding Plus starts the key-repeat timer at 400 ms; the next key stops it, and at least one
    // step has been taken by then.
    keys({Plus, 0});   // held on the presets
    ASSERT_TRUE(settle());
    const QTimer *repeat = remote->KeyRepeatTimer();
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 400);
    keys({109, 0});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(repeat->isActive());
    EXPECT_GE(EA9710Display().EA9710BigPresetIndex, 1);

    press(Down);   // back to the playlists
    EXPECT_TRUE(shown().has('K', 266, 15, 278, 232));
    EXPECT_EQ(frames().size(), 1);
    // Right leaves the lists for the home screen with no channel selected.
    press(Right);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_FALSE(EA9710Display().EA9710ChannelSelected);
    EXPECT_EQ(EA9710Display().EA9710SelectedChannel, 0);
}

TEST_F(Lr1BigLists, EnterRecallsTheMarkedPreset)
{
    openLists();
    press(Down);
    // From Opening, two steps mark the third preset, index 2.
    press(Plus);
    press(Plus);
    press(Enter);
    // Waits up to five seconds for the recall flag to clear before checking the result.
    ASSERT_TRUE(QTest::qWaitFor([] { return !globals().SceneRecalling; }, 5000));
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 2);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);   // the recall's home screen
}

TEST_F(Lr1BigLists, EnterLoadsTheMarkedPlaylistOnceAndAMissingOneLeavesTheShow)
{
    openLists();
    // From three, two Minus steps mark one, the first entry.
    press(Minus);
    press(Minus);
    press(Enter);
    // Selected in the main window as the program's own choice and loaded by the panel alone:
    // the main window's load would have reported the missing sounds at the computer.
    EXPECT_EQ(globals().PlaylistPath, paths[0]);
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cmbPlaylistList"))->currentIndex(), 0);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    const int presets = sceneMemory().lbx_SceneMemory.ListCount();

    press(Left);
    // Back on the lists, now centred on one, three steps reach four.
    for (int i = 0; i < 3; ++i)
        press(Plus);   // "four", whose file is not there
    const qsizetype mark = markNow();
    press(Enter);
    // The missing file is reported on the panel, while the loaded playlist, its presets and the
    // main window's selection stay as they were.
    EXPECT_TRUE(since(mark).contains("Z160,20,File missing or damaged"));
    EXPECT_EQ(globals().PlaylistPath, paths[0]);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListCount(), presets);
    EXPECT_EQ(recentPlaylists().ListIndex, 0);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 6);   // the lists again
}

TEST_F(Lr1BigLists, WithNothingSelectedThePointerRowIsBlankAndEnterDoesNothing)
{
    // Clearing both selections leaves both pointer rows empty.
    selectPlaylistEntry(QString());
    clearPresetList();
    openLists();
    EXPECT_EQ(playlistRow(3), row27(""));
    EXPECT_EQ(presetRow(3), row27(""));
    for (const int pane : {1, 2}) {
        if (pane == 2)
            press(Down);
        const qsizetype mark = markNow();
        press(Enter);
        EXPECT_TRUE(since(mark).isEmpty()) << pane;
        EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 6);
    }
    EXPECT_EQ(globals().PlaylistPath, QString());
}

} // namespace
