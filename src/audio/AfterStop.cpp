#include "audio/Playback.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelSound.h"
#include "audio/LMAEngine.h"
#include "audio/PlaybackInternal.h"
#include "audio/StartOffsets.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"

using namespace playback;

namespace {

// The channel stands at its start offset, or at its very start without one; the start-offset
// window's slider follows it there (at the very start only when asked).
void tellStopped(int c, std::int32_t offset, bool offsetsWindowToo)
{
    ChannelPosition at;
    at.cause = ChannelPosition::Stopped;
    at.length = LMA__Channel_GetLengthInSec(c);
    at.rate = lmaEngine().ChannelAudio[c].OrigFrequency;
    at.percent = -1;
    if (offset > 0) {
        at.offset = at.frames = offset;
        at.lengthFrames = LMA__Channel_GetLengthInSamples(c);
        at.percent = OffsetPercent(at.lengthFrames, offset);
    }
    if ((offset > 0 || offsetsWindowToo) && offsetsWindow().OffsetChannel == c)
        setOffsetsWindowSlider(at.percent);
    tellPosition(c, at);
}

void outputsOff(int c)
{
    seams().triggers().SetGPOByFunction(c + 1, GPOOff);
    seams().triggers().MidiOutNoteOff(c);
}

// Moves the sound list's selection on, wrapping to the first sound after the last, and loads
// the sound.
void selectNextSound(int c)
{
    SoundList &list = channelModel().lstSoundlist[c];
    if (list.ListCount() == 0)
        return;
    list.ListIndex = list.ListIndex < list.ListCount() - 1 ? list.ListIndex + 1 : 0;
    loadSelectedSound(c);
}

} // namespace

void SoundStopped(int Channel)
{
    const int c = Channel;
    if (c == kPreviewChannel)
        return;
    CHECK_OR(isChannel(c), return);
    ProgramState &g = globals();
    emit showEvents().playLookChanged(c, PlayLook::Stopped);
    g.triggers.MTCStarted[c] = false;
    outputsOff(c);

    const std::int32_t offset = channelModel().ChannelStartOffset[c];
    if (offset > 0) {
        LMA__Channel_Stop(c);
        LMA__Channel_SetPositionInSamples(c, offset);
        tellStopped(c, offset, true);
        emit showEvents().restPositionChanged(c);
    } else {
        tellStopped(c, 0, true);
        emit showEvents().restPositionChanged(c);
        if (settingsStore().flag(SettingKey::ClickFix)) {
            // A fresh stream starts without the tail of the old one; it must sound exactly as
            // the channel is set, so the path goes as it is and the settings are applied again.
            const QString fileName = lmaEngine().ChannelAudio[c].FileName;
            LMA__Channel_Load_Sound(c, fileName);
            LMA__Channel_ApplySettings(c);
        }
    }

    if (!transportFlags().SoundChangeStop && channelModel().modes[c].jump) {
        selectNextSound(c);
        if (!transportFlags().UserStopRequested && channelModel().modes[c].autostart)
            PlayButtonDown(c);
        emit showEvents().soundJumped(c);
    }

    // After any jump: the panels show the sound that is selected now.
    emit showEvents().runStateChanged(c, RunState::Stopped);
}

void SoundStopImmediate(int Channel)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    if (!LMA__Channel_IsPlaying(c))
        return;
    LMA__Channel_Stop(c);
    outputsOff(c);
    LMA__Channel_StopFade(c);
    emit showEvents().playLookChanged(c, PlayLook::Stopped);
    emit showEvents().runStateChanged(c, RunState::Silenced);

    const std::int32_t offset = channelModel().ChannelStartOffset[c];
    if (offset > 0) {
        LMA__Channel_Stop(c);
        LMA__Channel_SetPositionInSamples(c, offset);
        tellStopped(c, offset, false);
    } else {
        tellStopped(c, 0, false);
    }
    emit showEvents().restPositionChanged(c);
}
