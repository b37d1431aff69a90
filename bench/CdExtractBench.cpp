// Extraction of a 10-minute track from a generated BIN/CUE image (read through libcdio as a
// drive) to a WAV file; prints `name: value` lines:
//   cd_extract_x_realtime     seconds of audio written per second
//   cd_extract_rss_growth_mb  peak resident memory gained over the extraction
// The files go below LUMORA_BENCH_FILES or the system's temporary folder (about 220 MB).
#include "platform/cd/Cd.h"
#include "tools/CdExtract.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSeconds = 600;

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One audio track of generated samples, written a second at a time.
bool writeImage(const QDir &dir)
{
    QFile bin(dir.filePath(QStringLiteral("bench.bin")));
    if (!bin.open(QIODevice::WriteOnly))
        return false;
    QByteArray second(cd::kSectorBytes * cd::kFramesPerSecond, Qt::Uninitialized);
    quint32 state = 1;
    for (int s = 0; s < kSeconds; ++s) {
        for (char &byte : second) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        if (bin.write(second) != second.size())
            return false;
    }
    QFile cue(dir.filePath(QStringLiteral("bench.cue")));
    return cue.open(QIODevice::WriteOnly)
        && cue.write("FILE \"bench.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n") > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = qEnvironmentVariable("LUMORA_BENCH_FILES", QDir::tempPath());
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("lumora-cd-bench-XXXXXX")));
    if (!dir.isValid() || !writeImage(QDir(dir.path()))) {
        std::fprintf(stderr, "cannot write the image below %s\n", qPrintable(base));
        return 1;
    }
    auto drive = cd::openDrive(QDir(dir.path()).filePath(QStringLiteral("bench.cue")));
    if (!drive || drive->tracks().empty()) {
        std::fprintf(stderr, "the image does not open as a drive\n");
        return 1;
    }
    const cd::Track track = drive->tracks().front();
    tools::CdExtractProgress progress;
    const long rssBefore = peakRssKb();
    QElapsedTimer timer;
    timer.start();
    const tools::CdExtractResult result = tools::extractTrackToWav(
        *drive, track, QDir(dir.path()).filePath(QStringLiteral("TRACK 1.WAV")), progress);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (result.outcome != tools::CdExtractOutcome::Finished) {
        std::fprintf(stderr, "extraction failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("cd_extract_x_realtime: %.1f\n", kSeconds / seconds);
    std::printf("cd_extract_rss_growth_mb: %.1f\n", (peakRssKb() - rssBefore) / 1024.0);
    return 0;
}
