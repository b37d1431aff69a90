/*
 * Routes the remote port's calls to the LR-1 and LR-2 panel code: each virtual forwards to the lr1
 * or lr2 function or state for the same job. remotePanels returns the one instance used unless a
 * test substitutes its own.
 */
#include "panels/RemotePanelInput.h"
#include "panels/RemotePort.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Keys.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2Keys.h"

#include "core/ProgramState.h"

void RemotePanelInput::remotePanelChosen(bool portOpen)
{
    // The LR-1 starts only on an open port and only while the remote port service exists; the LR-2
    // is started either way and told whether the port is open.
    if (comModeIs("LR-1") && portOpen) {
        if (RemotePort *port = remotePortService())
            lr1::EA9710Start(*port->Com1());
    } else if (comModeIs("LR-2")) {
        lr2::EA408Start(portOpen);
    }
}

void RemotePanelInput::EA9710_Messages(int keyCode)
{
    lr1::EA9710_Messages(keyCode);
}

void RemotePanelInput::EA9710KeyRepeat(int keyCode)
{
    lr1::EA9710KeyRepeat(keyCode);
}

int RemotePanelInput::EA9710RepeatKey() const
{
    return lr1::EA9710Display().EA9710RepeatKey;
}

void RemotePanelInput::EA9710SetOnline(bool online)
{
    lr1::EA9710Display().EA9710Online = online;
}

void RemotePanelInput::EA9710RestartConsole()
{
    lr1::EA9710RestartConsole();
}

void RemotePanelInput::EA9710ClearScreen()
{
    lr1::EA9710ClearScreen();
}

void RemotePanelInput::EA408_LetterMessages(const QString &received)
{
    lr2::EA408_LetterMessages(received);
}

void RemotePanelInput::EA408_Messages(const QString &received)
{
    lr2::EA408_Messages(received);
}

void RemotePanelInput::EA408KeyRelease(const QString &received)
{
    lr2::EA408KeyRelease(received);
}

RemotePanelInput &remotePanels()
{
    static RemotePanelInput panels;
    return panels;
}
