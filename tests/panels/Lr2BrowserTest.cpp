/*
 * Tests the LR-2 panel's file browser over temporary drive roots. It covers the folder index
 * scheme (-1 is the current folder, lower values its parents, 0 and up its subfolders), the
 * "*.lum" filter, stepping the drive, folder and file panes with letter keys, and playlist loads
 * started from the panel together with the messages they send. Keys go in as letters through
 * EA408_LetterMessages, and output is read from queued and its screen model. TearDown fails the
 * test for any message box at the computer, so every load outcome has to appear on the panel.
 */
#include "Lr2PanelFixture.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2Keys.h"
#include "panels/lr2/Lr2Menus.h"

#include "core/RemoteFileBrowser.h"
#include "language/LanguageLayer.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistReading.h"
#include "presets/RecentPlaylists.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

using namespace lr2;

namespace {

void key(const char *letter)
{
    // As used below: "u" is enter, "m" menu, "o" and "p" left and right, "w" and "x" up and down,
    // "v" minus and "n" plus.
    EA408_LetterMessages(QString::fromLatin1(letter));
}

// A folder tree standing in for the drives: root/shows with playlists, root/shows/old, and a
// second drive.
class Lr2Browser : public Lr2Screen
{
protected:
    void SetUp() override
    {
        Lr2Screen::SetUp();
        root = QDir(file(QStringLiteral("root"))).absolutePath();
        other = QDir(file(QStringLiteral("other"))).absolutePath();
        QDir().mkpath(root + "/shows/old");
        QDir().mkpath(other);
        // "a.lumx" is created but kept out by the "*.lum" pattern, while upper-case "SHOW.LUM" is
        // still listed.
        for (const char *name : {"SHOW.LUM", "a.lum", "a.lumx", "b.lum", "c.lum", "d.lum",
                                 "e.lum", "f.lum", "g.lum"})
            touch(root + "/shows/" + name);
        browser().setDriveRoots({root, other});
        browser().setPattern(QStringLiteral("*.lum"));
        browser().lbxRemoteDir_Change(root + "/shows");
        // Cleared so that messages raised during setup do not fail TearDown.
        ui.messages.clear();
    }
    void TearDown() override
    {
        // Reset so that these temporary roots do not carry over into later tests.
        browser().setDriveRoots({});
        for (const auto &m : ui.messages)
            ADD_FAILURE() << "a message box at the computer: " << m.text.toStdString();
        Lr2Screen::TearDown();
    }
    static RemoteFileBrowser &browser() { return remoteFileBrowser(); }
    static void touch(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    QString copyFixture(const QString &name, const QString &as)
    {
        const QString target = root + "/shows/" + as;
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixturePath("presets/readers/" + name), target));
        return target;
    }

    // Enter on a file of the shown folder, from the file pane; what the panel was sent.
    QByteArray enterOn(const QString &name)
    {
        // indexOf gives -1 for a name that is not listed. The test with "a.lumx" expects nothing
        // to be sent in that case.
        browser().setFileIndex(int(browser().files().indexOf(name)));
        EA408Display().EA408BrowserPane = 3;
        // The pane and screen are set directly, so "u" is read as enter on the file pane.
        lr2::EA408Display().EA408Screen = kFileBrowser;
        key("u");
        return queued.takeBytes();
    }

    QString root, other;
};

QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

TEST_F(Lr2Browser, TheFolderListWalksUpToTheDrivesRootAndRefusesToGoFurther)
{
    browser().lbxRemoteDir_Change(root + "/shows/old");
    EXPECT_EQ(browser().folderAt(-1), root + "/shows/old");
    // From root/shows/old, -1 is the folder itself, -2 its parent and -3 the drive root. -4 is
    // refused, and so is 0 when there are no subfolders.
    EXPECT_EQ(browser().folderAt(-2), root + "/shows");
    EXPECT_EQ(browser().folderAt(-3), root);
    EXPECT_EQ(browser().folderFirstIndex(), -3);
    EXPECT_EQ(browser().drive(), root);
    EXPECT_FALSE(browser().setFolderIndex(-4));
    EXPECT_FALSE(browser().setFolderIndex(0));   // no subfolders
    EXPECT_EQ(browser().folderIndex(), -1);

    browser().lbxRemoteDir_Change(root + "/shows");
    EXPECT_EQ(browser().folderAt(0), root + "/shows/old");
    EXPECT_EQ(browser().files(), (QStringList{"SHOW.LUM", "a.lum", "b.lum", "c.lum", "d.lum",
                                              "e.lum", "f.lum", "g.lum"}));
    // A folder that does not exist lists no files and no folders.
    browser().lbxRemoteDir_Change(root + "/gone");
    EXPECT_TRUE(browser().files().isEmpty());
    EXPECT_EQ(browser().folderCount(), 0);
}

TEST_F(Lr2Browser, TheChosenFileIsOnlyANameTheFolderListsNowAsARegularFile)
{
    touch(root + "/top.lum");
    browser().lbxRemoteDir_Change(root);
    browser().setFileIndex(int(browser().files().indexOf("top.lum")));
    EXPECT_TRUE(browser().chosenFile() == std::optional<QString>(root + "/top.lum"));

    browser().lbxRemoteDir_Change(root + "/shows");
    browser().setFileIndex(int(browser().files().indexOf("a.lum")));
    ASSERT_TRUE(browser().chosenFile().has_value());
    QFile::remove(root + "/shows/a.lum");
    // The choice is checked again on each call: the deleted file, and then a folder with the same
    // name, both give no value.
    EXPECT_FALSE(browser().chosenFile().has_value());
    QDir().mkpath(root + "/shows/a.lum");
    EXPECT_FALSE(browser().chosenFile().has_value());

    QFile::link(root + "/shows/old", root + "/shows/link.lum");
    browser().lbxRemoteDir_Change(root + "/shows");
    // A symbolic link to a folder is not listed, even when its name matches the pattern.
    EXPECT_FALSE(browser().files().contains("link.lum"));
}

TEST_F(Lr2Browser, TheBrowserShowsBothPanesAndItsKeysStepPaneByPane)
{
    key("m");
    EA408Display().EA408MenuLine = 4;
    key("u");   // "Load Playlist"
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kFileBrowser);
    queued.take();
    const lr2sim::Screen &s = queued.screen;
    EXPECT_EQ(s.text(1), "\xDA Drive/Folder \xBF\xDA Files " + QByteArray(15, '\xC4') + "\xBF");
    EXPECT_EQ(s.text(8), "\xC0" + QByteArray(14, '\xC4') + "\xD9\xC0" + QByteArray(22, '\xC4')
                             + "\xD9");
    // The file column is 22 characters wide; the first file is marked without inverse video while
    // the folder pane has the focus.
    EXPECT_EQ(s.text(4, 18, 39), "SHOW.LUM" + blanks(14));   // the first file marked
    EXPECT_FALSE(s.cell(18, 4).inverse);
    EXPECT_TRUE(s.cell(2, 4).inverse);                       // the folder pane has the focus
    EXPECT_TRUE(s.text(4, 2, 15).startsWith(' '));   // indented as deep as it lies
    EXPECT_TRUE(s.text(4, 2, 15).contains("shows"));

    key("p");   // right: the files
    EXPECT_EQ(EA408Display().EA408BrowserPane, 3);
    for (int i = 0; i < 5; ++i)
        key("x");
    EXPECT_EQ(browser().fileIndex(), 5);
    key("v");   // minus on the sixth file: the first
    EXPECT_EQ(browser().fileIndex(), 0);
    key("n");
    key("n");
    // Traced: MINUS from index 5 goes to 0, and two PLUS presses from 0 end at 7, the last of the
    // 8 listed files.
    EXPECT_EQ(browser().fileIndex(), 7);   // plus stops at the last
    queued.take();
    EXPECT_TRUE(s.cell(18, 4).inverse);
    EXPECT_EQ(s.text(4, 18, 39), "g.lum" + blanks(17));

    key("o");   // left: the folders
    EXPECT_EQ(EA408Display().EA408BrowserPane, 2);
    key("w");   // up to the drive's root
    EXPECT_EQ(browser().folderIndex(), -2);
    queued.take();
    key("w");   // above the root: nothing
    // UP at the drive root sends nothing at all.
    EXPECT_TRUE(queued.take().isEmpty());
    key("o");   // left on a root: the drives
    EXPECT_EQ(EA408Display().EA408BrowserPane, 1);
    key("x");
    EXPECT_EQ(browser().drive(), other);
    queued.take();
    key("x");   // down on the last drive: nothing
    EXPECT_TRUE(queued.take().isEmpty());
    key("p");   // right with no files: nothing
    EXPECT_EQ(EA408Display().EA408BrowserPane, 1);
    // With no files the file pane cannot be entered, so the focus stays on the drives.
    EXPECT_TRUE(s.text(5, 18, 39).contains("files found!"));
    key("u");   // enter on a drive: the folders
    EXPECT_EQ(EA408Display().EA408BrowserPane, 2);
}

TEST_F(Lr2Browser, PagingTheFoldersReachesTheParentsAndEnterOpensTheMarkedOne)
{
    browser().lbxRemoteDir_Change(root + "/shows/old");
    openFileBrowser();
    EXPECT_EQ(EA408Display().EA408BrowserPane, 2);
    key("w");
    key("w");
    EXPECT_EQ(browser().folderIndex(), -3);
    // With no subfolders, forward paging wraps from the oldest parent back to the current folder.
    key("n");   // forwards with no subfolders: the current folder
    EXPECT_EQ(browser().folderIndex(), -1);
    EXPECT_EQ(browser().fileFolder(), root + "/shows/old");
    key("w");   // the parent: its files shown without entering it
    // Marking a parent lists its files while the current folder stays unchanged until enter.
    EXPECT_EQ(browser().fileFolder(), root + "/shows");
    EXPECT_EQ(browser().folder(), root + "/shows/old");
    key("u");
    EXPECT_EQ(browser().folder(), root + "/shows");
    EXPECT_EQ(browser().folderIndex(), -1);
}

TEST_F(Lr2Browser, LoadsTellTheirOutcomeOnThePanelAndTouchTheShowOnlyWhenTheyRead)
{
    ProgramState &g = globals();
    const QString current = copyFixture("v17.lum", "A playlist with a long name.lum");
    const QString old = copyFixture("v12.lum", "b.lum");
    QFile junk(root + "/shows/c.lum");
    junk.open(QIODevice::WriteOnly);
    junk.write("not a playlist\r\n");
    junk.close();
    browser().lbxRemoteDir_Change(root + "/shows");
    openFileBrowser();
    queued.take();
    // The shown name is cut to 21 characters plus '~', but enter loads by the full name.
    EXPECT_EQ(queued.screen.text(4, 18, 39), "A playlist with a lon~");   // loads by its full name

    enterOn("A playlist with a long name.lum");
    EXPECT_EQ(g.PlaylistPath, current);
    EXPECT_EQ(LoadedFileFormat(), 17);
    EXPECT_TRUE(recentPlaylists().items.contains("A playlist with a long name"));
    // A successful load sets the path, the read format and the recent list, and returns to the
    // main screen.
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);

    for (const char *language : {"english", "deutsch"}) {
        g.Language = QString::fromLatin1(language);
        // Reloading the translation makes the panel message appear in that language; English is
        // restored afterwards.
        languageLayer().loadTranslation(g.Language);
        const QByteArray shown = enterOn("b.lum");
        EXPECT_EQ(g.PlaylistPath, old);
        EXPECT_TRUE(shown.contains(g.Language == "english"
                                       ? QByteArray(esc("O1,5") + "set correctly.")
                                       : QByteArray(esc("O1,6") + "Bitte \x81" "berpr\x81" "fen")))
            << language;
    }
    g.Language = QStringLiteral("english");
    languageLayer().loadTranslation(g.Language);

    const int presets = sceneMemory().lbx_SceneMemory.ListCount();
    // Run twice: a rejected file leaves the path, the preset count, the screen and the recent list
    // as they were, so a second try meets the same state.
    for (int again = 0; again < 2; ++again) {
        const QByteArray shown = enterOn("c.lum");
        EXPECT_TRUE(shown.contains(esc("O1,4") + "Previous playlist files can not be"));
        EXPECT_EQ(g.PlaylistPath, old);
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListCount(), presets);
        EXPECT_EQ(lr2::EA408Display().EA408Screen, kFileBrowser);
        EXPECT_FALSE(recentPlaylists().items.contains("c"));   // only a loaded file joins
    }

    browser().setFileIndex(int(browser().files().indexOf("d.lum")));
    QFile::remove(root + "/shows/d.lum");
    const QByteArray missing = enterOn("d.lum");
    EXPECT_TRUE(missing.contains("   Playlist missing or damaged !"));
    EXPECT_EQ(g.PlaylistPath, old);

    // The file is not listed, so nothing is marked and nothing is sent.
    EXPECT_TRUE(enterOn("a.lumx").isEmpty());   // not listed: nothing marked
    QFile::rename(old, root + "/shows/WRONG.LUM");
    browser().lbxRemoteDir_Change(root + "/shows");
    // The upper-case name passes the listing pattern but the load refuses its type and stays in
    // the browser.
    EXPECT_TRUE(enterOn("WRONG.LUM").contains("           Filetype not .lum !"));
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kFileBrowser);
}

TEST_F(Lr2Browser, AMissingOrTruncatedFileLeavesTheShowToBeSavedAsItWas)
{
    ProgramState &g = globals();
    const QString show = copyFixture("v17.lum", "show.lum");
    const QByteArray whole = fileBytes(show);
    QFile cut(root + "/shows/cut.lum");
    cut.open(QIODevice::WriteOnly);
    // Half of a valid file, so reading it fails partway through.
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    browser().lbxRemoteDir_Change(root + "/shows");
    enterOn("show.lum");
    ASSERT_EQ(g.PlaylistPath, show);
    ASSERT_TRUE(Save_Playlist(true));
    const QByteArray saved = fileBytes(show);

    EXPECT_TRUE(enterOn("cut.lum").contains("   Playlist missing or damaged !"));
    EXPECT_EQ(g.PlaylistPath, show);
    ASSERT_TRUE(Save_Playlist(true));
    // Saving after the failed read writes the same bytes as before, so the show in memory was not
    // touched.
    EXPECT_EQ(fileBytes(show), saved);

    // A second enter while a load runs starts nothing.
    g.PlaylistLoading = true;
    // While PlaylistLoading is set, enter sends nothing and starts no load.
    EXPECT_TRUE(enterOn("show.lum").isEmpty());
    g.PlaylistLoading = false;
}

} // namespace
