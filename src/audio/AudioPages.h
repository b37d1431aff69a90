#pragma once

class QComboBox;

// The Audio and Output Devices pages of the Options dialog: the engine's settings, the default
// channel level and the preview channel's device and level. Adds their builder to the dialog
// (again is harmless); call before the dialog is built, so the settings load reaches them.
void addAudioPages();

// Fills the preview device list from the engine's device list and selects the preview
// device of the settings. The engine calls it after listing its devices.
void fillPreviewDeviceList();
