#pragma once

#include "core/OverviewLayoutState.h"

#include <QString>
#include <QStringList>

// The overview layout block as the playlist and layout files hold it: the grid font, the place
// of each logical column, the hidden flags and widths by grid column, the autosize state, and
// "~". Format 3 has 30 columns and is the one written; formats 2 and 1 (22 and 21) are read.
// Only the text form lives here (the values are core/OverviewLayoutState.h's); the overview
// window takes the values and gives them.

// Reads a block of columns (30, 22 or 21) from lines[next] on and leaves next behind the last
// line read: behind the closing line when complete, else at the line that failed.
OverviewLayoutRead readOverviewLayoutBlock(const QStringList &lines, qsizetype &next,
                                           int columns);
// The lines of a block for the layout's columns, closing "~" included.
QStringList overviewLayoutLines(const OverviewLayout &layout);
// The header row's point size for a grid font size: 8 up to 16 points, else half the size,
// plus one when the nearest whole number to the half (halves to even) is odd.
double overviewHeaderSize(double gridSize);
