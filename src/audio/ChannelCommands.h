#pragma once

#include <cstdint>

// What an operator does to a channel, the same from every input: the main window's play
// buttons and keys, the overview, the touch panel and full-screen view, the script reader,
// MIDI, time code, GPI, the remote port, the LR-1 and LR-2 panels and the keypads. Each runs
// the transport through transportLink() (audio/TransportLink.h), so a test that puts recorders
// there sees every input's press and stop. Channels are 0 to 31. UI thread only.

// Whether a channel's play and stop groups follow the press or release of its trigger.
// Groups::Stay is the trigger alone, as time code, a double click in the sound list, the
// overview's pause and stop cells, the keypads' Shift keys and the LR-1's key release give it.
enum class Groups { Follow, Stay };

// The press of a channel's play trigger: PlayButtonDown, then (Groups::Follow) the play group
// starts and the stop group fades out.
void pressChannel(int c, Groups groups = Groups::Follow);
// Its release: PlayButtonUp, then (Groups::Follow) the play group is released.
void releaseChannel(int c, Groups groups = Groups::Follow);

// The ways the inputs stop a channel. An operator's stop sets UserStopRequested, so the
// after-stop handling's jump to the next sound does not start it.
enum class StopFlavour {
    // Stops the channel if it plays, stops its play group and ends a fade still running on
    // it: the right button of a play button (main window, touch panel) and the remote port.
    EndFade,
    // Stops the channel and its play group; a fade keeps its course: the script reader's
    // right button, the LR-1's and LR-2's stop keys.
    KeepFade,
    // The channel alone, its play group left as it is: the stop-all keys of the LR-1, the
    // LR-2 and the keypads, and GPI's stop-all function. Also takes the preview channel 32.
    ChannelOnly,
    // Stops the channel and its play group without counting as an operator's stop, so a jump
    // to the next sound may start it: the LR-2's letter key of a play-while-held channel.
    NoUserStop,
    // As NoUserStop, and the play button is painted stopped after the stop of a playing
    // channel: the full-screen view's Shift with a channel key.
    NoUserStopRepaint,
};
void stopChannelByOperator(int c, StopFlavour flavour);

// Stops the channel and resets its displays at once, without jump or autostart.
void stopChannelImmediate(int c);

// A channel's play button, wherever it stands (main window, touch panel, remote port).
// button: 1 left, 2 right, 4 middle. The right button stops (StopFlavour::EndFade); any other
// presses the channel and selects it in the main window.
void playButtonMouseDown(int channel, int button);
// The release of any button.
void playButtonMouseUp(int channel);

// Starts the channel silently, moves it to `bytes` of its sound and pauses it there, back at
// its own volume: it waits at that cue for its next start (the display panel's preview cue).
void cueChannelSilently(int c, std::int64_t bytes);

// Stops the channel for a change of sound: the after-stop handling does not jump on to the
// next sound of the list.
void stopForSoundChange(int channel);
// A playing channel whose sound is taken from its list stops as for a change of sound and as
// a stop by the operator: the list does not jump on and the next sound does not start by itself.
void stopForSoundRemoval(int c);
