#include "audio/Playback.h"

#include "audio/LMAEngine.h"
#include "audio/PlaybackInternal.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <array>

using namespace playback;

namespace {

// Runs `act` for every other channel of the channel's group, in ascending order. Group 0 is
// no group and has no members.
template<typename Act>
void forEachMember(int c, const std::array<int, kChannelCount> &groups, Act &&act)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    const int group = groups[c];
    if (group <= 0)
        return;
    for (int i = 0; i < kChannelCount; ++i) {
        if (i != c && groups[i] == group)
            act(i);
    }
}

} // namespace

void PlayGroupStart(int Channel)
{
    forEachMember(Channel, channelModel().ChannelPlayGroup, [](int i) { PlayButtonDown(i); });
}

void PlayGroupRelease(int Channel, bool StopInstead)
{
    forEachMember(Channel, channelModel().ChannelPlayGroup, [StopInstead](int i) {
        if (StopInstead)
            SoundStop(i);
        else
            PlayButtonUp(i);
    });
}

void StopGroupFadeOut(int Channel)
{
    forEachMember(Channel, channelModel().ChannelStopGroup, [](int i) {
        if (!LMA__Channel_IsPlaying(i))
            return;
        if (!lmaEngine().ChannelAudio[i].FadeOutActive)
            stopOrPause(i);
        else if (!LMA__Channel_IsSliding(i))
            startFadeOut(i);
        // else: a fade already runs on it and keeps its course.
    });
}

void PreviewPlayFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return;
    LMAEngine &e = lmaEngine();
    ChannelAudioRecord &preview = e.ChannelAudio[kPreviewChannel];
    if (FileName == preview.FileName) {
        const bool paused = LMA__Channel_IsPaused(kPreviewChannel);
        LMA__Channel_Play(kPreviewChannel, !paused, false);
        return;
    }
    // Names that differ only in letter case are different files here: the path is used as it is.
    // The preview runs beside a show, so a missing file is noted without a box to answer.
    if (!FileExists(FileName)) {
        AddAudioDebugMessage(QStringLiteral("Preview: file not found: ") + FileName);
        return;
    }
    e.PreviewLoadResult = LMA__Channel_Load_Sound(kPreviewChannel, FileName);
    if (!e.PreviewLoadResult) {
        channelModel().ChannelLoaded[kPreviewChannel] = false;
        return;
    }
    channelModel().ChannelLoaded[kPreviewChannel] = true;
    preview.Volume = settingsStore().number(SettingKey::PreviewVolume);
    // The new stream starts bare; the preview's pan, speed and effects go on it with the volume.
    LMA__Channel_ApplySettings(kPreviewChannel);
    LMA__Channel_Play(kPreviewChannel, true, false);
}

void PreviewPause()
{
    if (LMA__Channel_IsPlaying(kPreviewChannel))
        LMA__Channel_Pause(kPreviewChannel);
}

void PreviewStop()
{
    LMA__Channel_Stop(kPreviewChannel);
}

void RestorePreviewDevice()
{
    LMAEngine &e = lmaEngine();
    SettingsStore &store = settingsStore();
    const QString stored = store.text(SettingKey::PreviewDevice);
    ChannelAudioRecord &preview = e.ChannelAudio[kPreviewChannel];
    int listed = 0;
    for (int i = 1; i <= e.DeviceCount && listed == 0; ++i) {
        if (e.DeviceNames[i] == stored)
            listed = i;
    }
    if (listed > 0) {
        preview.DeviceName = e.DeviceNames[listed];
        preview.Device = e.DeviceNumbers[listed];
        e.ChannelSpeakers[kPreviewChannel] = LMA__GetDeviceInfo(preview.Device).speakers;
        AddAudioDebugMessage(QStringLiteral("Sounddevice for preview channel found!"));
    } else if (e.DeviceCount > 0) {
        // A device that was unplugged or renamed since: the preview still has to sound.
        preview.DeviceName = e.DeviceNames[1];
        preview.Device = e.DeviceNumbers[1];
        AddAudioDebugMessage(
            QStringLiteral("Non-existing sounddevice for preview channel has been replaced!"));
    }
    store.setText(SettingKey::PreviewDevice, preview.DeviceName);
    preview.Volume = store.number(SettingKey::PreviewVolume);
    LMA__Channel_SetVolume(kPreviewChannel);
}
