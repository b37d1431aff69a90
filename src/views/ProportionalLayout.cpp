/*
 * Places registered controls by scaling their design rectangles and font sizes from twips to
 * pixels by the ratio of the window's present size to the design size. add and setDesignFont only
 * record entries and change families; nothing moves until relayout runs. relayout stores the
 * scales that scaledWidth and scaledHeight then use, so both return unscaled pixels until the
 * first relayout.
 */
#include "views/ProportionalLayout.h"

#include "core/Helpers.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

ProportionalLayout::ProportionalLayout(QWidget *window, QSize designTwips)
    : m_window(window)
    , m_design(designTwips)
{}

void ProportionalLayout::add(QWidget *control, QRect twips, double fontPoints)
{
    m_entries.push_back({control, twips, fontPoints});
}

void ProportionalLayout::setDesignFont(QWidget *control, const QString &family, double points)
{
    for (Entry &e : m_entries) {
        if (e.control != control)
            continue;
        QFont font = control->font();
        font.setFamily(family);
        control->setFont(font);
        // The family changes at once, the size only at the next relayout; a control added twice
        // has every one of its entries updated.
        e.fontPoints = points;
    }
}

int ProportionalLayout::scaledWidth(int twips) const
{
    // At scale 1.5, a width worth 10 design pixels in twips comes out as 15 pixels.
    return int(std::lround(twips * m_scaleX / kTwipsPerPixel));
}

int ProportionalLayout::scaledHeight(int twips) const
{
    return int(std::lround(twips * m_scaleY / kTwipsPerPixel));
}

void ProportionalLayout::relayout()
{
    const double designWidth = double(m_design.width()) / kTwipsPerPixel;
    const double designHeight = double(m_design.height()) / kTwipsPerPixel;
    m_scaleX = m_window->width() / designWidth;
    m_scaleY = m_window->height() / designHeight;
    // Text must fit both ways, so it follows the smaller of the two scales.
    const double fontScale = std::min(m_scaleX, m_scaleY);
    for (const Entry &e : m_entries) {
        const int left = scaledWidth(e.twips.left());
        const int top = scaledHeight(e.twips.top());
        // At least one pixel each way, so a very small window never collapses a control to
        // nothing.
        e.control->setGeometry(left, top, std::max(1, scaledWidth(e.twips.width())),
                               std::max(1, scaledHeight(e.twips.height())));
        if (e.fontPoints <= 0)
            continue;
        double size = e.fontPoints * fontScale;
        // The hook may rewrite the size; a size it sets to zero or below leaves the font as it is.
        if (m_preResize)
            m_preResize(e.control, size);
        if (size <= 0)
            continue;
        QFont font = e.control->font();
        // Only a real change is set, so an unchanged size does not reset the control's font on
        // every relayout.
        if (!qFuzzyCompare(font.pointSizeF(), size)) {
            font.setPointSizeF(size);
            e.control->setFont(font);
        }
    }
}
