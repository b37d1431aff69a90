/*
 * Checks that listing a disc's tracks stops at the first data track, at a track cut short in the
 * image, or at an unreadable table, and that the outcome and stoppedAt fields say which. Each case
 * writes a disc image into a temporary folder and opens it as a drive. The drive is passed to
 * listCdTracks, and the rows are compared as joined text. A second test checks that
 * cdExtractFolder falls back to a Music folder under HOME, and otherwise to HOME itself.
 */
#include "tools/CdTrackList.h"

#include "platform/cd/Cd.h"
#include "support/CdImage.h"
#include "support/ScriptedCdDrive.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Outcome = tools::CdTrackList::Outcome;

// Joins each row's number, name and time with '|' so a whole listing compares as one QStringList,
// e.g. "01|Track 01|00:00:03".
QStringList texts(const tools::CdTrackList &list)
{
    QStringList all;
    for (const tools::CdTrackRow &row : list.rows)
        all << row.number + QLatin1Char('|') + row.name + QLatin1Char('|') + row.time;
    return all;
}

TEST(CdTrackListTest, DiscsListTheirAudioTracksUpToTheFirstThatIsNone)
{
    QTemporaryDir dir;
    // stoppedAt is 0 when every track was listed, and otherwise the 1-based number of the track
    // that ended the list: 3 for "mixed", 1 for "datafirst", 2 for "cut". keepBytes of -1 keeps
    // the whole image. In "cut", only 100 sectors of bytes are kept, yet track 01 is still listed
    // with its 2 s (150 sectors at 75 per second), and the list ends at track 2 with BadTrack.
    const struct
    {
        const char *name;
        std::vector<CdImageTrack> tracks;
        qint64 keepBytes;
        Outcome outcome;
        int stoppedAt;
        QStringList rows;
    } cases[] = {
        // Lengths in whole seconds: 262 sectors are 3.49 s, 263 are 3.51 s.
        {"audio",
         {{true, 225}, {true, 263}, {true, 262}},
         -1,
         Outcome::Ready,
         0,
         {"01|Track 01|00:00:03", "02|Track 02|00:00:04", "03|Track 03|00:00:03"}},
        {"mixed",
         {{true, 75}, {true, 75}, {false, 75}},
         -1,
         Outcome::DataTrack,
         3,
         {"01|Track 01|00:00:01", "02|Track 02|00:00:01"}},
        {"datafirst", {{false, 75}, {true, 75}}, -1, Outcome::DataTrack, 1, {}},
        {"cut",
         {{true, 150}, {true, 150}},
         100 * cd::kSectorBytes,
         Outcome::BadTrack,
         2,
         {"01|Track 01|00:00:02"}},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop, because all cases share
    // the same assertions.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CdImage image =
            writeCdImage(dir.path(), QLatin1String(c.name), c.tracks, c.keepBytes);
        auto drive = cd::openDrive(image.cue);
        ASSERT_TRUE(drive);
        const tools::CdTrackList list = tools::listCdTracks(*drive);
        EXPECT_EQ(list.outcome, c.outcome);
        EXPECT_EQ(list.stoppedAt, c.stoppedAt);
        EXPECT_EQ(texts(list), c.rows);
    }

    // An open door: no disc to read, nothing listed.
    ScriptedCdDrive open(
        cd::openDrive(writeCdImage(dir.path(), QStringLiteral("door"), {{true, 75}}).cue));
    // doorOpen on the scripted wrapper makes the drive report no disc, even though the image
    // behind it holds a valid audio track.
    open.doorOpen = true;
    const tools::CdTrackList none = tools::listCdTracks(open);
    EXPECT_EQ(none.outcome, Outcome::NotReady);
    EXPECT_TRUE(none.rows.empty());

    // A disc in the drive whose track table cannot be read: not a disc still awaited.
    auto broken = cd::openDrive(writeCdImageWithoutTable(dir.path(), QStringLiteral("toc")).cue);
    ASSERT_TRUE(broken);
    const tools::CdTrackList unreadable = tools::listCdTracks(*broken);
    EXPECT_EQ(unreadable.outcome, Outcome::NoTable);
    EXPECT_TRUE(unreadable.rows.empty());
}

TEST(CdTrackListTest, AnEmptyTargetMeansTheMusicFolderOrHome)
{
    TempConfig config; // no user-dirs file of the machine is read
    // HOME is saved so the last step can put it back for later tests in the same process.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", config.path().toUtf8());
    const QString home = QDir(config.path()).absolutePath() + QLatin1Char('/');

    // A given folder comes back with exactly one trailing slash, whether or not it already had
    // one.
    EXPECT_EQ(tools::cdExtractFolder(QStringLiteral("/srv/show")), QStringLiteral("/srv/show/"));
    EXPECT_EQ(tools::cdExtractFolder(QStringLiteral("/srv/show/")), QStringLiteral("/srv/show/"));
    // With an empty target and no Music folder, the result is HOME itself, made absolute, with a
    // slash. Once Music exists under HOME, that folder is returned instead.
    EXPECT_EQ(tools::cdExtractFolder(QString()), home);
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Music")));
    EXPECT_EQ(tools::cdExtractFolder(QString()), home + QLatin1String("Music/"));

    qputenv("HOME", oldHome);
}

} // namespace
