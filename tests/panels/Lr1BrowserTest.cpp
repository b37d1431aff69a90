/*
 * Checks the panel's file browser, with drives, folders and files panes, built over a temporary
 * folder tree given as the only drive. Helpers open the browser from the main menu on a chosen
 * pane and read fixed-width rows back from the drawn screen; enterOn marks a file by name and
 * returns the lines the panel was sent for Enter. The tests cover how names are cut and indented,
 * how marks move between panes, which files are refused and with what message, and that a refused
 * or failed load leaves the running show, its presets and its file untouched.
 */
#include "Lr1ScreensFixture.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/RemoteFileBrowser.h"
#include "language/LanguageLayer.h"
#include "panels/lr1/EA9710Display.h"
#include "presets/PlaylistCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lr1;

namespace {

QByteArray blanks(qsizetype n)
{
    return QByteArray(n, ' ');
}

QByteArray fitted(const QString &text, int width)
{
    const QByteArray b = text.toLatin1();
    // Text longer than width keeps width - 1 characters and ends in ~, so 28 characters at width
    // 26 give 25 plus ~; shorter text is padded with spaces.
    return b.size() > width ? b.left(width - 1) + '~' : b + blanks(width - b.size());
}

// A folder tree given as the drive list: root holds Top.lum, root/empty nothing and
// root/shows the playlists.
class Lr1Browser : public Lr1Screens
{
protected:
    void SetUp() override
    {
        Lr1Screens::SetUp();
        root = QDir(file(QStringLiteral("root"))).absolutePath();
        shows = root + "/shows";
        QDir().mkpath(shows);
        QDir().mkpath(root + "/empty");
        // Top.lum is a real playlist; the files in shows are empty, and SHOW.LUM has an upper-case
        // extension.
        copyFixture("v17.lum", root + "/Top.lum");
        for (const char *name : {"SHOW.LUM", "a.lum", "b.lum", "c.lum"})
            touch(shows + "/" + name);
        browser().setDriveRoots({root});
        // Every test starts in English, the language the expected texts assume unless a test
        // switches.
        speak("english");
        settingsStore().setFlag(SettingKey::DisplayLoadFailed, true);
    }
    void TearDown() override
    {
        browser().setDriveRoots({});
        speak("english");
        for (const auto &m : ui.messages)
            ADD_FAILURE() << "a message box at the computer: " << m.text.toStdString();
        Lr1Screens::TearDown();
    }
    static RemoteFileBrowser &browser() { return remoteFileBrowser(); }
    static void speak(const char *language)
    {
        globals().Language = QString::fromLatin1(language);
        languageLayer().loadTranslation(globals().Language);
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    static void copyFixture(const QString &name, const QString &target)
    {
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(fixturePath("presets/readers/" + name), target));
    }
    // The browser opened from the main menu's first line, on the pane given.
    void openBrowser(int pane)
    {
        EA9710DisplayState &ea = EA9710Display();
        // Setting both the current and the marked pane and menu line makes the browser open on
        // that pane from the first menu line.
        ea.EA9710BrowserPane = ea.EA9710BrowserMarkedPane = pane;
        ea.EA9710MenuLine = ea.EA9710MenuMarkedLine = 1;
        // Screen 9 is a warning that waits for Enter, so it is dismissed before the menu is
        // opened.
        if (lr1::EA9710Display().EA9710Screen == 9)
            press(Enter);   // a warning left for the main screen
        press(Menu);
        press(Enter);
        ASSERT_EQ(lr1::EA9710Display().EA9710Screen, 4);
    }
    void startIn(const QString &folder)
    {
        start();
        ASSERT_TRUE(drawn());
        browser().lbxRemoteDir_Change(folder);
    }
    // Row r (1-based) of a pane whose first row stands at x.
    QByteArray row(int firstX, int r) { return textAt(firstX - 12 * (r - 1), 17); }
    // Row 3 of the files pane, for example, stands at 147 - 24 = 123.
    QByteArray driveRow(int r) { return row(302, r); }
    QByteArray folderRow(int r) { return row(247, r); }
    QByteArray fileRow(int r) { return row(147, r); }
    // ENTER on a file of the folder shown, from the files pane.
    QVector<QByteArray> enterOn(const QString &name)
    {
        browser().setFileIndex(int(browser().files().indexOf(name)));
        openBrowser(3);
        const qsizetype mark = markNow();
        press(Enter);
        return since(mark);
    }

    QString root, shows;
};

TEST_F(Lr1Browser, TheDrivesShowUpperCasedAroundTheMarkedOne)
{
    // The templates give paths of exactly 11 and 20 characters, one shorter and one longer than
    // the 14-character drive row.
    QTemporaryDir eleven(QStringLiteral("/tmp/XXXXXX"));
    QTemporaryDir twenty(QStringLiteral("/tmp/lr1drive-XXXXXX"));
    ASSERT_EQ(eleven.path().size(), 11);
    ASSERT_EQ(twenty.path().size(), 20);
    browser().setDriveRoots({eleven.path(), twenty.path(), root});
    start();
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(browser().setDriveIndex(0));
    openBrowser(1);
    const lr1sim::Screen &s = shown();
    EXPECT_TRUE(s.has('N', 315, 5, 270, 235));
    EXPECT_TRUE(s.has('N', 260, 5, 170, 235));
    EXPECT_TRUE(s.has('N', 160, 5, 5, 235));
    EXPECT_EQ(textAt(312, 30), " Drives ");
    EXPECT_EQ(textAt(257, 30), " Folders ");
    EXPECT_EQ(textAt(157, 30), " Files ");
    ASSERT_EQ(frames().size(), 1);
    EXPECT_TRUE(s.has('K', 288, 15, 300, 229));
    // Drive 0 is marked on the second row, so the row above it is blank; the 20-character path is
    // cut to 14 with no ~.
    EXPECT_EQ(driveRow(1), blanks(14));
    EXPECT_EQ(driveRow(2), eleven.path().toUpper().toLatin1() + "   ");
    EXPECT_EQ(textAt(290, 7), ">");
    EXPECT_EQ(driveRow(3), twenty.path().toUpper().left(14).toLatin1());
    // The marked drive's folder holds no playlists, so the files pane says so.
    EXPECT_EQ(fileRow(3), "[No playlist files found!]");

    press(Plus);
    EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 500);
    EXPECT_EQ(driveRow(1), eleven.path().toUpper().toLatin1() + "   ");
    // Two steps bring the root to the pointer row; its folder becomes the browser's, and its first
    // file, Top.lum, is marked.
    press(Plus);
    EXPECT_EQ(driveRow(3), blanks(14));
    EXPECT_EQ(browser().folder(), root);
    EXPECT_EQ(fileRow(3), fitted("Top.lum", 26));   // the first file marked
    const qsizetype mark = markNow();
    press(Plus);   // the last drive
    EXPECT_TRUE(since(mark).isEmpty());
}

TEST_F(Lr1Browser, FoldersShowTheirDepthAndTheFilesFollowTheMarkedFolder)
{
    // Names whose display forms, indentation included, are 30 and 26 characters long.
    const int depth = int(shows.count(QLatin1Char('/'))) + 1;
    const QString long30 = "a" + QString(30 - depth - 1, u'x');
    const QString exact26 = "b" + QString(26 - depth - 1, u'y');
    QDir().mkpath(shows + "/" + long30);
    QDir().mkpath(shows + "/" + exact26);
    touch(shows + "/" + long30 + "/deep.lum");
    startIn(root);
    openBrowser(1);
    const QByteArray rootRow = fitted(root, 26);
    EXPECT_EQ(folderRow(1), blanks(26));
    EXPECT_EQ(folderRow(2), blanks(26));
    EXPECT_EQ(folderRow(3), rootRow);   // the root whole and unindented
    EXPECT_EQ(textAt(223, 7), ">");
    // The root's children are indented by the root's own depth, one less than that of shows.
    const int rootDepth = int(root.count(QLatin1Char('/'))) + 1;
    EXPECT_EQ(folderRow(4), fitted(QString(rootDepth, u' ') + "empty", 26));
    EXPECT_EQ(folderRow(5), fitted(QString(rootDepth, u' ') + "shows", 26));
    EXPECT_EQ(folderRow(6), blanks(26));

    press(Down);   // the folders pane
    EXPECT_TRUE(shown().has('K', 221, 15, 233, 229));
    EXPECT_EQ(frames().size(), 1);
    press(Plus);
    EXPECT_EQ(fileRow(3), "[No playlist files found!]");
    qsizetype mark = markNow();
    // Marking shows lists its files without entering the folder, and the last line sent blanks the
    // 26-character row at 15,17.
    press(Plus);   // "shows": its files without entering it, the first one marked
    EXPECT_EQ(since(mark).last(), QByteArray("Z15,17,") + blanks(26));
    EXPECT_EQ(browser().folder(), root);
    EXPECT_EQ(fileRow(3), fitted("SHOW.LUM", 26));
    press(Enter);
    EXPECT_EQ(browser().folder(), shows);
    EXPECT_EQ(folderRow(1), blanks(26));
    EXPECT_EQ(folderRow(2), rootRow);
    EXPECT_EQ(folderRow(3), fitted(QString(depth - 1, u' ') + "shows", 26));
    // long30 is 30 characters with its indent, so it is cut to 26: depth spaces, 25 - depth
    // characters and ~; exact26 fits whole.
    EXPECT_EQ(folderRow(4), QString(depth, u' ').toLatin1() + long30.left(25 - depth).toLatin1() + "~");
    EXPECT_EQ(folderRow(5), QString(depth, u' ').toLatin1() + exact26.toLatin1());
    // Entered: no file marked, the files below the pointer row.
    EXPECT_EQ(fileRow(3), blanks(26));
    EXPECT_EQ(fileRow(4), fitted("SHOW.LUM", 26));

    press(Down);   // the files pane; ENTER before a file is marked does nothing
    EXPECT_TRUE(shown().has('K', 121, 15, 133, 229));
    mark = markNow();
    press(Enter);
    EXPECT_TRUE(since(mark).isEmpty());
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 4);
    // The first Plus in the files pane marks the first file; key repeat here runs at 250 ms,
    // against 500 in the drives pane.
    press(Plus);   // marks the first file
    EXPECT_EQ(EA9710Display().EA9710RepeatInterval, 250);
    EXPECT_EQ(fileRow(3), fitted("SHOW.LUM", 26));

    // Up returns to the folders pane, where Minus climbs to the root and its files follow; above
    // the root nothing is sent, and no playlist has been loaded at any point.
    press(Up);
    press(Minus);   // up to the root
    EXPECT_EQ(browser().fileFolder(), root);
    mark = markNow();
    press(Minus);   // above the root: nothing
    EXPECT_TRUE(since(mark).isEmpty());
    EXPECT_EQ(globals().PlaylistPath, QString());
}

TEST_F(Lr1Browser, OnlyAnExactPlaylistNameIsTakenAndTheRefusalStaysForASecond)
{
    startIn(shows);
    browser().setFileIndex(0);
    ASSERT_EQ(browser().fileName(), "SHOW.LUM");
    openBrowser(3);
    // With the sender timer stopped, the refusal stays queued, so its one-second hold can be read.
    comTimer()->stop();   // the queue holds what ENTER sent
    // SHOW.LUM is refused although only the case of its extension differs from .lum.
    keys({Enter, 0, 109, 0});
    ASSERT_TRUE(settle());
    EXPECT_EQ(queuedDelay("Z168,20,Filetype not .lum !"), 1000);
    comTimer()->start();
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 4);
    EXPECT_EQ(globals().PlaylistPath, QString());
    EXPECT_EQ(fileRow(3), fitted("SHOW.LUM", 26));
    EXPECT_EQ(frames().size(), 1);
}

TEST_F(Lr1Browser, AFileOfARootJoinsItWithOneSeparatorAndAVanishedOneLeavesTheShow)
{
    // The root is given with a trailing slash; the loaded path must still contain a single
    // separator.
    browser().setDriveRoots({root + "/"});
    copyFixture("v17.lum", shows + "/gone.lum");
    startIn(root + "/");
    const QVector<QByteArray> loaded = enterOn("Top.lum");
    EXPECT_EQ(globals().PlaylistPath, root + "/Top.lum");
    // v17 is current, so no warning screen follows the load.
    EXPECT_FALSE(loaded.contains("Z300,10,WARNING!"));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    const int presets = sceneMemory().lbx_SceneMemory.ListCount();

    browser().lbxRemoteDir_Change(shows);
    browser().setFileIndex(int(browser().files().indexOf("gone.lum")));
    openBrowser(3);
    // The file is deleted after it was listed and marked, so Enter finds it gone.
    QFile::remove(shows + "/gone.lum");
    const qsizetype mark = markNow();
    press(Enter);
    const QVector<QByteArray> lines = since(mark);
    const qsizetype at = lines.indexOf("Z175,20,Playlist not loaded!");
    ASSERT_GE(at, 0);
    // The failure takes two lines, a headline and then the reason, and the browser stays open on
    // screen 4.
    EXPECT_EQ(lines.value(at + 1), "Z160,20,File missing or damaged");
    EXPECT_EQ(globals().PlaylistPath, root + "/Top.lum");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListCount(), presets);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 4);   // the browser again
}

TEST_F(Lr1Browser, LoadsWarnAboutOlderFilesInTheOperatorsLanguage)
{
    // v12 is an older file, so the load warns and waits on screen 9 for Enter.
    copyFixture("v12.lum", shows + "/old.lum");
    startIn(shows);
    const QVector<QByteArray> english = enterOn("old.lum");
    EXPECT_EQ(globals().PlaylistPath, shows + "/old.lum");
    EXPECT_TRUE(english.contains("Z180,10,Please check and save this"));
    EXPECT_TRUE(english.contains("Z15,10,(Hit 'Enter' to continue)"));
    // The warning is framed over the whole screen.
    EXPECT_TRUE(shown().has('N', 315, 5, 5, 235));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 9);
    press(Enter);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);

    speak("deutsch");
    const QVector<QByteArray> german = enterOn("old.lum");
    EXPECT_TRUE(german.contains("Z300,10,ACHTUNG!"));
    // The literal is split so the \x81 escape does not take the following b and e as hex digits.
    EXPECT_TRUE(german.contains("Z180,10,Bitte \x81" "berpr\x81" "fen und"));
    EXPECT_TRUE(german.contains("Z15,10,(Weiter mit 'Enter' Taste)"));
}

TEST_F(Lr1Browser, AFileOfAnotherKindIsRefusedBeforeTheShowIsTouched)
{
    // A real playlist next to notes.lum, a text file with the same extension.
    copyFixture("v17.lum", shows + "/show.lum");
    QFile junk(shows + "/notes.lum");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Lines for the second act\r\n");
    junk.close();
    startIn(shows);
    enterOn("show.lum");
    ASSERT_EQ(globals().PlaylistPath, shows + "/show.lum");
    EXPECT_TRUE(recentPlaylists().items.contains("show"));
    EXPECT_EQ(recentPlaylists().items.value(recentPlaylists().ListIndex), "show");
    // A sound of its own behind channel 1's rows, picked, and playing.
    setRows(0, {writeWav(file(QStringLiteral("playing.wav")), 2, 4 * kRate, 4000)});
    pick(0, channelModel().lstSoundlist[0].ListCount() - 1);
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);
    // Key 1 starts channel 1, index 0, so the show is playing when the refused loads come.
    keys({1, 0});
    ASSERT_TRUE(settle());
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    // The file is saved now and again at the end; matching bytes show the refusals changed nothing
    // in the show.
    ASSERT_TRUE(Save_Playlist(true));
    const QByteArray saved = fileBytes(shows + "/show.lum");
    const QStringList presets = sceneMemory().lbx_SceneMemory.items;

    for (const char *language : {"english", "deutsch"}) {
        speak(language);
        // Each language gets its own refusal text, and the screen 9 left behind is dismissed by
        // openBrowser on the next round.
        const QVector<QByteArray> lines = enterOn("notes.lum");
        EXPECT_TRUE(lines.contains(globals().Language == "english"
                                       ? QByteArray("Z220,10,playlists can not be")
                                       : QByteArray("Z220,10,k\x94" "nnen nicht mehr")))
            << language;
        EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 9);
    }
    EXPECT_EQ(globals().PlaylistPath, shows + "/show.lum");
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, presets);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_FALSE(recentPlaylists().items.contains("notes"));
    ASSERT_TRUE(Save_Playlist(true));
    EXPECT_EQ(fileBytes(shows + "/show.lum"), saved);
}

TEST_F(Lr1Browser, MissingSoundsAreNotReportedWhileThePanelLoads)
{
    // The fixture's sounds are not there: a load from the computer would say so.
    copyFixture("v17.lum", shows + "/show.lum");
    startIn(shows);
    enterOn("show.lum");
    ASSERT_EQ(globals().PlaylistPath, shows + "/show.lum");
    // No message box appears at the computer, and the DisplayLoadFailed setting reads 1.
    EXPECT_EQ(ui.messages.size(), 0u);
    EXPECT_EQ(globals().DisplayLoadFailed, 1);
}

} // namespace
