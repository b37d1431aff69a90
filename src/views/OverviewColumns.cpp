/*
 * Holds the fixed table of the overview's logical columns and small lookups over it: header text
 * to column and back, the column order a layout reset uses, a grid font size picked by screen
 * width, and the transport button columns with their glyph texts. The index into kColumns is the
 * logical column, so columnOfHeader and headerText undo each other for every header in the table.
 * The model reads alignment and header text from this same table, and the delegate uses
 * buttonGlyph to decide which cells it draws as symbols.
 */
#include "views/OverviewColumns.h"

namespace overview {

// Entry k is logical column k, so this order must match the OverviewCol constants that resetOrder,
// isButtonColumn and buttonGlyph use; widths are in twips.
const std::array<ColumnSpec, kOverviewColumns> kColumns = {{
    {"Sound", 2505, Align::Left},          {"Duration", 900, Align::Centre},
    {"Position", 900, Align::Centre},      {"Output", 1995, Align::Left},
    {"Restart", 705, Align::Centre},       {"Loop", 600, Align::Centre},
    {"Pause", 600, Align::Centre},         {"Hold", 600, Align::Centre},
    {"Jump", 600, Align::Centre},          {"RLB/F", 705, Align::Centre},
    {"Auto", 600, Align::Centre},          {"Play Group", 1095, Align::Centre},
    {"Stop Group", 1095, Align::Centre},   {"Volume", 795, Align::Centre},
    {"Pan", 795, Align::Centre},           {"VariSp.", 795, Align::Centre},
    {"Start Offset", 1095, Align::Centre}, {"End Offset", 1005, Align::Centre},
    {"MTC Start", 1005, Align::Centre},    {"MTC Stop", 1005, Align::Centre},
    {"MIDI IN", 900, Align::Centre},       {"MIDI OUT", 900, Align::Centre},
    {"GPI/O IN", 1095, Align::Centre},     {"GPI/O OUT", 1095, Align::Centre},
    {"PLAY", 1020, Align::Centre},         {"PAUSE", 1020, Align::Centre},
    {"STOP", 1020, Align::Centre},         {"REW", 1020, Align::Centre},
    {"FWD", 1020, Align::Centre},          {"Info", 1020, Align::Centre},
}};

int columnOfHeader(const QString &text)
{
    // The comparison is exact and case-sensitive, so "play" does not find the "PLAY" column; a
    // header listed twice would resolve to its first entry.
    for (int k = 0; k < kOverviewColumns; ++k) {
        if (text == QLatin1String(kColumns[k].header))
            return k;
    }
    return -1;
}

QString headerText(int column)
{
    // A column outside the table gives an empty string rather than reading past the array.
    CHECK_OR(column >= 0 && column < kOverviewColumns, return {});
    return QLatin1String(kColumns[column].header);
}

// Built once on first call; the list names each of the 30 logical columns once, so a reset places
// every column exactly one time.
const std::array<int, kOverviewColumns> &resetOrder()
{
    // Info and the transport buttons first, so a narrow window still shows what plays.
    static const std::array<int, kOverviewColumns> order = {
        OverviewColInfo,        OverviewColPlayButton,   OverviewColPauseButton,
        OverviewColStopButton,  OverviewColRewindButton, OverviewColForwardButton,
        OverviewColSound,       OverviewColDuration,     OverviewColPosition,
        OverviewColRestart,     OverviewColLoop,         OverviewColPause,
        OverviewColHold,        OverviewColJump,         OverviewColRLBF,
        OverviewColAutostart,   OverviewColOutput,       OverviewColVolume,
        OverviewColPan,         OverviewColVariSpeed,    OverviewColPlayGroup,
        OverviewColStopGroup,   OverviewColStartOffset,  OverviewColEndOffset,
        OverviewColMTCStart,    OverviewColMTCStop,      OverviewColMIDIInNote,
        OverviewColMIDIOutNote, OverviewColGPILine,      OverviewColGPOLine};
    return order;
}

// Bands by width: 1100 gives 11, exactly 1280 gives 16, and both 1281 or wider and anything under
// 600 fall through to 18.
int gridFontSize(int screenWidth)
{
    if (screenWidth >= 600 && screenWidth <= 1023)
        return 8;
    if (screenWidth >= 1024 && screenWidth <= 1151)
        return 11;
    if (screenWidth >= 1152 && screenWidth <= 1279)
        return 14;
    if (screenWidth == 1280)
        return 16;
    return 18;
}

bool isButtonColumn(int column)
{
    // An inclusive range, so the five button constants must stay one contiguous run.
    return column >= OverviewColPlayButton && column <= OverviewColForwardButton;
}

QString buttonGlyph(int column)
{
    // One text per button column in the order play, pause, stop, rewind, forward; the index is the
    // column minus OverviewColPlayButton.
    static const char *const glyphs[] = {"4", ";", "<", "7", "8"};
    // This guard keeps that index within the five entries.
    if (!isButtonColumn(column))
        return {};
    return QLatin1String(glyphs[column - OverviewColPlayButton]);
}

} // namespace overview
