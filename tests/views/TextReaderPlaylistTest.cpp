#include "TextReaderFixture.h"

#include "core/ShowEvents.h"
#include "core/seams/PresetListsChanged.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistWriter.h"
#include "presets/SceneRecall.h"

#include <QFile>

// The road of a script through a show: marked in the reader, saved, linked into a playlist,
// and back with its formats and the preset's position after the playlist is loaded again.
TEST_F(TextReaderTest, AScriptLinkedToAPlaylistComesBackWithItsFormatsAndPositions)
{
    show();
    makePresets({"Opening", "Storm"});
    tellSound(0, "Rain");
    rtb->setPlainText("Act one\nThe storm breaks ");
    rtb->moveCursor(QTextCursor::End);
    QTest::mousePress(rtb->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    auto *menu = child<QMenu>("menu_sounds");
    QAction *marker = menu->findChild<QAction *>("menu_sound_0");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(marker).center());
    ui.files.push_back(ui::FileChoice{{file("Act1")}, 1});
    clickTool("Save as");
    ASSERT_EQ(globals().TextFileName, "Act1.rtf");

    // The second preset remembers where the marker stands.
    QTextCursor at(rtb->document());
    at.setPosition(8);
    rtb->setTextCursor(at);
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    presetListsChanged();
    QTest::mouseClick(child<QPushButton>("btnSaveLine"), Qt::LeftButton);
    ASSERT_EQ(sceneMemory().SceneMemory[1].TextPosition, 8);
    ASSERT_TRUE(Save_Playlist_To_Disk(file("show.lum"), true));

    New_Playlist(true, true, false);
    EXPECT_TRUE(rtb->document()->isEmpty());
    EXPECT_EQ(child<QLineEdit>("txtSoundName_0")->text(), "---");

    ASSERT_TRUE(Load_Playlist(file("show.lum")));
    EXPECT_EQ(globals().TextFileName, "Act1.rtf");
    EXPECT_EQ(reader->windowTitle(), "Text Reader (Act1.rtf)");
    EXPECT_EQ(rtb->toPlainText(), "Act one\nThe storm breaks F1: Rain");
    const QTextCharFormat markerFormat = formatAt(int(rtb->toPlainText().indexOf("F1:")));
    EXPECT_GT(markerFormat.fontWeight(), QFont::Normal);
    EXPECT_EQ(markerFormat.foreground().color(), QColor(255, 0, 0));
    EXPECT_LE(formatAt(0).fontWeight(), QFont::Normal);

    // Both lists show the loaded presets; recalling the second selects its character.
    QListWidget *list = child<QListWidget>("lbx_SceneMemory");
    ASSERT_EQ(list->count(), 2);
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    presetListsChanged();
    list->setFocus();
    Recall_Scene();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(rtb->textCursor().selectionStart(), 8);
    EXPECT_EQ(rtb->textCursor().selectedText(), "T");
    EXPECT_EQ(reader->focusWidget(), rtb);
}
