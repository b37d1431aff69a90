/*
 * Connects the show's change signals to plain maps, writing the texts that the overview, the main
 * window's bar and the touch tile would show, so a test can read them without the views. Each
 * connection is tied to `context` and ends when that object is destroyed. The maps are captured by
 * reference and must outlive `context`. followOverviewCells fills cells keyed by channel and
 * logical column; followRowPosition fills the same cells plus the optional bar and tile maps
 * handed over in RowDisplays.
 */
#pragma once

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "views/RowPosition.h"
#include "views/Views.h"

#include <QMap>
#include <QObject>
#include <QPair>

// The overview cells (channel, logical column) a test without the views reads: the texts the
// views write when the show tells of a channel's volume, pan, varispeed, output, start offset or
// triggers.
// Kept while `context` lives.
inline void followOverviewCells(QObject &context, QMap<QPair<int, int>, QString> &cells)
{
    ShowEvents &e = showEvents();
    QObject::connect(
        &e, &ShowEvents::soundSettingChanged, &context, [&cells](int c, SoundSetting what) {
            // Sound-setting texts are written only for loaded channels; the other handlers below
            // write regardless.
            if (!channelModel().ChannelLoaded[c])
                return;
            const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
            // Any setting other than volume or pan is written as varispeed, with a percent sign.
            if (what == SoundSetting::Volume)
                cells[{c, OverviewColVolume}] = ConvertVolToString(a.Volume);
            else if (what == SoundSetting::Pan)
                cells[{c, OverviewColPan}] = ConvertPanToString(a.Pan);
            else
                cells[{c, OverviewColVariSpeed}] = QString::number(a.VariSpeed) + QLatin1Char('%');
        });
    QObject::connect(&e, &ShowEvents::channelSettingsChanged, &context,
                     [&cells](int c, ChannelSetting what) {
                         // Other channel settings leave the cells as they are.
                         if (what == ChannelSetting::Output)
                             cells[{c, OverviewColOutput}] = lmaEngine().ChannelAudio[c].DeviceName;
                     });
    QObject::connect(&e, &ShowEvents::triggerChanged, &context,
                     [&cells](int c, ChannelTrigger what) {
                         // A trigger change can set several columns; each pair
                         // overviewTriggerCells returns is written.
                         for (const auto &[column, text] : overviewTriggerCells(c, what))
                             cells[{c, column}] = text;
                     });
    QObject::connect(&e, &ShowEvents::startOffsetChanged, &context, [&cells](int c, qint32 offset) {
        // The offset is shown as a time at the sound's original sample rate.
        cells[{c, OverviewColStartOffset}] =
            PositionToTimeString(offset, lmaEngine().ChannelAudio[c].OrigFrequency);
    });
}

// The overview's position cells, its bar (`progress`) and the touch tile (`tile`, `tilePercent`)
// as the views draw a channel moved to a new place. Kept while `context` lives.
struct RowDisplays
{
    // The cells map is required; each pointer below may be null to leave that display unrecorded.
    QMap<QPair<int, int>, QString> &cells;
    QMap<int, int> *progress = nullptr;
    QMap<int, QString> *tile = nullptr;
    QMap<int, int> *tilePercent = nullptr;
};
inline void followRowPosition(QObject &context, RowDisplays shown)
{
    // The struct is captured by value, so the reference and pointers it holds must stay valid
    // while `context` lives.
    QObject::connect(&showEvents(), &ShowEvents::positionChanged, &context,
                     [shown](int c, const ChannelPosition &at) {
                         // Moves while playing are ignored; only position changes with another
                         // cause are drawn.
                         if (at.cause == ChannelPosition::Playing)
                             return;
                         const SettingsStore &s = settingsStore();
                         // The count-down and show-progress settings are read at each change, so
                         // switching them takes effect at the next move.
                         const RowPosition row = rowPosition(at, s.flag(SettingKey::CountDown),
                                                             s.flag(SettingKey::ShowProgress));
                         // A null text means that display is not redrawn, so the previous cell
                         // text stays.
                         if (!row.position.isNull())
                             shown.cells[{c, OverviewColPosition}] = row.position;
                         if (!row.duration.isNull())
                             shown.cells[{c, OverviewColDuration}] = row.duration;
                         if (row.progress && shown.progress)
                             (*shown.progress)[c] = *row.progress;
                         if (row.tile && shown.tile)
                             (*shown.tile)[c] = *row.tile;
                         // The tile percent is written only when a tile text comes with it.
                         if (row.tile && shown.tilePercent)
                             (*shown.tilePercent)[c] = row.tilePercent;
                     });
}
