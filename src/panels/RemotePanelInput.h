#pragma once

#include <QString>

// What the remote port hands the panel in use: the panel's turn when it is chosen, each key as
// the port splits the received bytes (LR-1 key codes 0 to 255, the release marker 240 with its
// key code already read; LR-2 texts by code range), the LR-1's held key to repeat, and the
// LR-1's return after it was away, and its clear screen when the program ends. These go to the LR-1
// and LR-2 themselves; a test of the port records them in their place. UI thread only.
class RemotePanelInput
{
public:
    virtual ~RemotePanelInput() = default;
    // The LR-1 or LR-2 remote of ComMode was chosen (by the operator or the settings load) or
    // the port was opened for it: the panel's own state, and its start-up when portOpen. The
    // port has its settings and ComTimer runs when this is called.
    virtual void remotePanelChosen(bool portOpen);
    virtual void EA9710_Messages(int keyCode);
    virtual void EA9710KeyRepeat(int keyCode);
    virtual int EA9710RepeatKey() const; // the key KeyRepeatTimer repeats
    virtual void EA9710SetOnline(bool online);
    virtual void EA9710RestartConsole();
    virtual void EA9710ClearScreen(); // queued while the panel is online
    virtual void EA408_LetterMessages(const QString &received);
    virtual void EA408_Messages(const QString &received);
    virtual void EA408KeyRelease(const QString &received);
};

// The panels themselves.
RemotePanelInput &remotePanels();
