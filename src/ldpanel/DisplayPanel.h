#pragma once

#include "core/seams/DisplayPanelSeam.h"
#include "keypads/KeypadDevice.h"
#include "ldpanel/XKeysFunctionKeys.h"
#include "ldpanel/ld1/Ld1Panel.h"

#include <memory>

class QObject;
class QTimer;

// The display panel's side of the seam: the LD-1 panel and the X-keys keypad, whose function
// keys work the panel. UI thread only.
class DisplayPanel final : public DisplayPanelSeam
{
public:
    explicit DisplayPanel(std::unique_ptr<hid::Device> device);
    ~DisplayPanel() override;

    void XKeysFindDevice() override { m_keypads.XKeysFindDevice(); }
    int XKeysOpenDevice() override { return m_keypads.XKeysOpenDevice(); }
    void XKeysUpdatePlayLeds(int channel, long flashPhase) override
    {
        m_keypads.XKeysUpdatePlayLeds(channel, flashPhase);
    }
    void XKeysLightsOff() override { m_keypads.XKeysLightsOff(); }
    void XKeysCloseDevice() override { m_keypads.XKeysCloseDevice(); }

    // The LD-1 panel's calls.
    void DM500AttachPort(serial::Port *port) override;
    void DM500OpenPort() override;
    void DM500ClosePort() override;
    void DM500InitDisplayMode() override;
    void DM500ShowStartBanner() override;
    void DM500DrawMainScreen() override;
    // The panel's time format (0 = mm:ss, 3 = hh:mm:ss) and the channel its option pages show
    // (1-based, 0 = none).
    int DM500HoursWidth() const;
    int DM500OptionsChannel() const { return m_ld1.DM500OptionsChannel; }

    hid::Device &device() { return m_keypads.device(); }
    xkeys::Keypad &keypad() { return m_keypads.keypad(); }
    xkeys::XKeysKeyActions &actions() { return m_keypads.actions(); }
    ld1::Panel &ld1() { return m_ld1; }
    xkeys::FunctionKeys &functionKeys() { return m_functionKeys; }

private:
    KeypadDevice m_keypads;
    ld1::Panel m_ld1;
    xkeys::FunctionKeys m_functionKeys{m_ld1, m_keypads.keypad()};
    // The panel's second: the playing channels' times and bars while its port is open.
    std::unique_ptr<QTimer> m_playTimer;
    // Holds the LD-1's connections to the show's changes.
    std::unique_ptr<QObject> m_following;
};

// The seam's implementation over the system's keypads, and the keypad's frame on the Options
// dialog (before the dialog is built).
void installDisplayPanel();
// The same over a device of the caller's (tests); nullptr takes the seam back to its default.
DisplayPanel *installDisplayPanel(std::unique_ptr<hid::Device> device);
// The panel installed, nullptr when none is.
DisplayPanel *displayPanel();
