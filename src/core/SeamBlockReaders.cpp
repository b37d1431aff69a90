// How the playlist readers get past the overview layout and GPI/O blocks while their windows
// are not part of the program: the lines are passed over, so what follows reads right, and a
// format-3 layout block and a GPI/O block are kept as read, for the writer to give back.

#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

#include "core/KeptGpioBlock.h"
#include "core/OverviewLayoutState.h"
#include "core/ProgramState.h"
#include "core/Report.h"

#include <algorithm>

namespace {

QStringList linesBetween(const QStringList &lines, qsizetype from, qsizetype to)
{
    return lines.mid(from, to - from);
}

// Passes count lines; false when the file ends first.
bool passOver(const QStringList &lines, qsizetype &next, qsizetype count)
{
    const qsizetype left = lines.size() - std::min(next, lines.size());
    next = std::min(next, lines.size()) + std::min(count, left);
    return count <= left;
}

// A block of five font lines, the column places, the hidden flags, the autosize line, the
// widths and "~"; a closing line that is not "~" is reported and taken all the same.
bool passLayoutBlock(const QStringList &lines, qsizetype &next, int columns)
{
    if (!passOver(lines, next, overviewLayoutBlockLines(columns) - 1))
        return false;
    if (next >= lines.size())
        return false;
    if (lines[next++] != QLatin1String("~"))
        AddDebugMessage(QStringLiteral("Unexpected length of overview layout data!\r\n"));
    return true;
}

} // namespace

bool ViewsSeam::Load_Overview_Layout_Fileformat3(const QStringList &lines, qsizetype &next)
{
    const qsizetype first = next;
    if (!passLayoutBlock(lines, next, 30))
        return false;
    overviewLayoutState().KeptOverviewLayout = linesBetween(lines, first, next);
    return true;
}

bool ViewsSeam::Load_Overview_Layout_Fileformat2(const QStringList &lines, qsizetype &next)
{
    return passLayoutBlock(lines, next, 22);
}

bool ViewsSeam::Load_Overview_Layout_Fileformat1(const QStringList &lines, qsizetype &next)
{
    return passLayoutBlock(lines, next, 21);
}

QStringList &keptGpioBlock()
{
    static QStringList block;
    return block;
}

bool TriggersSeam::GPIOReadConfiguration(const QStringList &lines, qsizetype &next)
{
    const qsizetype first = next;
    if (!passOver(lines, next, kGpioBlockLines))
        return false;
    keptGpioBlock() = linesBetween(lines, first, next);
    return true;
}
