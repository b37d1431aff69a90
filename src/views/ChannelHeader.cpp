/*
 * Draws the overview's vertical header as flat sections, each filled with the channel's state
 * colour from the model and labelled with its 1-based number. repaintChannel() invalidates just
 * one section's strip so a colour change repaints one row.
 */
#include "views/ChannelHeader.h"

#include "views/OverviewModel.h"

#include <QPainter>

ChannelHeader::ChannelHeader(const OverviewModel &model, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_model(model)
{}

void ChannelHeader::repaintChannel(int channel)
{
    // Channels outside the header's sections are ignored.
    if (channel < 0 || channel >= count())
        return;
    viewport()->update(0, sectionViewportPosition(channel), viewport()->width(),
                       sectionSize(channel));
}

void ChannelHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Drawn flat: the style's header gradients cost more than the colour timer may spend.
    const QColor state = m_model.stateColour(logicalIndex);
    // With no state colour the section gets the palette's button colour.
    painter->fillRect(rect, state.isValid() ? state : palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    // Bottom and right edges drawn as separators between rows and against the grid.
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect, Qt::AlignCenter, QString::number(logicalIndex + 1));
}
