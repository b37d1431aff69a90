#pragma once

#include "core/Helpers.h"
#include "core/ProgramState.h"

#include <QString>

#include <array>

// The 30 logical columns of the overview grid. A column is known only by its header text, the
// same in every language; the model keeps column k (0-based) for logical entry k + 1, and the
// header's visual order is the grid order the rest of the program addresses through
// overviewLayoutState().OverviewCol.
namespace overview {

enum class Align { Left, Centre };

struct ColumnSpec
{
    const char *header;
    int widthTwips; // width the window is built with
    Align align;
};

extern const std::array<ColumnSpec, kOverviewColumns> kColumns;

// Twips as the grid's pixels, to the nearest.
constexpr int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr int kChannelColumnTwips = 495;
constexpr int kMinColumnTwips = 700;
constexpr int kHeaderPointSize = 9;
constexpr int kRows = kChannelCount;

// The logical column of a header text, compared exactly; -1 for any other text.
int columnOfHeader(const QString &text);
QString headerText(int column);

// The logical columns in the order a layout reset gives them, first grid column first.
const std::array<int, kOverviewColumns> &resetOrder();

// Grid font size in points for a primary screen of the given width in pixels.
int gridFontSize(int screenWidth);

// The five transport button columns and the texts they hold ("4", ";", "<", "7", "8").
bool isButtonColumn(int column);
QString buttonGlyph(int column);

} // namespace overview
