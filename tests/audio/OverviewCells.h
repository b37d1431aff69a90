#pragma once

#include "audio/LMAEngine.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"

#include <QMap>
#include <QObject>
#include <QPair>

// The overview cells (channel, logical column) a test without the views reads: the texts the
// views write when the show tells of a channel's volume, varispeed or start offset. Kept while
// `context` lives.
inline void followOverviewCells(QObject &context, QMap<QPair<int, int>, QString> &cells)
{
    ShowEvents &e = showEvents();
    QObject::connect(
        &e, &ShowEvents::soundSettingChanged, &context, [&cells](int c, SoundSetting what) {
            if (!globals().ChannelLoaded[c])
                return;
            const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
            if (what == SoundSetting::Volume)
                cells[{c, OverviewColVolume}] = ConvertVolToString(a.Volume);
            else
                cells[{c, OverviewColVariSpeed}] = QString::number(a.VariSpeed) + QLatin1Char('%');
        });
    QObject::connect(&e, &ShowEvents::startOffsetChanged, &context, [&cells](int c, qint32 offset) {
        cells[{c, OverviewColStartOffset}] =
            PositionToTimeString(offset, lmaEngine().ChannelAudio[c].OrigFrequency);
    });
}
