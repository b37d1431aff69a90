#pragma once

#include "core/ProgramState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// The values of an overview layout block (presets/OverviewLayoutBlock.h reads and writes its
// text).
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

// What the overview's layout keeps for the program's life, beside the window: the window is
// built on first use and its layout must survive it, and a playlist saved before it exists
// still writes the layout block. The overview edits it; the playlist's layout block and the
// start-up read and write it. UI thread only.
struct OverviewLayoutState
{
    bool OverviewAutoSizeColumns = false;
    // The folder the layout dialogs open in.
    QString OverviewLayoutFolder;
    // Current grid column of each logical overview column, OverviewColSound .. OverviewColInfo.
    std::array<long, kOverviewColumns> OverviewCol{};
    // The overview layout block (format 3) of the last playlist that carried it, as read: while
    // no overview takes it, a save writes it back unchanged. Empty: the defaults are written.
    QStringList KeptOverviewLayout;
    // The layout block the last playlist carried as its reader read it, and the block's columns
    // (30, 22 or 21; 0 before any): the overview applies it when told
    // (ShowEvents::overviewLayoutRead).
    OverviewLayoutRead PlaylistLayout;
    int PlaylistLayoutColumns = 0;
};

// The one instance (resetGlobals() resets it for tests).
OverviewLayoutState &overviewLayoutState();
