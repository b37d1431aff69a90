#pragma once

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

// A channel's position as time texts.
struct ShownTime {
    enum Cause {
        Playing,   // the play timer's reading of a playing channel
        Rolled,    // the global roll moved it by the roll-back time
    };
    Cause cause = Playing;
    QString position;
    QString remaining;   // the time to the end (Playing only)
    int seconds = 0;     // the position in whole seconds
};

// What changed of a channel's settings.
enum class ChannelSetting {
    VariSpeed,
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
    void timesChanged(int channel, const ShownTime &time);
    // The transport moved the channel's selection on to its next sound (jump mode).
    void soundJumped(int channel);
    void channelSettingsChanged(int channel, ChannelSetting what);
    // The channel's sound, start offset or resting position changed: its row is drawn again.
    void channelRedrawn(int channel);
    // The play buttons' flash reached its lit (true) or dark phase on a playing channel.
    void playFlashed(int channel, bool lit);
    // channel: -1 for the steps that concern no single channel. textLine: the script text's
    // top line the preset keeps (Finished only, -1 when it keeps none).
    void recallStepped(RecallStep step, int channel, long textLine);
    // A playlist file is about to replace the show.
    void playlistLoading();
    // A new playlist replaced the show (its presets, sounds or list of playlists emptied).
    void newPlaylist();
};

// The program's one instance, alive for the whole run.
ShowEvents &showEvents();
