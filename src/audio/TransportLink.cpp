#include "audio/TransportLink.h"

#include "audio/DSPEffects.h"
#include "audio/Playback.h"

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
    link.effectsFollowChannel = DSPEffectsFollowChannel;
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
