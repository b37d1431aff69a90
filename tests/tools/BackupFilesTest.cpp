/*
 * Table-driven checks of the backup helpers: how the path list stored as an archive's last member
 * is encoded and accepted, where restored files may go, the free space needed per volume,
 * relinking a playlist to a new folder, which show files are archived, and how archive names end.
 * Each table row prints its input when it fails.
 */
#include "tools/BackupFiles.h"

#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The UTF-8 byte order mark; as the first cases show, a path list starts with it only when some
// path does not fit the Windows code page.
const QByteArray kBom("\xEF\xBB\xBF");

TEST(BackupFiles, PathListKeepsTheWindowsCodePageWhileEveryPathFits)
{
    // Each path ends in CRLF and the list ends with "~" and CRLF. "café" fits the code page, so é
    // becomes the single byte 0xE9. "Łódź" does not, so the whole list is UTF-8 behind the mark.
    // An empty list is the mark alone.
    const struct
    {
        QStringList paths;
        QByteArray bytes;
    } cases[] = {
        {{QStringLiteral("/a/x.wav"), QStringLiteral("/b/x.wav")},
         "/a/x.wav\r\n/b/x.wav\r\n~\r\n"},
        {{QString::fromUtf8("/a/café.wav")}, "/a/caf\xE9.wav\r\n~\r\n"},
        {{QString::fromUtf8("/a/Łódź.wav")}, kBom + QByteArray("/a/Łódź.wav\r\n~\r\n")},
        {{}, "~\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pathListBytes(c.paths), c.bytes) << c.paths.join(u'|').toStdString();
}

TEST(BackupFiles, OnlyAnArchiveEndingInACompletePathListIsListed)
{
    QTemporaryDir dir;
    // Two paths, one for each of the two sound members written before it.
    const QByteArray two = "/a/x.wav\r\n/b/x.wav\r\n~\r\n";
    // A list is valid only when it holds one path per earlier member and nothing follows the "~".
    // "A line short" has two members and one path. "A line over" has one member and two paths. A
    // list past kPathListCap is refused whatever it holds.
    const struct
    {
        const char *what;
        QList<QByteArray> members; // the last is the path list
        bool valid;
    } cases[] = {
        {"complete", {"1", "2", two}, true},
        {"no line end after the mark", {"1", "2", "/a/x.wav\r\n/b/x.wav\r\n~"}, true},
        {"nothing but the list", {"~\r\n"}, true},
        {"a line short", {"1", "2", "/a/x.wav\r\n~\r\n"}, false},
        {"a line over", {"1", two}, false},
        {"something after the mark", {"1", "2", two + "/c/y.wav\r\n"}, false},
        {"no mark", {"1", "2", "/a/x.wav\r\n/b/x.wav\r\n"}, false},
        {"cancelled before the list", {"1", "2"}, false},
        {"larger than a path list may be", {"1", QByteArray(kPathListCap + 1, 'x')}, false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("a.lfa"));
        archive::Writer writer;
        ASSERT_FALSE(writer.create(path));
        // Every member, the list included, is stored under the name x.wav, so only its place as
        // the last member marks it.
        for (const QByteArray &bytes : c.members)
            ASSERT_FALSE(writer.addData(bytes, QStringLiteral("x.wav")));
        ASSERT_FALSE(writer.finish());
        archive::Reader reader;
        ASSERT_FALSE(reader.open(path));
        const auto list = readPathList(reader);
        ASSERT_EQ(std::holds_alternative<QStringList>(list), c.valid) << c.what;
        if (c.valid) {
            // A valid list holds one path per earlier member: three members give two paths.
            EXPECT_EQ(std::get<QStringList>(list).size(), c.members.size() - 1) << c.what;
        }
    }

    // A reader that never opened an archive yields an archive::Error, not an empty list.
    archive::Reader empty;
    EXPECT_TRUE(std::holds_alternative<archive::Error>(readPathList(empty)));
}

TEST(BackupFiles, RestoreTargetsStayWhereThePathSays)
{
    QTemporaryDir dir;
    const QString here = dir.filePath(QStringLiteral("x.wav"));
    // A path whose folder exists is a File with the path unchanged. An absolute path whose folder
    // is missing names that folder, and a Windows path keeps its trailing backslash. Relative
    // paths and paths holding ".." are Unsafe with no folder.
    const struct
    {
        QString line;
        RestoreTarget::Kind kind;
        QString folder;
    } cases[] = {
        {here, RestoreTarget::File, dir.path()},
        {dir.filePath(QStringLiteral("gone/x.wav")), RestoreTarget::MissingFolder,
         dir.filePath(QStringLiteral("gone"))},
        {QStringLiteral("C:\\Show\\Bell.wav"), RestoreTarget::MissingFolder,
         QStringLiteral("C:\\Show\\")},
        {QStringLiteral("../x.wav"), RestoreTarget::Unsafe, {}},
        {QStringLiteral("rel/x.wav"), RestoreTarget::Unsafe, {}},
        {dir.path() + QStringLiteral("/../x.wav"), RestoreTarget::Unsafe, {}},
    };
    for (const auto &c : cases) {
        const RestoreTarget t = originalTarget(c.line);
        EXPECT_EQ(t.kind, c.kind) << c.line.toStdString();
        EXPECT_EQ(t.folder, c.folder) << c.line.toStdString();
        if (c.kind == RestoreTarget::File) {
            EXPECT_EQ(t.path, c.line);
        }
    }

    // Per these rows, the member is placed inside the chosen folder with leading "..", leading
    // slashes and backslash parts dropped. A member that is only ".." or that holds a line break
    // gives no path.
    const struct
    {
        const char *folder;
        const char *member;
        const char *expected; // nullptr: refused
    } others[] = {
        {"/show", "x.wav", "/show/x.wav"},
        {"/show/", "../../x.wav", "/show/x.wav"},
        {"/show", "/etc/x", "/show/x"},
        {"/show", "a\\..\\..\\b", "/show/b"},
        {"/", "x.wav", "/x.wav"},
        {"/show", "..", nullptr},
        {"/show", "x\n.wav", nullptr},
    };
    for (const auto &c : others) {
        const auto got = otherFolderTarget(QString::fromUtf8(c.folder), QString::fromUtf8(c.member));
        if (c.expected)
            EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.member;
        else
            EXPECT_FALSE(got) << c.member;
    }
}

TEST(BackupFiles, FreeSpaceIsSummedPerVolume)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    // Both folders lie in one temporary directory, so they are on one volume reporting 1000 bytes.
    // 600 + 400 = 1000 fits, while 600 + 401 = 1001 does not and names the first folder.
    const FreeBytes fake = [](const QString &) { return std::optional<std::uint64_t>(1000); };
    EXPECT_FALSE(folderWithoutSpace({{a, 600}, {b, 400}}, fake));
    EXPECT_EQ(folderWithoutSpace({{a, 600}, {b, 401}}, fake), a) << "one volume, both folders";
    EXPECT_FALSE(folderWithoutSpace({}, fake));
    // The real query returns a value for an existing folder.
    EXPECT_TRUE(freeBytesOnVolume(dir.path()));
}

TEST(BackupFiles, RelinkPointsTheArchivedSoundsAtTheNewFolder)
{
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("Show.lum"));
    const QString folder = dir.path();
    // The playlist mixes archived paths, one padded with spaces, a line kept as it is, a path not
    // in the archive, a repeated path and the end mark.
    const QStringList original{
        QStringLiteral("Lumora Playlist V5"),
        QStringLiteral("  C:\\Show\\Bell.wav  "),
        QStringLiteral("/home/op/a/x.wav"),
        QStringLiteral("   kept as it is   "),
        QStringLiteral("/not/archived.wav"),
        QString::fromUtf8("/home/op/Łódź/Łódź.wav"),
        QStringLiteral("/home/op/a/x.wav"),
        QStringLiteral("~"),
    };
    const QByteArray originalBytes = original.join(QStringLiteral("\r\n")).toUtf8().prepend(kBom)
                                     + "\r\n";
    writeFileBytes(show, originalBytes);
    // The playlist itself comes last in the path list, as showFiles puts it first among the
    // archived files.
    const QStringList pathList{QStringLiteral("C:\\Show\\Bell.wav"),
                               QStringLiteral("/home/op/a/x.wav"),
                               QString::fromUtf8("/home/op/Łódź/Łódź.wav"), show};

    ASSERT_FALSE(relinkPlaylist(show, pathList, folder));
    // Each archived path, trimmed, becomes the new folder plus its file name, and Windows
    // backslashes split the name too. Every other line stays byte for byte, and so do the mark and
    // the CRLF endings.
    const QStringList relinked{
        QStringLiteral("Lumora Playlist V5"),
        folder + QStringLiteral("/Bell.wav"),
        folder + QStringLiteral("/x.wav"),
        QStringLiteral("   kept as it is   "),
        QStringLiteral("/not/archived.wav"),
        folder + QString::fromUtf8("/Łódź.wav"),
        folder + QStringLiteral("/x.wav"),
        QStringLiteral("~"),
    };
    const QByteArray relinkedBytes
        = kBom + relinked.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    EXPECT_EQ(fileBytes(show), relinkedBytes);
    EXPECT_EQ(fileBytes(show + QStringLiteral("_old")), originalBytes);

    // A second restore replaces the kept one.
    ASSERT_FALSE(relinkPlaylist(show, pathList, folder));
    EXPECT_EQ(fileBytes(show + QStringLiteral("_old")), relinkedBytes);
    // Only the playlist and its _old copy remain, so no working file is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Show.lum"), QStringLiteral("Show.lum_old")}));

    // A missing playlist gives kFileNotFound and leaves no _old copy.
    const auto missing = relinkPlaylist(dir.filePath(QStringLiteral("None.lum")), pathList, folder);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number, archive::kFileNotFound);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("None.lum_old"))));
}

} // namespace

namespace {

// A sound list row; failed: shown in red.
SoundRow row(const char *path, bool failed = false)
{
    return SoundRow{QString::fromUtf8(path), QString(), failed};
}

TEST(BackupFiles, ListFilesTakesThePlaylistThenEachLoadedSoundOnce)
{
    // Red rows go to leftOut, and empty paths and empty channels add nothing. "/s/a.wav" is taken
    // once although two channels load it, while "/s/A.wav" counts as a different file.
    const QList<QList<SoundRow>> channels{
        {row("/s/a.wav"), row("/s/bad.wav", true), row("")},
        {},
        {row("/s/A.wav"), row("/s/a.wav"), row("/t/a.wav")},
    };
    const ShowFiles show = showFiles(QStringLiteral("/s/Show.lum"), channels);
    EXPECT_EQ(show.files,
              (QStringList{QStringLiteral("/s/Show.lum"), QStringLiteral("/s/a.wav"),
                           QStringLiteral("/s/A.wav"), QStringLiteral("/t/a.wav")}));
    EXPECT_EQ(show.leftOut, QStringList{QStringLiteral("/s/bad.wav")});
    // With no playlist path, only the sounds are listed.
    EXPECT_EQ(showFiles({}, {{row("/s/a.wav")}}).files, QStringList{QStringLiteral("/s/a.wav")});
    // A red row is named once, and not at all when the same file is loaded on another row.
    const ShowFiles red = showFiles(
        {}, {{row("/s/bad.wav", true), row("/s/bad.wav", true)}, {row("/s/x.wav", true)},
             {row("/s/x.wav")}});
    // x.wav is red on one row but loaded on another, so it is archived and not left out.
    EXPECT_EQ(red.files, QStringList{QStringLiteral("/s/x.wav")});
    EXPECT_EQ(red.leftOut, QStringList{QStringLiteral("/s/bad.wav")});
}

TEST(BackupFiles, ArchiveNamesEndInLfaUnlessTheyHoldIt)
{
    // Per these rows, ".lfa" is added unless the name already ends in lowercase ".lfa" or holds
    // ".lfa." inside. "show.LFA" still gets it, so the test is case-sensitive.
    const struct
    {
        const char *chosen;
        const char *name;
    } cases[] = {
        {"/b/show", "/b/show.lfa"},
        {"/b/show.LFA", "/b/show.LFA.lfa"},
        {"/b/my.lfa.old", "/b/my.lfa.old"},
        {"/b/show.lfa", "/b/show.lfa"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(archiveFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.name));
}

} // namespace
