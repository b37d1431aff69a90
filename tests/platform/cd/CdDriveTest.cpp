/*
 * Tests the CD layer against cue-sheet images written by the support helper. openDrive builds a
 * drive from a cue path, and tracks() gives each track's kind, first sector and length.
 * TrackReader streams one track's bytes in blocks and retries a failing block a bounded number of
 * times. ScriptedCdDrive wraps an image drive, counts its reads and can inject failures, so a test
 * can tell how many drive reads a failure costs. Each test writes its images into the fixture's
 * temporary folder, which is removed with the fixture.
 */
#include "platform/cd/Cd.h"

#include "support/CdImage.h"
#include "support/ScriptedCdDrive.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kSector = cd::kSectorBytes;

// Calls read until it returns zero or a negative count, appending only the n bytes each call
// filled. A negative count sets *failed when a flag is given. The bytes gathered before the
// failure are still returned, so a caller can check both the good prefix and the failure.
QByteArray readAll(cd::TrackReader &reader, int chunk, bool *failed = nullptr)
{
    QByteArray all;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const std::int64_t n = reader.read(buffer.data(), chunk);
        if (n < 0 && failed)
            *failed = true;
        if (n <= 0)
            return all;
        // The buffer always holds chunk bytes, but the last read may fill fewer, so only the first
        // n are kept.
        all += buffer.left(n);
    }
}

class CdDriveTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(CdDriveTest, AnImageListsItsTracksWithKindsAndLengthsAndHasNoDoor)
{
    // The tracks are 230 audio, 151 audio and 40 data sectors, so their first sectors add up as 0,
    // 230 and 230 + 151 = 381.
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("disc"), {{true, 230}, {true, 151}, {false, 40}});
    auto drive = cd::openDrive(image.cue);
    ASSERT_TRUE(drive);
    const std::vector<cd::Track> tracks = drive->tracks();
    ASSERT_EQ(tracks.size(), 3u);
    const struct
    {
        int number;
        cd::TrackKind kind;
        std::int64_t first, sectors;
    } want[] = {
        {1, cd::TrackKind::Audio, 0, 230},
        {2, cd::TrackKind::Audio, 230, 151},
        {3, cd::TrackKind::Data, 381, 40},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tracks[i].number, want[i].number);
        EXPECT_EQ(tracks[i].kind, want[i].kind);
        EXPECT_EQ(tracks[i].firstSector, want[i].first);
        EXPECT_EQ(tracks[i].sectors, want[i].sectors);
        EXPECT_TRUE(tracks[i].valid);
    }
    // An image has no tray: it reports closed and ready, and both openDoor and lock fail.
    const cd::Capabilities caps = drive->capabilities();
    EXPECT_TRUE(caps.cdAudio);
    EXPECT_FALSE(caps.canEject);
    EXPECT_EQ(drive->tray(), cd::Tray::Closed);
    EXPECT_TRUE(drive->discReady());
    EXPECT_FALSE(drive->openDoor());
    EXPECT_FALSE(drive->lock());

    // A cue path that does not exist gives no drive.
    EXPECT_FALSE(cd::openDrive(dir.filePath(QStringLiteral("none.cue"))));
}

TEST_F(CdDriveTest, ImagesNamedInTheEnvironmentAreListedAsDrives)
{
    const CdImage a = writeCdImage(dir.path(), QStringLiteral("a"), {{true, 75}});
    const CdImage b = writeCdImage(dir.path(), QStringLiteral("b"), {{true, 75}});
    // The variable holds image cue paths joined by ':'. It is restored right after drives() so
    // later tests see the environment unchanged.
    const QByteArray old = qgetenv("LUMORA_CD_IMAGES");
    qputenv("LUMORA_CD_IMAGES", (a.cue + QLatin1Char(':') + b.cue).toUtf8());
    const std::vector<cd::DriveEntry> list = cd::drives();
    qputenv("LUMORA_CD_IMAGES", old);
    int found = 0;
    for (const cd::DriveEntry &entry : list) {
        // Real drives on the machine may be listed as well, so only the two image paths are
        // counted.
        if (entry.path == a.cue || entry.path == b.cue) {
            ++found;
            EXPECT_TRUE(entry.text.startsWith(entry.path + QLatin1String(": ")))
                << entry.text.toStdString();
        }
    }
    EXPECT_EQ(found, 2);
}

TEST_F(CdDriveTest, TheReaderGivesTheTrackBitExactInAnyChunkSizeAndSeeks)
{
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("disc"), {{true, 100}, {true, 77}});
    auto drive = cd::openDrive(image.cue);
    ASSERT_TRUE(drive);
    const std::vector<cd::Track> tracks = drive->tracks();
    // The chunk sizes are larger than the whole track, a tiny chunk, and one byte more than a
    // reader block, so reads end partway through blocks.
    for (int chunk : {20000, 4, kSector * cd::TrackReader::kBlockSectors + 1}) {
        SCOPED_TRACE(chunk);
        // A fresh reader for each chunk size starts again at position 0.
        cd::TrackReader reader(*drive, tracks[1]);
        EXPECT_EQ(reader.length(), 77 * kSector);
        bool failed = false;
        EXPECT_TRUE(readAll(reader, chunk, &failed) == image.tracks[1]);
        EXPECT_FALSE(failed);
        EXPECT_EQ(reader.position(), reader.length());
    }
    cd::TrackReader reader(*drive, tracks[0]);
    // The target is byte 10 inside sector 33, so the read must start at that byte and not at the
    // start of the sector.
    ASSERT_TRUE(reader.seek(33 * kSector + 10));
    EXPECT_TRUE(readAll(reader, 5000) == image.tracks[0].mid(33 * kSector + 10));
    // A position one byte past the end is refused.
    EXPECT_FALSE(reader.seek(reader.length() + 1));
}

TEST_F(CdDriveTest, ACutImageFailsTheReadAfterBoundedRetriesAndItsBrokenTrackIsNeverRead)
{
    // Cut a third of the way into track 1: track 1's missing sectors must report a failure,
    // and track 2 starts past the end of the file.
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("cut"), {{true, 90}, {true, 60}}, 30 * kSector);
    // The image is cut at sector 30 of track 1's 90. Track 2 starts at sector 90, past the cut, so
    // it is listed as invalid with zero bytes.
    auto image_drive = cd::openDrive(image.cue);
    ASSERT_TRUE(image_drive);
    ScriptedCdDrive drive(std::move(image_drive));
    const std::vector<cd::Track> tracks = drive.tracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tracks[0].valid);
    EXPECT_FALSE(tracks[1].valid);
    EXPECT_EQ(tracks[1].bytes(), 0);

    cd::TrackReader reader(drive, tracks[0]);
    bool failed = false;
    // Reading a whole block at a time returns the blocks before the cut and then fails. The result
    // is at most 30 sectors long and is a prefix of the image's track.
    const QByteArray got = readAll(reader, kSector * cd::TrackReader::kBlockSectors, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(reader.failed());
    EXPECT_LE(got.size(), 30 * kSector);
    EXPECT_TRUE(got == image.tracks[0].left(got.size()));
    QByteArray one(kSector, Qt::Uninitialized);
    // After a failure, reads keep returning -1 until a seek.
    EXPECT_EQ(reader.read(one.data(), kSector), -1);
    // A seek back to where the disc is whole reads again (a player restarting the track); the
    // broken track never.
    ASSERT_TRUE(reader.seek(kSector));
    EXPECT_EQ(reader.read(one.data(), kSector), kSector);
    EXPECT_TRUE(one == image.tracks[0].mid(kSector, kSector));
    EXPECT_FALSE(cd::TrackReader(drive, tracks[1]).seek(0));

    // A scripted failure shows the attempts per block are bounded.
    ScriptedCdDrive scripted(
        cd::openDrive(writeCdImage(dir.path(), QStringLiteral("whole"), {{true, 40}}).cue));
    // The expected read count is two block reads that succeed, then kReadAttempts tries at the
    // failing block. So retries stop at that bound. A single chunk that spans the failure returns
    // nothing, not the good part.
    scripted.failFrom = 20;
    cd::TrackReader bounded(scripted, scripted.tracks()[0]);
    EXPECT_EQ(readAll(bounded, 1 << 20).size(), 0);
    EXPECT_EQ(scripted.reads, 2 + cd::TrackReader::kReadAttempts);

    // Neither an invalid track nor a default Track reaches the drive: the read fails at once and
    // the drive's read count is unchanged.
    for (const cd::Track &unreadable : {tracks[1], cd::Track{}}) {
        const int before = drive.reads;
        cd::TrackReader none(drive, unreadable);
        EXPECT_EQ(none.read(one.data(), kSector), -1);
        EXPECT_EQ(drive.reads, before);
    }
}

TEST_F(CdDriveTest, ADataTrackIsNotReadAsAudio)
{
    const CdImage image =
        writeCdImage(dir.path(), QStringLiteral("data"), {{false, 30}, {true, 30}});
    auto drive = cd::openDrive(image.cue);
    ASSERT_TRUE(drive);
    const std::vector<cd::Track> tracks = drive->tracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].kind, cd::TrackKind::Data);
    cd::TrackReader reader(*drive, tracks[0]);
    char byte = 0;
    // A reader on a data track refuses even a one-byte read.
    EXPECT_EQ(reader.read(&byte, 1), -1);
}

} // namespace
