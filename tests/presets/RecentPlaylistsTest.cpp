/*
 * Tests the recent-playlists list: adding a path selects it if it is listed and appends it
 * otherwise, up to 100 entries. Saving writes name and path lines in pairs, in Windows-1252 or in
 * UTF-8 behind a byte-order mark, and loading appends them again; a write that fails is reported.
 */
#include "PresetFixture.h"

#include "presets/PlaylistText.h"
#include "presets/RecentPlaylists.h"

#include <QDir>

using RecentPlaylistsTest = PresetTest;

TEST_F(RecentPlaylistsTest, AddSelectsAKnownPathAndAppendsANewOne)
{
    // The list shows the file name without its .lum ending.
    AddToPlaylistList("/shows/Act 1.lum", "Act 1.lum");
    AddToPlaylistList("/shows/Act 2.lum", "Act 2.lum");
    // Another spelling is another file here.
    AddToPlaylistList("/shows/act 1.lum", "act 1.lum");
    AddToPlaylistList("/shows/Act 2.lum", "Act 2.lum");

    const RecentPlaylistList &recent = recentPlaylists();
    EXPECT_EQ(recent.items, (QStringList{"Act 1", "Act 2", "act 1"}));
    EXPECT_EQ(recentPaths(), (QStringList{"/shows/Act 1.lum", "/shows/Act 2.lum", "/shows/act 1.lum"}));
    // Adding Act 2 again selects its row instead of adding a second one.
    EXPECT_EQ(recent.ListIndex, 1);
    EXPECT_FALSE(recentPlaylistsUpdating());
}

TEST_F(RecentPlaylistsTest, AFullListAddsNothingAndKeepsItsSelection)
{
    for (int i = 0; i < 100; ++i)
        AddToPlaylistList(QString("/shows/%1.lum").arg(i), QString("%1.lum").arg(i));
    // Re-adding a listed path when the list is full still selects it, at row 7.
    AddToPlaylistList("/shows/7.lum", "7.lum");

    AddToPlaylistList("/shows/extra.lum", "extra.lum");
    EXPECT_EQ(recentPlaylists().ListCount(), 100);
    EXPECT_EQ(recentPlaylists().ListIndex, 7);
    EXPECT_FALSE(recentPaths().contains("/shows/extra.lum"));
}

TEST_F(RecentPlaylistsTest, TheFileRoundTripsInPairsOfNameAndPath)
{
    AddToPlaylistList("/shows/Café.lum", "Café.lum");
    AddToPlaylistList("/shows/Two.lum", "Two.lum");
    ASSERT_TRUE(Save_PlaylistList());
    EXPECT_EQ(readAll(recentPlaylistsFile()),
              QByteArray("Caf\xe9\r\n/shows/Caf\xe9.lum\r\nTwo\r\n/shows/Two.lum\r\n"));

    clearRecentPlaylists();
    Load_PlaylistList();
    EXPECT_EQ(recentPlaylists().items, (QStringList{"Café", "Two"}));
    EXPECT_EQ(recentPaths(), (QStringList{"/shows/Café.lum", "/shows/Two.lum"}));
    // A load selects no row.
    EXPECT_EQ(recentPlaylists().ListIndex, -1);

    // A second read appends behind what is listed, each path beside its own name.
    Load_PlaylistList();
    EXPECT_EQ(recentPlaylists().items, (QStringList{"Café", "Two", "Café", "Two"}));
    EXPECT_EQ(recentPaths().mid(2), (QStringList{"/shows/Café.lum", "/shows/Two.lum"}));

    // An empty list writes an empty file.
    clearRecentPlaylists();
    ASSERT_TRUE(Save_PlaylistList());
    EXPECT_TRUE(readAll(recentPlaylistsFile()).isEmpty());
}

// A path Windows-1252 cannot hold makes the file UTF-8 behind the mark; nothing is lost.
TEST_F(RecentPlaylistsTest, PathsOutsideTheCodePageComeBackWhole)
{
    AddToPlaylistList("/shows/Łódź/Act 1.lum", "Act 1.lum");
    AddToPlaylistList("/shows/日本.lum", "日本.lum");
    ASSERT_TRUE(Save_PlaylistList());
    // The file starts with the UTF-8 byte-order mark because Ł and 日本 are outside Windows-1252.
    EXPECT_TRUE(readAll(recentPlaylistsFile()).startsWith("\xEF\xBB\xBF"));
    clearRecentPlaylists();
    Load_PlaylistList();
    EXPECT_EQ(recentPlaylists().items, (QStringList{"Act 1", "日本"}));
    EXPECT_EQ(recentPaths(), (QStringList{"/shows/Łódź/Act 1.lum", "/shows/日本.lum"}));
}

TEST_F(RecentPlaylistsTest, ReadingSkipsPairsWithoutANameAndStopsAtAHundred)
{
    // A missing file leaves the list empty and raises nothing.
    Load_PlaylistList(); // no file yet: nothing happens
    EXPECT_EQ(recentPlaylists().ListCount(), 0);

    // The pair with an empty name is skipped together with its path; after it, the lines are read
    // in pairs again.
    QStringList lines{"One", "/a/one.lum", "", "/a/orphan.lum", "Two", "/a/two.lum"};
    for (int i = 0; i < 120; ++i)
        lines << QString("N%1").arg(i) << QString("/a/n%1.lum").arg(i);
    lines << "Last name without a path";
    // Lines end in a bare LF here, which the reader also accepts.
    writeAll(recentPlaylistsFile(), playlistFileBytes(lines).replace("\r\n", "\n"));

    Load_PlaylistList();
    const RecentPlaylistList &recent = recentPlaylists();
    // One, Two and N0 to N97 make the 100; the rest, including the name without a path, is never
    // read.
    ASSERT_EQ(recent.ListCount(), 100);
    EXPECT_EQ(recent.items.mid(0, 3), (QStringList{"One", "Two", "N0"}));
    EXPECT_EQ(recentPaths().mid(0, 3), (QStringList{"/a/one.lum", "/a/two.lum", "/a/n0.lum"}));
    EXPECT_EQ(recent.items.last(), "N97");
    EXPECT_EQ(recentPaths().last(), "/a/n97.lum");
}

TEST_F(RecentPlaylistsTest, AWriteThatFailsIsReportedNotTakenForDone)
{
    AddToPlaylistList("/shows/a.lum", "a.lum");
    // A folder stands where the file belongs.
    ASSERT_TRUE(QDir().mkpath(recentPlaylistsFile()));
    EXPECT_FALSE(Save_PlaylistList());
    ASSERT_FALSE(debugLines().isEmpty());
    EXPECT_TRUE(debugLines().last().startsWith("The recent playlists could not be written"));
}
