#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The overview layout block as the playlist and layout files hold it: the grid font, the place
// of each logical column, the hidden flags and widths by grid column, the autosize state, and
// "~". Format 3 has 30 columns and is the one written; formats 2 and 1 (22 and 21) are read.
// Only the text form lives here; the overview window takes the values and gives them.

struct OverviewLayout
{
    QString fontName;
    float fontSize = 9;
    bool bold = false;
    bool italic = false;
    std::int32_t colour = 0;    // red in the lowest byte
    std::vector<int> places;    // per logical column in table order: its grid column
    std::vector<bool> hidden;   // per grid column 1 to N
    bool autosize = true;
    std::vector<int> widths;    // twips, per grid column 0 to N
};

// How far a block was read. The values come in file order (font, places, hidden flags,
// autosize, widths); a reader stops at a missing line or a line that does not convert, and
// what it read before stays usable. A place outside 1 to N, a negative or absurd width and a
// font size outside 1 to 200 points count as lines that do not convert: applied, they would
// lose columns off the grid or make it unusable.
struct OverviewLayoutRead
{
    OverviewLayout layout;      // places, hidden and widths hold the lines read
    bool fontRead = false;      // the five font lines converted
    bool autosizeRead = false;
    bool valuesRead = false;    // every value line read and converted
    bool complete = false;      // and the closing line read too
    bool closed = false;        // that line was "~"
};

// Reads a block of columns (30, 22 or 21) from lines[next] on and leaves next behind the last
// line read: behind the closing line when complete, else at the line that failed.
OverviewLayoutRead readOverviewLayoutBlock(const QStringList &lines, qsizetype &next,
                                           int columns);
// The lines of a block for the layout's columns, closing "~" included.
QStringList overviewLayoutLines(const OverviewLayout &layout);
// The header row's point size for a grid font size: 8 up to 16 points, else half the size,
// plus one when the nearest whole number to the half (halves to even) is odd.
double overviewHeaderSize(double gridSize);
