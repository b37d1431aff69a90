#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// What changed in the show, told once by the transport, the preset recall and the playlist
// loader. The windows and panels connect to it in their own folders and decide there what they
// draw: the transport does not know which panel is in use, nor which screen it shows.
//
// Handlers run in the order they were connected, on the UI thread, inside the emitting call:
// a panel writes at the moment the change happens, in the order the changes happen.

// A channel's playing as the panels mark it.
enum class RunState {
    Started,   // started or went on by a press, or its device came back while it played
    Resumed,   // went on by the global Play or Repeat
    Paused,
    Stopped,   // stopped and back at its start or offset, on the sound selected after any jump
    Silenced,  // no longer plays and shows nothing more: an immediate stop, a lost device, the
               // global Pause
};

// Where a channel stands, and why it is told; each view and panel makes its own text of it.
struct ChannelPosition
{
    enum Cause {
        Playing,     // the channel clock's reading of a playing channel
        Rolled,      // the global roll moved it by the roll-back time
        Stopped,     // it stopped and stands at its start offset (`offset`; 0: at its start)
        Located,     // the locate window took it to a time
        Dragged,     // a position slider was dragged or let go at `percent`
        Wound,       // wound forward or back by the overview's or a keypad's keys
        Cued,        // the display panel's preview put it where the preview stood
        OffsetShown, // its start offset (`offset`) was set; the engine stands at `frames`
        LengthShown, // the count-down was switched off: the length shows whole again
        Emptied,     // it has no sound any more
    };
    // `percent` of a cause that leaves the position's per cent as it was shown.
    static constexpr int kPercentKept = -2;

    Cause cause = Playing;
    int seconds = 0; // the position, whole seconds
    int length = 0;  // the sound's length, whole seconds
    // Where it stands in per cent of its sound, -1 at its very start (the slider's lowest
    // place); kPercentKept: as it was.
    int percent = kPercentKept;
    // A stop and a start offset are told in frames of the sound at its own rate.
    qint64 frames = 0;
    qint64 offset = 0;
    qint64 lengthFrames = 0;
    int rate = 0;
};

// How a play button shows its channel; the numbers are the ones the views keep.
enum class PlayLook {
    Playing = 1,
    Stopped = 2,
    Paused = 3,
    EndWarning = 4,   // the last seconds of the sound
};

// What a load of the sound selected in a channel's list left in the channel.
struct SoundChange
{
    enum Result {
        Loaded,
        Missing, // no such file: the channel has no sound, its row is marked
        Refused, // the engine could not read the file (or not on the channel's new device):
                 // the same
        Emptied, // the channel's list was emptied (its sounds removed, or the channel reset
                 // for a new show): it has no sound and no row
    };
    Result result = Loaded;
    int row = -1;                    // the row of the channel's list the sound is on
    bool rowMarkChanged = false;     // the row's mark of a missing sound was set or cleared
    bool startOffsetCleared = false; // the file was read anew: the channel starts at 0
};

// What changed of a channel's settings.
enum class ChannelSetting {
    VariSpeed,
    Modes,    // the play mode boxes
    Groups,   // the play and stop group labels
    Info,     // the channel's info text or its colour
    Output,   // the output device it plays on (audio/ChannelControls.h)
    Surround, // the speakers its sound is routed to
    MultiSelect, // its sound list takes one row or several (ChannelModel::multiSelect)
};

// What of a channel's triggers changed: its MIDI in or out note (its channel, on or off), its
// time code start or stop cue, the GPI/O lines whose function is the channel.
enum class ChannelTrigger {
    MidiIn,
    MidiOut,
    MTCStart,
    MTCStop,
    GpioLines,
};

// What the engine plays a channel's sound with, changed as it is set (each step of a knob).
enum class SoundSetting {
    Volume,
    VariSpeed,
    Pan,
};

// A control of a channel the operator lets go of, his change complete: what selected the
// channel, its play or stop group, its output, volume or pan.
enum class ChannelControl {
    Select,
    Groups,
    Output,
    Volume,
    Pan,
};

// core/ChannelModel.h
enum class PlayMode;

// What refills every channel at once.
enum class RefillCause {
    PlaylistLoad,
    Recall,
};

// The steps of a preset recall, in the order they come.
enum class RecallStep {
    Starting,        // the channels are about to change, one after the other
    ChannelStarting, // one channel is about to change
    ChannelDone,     // that channel has its preset's sound and settings
    Finished,        // every channel changed; the preset's own screens follow
    Ended,           // the recall is over, however it ended
};

class ShowEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void runStateChanged(int channel, RunState state);
    // Where a channel stands changed: the clock read it while it plays, or something moved it
    // (a roll, a stop, a locate, a wind, a slider, a start offset, its sound taken away).
    // Told through tellPosition() (audio/ChannelClock.h).
    void positionChanged(int channel, const ChannelPosition &at);
    // The play buttons' flash phase (1 to 4) the channel clock reached; 1 and 3 are the lit
    // and the dark phase of a playing channel.
    void flashed(int phase);
    // The transport moved the channel's selection on to its next sound (jump mode).
    void soundJumped(int channel);
    void channelSettingsChanged(int channel, ChannelSetting what);
    // The triggers' tables (ProgramState::triggers) changed for the channel, or the names they
    // are shown with (the MIDI note names, the GPI/O lines' directions).
    void triggerChanged(int channel, ChannelTrigger what);
    // The channel every channel control of the windows acts on (globals().CurrentChannel) was
    // chosen; told on every selection, the same channel again too (audio/ChannelControls.h).
    void channelSelected(int channel);
    void soundSettingChanged(int channel, SoundSetting what);
    // Where the channel rests changed: it stopped back at its start or start offset, or its
    // start offset was set and shown. The display panel draws its row at rest again.
    void restPositionChanged(int channel);
    // The panels show a change where the operator's hand leaves the control, once whatever
    // the change switched off is set too: the release of a mode box (the main window's or the
    // overview's) or of another control of the channel.
    void modeReleased(int channel, PlayMode mode);
    void channelControlReleased(int channel, ChannelControl control);
    // The channel's selected sound was loaded, or failed to load (ChannelLoaded tells which);
    // the channel's sounds were all removed and it has none.
    void channelSoundSet(int channel);
    void channelEmptied(int channel);
    // The play buttons' flash reached its lit (true) or dark phase on a playing channel.
    void playFlashed(int channel, bool lit);
    // The play buttons show the channel's new state (the main window's flash aside).
    void playLookChanged(int channel, PlayLook look);
    // The channel's play state shows in this colour now (its look and the colour the settings
    // give it, the flash's phase included): the touch panel's and script reader's buttons, the
    // overview's channel cell and the full-screen tile take it.
    void playColourChanged(int channel, PlayLook look, const QColor &colour);

    // A sound of the channel's list was loaded, or failed to load, with the channel's state
    // already as the load left it (audio/ChannelSound.h); or the channel's list was emptied.
    // Told once per change, before the remote panels learn of it (channelSoundSet,
    // channelEmptied: the LR-2 shows the main window's time texts).
    void soundChanged(int channel, const SoundChange &change);
    // The channel's start offset (ChannelStartOffset, frames) was set or cleared; a channel
    // without a sound is told of none (audio/StartOffsets.h, setStartOffset).
    void startOffsetChanged(int channel, qint32 offset);
    // The sound lists were emptied for a playlist about to load (its sounds follow).
    void soundListsEmptied();

    // The log: the channel's next event starts a new row; an event of the channel is logged.
    void logRowStarted(int channel);
    void soundLogged(int channel);

    // A recall runs (true) until it ends however it ends (false): no other recall or preset
    // edit starts meanwhile.
    void recallRunning(bool running);
    // Every channel is refilled at once, by a recall or a playlist load: from the start (true)
    // to the end (false) of the refill the views may hold their drawing and show the result
    // once.
    void channelsRefilling(RefillCause cause, bool refilling);
    // The show's playlist has this name ("---" for none); the selected preset this one.
    void playlistNamed(const QString &name);
    void presetSelected(const QString &name);

    // The script: the linked script text changed (the reader loads it, or says it is
    // missing); its text dropped (for a new playlist also its title and the eight sounds);
    // a recall took it to the preset's position (below 0 none: only the selection is
    // emptied); a recall completed, its wait over.
    void scriptChanged();
    void scriptCleared(bool newPlaylist);
    void scriptPositionRecalled(long position);
    void recallCompleted();

    // channel: -1 for the steps that concern no single channel. textLine: the script text's
    // top line the preset keeps (Finished only, -1 when it keeps none).
    void recallStepped(RecallStep step, int channel, long textLine);
    // A playlist's overview layout block was read into overviewLayoutState().PlaylistLayout,
    // whole or as far as it converted: the overview applies it.
    void overviewLayoutRead();
    // A playlist file is about to replace the show.
    void playlistLoading();
    // A new playlist replaced the show (its presets, sounds or list of playlists emptied).
    void newPlaylist();
};

// The program's one instance, alive for the whole run.
ShowEvents &showEvents();
