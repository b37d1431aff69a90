/*
 * Calls tools::extractTrackToWav directly on the test thread with a scripted drive over a
 * generated two-track image. It checks the written WAV byte by byte: a 44-byte header whose sizes
 * match the samples, then the track's raw bytes. progress is shared with the run: position counts
 * the data bytes written, and setting stop ends the run after the current block. Failures must
 * keep an older file at the target name, leave no other file and unlock the drive. The name
 * helpers for typed and numbered files are checked last.
 */
#include "tools/CdExtract.h"

#include "platform/cd/Cd.h"
#include "support/CdImage.h"
#include "support/ScriptedCdDrive.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

constexpr int kSector = cd::kSectorBytes;

// Four bytes holding v least significant first, as WAV size fields are stored.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The header the extractor must write. The RIFF size is dataBytes + 36, the 44-byte header less
// the 8 bytes of RIFF and its size. A fixed fmt chunk follows, then the data size.
QByteArray expectedHeader(quint32 dataBytes)
{
    return QByteArray("RIFF") + le32(dataBytes + 36) + "WAVE" + "fmt " +
           QByteArray::fromHex("10000000"
                               "0100"
                               "0200"
                               "44ac0000"
                               "10b10200"
                               "0400"
                               "1000") +
           "data" + le32(dataBytes);
}

class CdExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(out()));
        image = writeCdImage(dir.path(), QStringLiteral("disc"), {{true, 230}, {true, 40}});
        drive = std::make_unique<ScriptedCdDrive>(cd::openDrive(image.cue));
        tracks = drive->tracks();
        ASSERT_EQ(tracks.size(), 2u);
    }
    QString out() const { return dir.filePath(QStringLiteral("out")); }
    // Hidden files are listed too, so a leftover temporary file beside the target fails a check.
    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    CdImage image;
    std::unique_ptr<ScriptedCdDrive> drive;
    std::vector<cd::Track> tracks;
    tools::CdExtractProgress progress;
};

TEST_F(CdExtractTest, ATrackBecomesTheCanonicalHeaderAndItsSamplesAndReplacesAnOlderFile)
{
    const QString target = QDir(out()).filePath(tools::cdTrackFileName(1));
    writeFileBytes(target, "an older take");
    bool lockedWhileReading = true;
    // Stays true only if the drive is locked during every read.
    drive->onRead = [&](std::int64_t) { lockedWhileReading = lockedWhileReading && drive->locked; };

    const tools::CdExtractResult result =
        tools::extractTrackToWav(*drive, tracks[0], target, progress);

    EXPECT_EQ(result.outcome, tools::CdExtractOutcome::Finished);
    const QByteArray bytes = fileBytes(target);
    const quint32 data = 230 * kSector;
    EXPECT_EQ(result.dataBytes, data);
    EXPECT_EQ(progress.position.load(), data);
    EXPECT_TRUE(bytes.left(44) == expectedHeader(data)) << bytes.left(44).toHex().toStdString();
    EXPECT_TRUE(bytes.mid(44) == image.tracks[0]);
    EXPECT_TRUE(lockedWhileReading);
    EXPECT_FALSE(drive->locked);
    // Only the target remains, so nothing else written while extracting is left in the folder.
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("TRACK 1.WAV")});
}

TEST_F(CdExtractTest, AStopLeavesAValidShorterFileWhoseSizesAreTheBytesWritten)
{
    const QString target = QDir(out()).filePath(QStringLiteral("take.wav"));
    // The stop arrives while the block holding sector 40 is read; that block is still written.
    drive->onRead = [&](std::int64_t sector) {
        // Set inside the read of the block that reaches sector 40, so that block is still written.
        // The file therefore ends on a block boundary: data is a multiple of kCdReadBufferBytes
        // and more than 40 sectors.
        if (sector >= 40)
            progress.stop = true;
    };

    const tools::CdExtractResult result =
        tools::extractTrackToWav(*drive, tracks[0], target, progress);

    EXPECT_EQ(result.outcome, tools::CdExtractOutcome::Stopped);
    const QByteArray bytes = fileBytes(target);
    const qint64 data = bytes.size() - 44;
    EXPECT_GT(data, 40 * kSector);
    EXPECT_LT(data, 230 * kSector);
    EXPECT_EQ(data % tools::kCdReadBufferBytes, 0);
    EXPECT_EQ(result.dataBytes, data);
    EXPECT_TRUE(bytes.left(44) == expectedHeader(quint32(data)));
    EXPECT_TRUE(bytes.mid(44) == image.tracks[0].left(data));
    EXPECT_FALSE(drive->locked);
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("take.wav")});
}

TEST_F(CdExtractTest, AReadFailureKeepsTheOlderFileLeavesNoTemporaryAndUnlocks)
{
    // The image is cut after 50 sectors. That is inside track 1, which has 90, and before all of
    // track 2, so reading either track fails.
    const CdImage cut =
        writeCdImage(dir.path(), QStringLiteral("cut"), {{true, 90}, {true, 60}}, 50 * kSector);
    ScriptedCdDrive cutDrive(cd::openDrive(cut.cue));
    const std::vector<cd::Track> cutTracks = cutDrive.tracks();
    ASSERT_EQ(cutTracks.size(), 2u);
    const QString target = QDir(out()).filePath(QStringLiteral("TRACK 1.WAV"));
    writeFileBytes(target, "an older take");

    for (const cd::Track &track : cutTracks) {
        SCOPED_TRACE(track.number);
        const tools::CdExtractResult result =
            tools::extractTrackToWav(cutDrive, track, target, progress);
        EXPECT_EQ(result.outcome, tools::CdExtractOutcome::ReadFailed);
        EXPECT_FALSE(result.error.isEmpty());
        // The older take at the target name survives each failed read.
        EXPECT_EQ(fileBytes(target), QByteArray("an older take"));
        EXPECT_EQ(outFiles(), QStringList{QStringLiteral("TRACK 1.WAV")});
        EXPECT_FALSE(cutDrive.locked);
    }

    // A folder that cannot be written: nothing read is kept, the door is unlocked too.
    const QString nowhere = dir.filePath(QStringLiteral("missing/TRACK 1.WAV"));
    // tracks[1] of the whole image reads fine; only the missing folder makes this run fail.
    const tools::CdExtractResult result =
        tools::extractTrackToWav(*drive, tracks[1], nowhere, progress);
    EXPECT_EQ(result.outcome, tools::CdExtractOutcome::WriteFailed);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_FALSE(drive->locked);
}

TEST(CdExtractNames, TypedNamesAndTrackNames)
{
    const struct
    {
        const char *typed, *name;
    } cases[] = {
        {"Live.WAV", "Live.WAV"}, {"song.mp3", "song.wav"},
        {"a.wave", "a.wave"},     {"take", "take.wav"},
        {"take.wav", "take.wav"}, {"/home/op/elsewhere/cue 12.mp3", "cue 12.wav"},
    };
    // A typed name keeps a .wav extension in any case, and also .wave. It replaces any other
    // extension with .wav, gets .wav when it has none, and loses its folder part.
    for (const auto &c : cases)
        EXPECT_EQ(tools::cdRipFileName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name))
            << c.typed;
    // Numbered tracks get an upper-case name with the plain track number.
    EXPECT_EQ(tools::cdTrackFileName(3), QStringLiteral("TRACK 3.WAV"));
}

} // namespace
