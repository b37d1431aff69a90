#include "audio/GlobalTransport.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"

#include <cmath>

namespace {

constexpr int kGpoOn = 1;   // the on state of a channel's GPO line

bool rolls(int c)
{
    return channelModel().modes[c].rollback;
}

// The remote panels mark a playing channel by inverting its number or line.
void panelMark(int c, bool on)
{
    PanelsSeam &panels = seams().panels();
    if (comModeIs("LR-1")) {
        if (settingsStore().flag(SettingKey::HotkeyMode))
            panels.EA9710InvertHotkeyNumber(c + 1, on);
        else
            panels.EA9710InvertSoundNumber(c + 1, on);
    } else if (comModeIs("LR-2") && c < 8) {
        const SoundList &list = channelModel().lstSoundlist[c];
        panels.EA408DrawSoundLine(GetSoundListColumn(c, list.ListIndex, 1), c + 1, on);
    }
}

// Only a channel that really plays is announced as playing.
void announceResumed(int c)
{
    const bool started = LMA__Channel_IsPlaying(c);
    if (started)
        seams().triggers().SetGPOByFunction(c + 1, kGpoOn);
    panelMark(c, started);
}

} // namespace

void GlobalResume()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        SoundResume(c);
        announceResumed(c);
    }
}

void GlobalPause()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        SoundPause(c);
        panelMark(c, false);
    }
}

void GlobalRepeat()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        if (globals().ChannelLoaded[c])
            LMA__Channel_SetPositionInSec(c, globals().RepeatPosition[c]);
        SoundResume(c);
        announceResumed(c);
    }
}

void GlobalRoll(bool forward)
{
    ProgramState &g = globals();
    MainWindowSeam &window = seams().mainWindow();
    const int step = settingsStore().number(SettingKey::SceneRollbackTime);
    for (int c = 0; c < kChannelCount; ++c) {
        if (!g.ChannelLoaded[c] || !rolls(c))
            continue;
        const int p = g.ChannelPlayPosition[c];
        const int length = LMA__Channel_GetLengthInSec(c);
        if (forward ? !(length > p + step) : !(p > step))
            continue;
        const int n = forward ? p + step : p - step;
        window.setTimeTexts(c, SecondsToTimeString(n), SecondsToTimeString(length - n));
        if (n > 0)
            window.setPositionSlider(c, int(std::nearbyint(100.0f / (float(length) / float(n)))));
        const QString text = SecondsToTimeString(n);
        if (comModeIs("LR-1")) {
            if (!settingsStore().flag(SettingKey::HotkeyMode)) {
                seams().panels().EA9710DrawSoundTime(text, c + 1);
                seams().panels().EA9710DrawProgressBar(c + 1, 3, n);
            } else {
                seams().panels().EA9710DrawHotkeyProgressBar(c + 1, 3, n);
            }
        } else if (comModeIs("LR-2") && c < 8) {
            seams().panels().EA408DrawSoundTime(text, c + 1);
        }
        g.ChannelPlayPosition[c] = n;
        LMA__Channel_SetPositionInSec(c, n);
        g.RepeatPosition[c] = n;
    }
}
