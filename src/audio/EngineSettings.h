#pragma once

// The settings the engine takes from the settings store: the four audio values it mirrors and
// the two switches of the device listing. UI thread only.

// Copies the four audio values into the engine's mirrors and keeps them following the store,
// so a changed bit resolution or preload length reaches the next sound load.
void followEngineSettings();

// Options "Don't list emulated devices" and "List first stereo pair only".
bool dontListEmulatedDevices();
void setDontListEmulatedDevices(bool on);
bool firstPairOnly();

// Gives all 32 channels the default volume of the settings and shows it where a sound is
// loaded.
void SetDefaultVolumes();
