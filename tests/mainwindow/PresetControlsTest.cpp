/*
 * Tests the main window's preset list and playlist controls: pressing a preset recalls it, Alt and
 * the arrow keys only move the selection, and the step buttons move from the selection and recall.
 * It also covers the frames disabled during a recall, the context menu, Delete, the New dialog's
 * boxes, the recent playlist box, Save without a name and the list font. SetUp resets scene memory
 * and the recent playlists, turns off SavePresetsOnChange and finds the list, box and menu by
 * object name; TearDown unloads the New dialog. presets() makes named presets through Add_Scene
 * and leaves the first one selected and current.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "core/ConfigPaths.h"
#include "presets/InitPlaylist.h"
#include "presets/PlaylistWriter.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

class PresetControls : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        clearRecentPlaylists();
        settingsStore().setFlag(SettingKey::SavePresetsOnChange, false);
        list = form->findChild<QListWidget *>("lbx_SceneMemory");
        combo = form->findChild<QComboBox *>("cmbPlaylistList");
        menu = form->findChild<QMenu *>("mnuPlayList");
    }
    void TearDown() override
    {
        unloadInitPlaylist();
        MainRoad::TearDown();
    }
    // Presets as Add_Scene makes them, renamed, the first one selected and current.
    void presets(const QStringList &names)
    {
        for (const QString &name : names) {
            // Add_Scene selects the preset it adds, so ListIndex points at the new one.
            Add_Scene();
            PresetList &l = sceneMemory().lbx_SceneMemory;
            l.items[l.ListIndex] = name;
            // The list item and the scene entry are renamed together so they keep the same name.
            sceneMemory().SceneMemory[l.ListIndex].SceneName = name;
        }
        sceneMemory().lbx_SceneMemory.ListIndex = 0;
        globals().CurrentScene = 0;
        // Carries the model's list and selection to the widget.
        form->presetListChanged();
    }
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    void pressItem(int row, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = {})
    {
        // Presses go to the viewport, at the centre of the item's rectangle.
        QTest::mousePress(list->viewport(), button, modifiers,
                          list->visualItemRect(list->item(row)).center());
    }
    template<typename W>
    W *control(const char *name) const
    {
        return form->findChild<W *>(QLatin1String(name));
    }

    QListWidget *list = nullptr;
    QComboBox *combo = nullptr;
    QMenu *menu = nullptr;
};

} // namespace

TEST_F(PresetControls, TheListShowsThePresetsAndAPressRecallsTheOneUnderThePointer)
{
    presets({"Prologue", "Storm", "Finale"});
    EXPECT_EQ(shown(), (QStringList{"Prologue", "Storm", "Finale"}));
    EXPECT_EQ(list->currentRow(), 0);

    // A press selects preset 2 and recalls it, so list index, current scene and row all become 2.
    pressItem(2);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 2);
    EXPECT_EQ(globals().CurrentScene, 2);
    EXPECT_EQ(list->currentRow(), 2);

    // Alt only moves the selection.
    pressItem(1, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(globals().CurrentScene, 2);

    // The buttons step from the selection; their right button does nothing.
    QTest::mousePress(control<QPushButton>("cmdNextScene"), Qt::RightButton);
    EXPECT_EQ(list->currentRow(), 1);
    // Previous steps from the selected row 1 to row 0 and recalls that preset.
    QTest::mouseClick(control<QPushButton>("cmdPreviousScene"), Qt::LeftButton);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(globals().CurrentScene, 0);
}

// While a preset is recalled neither a preset nor a playlist can be picked.
TEST_F(PresetControls, ThePlaylistFrameIsOffWhileAPresetIsRecalled)
{
    presets({"Prologue", "Storm"});
    auto *playlist = control<QGroupBox>("frmPlaylist");
    auto *scenes = control<QGroupBox>("frmScene");
    // Stays empty unless the queued call runs while the recall is waiting.
    std::optional<std::pair<bool, bool>> during;
    // Runs in the first wait of the recall.
    QMetaObject::invokeMethod(
        form.get(),
        [&] { during = std::make_pair(playlist->isEnabled(), scenes->isEnabled()); },
        Qt::QueuedConnection);
    // The recall's wait handles the queued call, which records both frames as disabled.
    pressItem(1);
    ASSERT_TRUE(during.has_value());
    EXPECT_FALSE(during->first);
    EXPECT_FALSE(during->second);
    EXPECT_EQ(globals().CurrentScene, 1);
    // Once the recall ends, both frames are enabled again.
    EXPECT_TRUE(playlist->isEnabled());
    EXPECT_TRUE(scenes->isEnabled());
}

TEST_F(PresetControls, TheRightButtonOpensThePresetMenuEvenOnAnEmptyList)
{
    // The point is on an empty list, so no item is under it.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // The menu opens but nothing is recalled: the current scene stays −1.
    EXPECT_EQ(globals().CurrentScene, -1);
}

TEST_F(PresetControls, DeleteInTheListAsksAndRemovesTheSelectedPreset)
{
    presets({"A", "B"});
    controlsOwnKeys(*form);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down); // keys move the selection and recall nothing
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 1);
    EXPECT_EQ(globals().CurrentScene, 0);

    // Delete asks through a message, then removes "B", the selected preset, not the current one.
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Delete this Preset from the list");
    EXPECT_EQ(shown(), QStringList{"A"});
}

TEST_F(PresetControls, TheNewButtonEmptiesWhatTheTickedBoxesSay)
{
    presets({"A", "B"});
    // A sound row on channel 4 shows whether the sounds were kept.
    setRows(4, {sound("a.wav")});
    // All three boxes start ticked.
    InitPlaylist *dialog = initPlaylistDialog();
    EXPECT_TRUE(dialog->chkInitPresets->isChecked());
    EXPECT_TRUE(dialog->chkDeleteSounds->isChecked());
    EXPECT_TRUE(dialog->chkClearPlaylists->isChecked());

    // The queued call runs inside the dialog's own event loop after the click opens it, so it can
    // untick a box and press OK.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->chkDeleteSounds->setChecked(false);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>("cmd_NewPlaylist"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // The presets are reset to one "New Preset" while the unticked box keeps channel 4's sound.
    EXPECT_EQ(shown(), QStringList{"New Preset"});
    EXPECT_EQ(channelModel().lstSoundlist[4].ListCount(), 1);
    EXPECT_EQ(dialog->windowTitle(), "Initialising...");

    // Cancel changes nothing; the boxes keep their last state.
    Add_Scene();
    QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(dialog->btnCancel, Qt::LeftButton); });
    QTest::mouseClick(control<QPushButton>("cmd_NewPlaylist"), Qt::LeftButton);
    EXPECT_EQ(shown().size(), 2);
    // Cancel left the box unticked, as the first run left it.
    EXPECT_FALSE(dialog->chkDeleteSounds->isChecked());
}

TEST_F(PresetControls, OnlyTheOperatorsPickInTheRecentListLoads)
{
    presets({"Kept"});
    const QString show = file("show.lum");
    // Only show.lum is written to disk; gone.lum is listed without a file.
    ASSERT_TRUE(Save_Playlist_To_Disk(show, true));
    AddToPlaylistList(show, "show.lum");
    AddToPlaylistList(file("gone.lum"), "gone.lum");
    EXPECT_EQ(combo->count(), 2);
    // The entry added last is current, yet adding loads nothing: no message and no playlist path.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(globals().PlaylistPath.isEmpty());

    // Emitting activated stands for the operator's pick; the missing file gives "File Error", the
    // presets stay and the controls are enabled again.
    emit combo->activated(1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "File Error");
    EXPECT_EQ(shown(), QStringList{"Kept"});
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(control<QGroupBox>("frmPlaylist")->isEnabled());

    // Setting the index alone loads nothing; the activated signal does.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(globals().PlaylistPath, show);
    // The saved show held only "Kept", so loading it leaves the same list.
    EXPECT_EQ(shown(), QStringList{"Kept"});
}

TEST_F(PresetControls, SaveWithoutANameAsksForAFile)
{
    presets({"A"});
    // No playlist path has been set, so Save asks for a file name.
    QTest::mouseClick(control<QPushButton>("cmd_SavePlaylist"), Qt::LeftButton);
    EXPECT_EQ(ui.prompts, std::vector<QString>{"Save Playlist"});
}

TEST_F(PresetControls, TheFontChosenIsShownAndStored)
{
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(12.5);
    chosen.setItalic(true);
    // The font the font dialog will answer with.
    ui.fonts.push_back(chosen);
    menu->findChild<QAction *>("mnuChangeSceneListFont")->trigger();

    EXPECT_EQ(list->font().family(), "DejaVu Sans");
    EXPECT_TRUE(list->font().italic());
    EXPECT_FALSE(list->font().bold());
    EXPECT_EQ(readStoredSetting("User", "SceneListFontName", ""), "DejaVu Sans");
    // In the number format of the machine.
    EXPECT_EQ(readStoredSetting("User", "SceneListFontSize", ""),
              QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("5"));
    EXPECT_EQ(readStoredSetting("User", "SceneListFontItalic", ""), "1");
    EXPECT_EQ(readStoredSetting("User", "SceneListFontBold", ""), "0");

    // Cancel leaves it as it is.
    menu->findChild<QAction *>("mnuChangeSceneListFont")->trigger();
    EXPECT_TRUE(list->font().italic());
}
