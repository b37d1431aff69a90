#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// The transport operations the play buttons start, and the effects window that follows the
// selected channel, as a table of calls the program fills in once those parts exist. Until then
// each call does nothing, so the window and its tests stand on their own. UI thread only.
struct TransportLink
{
    std::function<void(int channel)> PlayButtonDown;
    std::function<void(int channel)> PlayButtonUp;
    std::function<void(int channel)> PlayGroupStart;
    std::function<void(int channel, bool stop)> PlayGroupRelease;
    std::function<void(int channel)> StopGroupFadeOut;
    std::function<void(int channel)> SoundStop;
    // The effects window shows this channel when it is locked to the main window.
    std::function<void(int oneBased)> effectsFollowChannel;
};

TransportLink &transportLink();
// Every call back to doing nothing (tests).
void resetTransportLink();

// Calls a link entry when it is filled in.
template<typename... Params, typename... Args>
void callLink(const std::function<void(Params...)> &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}
