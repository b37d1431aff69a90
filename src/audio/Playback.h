#pragma once

class QObject;
class QString;

// The channel transport: what a press, a release, a pause or a stop of a channel does, by the
// channel's play modes and fade settings, and how every view and output learns of it. Channels
// are 0 to 31; the preview channel 32 where an operation says so. Everything is read live at
// the call; the transport keeps no state of its own but the three flags below. UI thread only.

// What the after-stop handling and the log must know of the stop or start in progress.
struct TransportFlags
{
    // Other sounds take the channels' place: no jump to the next sound, no autostart.
    bool SoundChangeStop = false;
    // The operator stopped the channel: the jump to the next sound does not start it. Cleared
    // by the next press.
    bool UserStopRequested = false;
    // The transport presses a channel itself: the press writes no log row of its own.
    bool InternalPlayTrigger = false;
};
// The one set, for the program's life.
TransportFlags &transportFlags();
// Back to a fresh start (tests): these flags and the global commands' positions
// (audio/GlobalTransport.h).
void resetTransportState();

// A press of the channel's play trigger alone: the program's own presses call it; an
// operator's press goes through pressChannel (audio/ChannelCommands.h) with the channel's groups.
void PlayButtonDown(int Channel);
// The trigger was released; acts only in play-while-held mode. The operator's release is
// releaseChannel (audio/ChannelCommands.h).
void PlayButtonUp(int Channel);
void SoundPlay(int Channel);     // from the beginning
void SoundResume(int Channel);   // from where the stream stands
void SoundPause(int Channel);
// Stops a playing channel and runs the after-stop handling; an operator's stop sets
// UserStopRequested first. A paused or stopped channel is left alone.
void SoundStop(int Channel);
// Stops every playing channel because other sounds take their place (a preset recall, a new or
// loaded playlist): the after-stop handling neither jumps to the next sound nor starts it.
void SoundStopAllForChange();
// Stops in any state, back to the beginning, then the after-stop handling.
void SoundStopAndRewind(int Channel);

// The after-stop handling: displays and outputs back to stopped, the channel back to its start
// offset, then jump to the next sound and autostart by the channel's modes.
void SoundStopped(int Channel);
// Stops a playing channel and resets its displays, without jump, autostart or reload.
void SoundStopImmediate(int Channel);
// The channel's device went away: every view and output shows it stopped while its stream
// waits for the device. When the device is back and the channel plays on, they show that.
void SoundDeviceLost(int Channel);
void SoundDeviceBack(int Channel);

// A play mode command that switches a channel's loop mode reaches the engine at once: a playing
// channel keeps playing, only its loop flag changes. app/ connects it once, in `context`.
void followLoopMode(QObject *context);

// What the program does with the engine's messages as EngineEvents hands them on (end of
// sound, fade-in and fade-out step done): continues stepped fades, loops back to the start
// offset, ends a fade-out in a stop or pause and restarts it in restart mode, runs the
// after-stop handling at a natural end.
void ChannelEngineMessage(int Message, int Channel);

// Play and stop groups: the other members of the channel's group, never the channel itself.
void PlayGroupStart(int Channel);
void PlayGroupRelease(int Channel, bool StopInstead);
void StopGroupFadeOut(int Channel);

// The preview channel: auditions a file outside the 32 channels. Silent on every failure.
void PreviewPlayFile(const QString &FileName);
void PreviewPause();
void PreviewStop();
// At start-up, after the engine started: the preview channel takes the stored preview device
// ("PreviewDevice", matched exactly by name) or, when that is not listed, the first listed
// device, and the stored preview level. Both are written back to the store, so the Options
// page shows what the channel really uses.
void RestorePreviewDevice();
