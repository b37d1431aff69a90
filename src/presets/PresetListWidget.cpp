/*
 * Copies the one preset list's names and selection into a list widget, with the widget's signals
 * blocked so filling it triggers no handlers.
 */
#include "presets/PresetListWidget.h"

#include "presets/SceneMemory.h"

#include <QListWidget>
#include <QSignalBlocker>

void showPresetList(QListWidget *widget)
{
    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const QSignalBlocker quiet(widget);
    // A different count rebuilds the widget; an equal count only renames the existing items.
    if (widget->count() != list.ListCount()) {
        widget->clear();
        widget->addItems(list.items);
    } else {
        for (int i = 0; i < list.ListCount(); ++i)
            widget->item(i)->setText(list.items[i]);
    }
    widget->setCurrentRow(list.ListIndex);
}
