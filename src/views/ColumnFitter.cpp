/*
 * Sizes the overview's columns to their widest text: it keeps each cell's measured width and each
 * column's widest, and resizes a header section to the larger of that, the header text and a
 * minimum. Single text changes update one cell and rescan a column only when its widest cell
 * shrank. While disabled, changes only mark the widths stale; a stale fitter remeasures everything
 * at the next chance. While deferred, resizes are collected in m_pending and applied when deferral
 * ends.
 */
#include "views/ColumnFitter.h"

#include "views/OverviewDelegate.h"
#include "views/OverviewModel.h"

#include "core/Helpers.h"

#include <QHeaderView>
#include <QWidget>

#include <algorithm>

ColumnFitter::ColumnFitter(const OverviewModel &model, QHeaderView &header, const QWidget &grid)
    : m_model(model)
    , m_header(header)
    , m_grid(grid)
    , m_gridMetrics(QFont(), &grid)
    , m_headerMetrics(QFont(), &grid)
{}

int ColumnFitter::minimumWidth()
{
    // Rounds up from twips to pixels: with 15 twips per pixel, 100 twips gives 7 pixels, not 6.
    return (overview::kMinColumnTwips + kTwipsPerPixel - 1) / kTwipsPerPixel;
}

// Until this is called, measuring uses default-font metrics.
void ColumnFitter::setFonts(const QFont &grid, const QFont &header)
{
    m_gridFont = grid;
    m_gridMetrics = QFontMetrics(grid, &m_grid);
    m_headerMetrics = QFontMetrics(header, &m_grid);
    m_stale = true;
    if (m_enabled)
        fitAll();
}

void ColumnFitter::setEnabled(bool on)
{
    m_enabled = on;
    if (on)
        fitAll();
}

void ColumnFitter::setDeferred(bool deferred)
{
    m_deferred = deferred;
    if (deferred || !m_enabled)
        return;
    if (m_stale) {
        fitAll();
        return;
    }
    for (int k = 0; k < kOverviewColumns; ++k) {
        if (m_pending.test(k))
            apply(k);
    }
    m_pending.reset();
}

// Empty text measures 0, without padding; a cell with its own font is measured with metrics built
// for that font.
int ColumnFitter::measure(int channel, int column) const
{
    const QString text = m_model.text(channel, column);
    if (text.isEmpty())
        return 0;
    const int width =
        m_model.hasCellFont(channel, column)
            ? QFontMetrics(m_model.cellFont(channel, column), &m_grid).horizontalAdvance(text)
            : m_gridMetrics.horizontalAdvance(text);
    return width + OverviewDelegate::kTextPadding;
}

void ColumnFitter::textChanged(int channel, int column)
{
    if (!m_enabled) {
        m_stale = true;
        return;
    }
    if (m_stale) {
        // Something changed unmeasured while autosizing was off: one full pass catches up.
        fitAll();
        return;
    }
    // Column widest 120 from channel 5: channel 5 dropping to 80 rescans the column; another cell
    // rising to 130 makes 130 the widest; a non-widest cell shrinking leaves it alone.
    int &cell = m_width[column][channel];
    const int before = cell;
    cell = measure(channel, column);
    int &widest = m_widest[column];
    bool wider = false;
    if (cell > widest) {
        widest = cell;
        wider = true;
    } else if (before == widest && cell < before) {
        const auto &widths = m_width[column];
        widest = *std::max_element(widths.begin(), widths.end());
        wider = true;
    }
    // Otherwise the widest text stayed what it was, and so does the column.
    if (m_deferred) {
        if (wider)
            m_pending.set(column);
    } else if (wider || m_pending.test(column)) {
        m_pending.reset(column);
        apply(column);
    }
}

void ColumnFitter::textsCleared()
{
    if (!m_enabled) {
        m_stale = true;
        return;
    }
    // A refill follows: the columns keep their widths until it is written or redrawn.
    for (auto &column : m_width)
        column.fill(0);
    m_widest.fill(0);
    // Every column is pending, so each gets applied on its next change or when deferral ends.
    m_pending.set();
}

void ColumnFitter::remeasure(int column)
{
    int widest = 0;
    // Measures every one of overview::kRows rows, so the column's widest is rebuilt from scratch.
    for (int r = 0; r < overview::kRows; ++r) {
        m_width[column][r] = measure(r, column);
        widest = std::max(widest, m_width[column][r]);
    }
    m_widest[column] = widest;
}

void ColumnFitter::fitAll()
{
    for (int k = 0; k < kOverviewColumns; ++k)
        remeasure(k);
    m_stale = false;
    m_pending.reset();
    // While deferred the new widths wait for setDeferred(false), which applies all columns.
    if (m_deferred) {
        m_pending.set();
        return;
    }
    for (int k = 0; k < kOverviewColumns; ++k)
        apply(k);
}

void ColumnFitter::apply(int column)
{
    // Header text plus padding on both sides, twice what a cell adds.
    const int header = m_headerMetrics.horizontalAdvance(overview::headerText(column)) +
                       2 * OverviewDelegate::kTextPadding;
    const int width = std::max({m_widest[column], header, minimumWidth()});
    // The header is called only when the width differs or the section is hidden.
    if (m_header.sectionSize(column) != width || m_header.isSectionHidden(column))
        m_header.resizeSection(column, width);
}
