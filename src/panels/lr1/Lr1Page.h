#pragma once

// The LR-1 frame frmLR1 on the "RS-232 Remote" page of the Options dialog (layout, hotkey mode,
// preset list only, contrast), and the store actions that put those settings into the panel's
// state at every change, the settings load's too. Before the dialog is built; UI thread only.
void addLr1Page();
