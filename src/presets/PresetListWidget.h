#pragma once

class QListWidget;

// Shows the one preset list (sceneMemory().lbx_SceneMemory) in a window's list: its names,
// order and selection, without the widget's own signals firing. Every window that shows the
// presets fills its list here.
void showPresetList(QListWidget *widget);
