#pragma once

#include "core/ChannelModel.h"
#include "core/Result.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

class KeyboardMap;
enum class PlayLook;
struct ChannelPosition;
struct SoundChange;
enum class SoundSetting;
class Logging;
class QAction;
class QCheckBox;
class QComboBox;
class QDial;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QUrl;
class QWidget;

// The controls of one channel panel; every member carries the channel as the suffix of its
// object name (cmdPlay_3).
struct ChannelPanel
{
    QGroupBox *frmChannel = nullptr;
    QListWidget *lstSoundlist = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdPlay = nullptr;
    QSlider *sldPosition = nullptr;
    QLabel *pnlPos = nullptr;
    QLabel *pnlDuration = nullptr;
    std::array<QCheckBox *, kPlayModeCount> modeBox{};   // indexed by PlayMode
    QLabel *lblGroups = nullptr;
    QLabel *lblPlay = nullptr;
    QLabel *lblStop = nullptr;
    QLineEdit *lblPlayGroup = nullptr;
    QLineEdit *lblStopGroup = nullptr;
    QSpinBox *updPlayGroup = nullptr;
    QSpinBox *updStopGroup = nullptr;
    QLabel *lblChannelInfo = nullptr;
    QLabel *lblMTCstart = nullptr;
    QWidget *shpStartOffset = nullptr;
};

// The single controls of the channel strip, which show the selected channel.
struct ChannelStrip
{
    QSpinBox *updChannelSelect = nullptr;
    QLineEdit *frmSoundOptions = nullptr;
    QComboBox *cmbOutputChannels = nullptr;
    QComboBox *cmbSurroundDestination = nullptr;
    QLabel *lblSurroundSetup = nullptr;
    QSlider *sldVolume = nullptr;
    QLabel *lblVolume = nullptr;
    QDial *knPan = nullptr;
    QLabel *lblPan = nullptr;
    QCheckBox *chkEQActive = nullptr;
    std::array<QDial *, 3> knEQGain{};          // low, mid, high
    std::array<QSpinBox *, 3> updEQFreq{};
    std::array<QSpinBox *, 3> updEQWidth{};
    std::array<QLabel *, 3> lblEQFreq{};
    std::array<QLabel *, 3> lblEQWidth{};
    QCheckBox *chkFadeInActive = nullptr;
    QCheckBox *chkFadeOutActive = nullptr;
    QComboBox *cmbFadeInTime = nullptr;
    QComboBox *cmbFadeOutTime = nullptr;
    QSpinBox *updFadeInCurves = nullptr;
    QSpinBox *updFadeOutCurves = nullptr;
    QLabel *picFadeInCurves = nullptr;
    QLabel *picFadeOutCurves = nullptr;
    QLabel *lblInfoFileBits = nullptr;
    QLabel *lblInfoFileChannels = nullptr;
    QLabel *lblInfoSamplerate = nullptr;
    QLabel *lblInfoDeviceChannels = nullptr;
};

// The operator's window. It shows the per-channel state of the channel model and edits it
// through the model's commands; the handlers named after their controls are the public
// commands other windows and remote inputs call. UI thread only.
class MainForm final : public QMainWindow, public MainWindowSeam
{
    Q_OBJECT
public:
    // Item data that marks a sound-list row whose file is missing.
    static constexpr int kMissingRowRole = Qt::UserRole + 1;

    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    const ChannelPanel &panel(int channel) const { return m_panels[channel]; }
    const ChannelStrip &strip() const { return m_strip; }
    QTabWidget *channelTabs() const { return m_channelTabs; }
    // The channel page shown: 0 to 3, or 4 for the log page.
    int channelPage() const;

    // ---- The keyboard map (KeyboardMap.h): every key of this window and the keys other
    // windows pass on.
    KeyboardMap &keyMap() { return *m_keyMap; }
    void Form_KeyDown(int KeyCode, int Shift) override;
    void Form_KeyUp(int KeyCode, int Shift) override;
    int mapKeyDown(int keyCode, int shift) override;
    int mapKeyUp(int keyCode, int shift) override;

    // ---- Start-up and the window's part of the close (ShutDown.cpp). Form_Load runs once,
    // when the window is first shown (its layout then knows the real minimum size). Every way
    // of closing reaches the program's close (app/AppShutdown), which asks confirmQuit and
    // runs the steps below in its order.
    void Form_Load();
    void cmdExit_Click() { close(); }
    // "Quit Lumora and exit ?": true on Yes.
    bool confirmQuit();
    // The log list saved (on the operator's word) or backed up, the playlist kept for the
    // next start as the settings say.
    void Before_Unload_Finals();
    // Display, colour, meter and load timers.
    void stopDisplayTimers();
    // The log-print layout stored as the spin buttons show it.
    void storeLogPrintLayout();
    // The log list's entries, its save and its backup (errors reported where they happen).
    bool LogHasEntries();
    Result<> Log_File_Save();
    Result<> Log_Backup_Save();

    // ---- The log list (Logging.cpp): the grid `Logging` and its page.
    Logging &logging() const { return *m_logging; }
    void LogNumberRows() override;
    void LogSoundEvent(int channel);
    void resetLogChannelRow(int channel);

    // ---- Screen sizing and fonts (ScreenSize.cpp)
    void SetScreenSize();
    void ChangeResizeFont();
    void ModifyResizing() override;
    // The window takes the size the screen gives it. On a small screen it never asks for more,
    // with or without a window manager: where its controls' least sizes add up to a few pixels
    // more (the narrow font's measures differ from one machine to the next), the layout
    // squeezes them rather than push the window's edge, and the Exit row, off the screen.
    void holdScreenSize();

    // ---- Window buttons and the information box (WindowButtons.cpp)
    void btnTouchScreen_Click();
    void cmdTools_Click();
    void cmdOptions_Click();
    void cmdHelp_Click();
    void cmd_Cues_Click();
    void ShowInfoBox();

    // ---- Channel strip display
    void DisplaySoundSettings(int channel);
    void DisplayDeviceInfo(int channel);
    void DisplaySoundInfo(int channel);
    void DisplaySurroundSettings(int channel);
    void ChannelHighLight_ON(int channel);
    void ChannelHighLight_OFF(int channel);

    // ---- Routing, mixer, equaliser and fades of the selected channel. Each acts on the
    // operator's change only (showing a channel writes the controls silently) and does nothing
    // while no channel is selected. Output, surround, volume and pan go to the channel's
    // controls (audio/ChannelControls.h), which every other surface calls too; the strip shows
    // what they tell.
    // The output list's pick by list position: the channel moves to that device.
    void cmbOutputChannels_Click(int index);
    void cmbSurroundDestination_Click(int index);
    void sldVolume_Scroll(int volume);
    void sldVolume_MouseUp();
    void knPan_Scroll(int pan);
    void knPan_MouseDown(int button);   // the right button centres the pan
    void knPan_MouseUp();
    void chkEQActive_MouseUp();
    // Equaliser bands 0 low, 1 mid, 2 high.
    void updEQFreq_Change(int band);
    void updEQWidth_Change(int band);
    void knEQGain_Scroll(int band);
    void chkFadeActive_Click(bool fadeOut);
    void cmbFadeTime_Click(bool fadeOut, int index);
    void updFadeCurves_Change(bool fadeOut);

    // ---- Channel selection: the selector's change selects through the channel's controls, and
    // every selection, from any surface, shows in the selector (showSelectedChannel).
    void updChannelSelect_Change();
    void showSelectedChannel(int channel);
    void frmChannel_Click(int channel);
    void lblGroups_Click(int channel) { frmChannel_Click(channel); }
    void lblMTCstart_Click(int channel) { frmChannel_Click(channel); }
    // The display panel follows the channel the operator released the mouse on.
    void channelSelectReleased(int channel);

    // ---- Play buttons (button 2 stops the channel and its play group)
    void cmdPlay_MouseDown(int channel, int button, int shift = 0, float x = 0, float y = 0);
    void cmdPlay_MouseUp(int channel, int button, int shift = 0, float x = 0, float y = 0);

    // ---- Play mode boxes. A mode changes through setPlayMode; the right button sets the mode
    // on all channels; the release handlers redraw the remote panels.
    void modeBox_MouseDown(PlayMode mode, int channel, int button);
    void modeBox_MouseUp(PlayMode mode, int channel);
    void chkRestartMode_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Restart, c, b); }
    void chkLoopMode_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Loop, c, b); }
    void chkPauseMode_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Pause, c, b); }
    void chkHoldMode_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Hold, c, b); }
    void chkJumpMode_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Jump, c, b); }
    void chkRollback_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Rollback, c, b); }
    void chkAutostart_MouseDown(int c, int b) { modeBox_MouseDown(PlayMode::Autostart, c, b); }
    void chkRestartMode_MouseUp(int c) { modeBox_MouseUp(PlayMode::Restart, c); }
    void chkLoopMode_MouseUp(int c) { modeBox_MouseUp(PlayMode::Loop, c); }
    void chkPauseMode_MouseUp(int c) { modeBox_MouseUp(PlayMode::Pause, c); }
    void chkHoldMode_MouseUp(int c) { modeBox_MouseUp(PlayMode::Hold, c); }
    void chkJumpMode_MouseUp(int c) { modeBox_MouseUp(PlayMode::Jump, c); }
    void chkRollback_MouseUp(int c) { modeBox_MouseUp(PlayMode::Rollback, c); }
    void chkAutostart_MouseUp(int c) { modeBox_MouseUp(PlayMode::Autostart, c); }

    // ---- Play and stop groups
    void updPlayGroup_Change(int channel);
    void updStopGroup_Change(int channel);
    void updPlayGroup_MouseDown(int channel) { clearOtherGroup(channel, true); }
    void updStopGroup_MouseDown(int channel) { clearOtherGroup(channel, false); }
    void updPlayGroup_MouseUp(int channel) { groupReleased(channel); }
    void updStopGroup_MouseUp(int channel) { groupReleased(channel); }

    // ---- Channel info
    void lblChannelInfo_MouseDown(int channel, int button);
    void lblChannelInfo_DblClick(int channel);
    void mnuChannelInfoInput_Click();
    void mnuChannelInfoColor_Click();
    void mnuChannelInfoRemove_Click();
    void mnuChannelInfoColorRemove_Click();
    void mnuChannelInfoReset_Click();
    void mnuChannelInfoColorReset_Click();

    // ---- Channel pages
    void ChannelTabs_MouseDown(int button);

    // ---- What the core, engine and presets push (MainWindowSeam)
    void DisplaySoundSettings() override;
    void LabelChannel(int channel) override;
    void modesChanged(int channel);
    void groupsChanged(int channel);
    void channelInfoChanged(int channel);
    void soundListChanged(int channel) override;
    void setOutputDevices(const QStringList &descriptions) override;
    // The strip follows the selected channel's volume, pan, output and surround routing.
    void showSoundSetting(int channel, SoundSetting what);
    void showOutputDevice(int channel);
    void showSurround(int channel);
    void setStartOffsetMarker(int channel, bool shown);
    void setMTCStartCaption(int channel, const QString &text) override;
    void setMTCTimeCaption(const QString &text) override;
    void setTimeTexts(int channel, const QString &position, const QString &duration);
    // What pnlPos (duration false) or pnlDuration shows now.
    QString timeText(int channel, bool duration) const;
    void setMainWindowShown(bool shown) override;
    Qt::WindowStates mainWindowState() const override;
    void setMainWindowState(Qt::WindowStates state) override;
    void setPositionSlider(int channel, int percent);
    // The position slider's value, per cent.
    int positionSlider(int channel) const;
    void setCpuLoad(int percent);
    void setCpuTimerEnabled(bool enabled) override;

    // ---- Sound lists: selecting a row loads its sound into the channel; a double click also
    // plays it.
    // The operator's pick: loads the sound of the row now selected (audio/ChannelSound.h).
    void lstSoundList_Click(int channel);
    void lstSoundList_DblClick(int channel);
    // Any button makes the list the menu's channel; the right button opens the sound-list menu.
    void lstSoundList_MouseDown(int channel, int button);

    // ---- Adding sounds. Mode 1 appends, 2 inserts before the current row, 3 after it; several
    // files chosen at once are appended. Button 2 opens the preview browser.
    void SoundLoadDialog(int Channel, int Mode);
    void appendSoundsFromDialog(int channel) override { SoundLoadDialog(channel, 1); }
    void cmdAdd_MouseDown(int Index, int Button, int Shift = 0, float X = 0, float Y = 0);
    void cmdAdd_OLEDragDrop(int Index, const QList<QUrl> &urls);
    void mnuSoundListAdd_Click();
    void mnuSoundListInsertNewBefore_Click();
    void mnuSoundListInsertNewAfter_Click();

    // ---- Editing the sound lists: the commands of presets/SoundListCommands.h on MenuChannel.
    void mnuSoundListCopy_Click();
    void mnuSoundListCut_Click();
    void mnuSoundListInsertBefore_Click();
    void mnuSoundListInsertAfter_Click();
    void mnuSoundListRemove_Click();
    void mnuSoundListRemoveAll_Click();
    void mnuSoundListMultiSelect_Click();
    // The eight channels of the page shown, in ascending order.
    void mnuRemoveSoundsFromPage_Click();
    void RemoveSoundsFromList(int Channel) override;
    // The list shows extended selection (the menu's "Select multiple sounds") or single
    // selection as the channel's model says.
    void showSoundListSelectionMode(int channel);
    bool soundListMultiSelect(int channel) const;
    std::optional<QList<int>> takeSoundListSelection(int channel) override;
    // One font for all 32 lists, kept in the settings.
    void mnuChangeSoundListFont_Click();
    // Opens the current sound in the external wave editor of the settings.
    void mnuSoundListEditWave_Click();
    void mnuRemoveStartOffset_Click();

    // ---- Play-button colours: the painters paint every view of the channel; the colour timer
    // repaints playing and paused channels and lets them flash.
    void PlayButtonColor(int channel, QColor colour);
    void PlayButtonColorON(int channel);
    void PlayButtonColorOFF(int channel);
    void PlayButtonColorPAUSE(int channel);
    void PlayButtonColorEND(int channel);
    QColor playButtonColour(int channel) const;   // the colour last painted
    // The channel clock's flash phase reached: playing and paused buttons flash.
    void showFlash(int phase);
    // The channel whose sound list or info label was pressed last: their menus act on it.
    int MenuChannel = 0;
    // The channel drawn with the strip's highlight.
    long HighlightedChannel = 0;
    // The sound dialog's filter chosen last, from 1 (all audio files).
    int SoundDialogFilterIndex = 1;

    // ---- Global playback control: acts on the channels whose roll box is on.
    void cmd_Play_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmd_Pause_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmd_Repeat_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmdRollbwd_MouseDown(int = 1, int = 0, float = 0, float = 0);
    void cmdRollfwd_MouseDown(int = 1, int = 0, float = 0, float = 0);

    void showFirstPresetTab() override;

    // ---- Display timers, position sliders and time panels
    // The channel clock read a playing channel, or the roll moved one: its time texts, slider
    // and log follow.
    void showPosition(int channel, const ChannelPosition &at);
    void LEDTimer_Timer();
    // The meters' timer stops while no channel plays; a channel's start sets it going again.
    void restMeters();
    void wakeMeters();
    void tmrCPULoad_Timer();   // the audio library's load in lblCPULoad
    int meterLevel(bool right) const;   // MeterL or MeterR
    void sldPosition_MouseDown(int channel);
    void sldPosition_Scroll(int channel);
    void sldPosition_MouseUp(int channel);
    // A double click on the elapsed time selects the channel and opens the go-to-time dialog.
    void pnlPos_DblClick(int channel);
    // pnlPos and pnlDuration: the right button opens the time display menu.
    void pnlTime_MouseDown(int channel, int button);
    void mnuTimeDisplayFontColor_Click();
    void mnuTimeDisplayBackgroundColor_Click();
    void mnuTimeDisplayBold_Click();
    void mnuTimeDisplayColorReset_Click();

    // ---- Preset list and playlist frame. The navigation handlers are public commands that
    // remote inputs call with plain event arguments: Button 2 is the right button; Shift adds
    // 1 Shift, 2 Ctrl, 4 Alt.
    void cmd_NewPlaylist_Click();
    void cmdOverview_Click();
    void cmdTextReader_Click();
    void cmd_LoadPlaylist_Click();
    void cmd_SavePlaylist_Click();
    void cmd_SavePlaylistAs_Click();
    void cmbPlaylistList_Click();
    void cmd_AddScene_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmdSavePreset_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void mnuPlayListSave_Click();
    void cmdRecallScene_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmdNextScene_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    void cmdPreviousScene_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    // A press on the preset list: the right button opens the preset menu at X, Y (list
    // coordinates); any other recalls the selected preset as Shift says.
    void lbx_SceneMemory_MouseDown(int Button = 1, int Shift = 0, float X = 0, float Y = 0);
    // Delete (46) removes the selected preset.
    void lbx_SceneMemory_KeyDown(int KeyCode, int Shift = 0);
    void mnuPlayListCut_Click();
    void mnuPlayListCopy_Click();
    void mnuPlayListInsertBefore_Click();
    void mnuPlayListInsertAfter_Click();
    void mnuPlayListInsertNewBefore_Click();
    void mnuPlayListInsertNewAfter_Click();
    void mnuPlayListAdd_Click();
    void mnuPlayListName_Click();
    void mnuPlayListRemove_Click();
    void mnuPlayListRemoveAll_Click();
    void mnuChangeSceneListFont_Click();
    void presetListChanged() override;
    void setSceneFrameEnabled(bool enabled);
    void holdRedraw(bool hold);
    void recentPlaylistsChanged() override;

    // ---- The effects and start-offset windows, for the selected channel only.
    void cmdDSPEffects_Click();
    void cmdOffset_Click();
    void mnuSetStartOffset_Click() { cmdOffset_Click(); }
    void effectsSettingsChanged() override;
    // The log tab's caption and the log switch show the "Logging" setting.
    void showLogging();

    // The periodic timers start once the engine runs.
    void startTimers();

    // The fixed texts in the language in force: captions, menus, log header, tool tips.
    void retranslateUi();

    // ---- What the keyboard map asks of the preset frame.
    void focusPresetList();
    // The recent-playlists list selects entry `index` and loads it as the operator's pick
    // does; false, with nothing done, when the list has no such entry.
    bool pickRecentPlaylist(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Role { Panel, GroupsCaption, InfoLabel, MtcLabel, PlayButton, ModeBox,
                      PlayGroupSpin, StopGroupSpin, ChannelTabBar, ChannelSelect, AddButton,
                      TimePanel, SoundList, SoundListKeys, PositionSlider, VolumeSlider,
                      PanKnob };
    struct Target
    {
        Role role;
        int channel = 0;
        PlayMode mode = PlayMode::Restart;
    };

    // Building (MainFormBuild.cpp, ChannelPanels.cpp, StripBuild.cpp)
    QWidget *buildChannelPage(int page);
    QGroupBox *buildChannelPanel(int channel);
    QWidget *buildStripPage();
    // Every control whose least size follows a text, fitted to its font and caption again.
    void fitToText();
    QWidget *buildPresetPage();
    QWidget *buildLogPage();
    QWidget *buildWindowButtons();
    void buildMenus();
    void buildTimers();
    void watch(QObject *object, Role role, int channel = 0, PlayMode mode = PlayMode::Restart);
    // Each named menu entry or button below parent runs its handler when chosen or clicked.
    using Command = void (MainForm::*)();
    void connectCommands(QObject *parent,
                         std::initializer_list<std::pair<const char *, Command>> commands);

    void editChannelInfo(int channel);
    void paintPlayState(int channel, SettingKey key, PlayLook look);
    void connectDisplays();
    void followShowEvents();        // MainShowEvents.cpp
    void applyTimeDisplayLook(const QColor &text, const QColor &back, bool bold);
    bool addButtonDragEvent(int channel, QEvent *event);
    // Keys and the wheel on a position slider: a move seeks on the key's release, a wheel
    // turn at once.
    bool positionSliderEvent(int channel, QEvent *event);
    void groupReleased(int channel);
    // The fade-in pictures are 1 to 3, the fade-out ones 4 to 6 (curve + 3).
    void showFadeCurve(QSpinBox *spin, QLabel *picture, int curve, bool fadeOut);
    void connectStripEditing(); // StripEditing.cpp
    // What a load left in the channel, as this window shows it.
    void showSoundChange(int channel, const SoundChange &change);
    void connectPresetControls();   // PresetControls.cpp
    void connectMtcDisplay();       // MtcDisplay.cpp
    void showMtcLook();
    void connectAudioWindows();     // AudioWindows.cpp
    void followOptionSettings();    // OptionFollowers.cpp
    void connectWindowButtons();    // WindowButtons.cpp
    void connectLogPrintLayout();   // ShutDown.cpp
    // The relayout pass at start: the font rules for every control, the splash bar moving.
    void MainResizer_PreResize();
    QTimer *serviceTimer(const char *name) const;
    void applySceneListFont();
    void connectSoundListEditing();   // SoundListEditing.cpp
    void followSoundListFont();       // SoundListEntries.cpp
    // The channel's list is empty: it shows no sound anywhere, panels included.
    void resetEmptiedChannel(int channel);

    std::unique_ptr<KeyboardMap> m_keyMap;
    // Sounds dropped on an add button pass the current row one by one: the list's click
    // loads none of them (the last is loaded after).
    bool m_dropAddingSounds = false;
    std::array<ChannelPanel, kChannelCount> m_panels;
    Logging *m_logging = nullptr;   // child of this window
    ChannelStrip m_strip;
    QTabWidget *m_channelTabs = nullptr;
    QTabWidget *m_sceneTabs = nullptr;
    QMenu *m_mnuMainTab = nullptr;
    QMenu *m_mnuChannelInfo = nullptr;
    QTimer *m_redrawHoldLimit = nullptr; // ends a hold of the redraw that lasts too long
    QTimer *m_ledTimer = nullptr;
    QTimer *m_cpuTimer = nullptr;
    QProgressBar *m_meterL = nullptr;
    QProgressBar *m_meterR = nullptr;
    // What the timers and the time code write to, found once: a tick looks nothing up.
    QLabel *m_lblCPULoad = nullptr;
    int m_cpuLoadShown = -1; // the percent the label shows
    QLabel *m_pnlMTCTime = nullptr;
    QAction *m_mnuTimeDisplayBold = nullptr;
    QString m_lastSoundFolder; // where sounds were last taken from, for the next dialog
    QListWidget *m_lbxSceneMemory = nullptr;
    QComboBox *m_cmbPlaylistList = nullptr;
    QMenu *m_mnuPlayList = nullptr;
    QObject *m_presetInput = nullptr;   // mouse and keys of the preset controls
    QHash<QObject *, Target> m_targets;
    // The loop flag last given to the engine, so a playing channel is told only of changes.
    // Set by SetScreenSize, read by Form_Load and the relayout pass.
    bool m_mainResizerOn = false;
    bool m_resizeFontsPending = false;
    bool m_smallScreenFontSize = false;
    double m_scale = 1.0; // how much a small screen shrinks the controls
    QSize m_screenSize;   // the normal size the screen gives the window; empty: its own
};
