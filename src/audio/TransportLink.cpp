#include "audio/TransportLink.h"

#include "audio/DSPEffects.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ProgramState.h"
#include "core/Seams.h"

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

void playButtonMouseDown(int c, int button)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    const TransportLink &link = transportLink();
    if (button == 2) {
        globals().UserStopRequested = true;
        if (LMA__Channel_IsPlaying(c))
            callLink(link.SoundStop, c);
        callLink(link.PlayGroupRelease, c, true);
        LMA__Channel_StopFade(c);
        return;
    }
    callLink(link.PlayButtonDown, c);
    callLink(link.PlayGroupStart, c);
    callLink(link.StopGroupFadeOut, c);
    if (c != globals().CurrentChannel)
        seams().mainWindow().selectChannel(c + 1);
}

void playButtonMouseUp(int c)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return );
    callLink(transportLink().PlayButtonUp, c);
    callLink(transportLink().PlayGroupRelease, c, false);
}

void stopForSoundChange(int channel)
{
    FlagGuard changing(globals().SoundChangeStop);
    callLink(g_link.SoundStop, channel);
}
