#pragma once

// The CD page's share of the Tools window's frame: what choosing a tool, activating the
// window, closing it and the program's end ask of the CD player. The player fills it in; until
// then nothing plays, so every call does nothing. UI thread only.
class ToolsCdPage
{
public:
    virtual ~ToolsCdPage() = default;
    // CDExtracting: while a track is extracted the menu and Close change nothing.
    virtual bool extracting() const { return false; }
    // The CD page became the current page (also when it was already): the drive and position
    // timers run (2000 ms, 20 ms) and the stream handle is dropped without stopping it.
    virtual void pageChosen() {}
    // The CD page is left or the window closed: a playing track is stopped and freed, both
    // timers stop, meters, slider and time go to zero, the track grid keeps its header row.
    virtual void pageLeft() {}
    // The window was activated with the CD page shown: the timers run again.
    virtual void activated() {}
    // The window is closed: every drive's door is unlocked.
    virtual void unlockDoors() {}
    // The program ends: the drive is released.
    virtual void releaseDrive() {}
};
