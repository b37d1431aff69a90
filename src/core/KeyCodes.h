#pragma once

class QKeyEvent;

// A key as the keyboard map numbers it: the Windows virtual-key code (F1 = 112, "A" = 65,
// keypad 0 = 96, the extra key beside the left Shift = 226; 0 for a key the map has no code
// for) and the held modifiers as 1 Shift + 2 Ctrl + 4 Alt.
struct WindowsKey
{
    int code = 0;
    int shift = 0;
};

WindowsKey windowsKey(const QKeyEvent &event);
