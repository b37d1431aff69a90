/*
 * Reads and writes the overview layout block as lines of text. The reader takes lines in a fixed
 * order: five font lines, one place per column, one hidden flag per column, the autosize flag,
 * columns+1 widths, and a closing line. As each stage succeeds it sets a flag in
 * OverviewLayoutRead (fontRead, autosizeRead, valuesRead, complete, closed), so the caller can
 * tell how far it got. Conversions go through tryConvert, which turns a ReadError into an empty
 * optional. overviewLayoutLines writes the same order back.
 */
#include "presets/OverviewLayoutBlock.h"

#include "presets/PlaylistReading.h"
#include "presets/PlaylistText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr float kLeastFontSize = 1;
constexpr float kMostFontSize = 200;
// Ten thousand pixels: far wider than any screen, still a width the grid can draw.
constexpr std::int32_t kMostWidthTwips = 150000;

// The conversions of the playlist readers, as values: nothing where a reader would stop.
template <typename Convert>
auto tryConvert(Convert convert) -> std::optional<decltype(convert())>
{
    // Only ReadError becomes nothing; any other exception passes to the caller.
    try {
        return convert();
    } catch (const ReadError &) {
        return std::nullopt;
    }
}

// Whole numbers within least..most inclusive. For example, "31" with most 30 gives nothing.
std::optional<std::int32_t> longIn(const QString &line, std::int32_t least, std::int32_t most)
{
    const auto value = tryConvert([&] { return toLong(line, NumberRule::Whole); });
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}

} // namespace

OverviewLayoutRead readOverviewLayoutBlock(const QStringList &lines, qsizetype &next,
                                           int columns)
{
    OverviewLayoutRead read;
    OverviewLayout &l = read.layout;
    // Peeks at lines[next] without advancing; each caller advances only after accepting a line, so
    // next is left on the line that failed.
    const auto line = [&](QString &text) {
        if (next >= lines.size())
            return false;
        text = lines[next];
        return true;
    };
    QString text;
    QString font[5];
    // A block cut off within the five font lines returns with fontRead still false.
    for (QString &f : font) {
        if (!line(f))
            return read;
        ++next;
    }
    const auto size = tryConvert([&] { return toSingle(font[1]); });
    const auto bold = tryConvert([&] { return toTruth(font[2]); });
    const auto italic = tryConvert([&] { return toTruth(font[3]); });
    // The full 32-bit range, so only the conversion itself can fail the colour.
    const auto colour = longIn(font[4], std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
    if (!size || !(*size >= kLeastFontSize && *size <= kMostFontSize) || !bold || !italic ||
        !colour) {
        --next;   // the reader stops in the font lines; which one does not matter to anyone
        return read;
    }
    l.fontName = font[0];
    l.fontSize = *size;
    l.bold = *bold;
    l.italic = *italic;
    l.colour = *colour;
    read.fontRead = true;
    // Each place must lie in 1..columns; for example, with 30 columns "0" or "31" ends the read
    // here.
    for (int k = 0; k < columns; ++k) {
        if (!line(text))
            return read;
        const auto place = longIn(text, 1, columns);
        if (!place)
            return read;
        ++next;
        l.places.push_back(int(*place));
    }
    for (int c = 1; c <= columns; ++c) {
        if (!line(text))
            return read;
        ++next;
        // Only "-1" marks a column hidden; any other text reads as shown and never stops the
        // reader.
        l.hidden.push_back(text == QLatin1String("-1"));
    }
    if (!line(text))
        return read;
    ++next;
    l.autosize = text == QLatin1String("-1");
    read.autosizeRead = true;
    // This loop runs columns+1 times, so format 3 has 31 width lines.
    for (int c = 0; c <= columns; ++c) {
        if (!line(text))
            return read;
        // With autosize on the widths are fitted, whatever the lines say; one that converts is
        // kept all the same, to be written back as it was.
        const auto twips = longIn(text, 0, kMostWidthTwips);
        // Without autosize, a width that does not convert or lies outside 0..kMostWidthTwips ends
        // the read; with autosize it is stored as 0.
        if (!twips && !l.autosize)
            return read;
        const int width = twips ? int(*twips) : 0;
        ++next;
        l.widths.push_back(width);
    }
    // Set before the closing line is looked at, so a block that lacks only its closing line still
    // reports its values.
    read.valuesRead = true;
    if (!line(text))
        return read;
    ++next;
    read.complete = true;
    // Any line counts as complete; only "~" also counts as closed.
    read.closed = text == QLatin1String("~");
    return read;
}

QStringList overviewLayoutLines(const OverviewLayout &layout)
{
    QStringList lines;
    // The numbers of place, hidden and width lines follow the vectors' sizes, not a column count.
    lines << layout.fontName << singleLine(layout.fontSize) << truthLine(layout.bold)
          << truthLine(layout.italic) << QString::number(layout.colour);
    for (int place : layout.places)
        lines << QString::number(place);
    for (bool hidden : layout.hidden)
        lines << truthLine(hidden);
    lines << truthLine(layout.autosize);
    for (int width : layout.widths)
        lines << QString::number(width);
    lines << QStringLiteral("~");
    return lines;
}

double overviewHeaderSize(double gridSize)
{
    // Any size from 0 to 16 inclusive gives 8.
    if (gridSize >= 0 && gridSize <= 16)
        return 8;
    const double half = gridSize / 2;
    // Under the default rounding mode, 10.5 rounds to 10 and 11.5 to 12.
    const double nearest = std::nearbyint(half);   // halves to even
    // For example, 22 gives a half of 11, which is odd, so the result is 12; 20 gives 10; 21 gives
    // 10.5, because the nearest even 10 counts as even. fabs makes a negative odd number count as
    // odd too.
    return std::fmod(std::fabs(nearest), 2.0) == 1.0 ? half + 1 : half;
}
