#include "audio/Playback.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/EngineMath.h"
#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "audio/PlaybackInternal.h"

#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"
#include "platform/audiolib/AudioLib.h"

#include <array>

using namespace playback;

namespace {

ChannelAudioRecord &record(int c)
{
    return lmaEngine().ChannelAudio[c];
}

const PlayModes &modes(int c)
{
    return channelModel().modes[c];
}

bool option(SettingKey key)
{
    return settingsStore().flag(key);
}

// The first slide of a stepped fade-in, from silence.
void startFadeIn(int c)
{
    LMAEngine &e = lmaEngine();
    LMA__Channel_SetSyncFadeIn(c);
    e.FadeInStep[c] = 1;
    const int volume = LMA__FadeInStepVolume(c);
    if (audioLib() && e.ChannelStream[c] != 0)
        audioLib()->setVolume(e.ChannelStream[c], 0);
    LMA__Channel_SlideVolume(c, volume, fadeStepTime(record(c).FadeInTime));
}

// The channel's current play starts a row of its own in the log.
void logNewRow(int c)
{
    emit showEvents().logRowStarted(c);
    if (option(SettingKey::Logging))
        emit showEvents().soundLogged(c);
}

void startNotifications(int c)
{
    seams().triggers().SetGPOByFunction(c + 1, GPOOn);
    seams().triggers().MidiOutNoteOn(c);
    emit showEvents().runStateChanged(c, RunState::Started);
}

// A press on a channel that does not play: from silence or at its volume, then on from where
// it stands.
void pressStopped(int c)
{
    if (record(c).FadeInActive) {
        // A fade still running keeps its course rather than jumping back to silence.
        if (!LMA__Channel_IsSliding(c))
            startFadeIn(c);
    } else {
        LMA__Channel_SetVolume(c);
    }
    if (LMA__Channel_IsPaused(c)) {
        SoundResume(c);
        if (option(SettingKey::LogResumeCreate))
            logNewRow(c);
    } else {
        if (standingPercent(c) > 0 || channelModel().ChannelStartOffset[c] > 0)
            SoundResume(c);
        else
            SoundPlay(c);
        if (!transportFlags().InternalPlayTrigger || option(SettingKey::LogRestartCreate))
            logNewRow(c);
    }
    startNotifications(c);
}

void pressPlaying(int c)
{
    const bool restart = modes(c).restart;
    const bool fadeIn = record(c).FadeInActive;
    const bool fadeOut = record(c).FadeOutActive;

    if (!fadeIn && !fadeOut && restart) {
        LMA__Channel_SetPositionInSamples(c, channelModel().ChannelStartOffset[c]);
        if (option(SettingKey::LogRestartCreate))
            logNewRow(c);
    } else if (fadeIn && !fadeOut && restart) {
        LMA__Channel_SetPositionInSamples(c, channelModel().ChannelStartOffset[c]);
        SoundStop(c);
        // With jump and autostart the stop has already started the next sound; pressing
        // again would begin this case anew and walk through the whole list.
        if (!LMA__Channel_IsPlaying(c)) {
            FlagGuard internal(transportFlags().InternalPlayTrigger);
            PlayButtonDown(c);
        }
    } else if (fadeOut && !LMA__Channel_IsSliding(c)) {
        startFadeOut(c);
    } else if (fadeOut) {
        stopOrPause(c);
        LMA__Channel_StopFade(c);
    } else {
        stopOrPause(c);
    }
}

// A looping channel goes round from its start offset. The library does that itself, so the
// loop point has no gap however busy this thread is.
void loopFromStartOffset(int c)
{
    // The start is set without loop mode too: loop mode switched on while the sound plays
    // then goes round to the right frame.
    LMA__Channel_SetLoop(c, modes(c).loop, channelModel().ChannelStartOffset[c]);
}

// The end of the sound, or of one pass of it. A stream that still plays went round by itself;
// with loop mode switched off meanwhile, this pass is its last and it ends at its real end,
// where the after-stop handling follows.
void soundEnded(int c)
{
    if (LMA__Channel_IsPlaying(c)) {
        if (modes(c).loop)
            loopFromStartOffset(c); // a start offset moved meanwhile counts from the next pass
        else
            LMA__Channel_SetLoop(c, false, 0);
        return;
    }
    if (!modes(c).loop) {
        LMA__Channel_StopFade(c);
        SoundStopped(c);
        return;
    }
    // Loop mode came on while the sound played without the library's loop, so it stopped at
    // its end: it goes round from the start offset. One stopped in between stays stopped.
    if (LMA__Channel_GetPositionInSamples(c) >= LMA__Channel_GetLengthInSamples(c)) {
        LMA__Channel_SetPositionInSamples(c, channelModel().ChannelStartOffset[c]);
        loopFromStartOffset(c);
        LMA__Channel_Play(c, false, true);
    }
}

// A fade step's slide ended: the next step, or the end of the fade.
void fadeStepDone(int c, bool fadeIn)
{
    LMAEngine &e = lmaEngine();
    const int step = fadeIn ? e.FadeInStep[c] : e.FadeOutStep[c];
    if (step >= 2 && step <= 4) {
        const int volume = fadeIn ? LMA__FadeInStepVolume(c) : LMA__FadeOutStepVolume(c);
        if (fadeIn)
            LMA__Channel_SetSyncFadeIn(c);
        else
            LMA__Channel_SetSyncFadeOut(c);
        const int time = fadeIn ? record(c).FadeInTime : record(c).FadeOutTime;
        LMA__Channel_SlideVolume(c, volume, fadeStepTime(time));
        return;
    }
    if (step != 5)
        return;
    if (fadeIn) {
        e.FadeInSync[c] = 0;
        return;
    }
    if (e.FadeOutSync[c] == 0)
        return;
    stopOrPause(c);
    e.FadeOutSync[c] = 0;
    if (modes(c).restart) {
        LMA__Channel_SetPosition(c, 0);
        FlagGuard internal(transportFlags().InternalPlayTrigger);
        PlayButtonDown(c);
    }
}

} // namespace

namespace playback {

void stopOrPause(int c)
{
    if (modes(c).pause)
        SoundPause(c);
    else
        SoundStop(c);
}

void startFadeOut(int c)
{
    LMAEngine &e = lmaEngine();
    LMA__Channel_SetSyncFadeOut(c);
    e.FadeOutStep[c] = 1;
    const int volume = LMA__FadeOutStepVolume(c);
    LMA__Channel_SlideVolume(c, volume, fadeStepTime(record(c).FadeOutTime));
}

} // namespace playback

void SoundDeviceLost(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    emit showEvents().playLookChanged(c, PlayLook::Stopped);
    seams().triggers().SetGPOByFunction(c + 1, GPOOff);
    seams().triggers().MidiOutNoteOff(c);
    emit showEvents().runStateChanged(c, RunState::Silenced);
}

void SoundDeviceBack(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    if (!LMA__Channel_IsPlaying(c))
        return;
    emit showEvents().playLookChanged(c, PlayLook::Playing);
    startNotifications(c);
}

TransportFlags &transportFlags()
{
    static TransportFlags flags;
    return flags;
}

void resetTransportState()
{
    transportFlags() = TransportFlags{};
    globalPositions() = GlobalPositions{};
}

void PlayButtonDown(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    transportFlags().UserStopRequested = false;
    channelControls().setSoundListMultiSelect(c, false);
    if (!channelModel().ChannelLoaded[c])
        reloadReturnedSound(c);
    if (!channelModel().ChannelLoaded[c])
        return;
    if (LMA__Channel_IsPlaying(c))
        pressPlaying(c);
    else
        pressStopped(c);
}

void PlayButtonUp(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    if (!modes(c).hold || !LMA__Channel_IsPlaying(c))
        return;
    if (record(c).FadeOutActive) {
        // One slide to silence; step 5 makes the engine's message end it like a stepped fade.
        LMA__Channel_SetSyncFadeOut(c);
        lmaEngine().FadeOutStep[c] = 5;
        LMA__Channel_SlideVolume(c, 0, record(c).FadeOutTime);
    } else {
        stopOrPause(c);
    }
}

namespace {

// The loop flag each channel's stream was last given by a mode change.
std::array<bool, kChannelCount> g_loopApplied{};

} // namespace

void followLoopMode(QObject *context)
{
    g_loopApplied = {};
    QObject::connect(&showEvents(), &ShowEvents::channelSettingsChanged, context,
                     [](int c, ChannelSetting what) {
                         if (what != ChannelSetting::Modes || !isChannel(c))
                             return;
                         const bool loop = modes(c).loop;
                         if (g_loopApplied[c] == loop)
                             return;
                         g_loopApplied[c] = loop;
                         if (LMA__Channel_IsPlaying(c))
                             LMA__Channel_Play(c, false, loop);
                     });
}

void SoundPlay(int Channel)
{
    const int c = Channel;
    if (c == kPreviewChannel) {
        LMA__Channel_Play(c, true, false);
        return;
    }
    CHECK_OR(isChannel(c), return);
    loopFromStartOffset(c);
    LMA__Channel_Play(c, true, modes(c).loop);
    emit showEvents().playLookChanged(c, PlayLook::Playing);
}

void SoundResume(int Channel)
{
    const int c = Channel;
    if (c == kPreviewChannel) {
        LMA__Channel_Play(c, false, false);
        return;
    }
    CHECK_OR(isChannel(c), return);
    loopFromStartOffset(c);
    LMA__Channel_Play(c, false, modes(c).loop);
    const bool nearEnd = option(SettingKey::ShowEndSignal)
                         && LMA__Channel_GetPositionInSec(c)
                                > LMA__Channel_GetLengthInSec(c)
                                      - settingsStore().number(SettingKey::EndSignalRange);
    if (nearEnd)
        emit showEvents().playLookChanged(c, PlayLook::EndWarning);
    else
        emit showEvents().playLookChanged(c, PlayLook::Playing);
}

void SoundPause(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c) || c == kPreviewChannel, return);
    LMA__Channel_Pause(c);
    if (c == kPreviewChannel)
        return;
    seams().triggers().SetGPOByFunction(c + 1, GPOOff);
    seams().triggers().MidiOutNoteOff(c);
    emit showEvents().playLookChanged(c, PlayLook::Paused);
    emit showEvents().runStateChanged(c, RunState::Paused);
}

void SoundStop(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c) || c == kPreviewChannel, return);
    if (!LMA__Channel_IsPlaying(c))
        return;
    LMA__Channel_Stop(c);
    SoundStopped(c);
}

void SoundStopAllForChange()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (LMA__Channel_IsPlaying(c)) {
            FlagGuard changing(transportFlags().SoundChangeStop);
            SoundStop(c);
        }
    }
}

void SoundStopAndRewind(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c) || c == kPreviewChannel, return);
    LMA__Channel_Stop(c);
    LMA__Channel_SetPosition(c, 0);
    SoundStopped(c);
}

void ChannelEngineMessage(int Message, int Channel)
{
    const int c = Channel;
    if (!isChannel(c))
        return;
    switch (Message) {
    case kMessageSoundEnd:
        soundEnded(c);
        break;
    case kMessageFadeInStep:
        fadeStepDone(c, true);
        break;
    case kMessageFadeOutStep:
        fadeStepDone(c, false);
        break;
    default:
        break;
    }
}
