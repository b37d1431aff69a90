// Backup and restore of generated shows (sizes in MB as arguments, default 256 and 1024), each
// a playlist and eight sound files of equal size in two folders; prints `name: value` lines
// per size:
//   backup_mb_per_s_<size>mb       archive written, path list included
//   restore_mb_per_s_<size>mb      every member restored into another folder
//   backup_vs_copy_ratio_<size>mb  backup time over a plain copy of the same files
//   backup_rss_growth_mb_<size>mb  peak resident memory gained over the backup and the restore
// The files go below LUMORA_BENCH_FILES or the system's temporary folder (about four times the
// size is needed).
#include "tools/BackupRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct AllHost : BackupHost
{
    QStringList paths;
    int entries = 0;
    int entryCount() const override { return entries; }
    bool isSelected(int) const override { return true; }
    QString entryPath(int entry) const override { return paths.value(entry); }
    bool stopRequested() override { return false; }
    bool overwrite(const QString &) override { return true; }
};

bool writeSound(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A 1 MiB pattern block is built once and written repeatedly, so file content depends only on
    // the offset within the block and the path length.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31 + path.size());
    // The last write is cut to what is left. At 256 MB each file is 32 MiB, which is exactly 32
    // full blocks.
    for (qint64 left = size; left > 0; left -= block.size()) {
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    }
    return true;
}

bool run(const QString &base, int sizeMb)
{
    // Everything lives in one temporary folder: the show, the archive, the restored copy and the
    // plain copies. It is removed when the folder object goes out of scope.
    QTemporaryDir dir(base + QStringLiteral("/lumora-backup-bench-XXXXXX"));
    if (!dir.isValid())
        return false;
    const QString show = dir.filePath(QStringLiteral("show"));
    QDir().mkpath(show + QStringLiteral("/a"));
    QDir().mkpath(show + QStringLiteral("/b"));
    AllHost backup;
    backup.paths.append(show + QStringLiteral("/Show.lum"));
    QString playlist = QStringLiteral("V5\r\n");
    // Each sound file gets an eighth of the requested size. For example, 256 gives 33,554,432
    // bytes. The playlist adds a few bytes that the MB/s figures do not count.
    const qint64 each = qint64(sizeMb) * 1024 * 1024 / 8;
    for (int i = 0; i < 8; ++i) {
        // Odd indexes go to a and even ones to b. i / 2 numbers them sound0 to sound3 in each
        // folder, so the same file names appear in both folders.
        const QString path = show + (i % 2 ? QStringLiteral("/a/") : QStringLiteral("/b/"))
                             + QStringLiteral("sound%1.wav").arg(i / 2);
        if (!writeSound(path, each))
            return false;
        backup.paths.append(path);
        playlist += path + QStringLiteral("\r\n");
    }
    QFile list(backup.paths.first());
    if (!list.open(QIODevice::WriteOnly) || list.write(playlist.toUtf8()) < 0)
        return false;
    list.close();
    // There are nine entries: the playlist first, then the eight sounds in the order they were
    // written.
    backup.entries = static_cast<int>(backup.paths.size());

    // ru_maxrss is a high-water mark, so the growth figure only counts what the backup and restore
    // push above the peak reached while the files were generated.
    const long rssBefore = peakRssKb();
    QElapsedTimer timer;
    timer.start();
    const QString lfa = dir.filePath(QStringLiteral("show.lfa"));
    const BackupResult written = runBackup(lfa, backup);
    const double backupS = timer.nsecsElapsed() / 1e9;
    if (written.error) {
        std::fprintf(stderr, "bench_backup: %s\n", qPrintable(written.error->text));
        return false;
    }

    const QString dest = dir.filePath(QStringLiteral("restored"));
    QDir().mkpath(dest);
    AllHost restore;
    // The restore host has no paths, so entryPath returns an empty string for every entry. Only
    // the count and the always-true answers matter here.
    restore.entries = backup.entries;
    timer.restart();
    const RestoreResult restored = runRestore(lfa, RestoreDestination::OtherFolder, dest, restore);
    const double restoreS = timer.nsecsElapsed() / 1e9;
    if (restored.stop) {
        std::fprintf(stderr, "bench_backup: %s\n", qPrintable(restoreStopText(*restored.stop)));
        return false;
    }
    // This is taken after the restore, so the growth covers backup and restore together.
    const long rssGrowthKb = peakRssKb() - rssBefore;

    const QString copies = dir.filePath(QStringLiteral("copies"));
    QDir().mkpath(copies);
    timer.restart();
    for (int i = 0; i < backup.entries; ++i) {
        // Copy targets are named by entry index in one flat folder, so the two sound files that
        // share a name cannot collide.
        if (!QFile::copy(backup.paths[i], copies + QStringLiteral("/%1").arg(i)))
            return false;
    }
    const double copyS = timer.nsecsElapsed() / 1e9;

    // sizeMb over seconds. A backup of 256 MB taking 2 s prints 128.0.
    std::printf("backup_mb_per_s_%dmb: %.1f\n", sizeMb, sizeMb / backupS);
    std::printf("restore_mb_per_s_%dmb: %.1f\n", sizeMb, sizeMb / restoreS);
    std::printf("backup_vs_copy_ratio_%dmb: %.2f\n", sizeMb, backupS / copyS);
    std::printf("backup_rss_growth_mb_%dmb: %.1f\n", sizeMb, rssGrowthKb / 1024.0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // An argument that is not a number becomes 0 and is rejected in the loop below.
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {256, 1024};
    const QString base = qEnvironmentVariableIsSet("LUMORA_BENCH_FILES")
                             ? qEnvironmentVariable("LUMORA_BENCH_FILES")
                             : QDir::tempPath();
    for (int size : sizes) {
        // The first failing size ends the program with status 1. Lines already printed for earlier
        // sizes stay on stdout.
        if (size <= 0 || !run(base, size)) {
            std::fprintf(stderr, "bench_backup: the %d MB show failed\n", size);
            return 1;
        }
    }
    return 0;
}
