// How the playlist readers get past the GPI/O block while the GPI/O is not part of the program:
// the lines are passed over, so what follows reads right, and the block is kept as read, for the
// writer to give back.

#include "core/seams/TriggersSeam.h"

#include "core/KeptGpioBlock.h"
#include "core/ProgramState.h"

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

} // namespace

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
