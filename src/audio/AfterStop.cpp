#include "audio/Playback.h"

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
#include "core/seams/ViewsSeam.h"

using namespace playback;

namespace {

const QString kZeroTime = QStringLiteral("00:00:00");

bool isChannel(int c)
{
    return c >= 0 && c < kChannelCount;
}

// The channel stands at its start offset: sliders, time texts, overview row and touch tile
// show the offset and the time from it.
void showStoppedAtOffset(int c, std::int32_t offset)
{
    const std::int64_t length = LMA__Channel_GetLengthInSamples(c);
    const int percent = OffsetPercent(length, offset);
    emit showEvents().positionSliderShown(c, percent);
    if (offsetsWindow().OffsetChannel == c)
        setOffsetsWindowSlider(percent);

    const int rate = lmaEngine().ChannelAudio[c].OrigFrequency;
    const QString position = PositionToTimeString(offset, rate);
    const QString duration = settingsStore().flag(SettingKey::CountDown)
                                 ? PositionToTimeString(length - offset, rate)
                                 : LMA__Channel_GetLengthStringHMS(c);
    emit showEvents().positionTextsShown(c, position, duration);
    ViewsSeam &views = seams().views();
    views.setOverviewCell(c, OverviewColPosition, position);
    views.setOverviewCell(c, OverviewColDuration, duration);
    emit showEvents().touchTileShown(c, position + QStringLiteral(" / ") + duration, percent);
    emit showEvents().overviewProgressShown(c, percent);
}

// Every display shows the beginning of the sound.
void showStoppedAtStart(int c, bool offsetsWindowToo)
{
    const QString length = LMA__Channel_GetLengthStringHMS(c);
    emit showEvents().positionTextsShown(c, kZeroTime, length);
    emit showEvents().positionSliderShown(c, -1);
    if (offsetsWindowToo && offsetsWindow().OffsetChannel == c)
        setOffsetsWindowSlider(-1);
    ViewsSeam &views = seams().views();
    emit showEvents().overviewProgressShown(c, 0);
    views.setOverviewCell(c, OverviewColPosition, kZeroTime);
    views.setOverviewCell(c, OverviewColDuration, length);
    emit showEvents().touchTileShown(c, kZeroTime + QStringLiteral(" / ") + length, 0);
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

    const std::int32_t offset = g.ChannelStartOffset[c];
    if (offset > 0) {
        LMA__Channel_Stop(c);
        LMA__Channel_SetPositionInSamples(c, offset);
        showStoppedAtOffset(c, offset);
        emit showEvents().channelRedrawn(c);
    } else {
        showStoppedAtStart(c, true);
        emit showEvents().channelRedrawn(c);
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

    const std::int32_t offset = globals().ChannelStartOffset[c];
    if (offset > 0) {
        LMA__Channel_Stop(c);
        LMA__Channel_SetPositionInSamples(c, offset);
        showStoppedAtOffset(c, offset);
    } else {
        showStoppedAtStart(c, false);
    }
    emit showEvents().channelRedrawn(c);
}
