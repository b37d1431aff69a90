#pragma once

#include "views/OverviewColumns.h"

#include <QFont>
#include <QFontMetrics>

#include <array>
#include <bitset>

class OverviewModel;
class QHeaderView;
class QWidget;

// Fits each overview column to its widest text while autosizing is on. Every cell's measured
// width is kept, so a write measures only its own text, and a column is resized only when its
// widest text changed. While deferred (the grid's redrawing is off) changed columns are
// collected and fitted once when it ends. UI thread only.
class ColumnFitter
{
public:
    // Texts are measured as the grid draws them, at the resolution of its screen.
    ColumnFitter(const OverviewModel &model, QHeaderView &header, const QWidget &grid);

    void setFonts(const QFont &grid, const QFont &header);
    void setEnabled(bool on); // switching on fits every column
    bool enabled() const { return m_enabled; }
    void setDeferred(bool deferred);
    void textChanged(int channel, int column);
    void textsCleared();
    void fitAll();

    // Narrowest a column may get, in pixels.
    static int minimumWidth();

private:
    int measure(int channel, int column) const;
    void remeasure(int column);
    void apply(int column);

    const OverviewModel &m_model;
    QHeaderView &m_header;
    const QWidget &m_grid;
    QFont m_gridFont;
    QFontMetrics m_gridMetrics;
    QFontMetrics m_headerMetrics;
    std::array<std::array<int, overview::kRows>, kOverviewColumns> m_width{};
    std::array<int, kOverviewColumns> m_widest{};
    std::bitset<kOverviewColumns> m_pending;
    bool m_enabled = false;
    bool m_deferred = false;
    bool m_stale = true; // widths not measured since the fonts or texts changed unseen
};
