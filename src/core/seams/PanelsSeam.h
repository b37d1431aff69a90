#pragma once

#include <QString>

// The LR-1 and LR-2 serial panels.
class PanelsSeam
{
public:
    virtual ~PanelsSeam() = default;
    virtual void EA9710ShowInitProgress() {}
    virtual void EA9710DrawPlayList() {}
    virtual void EA9710SetOnline(bool /*online*/) {}
    virtual void EA9710RestartConsole() {}
    // Queues the panel's clear-screen command when the panel is online.
    virtual void EA9710ClearScreen() {}
    virtual void EA9710DrawSoundTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void EA9710DrawSoundName(const QString & /*text*/, int /*oneBased*/) {}
    virtual void EA9710DrawHotkeyFunction(int /*oneBased*/) {}
    virtual int EA9710HotkeyCell() const { return 0; }          // the selected cell, 0 = none
    virtual void EA9710DrawHotkeySelectionFrame(int /*cell*/, bool /*on*/) {}
    // Redraws one option line of the sound setting screen (11 volume, 12 pan, 13 varispeed,
    // 14 output).
    virtual void EA9710DrawSoundSettingOptions(int /*option*/, int /*channel*/) {}
    virtual int EA9710SelectedChannel() const { return 0; }    // 1-based, 0 = none
    virtual void EA408DrawSoundLine(const QString & /*name*/, int /*oneBased*/, bool /*playing*/) {}
    virtual void EA408DrawSoundTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void channelChanged(int /*channel*/) {}             // sound, offset or options
    // A linked script text was loaded: the text reader's lines are rebuilt from the script
    // reader's text, shown under textName.
    virtual void EA9710TextReaderLoad(const QString & /*textName*/) {}
    virtual void EA9710TextReaderClear() {}                     // no linked text any more
    // The remote port's side. The LR-1 or LR-2 remote of ComMode was chosen (by the operator or
    // the settings load) or the port was opened for it: the panel's own state, and its start-up
    // when portOpen. The port has its settings and ComTimer runs when this is called.
    virtual void remotePanelChosen(bool /*portOpen*/) {}
    // Com1_OnComm hands over each key as it splits the received bytes: LR-1 key codes 0 to 255,
    // LR-2 texts by code range; the release marker 240 arrives with its key code already read.
    virtual void EA9710_Messages(int /*keyCode*/) {}
    virtual void EA9710KeyRepeat(int /*keyCode*/) {}
    virtual int EA9710RepeatKey() const { return 0; }           // the key KeyRepeatTimer repeats
    virtual void EA408_LetterMessages(const QString & /*received*/) {}
    virtual void EA408_Messages(const QString & /*received*/) {}
    virtual void EA408KeyRelease(const QString & /*received*/) {}
};
