#pragma once

// The one preset list (sceneMemory().lbx_SceneMemory) changed its names, order or selection:
// every window that shows it follows (the main window's and the views' seams). UI thread only.
void presetListsChanged();
