#include "mainwindow/MainForm.h"
#include "audio/TransportLink.h"

#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/Helpers.h"
#include "core/PlayButtonLook.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/DisplayPanelSeam.h"

#include <QPushButton>

// The colour of a play button tells the operator the channel's state from across the desk:
// stopped, playing, the last seconds of the sound, paused. Whoever changes a state tells the
// show's changes (or, in this window, calls its painter); the painter paints this window's
// button and tells the other views the colour; the channel clock's flash adds the flashing.

namespace {

QColor stateColour(SettingKey key)
{
    return settingsStore().colour(key);
}

} // namespace

void MainForm::PlayButtonColor(int channel, QColor colour)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    paintPlayButton(m_panels[channel].cmdPlay, colour);
}

void MainForm::paintPlayState(int c, SettingKey key, PlayLook look)
{
    CHECK_OR(c >= 0 && c < kChannelCount, return);
    const QColor colour = stateColour(key);
    PlayButtonColor(c, colour);
    emit showEvents().playColourChanged(c, look, colour);
}

void MainForm::PlayButtonColorOFF(int c)
{
    paintPlayState(c, SettingKey::ButtonColorStopNew, PlayLook::Stopped);
}

void MainForm::PlayButtonColorON(int c)
{
    wakeMeters(); // a channel starts or goes on: the meters have something to show
    paintPlayState(c, SettingKey::ButtonColorPlayNew, PlayLook::Playing);
}

void MainForm::PlayButtonColorEND(int c)
{
    paintPlayState(c, SettingKey::ButtonColorEnd, PlayLook::EndWarning);
}

void MainForm::PlayButtonColorPAUSE(int c)
{
    paintPlayState(c, SettingKey::ButtonColorPause, PlayLook::Paused);
}

QColor MainForm::playButtonColour(int channel) const
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return {});
    return m_panels[channel].cmdPlay->property("stateColour").value<QColor>();
}

void MainForm::showFlash(int f)
{
    const SettingsStore &s = settingsStore();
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
        }
        if (LMA__Channel_IsPaused(c)) {
            if (f == 1)
                PlayButtonColorPAUSE(c);
            else if (f == 3 && s.flag(SettingKey::FlashStatePause))
                PlayButtonColorOFF(c);
        }
    }
}

// ---- The global transport: acts on the channels whose roll box is on.

void MainForm::cmd_Play_MouseDown(int, int, float, float)
{
    GlobalResume();
}

void MainForm::cmd_Pause_MouseDown(int, int, float, float)
{
    GlobalPause();
}

void MainForm::cmd_Repeat_MouseDown(int, int, float, float)
{
    GlobalRepeat();
}

void MainForm::cmdRollbwd_MouseDown(int, int, float, float)
{
    GlobalRoll(false);
}

void MainForm::cmdRollfwd_MouseDown(int, int, float, float)
{
    GlobalRoll(true);
}
