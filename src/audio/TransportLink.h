#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// The transport operations the play buttons start, and the effects window that follows the
// selected channel, as a table of calls: the transport's own operations unless a test puts
// recorders in their place. An empty entry does nothing. UI thread only.
struct TransportLink
{
    std::function<void(int channel)> PlayButtonDown;
    std::function<void(int channel)> PlayButtonUp;
    std::function<void(int channel)> PlayGroupStart;
    std::function<void(int channel, bool stop)> PlayGroupRelease;
    std::function<void(int channel)> StopGroupFadeOut;
    std::function<void(int channel)> SoundStop;
    std::function<void(int channel)> SoundStopImmediate;
    // The effects window shows this channel when it is locked to the main window.
    std::function<void(int oneBased)> effectsFollowChannel;
};

TransportLink &transportLink();
// Back to the transport's operations (tests).
void resetTransportLink();

// A channel's play button, wherever it stands (main window, touch panel). button: 1 left,
// 2 right, 4 middle. The right button stops the channel and releases its play group; any other
// presses the channel's play trigger with its groups and selects the channel in the main window.
void playButtonMouseDown(int channel, int button);
// The release of any button: the trigger and the play group are released.
void playButtonMouseUp(int channel);
// Stops the channel for a change of sound: the after-stop handling does not jump on to the
// next sound of the list.
void stopForSoundChange(int channel);

// Calls a link entry when it is filled in.
template <typename... Params, typename... Args>
void callLink(const std::function<void(Params...)> &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}
