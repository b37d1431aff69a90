#pragma once

#include <QString>

namespace serial {
class Port;
}

// The LD-1 display panel and the X-keys keypads.
class DisplayPanelSeam
{
public:
    virtual ~DisplayPanelSeam() = default;
    virtual void DM500OpenPort() {}
    virtual void DM500InitDisplayMode() {}
    virtual void DM500ShowStartBanner() {}
    virtual void DM500DrawMainScreen() {}
    // Channel options page 2 (screen 22): the channel it shows (1-based, 0 = none), one of its
    // lines redrawn (1 output, 2 volume, 3 pan), the whole page drawn for another channel.
    virtual int DM500OptionsChannel() const { return 0; }
    virtual void DM500DrawOptionsVolumePan(int /*oneBased*/, int /*line*/) {}
    virtual void DM500DrawChannelOptionsPage2(int /*oneBased*/, bool /*newFrame*/) {}
    // A channel's name or mark text with its mode and group letters; lastBarLength 0 draws
    // no bar.
    virtual void DM500UpdateChannelFlags(const QString & /*text*/, int /*oneBased*/,
                                         int /*lastBarLength*/) {}
    virtual void DM500WriteChannelTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void DM500ShowSoundSelection(int /*channel*/, bool /*redraw*/) {}
    virtual int DM500HoursWidth() const { return 0; }           // 0 = mm:ss, 3 = with hours
    // The panel's port: the main window's second serial port, nullptr when the window goes.
    virtual void DM500AttachPort(serial::Port * /*port*/) {}
    // The main screen follows the main window's selected channel: the bank that holds it
    // (nothing drawn when onlyIfHidden and it is shown), its mark, the paused channels' bars.
    virtual void DM500FollowSelectedChannel(int /*oneBased*/, bool /*onlyIfHidden*/) {}
    virtual void DM500HighlightChannel(int /*oneBased*/) {}
    virtual void DM500DrawSelectionCursor() {}
    virtual void DM500DrawPlayStates() {}
    // One field of a channel's mode line (1 to 7 the play modes) in the layout with mode lines.
    virtual void DM500DrawChannelModes(int /*oneBased*/, int /*field*/) {}
    // The bar last drawn on a channel's row, so a rewrite keeps it.
    virtual int DM500LastBarLength(int /*oneBased*/) const { return 0; }
    // Channel options page 1 (screen 21): the whole page, or one of its value lines.
    virtual void DM500DrawChannelOptionsPage1(int /*oneBased*/, bool /*newFrame*/) {}
    virtual void DM500DrawChannelOptionValues(int /*oneBased*/, int /*line*/) {}
    virtual void XKeysFindDevice() {}
    virtual int XKeysOpenDevice() { return -1; }
    // The Stick's play lights, channel by channel; channel 31 sends them by the flash phase.
    virtual void XKeysUpdatePlayLeds(int /*channel*/, long /*flashPhase*/) {}
    virtual void XKeysLightsOff() {}
    virtual void DM500ClosePort() {}
    virtual void XKeysCloseDevice() {}
};
