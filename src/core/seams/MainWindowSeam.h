#pragma once

#include "core/seams/Installed.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

// The main window: its displays, per-channel views, preset list and keyboard map.
class MainWindowSeam
{
public:
    virtual ~MainWindowSeam() = default;
    virtual void setBusyCursor(bool /*busy*/) {}
    virtual void ModifyResizing() {}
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
    virtual void DisplaySoundSettings() {}
    virtual void LabelChannel(int /*channel*/) {}
    virtual void setOutputDevices(const QStringList & /*descriptions*/) {} // cmbOutputChannels
    virtual void setCpuTimerEnabled(bool /*enabled*/) {}
    // Sound lists and presets
    virtual void soundListChanged(int /*channel*/) {}          // rows, colours or selection
    virtual void setMTCStartCaption(int /*channel*/, const QString & /*text*/) {}  // lblMTCstart
    virtual void setMTCTimeCaption(const QString & /*text*/) {}                     // pnlMTCTime
    // The effects window shows its own channel again (RecallEffectsSettings, FillFXChainLabels).
    virtual void effectsSettingsChanged() {}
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
    // Both preset lists show the one list of the presets (sceneMemory().lbx_SceneMemory):
    // its names, order or selection changed.
    virtual void presetListChanged() {}
    virtual void showFirstPresetTab() {}                       // SceneTabs
    virtual void recentPlaylistsChanged() {}
    // Log list
    virtual void LogNumberRows() {}
};
