// Feeds arbitrary bytes to the log list's readers, as a log file and as a tab text: each gives
// a table or a refusal with its reason, never a crash. A log file read is written and read back
// to the same rows and widths.

#include "FuzzSeeds.h"

#include "mainwindow/LogFiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *g_dir = nullptr;

QList<QStringList> sampleRows()
{
    return {{QStringLiteral("Nr"), QStringLiteral("Time"), QStringLiteral("Channel"),
             QStringLiteral("Sound"), QStringLiteral("Event"), QStringLiteral("Preset"),
             QStringLiteral("Note")},
            {QStringLiteral("1"), QStringLiteral("19:30:02"), QStringLiteral("A"),
             QStringLiteral("Thunder\troll ü.wav"), QStringLiteral("Play"), QString(),
             QStringLiteral("line\nbreak \\ back")},
            QStringList(kLogColumns, QString())};
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    fuzzseeds::writeIfAsked([] {
        // The program's own two forms of a log.
        LogTable table;
        table.rows = sampleRows();
        table.font = QFont(QStringLiteral("Sans Serif"), 10);
        table.widthsTwips = {400, 1200, 800, 3000, 900, 1500, 2000};
        return QList<QByteArray>{logFileBytes(table), logTextBytes(sampleRows())};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("input.llg"));
    write(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const Result<QList<QStringList>> rows = readLogText(path)) {
        for (const QStringList &row : rows.value()) {
            if (row.size() > kLogColumns)
                std::abort();
        }
    }
    const Result<LogTable> table = readLogFile(path);
    if (!table)
        return 0;
    const QString again = g_dir->filePath(QStringLiteral("again.llg"));
    write(again, logFileBytes(table.value()));
    const Result<LogTable> reread = readLogFile(again);
    if (!reread || reread.value().rows != table.value().rows
        || reread.value().widthsTwips != table.value().widthsTwips)
        std::abort();
    return 0;
}
