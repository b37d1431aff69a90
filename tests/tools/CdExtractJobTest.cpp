/*
 * Runs CdExtractJob, which copies one CD track to a WAV file on a worker thread. It uses a
 * scripted drive over a generated image holding one audio track of 230 sectors. holdAtSector40
 * makes the worker block inside a read, so a test can stop the job at a known point. The tests
 * check which thread reads and which reports, that a stopped run leaves a shorter but well-formed
 * file, and that stopAndWait ends the job without emitting finished.
 */
#include "tools/CdExtractJob.h"

#include "platform/cd/Cd.h"
#include "support/CdImage.h"
#include "support/ScriptedCdDrive.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

constexpr int kSector = cd::kSectorBytes;

// A file whose two size fields agree with its length, holding the start of `track`.
void expectValidPrefix(const QByteArray &file, const QByteArray &track)
{
    ASSERT_GE(file.size(), 44);
    const qint64 data = file.size() - 44;
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), quint32(data + 36));
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 40), quint32(data));
    EXPECT_TRUE(file.mid(44) == track.left(data));
}

class CdExtractJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        image = writeCdImage(dir.path(), QStringLiteral("disc"), {{true, 230}});
        drive = std::make_unique<ScriptedCdDrive>(cd::openDrive(image.cue));
        target = dir.filePath(QStringLiteral("TRACK 1.WAV"));
    }
    // The worker waits at sector 40 until the test lets it go.
    void holdAtSector40()
    {
        // Runs on the worker: the first read at sector 40 or later signals reached, then waits for
        // go. held keeps later reads from blocking again.
        drive->onRead = [this](std::int64_t sector) {
            if (sector >= 40 && !held) {
                held = true;
                reached.release();
                go.acquire();
            }
        };
    }

    QTemporaryDir dir;
    CdImage image;
    std::unique_ptr<ScriptedCdDrive> drive;
    QString target;
    QSemaphore reached, go;
    bool held = false; // worker side only
};

TEST_F(CdExtractJobTest, TheTrackIsReadOnAnotherThreadAndTheEndReportedOnTheUiThread)
{
    CdExtractJob job;
    std::atomic<QThread *> reader{nullptr};
    drive->onRead = [&](std::int64_t) { reader = QThread::currentThread(); };
    QThread *finishedOn = nullptr;
    tools::CdExtractResult result;
    QObject::connect(&job, &CdExtractJob::finished, [&](const tools::CdExtractResult &r) {
        finishedOn = QThread::currentThread();
        result = r;
    });
    QSignalSpy spy(&job, &CdExtractJob::finished);

    // A second start while the first is running is refused.
    ASSERT_TRUE(job.start(*drive, drive->tracks()[0], target));
    EXPECT_FALSE(job.start(*drive, drive->tracks()[0], target));
    // spy.wait runs the event loop, which is what delivers finished to this thread.
    ASSERT_TRUE(spy.wait(20000));

    EXPECT_NE(reader.load(), QThread::currentThread());
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_EQ(result.outcome, tools::CdExtractOutcome::Finished);
    EXPECT_FALSE(job.running());
    // At a normal end the position has reached the full length, 230 sectors of bytes.
    EXPECT_EQ(job.position(), job.length());
    EXPECT_EQ(job.length(), 230 * kSector);
    EXPECT_TRUE(fileBytes(target).mid(44) == image.tracks[0]);
    EXPECT_FALSE(drive->locked);
}

TEST_F(CdExtractJobTest, StopFinishesTheBlockAndLeavesAValidShorterFile)
{
    CdExtractJob job;
    holdAtSector40();
    QSignalSpy spy(&job, &CdExtractJob::finished);
    ASSERT_TRUE(job.start(*drive, drive->tracks()[0], target));
    ASSERT_TRUE(reached.tryAcquire(1, 20000));
    EXPECT_TRUE(drive->locked);
    // The stop is requested while the worker is held inside a read; the block in progress still
    // completes before the job ends.
    job.requestStop();
    go.release();
    ASSERT_TRUE(spy.wait(20000));

    const auto result = spy.at(0).at(0).value<tools::CdExtractResult>();
    EXPECT_EQ(result.outcome, tools::CdExtractOutcome::Stopped);
    const QByteArray file = fileBytes(target);
    EXPECT_LT(file.size() - 44, 230 * kSector);
    expectValidPrefix(file, image.tracks[0]);
    EXPECT_FALSE(drive->locked);
}

TEST_F(CdExtractJobTest, AtExitTheRunningExtractionIsStoppedAndCompletedWithoutAReport)
{
    CdExtractJob job;
    holdAtSector40();
    QSignalSpy spy(&job, &CdExtractJob::finished);
    ASSERT_TRUE(job.start(*drive, drive->tracks()[0], target));
    ASSERT_TRUE(reached.tryAcquire(1, 20000));
    // The worker is released before the stop, so it may finish the whole track first; both
    // outcomes are accepted below.
    go.release();
    // Blocks until the worker is done and returns its result directly instead of through the
    // signal.
    const tools::CdExtractResult result = job.stopAndWait();

    // Whether the stop came before the last block or not, the file is whole and valid.
    EXPECT_TRUE(result.outcome == tools::CdExtractOutcome::Stopped ||
                result.outcome == tools::CdExtractOutcome::Finished);
    expectValidPrefix(fileBytes(target), image.tracks[0]);
    EXPECT_FALSE(drive->locked);
    EXPECT_FALSE(job.running());
    // Pending events are processed so that a queued finished would be counted; none may arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
