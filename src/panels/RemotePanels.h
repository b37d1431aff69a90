#pragma once

#include "core/Seams.h"

// The serial panels' side of the seam: the core, the engine, the presets and the main window
// reach the LR-1 and LR-2 panels through it. UI thread only.
class RemotePanels : public PanelsSeam
{
public:
    void remotePanelChosen(bool portOpen) override;
    void EA9710_Messages(int keyCode) override;
    void EA9710KeyRepeat(int keyCode) override;
    int EA9710RepeatKey() const override;
    void EA9710ShowInitProgress() override;
    void EA9710DrawPlayList() override;
    void EA9710SetOnline(bool online) override;
    void EA9710RestartConsole() override;
    void EA9710ClearScreen() override;
    void EA9710DrawSoundTime(const QString &text, int oneBased) override;
    void EA9710DrawSoundName(const QString &text, int oneBased) override;
    int EA9710HotkeyCell() const override;
    int EA9710SelectedChannel() const override;
    void channelChanged(int channel) override;
    void EA9710TextReaderLoad(const QString &textName) override;
    void EA9710TextReaderClear() override;
    void EA408DrawSoundLine(const QString &name, int oneBased, bool playing) override;
    void EA408DrawSoundTime(const QString &text, int oneBased) override;
    void EA408_LetterMessages(const QString &received) override;
    void EA408_Messages(const QString &received) override;
    void EA408KeyRelease(const QString &received) override;
    void EA9710DrawHotkeyFunction(int oneBased) override;
    void EA9710DrawHotkeySelectionFrame(int cell, bool on) override;
    // The box redraws only while screen 2 shows that channel.
    void EA9710DrawSoundSettingOptions(int option, int channel) override;
};

// Installs the panels' seam and their frames on the Options pages (before the dialog is
// built); installPanels(false) takes the seam back to its default.
void installPanels(bool install = true);
