#pragma once

#include "core/ProgramState.h"

#include <QString>
#include <QStringList>

#include <array>

// What the overview's layout keeps for the program's life, beside the window: the window is
// built on first use and its layout must survive it, and a playlist saved before it exists
// still writes the layout block. The overview edits it; the playlist's layout block (through
// the views seam) and the start-up read and write it. UI thread only.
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
};

// The one instance (resetGlobals() resets it for tests).
OverviewLayoutState &overviewLayoutState();
