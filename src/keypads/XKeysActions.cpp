/*
 * Turns keypad key edges into program actions, choosing the model from the keypad's product id on
 * each call. Channel keys play or release channels, or only select them on the 128 and 84 models
 * while shift is held. Function keys go to per-model handlers that toggle the selected channel's
 * play modes, step channels or presets, run global transport commands, and drive trigger outputs
 * and start offsets. Work that belongs to the display panel goes through m_panel, which falls back
 * to a member whose methods do nothing.
 */
#include "keypads/XKeysActions.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "audio/StartOffsets.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "presets/PresetListCommands.h"

#include <algorithm>

namespace xkeys {

namespace {

enum Model { None, Model128, Model84, Professional, Stick, XK24 };

// Unknown ids give None, and every handler ignores that model.
Model modelOf(long productId)
{
    switch (productId) {
    case 774: return Model128;
    case 777: return Model84;
    case 657:
    case 679: return Professional;
    case 625:
    case 693: return Stick;
    case 1027: return XK24;
    default: return None;
    }
}

bool panelOn()
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

// Any out-of-range current channel gives -1; callers treat it as no channel selected.
int selectedChannel()
{
    const int c = globals().CurrentChannel;
    return c >= 0 && c < kChannelCount ? c : -1;
}

// A channel's play key, the same on every model.
void channelPlayKey(ChannelIndex c, bool down)
{
    if (down) {
        pressChannel(c);
        if (settingsStore().flag(SettingKey::XKeysChannelSelect))
            channelControls().selectChannel(c);
    } else {
        releaseChannel(c);
    }
}

// How many of a model's keys, from key 0 on, are channel keys.
int channelKeyCount(Model model)
{
    switch (model) {
    case Stick: return 14;
    case XK24: return 22;
    case Professional: return kChannelCount;
    case Model128: return 32;
    case Model84: return 28;
    case None: break;
    }
    return 0;
}

// The preset buttons as a plain left press; the keys that show the preset list first bring
// its first tab forward.
void presetStep(bool next, bool firstTab)
{
    if (firstTab)
        seams().mainWindow().showFirstPresetTab();
    if (next)
        nextPreset(0);
    else
        previousPreset(0);
}

// The line of option page 1 that shows each mode.
int optionLine(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Restart: return 1;
    case PlayMode::Loop: return 2;
    case PlayMode::Pause: return 3;
    case PlayMode::Hold: return 4;
    case PlayMode::Jump: return 5;
    case PlayMode::Rollback: return 6;
    case PlayMode::Autostart: return 7;
    }
    return 0;
}

}   // namespace

void XKeysKeyActions::channelKey(int key, bool down)
{
    const Model model = modelOf(m_keypad.XKeysProductID);
    // The Stick's last two keys are preset previous and next, acting on press only.
    if (model == Stick && (key == 14 || key == 15)) {
        if (down)
            presetStep(key == 15, false);
        return;
    }
    const auto c = key < channelKeyCount(model) ? ChannelIndex::fromIndex(key) : std::nullopt;
    if (!c)
        return;
    // Only the 128 and 84 models read shift here. While it is held, both the press and the release
    // select the channel and nothing plays.
    if (model != Model128 && model != Model84) {
        channelPlayKey(*c, down);
        return;
    }
    if (m_keypad.XKeysShift)
        channelControls().selectChannel(*c);
    else
        channelPlayKey(*c, down);
    // Runs on release as well as press.
    if (panelOn())
        m_panel->channelKeyFollow(c->number());
}

// Example: key 10 on the 84 becomes key 18 on the 128, which is GlobalResume. The 128 never gets
// key 64 here, because decode stops its edges below the shift key.
void XKeysKeyActions::functionKeyDown(int key)
{
    switch (modelOf(m_keypad.XKeysProductID)) {
    case Professional:
        XKeysProFunctionKeyAction(key);
        break;
    case Model128:
        m_panel->repeatStart(key);
        if (key >= 1 && key <= 63)
            XKeys128FunctionKey(key);
        break;
    case Model84:
        // The "84" is the "128" without its first eight keys.
        m_panel->repeatStart(key + 8);
        if (key >= 1 && key <= 55)
            XKeys128FunctionKey(key + 8);
        break;
    case XK24:
        if (key == 1 || key == 2)
            presetStep(key == 2, true);
        break;
    default:
        break;
    }
}

// Releases arrive only for models whose table row sets functionReleases.
void XKeysKeyActions::functionKeyUp(int key)
{
    switch (modelOf(m_keypad.XKeysProductID)) {
    case Model128:
        m_panel->repeatStop();
        XKeys128FunctionKeyUp(key);
        break;
    case Model84:
        m_panel->repeatStop();
        XKeys128FunctionKeyUp(key + 8);
        break;
    default: break;
    }
}

// Keys 3 to 8 toggle Restart, Loop, Pause, Hold, Jump and Autostart in that order. Each toggle
// inverts the current flag of the selected channel and does nothing when no channel is selected.
void XKeysKeyActions::XKeysProFunctionKeyAction(int key)
{
    static constexpr PlayMode kToggles[] = {PlayMode::Restart, PlayMode::Loop, PlayMode::Pause,
                                            PlayMode::Hold, PlayMode::Jump, PlayMode::Autostart};
    const int c = selectedChannel();
    auto toggle = [&](PlayMode mode) {
        if (c < 0)
            return;
        setPlayMode(c, mode, !modeFlag(channelModel().modes[c], mode));
        if (panelOn())
            m_panel->modeToggled(c + 1, optionLine(mode));
    };
    auto step = [&](int by) {
        // With no channel selected the step starts before channel 1.
        const int from = c < 0 ? (by > 0 ? -1 : 0) : c;
        // Adding kChannelCount keeps the remainder non-negative. Example: with no selection,
        // step(1) gives channel 0 and step(-1) gives the last channel; from channel 0, step(-1)
        // also gives the last channel.
        const int next = (from + by + kChannelCount) % kChannelCount;
        channelControls().selectChannel(next);
        if (panelOn())
            m_panel->channelStepped(next + 1);
    };
    switch (key) {
    case 1: presetStep(false, true); break;
    case 2: step(-1); break;
    case 3: case 4: case 5: case 6: case 7: case 8: toggle(kToggles[key - 3]); break;
    // Channels 1 to 32 are 0 to 31 here: the preview channel is not the show's to stop.
    case 9: stopChannels(kChannelCount); break;
    case 10: presetStep(true, true); break;
    case 11: step(1); break;
    case 12: toggle(PlayMode::Rollback); break;
    case 13: GlobalResume(); break;
    case 14: GlobalPause(); break;
    case 15: GlobalRepeat(); break;
    case 16: GlobalRoll(false); break;
    case 17: GlobalRoll(true); break;
    case 18:
        if (panelOn())
            m_panel->layoutKey();
        else
            seams().views().stepBlackScreenPage();
        break;
    default: break;
    }
}

// Keys 1 to 8 act at once: with shift they go to the start-offset keys, without it to the function
// outputs. Keys with no case here go to the panel along with the shift state.
void XKeysKeyActions::XKeys128FunctionKey(int key)
{
    // On the panel's sound preview only the preview's own keys act.
    static constexpr int kPreviewKeys[] = {51, 52, 55, 57, 58, 59, 60, 61, 62};
    if (panelOn() && globals().DM500Screen == 10
        && std::find(std::begin(kPreviewKeys), std::end(kPreviewKeys), key)
               == std::end(kPreviewKeys))
        return;
    const bool shift = m_keypad.XKeysShift;
    if (key >= 1 && key <= 8) {
        if (shift)
            XKeysOffsetsKey(key);
        else
            XKeysToggleFunctionOutput(key);
        return;
    }
    switch (key) {
    case 18: GlobalResume(); break;
    case 19: GlobalPause(); break;
    case 20: GlobalRepeat(); break;
    case 21: GlobalRoll(false); break;
    case 22: GlobalRoll(true); break;
    case 49: presetStep(false, true); break;
    case 50: presetStep(true, true); break;
    case 64: break;   // shift: read with every report, no action of its own
    default: m_panel->functionKey(key, shift); break;
    }
}

// Only key 61 is handled on release, and only while shift is held and a channel is selected.
void XKeysKeyActions::XKeys128FunctionKeyUp(int key)
{
    // Shift + play works as a held play button.
    const int c = selectedChannel();
    if (key == 61 && m_keypad.XKeysShift && c >= 0)
        releaseChannel(c, Groups::Stay);
}

// Output key k is trigger function k+32 and MIDI note k+31. Example: key 3 is function 35 and note
// 34.
void XKeysKeyActions::XKeysToggleFunctionOutput(int key)
{
    if (key < 1 || key > 8)
        return;
    const int function = key + 32;
    int line = 0;
    // The last GPIO line set to this function wins. With no such line, the output counts as
    // inactive, so it is switched on.
    for (int l = 1; l <= kGpioLines; ++l) {
        if (globals().triggers.LineFunctionNo[l] == function)
            line = l;
    }
    TriggersSeam &triggers = seams().triggers();
    const bool active = line > 0 && triggers.GPOActive(line);
    triggers.SetGPOByFunction(function, active ? 0 : 1);

    // The MIDI note flips between on and off on every press, separately from the GPO state.
    bool &sent = XKeysFunctionOutputState[std::size_t(key)];
    if (sent)
        triggers.MidiOutNoteOff(key + 31);
    else
        triggers.MidiOutNoteOn(key + 31);
    sent = !sent;
}

// Only keys 1 and 2 act; with no channel selected nothing happens.
void XKeysKeyActions::XKeysOffsetsKey(int key)
{
    const int c = selectedChannel();
    if (c < 0)
        return;
    if (key == 1)
        Capture_StartOffset(c);
    else if (key == 2)
        Reset_StartOffset(c);
}

void stopChannels(int count)
{
    for (int c = 0; c < count; ++c)
        stopChannelByOperator(c, StopFlavour::ChannelOnly);
}

void XKeysShowChannelTime(int channel)
{
    CHECK_OR(channel >= 0 && channel < kChannelCount, return);
    // Position and length are cut to whole seconds before the percent is worked out from them.
    ChannelPosition at{ChannelPosition::Wound, int(LMA__Channel_GetPositionInSec(channel)),
                       int(LMA__Channel_GetLengthInSec(channel))};
    at.percent = channelTimes(at.seconds, at.length).percent;
    tellPosition(channel, at);
}

}   // namespace xkeys
