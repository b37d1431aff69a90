#include "AppStartup.h"

#include "AppShutdown.h"

#include "audio/AudioPages.h"
#include "audio/ChannelClock.h"
#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "audio/EngineEvents.h"
#include "audio/LMAEngine.h"
#include "audio/Locate.h"
#include "audio/Offsets.h"
#include "audio/Playback.h"
#include "core/FtpSites.h"
#include "core/Options.h"
#include "core/SettingsStore.h"
#include "core/SmallWindows.h"
#include "keypads/KeypadReader.h"
#include "language/LanguageLayer.h"
#include "ldpanel/DisplayPanel.h"
#include "ldpanel/DisplayPanelPort.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePanels.h"
#include "panels/RemotePort.h"
#include "panels/RemotePortPage.h"
#include "presets/InitPlaylist.h"
#include "presets/PlaylistCommands.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"
#include "tools/MediaTools.h"
#include "triggers/GpioService.h"
#include "triggers/Midi.h"
#include "triggers/MidiDispatch.h"
#include "views/Views.h"

#include "platform/audiolib/AudioLib.h"

#include <QCoreApplication>
#include <QLabel>

#include <cstdlib>

AppStartup::AppStartup()
{
    seams().install(&userMessageSeam());
    // Before the language is read: the translation is installed as soon as it is known.
    seams().install(&languageLayer());
    // Before the settings dialog exists: its form load asks for the note names.
    installTriggers();
    // The show's changes (core/ShowEvents.h) reach their followers in the order they connect:
    // the LD-1 here, the LR-1 and LR-2 with installPanels below, the views when the main
    // window builds them. Each panel writes to its own port, so the order between them shows
    // on no line; each panel's own writes keep the order of the changes.
    // Before the dialog is built: the keypad's frame joins its pages.
    installDisplayPanel();
    // Before the dialog is built for the settings load.
    addAudioPages();
    addRemotePortPage();
    // After the remote page: the LR-1 frame joins it below the port's groups.
    installPanels();
    seams().install(&m_mediaTools);
}

AppStartup::~AppStartup()
{
    seams().install(static_cast<PleaseWaitSeam *>(nullptr));
    seams().install(static_cast<MediaToolsSeam *>(nullptr));
    unloadToolsWindow();
    seams().install(static_cast<LanguageSeam *>(nullptr));
    installDisplayPanel(nullptr);
    installPanels(false);
    unloadOffsets();
    unloadDSPEffects();
    unloadInitPlaylist();
    unloadOptions();
    unloadUserMessage();
    unloadWelcome();
    unloadLocate();
}

void AppStartup::showWelcome()
{
    Welcome *welcome = welcomeWindow();
    welcome->setCursor(Qt::WaitCursor);
    welcome->showSplash();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void AppStartup::hideWelcome()
{
    unloadWelcome();
}

void AppStartup::showUserMessage(bool shown)
{
    if (shown) {
        userMessageSeam().show(true);
        userMessageSeam().setProgress(0);
    } else {
        unloadUserMessage();
    }
}

void AppStartup::showWelcomeSystemInfo(const QString &caption)
{
    // Loaded again, hidden: from now on it is the information box.
    Welcome *welcome = welcomeWindow();
    welcome->lblOS->setText(caption);
    welcome->lblOS->setVisible(true);
}

int AppStartup::outputDeviceCount()
{
    // The devices the audio library lists: what the engine can open is what counts.
    return static_cast<int>(audiolib::listPortAudioDevices().size());
}

QStringList AppStartup::devicesNotListed()
{
    QStringList lines;
    for (const std::string &line : audiolib::devicesNotListed())
        lines << QString::fromStdString(line);
    return lines;
}

void AppStartup::loadMainWindow()
{
    // The views answer the seam before anything writes into them.
    m_views = std::make_unique<Views>();
    // The LR-1's text reader splits the text the views' reader loads on the same change.
    panelsFollowScript();
    m_mainWindow = std::make_unique<MainForm>();
    new AppShutdown(*m_mainWindow);   // a child of the window, ends with it
    m_engineEvents = std::make_unique<EngineEvents>();
    m_clock = std::make_unique<ChannelClock>();
    followLoopMode(m_clock.get());
    m_remotePort = std::make_unique<RemotePort>();
    m_gpio = std::make_unique<GpioService>();
    m_midi = std::make_unique<MidiDispatch>();
    m_keypads = std::make_unique<KeypadReader>();
    m_displayPort = std::make_unique<DisplayPanelPort>();
    // Loaded hidden at start: the settings loader writes its CD target folder.
    toolsWindow();
    m_mainWindow->show();
    m_mainWindow->Form_Load();
}

void AppStartup::prepareChannel(int channel)
{
    if (m_mainWindow)
        m_mainWindow->soundListChanged(channel);
}

void AppStartup::startTimers()
{
    if (m_clock)
        m_clock->start();
    if (m_mainWindow)
        m_mainWindow->startTimers();
}

void AppStartup::selectChannel(int channel)
{
    channelControls().selectChannel(channel);
}

void AppStartup::LoadRegistrySettings()
{
    // The dialog's pages bind to the store when it is created, so it exists before the load.
    optionsDialog();
    settingsStore().LoadRegistrySettings();
}

bool AppStartup::displayPanelEnabled()
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

void AppStartup::Clear_Scene_Memory()
{
    ::Clear_Scene_Memory();
}

void AppStartup::Clear_Scene_Clipboard()
{
    ::Clear_Scene_Clipboard();
}

void AppStartup::Add_Scene()
{
    ::Add_Scene();
}

bool AppStartup::Load_Playlist(const QString &path)
{
    return ::Load_Playlist(path);
}

void AppStartup::AddToPlaylistList(const QString &path, const QString &name)
{
    ::AddToPlaylistList(path, name);
}

void AppStartup::Load_PlaylistList()
{
    ::Load_PlaylistList();
}

void AppStartup::Clear_FTP_Data()
{
    ::Clear_FTP_Data();
}

void AppStartup::Load_FTP_Data()
{
    ::Load_FTP_Data();
}

QString AppStartup::defaultPlaylist()
{
    return settingsStore().text(SettingKey::DefaultPlayList);
}

void AppStartup::setXKeysEnabledBox(bool checked)
{
    settingsStore().setFlag(SettingKey::XKeysDevice, checked);
}

bool AppStartup::touchScreenOnStart()
{
    return settingsStore().flag(SettingKey::ShowTouchScreenOnStartup);
}

void AppStartup::LMA__Start()
{
    setAudioLib(audiolib::createPortAudioLib());
    // The engine's "end the program": nothing is unloaded and nothing is saved.
    setEngineExitHook([] { std::_Exit(EXIT_FAILURE); });
    ::LMA__Start();
}

void AppStartup::RestorePreviewDevice()
{
    ::RestorePreviewDevice();
}
