#include "mainwindow/MainForm.h"
#include "mainwindow/TransportLink.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/Helpers.h"
#include "core/PlayButtonLook.h"
#include "core/SettingsStore.h"

#include <QPushButton>

#include <cmath>

// The colour of a play button tells the operator the channel's state from across the desk:
// stopped, playing, the last seconds of the sound, paused. Whoever changes a state calls its
// painter, which paints every view at once; the colour timer adds the flashing.

namespace {

enum PlayState { Playing = 1, Stopped = 2, Paused = 3, EndWarning = 4 };
constexpr int kGpoOn = 1;   // the on state of a channel's GPO line

QColor stateColour(SettingKey key)
{
    return settingsStore().colour(key);
}

// The remote panels mark a playing channel by inverting its number or line.
void panelMark(int c, bool on)
{
    const ProgramState &g = globals();
    PanelsSeam &panels = seams().panels();
    if (g.ComMode == QLatin1String("LR-1")) {
        if (g.HotkeyMode)
            panels.EA9710InvertHotkeyNumber(c + 1, on);
        else
            panels.EA9710InvertSoundNumber(c + 1, on);
    } else if (g.ComMode == QLatin1String("LR-2") && c < 8) {
        const SoundList &list = channelModel().lstSoundlist[c];
        panels.EA408DrawSoundLine(GetSoundListColumn(c, list.ListIndex, 1), c + 1, on);
    }
}

} // namespace

void MainForm::PlayButtonColor(int channel, QColor colour)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    paintPlayButton(m_panels[channel].cmdPlay, colour);
}

void MainForm::paintPlayState(int c, SettingKey key, int state)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    const QColor colour = stateColour(key);
    PlayButtonColor(c, colour);
    seams().views().playStatePainted(c, state, colour);
}

void MainForm::PlayButtonColorOFF(int c)
{
    paintPlayState(c, SettingKey::ButtonColorStopNew, Stopped);
}

void MainForm::PlayButtonColorON(int c)
{
    paintPlayState(c, SettingKey::ButtonColorPlayNew, Playing);
}

void MainForm::PlayButtonColorEND(int c)
{
    paintPlayState(c, SettingKey::ButtonColorEnd, EndWarning);
}

void MainForm::PlayButtonColorPAUSE(int c)
{
    paintPlayState(c, SettingKey::ButtonColorPause, Paused);
}

QColor MainForm::playButtonColour(int channel) const
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return {});
    return m_panels[channel].cmdPlay->property("stateColour").value<QColor>();
}

void MainForm::ButtonColorTimer_Timer()
{
    ProgramState &g = globals();
    const SettingsStore &s = settingsStore();
    const long f = g.FlashPhase;
    const bool showEnd = s.flag(SettingKey::ShowEndSignal);
    const int endRange = s.number(SettingKey::EndSignalRange);
    for (int c = 0; c < kChannelCount; ++c) {
        if (LMA__Channel_IsPlaying(c)) {
            const bool end = showEnd && LMA__Channel_GetPositionInSec(c) >
                                            LMA__Channel_GetLengthInSec(c) - endRange;
            if (!end) {
                if (f == 1)
                    PlayButtonColorON(c);
                else if (f == 3 && s.flag(SettingKey::FlashStatePlay))
                    PlayButtonColorOFF(c);
            } else if (f == 1 || f == 3) {
                PlayButtonColorEND(c);
            } else if (s.flag(SettingKey::FlashStateEnd)) {
                PlayButtonColorOFF(c);
            }
            if (s.flag(SettingKey::DM500Enabled) && (f == 1 || f == 3))
                seams().displayPanel().DM500UpdatePlayState(c + 1, f == 1);
        }
        if (LMA__Channel_IsPaused(c)) {
            if (f == 1)
                PlayButtonColorPAUSE(c);
            else if (f == 3 && s.flag(SettingKey::FlashStatePause))
                PlayButtonColorOFF(c);
        }
    }
    g.FlashPhase = f >= 4 ? 1 : f + 1;
}

// ---- The global transport: acts on the channels whose roll box is on.

void MainForm::cmd_Play_MouseDown(int, int, float, float)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!channelModel().modes[c].rollback)
            continue;
        SoundResume(c);
        // Only a channel that really plays is announced as playing.
        const bool started = LMA__Channel_IsPlaying(c);
        if (started)
            seams().triggers().SetGPOByFunction(c + 1, kGpoOn);
        panelMark(c, started);
    }
}

void MainForm::cmd_Pause_MouseDown(int, int, float, float)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!channelModel().modes[c].rollback)
            continue;
        SoundPause(c);
        panelMark(c, false);
    }
}

void MainForm::cmd_Repeat_MouseDown(int, int, float, float)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!channelModel().modes[c].rollback)
            continue;
        if (globals().ChannelLoaded[c])
            LMA__Channel_SetPositionInSec(c, globals().RepeatPosition[c]);
        SoundResume(c);
        const bool started = LMA__Channel_IsPlaying(c);
        if (started)
            seams().triggers().SetGPOByFunction(c + 1, kGpoOn);
        panelMark(c, started);
    }
}

void MainForm::roll(bool forward)
{
    ProgramState &g = globals();
    const int step = int(g.SceneRollbackTime);
    for (int c = 0; c < kChannelCount; ++c) {
        if (!g.ChannelLoaded[c] || !channelModel().modes[c].rollback)
            continue;
        const int p = g.ChannelPlayPosition[c];
        const int length = LMA__Channel_GetLengthInSec(c);
        if (forward ? !(length > p + step) : !(p > step))
            continue;
        const int n = forward ? p + step : p - step;
        setTimeTexts(c, SecondsToTimeString(n), SecondsToTimeString(length - n));
        if (n > 0)
            setPositionSlider(c, int(std::nearbyint(100.0f / (float(length) / float(n)))));
        const QString text = SecondsToTimeString(n);
        if (g.ComMode == QLatin1String("LR-1")) {
            if (!g.HotkeyMode) {
                seams().panels().EA9710DrawSoundTime(text, c + 1);
                seams().panels().EA9710DrawProgressBar(c + 1, 3, n);
            } else {
                seams().panels().EA9710DrawHotkeyProgressBar(c + 1, 3, n);
            }
        } else if (g.ComMode == QLatin1String("LR-2") && c < 8) {
            seams().panels().EA408DrawSoundTime(text, c + 1);
        }
        g.ChannelPlayPosition[c] = n;
        LMA__Channel_SetPositionInSec(c, n);
        g.RepeatPosition[c] = n;
    }
}
