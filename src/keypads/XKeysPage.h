#pragma once

#include <QString>

class Options;

// The keypad's frame "X-Keys USB Device" on the Options page "USB Remote": switching the
// keypad on and off, its model text and its options. Its boxes act only on the operator's click;
// the key layout list acts on every change, the settings load included.
void buildXKeysPage(Options &dialog);
// The model text of the keypad found (txtXKeysDeviceInfo).
void showXKeysDeviceInfo(const QString &text);
// The controls of the model opened: the key layout for a Professional, the light boxes for a
// Stick.
void enableXKeysModelControls(bool professional, bool stick);
