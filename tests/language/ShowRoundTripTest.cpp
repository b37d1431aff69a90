#include "ProgramFixture.h"

#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistText.h"
#include "presets/PlaylistWriter.h"

#include <vector>

// A show loaded and saved unchanged is the file it was, byte for byte, with every window of
// the program there to take its part of the file and give it back.
namespace {

// The file's overview block with the given column widths (twips), as another program may have
// written them: not all of them are whole pixels here.
QByteArray withColumnWidths(const QByteArray &show, const std::vector<int> &widths,
                            bool autosize)
{
    PlaylistLines in(show);
    QStringList lines = in.lines();
    // The block follows the second "~" (after the presets and the sound lists).
    const qsizetype start = lines.indexOf(QStringLiteral("~"), lines.indexOf("~") + 1) + 1;
    qsizetype next = start;
    OverviewLayoutRead read = readOverviewLayoutBlock(lines, next, kOverviewColumns);
    if (!read.complete)
        return {};
    read.layout.widths = widths;
    read.layout.autosize = autosize;
    const QStringList block = overviewLayoutLines(read.layout);
    lines = lines.mid(0, start) + block + lines.mid(next);
    return playlistFileBytes(lines);
}

} // namespace

TEST_F(ProgramTest, ShowSavedUnchangedIsTheFileItWas)
{
    start(QStringLiteral("english"));
    ASSERT_NE(window(QStringLiteral("OVForm")), nullptr);
    const QString path = config.file(QStringLiteral("show.lum"));
    ASSERT_TRUE(Save_Playlist_To_Disk(path, true));
    const QByteArray written = fileBytes(path);
    std::vector<int> widths;
    for (int c = 0; c <= kOverviewColumns; ++c)
        widths.push_back(706 + 50 * c);
    // Autosize fits the widths to what the columns show; without it they are set as read.
    for (bool autosize : {true, false}) {
        SCOPED_TRACE(autosize ? "autosize" : "widths as read");
        const QByteArray show = withColumnWidths(written, widths, autosize);
        ASSERT_FALSE(show.isEmpty());
        writeFileBytes(path, show);

        ASSERT_TRUE(Load_Playlist(path));
        ASSERT_TRUE(Save_Playlist(true));
        const QByteArray saved = fileBytes(path);
        if (saved != show)
            writeFileBytes(path + QStringLiteral(".was"), show);
        EXPECT_TRUE(saved == show) << "see " << qPrintable(path) << " and .was beside it";
    }
}
