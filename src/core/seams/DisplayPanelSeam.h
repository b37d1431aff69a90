#pragma once

#include "core/seams/Installed.h"

namespace serial {
class Port;
}

// The LD-1 display panel and the X-keys keypads, as the start-up, the close and the channel
// clock's flash reach them. The panel follows the show's changes itself.
class DisplayPanelSeam
{
public:
    virtual ~DisplayPanelSeam() = default;
    virtual void DM500OpenPort() {}
    virtual void DM500InitDisplayMode() {}
    virtual void DM500ShowStartBanner() {}
    virtual void DM500DrawMainScreen() {}
    // The panel's port: the main window's second serial port, nullptr when the window goes.
    virtual void DM500AttachPort(serial::Port * /*port*/) {}
    virtual void XKeysFindDevice() {}
    virtual int XKeysOpenDevice() { return -1; }
    // The Stick's play lights, channel by channel; channel 31 sends them by the flash phase.
    virtual void XKeysUpdatePlayLeds(int /*channel*/, long /*flashPhase*/) {}
    virtual void XKeysLightsOff() {}
    virtual void DM500ClosePort() {}
    virtual void XKeysCloseDevice() {}
};
