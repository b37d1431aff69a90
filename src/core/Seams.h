#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace serial {
class Port;
}

// The ways the core, the engine and the presets reach the parts of the program above them
// (windows, panels, triggers, tools, captions) without depending on them. Each part, when it
// is built, installs its implementation; until then a do-nothing default answers. Every call
// runs on the UI thread.

// The main window: its displays, per-channel views, preset list and keyboard map.
class MainWindowSeam
{
public:
    virtual ~MainWindowSeam() = default;
    virtual void setBusyCursor(bool /*busy*/) {}
    virtual void ModifyResizing() {}
    virtual void ShowInfoBox() {}
    // keyCode: the key's code as the keyboard map numbers it (F1 = 112); shift: 1 Shift,
    // 2 Ctrl, 4 Alt. Other windows pass keys the map must see.
    virtual void Form_KeyDown(int /*keyCode*/, int /*shift*/) {}
    virtual void Form_KeyUp(int /*keyCode*/, int /*shift*/) {}
    // The same map, run by the program's key filter (core/KeyRouting.h): the key code the map
    // leaves, 0 when it consumed the key.
    virtual int mapKeyDown(int keyCode, int shift)
    {
        Form_KeyDown(keyCode, shift);
        return keyCode;
    }
    virtual int mapKeyUp(int keyCode, int shift)
    {
        Form_KeyUp(keyCode, shift);
        return keyCode;
    }
    // The full-screen view stands in for the main window: hidden while it is shown, shown and
    // raised again when the operator leaves it.
    virtual void setMainWindowShown(bool /*shown*/) {}
    // A backup or restore minimizes the main window while it runs and gives it back its state.
    virtual Qt::WindowStates mainWindowState() const { return Qt::WindowNoState; }
    virtual void setMainWindowState(Qt::WindowStates /*state*/) {}
    // Channel strip and selection
    virtual void selectChannel(int /*oneBased*/) {}            // updChannelSelect
    virtual void DisplaySoundSettings() {}
    virtual void LabelChannel(int /*channel*/) {}
    virtual void modesChanged(int /*channel*/) {}              // play mode boxes
    virtual void groupsChanged(int /*channel*/) {}             // play and stop group labels
    virtual void channelInfoChanged(int /*channel*/) {}
    virtual void setOutputDevices(const QStringList & /*descriptions*/) {} // cmbOutputChannels
    virtual void volumeChanged(int /*channel*/) {}
    // Other windows move the strip's controls as the operator does: the control shows the
    // value and acts on the selected channel (the output list by its list position).
    virtual void cmbOutputChannels_Click(int /*index*/) {}
    virtual void sldVolume_Scroll(int /*volume*/) {}
    virtual void knPan_Scroll(int /*pan*/) {}
    // Play buttons and time displays
    virtual void PlayButtonColor(int /*channel*/, QColor /*colour*/) {}
    virtual void PlayButtonColorON(int /*channel*/) {}
    virtual void PlayButtonColorOFF(int /*channel*/) {}
    virtual void PlayButtonColorPAUSE(int /*channel*/) {}
    virtual void PlayButtonColorEND(int /*channel*/) {}
    virtual void setPositionSlider(int /*channel*/, int /*percent*/) {}  // -1 = its minimum
    virtual int positionSlider(int /*channel*/) const { return 0; }
    // pnlPos and pnlDuration; a null text leaves its display as it is.
    virtual void setTimeTexts(int /*channel*/, const QString & /*position*/,
                              const QString & /*duration*/) {}
    // What pnlPos (duration false) or pnlDuration shows now.
    virtual QString timeText(int /*channel*/, bool /*duration*/) const { return {}; }
    virtual void setStartOffsetMarker(int /*channel*/, bool /*shown*/) {}
    virtual void setCpuLoad(int /*percent*/) {}
    virtual void setCpuTimerEnabled(bool /*enabled*/) {}
    // Makes a row of the channel's sound list current and loads its sound, as the operator's
    // click does.
    virtual void selectSoundRow(int /*channel*/, int /*row*/) {}
    // Sound lists and presets
    virtual void soundListChanged(int /*channel*/) {}          // rows, colours or selection
    virtual void setMTCStartCaption(int /*channel*/, const QString & /*text*/) {}  // lblMTCstart
    virtual void setMTCTimeCaption(const QString & /*text*/) {}                     // pnlMTCTime
    // The effects window shows its own channel again (RecallEffectsSettings, FillFXChainLabels).
    virtual void effectsSettingsChanged() {}
    virtual void setSoundListMultiSelect(int /*channel*/, bool /*multi*/) {}
    // In multiple selection, the rows selected in the channel's list, first to last (rows past
    // the list's end left out), and the selection is cleared; std::nullopt in single selection.
    virtual std::optional<QList<int>> takeSoundListSelection(int /*channel*/)
    {
        return std::nullopt;
    }
    // Empties the channel's list and shows the channel without a sound everywhere.
    virtual void RemoveSoundsFromList(int /*channel*/) {}
    // The add dialog for sound files: every file chosen goes to the end of the channel's list
    // and the last one is selected (and loaded).
    virtual void appendSoundsFromDialog(int /*channel*/) {}
    // The selection handler: runs after ListIndex was changed and loads the selected sound.
    virtual void lstSoundList_Click(int /*channel*/) {}
    // A channel whose selected sound was missing and whose file is back loads it again.
    virtual void reloadReturnedSound(int /*channel*/) {}
    // Both preset lists show the one list of the presets (sceneMemory().lbx_SceneMemory):
    // its names, order or selection changed.
    virtual void presetListChanged() {}
    virtual void showFirstPresetTab() {}                       // SceneTabs
    // The preset and playlist frames: off while a preset is recalled.
    virtual void setSceneFrameEnabled(bool /*enabled*/) {}
    // While held (a second at most) the window shows what changes all at once when the hold
    // ends: a preset recall changes every channel, one after the other.
    virtual void holdRedraw(bool /*hold*/) {}
    virtual void recentPlaylistsChanged() {}
    // Log list
    virtual void LogNumberRows() {}
    virtual void LogSoundEvent(int /*channel*/) {}
    virtual void resetLogChannelRow(int /*channel*/) {}         // next event starts a new row
};

// Overview grid, script reader, touch panel and full-screen view.
class ViewsSeam
{
public:
    virtual ~ViewsSeam() = default;
    virtual void OverviewFillRow(int /*row*/) {}
    virtual void OverviewDisableRow(int /*row*/) {}
    virtual void setOverviewCell(int /*channel*/, int /*logicalColumn*/, const QString & /*text*/) {}
    virtual void setOverviewProgress(int /*channel*/, int /*percent*/) {}
    virtual void SetOverviewDefault() {}
    virtual void ResetOverviewColumns() {}
    // The overview window over the main window, not modal (the Overview button and its key).
    virtual void showOverview() {}
    // The selected channel's row becomes the grid's current row.
    virtual void setOverviewCurrentRow(int /*channel*/) {}
    virtual void setOverviewPlaylistStatus(const QString & /*text*/) {} // status bar panel 1
    virtual void setOverviewPresetStatus(const QString & /*text*/) {}   // status bar panel 2
    // A recall empties the grid once and paints the refilled rows once at its end.
    virtual void OverviewClearCells() {}
    virtual void setOverviewRedraw(bool /*on*/) {}
    // The overview layout block of the playlist file (format 3 writes, 1 to 3 read). Lines
    // without their ends; until the overview exists, the format-3 block the last playlist
    // carried, as read (OverviewLayoutState::KeptOverviewLayout), else the layout the window is
    // built with.
    virtual void Save_Overview_Layout_Fileformat3(QStringList &lines);
    // Readers of a layout block (30, 22 or 21 columns): from lines[next] on, leaving next behind
    // the last line read. False when the block could not be read (the file ended, a line did
    // not convert). Until the overview exists, the block is passed over (one of format 3 kept).
    virtual bool Load_Overview_Layout_Fileformat3(const QStringList &lines, qsizetype &next);
    virtual bool Load_Overview_Layout_Fileformat2(const QStringList &lines, qsizetype &next);
    virtual bool Load_Overview_Layout_Fileformat1(const QStringList &lines, qsizetype &next);
    virtual void SetTouchscreenFields(int /*channel*/) {}
    // The channel's touch tile: its time label and its position bar (per cent).
    virtual void setTouchTile(int /*channel*/, const QString & /*text*/, int /*percent*/) {}
    virtual void SetPlayButtonName(int /*channel*/) {}
    // A channel's play state was painted: the touch panel's and script reader's play buttons,
    // the overview's channel cell and the full-screen tile follow. state: 1 playing,
    // 2 stopped, 3 paused, 4 end warning.
    virtual void playStatePainted(int /*channel*/, int /*state*/, const QColor & /*colour*/) {}
    virtual void showTouchScreen() {}
    // Ctrl+Alt+P: the touch panel shown when hidden, hidden when shown.
    virtual void toggleTouchScreen() {}
    // The full-screen view over the main window, which is hidden; the caller has set
    // BlackScreenChannel and BlackScreenPage.
    virtual void showBlackScreen() {}
    // A keypad key steps through the view: opened on page 1 from the main window, then pages
    // 2 to 4, then back to the main window on the channel the view selected.
    virtual void stepBlackScreenPage() {}
    virtual bool blackScreenShown() const { return false; }
    // The view's tiles for BlackScreenPage again; a tile (1 to 8) selected with its channel.
    virtual void drawBlackScreenChannels() {}
    virtual void selectBlackScreenTile(int /*tile*/) {}
    // The view closes and the main window comes back.
    virtual void closeBlackScreen() {}
    // A sound was loaded into the channel: the full-screen tile's name, while the view is
    // active and shows the channel.
    virtual void DrawSoundName(int /*channel*/, const QString & /*name*/) {}
    // The script reader, not modal and without an owner (the Text Reader button).
    virtual void showTextReader() {}
    // The script reader's text as plain text ("" while it holds none).
    virtual QString textReaderPlainText() const { return {}; }
    // The linked script text changed: the script reader loads it, or says it is missing.
    virtual void textReaderScriptChanged() {}
    // The script reader drops its text; for a new playlist it also takes back its own title,
    // disables its save button and shows "---" for the eight sounds.
    virtual void textReaderClearScript(bool /*newPlaylist*/) {}
    // The sound name of one of the script reader's eight channels; red when it failed to load.
    virtual void textReaderSoundName(int /*channel*/, const QString & /*text*/, bool /*failed*/) {}
    // The views' copies of the preset list follow the one list (see presetListsChanged()).
    virtual void presetListChanged() {}
    // Caret at position with one character selected; below 0 only the selection emptied.
    virtual void textReaderSetCaret(long /*position*/) {}
    virtual void textReaderFocusIfVisible() {}
    virtual void BlackScreenDrawSceneList() {}
    // The program ends: each window closes without asking anything.
    virtual void unloadTouchScreen() {}
    virtual void unloadBlackScreen() {}
    virtual void unloadTextReader() {}
    virtual void unloadOverview() {}
};

// MIDI, time code and GPI/O. Their tables live in ProgramState::triggers.
class TriggersSeam
{
public:
    virtual ~TriggersSeam() = default;
    virtual void SetDefaultMidiNotes() {}
    // Rebuilds the note names (offset: note 60 is "C3") and returns the 128 of them.
    virtual QStringList FillMidiNoteNames(bool /*offset*/) { return {}; }
    virtual void MidiOutNoteOn(int /*channel*/) {}
    virtual void MidiOutNoteOff(int /*channel*/) {}
    virtual void MidiOutProgramChange(int /*preset*/) {}
    virtual void midiTableChanged() {}                          // MIDI grid shows the table
    // The settings saver: the MIDI rows of the channels into the selected preset, if any.
    virtual void copyMidiAssignmentToSelectedPreset() {}
    virtual void ClearMTCCues() {}
    // The time code cue editor, not modal, for the selected channel (cmd_Cues, the overview's
    // MTC cells).
    virtual void showMTCCues() {}
    // At exit: the time code watchdog stops before the windows go.
    virtual void stopMTCWatchdog() {}
    virtual bool MidiInOpen() { return false; }
    virtual void MIDI_In_Stop() {}
    virtual void MIDI_In_Start() {}
    // One entry of the note names as the MIDI pages show it ("60 = C3"); "" for a note outside
    // 0 to 127.
    virtual QString MidiNoteName(int /*note*/) { return {}; }
    virtual QString FramesToMTCStartString(long /*frames*/, int /*channel*/) { return {}; }
    virtual QString FramesToMTCStopString(long /*frames*/, int /*channel*/) { return {}; }
    virtual void GPIOResetOutputs() {}
    // At exit: polling stopped, every line of every output port at its off level.
    virtual void GPIOAllOutputsIdle() {}
    virtual void SetGPOByFunction(int /*functionNo*/, int /*state*/) {}
    virtual bool GPOActive(int /*line*/) const { return false; }
    // At exit, after the watchdog: the cue editor goes without asking anything.
    virtual void unloadMTCCues() {}
    // The GPI/O block of the playlist file, lines without their ends; until the GPI/O code
    // exists, the block the last playlist carried, as read (core/KeptGpioBlock.h),
    // else the configuration the settings hold; the on/off line from the settings either way.
    virtual void GPIOWriteConfiguration(QStringList &lines);
    // Reads the block from lines[next] on; until the GPI/O code exists it is passed over and
    // kept.
    virtual bool GPIOReadConfiguration(const QStringList &lines, qsizetype &next);
};

// The LR-1 and LR-2 serial panels.
class PanelsSeam
{
public:
    virtual ~PanelsSeam() = default;
    virtual void EA9710ShowInitProgress() {}
    virtual void EA9710DrawPlayList() {}
    virtual void EA9710SetOnline(bool /*online*/) {}
    virtual void EA9710RestartConsole() {}
    // Queues the panel's clear-screen command when the panel is online.
    virtual void EA9710ClearScreen() {}
    virtual void EA9710DrawSoundTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void EA9710DrawSoundName(const QString & /*text*/, int /*oneBased*/) {}
    virtual void EA9710DrawHotkeyFunction(int /*oneBased*/) {}
    virtual int EA9710HotkeyCell() const { return 0; }          // the selected cell, 0 = none
    virtual void EA9710DrawHotkeySelectionFrame(int /*cell*/, bool /*on*/) {}
    // Redraws one option line of the sound setting screen (11 volume, 12 pan, 13 varispeed,
    // 14 output).
    virtual void EA9710DrawSoundSettingOptions(int /*option*/, int /*channel*/) {}
    virtual int EA9710SelectedChannel() const { return 0; }    // 1-based, 0 = none
    virtual void EA408DrawSoundLine(const QString & /*name*/, int /*oneBased*/, bool /*playing*/) {}
    virtual void EA408DrawSoundTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void channelChanged(int /*channel*/) {}             // sound, offset or options
    // A linked script text was loaded: the text reader's lines are rebuilt from the script
    // reader's text, shown under textName.
    virtual void EA9710TextReaderLoad(const QString & /*textName*/) {}
    virtual void EA9710TextReaderClear() {}                     // no linked text any more
    // The remote port's side. The LR-1 or LR-2 remote of ComMode was chosen (by the operator or
    // the settings load) or the port was opened for it: the panel's own state, and its start-up
    // when portOpen. The port has its settings and ComTimer runs when this is called.
    virtual void remotePanelChosen(bool /*portOpen*/) {}
    // Com1_OnComm hands over each key as it splits the received bytes: LR-1 key codes 0 to 255,
    // LR-2 texts by code range; the release marker 240 arrives with its key code already read.
    virtual void EA9710_Messages(int /*keyCode*/) {}
    virtual void EA9710KeyRepeat(int /*keyCode*/) {}
    virtual int EA9710RepeatKey() const { return 0; }           // the key KeyRepeatTimer repeats
    virtual void EA408_LetterMessages(const QString & /*received*/) {}
    virtual void EA408_Messages(const QString & /*received*/) {}
    virtual void EA408KeyRelease(const QString & /*received*/) {}
};

// The LD-1 display panel and the X-keys keypads.
class DisplayPanelSeam
{
public:
    virtual ~DisplayPanelSeam() = default;
    virtual void DM500OpenPort() {}
    virtual void DM500InitDisplayMode() {}
    virtual void DM500ShowStartBanner() {}
    virtual void DM500DrawMainScreen() {}
    virtual void DM500ChannelChanged(int /*channel*/) {}
    // Channel options page 2 (screen 22): the channel it shows (1-based, 0 = none), one of its
    // lines redrawn (1 output, 2 volume, 3 pan), the whole page drawn for another channel.
    virtual int DM500OptionsChannel() const { return 0; }
    virtual void DM500DrawOptionsVolumePan(int /*oneBased*/, int /*line*/) {}
    virtual void DM500DrawChannelOptionsPage2(int /*oneBased*/, bool /*newFrame*/) {}
    // A channel's name or mark text with its mode and group letters; lastBarLength 0 draws
    // no bar.
    virtual void DM500UpdateChannelFlags(const QString & /*text*/, int /*oneBased*/,
                                         int /*lastBarLength*/) {}
    virtual void DM500WriteChannelTime(const QString & /*text*/, int /*oneBased*/) {}
    virtual void DM500ShowSoundSelection(int /*channel*/, bool /*redraw*/) {}
    virtual int DM500HoursWidth() const { return 0; }           // 0 = mm:ss, 3 = with hours
    virtual void DM500UpdatePlayState(int /*oneBased*/, bool /*paused*/) {}
    // The panel's port: the main window's second serial port, nullptr when the window goes.
    virtual void DM500AttachPort(serial::Port * /*port*/) {}
    // The main screen follows the main window's selected channel: the bank that holds it
    // (nothing drawn when onlyIfHidden and it is shown), its mark, the paused channels' bars.
    virtual void DM500FollowSelectedChannel(int /*oneBased*/, bool /*onlyIfHidden*/) {}
    virtual void DM500HighlightChannel(int /*oneBased*/) {}
    virtual void DM500DrawSelectionCursor() {}
    virtual void DM500DrawPlayStates() {}
    // One field of a channel's mode line (1 to 7 the play modes) in the layout with mode lines.
    virtual void DM500DrawChannelModes(int /*oneBased*/, int /*field*/) {}
    // The bar last drawn on a channel's row, so a rewrite keeps it.
    virtual int DM500LastBarLength(int /*oneBased*/) const { return 0; }
    // Channel options page 1 (screen 21): the whole page, or one of its value lines.
    virtual void DM500DrawChannelOptionsPage1(int /*oneBased*/, bool /*newFrame*/) {}
    virtual void DM500DrawChannelOptionValues(int /*oneBased*/, int /*line*/) {}
    // XKeysTimer's tick: one step of the held function key.
    virtual void XKeysTimer_Timer() {}
    virtual void XKeysFindDevice() {}
    virtual int XKeysOpenDevice() { return -1; }
    // One reader tick: reads and decodes one report; the device's result (307 = gone).
    virtual int XKeysReadReport() { return 1; }
    virtual void XKeysCleanupInterface() {}
    // The Stick's play lights, channel by channel; channel 31 sends them by the flash phase.
    virtual void XKeysUpdatePlayLeds(int /*channel*/, long /*flashPhase*/) {}
    virtual void XKeysLightsOff() {}
    virtual void DM500ClosePort() {}
    virtual void XKeysCloseDevice() {}
};

// The please-wait window and its progress bar (value from 0 to progressMaximum()).
class PleaseWaitSeam
{
public:
    virtual ~PleaseWaitSeam() = default;
    virtual void show(bool /*progressVisible*/) {}   // not modal; shows UserMessageText
    virtual int progressMaximum() const { return 100; }
    virtual void setProgress(int /*value*/) {}
    virtual void hide() {}
};

// FTP window and tools window.
class MediaToolsSeam
{
public:
    virtual ~MediaToolsSeam() = default;
    virtual void showFirstFtpTab() {}
    virtual void ftpSitesChanged() {}
    virtual void playlistLoaded() {}     // backup and restore disabled, file list emptied
    virtual void clearBackupFileList() {}
    virtual void releaseCdDrive() {}
    virtual void showTools() {}          // the tools window, not modal
    // The FTP window is on screen: the play timer writes no log rows meanwhile.
    virtual bool ftpWindowVisible() const { return false; }
    // The program ends: each window closes without asking anything.
    virtual void unloadFileRename() {}
    virtual void unloadFtp() {}
    virtual void unloadTools() {}
    // The preview browser of local sound files (the FTP window's local page), modal, opened in
    // startFolder: the full paths of the files chosen, in the order listed; empty on Cancel.
    virtual QStringList previewSoundFiles(const QString & /*startFolder*/) { return {}; }
    // The preview level changed (0 to 100): the FTP window's level slider shows it.
    virtual void setPreviewLevel(int /*volume*/) {}
};

// Captions in English or German and the settings page tree.
class LanguageSeam
{
public:
    virtual ~LanguageSeam() = default;
    // The translation for "english" or "deutsch", before any window exists; changes no text.
    virtual void loadTranslation(const QString & /*language*/) {}
    virtual void BuildOptionsTree(const QString & /*language*/) {}
    virtual void SetLanguageCaptions() {}
    virtual void SetLanguageTooltips() {}
};

class Seams
{
public:
    MainWindowSeam &mainWindow() { return *m_mainWindow; }
    ViewsSeam &views() { return *m_views; }
    TriggersSeam &triggers() { return *m_triggers; }
    PanelsSeam &panels() { return *m_panels; }
    DisplayPanelSeam &displayPanel() { return *m_displayPanel; }
    MediaToolsSeam &mediaTools() { return *m_mediaTools; }
    LanguageSeam &language() { return *m_language; }
    PleaseWaitSeam &pleaseWait() { return *m_pleaseWait; }

    // Not owned; nullptr returns to the do-nothing default.
    void install(MainWindowSeam *s) { m_mainWindow = s ? s : &m_noMainWindow; }
    void install(ViewsSeam *s) { m_views = s ? s : &m_noViews; }
    void install(TriggersSeam *s) { m_triggers = s ? s : &m_noTriggers; }
    void install(PanelsSeam *s) { m_panels = s ? s : &m_noPanels; }
    void install(DisplayPanelSeam *s) { m_displayPanel = s ? s : &m_noDisplayPanel; }
    void install(MediaToolsSeam *s) { m_mediaTools = s ? s : &m_noMediaTools; }
    void install(LanguageSeam *s) { m_language = s ? s : &m_noLanguage; }
    void install(PleaseWaitSeam *s) { m_pleaseWait = s ? s : &m_noPleaseWait; }

private:
    MainWindowSeam m_noMainWindow;
    ViewsSeam m_noViews;
    TriggersSeam m_noTriggers;
    PanelsSeam m_noPanels;
    DisplayPanelSeam m_noDisplayPanel;
    MediaToolsSeam m_noMediaTools;
    LanguageSeam m_noLanguage;
    PleaseWaitSeam m_noPleaseWait;
    MainWindowSeam *m_mainWindow = &m_noMainWindow;
    ViewsSeam *m_views = &m_noViews;
    TriggersSeam *m_triggers = &m_noTriggers;
    PanelsSeam *m_panels = &m_noPanels;
    DisplayPanelSeam *m_displayPanel = &m_noDisplayPanel;
    MediaToolsSeam *m_mediaTools = &m_noMediaTools;
    LanguageSeam *m_language = &m_noLanguage;
    PleaseWaitSeam *m_pleaseWait = &m_noPleaseWait;
};

Seams &seams();

// The one preset list (sceneMemory().lbx_SceneMemory) changed its names, order or selection:
// every window that shows it follows.
inline void presetListsChanged()
{
    seams().mainWindow().presetListChanged();
    seams().views().presetListChanged();
}

// Closes the MIDI input for the time a file dialog is open and a playlist read or written, so
// no trigger fires behind the dialog; opens it again on every way out when it was open.
class MidiInputPause
{
public:
    MidiInputPause() : m_wasOpen(seams().triggers().MidiInOpen())
    {
        if (m_wasOpen)
            seams().triggers().MIDI_In_Stop();
    }
    ~MidiInputPause()
    {
        if (m_wasOpen)
            seams().triggers().MIDI_In_Start();
    }
    MidiInputPause(const MidiInputPause &) = delete;
    MidiInputPause &operator=(const MidiInputPause &) = delete;

private:
    bool m_wasOpen;
};
