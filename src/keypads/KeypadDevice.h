#pragma once

#include "keypads/XKeys.h"
#include "keypads/XKeysActions.h"

#include <QString>

#include <memory>

// The keypad the program uses: its USB device, the decoder of its reports and what its keys do.
// The reader and the Options page reach it here; the display panel's module owns it and lends
// its panel keys. UI thread only.
class KeypadDevice final
{
public:
    explicit KeypadDevice(std::unique_ptr<hid::Device> device);
    ~KeypadDevice();

    // Discovery; the model's text goes to the Options page.
    void XKeysFindDevice();
    // The open itself: on success the reader runs, the model's initial lights are sent and its
    // controls on the Options page are enabled.
    int openKeypad();
    // Start-up's silent open: a refused node leaves one diagnostics line with the System
    // window shown.
    int XKeysOpenDevice();
    // The second line of the failure box after a refused open, "" for any other failure.
    QString permissionText() const;
    // One reader tick: reads and decodes one report; the device's result (307 = gone).
    int XKeysReadReport();
    void XKeysCleanupInterface();
    void XKeysUpdatePlayLeds(int channel, long flashPhase);
    void XKeysLightsOff();
    void XKeysCloseDevice();
    // XKeysTimer's tick: one step of the held function key.
    void XKeysTimer_Timer() { m_actions.repeatTick(); }

    hid::Device &device() { return *m_device; }
    xkeys::Keypad &keypad() { return m_keypad; }
    xkeys::XKeysKeyActions &actions() { return m_actions; }

private:
    std::unique_ptr<hid::Device> m_device;
    xkeys::XKeysKeyActions m_actions;
    xkeys::Keypad m_keypad;
    int m_lastOpen = 0;
};

// The keypad in use, nullptr while the display panel's module is not installed.
KeypadDevice *keypadDevice();
