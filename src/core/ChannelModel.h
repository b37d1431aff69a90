#pragma once

#include <QString>
#include <QVector>

#include <array>

#include "core/ProgramState.h"

// The per-channel data the main window shows and edits and the transport, presets, panels and
// overview read: each channel's sound list and its play modes. Path and display name of a row
// are two fields, never one joined text.

struct SoundRow
{
    QString path;
    QString name;
    bool missing = false;   // shown in red: the file was not found when the list was filled
};

struct SoundList
{
    QVector<SoundRow> rows;
    int ListIndex = -1;     // selected row, -1 = none
    int ListCount() const { return int(rows.size()); }
};

struct PlayModes
{
    bool restart = false;
    bool loop = false;
    bool pause = false;
    bool hold = false;
    bool jump = false;
    bool autostart = false;
    bool rollback = false;
};

struct ChannelModel
{
    std::array<SoundList, kChannelCount> lstSoundlist{};
    std::array<PlayModes, kChannelCount> modes{};
};

ChannelModel &channelModel();
void resetChannelModel();

// One column of one row of a channel's sound list: 0 the path, 1 the display name; "" for a row
// or column out of range.
QString GetSoundListColumn(int channel, int row, int column);
