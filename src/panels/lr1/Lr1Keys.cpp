/*
 * Turns the panel's key codes into actions. Play codes only set KeyPressed. The report end code 0
 * then compares KeyPressed with KeyActive and presses or releases channels in key order, once per
 * report. Codes 9 to 16 stop channels 0 to 7, codes from 17 up to kKeys are function keys, and 109
 * clears every pressed flag. In hotkey mode a code from 9 up whose channel is loaded is shifted by
 * 200 and becomes a play key. EA9710KeyRepeat reads the same codes and switches the remote port's
 * repeat timer for the keys that move marks.
 */
#include "panels/lr1/Lr1Keys.h"

#include "panels/ComQueue.h"
#include "panels/RemotePort.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Menu.h"

#include "audio/ChannelCommands.h"
#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "presets/PresetListCommands.h"

namespace lr1 {

namespace {

// The remote port's KeyRepeatTimer, when the program runs the port.
void repeatHeldKey(bool enabled, int intervalMs)
{
    if (RemotePort *port = remotePortService())
        port->setKeyRepeatTimer(enabled, intervalMs);
}

constexpr int kReportEnd = 0;
constexpr int kAllReleased = 109;
constexpr int kHotkeyShift = 200;

void stopKey(int n)
{
    EA9710DisplayState &ea = EA9710Display();
    const int channel = n - 1;
    const bool pauseMode = channelModel().modes[channel].pause;
    // A play press clears StopPaused, so only two stop presses in a row rewind. If the channel is
    // playing again by then, the press is ignored.
    if (pauseMode && ea.EA9710StopPaused[n]) {
        // A second stop press of a paused channel rewinds it.
        if (LMA__Channel_IsPlaying(channel))
            return;
        LMA__Channel_SetPosition(channel, 0);
        EA9710DrawSoundTime(QStringLiteral("00:00"), n);
        EA9710DrawProgressBar(n, 1, 0);
        ea.EA9710StopPaused[n] = false;
        return;
    }
    if (ea.EA9710KeyActive[n])
        return;   // its play key is still held
    stopChannelByOperator(channel, StopFlavour::KeepFade);
    // The first stop of a pause-mode channel arms the rewind for the next stop press.
    if (pauseMode)
        ea.EA9710StopPaused[n] = true;
}

void menuKey()
{
    EA9710DisplayState &ea = EA9710Display();
    switch (ea.EA9710Screen) {
    // From these screens MENU opens the main menu at the last menu line. From the menu it clears
    // the panel selection and goes home. From warning screen 9 it returns to the hotkey or main
    // screen and clears the selected channel and cell.
    case 1: case 2: case 4: case 5: case 6: case 7:
        ea.EA9710Screen = 3;
        EA9710DrawMainMenuBox();
        EA9710InvertMainMenuOption(ea.EA9710MenuLine);
        break;
    case 3:
        clearPanelSelection();
        goHome();
        break;
    case 9:
        if (settingsStore().flag(SettingKey::HotkeyMode))
            EA9710RedrawHotkeyScreen();
        else
            EA9710RedrawScreen();
        ea.EA9710SelectedChannel = 0;
        ea.EA9710HotkeyCell = 0;
        break;
    default:
        break;
    }
}

void functionKey(int code)
{
    const int screen = EA9710Display().EA9710Screen;
    // The preset keys act only on screens 1 and 7; the other function keys act on every screen.
    const bool presetKeys = screen == 1 || screen == 7;
    switch (code) {
    case 17: if (presetKeys) previousPreset(0); break;
    case 25: if (presetKeys) nextPreset(0); break;
    case 18: GlobalPause(); break;
    case 19: GlobalRoll(false); break;
    case 20: GlobalRepeat(); break;
    case 26: GlobalResume(); break;
    case 27: GlobalRoll(true); break;
    case 22: EA9710ButtonPlusMinus(1); break;
    case 30: EA9710ButtonPlusMinus(2); break;
    case 23: EA9710ButtonLeftRight(1); break;
    case 31: EA9710ButtonLeftRight(2); break;
    case 24: EA9710ButtonUpDown(1); break;
    case 32: EA9710ButtonUpDown(2); break;
    case 29: EA9710ButtonEnter(); break;
    case 28:
        // Key 28 stops every channel, one by one.
        for (int c = 0; c < kChannelCount; ++c)
            stopChannelByOperator(c, StopFlavour::ChannelOnly);
        break;
    case 21: menuKey(); break;
    default: break;
    }
}

// The report end: newly pressed keys start their channels, released ones let go, key order.
void applyReport()
{
    EA9710DisplayState &ea = EA9710Display();
    for (int n = 1; n <= kKeys; ++n) {
        const int channel = n - 1;
        // A press followed by the all-released code before the report end leaves KeyPressed false,
        // so that channel neither starts nor stops.
        if (!ea.EA9710KeyActive[n] && ea.EA9710KeyPressed[n]) {
            pressChannel(channel);
            ea.EA9710KeyActive[n] = true;
        }
        if (ea.EA9710KeyActive[n] && !ea.EA9710KeyPressed[n]) {
            releaseChannel(channel, Groups::Stay);
            ea.EA9710KeyActive[n] = false;
        }
    }
}

void pressPlayKey(int n)
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710KeyPressed[n] = true;
    ea.EA9710StopPaused[n] = false;
}

} // namespace

void EA9710_Messages(int code)
{
    EA9710DisplayState &ea = EA9710Display();
    // Every code, report ends included, is dropped while a load runs or the key lock is above
    // zero.
    if (ea.EA9710Busy || comQueue().EA9710KeyLockTime > 0)
        return;
    int key = code;
    // In hotkey mode keys 9 to 32 play the channel of their number once it has a sound.
    if (settingsStore().flag(SettingKey::HotkeyMode) && key >= 9) {
        // A code is shifted only when ChannelIndex::fromNumber accepts it and that channel is
        // loaded. Otherwise it keeps its plain meaning, so code 12 on an empty channel stays a
        // stop key.
        if (const auto c = ChannelIndex::fromNumber(key); c && channelModel().ChannelLoaded[*c])
            key += kHotkeyShift;
    }
    // The shifted range is tested before 9 to 16 and 17 upward, so a shifted code never reaches
    // the stop or function keys.
    if (key >= 1 && key <= 8) {
        pressPlayKey(key);
    } else if (key >= 9 + kHotkeyShift && key <= kKeys + kHotkeyShift) {
        pressPlayKey(key - kHotkeyShift);
    } else if (key >= 9 && key <= 16) {
        stopKey(key - 8);
    } else if (key >= 17 && key <= kKeys) {
        functionKey(key);
    } else if (key == kAllReleased) {
        ea.EA9710KeyPressed.fill(false);
    } else if (key == kReportEnd) {
        applyReport();
    }
}

void EA9710KeyRepeat(int code)
{
    EA9710DisplayState &ea = EA9710Display();
    // Codes outside 0 to 109 cancel a pending release without touching the timer.
    if (code < 0 || code > kAllReleased) {
        ea.EA9710ReleasePending = false;
        return;
    }
    switch (code) {
    case kReportEnd:
        // The timer stops at the report end only if the all-released code came before it and no
        // other code cancelled it since.
        if (ea.EA9710ReleasePending)
            repeatHeldKey(false, 0);
        break;
    // These codes repeat while held, at the interval the screen's handler set last, for example
    // 250 ms in the file list. An interval below 1 leaves the timer off.
    case 19: case 22: case 23: case 24: case 27: case 30: case 31: case 32:
        ea.EA9710ReleasePending = false;
        ea.EA9710RepeatKey = code;
        repeatHeldKey(ea.EA9710RepeatInterval >= 1, ea.EA9710RepeatInterval);
        break;
    case kAllReleased:
        ea.EA9710ReleasePending = true;
        break;
    default:
        ea.EA9710ReleasePending = false;
        break;
    }
}

} // namespace lr1
