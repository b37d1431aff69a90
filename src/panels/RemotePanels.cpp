#include "panels/RemotePanels.h"
#include "panels/PanelShowEvents.h"
#include "panels/RemotePort.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1Keys.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1Menu.h"
#include "panels/lr1/Lr1Page.h"
#include "panels/lr1/Lr1SoundBox.h"
#include "panels/lr1/Lr1TextReader.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2Keys.h"
#include "panels/lr2/Lr2MainScreen.h"
#include "panels/lr2/Lr2Page.h"

#include "core/ProgramState.h"

#include <QObject>

#include <memory>

using namespace lr1;


void RemotePanels::remotePanelChosen(bool portOpen)
{
    if (comModeIs("LR-1") && portOpen) {
        if (RemotePort *port = remotePortService())
            lr1::EA9710Start(*port->Com1());
    } else if (comModeIs("LR-2")) {
        lr2::EA408Start(portOpen);
    }
}

void RemotePanels::EA9710_Messages(int keyCode)
{
    lr1::EA9710_Messages(keyCode);
}

void RemotePanels::EA9710KeyRepeat(int keyCode)
{
    lr1::EA9710KeyRepeat(keyCode);
}

int RemotePanels::EA9710RepeatKey() const
{
    return EA9710Display().EA9710RepeatKey;
}

void RemotePanels::EA9710ShowInitProgress()
{
    lr1::EA9710ShowInitProgress();
}

void RemotePanels::EA9710DrawPlayList()
{
    // The list is part of the main screen only.
    if (lr1::EA9710Display().EA9710Screen == 1)
        lr1::EA9710DrawPlayList();
}

void RemotePanels::EA9710SetOnline(bool online)
{
    EA9710Display().EA9710Online = online;
}

void RemotePanels::EA9710RestartConsole()
{
    lr1::EA9710RestartConsole();
}

void RemotePanels::EA9710ClearScreen()
{
    lr1::EA9710ClearScreen();
}

void RemotePanels::EA9710DrawSoundTime(const QString &text, int oneBased)
{
    lr1::EA9710DrawSoundTime(text, oneBased);
}

void RemotePanels::EA9710DrawSoundName(const QString &text, int oneBased)
{
    lr1::EA9710DrawSoundName(text, oneBased);
}

int RemotePanels::EA9710HotkeyCell() const
{
    return EA9710Display().EA9710HotkeyCell;
}

int RemotePanels::EA9710SelectedChannel() const
{
    return EA9710Display().EA9710SelectedChannel;
}

void RemotePanels::channelChanged(int channel)
{
    if (comModeIs("LR-2")) {
        lr2::drawChannelLine(channel);
        return;
    }
    if (!comModeIs("LR-1") || channel < 0 || channel >= kChannelCount)
        return;
    switch (lr1::EA9710Display().EA9710Screen) {
    case 1:
        if (channel >= 8)
            return;
        drawColumnSound(channel);
        // Modes and groups change here too: the column's letters follow (layouts 2 and 4).
        drawColumnOptions(channel + 1);
        break;
    case 2:
        // The box shows this channel: its modes, groups and sounds follow.
        if (soundBoxShows(channel)) {
            for (int line = 2; line <= 10; ++line)
                lr1::EA9710DrawSoundSettingOptions(line, channel);
            lr1::EA9710DrawSoundSettingSoundList(channel);
        }
        break;
    case 7:
        drawHotkeyCellSound(channel);
        break;
    default:
        break;
    }
}

void RemotePanels::EA9710TextReaderLoad(const QString &textName)
{
    EA9710Display().EA9710TextName = textName;
    lr1::EA9710TextReaderLoad();
}

void RemotePanels::EA9710TextReaderClear()
{
    lr1::EA9710TextReaderClear();
}

void RemotePanels::EA408DrawSoundLine(const QString &name, int oneBased, bool playing)
{
    lr2::EA408DrawSoundLine(name, oneBased, playing);
}

void RemotePanels::EA408DrawSoundTime(const QString &text, int oneBased)
{
    lr2::EA408DrawSoundTime(text, oneBased);
}

void RemotePanels::EA408_LetterMessages(const QString &received)
{
    lr2::EA408_LetterMessages(received);
}

void RemotePanels::EA408_Messages(const QString &received)
{
    lr2::EA408_Messages(received);
}

void RemotePanels::EA408KeyRelease(const QString &received)
{
    lr2::EA408KeyRelease(received);
}

void RemotePanels::EA9710DrawHotkeyFunction(int oneBased)
{
    lr1::EA9710DrawHotkeyFunction(oneBased);
}

void RemotePanels::EA9710DrawHotkeySelectionFrame(int cell, bool on)
{
    lr1::EA9710DrawHotkeySelectionFrame(cell, !on);
}

void RemotePanels::EA9710DrawSoundSettingOptions(int option, int channel)
{
    if (soundBoxShows(channel))
        lr1::EA9710DrawSoundSettingOptions(option, channel);
}

void installPanels(bool install)
{
    static RemotePanels panels;
    // Holds the panels' connections to the show's changes: one set while installed.
    static std::unique_ptr<QObject> following;
    seams().install(install ? &panels : nullptr);
    following.reset();
    if (install) {
        following = std::make_unique<QObject>();
        lr1::followShowEvents(following.get());
        lr2::followShowEvents(following.get());
        addLr1Page();
        addLr2Page();
    }
}
