/*
 * Builds the table of transport calls the channel commands go through, each entry one of the
 * transport's own operations. The single global copy is made during static start, and
 * resetTransportLink rebuilds it whole, dropping any recorders a test put in.
 */
#include "audio/TransportLink.h"

#include "audio/Playback.h"
#include "audio/WindowHooks.h"

namespace {

TransportLink transport()
{
    TransportLink link;
    link.PlayButtonDown = PlayButtonDown;
    link.PlayButtonUp = PlayButtonUp;
    link.PlayGroupStart = PlayGroupStart;
    link.PlayGroupRelease = PlayGroupRelease;
    link.StopGroupFadeOut = StopGroupFadeOut;
    link.SoundStop = SoundStop;
    link.SoundStopImmediate = SoundStopImmediate;
    // The hook is read on each call rather than once, so the order in which this table and the
    // hooks are filled during static start does not matter.
    link.effectsFollowChannel = [](int oneBased) {
        if (const auto follow = audioWindowHooks().effectsFollowChannel)
            follow(oneBased);
    };
    return link;
}

TransportLink g_link = transport();

} // namespace

TransportLink &transportLink()
{
    return g_link;
}

void resetTransportLink()
{
    g_link = transport();
}
