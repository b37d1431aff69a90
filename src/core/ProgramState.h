#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>

// The program's shared state: every window and module reads and writes these directly, on the
// UI thread only, so nothing here is locked. Names are the ones the rest of the system uses.

constexpr int kChannelCount = 32;        // playback channels 0 to 31
constexpr int kPreviewChannel = 32;      // the audition channel
constexpr int kSceneCount = 101;         // presets 0 to 100
constexpr int kMidiRows = 40;            // 0 to 31 channels, 32 to 39 function rows
constexpr int kGpioLines = 24;           // lines 1 to 24
constexpr int kOverviewColumns = 30;

// The one check of a channel's number (0-based) before it indexes anything: a playback channel,
// or with previewToo the preview channel as well.
constexpr bool isChannel(int c, bool previewToo = false)
{
    return c >= 0 && c < (previewToo ? kPreviewChannel + 1 : kChannelCount);
}

// The lines of the playlist blocks that other parts of the program read. An overview layout
// block of `columns`: five font lines, the places, the hidden flags, the autosize line, the
// widths of columns 0 to N and the closing line.
constexpr int overviewLayoutBlockLines(int columns)
{
    return 5 + columns + columns + 1 + (columns + 1) + 1;
}
// A GPI/O block: the four port directions and five lines for each GPI/O line.
constexpr int kGpioBlockLines = 4 + 5 * kGpioLines;

// The tables of the trigger subsystem that presets and playlists store and recall. They live
// here, below the presets, so a preset can hold them without depending on the MIDI code.
struct TriggerTables
{
    std::array<long, kMidiRows> MidiInNote{};
    std::array<long, kMidiRows> MidiInChannel{};
    std::array<bool, kMidiRows> MidiInEnabled{};
    std::array<long, kMidiRows> MidiOutNote{};
    std::array<long, kMidiRows> MidiOutChannel{};
    std::array<bool, kMidiRows> MidiOutEnabled{};

    std::array<long, kChannelCount> MTCStartCue{};
    std::array<long, kChannelCount> MTCStopCue{};
    std::array<bool, kChannelCount> MTCStarted{};
    std::uint8_t MTCFrameRate = 0;
    long MTCFrames = 0;
    long MTCCopiedStartCue = 0;
    long MTCCopiedStopCue = 0;

    std::array<int, kGpioLines + 1> LineFunctionNo{};   // element 0 unused
    std::array<int, kGpioLines + 1> PIOLineLogic{};
    std::array<long, kGpioLines + 1> GPODuration{};
    std::array<long, kGpioLines + 1> GPOInterval{};
    QString GPIFunctionList;
    QString GPOFunctionList;
};

struct ProgramState
{
    // System and program
    QString Language;
    bool Resizing = false;

    // Selection
    int CurrentChannel = 0;
    long CurrentScene = -1;
    int BlackScreenChannel = 0;
    int BlackScreenPage = 1;

    // Playlist, files and folders
    QString PlaylistFolder;
    QString PlaylistName;
    QString PlaylistPath;
    QString TextFileName;
    QString TextFilePath;
    std::array<QString, 11> SoundFolder{};
    QString UserMessageText;

    // Re-entry flags: each fences handlers that run inside one another while a procedure
    // yields to the event loop; whoever sets one clears it on every way out (FlagGuard).
    bool SceneRecalling = false;
    bool RecallSelectingSound = false;
    bool PlaylistLoading = false;
    bool PositionSliderDragging = false;

    // Missing sounds are reported (1): the setting, switched off while a panel loads a show.
    int DisplayLoadFailed = 0;

    // The remote port's mode, read by every panel and by the views that draw for one.
    QString ComMode;
    // The screen the LD-1 panel shows, which the recall and the main window's lists ask.
    int DM500Screen = 0;
    // The keypad: the model found (0 = none), which the start, the keypad page and the play
    // buttons' lights ask, and whether it is open and read.
    long XKeysProductID = 0;
    bool XKeysActive = false;

    TriggerTables triggers;
};

// The logical overview columns, in their fixed order; overviewLayoutState().OverviewCol[index]
// is the grid column.
enum OverviewColumn {
    OverviewColSound, OverviewColDuration, OverviewColPosition, OverviewColOutput,
    OverviewColRestart, OverviewColLoop, OverviewColPause, OverviewColHold, OverviewColJump,
    OverviewColRLBF, OverviewColAutostart, OverviewColPlayGroup, OverviewColStopGroup,
    OverviewColVolume, OverviewColPan, OverviewColVariSpeed, OverviewColStartOffset,
    OverviewColEndOffset, OverviewColMTCStart, OverviewColMTCStop, OverviewColMIDIInNote,
    OverviewColMIDIOutNote, OverviewColGPILine, OverviewColGPOLine, OverviewColPlayButton,
    OverviewColPauseButton, OverviewColStopButton, OverviewColRewindButton,
    OverviewColForwardButton, OverviewColInfo
};

// The one instance, for the program's life.
ProgramState &globals();
// Back to the state of a fresh start (tests), the overview's layout, the FTP site list, the
// send queue and the kept GPI/O block with it.
void resetGlobals();

// The remote port's mode: "User", "LR-1" or "LR-2".
inline bool comModeIs(const char *mode)
{
    return globals().ComMode == QLatin1String(mode);
}
// The same as a number: 1 "User", 2 "LR-1", 3 "LR-2", 0 none of them.
int comModeNumber();

// Sets a re-entry flag for its scope and clears it on every way out.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

// Checks an index from outside: fatal in debug builds, the safe fallback in release, so a bad
// index never takes a show down.
#ifdef NDEBUG
#define CHECK_OR(cond, fallback)                                                                  \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            fallback;                                                                            \
        }                                                                                        \
    } while (false)
#else
#include <cassert>
#define CHECK_OR(cond, fallback)                                                                  \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            assert(!#cond);                                                                      \
            fallback;                                                                            \
        }                                                                                        \
    } while (false)
#endif
