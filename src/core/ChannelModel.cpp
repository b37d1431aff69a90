#include "core/ChannelModel.h"

namespace {
ChannelModel g_model;
}

ChannelModel &channelModel()
{
    return g_model;
}

void resetChannelModel()
{
    g_model = ChannelModel{};
}

QString GetSoundListColumn(int channel, int row, int column)
{
    if (channel < 0 || channel >= kChannelCount)
        return {};
    const SoundList &list = g_model.lstSoundlist[channel];
    if (row < 0 || row >= list.ListCount())
        return {};
    switch (column) {
    case 0: return list.rows[row].path;
    case 1: return list.rows[row].name;
    default: return {};
    }
}
