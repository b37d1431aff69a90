// Feeds arbitrary bytes to a restore as a backup archive, restored into a folder of its own
// with every member selected and every file replaced: each archive restores, stops with a
// reason or is refused whole, never crashes, and nothing is written outside that folder.
// (Only the other-folder road: the path list of an arbitrary archive could name any folder of
// this machine.)

#include "FuzzSeeds.h"

#include "tools/BackupRun.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_dir = nullptr;

class EveryMember final : public BackupHost
{
public:
    explicit EveryMember(int count = 1000000) : m_count(count) {}
    QStringList paths;
    int entryCount() const override { return paths.isEmpty() ? m_count : int(paths.size()); }
    bool isSelected(int) const override { return true; }
    bool stopRequested() override { return false; }
    bool overwrite(const QString &) override { return true; }
    QString entryPath(int entry) const override { return paths.value(entry); }

private:
    int m_count;
};

QByteArray backupOf(const QList<QPair<QString, QByteArray>> &files)
{
    const QString folder = g_dir->filePath(QStringLiteral("seed"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    EveryMember host;
    for (const auto &[name, bytes] : files) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        host.paths << file.fileName();
    }
    const QString target = g_dir->filePath(QStringLiteral("seed.lfa"));
    if (runBackup(target, host).error)
        std::abort();
    QFile archive(target);
    if (!archive.open(QIODevice::ReadOnly))
        std::abort();
    return archive.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    // Backups as the program writes them: a show's playlist and its sounds.
    fuzzseeds::writeIfAsked([] {
        return QList<QByteArray>{
            backupOf({{QStringLiteral("show.lum"), QByteArray("playlist\r\n")},
                      {QStringLiteral("cue 1.wav"), QByteArray(300, 'a')}}),
            backupOf({{QStringLiteral("only.wav"), QByteArray()}})};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString archive = g_dir->filePath(QStringLiteral("input.lfa"));
    const QString out = g_dir->filePath(QStringLiteral("out"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    EveryMember host(64);
    const RestoreResult result = runRestore(archive, RestoreDestination::OtherFolder, out, host,
                                            [](const QString &) { return std::uint64_t(1) << 40; });
    // Every file restored lies directly in the folder.
    QDirIterator it(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.absolutePath() != QDir(out).absolutePath() || info.isSymLink() || info.isDir())
            std::abort();
    }
    (void)result;
    return 0;
}
