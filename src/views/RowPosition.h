#pragma once

#include <QString>

#include <optional>

struct ChannelPosition;

// What the overview's row and the touch tile show of where a channel stands, when something
// other than the clock's reading moved it (Views::showPosition draws the clock's readings).
// A null text or an empty optional leaves its display as it is.
struct RowPosition
{
    QString position;            // the overview's position cell
    QString duration;            // its duration cell: the length or the time left
    std::optional<int> progress; // the overview's bar, per cent
    std::optional<QString> tile; // the touch tile's time label
    int tilePercent = 0;         // and its bar, with a tile text
};
RowPosition rowPosition(const ChannelPosition &at, bool countDown, bool showProgress);
