/*
 * Prints a LogTable as a ruled table. Each row is a line of boxes, with widths taken from the
 * table's twips and scaled to the printer's resolution, and text elided to fit each box. Rows[0]
 * is printed bold at the top of every page. The result is false when painting cannot begin, a new
 * page fails, or the painter cannot end.
 */
#include "mainwindow/Logging.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

// The printout of the log list: a ruled table at the grid's column widths, the header row
// repeated on every page.

namespace {

constexpr double kTwipsPerInch = 1440.0;

} // namespace

bool printLogTable(const LogTable &table, int marginLR, int marginTB, QPrinter &printer)
{
    // An empty table prints nothing and counts as success.
    if (table.rows.isEmpty())
        return true;
    // Margins and widths are measured from the paper's edge.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Device pixels per twip. Example: at 1200 dpi the scale is 1200 / 1440, so a 1440-twip column
    // is 1200 pixels, one inch.
    const double scale = printer.resolution() / kTwipsPerInch;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // The margins are in twips and shrink the paper on each side.
    const QRectF area = paper.adjusted(marginLR * scale, marginTB * scale, -marginLR * scale,
                                       -marginTB * scale);
    QFont font = table.font;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, &printer);
    // One row height comes from the regular font and is used for both the bold header and the
    // body.
    const double rowHeight = metrics.height() * 1.5;
    const double pad = metrics.averageCharWidth() / 2;

    const auto paintRow = [&](const QStringList &row, double y, const QFont &f) {
        painter.setFont(f);
        const QFontMetricsF fm(f, &printer);
        double x = area.left();
        for (int c = 0; c < kLogColumns; ++c) {
            const double w = table.widthsTwips[c] * scale;
            const QRectF box(x, y, w, rowHeight);
            painter.drawRect(box);
            const QRectF inner = box.adjusted(pad, 0, -pad, 0);
            // row.value gives an empty string for a row with fewer cells than columns.
            painter.drawText(inner, logColumnAlignment(c),
                             fm.elidedText(row.value(c), Qt::ElideRight, inner.width()));
            x += w;
        }
    };

    double y = area.top();
    paintRow(table.rows.first(), y, bold);
    y += rowHeight;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        // A row that would cross the bottom margin starts a new page, which begins with the header
        // again.
        if (y + rowHeight > area.bottom()) {
            if (!printer.newPage())
                return false;
            y = area.top();
            paintRow(table.rows.first(), y, bold);
            y += rowHeight;
        }
        paintRow(table.rows[r], y, font);
        y += rowHeight;
    }
    return painter.end();
}
