/*
 * Draws the 32-cell hotkey screen as 16 columns in two rows, where cell n stands for channel n-1
 * of the engine and channel model. Column positions come from edge. The top row uses y 0 to 118
 * and the bottom row y 119 to 239, each with a number strip above a name and bar area.
 * EA9710RedrawHotkeyScreen draws the grid and then each cell's content, number inversion and
 * selection frame. The single-cell functions redraw parts of one cell later, most of them only
 * while online with screen 7 current.
 */
#include "panels/lr1/Lr1HotkeyScreen.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"

namespace lr1 {

namespace {

constexpr int kCells = 32;
constexpr int kRowCells = 16;
constexpr int kFieldWidth = 12;
constexpr int kBarSpan = 97;

// The fixed meaning of panel keys 17 to 32, shown in an empty channel's cell.
constexpr const char *kLabels[kRowCells] = {
    "[ PRESET - ]", "[ PAUSE ]   ", "[ RLB ]     ", "[ REPEAT ]  ",
    "[ MENU ]    ", "[ - ]       ", "[ <-- ]     ", "[ UP ]      ",
    "[ PRESET + ]", "[ CONTINUE ]", "[ RLF ]     ", "[ STOP ALL ]",
    "[ ENTER ]   ", "[ + ]       ", "[ --> ]     ", "[ DOWN ]    ",
};

bool validCell(int cell)
{
    return cell >= 1 && cell <= kCells;
}

bool top(int cell)
{
    return cell <= kRowCells;
}

// The left edge of the cell's column.
int edge(int cell)
{
    // Cell 1 gives 300 and cell 16 gives 300 - 20*15 = 0. Cell 17 gives 300 again, because cells
    // 17 to 32 reuse the top row's columns.
    return 300 - 20 * ((cell - 1) % kRowCells);
}

bool hotkeyScreenShown()
{
    const EA9710DisplayState &ea = EA9710Display();
    return ea.EA9710Online && ea.EA9710Screen == 7;
}

QByteArray numberText(int cell)
{
    // One-digit numbers in the top row sit at y 5 and two-digit ones at y 1; all bottom numbers
    // sit at y 121.
    const int y = top(cell) ? (cell <= 9 ? 5 : 1) : 121;
    return text(edge(cell) + 2, y, QByteArray::number(cell));
}

// The panel's own command table writes the left edge of the last column as "02".
QByteArray numberBox(char command, int cell)
{
    const int a = edge(cell);
    // The number box of cells 16 and 32 starts at "02", every other one at edge+2; cell 15, for
    // example, starts at 20+2 = 22.
    const QByteArray x1 = a == 0 ? QByteArrayLiteral("02") : QByteArray::number(a + 2);
    const QByteArray rest = top(cell) ? ",1," + QByteArray::number(a + 18) + ",16"
                                      : ",121," + QByteArray::number(a + 18) + ",136";
    return command + x1 + rest;
}

int barTop(int cell)
{
    return top(cell) ? 20 : 140;
}

int barBottom(int cell)
{
    return top(cell) ? 117 : 237;
}

QByteArray barClear(int cell)
{
    return rect('L', edge(cell) + 2, barTop(cell), edge(cell) + 18, barBottom(cell));
}

void redrawCellName(int cell)
{
    const int channel = cell - 1;
    // The name is the selected entry of channel cell-1's sound list, so cell 1 shows channel 0's
    // sound.
    EA9710DrawHotkeyName(
        GetSoundListColumn(channel, channelModel().lstSoundlist[channel].ListIndex, 1), cell);
}

} // namespace

void EA9710DrawHotkeyCells()
{
    send(font(12));
    // The lines at y 18, 119 and 138 separate each row's number strip from the name and bar areas.
    send("G0,18,319,18");
    send("G0,119,319,119");
    send("G0,138,319,138");
    for (int n = 1; n <= kRowCells; ++n) {
        const int a = edge(n);
        // A vertical line at each column's left edge, shared by the top and bottom cells.
        send(rect('G', a, 0, a, 239));
        send(numberText(n));
        send(numberText(n + kRowCells));
    }
}

void EA9710DrawHotkeyName(const QString &name, int cell)
{
    if (!hotkeyScreenShown() || !validCell(cell))
        return;
    const QByteArray field = fitField(EA9710ConvertToDisplayCharset(name), kFieldWidth);
    send(text(edge(cell) + 2, top(cell) ? 21 : 141, field));
}

void EA9710DrawHotkeyFunction(int cell)
{
    if (!hotkeyScreenShown() || !validCell(cell))
        return;
    const int a = edge(cell);
    if (top(cell)) {
        // Top cells have no key meaning to show, so their name field is blanked with 12 spaces.
        send(text(a + 2, 21, QByteArray(kFieldWidth, ' ')));
    } else {
        send(rect('L', a + 1, 139, a + 19, 239));
        send(font(11));
        // Cell 17 takes kLabels[0] and cell 32 kLabels[15]. The label uses font 11, and font 12 is
        // restored afterwards for the other cell texts.
        send(text(a + 6, 141, kLabels[cell - kRowCells - 1]));
    }
    send(font(12));
}

void EA9710DrawHotkeyProgressBar(int cell, int mode, int position)
{
    // This checks only the screen number, not whether the panel is online.
    if (EA9710Display().EA9710Screen != 7 || !validCell(cell))
        return;
    if (mode == 1) {
        send(barClear(cell));
        redrawCellName(cell);
        return;
    }
    const int channel = cell - 1;
    // Mode 2 reads the engine's position; any other mode uses position as seconds.
    const int seconds = mode == 2 ? LMA__Channel_GetPositionInSec(channel) : position;
    const std::optional<int> end = barEndRow(seconds, LMA__Channel_GetLengthInSec(channel),
                                             barTop(cell), kBarSpan, barBottom(cell));
    // When barEndRow gives no row, nothing is drawn and the last drawn end is kept.
    if (!end)
        return;
    int &last = EA9710Display().EA9710BarEnd[cell];
    // The bar is redrawn only when its end row moved, which keeps repeated position updates off
    // the send queue. A redraw clears the bar, writes the name again and inverts from the bar top
    // down to the new end.
    if (*end != last) {
        send(barClear(cell));
        redrawCellName(cell);
        send(rect('I', edge(cell) + 2, barTop(cell), edge(cell) + 18, *end));
    }
    last = *end;
}

void EA9710DrawHotkeySelectionFrame(int cell, bool erase)
{
    if (!EA9710Display().EA9710Online || !validCell(cell))
        return;
    const int a = edge(cell);
    // Erasing draws the same frame in draw mode 2 and then returns to mode 1.
    if (erase)
        send(drawMode(2));
    send(top(cell) ? rect('K', a + 1, 19, a + 19, 118) : rect('K', a + 1, 139, a + 19, 239));
    if (erase)
        send(drawMode(1));
}

void EA9710InvertHotkeyNumber(int cell, bool playing)
{
    if (!hotkeyScreenShown() || !validCell(cell))
        return;
    // A playing channel gets a filled number box and text mode 2; a stopped one gets the box
    // cleared and text mode 1. Text mode 4 is set after either.
    send(numberBox(playing ? 'E' : 'L', cell));
    send(textMode(playing ? 2 : 1));
    send(numberText(cell));
    send(textMode(4));
}

void drawHotkeyCellSound(int channel)
{
    const SoundList &list = channelModel().lstSoundlist[channel];
    if (list.ListCount() == 0)
        EA9710DrawHotkeyFunction(channel + 1);
    else if (!channelModel().ChannelLoaded[channel])
        EA9710DrawHotkeyName(QStringLiteral("FILE ERROR!"), channel + 1);
    else
        redrawCellName(channel + 1);
}

// The whole drawing is queued between J1 and J0, with R1 just before J0.
void EA9710RedrawHotkeyScreen()
{
    EA9710DisplayState &ea = EA9710Display();
    if (!ea.EA9710Online)
        return;
    ea.EA9710Screen = 7;
    send("J1");
    EA9710ClearScreen();
    EA9710DrawHotkeyCells();
    for (int c = 0; c < kCells; ++c) {
        drawHotkeyCellSound(c);
        if (LMA__Channel_IsPlaying(c))
            EA9710InvertHotkeyNumber(c + 1, true);
    }
    // A selected channel (above 0) gets its frame back and becomes the current hotkey cell.
    if (ea.EA9710SelectedChannel > 0) {
        EA9710DrawHotkeySelectionFrame(ea.EA9710SelectedChannel, false);
        ea.EA9710HotkeyCell = ea.EA9710SelectedChannel;
    }
    send("R1");
    send("J0");
}

} // namespace lr1
