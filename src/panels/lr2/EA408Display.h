#pragma once

#include <QByteArray>
#include <QString>

// The LR-2 panel's module: a character display of 40 columns by 8 rows on the remote port at
// 9600 baud, drawn through the send queue. Its state, its bytes, the start, the splash and
// the message screen. UI thread only.
namespace lr2 {

constexpr int kColumns = 40;
constexpr int kRows = 8;
constexpr int kChannels = 8;   // the panel shows channels 1 to 8 only

// Bytes of the panel's command language and of code page 437's frames and marks.
namespace bytes {
constexpr char kEsc = 0x1B;
constexpr char kClear = 0x0C;
constexpr char kMark = 0x10;         // right-pointing triangle: cursor and quick-select mark
constexpr char kMoreAbove = 0x1E;
constexpr char kMoreBelow = 0x1F;
constexpr char kSide = char(0xB3);
constexpr char kSideBranch = char(0xB4);      // marked channel on the sound list frame
constexpr char kDoubleSide = char(0xBA);
constexpr char kDoubleTopRight = char(0xBB);
constexpr char kDoubleBottomRight = char(0xBC);
constexpr char kDoubleBottomLeft = char(0xC8);
constexpr char kDoubleTopLeft = char(0xC9);
constexpr char kDoubleLine = char(0xCD);
constexpr char kTopRight = char(0xBF);
constexpr char kBottomLeft = char(0xC0);
constexpr char kBranchUp = char(0xC1);
constexpr char kBranchDown = char(0xC2);
constexpr char kLine = char(0xC4);
constexpr char kBottomRight = char(0xD9);
constexpr char kTopLeft = char(0xDA);
} // namespace bytes

// Screens by number, as EA408Display().EA408Screen holds them.
enum Screen {
    kNoScreen = 0,
    kMainScreen = 1,
    kOptionTable = 2,
    kFunctionMenu = 3,
    kSoundListScreen = 7,
    kFileBrowser = 8,
    kMessageScreen = 9,
};

struct EA408DisplayState
{
    int EA408Screen = kNoScreen;
    // The channel 1 to 8 of the last matrix play key, 0 none: its release code names no key.
    int EA408PressedChannel = 0;
    bool EA408OptionsBusy = false;      // the option table is being drawn: keys are ignored
    int EA408OptionRow = 1;             // option cursor: channel row 1 to 8
    int EA408OptionColumn = 1;          // option cursor: column 1 to 9
    int EA408OptionCursorRow = 1;       // where the option cursor was last drawn
    int EA408OptionCursorX = 3;
    int EA408SoundListChannel = 1;      // channel 1 to 8 the sound list screen shows
    int EA408SoundListMarkedChannel = 0;
    bool EA408SoundListFrameDrawn = false;
    int EA408QuickSoundSelect = 0;      // channel row with the quick-select mark, 0 none
    int EA408QuickMarkRow = 0;          // where that mark was last drawn, 0 none
    int EA408MenuLine = 1;              // function menu line 1 to 4
    int EA408MenuCursorRow = 3;         // row 3 to 6 the menu cursor was last drawn in
    int EA408BrowserPane = 2;           // 1 drives, 2 folders, 3 files
};

// The one instance, for the program's life.
EA408DisplayState &EA408Display();
// Back to the state of a fresh program (tests).
void resetEA408Display();

// Command builders.
QByteArray at(int x, int y);         // ESC "O" x "," y
QByteArray inverse();                // ESC "I"
QByteArray blink();                  // ESC "B"
QByteArray normal();                 // ESC "N"
// One queue entry (never an empty one), delay 0 unless given.
void put(const QByteArray &bytes, int delay = 0);

// Names, presets and file names as the panel shows them: the panels' encoder, "§" and "´" as
// their own bytes.
QByteArray EA408ConvertToDisplayCharset(const QString &text);
// A folder as the folder list shows it: one blank for every "/" of the path, then its last
// name ("/" alone: one blank).
QString EA408FormatFolderName(const QString &path);

void EA408InitDisplay();
void EA408DrawSplash();
// Screen 9: the text unchanged at row 4, with the pause that follows it.
void EA408ShowMessage(const QString &text, int delay);

// The remote became "Remote LR-2": an empty queue, the start values, the file browser's
// pattern and folder; with the port open the splash, a second for it, then the preset frame.
void EA408Start(bool portOpen);

} // namespace lr2
