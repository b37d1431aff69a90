#pragma once

#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/ShowEvents.h"
#include "presets/SceneMemory.h"

#include <QListWidget>
#include <QStringList>

// The System window's lines without their time of day.
inline QStringList debugLines()
{
    QStringList out;
    QListWidget *list = systemWindow()->lstDebug;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text().mid(9);
    return out;
}

// The channel's list holds one sound of this name, selected, and the views are told it was
// loaded into the channel or failed to load (the engine is not asked).
inline void tellSound(int c, const QString &name, SoundChange::Result result = SoundChange::Loaded)
{
    SoundList &list = channelModel().lstSoundlist[c];
    list.rows = {SoundRow{QStringLiteral("/show/") + name + QStringLiteral(".wav"), name, false}};
    list.ListIndex = 0;
    SoundChange change;
    change.result = result;
    change.row = 0;
    emit showEvents().soundChanged(c, change);
}

// Presets named as given, in list order, the first one selected. The lists that show them are
// not told: a test that needs them redrawn calls presetListsChanged() itself.
inline void makePresets(const QStringList &names)
{
    SceneMemoryState &m = sceneMemory();
    m.lbx_SceneMemory.items = names;
    m.lbx_SceneMemory.ListIndex = names.isEmpty() ? -1 : 0;
    for (int p = 0; p < names.size(); ++p)
        m.SceneMemory[p].SceneName = names[p];
}
