#pragma once

#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <QObject>
#include <QString>

#include <functional>

// Where a channel was moved to (a stop, a locate, a wind, a slider, a start offset, its sound
// taken away), as the main window's time texts and position slider show it, for a test without
// the windows. `texts` gets the position and the duration (a null text: left as it was),
// `slider` the per cent (-1: its lowest place) when the move tells one. The clock's readings
// and the global roll are left out, as the windows draw those in their own way. Kept while
// `context` lives.
inline void followMovedPosition(QObject &context,
                                std::function<void(int, const QString &, const QString &)> texts,
                                std::function<void(int, int)> slider)
{
    QObject::connect(&showEvents(), &ShowEvents::positionChanged, &context,
                     [texts, slider](int c, const ChannelPosition &at) {
                         if (at.cause == ChannelPosition::Playing ||
                             at.cause == ChannelPosition::Rolled)
                             return;
                         const PositionTexts shown =
                             positionTexts(at, settingsStore().flag(SettingKey::CountDown));
                         if (texts)
                             texts(c, shown.position, shown.duration);
                         if (slider && at.percent != ChannelPosition::kPercentKept)
                             slider(c, at.percent);
                     });
}
