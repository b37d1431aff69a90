#pragma once

#include <QHeaderView>

class OverviewModel;

// The channel column of the overview: the channel numbers on the colour of each channel's
// play state, repainted one section at a time as the colour timer changes them.
class ChannelHeader final : public QHeaderView
{
public:
    ChannelHeader(const OverviewModel &model, QWidget *parent = nullptr);

    void repaintChannel(int channel);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const OverviewModel &m_model;
};
