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
constexpr int kRecentPlaylists = 100;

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

// The serial send queue of the remote panels: a ring of 500 usable slots (a 501st exists and is
// never used). An empty text marks the end of what waits.
struct ComQueueState
{
    static constexpr int kSlots = 501;
    static constexpr int kRing = 500;
    std::array<QString, kSlots> ComQueueText{};
    std::array<std::int16_t, kSlots> ComQueueDelay{};
    std::int16_t ComQueueIn = 0;
    std::int16_t ComQueueOut = 0;
    std::int16_t ComQueueWait = 0;
};

struct ProgramState
{
    // System and program
    QString SystemDirectory;
    QString Language;
    bool Resizing = false;

    // Channels (index 32 = preview where the bounds allow)
    std::array<bool, kChannelCount + 1> ChannelLoaded{};
    std::array<int, kChannelCount> ChannelPlayGroup{};
    std::array<int, kChannelCount> ChannelStopGroup{};
    std::array<std::int32_t, kChannelCount> ChannelStartOffset{};
    std::array<std::int32_t, kChannelCount> ChannelSoundLength{};
    std::array<std::int32_t, kChannelCount> RepeatPosition{};
    std::array<std::int32_t, kChannelCount> ChannelPlayPosition{};
    std::array<int, kChannelCount> ChannelKeyDown{};

    // Selection
    int CurrentChannel = 0;
    int MenuChannel = 0;
    long HighlightedChannel = 0;
    long CurrentScene = -1;
    int MaxScenes = 100;
    bool BlackScreenActive = false;
    int BlackScreenChannel = 0;
    int BlackScreenPage = 1;

    // Playlist, files and folders
    QString PlaylistFolder;
    QString PlaylistName;
    QString PlaylistPath;
    std::array<QString, kRecentPlaylists> PlaylistPaths{};
    bool PlaylistListUpdating = false;
    int LoadedFileFormat = 0;
    QString TextFileName;
    QString TextFilePath;
    std::array<QString, 11> SoundFolder{};
    int SoundDialogFilterIndex = 2;
    QString UserMessageText;

    // Re-entry flags: each fences handlers that run inside one another while a procedure
    // yields to the event loop; whoever sets one clears it on every way out (FlagGuard).
    bool SceneRecalling = false;
    bool SceneNavigating = false;
    bool RecallSelectingSound = false;
    bool SoundChangeStop = false;
    bool UserStopRequested = false;
    bool InternalPlayTrigger = false;
    bool PlaylistLoading = false;
    bool DropAddingSounds = false;
    bool PositionSliderDragging = false;
    bool ComboDroppedDown = false;

    // Settings mirrors and input state
    int DisplayLoadFailed = 0;
    // The keypad's two-digit channel entry: the first digit times 10 (-1 none pending), and
    // until when the second may follow, in ms of a monotonic clock, so midnight cannot keep a
    // first digit alive.
    int TwoKeyTens = -1;
    int TwoKeyUnits = -1;
    qint64 TwoKeyDeadline = 0;

    // Clipboards
    QStringList SoundClipboardNames;
    QStringList SoundClipboardPaths;
    long SoundClipboardStartOffset = 0;
    std::int32_t StartOffsetClipboard = 0;

    // Serial remote
    QString ComMode;
    int ComModeNumber = 0;
    bool SendACK = false;
    bool EchoCMD = false;
    QString EscString;
    QString ComInput;
    int ComKeyCode = 0;
    ComQueueState comQueue;
    int EA408SelectedRow = 0;
    int EA9710Screen = 0;      // screen the LR-1 panel shows: 0 none yet, 1 main screen, ...
    // Milliseconds the LR-1 panel's keys stay ignored; the send queue's tick counts it down.
    float EA9710KeyLockTime = 0;
    int EA408Screen = 0;
    // The LR-2 panel's channel 1 to 8 of the last matrix play key, 0 none: its release code
    // names no key.
    int EA408PressedChannel = 0;
    int DM500Screen = 0;
    long XKeysProductID = 0;   // 0 = no keypad found
    bool XKeysActive = false;

    // Overview (its layout lives in core/OverviewLayoutState.h)
    bool OverviewShowProgress = false;
    // The GPI/O block (its lines before the on/off line) of the last playlist that carried it,
    // as read: while no GPI/O code takes it, a save writes it back unchanged. Empty: the
    // defaults are written.
    QStringList KeptGpioBlock;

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
// Back to the state of a fresh start (tests), the overview's layout and the FTP site list
// with it.
void resetGlobals();

// The remote port's mode: "User", "LR-1" or "LR-2".
inline bool comModeIs(const char *mode)
{
    return globals().ComMode == QLatin1String(mode);
}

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
