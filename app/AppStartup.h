#pragma once

#include "core/Startup.h"
#include "tools/MediaTools.h"

#include <memory>

class ChannelClock;
class DisplayPanelPort;
class EngineEvents;
class GpioService;
class KeypadReader;
class MainForm;
class MidiDispatch;
class RemotePort;
class Views;

// Wires start-up to the parts of the program that exist.
class AppStartup : public StartupComponents
{
public:
    AppStartup();
    ~AppStartup() override;

    int outputDeviceCount() override;
    QStringList devicesNotListed() override;
    void showWelcome() override;
    void loadMainWindow() override;
    void hideWelcome() override;
    void showUserMessage(bool shown) override;
    void showWelcomeSystemInfo(const QString &caption) override;
    void prepareChannel(int channel) override;
    void startTimers() override;
    void selectChannel(int channel) override;
    void LoadRegistrySettings() override;
    bool displayPanelEnabled() override;
    void Clear_Scene_Memory() override;
    void Clear_Scene_Clipboard() override;
    void Add_Scene() override;
    bool Load_Playlist(const QString &path) override;
    void AddToPlaylistList(const QString &path, const QString &name) override;
    void Load_PlaylistList() override;
    void Clear_FTP_Data() override;
    void Load_FTP_Data() override;
    QString defaultPlaylist() override;
    void setXKeysEnabledBox(bool checked) override;
    bool touchScreenOnStart() override;
    void LMA__Start() override;
    void RestorePreviewDevice() override;

private:
    // The devices' running parts: created with the main window, before the settings load
    // opens their devices, and ended after the window's close has used them.
    std::unique_ptr<EngineEvents> m_engineEvents;
    // The play positions and the buttons' flash, ticking from the timers' start to the close.
    std::unique_ptr<ChannelClock> m_clock;
    std::unique_ptr<RemotePort> m_remotePort;
    std::unique_ptr<GpioService> m_gpio;
    std::unique_ptr<MidiDispatch> m_midi;
    std::unique_ptr<KeypadReader> m_keypads;
    std::unique_ptr<DisplayPanelPort> m_displayPort;
    // The views outlive the main window, which writes into them to its end.
    std::unique_ptr<Views> m_views;
    std::unique_ptr<MainForm> m_mainWindow;
    MediaTools m_mediaTools;
};
