#pragma once

#include <Qt>

class QKeyEvent;

// Mouse buttons, modifier keys and key codes as the program's handlers and its keyboard map
// number them, whichever window the event came from.

// A mouse button: 1 left, 2 right, 4 middle, 0 any other.
int buttonNumber(Qt::MouseButton button);
// Modifier keys: 1 Shift, 2 Ctrl, 4 Alt, added together.
int shiftNumber(Qt::KeyboardModifiers modifiers);
// The keyboard map's code of a key (A = 65, F1 = 112, Left = 37, keypad 0 = 96); 0 for a key
// the map has no code for. Keypad keys are told apart by the keypad modifier.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key event as the keyboard map numbers it: its code as above, where the extra key beside the
// left Shift is 226 whatever the layout puts on it and a top-row digit typed with Shift keeps
// its digit, and the held modifiers as shiftNumber() adds them.
struct WindowsKey
{
    int code = 0;
    int shift = 0;
};

WindowsKey windowsKey(const QKeyEvent &event);
