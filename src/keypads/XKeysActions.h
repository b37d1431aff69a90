#pragma once

#include "keypads/XKeys.h"

#include <array>

namespace xkeys {

// The keys whose work belongs to the display panel's module (its screens, lists, preview,
// banks, logging and the keypad's own function handlers): until that module answers, each of
// them does nothing. key128: a function key in the "128" model's numbering.
class PanelKeys
{
public:
    virtual ~PanelKeys() = default;
    virtual void functionKey(int /*key128*/, bool /*shift*/) {}
    // A "128" or "84" channel key with the panel on: the panel follows the channel (1 to 32).
    virtual void channelKeyFollow(int /*oneBased*/) {}
    // The option page 1 of the panel shows the mode line (1 restart ... 7 autostart) of the
    // selected channel, or the page itself on any other screen.
    virtual void modeToggled(int /*oneBased*/, int /*line*/) {}
    // The Professional's channel step with the panel on: option page 1 of the new channel.
    virtual void channelStepped(int /*oneBased*/) {}
    // The Professional's key 18 with the panel on: the next layout or back to the main screen.
    virtual void layoutKey() {}
    // Every "128"/"84" function-key press arms the held-key repeat; any release stops it;
    // the reader's repeat timer ticks it.
    virtual void repeatStart(int /*key128*/) {}
    virtual void repeatStop() {}
    virtual void repeatTick() {}
};

// What each key of each keypad model does. Channel keys come as (key, press or release),
// function keys in the model's own numbering. UI thread only.
class XKeysKeyActions final : public KeyActions
{
public:
    explicit XKeysKeyActions(const Keypad &keypad) : m_keypad(keypad) {}

    // Not owned; nullptr returns to the do-nothing panel.
    void setPanelKeys(PanelKeys *keys) { m_panel = keys ? keys : &m_noPanel; }

    void channelKey(int key, bool down) override;
    void functionKeyDown(int key) override;
    void functionKeyUp(int key) override;
    // The held function key's repeat, one step.
    void repeatTick() { m_panel->repeatTick(); }

    void XKeysProFunctionKeyAction(int key);
    void XKeys128FunctionKey(int key);
    void XKeys128FunctionKeyUp(int key);
    void XKeysToggleFunctionOutput(int key);
    void XKeysOffsetsKey(int key);

    // Note-on sent (true) or note-off of the function outputs 1 to 8.
    std::array<bool, 9> XKeysFunctionOutputState{};

private:
    const Keypad &m_keypad;
    PanelKeys m_noPanel;
    PanelKeys *m_panel = &m_noPanel;
};

// Channels 0 to last - 1 stop, each as the operator's own stop.
void stopChannels(int count);

// After a wind of the channel (0 to 31): its elapsed time, its remaining time while the
// countdown shows, its position slider and the overview's progress, as the play timer shows a
// playing channel.
void XKeysShowChannelTime(int channel);

}   // namespace xkeys
