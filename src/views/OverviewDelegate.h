#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws one overview cell: its background or button picture, the bar, then the text; the five
// transport columns show their glyph texts as drawn symbols.
class OverviewDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setFloodColour(const QColor &colour) { m_flood = colour; }
    QColor floodColour() const { return m_flood; }
    // Texts without a colour of their own.
    void setTextColour(const QColor &colour) { m_text = colour; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Horizontal room a cell's text needs beside its text width.
    static constexpr int kTextPadding = 12;

private:
    QColor m_flood = Qt::green;
    QColor m_text = Qt::black;
};
