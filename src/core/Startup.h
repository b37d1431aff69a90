#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// What start-up calls of the parts built on top of the core. The program wires the real ones;
// a part not built yet keeps the do-nothing default.
class StartupComponents
{
public:
    virtual ~StartupComponents() = default;

    virtual int outputDeviceCount() = 0;
    // What the device listing could not list and why, one line each ("JACK devices: the JACK
    // server does not answer"); the program starts with the devices that answered.
    virtual QStringList devicesNotListed() { return {}; }
    virtual void showWelcome() {}
    virtual void loadMainWindow() {}           // load and show MainForm
    virtual void hideWelcome() {}
    virtual void LoadRegistrySettings() {}
    virtual bool displayPanelEnabled() { return false; }    // Options.chkDM500Enabled
    virtual void Clear_Scene_Memory() {}
    virtual void Clear_Scene_Clipboard() {}
    virtual void Clear_FTP_Data() {}
    virtual void Load_FTP_Data() {}
    virtual void prepareChannel(int /*channel*/) {}       // sound list, labels, play buttons
    virtual void showUserMessage(bool /*shown*/) {}
    virtual void LMA__Start() {}
    virtual void RestorePreviewDevice() {}
    virtual void startTimers() {}              // PlayTimer 1000 ms, ButtonColorTimer 250 ms
    virtual void selectChannel(int /*channel*/) {}    // audio/ChannelControls.h, 0-based
    virtual void showWelcomeSystemInfo(const QString & /*caption*/) {}
    virtual QString defaultPlaylist() { return {}; }      // Options.txtDefaultPlayList
    // True when the playlist loaded; only then is it added to the recent playlists.
    virtual bool Load_Playlist(const QString & /*path*/) { return false; }
    virtual void AddToPlaylistList(const QString & /*path*/, const QString & /*name*/) {}
    virtual void Load_PlaylistList() {}
    virtual void Add_Scene() {}
    virtual void setXKeysEnabledBox(bool /*checked*/) {}   // Options.chkXKeysEnableDevice
    virtual bool touchScreenOnStart() { return false; }   // Options.chkShowTouchScreenOnStartup
};

enum class StartResult {
    Running,         // the windows are up; the event loop takes over
    AlreadyRunning,  // another instance holds the lock: end silently
    NoSoundDevice,   // the message was shown: end
};

// Held for the program's life: while it is, a second start ends at once.
class SingleInstance
{
public:
    // The user's runtime folder ($XDG_RUNTIME_DIR, else a private folder in /tmp).
    static QString defaultFolder();
    explicit SingleInstance(const QString &folder = defaultFolder());
    ~SingleInstance();
    bool acquired() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// The playlist named by the command line: the whole line when it holds ".lum" in any case,
// one pair of enclosing double quotes removed; else "".
QString playlistFromCommandLine(const QString &commandLine);

// Brings the program into its operating state. The instance lock is kept for the program's
// life in the SingleInstance passed in.
StartResult Main(StartupComponents &components, const QStringList &arguments,
                 std::unique_ptr<SingleInstance> &instance);
