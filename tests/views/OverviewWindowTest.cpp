/*
 * Tests the overview window itself: Enter and Escape in the info box, which keys reach the main
 * window, how the window's place is stored in and read back from the user settings, and its menus
 * for presets, playlists, the current channel's sounds and the language. Menu entries are found by
 * object name and triggered directly, with file choices queued in ui.files beforehand. KeyRecorder
 * and MidiInput stand in for the main window and the MIDI input through seams().install. Tests
 * that install one put the main window or null back afterwards.
 */
#include "OverviewClickFixture.h"

#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/seams/TriggersSeam.h"
#include "language/LanguageLayer.h"
#include "presets/PlaylistWriter.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>

namespace {

// Keys the overview hands to the main window, as the main window gets them.
class KeyRecorder final : public MainWindowSeam
{
public:
    // One entry per key event, in order: the code received, with true for a press and false for a
    // release.
    std::vector<std::pair<int, bool>> keys;   // code, down
    void Form_KeyDown(int keyCode, int) override { keys.emplace_back(keyCode, true); }
    void Form_KeyUp(int keyCode, int) override { keys.emplace_back(keyCode, false); }
};

// A MIDI input that is open until the program closes it.
class MidiInput final : public TriggersSeam
{
public:
    bool open = true;
    int stops = 0;
    int starts = 0;
    // Reports open until MIDI_In_Stop closes it, and the counters show how often each call came.
    bool MidiInOpen() override { return open; }
    void MIDI_In_Stop() override { open = false; ++stops; }
    void MIDI_In_Start() override { open = true; ++starts; }
};

class OverviewWindow : public OverviewClick
{
protected:
    void choose(const char *name)
    {
        // Looks the action up among the overview's children and triggers it as a menu pick would.
        auto *a = overview().findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QLineEdit *infoBox() { return overview().findChild<QLineEdit *>("ovwInfoInput"); }
    void openInfoBox()
    {
        press(kChannel, OverviewColInfo);
        release(kChannel, OverviewColInfo);
        ASSERT_TRUE(infoBox()->isVisible());
    }
    QString infoCell() { return views->overviewModel().text(kChannel, OverviewColInfo); }
    QString stored(const char *name)
    {
        // Reads from the user section and returns "absent" when the key was never written.
        return settingsStore().readStored(SettingSection::User, QLatin1String(name), "absent");
    }
};

} // namespace

TEST_F(OverviewWindow, EnterCommitsOnlyAnOpenInfoBoxAndEscapeCommitsNothing)
{
    setChannelInfoText(kChannel, QStringLiteral("Bell"));
    // Kept to show that a commit changes only the edited channel.
    const QString other = channelModel().info[kOther].text;
    QLabel *label = form->findChild<QLabel *>(QStringLiteral("lblChannelInfo_%1").arg(kChannel));
    ASSERT_NE(label, nullptr);

    openInfoBox();
    infoBox()->setText(QString());
    QTest::keyClicks(infoBox(), "Door slam");
    // Escape closes the box and keeps the old text "Bell".
    QTest::keyClick(infoBox(), Qt::Key_Escape);
    EXPECT_FALSE(infoBox()->isVisible());
    EXPECT_EQ(infoCell(), "Bell");

    openInfoBox();
    infoBox()->setText(QString());
    QTest::keyClicks(infoBox(), "Door slam");
    // Return commits, so the overview cell and the main window's info label take the new text.
    QTest::keyClick(infoBox(), Qt::Key_Return);
    EXPECT_FALSE(infoBox()->isVisible());
    EXPECT_EQ(infoCell(), "Door slam");
    EXPECT_EQ(label->text(), "Door slam");
    EXPECT_EQ(channelModel().info[kOther].text, other);

    // With the box closed Enter does nothing.
    infoBox()->setText("stale");
    // Text left in the closed box must not reach the cell on Enter.
    QTest::keyClick(overview().grid(), Qt::Key_Return);
    EXPECT_EQ(infoCell(), "Door slam");
}

TEST_F(OverviewWindow, OnlyTheChannelKeysGoToTheMainWindow)
{
    KeyRecorder main;
    // The recorder takes the main window's place, so every key passed on is captured.
    seams().install(static_cast<MainWindowSeam *>(&main));
    for (QWidget *target : {static_cast<QWidget *>(overview().grid()),
                            static_cast<QWidget *>(&overview())}) {
        main.keys.clear();
        // Five keys are pressed on both the grid and the window, but only two are expected to
        // reach the main window, each as a press and then a release.
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F8, Qt::Key_F9, Qt::Key_F12, Qt::Key_A}) {
            QTest::keyPress(target, key);
            QTest::keyRelease(target, key);
        }
        const std::vector<std::pair<int, bool>> expected = {
            {112, true}, {112, false}, {119, true}, {119, false}};
        EXPECT_EQ(main.keys, expected);
    }
    // Puts the main window back as the key receiver.
    seams().install(static_cast<MainWindowSeam *>(form.get()));
}

TEST_F(OverviewWindow, TheOperatorsCloseKeepsThePlaceAndTheProgramsDoesNot)
{
    // No place stored: over the main window, with its size.
    form->setGeometry(40, 60, 700, 500);
    // Hiding and showing again makes the window place itself afresh.
    overview().hide();
    views->showOverview();
    EXPECT_EQ(overview().geometry(), form->geometry());

    overview().setGeometry(100, 120, 640, 480);
    overview().close();
    EXPECT_FALSE(overview().isVisible());
    // The close stores fifteen times the pixel values: top 120 becomes 1800, height 480 becomes
    // 7200, left 100 becomes 1500 and width 640 becomes 9600.
    EXPECT_EQ(stored("OverviewTop"), "1800");
    EXPECT_EQ(stored("OverviewHeight"), "7200");
    EXPECT_EQ(stored("OverviewLeft"), "1500");
    EXPECT_EQ(stored("OverviewWidth"), "9600");
    views->showOverview();
    EXPECT_EQ(overview().geometry(), QRect(100, 120, 640, 480));

    // "Close Window" does the same; the program's end stores nothing.
    overview().setGeometry(110, 130, 600, 400);
    choose("mnuCloseWindow");
    EXPECT_FALSE(overview().isVisible());
    // A left of 110 times fifteen gives 1650.
    EXPECT_EQ(stored("OverviewLeft"), "1650");
    views->showOverview();
    overview().move(300, 300);
    // Unloading hides the overview but stores nothing, so the left stays at 1650.
    views->unloadOverview();
    EXPECT_FALSE(overview().isVisible());
    EXPECT_EQ(stored("OverviewLeft"), "1650");

    // A broken height ends the placing: the top is applied, the rest stays.
    settingsStore().writeStored(SettingSection::User, "OverviewTop", "3000,0");
    settingsStore().writeStored(SettingSection::User, "OverviewHeight", "");
    overview().setGeometry(10, 20, 500, 300);
    views->showOverview();
    // The top "3000,0" comes out as 200 pixels, which is 3000 over fifteen. The empty height stops
    // the reading, so the left of 10, width of 500 and height of 300 set before remain.
    EXPECT_EQ(overview().geometry(), QRect(10, 200, 500, 300));
}

TEST_F(OverviewWindow, AStoredPlaceIsFittedInsideTheScreenItOpensOn)
{
    // The screen's free area, which every fitted place must lie within.
    const QRect free = overview().screen()->availableGeometry();
    struct Case
    {
        const char *why;
        QRect stored; // pixels
        bool keepsSize;
    };
    // A stored rectangle that is off the screen is moved inside it with its size kept. One larger
    // than the screen is shrunk as well, so only the moved cases check the size.
    const Case cases[] = {
        {"from a larger screen", QRect(0, 0, 1280, 781), false},
        {"from a screen no longer at the right", QRect(free.right() + 700, 100, 400, 300), true},
        {"above the screen's top", QRect(50, -400, 400, 300), true},
        {"taller than the screen", QRect(30, 20, 500, 3000), false},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.why);
        overview().hide();
        const int values[] = {t.stored.top(), t.stored.height(), t.stored.left(), t.stored.width()};
        for (int i = 0; i < 4; ++i) {
            const char *keys[] = {"OverviewTop", "OverviewHeight", "OverviewLeft", "OverviewWidth"};
            // Each pixel value is stored in twips via kTwipsPerPixel, as a close would store it.
            settingsStore().writeStored(SettingSection::User, QLatin1String(keys[i]),
                                        QString::number(values[i] * kTwipsPerPixel));
        }
        views->showOverview();
        const QRect shown = overview().geometry();
        EXPECT_TRUE(free.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        if (t.keepsSize) {
            EXPECT_EQ(shown.size(), t.stored.size());
        }
    }
}

TEST_F(OverviewWindow, PresetMenuStepsAndStopsAtTheLastPreset)
{
    // There are two presets and the second is current, so Next has nowhere to go.
    sceneMemory().lbx_SceneMemory.items = {"One", "Two"};
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    globals().CurrentScene = 1;
    sceneMemory().SceneMemory[1].SceneName = "Two";
    // Saving on change is on and the channel's info has changed since, yet stepping past the end
    // stores nothing.
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
    setChannelInfoText(kChannel, "changed since");
    choose("mnuNextPreset");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 1);
    EXPECT_EQ(globals().CurrentScene, 1);
    // Not even the current preset was stored.
    EXPECT_NE(sceneMemory().SceneMemory[1].Channel[kChannel].ChannelInfo.trimmed(),
              "changed since");
    choose("mnuPreviousPreset");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 0);
    // Previous steps back to the first preset.
    EXPECT_EQ(globals().CurrentScene, 0);
}

TEST_F(OverviewWindow, LoadPlaylistTakesEveryFileChosenAndLoadsTheLast)
{
    // Writes two playlists to disk to choose from.
    ASSERT_TRUE(Save_Playlist_To_Disk(file("first.lum"), true));
    ASSERT_TRUE(Save_Playlist_To_Disk(file("second.lum"), true));
    MidiInput midi;
    seams().install(static_cast<TriggersSeam *>(&midi));
    // Both files are offered in one choice. The second should end up loaded, and both should
    // appear in the recent list.
    ui.files.push_back(ui::FileChoice{{file("first.lum"), file("second.lum")}, 1});
    choose("mnuLoadPlaylist");
    seams().install(static_cast<TriggersSeam *>(nullptr));
    EXPECT_EQ(globals().PlaylistPath, file("second.lum"));
    const QStringList recent(recentPlaylists().PlaylistPaths.begin(), recentPlaylists().PlaylistPaths.end());
    EXPECT_TRUE(recent.contains(file("first.lum"))) << qPrintable(recent.join(' '));
    EXPECT_TRUE(recent.contains(file("second.lum")));
    // The MIDI input is stopped once for the load and opened again afterwards.
    EXPECT_EQ(midi.stops, 1);
    EXPECT_TRUE(midi.open);
}

TEST_F(OverviewWindow, SoundMenuActsOnTheCurrentRowsChannel)
{
    // The sound menu acts on the overview's current channel, which is set here.
    overview().setCurrentChannel(kChannel);
    // Load sound: appended at the end and loaded; the MIDI input reopened.
    const QString added = sound(QStringLiteral("intro.aiff"));
    MidiInput midi;
    seams().install(static_cast<TriggersSeam *>(&midi));
    // One file is chosen. The channel already had one sound, so the new one becomes row 1 and the
    // current row.
    ui.files.push_back(ui::FileChoice{{added}, 0});
    choose("mnuChannelLoadSound");
    seams().install(static_cast<TriggersSeam *>(nullptr));
    const SoundList &list = channelModel().lstSoundlist[kChannel];
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.rows[1].path, added);
    EXPECT_EQ(list.ListIndex, 1);
    EXPECT_EQ(midi.stops, 1);
    EXPECT_TRUE(midi.open);

    // Remove start offset: only a channel with one; the displays follow.
    SetStartOffset(kChannel, 4000);
    choose("mnuChannelRemoveStartOffset");
    EXPECT_EQ(channelModel().ChannelStartOffset[kChannel], 0);

    choose("mnuChannelRemoveAllSounds");
    EXPECT_EQ(channelModel().lstSoundlist[kChannel].ListCount(), 0);
    // Removing all sounds empties only the current channel; the other channel keeps its one sound.
    EXPECT_EQ(channelModel().lstSoundlist[kOther].ListCount(), 1);
}

TEST_F(OverviewWindow, MenusInTheCurrentLanguageAndOpeningOneHidesTheSelectors)
{
    auto *view = overview().findChild<QMenu *>("mnuView");
    ASSERT_NE(view, nullptr);
    // Captions are English first, German after SetLanguageCaptions, then English again.
    EXPECT_EQ(view->title(), "View");
    globals().Language = "deutsch";
    languageLayer().SetLanguageCaptions();
    EXPECT_EQ(view->title(), "Ansicht");
    EXPECT_EQ(overview().findChild<QAction *>("mnuCloseWindow")->text(), "Fenster schliessen");
    globals().Language = "english";
    languageLayer().SetLanguageCaptions();
    EXPECT_EQ(view->title(), "View");
    auto *onTop = overview().findChild<QAction *>("mnuOverviewAlwaysOnTop");
    // The always-on-top entry is both hidden and disabled.
    EXPECT_FALSE(onTop->isVisible());
    EXPECT_FALSE(onTop->isEnabled());

    openInfoBox();
    // Emitting aboutToShow stands for opening the View menu, which must hide the open info box.
    emit view->aboutToShow();
    EXPECT_FALSE(infoBox()->isVisible());
}
