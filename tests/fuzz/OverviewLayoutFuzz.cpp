// Feeds arbitrary bytes to the overview layout reader as the lines of a layout block (the first
// byte picks the format: 30, 22 or 21 columns): it reads what converts and stops at the first
// line that does not, never crashes, and a block it read whole is written and read back to the
// same lines.

#include "FuzzSeeds.h"

#include "presets/OverviewLayoutBlock.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kFormats[] = {30, 22, 21};

QByteArray joined(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    fuzzseeds::writeIfAsked([] {
        // Blocks as the program writes them: the default layout, and one with columns moved,
        // hidden and sized by hand in a bold italic font.
        OverviewLayout plain;
        plain.fontName = QStringLiteral("Sans Serif");
        for (int k = 0; k < 30; ++k) {
            plain.places.push_back(k + 1);
            plain.hidden.push_back(false);
        }
        plain.widths.assign(31, 1200);
        OverviewLayout moved = plain;
        moved.fontSize = 12.5f;
        moved.bold = moved.italic = true;
        moved.colour = 0x0000FF;
        std::swap(moved.places[0], moved.places[7]);
        moved.hidden[3] = true;
        moved.autosize = false;
        moved.widths[5] = 706;
        return QList<QByteArray>{QByteArray(1, '\0') + joined(overviewLayoutLines(plain)),
                                 QByteArray(1, '\0') + joined(overviewLayoutLines(moved))};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int columns = kFormats[data[0] % 3];
    QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data + 1),
                                          qsizetype(size - 1))
                            .split(QStringLiteral("\r\n"));
    qsizetype next = 0;
    const OverviewLayoutRead read = readOverviewLayoutBlock(lines, next, columns);
    if (next < 0 || next > lines.size())
        std::abort();
    if (!read.complete || columns != 30)
        return 0;
    const QStringList written = overviewLayoutLines(read.layout);
    qsizetype again = 0;
    const OverviewLayoutRead reread = readOverviewLayoutBlock(written, again, columns);
    if (!reread.complete || again != written.size() ||
        overviewLayoutLines(reread.layout) != written)
        std::abort();
    return 0;
}
