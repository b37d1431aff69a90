#pragma once

#include "keypads/XKeysActions.h"

#include <QString>

enum class PlayMode;

namespace ld1 {
class Panel;
}

namespace xkeys {

// The "128"/"84" function keys that work the LD-1 panel, the selected channel's modes, groups
// and transport, the preview channel, the full-screen view and the held-key repeat. Keys in
// the "128" numbering. UI thread only.
class FunctionKeys final : public PanelKeys
{
public:
    FunctionKeys(ld1::Panel &panel, const Keypad &keypad) : m_panel(panel), m_keypad(keypad) {}

    void functionKey(int key128, bool shift) override;
    void repeatStart(int key128) override { XKeysKeyRepeatStart(key128); }
    void repeatStop() override { XKeysKeyRepeatStop(); }
    void repeatTick() override { XKeysTimer_Timer(); }

    // ---- The handlers, one per key.
    void XKeysKeyLayout(int index);
    void XKeysKeyBankBack(bool shift);
    void XKeysKeyBankForward(bool shift);
    void XKeysKeyToggleMode(PlayMode mode);
    void XKeysKeyToggleProgressBar();
    void XKeysKeyToggleCountdown();
    void XKeysKeyGroup(bool playGroup);
    void XKeysKeyPreviewVolume(bool up);
    void XKeysKeyStopAll();
    void XKeysKeyWind(bool forward, int seconds, bool shift);
    void XKeysKeyStop(bool shift);
    void XKeysKeyPause(bool shift);
    void XKeysKeyPlay(bool shift);
    void XKeysKeySelectPreset();
    void XKeysKeyAddPreset();
    void XKeysKeyLoadPlaylist();
    void XKeysKeyLoadSound();
    void XKeysKeySelectSound();
    void XKeysKeyChannelOptions();
    void XKeysKeyLogging(bool on);
    void XKeysKeySavePlaylistAs();
    // 42 preset, 44 sound, 45 everything.
    void XKeysKeyRemove(int key128);
    void XKeysKeyPlusMinus(bool plus, bool shift);
    void XKeysKeyUpDown(bool up);
    void XKeysKeyLeftRight(bool right);

    // ---- Held-key repeat: armed by every function-key press, stopped by any release; the
    // keypad reader's XKeysTimer ticks it.
    void XKeysKeyRepeatStart(int key128);
    void XKeysKeyRepeatStop();
    void XKeysTimer_Timer();
    int XKeysRepeatKey = 0;
    bool XKeysRepeatArmed = false;
    int repeatInterval() const { return m_interval; }

private:
    bool panelOn() const;
    int screen() const;
    void setRepeatTimer(bool enabled);
    void blackScreenFollows(bool vertical, bool down);
    void blackScreenPageOfSelected();
    void stepSoundRow(int by);

    void panelAskRemoval(int key128);

    ld1::Panel &m_panel;
    const Keypad &m_keypad;
    int m_interval = 0;
    bool m_timerOn = false;
};

}   // namespace xkeys
