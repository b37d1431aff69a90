#pragma once

#include "core/ChannelIndex.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

class MainForm;
namespace keytable {
struct Row;
}

// The program's one keyboard map. Keys come as the map numbers them (F1 = 112, core/InputCodes.h)
// with Shift 1, Ctrl 2, Alt 4 added; a key the map consumes has its code set to 0, any other
// keeps it. The main window, the settings dialog, the start-offset window and the views hand
// their keys here. UI thread only.
class KeyboardMap
{
public:
    explicit KeyboardMap(MainForm &form);

    void Form_KeyDown(int &KeyCode, int Shift);
    void Form_KeyUp(int &KeyCode, int Shift);

    // The numeric keypad's two-digit channel entry: the channel 1 to 32 a second digit within
    // 2 s completes, else none. Keys other than the keypad digits change nothing.
    std::optional<ChannelIndex> TwoKeyHandler(int KeyCode);
    // The digit of a keypad digit key (96 to 105), 0 for any other key.
    static int KeyConvert(int KeyCode);

    // Milliseconds of a monotonic clock; tests put their own in.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // Escape: every channel stops at once. The remote's "x" runs it on any page.
    void escapeAction();

private:
    void channelKeyDown(int keyCode, int bank);
    // Does what the row says; true where the key ends in the map.
    bool runKey(const keytable::Row &row, int code, int shift);
    void selectChannelAndList(ChannelIndex c);
    bool letterSearch(int letter);
    // Page Down (step 1) or Page Up (step -1) in the recent playlists: false while the frame
    // is off.
    bool stepRecentPlaylist(int step);
    void stopChannels(int first, int count);

    MainForm &m_form;
    Clock m_clock;
    // The channel each F1 to F8 started at its press (-1 none), so its release lets go of
    // that channel whatever modifiers are held by then.
    std::array<int, 8> m_heldChannel;
    // The two-digit entry: the first digit times 10 (-1 none pending), and until when the
    // second may follow, in ms of the clock, so midnight cannot keep a first digit alive.
    int m_twoKeyTens = -1;
    qint64 m_twoKeyDeadline = 0;
};
