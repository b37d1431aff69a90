#include "mainwindow/MainForm.h"

#include "core/ShowEvents.h"

// The main window follows what the transport, the recall, the start offsets and the other
// views tell of a channel: its play button, time texts, position slider, offset mark, log and
// strip, which channel is selected and what a load of its sound left.
void MainForm::followShowEvents()
{
    ShowEvents &events = showEvents();
    connect(&events, &ShowEvents::playLookChanged, this, [this](int c, PlayLook look) {
        switch (look) {
        case PlayLook::Playing:
            return PlayButtonColorON(c);
        case PlayLook::Stopped:
            return PlayButtonColorOFF(c);
        case PlayLook::Paused:
            return PlayButtonColorPAUSE(c);
        case PlayLook::EndWarning:
            return PlayButtonColorEND(c);
        }
    });
    connect(&events, &ShowEvents::positionChanged, this, &MainForm::showPosition);
    connect(&events, &ShowEvents::flashed, this, &MainForm::showFlash);
    connect(&events, &ShowEvents::startOffsetChanged, this,
            [this](int c, qint32 offset) { setStartOffsetMarker(c, offset >= 1); });
    connect(&events, &ShowEvents::soundChanged, this, &MainForm::showSoundChange);
    connect(&events, &ShowEvents::logRowStarted, this, &MainForm::resetLogChannelRow);
    connect(&events, &ShowEvents::soundLogged, this, &MainForm::LogSoundEvent);
    connect(&events, &ShowEvents::recallRunning, this,
            [this](bool running) { setSceneFrameEnabled(!running); });
    // A recall's changes are shown at once when it is over (a second at most).
    connect(&events, &ShowEvents::channelsRefilling, this, [this](RefillCause cause, bool on) {
        if (cause == RefillCause::Recall)
            holdRedraw(on);
    });
    connect(&events, &ShowEvents::channelSettingsChanged, this, [this](int c, ChannelSetting what) {
        switch (what) {
        case ChannelSetting::Modes:
            return modesChanged(c);
        case ChannelSetting::Groups:
            return groupsChanged(c);
        case ChannelSetting::Info:
            return channelInfoChanged(c);
        case ChannelSetting::Output:
            return showOutputDevice(c);
        case ChannelSetting::Surround:
            return showSurround(c);
        case ChannelSetting::MultiSelect:
            return showSoundListSelectionMode(c);
        case ChannelSetting::VariSpeed:
            return;
        }
    });
    // A channel's controls, set from any surface: the strip shows the selected channel.
    connect(&events, &ShowEvents::channelSelected, this, &MainForm::showSelectedChannel);
    connect(&events, &ShowEvents::soundSettingChanged, this, &MainForm::showSoundSetting);
}
