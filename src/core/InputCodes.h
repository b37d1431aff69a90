#pragma once

#include <Qt>

// Mouse buttons, modifier keys and key codes as the program's handlers and its keyboard map
// number them, whichever window the event came from.

// A mouse button: 1 left, 2 right, 4 middle, 0 any other.
int buttonNumber(Qt::MouseButton button);
// Modifier keys: 1 Shift, 2 Ctrl, 4 Alt, added together.
int shiftNumber(Qt::KeyboardModifiers modifiers);
// The keyboard map's code of a key (A = 65, F1 = 112, Left = 37, keypad 0 = 96); 0 for a key
// the map has no code for. Keypad keys are told apart by the keypad modifier.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
