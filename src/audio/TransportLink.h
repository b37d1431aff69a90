#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// The transport operations the channel commands (audio/ChannelCommands.h) run for every
// input, and the effects window that follows the selected channel, as a table of calls: the
// transport's own operations unless a test puts recorders in their place, where one recorder
// sees every input. An empty entry does nothing. UI thread only.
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

// Calls a link entry when it is filled in.
template <typename... Params, typename... Args>
void callLink(const std::function<void(Params...)> &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}
