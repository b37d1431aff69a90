/*
 * Turns an operator's press, release or stop of a channel into calls on transportLink(), so every
 * input reaches the transport the same way. Each entry checks the channel number with CHECK_OR and
 * returns without effect when it is out of range; only stopChannelByOperator also lets the preview
 * channel through, and only for ChannelOnly. The stop flavours differ in whether UserStopRequested
 * is set, whether SoundStop waits for a playing channel, whether the play group is released and
 * whether a running fade is ended.
 */
#include "audio/ChannelCommands.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"

void pressChannel(int c, Groups groups)
{
    CHECK_OR(isChannel(c), return);
    const TransportLink &link = transportLink();
    callLink(link.PlayButtonDown, c);
    if (groups == Groups::Stay)
        return;
    callLink(link.PlayGroupStart, c);
    callLink(link.StopGroupFadeOut, c);
}

void releaseChannel(int c, Groups groups)
{
    CHECK_OR(isChannel(c), return);
    const TransportLink &link = transportLink();
    callLink(link.PlayButtonUp, c);
    if (groups == Groups::Follow)
        callLink(link.PlayGroupRelease, c, false);
}

void stopChannelByOperator(int c, StopFlavour flavour)
{
    CHECK_OR(isChannel(c) || (c == kPreviewChannel && flavour == StopFlavour::ChannelOnly),
             return);
    const TransportLink &link = transportLink();
    switch (flavour) {
    case StopFlavour::EndFade:
        // UserStopRequested is set before SoundStop, so the after-stop handling that follows the
        // stop already sees an operator's stop.
        transportFlags().UserStopRequested = true;
        if (LMA__Channel_IsPlaying(c))
            callLink(link.SoundStop, c);
        callLink(link.PlayGroupRelease, c, true);
        // The fade is ended after the group release, whether or not the channel was playing.
        LMA__Channel_StopFade(c);
        return;
    case StopFlavour::KeepFade:
        transportFlags().UserStopRequested = true;
        callLink(link.SoundStop, c);
        callLink(link.PlayGroupRelease, c, true);
        return;
    case StopFlavour::ChannelOnly:
        transportFlags().UserStopRequested = true;
        callLink(link.SoundStop, c);
        return;
    case StopFlavour::NoUserStop:
        callLink(link.SoundStop, c);
        callLink(link.PlayGroupRelease, c, true);
        return;
    case StopFlavour::NoUserStopRepaint:
        if (LMA__Channel_IsPlaying(c)) {
            callLink(link.SoundStop, c);
            emit showEvents().playLookChanged(c, PlayLook::Stopped);
        }
        callLink(link.PlayGroupRelease, c, true);
        return;
    }
}

void stopChannelImmediate(int c)
{
    CHECK_OR(isChannel(c), return);
    callLink(transportLink().SoundStopImmediate, c);
}

void playButtonMouseDown(int c, int button)
{
    CHECK_OR(isChannel(c), return);
    if (button == 2) {
        stopChannelByOperator(c, StopFlavour::EndFade);
        return;
    }
    pressChannel(c);
    // Selecting the channel that is already current is skipped, so channelSelected and the effects
    // follow are not sent again.
    if (c != globals().CurrentChannel)
        channelControls().selectChannel(c);
}

void playButtonMouseUp(int c)
{
    releaseChannel(c);
}

void cueChannelSilently(int c, std::int64_t bytes)
{
    CHECK_OR(isChannel(c), return);
    ChannelAudioRecord &audio = lmaEngine().ChannelAudio[c];
    const int volume = audio.Volume;
    // LMA__Channel_SetVolume reads the record's Volume, so zeroing it here mutes the start and the
    // seek; the saved value goes back only after the pause.
    audio.Volume = 0;
    LMA__Channel_SetVolume(c);
    LMA__Channel_Play(c, true, false);
    LMA__Channel_SetPosition(c, bytes);
    LMA__Channel_Pause(c);
    audio.Volume = volume;
    LMA__Channel_SetVolume(c);
}

void stopForSoundChange(int channel)
{
    FlagGuard changing(transportFlags().SoundChangeStop);
    callLink(transportLink().SoundStop, channel);
}

void stopForSoundRemoval(int c)
{
    if (!LMA__Channel_IsPlaying(c))
        return;
    transportFlags().UserStopRequested = true;
    stopForSoundChange(c);
}
