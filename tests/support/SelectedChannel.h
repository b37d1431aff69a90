#pragma once

#include "core/ShowEvents.h"

#include <QObject>

#include <functional>

// Each channel selection the channel's controls tell, one-based as the windows and panels
// number channels, for a test without the main window. Kept while `context` lives.
inline void followSelection(QObject &context, std::function<void(int oneBased)> selected)
{
    QObject::connect(&showEvents(), &ShowEvents::channelSelected, &context,
                     [selected](int c) { selected(c + 1); });
}
