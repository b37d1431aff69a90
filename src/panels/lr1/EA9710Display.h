#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace serial {
class Port;
}

// The LR-1 panel's module: its state, the driver operations (clear, boot screen, contrast,
// start and restart) and the start-up progress. The key lock is comQueue().EA9710KeyLockTime,
// which the send queue's tick counts down. UI thread only.
namespace lr1 {

constexpr int kKeys = 32;   // keys 1 to 32; index 0 unused

struct EA9710DisplayState
{
    int EA9710Screen = 0;               // 0 none yet, 1 main screen, ...
    bool EA9710Online = false;          // clear-to-send held at the last check
    int EA9710SelectedChannel = 0;      // main-screen column 1 to 8 or hotkey cell 1 to 32
    int EA9710HotkeyCell = 0;           // where the selection frame stands, 0 none
    bool EA9710ChannelSelected = false;
    bool EA9710Busy = false;            // a whole screen is being queued: keys are ignored
    int EA9710Layout = 1;               // main-screen layout 1 to 4
    bool EA9710SceneOnlyMode = false;
    int EA9710Contrast = 5;             // 0 to 10, 5 the panel's middle setting
    std::array<bool, kKeys + 1> EA9710KeyPressed{};
    std::array<bool, kKeys + 1> EA9710KeyActive{};
    std::array<bool, kKeys + 1> EA9710StopPaused{};
    int EA9710RepeatKey = 0;
    bool EA9710ReleasePending = false;
    int EA9710RepeatInterval = 0;       // ms, 0 = the key does not repeat
    std::array<int, kKeys + 1> EA9710BarEnd{};
    // Cursors of the menu, the file browser and the big lists.
    int EA9710MenuLine = 1;
    int EA9710MenuMarkedLine = 1;
    int EA9710BrowserPane = 1;
    int EA9710BrowserMarkedPane = 1;
    int EA9710BigListPane = 1;
    int EA9710BigListMarkedPane = 1;
    // The marked entries of the big lists, -1 = none.
    long EA9710BigPlaylistIndex = -1;
    long EA9710BigPresetIndex = -1;
    // The sound setting box: the selected line (1 to 14) and the line carrying the mark.
    int EA9710OptionLine = 1;
    int EA9710OptionMarkedLine = 1;
    // The text reader's lines as panel bytes (none before the first split), the first line
    // shown, the length of the text at its last split and the name of its text.
    QList<QByteArray> EA9710TextLines;
    long EA9710TextTopLine = 0;
    long EA9710TextLength = 0;
    QString EA9710TextName;
};

// The one instance, for the program's life.
EA9710DisplayState &EA9710Display();
// Back to the state of a fresh start (tests).
void resetEA9710Display();

// "DL" when online.
void EA9710ClearScreen();
// The boot screen, then the stored contrast; nothing while offline.
void EA9710InitDisplay();
// Contrast from the middle setting in single steps; 5 or a value outside 0 to 10 sends
// nothing.
void EA9710SetContrast(int value);
// A contrast value as the settings hold it: outside 0 to 10 it is taken as 5.
int validContrast(int value);
// The contrast arrows of the Options page: one step, none past 0 or 10.
void stepContrast(bool up);
// The value box of the page follows the contrast (installed by the page).
void setContrastShown(std::function<void(int)> show);
void EA9710RestartConsole();
void EA9710CheckOnline(const serial::Port &port);
// The remote became "Remote LR-1" with its port open: an empty queue, then the start screen
// when the panel answers, or the "No Remote connected !?" box while the Options dialog shows.
void EA9710Start(const serial::Port &port);
void EA9710ShowInitProgress();

// A message of one or two lines (line2 empty: one), framed on a cleared panel when newFrame;
// the send queue waits delay ms after its last line. Nothing while offline.
void EA9710ShowMessageBox(const QString &line1, const QString &line2, int delay, bool newFrame);
// The main menu on a cleared panel (no line marked), and a line's band inverted or restored.
void EA9710DrawMainMenuBox();
void EA9710InvertMainMenuOption(int line);
// The navigation keys; direction 1 = UP, LEFT or MINUS, 2 = DOWN, RIGHT or PLUS.
void EA9710ButtonEnter();
void EA9710ButtonUpDown(int direction);
void EA9710ButtonLeftRight(int direction);
void EA9710ButtonPlusMinus(int direction);

// The file browser (screen 4) as the shared lists stand, the active pane framed.
void EA9710OpenFileBrowser();
// The big lists (screen 6), marked where the main window's selections stand.
void EA9710OpenBigLists();
// The reader where it was left, or split anew when the text changed.
void EA9710OpenTextReader();
// The reader's first line shown is kept in the preset, and the reader shown again.
void EA9710KeepTextPosition(int preset);

} // namespace lr1
