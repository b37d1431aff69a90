#pragma once

#include "core/Seams.h"
#include "ldpanel/ld1/Ld1Panel.h"
#include "ldpanel/xkeys/XKeys.h"
#include "ldpanel/xkeys/XKeysActions.h"
#include "ldpanel/xkeys/XKeysFunctionKeys.h"

#include <memory>

class QObject;
class QTimer;

// The display panel's side of the seam: the LD-1 panel and the X-keys keypad. UI thread only.
class DisplayPanel final : public DisplayPanelSeam
{
public:
    explicit DisplayPanel(std::unique_ptr<hid::Device> device);
    ~DisplayPanel() override;

    // Discovery; the model's text goes to the Options page.
    void XKeysFindDevice() override;
    // Start-up's silent open: a refused node leaves one diagnostics line with the System
    // window shown.
    int XKeysOpenDevice() override;
    // One reader tick: reads and decodes one report; the device's result (307 = gone).
    int XKeysReadReport();
    void XKeysCleanupInterface();
    void XKeysUpdatePlayLeds(int channel, long flashPhase) override;
    void XKeysLightsOff() override;
    void XKeysCloseDevice() override;
    // XKeysTimer's tick: one step of the held function key.
    void XKeysTimer_Timer() { m_functionKeys.XKeysTimer_Timer(); }

    // The LD-1 panel's calls.
    void DM500AttachPort(serial::Port *port) override;
    void DM500OpenPort() override;
    void DM500ClosePort() override;
    void DM500InitDisplayMode() override;
    void DM500ShowStartBanner() override;
    void DM500DrawMainScreen() override;
    void DM500UpdateChannelFlags(const QString &text, int oneBased, int lastBarLength) override;
    void DM500WriteChannelTime(const QString &text, int oneBased) override;
    int DM500HoursWidth() const override;
    void DM500FollowSelectedChannel(int oneBased, bool onlyIfHidden) override;
    void DM500HighlightChannel(int oneBased) override;
    void DM500DrawSelectionCursor() override;
    void DM500DrawPlayStates() override;
    void DM500DrawChannelModes(int oneBased, int field) override;
    int DM500LastBarLength(int oneBased) const override;
    int DM500OptionsChannel() const override { return m_ld1.DM500OptionsChannel; }
    void DM500ShowSoundSelection(int channel, bool full) override;
    void DM500DrawChannelOptionsPage1(int oneBased, bool full) override;
    void DM500DrawChannelOptionsPage2(int oneBased, bool full) override;
    void DM500DrawChannelOptionValues(int oneBased, int line) override;
    void DM500DrawOptionsVolumePan(int oneBased, int line) override;

    // The open itself: on success the reader runs, the model's initial lights are sent and its
    // controls on the Options page are enabled.
    int openKeypad();
    // The second line of the failure box after a refused open, "" for any other failure.
    QString permissionText() const;

    hid::Device &device() { return *m_device; }
    xkeys::Keypad &keypad() { return m_keypad; }
    xkeys::XKeysKeyActions &actions() { return m_actions; }
    ld1::Panel &ld1() { return m_ld1; }
    xkeys::FunctionKeys &functionKeys() { return m_functionKeys; }

private:
    std::unique_ptr<hid::Device> m_device;
    xkeys::XKeysKeyActions m_actions;
    xkeys::Keypad m_keypad;
    int m_lastOpen = 0;
    ld1::Panel m_ld1;
    xkeys::FunctionKeys m_functionKeys{m_ld1, m_keypad};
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
