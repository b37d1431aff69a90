/*
 * Numbers a key event for the keyboard map: codeOf picks the code from the scan code, the keypad
 * modifier and Qt's key, trying the cases in a fixed order. windowsKey pairs that code with the
 * held modifiers.
 */
#include "core/KeyCodes.h"

#include <QKeyEvent>

namespace {

// X11 scan codes: the top-row digits 1 to 0, and the extra key of European keyboards.
constexpr quint32 kScanDigitOne = 10;
constexpr quint32 kScanDigitZero = 19;
constexpr quint32 kScanExtraKey = 94;

// One Qt key and the code the map gives it.
struct Named
{
    int qtKey;
    int code;
};

// Several Qt keys share a code because they sit on one physical key: + and = are 187, - and _ are
// 189, and < > | are all 226.
constexpr Named kNamedKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Plus, 187},    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},   {Qt::Key_Minus, 189},   {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},  {Qt::Key_Less, 226},    {Qt::Key_Greater, 226},
    {Qt::Key_Bar, 226},
};

// The keypad's own keys while NumLock is on.
constexpr Named kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// The order of the tests settles overlaps: the extra key wins over any symbol, and keypad digits
// and signs come before the top-row digits and the named table, so keypad 5 is 101 and not 53.
int codeOf(const QKeyEvent &event)
{
    const int key = event.key();
    const quint32 scan = event.nativeScanCode();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (scan == kScanExtraKey)
        return 226; // whatever symbol the layout puts on it
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        for (const Named &k : kKeypadKeys) {
            if (k.qtKey == key)
                return k.code;
        }
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    // A top-row digit typed with Shift keeps its digit.
    if (!keypad && scan >= kScanDigitOne && scan <= kScanDigitZero)
        return scan == kScanDigitZero ? 48 : 49 + int(scan - kScanDigitOne);
    for (const Named &k : kNamedKeys) {
        if (k.qtKey == key)
            return k.code;
    }
    return 0;
}

} // namespace

WindowsKey windowsKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    WindowsKey k;
    k.code = codeOf(event);
    // The bits add up, so Ctrl with Shift is 3 and all three together are 7.
    k.shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
              (m & Qt::AltModifier ? 4 : 0);
    return k;
}
