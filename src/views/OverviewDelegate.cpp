/*
 * Paints overview cells itself: each cell gets either a gradient button picture or its model
 * background, then the selection highlight, then a bar sized by the FloodRole percent, then its
 * text. All values come from the model through roles; the delegate keeps only the bar colour and
 * the default text colour. A transport column whose text equals its buttonGlyph is drawn as vector
 * shapes instead of text, so no symbol font is needed.
 */
#include "views/OverviewDelegate.h"

#include "views/OverviewColumns.h"
#include "views/OverviewModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The two button pictures: released runs from white down to a cool grey, pressed the other way.
void paintButtonPicture(QPainter *p, const QRect &r, bool pressed)
{
    // The gradient runs top to bottom over the cell, so pressed and released differ only in which
    // end is light.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (pressed) {
        g.setColorAt(0, QColor(177, 176, 193));
        g.setColorAt(1, Qt::white);
    } else {
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(201, 200, 217));
    }
    p->fillRect(r, g);
}

// The triangle fills the box's full height with its tip at the middle of the right edge, or the
// left edge when right is false.
QPainterPath triangle(QRectF box, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(box.topLeft());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.bottomLeft());
    } else {
        path.moveTo(box.topRight());
        path.lineTo(box.left(), box.center().y());
        path.lineTo(box.bottomRight());
    }
    path.closeSubpath();
    return path;
}

// Play, pause, stop, rewind and forward as shapes, so no symbol font is needed.
void paintTransportSymbol(QPainter *p, const QRect &cell, int column, const QColor &colour)
{
    // Half the shorter cell edge, at least 4: a 60 by 20 cell gives a 10 by 10 box centred in it,
    // moved half a pixel.
    const qreal side = std::max(4.0, std::min(cell.width(), cell.height()) * 0.5);
    const QRectF box(cell.center().x() - side / 2 + 0.5, cell.center().y() - side / 2 + 0.5, side,
                     side);
    QPainterPath path;
    switch (column) {
    case OverviewColPlayButton:
        path = triangle(box, true);
        break;
    case OverviewColPauseButton: {
        // Each bar is a third of the box, leaving a third as the gap between them.
        const qreal bar = side / 3;
        path.addRect(QRectF(box.left(), box.top(), bar, side));
        path.addRect(QRectF(box.right() - bar, box.top(), bar, side));
        break;
    }
    case OverviewColStopButton:
        // The square is inset by a tenth on each side, so with side 10 it is 8 by 8, smaller than
        // the triangles.
        path.addRect(box.adjusted(side / 10, side / 10, -side / 10, -side / 10));
        break;
    case OverviewColRewindButton:
    case OverviewColForwardButton: {
        const bool right = column == OverviewColForwardButton;
        // Two triangles, each half the box wide, sit side by side; both point right for forward
        // and left for rewind.
        const QRectF half(box.left(), box.top(), side / 2, side);
        path.addPath(triangle(half, right));
        path.addPath(triangle(half.translated(side / 2, 0), right));
        break;
    }
    // Any other column draws nothing.
    default:
        return;
    }
    // Saving and restoring keeps antialiasing from reaching later painting on the same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(path, colour);
    p->restore();
}

} // namespace

void OverviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const auto picture = OverviewModel::Picture(index.data(OverviewModel::PictureRole).toInt());

    // A picture takes the place of the model's background colour.
    if (picture != OverviewModel::Picture::None)
        paintButtonPicture(painter, r, picture == OverviewModel::Picture::Pressed);
    else
        painter->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
    if (selected) {
        // The pictures stay visible under the highlight of a selected row.
        QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
        // Alpha 110 of 255 lets the gradient show through; plain cells get the opaque highlight.
        if (picture != OverviewModel::Picture::None)
            highlight.setAlpha(110);
        painter->fillRect(r, highlight);
    }
    const int flood = index.data(OverviewModel::FloodRole).toInt();
    // The bar starts at the left edge, drawn over any highlight; integer division means a
    // 101-pixel cell at 50 per cent gets 50 pixels.
    if (flood > 0)
        painter->fillRect(QRect(r.left(), r.top(), r.width() * flood / 100, r.height()), m_flood);

    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell without text ends after its background and bar.
    if (text.isEmpty())
        return;
    const QVariant fore = index.data(Qt::ForegroundRole);
    // The highlighted text colour is used only over a plain selected cell with no bar, where the
    // background really is the highlight; otherwise the model's foreground, else the delegate's
    // own.
    const QColor textColour =
        selected && flood == 0 && picture == OverviewModel::Picture::None
            ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
        : fore.isValid() ? fore.value<QColor>()
                         : m_text;
    const int column = index.column();
    // Only the exact glyph text becomes a symbol; any other text in a button column is drawn as
    // text.
    if (overview::isButtonColumn(column) && text == overview::buttonGlyph(column)) {
        paintTransportSymbol(painter, r, column, textColour);
        return;
    }
    const QVariant font = index.data(Qt::FontRole);
    painter->save();
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    painter->setPen(textColour);
    // Clipping keeps long text from drawing into the next cell.
    painter->setClipRect(r);
    const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Autosizing keeps texts inside their cells; a narrower column cuts them at its edge.
    painter->drawText(r.adjusted(kTextPadding / 2, 0, -kTextPadding / 2, 0),
                      int(align) | Qt::TextSingleLine, text);
    painter->restore();
}
