#pragma once

#include "core/Seams.h"
#include "ldpanel/xkeys/XKeys.h"
#include "ldpanel/xkeys/XKeysActions.h"

#include <memory>

// The display panel's side of the seam. The X-keys keypad answers here; the LD-1 panel's own
// calls keep their do-nothing defaults until its module is built. UI thread only.
class DisplayPanel final : public DisplayPanelSeam
{
public:
    explicit DisplayPanel(std::unique_ptr<hid::Device> device);

    // Discovery; the model's text goes to the Options page.
    void XKeysFindDevice() override;
    // Start-up's silent open: a refused node leaves one diagnostics line with the System
    // window shown.
    int XKeysOpenDevice() override;
    int XKeysReadReport() override;
    void XKeysCleanupInterface() override;
    void XKeysUpdatePlayLeds(int channel, long flashPhase) override;
    void XKeysLightsOff() override;
    void XKeysCloseDevice() override;

    // The open itself: on success the reader runs, the model's initial lights are sent and its
    // controls on the Options page are enabled.
    int openKeypad();
    // The second line of the failure box after a refused open, "" for any other failure.
    QString permissionText() const;

    hid::Device &device() { return *m_device; }
    xkeys::Keypad &keypad() { return m_keypad; }
    xkeys::XKeysKeyActions &actions() { return m_actions; }

private:
    std::unique_ptr<hid::Device> m_device;
    xkeys::XKeysKeyActions m_actions;
    xkeys::Keypad m_keypad;
    int m_lastOpen = 0;
};

// The seam's implementation over the system's keypads, and the keypad's frame on the Options
// dialog (before the dialog is built).
void installDisplayPanel();
// The same over a device of the caller's (tests); nullptr takes the seam back to its default.
DisplayPanel *installDisplayPanel(std::unique_ptr<hid::Device> device);
// The panel installed, nullptr when none is.
DisplayPanel *displayPanel();
