#include "core/InputCodes.h"

#include <QKeyEvent>

#include <utility>

int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftNumber(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0)
           + (modifiers & Qt::AltModifier ? 4 : 0);
}

namespace {

// Keys whose code is not a plain range of the ones below.
constexpr std::pair<int, int> kSingleKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},     {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},       {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},   {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},    {Qt::Key_Minus, 189},   {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},    {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221}, {Qt::Key_Plus, 187},
    {Qt::Key_Underscore, 189}, {Qt::Key_Asterisk, 187}, {Qt::Key_Less, 226},
    {Qt::Key_Greater, 226},
    {Qt::Key_Bar, 226},
};

// X11 scan codes: the top-row digits 1 to 0, and the extra key of European keyboards.
constexpr quint32 kScanDigitOne = 10;
constexpr quint32 kScanDigitZero = 19;
constexpr quint32 kScanExtraKey = 94;

// The keypad's own codes: digits 96 to 105, then * + (separator) - . /
int keypadCode(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

} // namespace

int windowsKeyCode(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = keypadCode(key))
            return code;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    if (key == Qt::Key_Apostrophe)
        return 222;
    for (const auto &[qtKey, code] : kSingleKeys) {
        if (qtKey == key)
            return code;
    }
    return 0;
}

WindowsKey windowsKey(const QKeyEvent &event)
{
    WindowsKey k;
    k.shift = shiftNumber(event.modifiers());
    const quint32 scan = event.nativeScanCode();
    if (scan == kScanExtraKey)
        k.code = 226;
    else if (!(event.modifiers() & Qt::KeypadModifier) && scan >= kScanDigitOne
             && scan <= kScanDigitZero)
        k.code = scan == kScanDigitZero ? 48 : 49 + int(scan - kScanDigitOne);
    else
        k.code = windowsKeyCode(event.key(), event.modifiers());
    return k;
}
