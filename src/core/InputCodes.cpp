#include "core/InputCodes.h"

#include "core/XKeyboard.h"

#include <QKeyEvent>

#include <optional>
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

// Keys whose code is not a plain range of the ones below. A sign a key types only with Shift
// (+ * _ < > |) stands for its key where the program cannot ask the X server what the key is.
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

// A key that types a sign (not a letter, a digit or a named key such as Return): what it types
// depends on Shift and on the layout, so the key is known by its cap instead.
bool typesSign(int key)
{
    return key > Qt::Key_Space && key <= Qt::Key_ydiaeresis &&
           !(key >= Qt::Key_0 && key <= Qt::Key_9) && !(key >= Qt::Key_A && key <= Qt::Key_Z);
}

// The code of the key by the sign on its first level, as the X server's layout puts it there
// (the "=" key of a US keyboard and the "+" key of a German one are both the plus key, with
// or without Shift); nothing where the server cannot say or the cap is not a Latin-1 sign.
std::optional<int> firstLevelCode(const QKeyEvent &event)
{
    const std::uint32_t symbol =
        xkeyboard::firstLevelKeysym(event.nativeScanCode(), event.nativeModifiers());
    // Latin-1 keysyms are the characters themselves.
    if (symbol <= 0x20 || symbol > 0xff)
        return std::nullopt;
    return windowsKeyCode(QChar(char16_t(symbol)).toUpper().unicode());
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
    else if (const std::optional<int> code =
                 !(event.modifiers() & Qt::KeypadModifier) && typesSign(event.key())
                     ? firstLevelCode(event)
                     : std::nullopt)
        k.code = *code;
    else
        k.code = windowsKeyCode(event.key(), event.modifiers());
    return k;
}
