#include "presets/SceneRecall.h"

#include "presets/PleaseWait.h"
#include "presets/SceneChannelCopy.h"
#include "presets/SceneMemory.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <QCoreApplication>

#include <exception>
#include <cmath>
#include <memory>
#include <optional>

namespace {

const QString kProcedure = QStringLiteral("Recall_Scene");

bool displayPanelEnabled()
{
    return settingsStore().flag(SettingKey::DM500Enabled);
}

// Everything a recall switches off, switched on again however the recall ends: the preset
// frame, the re-entry flag, the pointer and please-wait window, the overview's drawing and
// the LR-1 panel's keys.
class RecallScope
{
public:
    RecallScope()
    {
        seams().mainWindow().setSceneFrameEnabled(false);
        QCoreApplication::processEvents();
        globals().SceneRecalling = true;
    }
    ~RecallScope() { finish(); }
    RecallScope(const RecallScope &) = delete;
    RecallScope &operator=(const RecallScope &) = delete;

    void startOverview()
    {
        seams().views().OverviewClearCells();
        seams().views().setOverviewRedraw(false);
        m_overviewOff = true;
    }
    void startWaitWindow()
    {
        m_wait = std::make_unique<PleaseWaitScope>(
            QCoreApplication::translate("SceneRecall", "Loading Preset - please wait..."));
    }
    PleaseWaitScope &wait() { return *m_wait; }
    void startPanels()
    {
        m_panelBusy = comModeIs("LR-1");
        if (m_panelBusy)
            seams().panels().EA9710SetBusy(true);
    }
    void panelsDone()
    {
        if (m_panelBusy)
            seams().panels().EA9710SetBusy(false);
        m_panelBusy = false;
    }
    void overviewDone()
    {
        if (m_overviewOff)
            seams().views().setOverviewRedraw(true);
        m_overviewOff = false;
    }
    void waitWindowDone() { m_wait.reset(); }

    // Idempotent: the normal end calls it at its place in the completion, the destructor on
    // every other way out.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        panelsDone();
        overviewDone();
        waitWindowDone();
        seams().mainWindow().setSceneFrameEnabled(true);
        globals().SceneRecalling = false;
    }

private:
    std::unique_ptr<PleaseWaitScope> m_wait;
    bool m_overviewOff = false;
    bool m_panelBusy = false;
    bool m_finished = false;
};

void reportReplacedMidiValue(const char *what, long value, int channel)
{
    AddDebugMessage(QStringLiteral("Invalid MIDI %1 %2 in channel %3 of the preset has been "
                                   "replaced!")
                        .arg(QLatin1String(what))
                        .arg(value)
                        .arg(channel + 1));
}

// A note outside 0 to 127 or a MIDI channel outside 1 to 16 becomes the field's default.
long checkedMidi(long value, long low, long high, long fallback, const char *what, int channel)
{
    if (value >= low && value <= high)
        return value;
    reportReplacedMidiValue(what, value, channel);
    return fallback;
}

void setOutputDevice(int c, SceneChannel &stored, SceneRecord *memoryRecord)
{
    LMAEngine &engine = lmaEngine();
    ChannelAudioRecord &audio = engine.ChannelAudio[c];
    const auto take = [&](int d) {
        audio.DeviceName = engine.DeviceNames[d];
        audio.Device = engine.DeviceNumbers[d];
        engine.ChannelSpeakers[c] = LMA__GetDeviceInfo(engine.DeviceNumbers[d]).speakers;
    };
    bool found = false;
    const bool byNumber = settingsStore().flag(SettingKey::AudioDeviceSelection);
    if (!byNumber) {
        const QString name = stored.DeviceName.trimmed();
        for (int d = 1; d <= engine.DeviceCount && !found; ++d) {
            if (engine.DeviceNames[d] == name) {
                take(d);
                found = true;
            }
        }
    } else {
        for (int d = 1; d <= engine.DeviceCount && !found; ++d) {
            if (engine.DeviceNumbers[d] == stored.DeviceNumber) {
                // The preset follows the device's current name.
                stored.DeviceName = engine.DeviceNames[d];
                if (memoryRecord)
                    memoryRecord->Channel[c].DeviceName = engine.DeviceNames[d];
                take(d);
                found = true;
            }
        }
    }
    if (!found) {
        if (engine.DeviceCount >= 1) {
            audio.DeviceName = engine.DeviceNames[1];
            audio.Device = engine.DeviceNumbers[1];
        }
        AddAudioDebugMessage(QStringLiteral("Non-existing sounddevice in channel %1 has been "
                                            "replaced!")
                                 .arg(c + 1));
    }
}

// Selects the stored row, which loads its sound; a row the list does not hold leaves the list
// and the loaded sound as they are.
void selectStoredSound(int c, int storedRow)
{
    SoundList &list = channelModel().lstSoundlist[c];
    if (list.ListCount() == 0 || storedRow >= list.ListCount() || storedRow < -1)
        return;
    MainWindowSeam &main = seams().mainWindow();
    if (storedRow == -1) {
        list.ListIndex = 0;
        main.soundListChanged(c);
        main.lstSoundList_Click(c);
        return;
    }
    {
        FlagGuard selecting(globals().RecallSelectingSound);
        list.ListIndex = storedRow;
        main.soundListChanged(c);
        main.lstSoundList_Click(c);
    }
    QCoreApplication::processEvents();
}

// An effect the new settings switch off must not stay in the stream: a sound that is not
// reloaded keeps the effects of the previous preset otherwise.
void removeInactiveEffects(int c)
{
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    if (!a.EQActive && (a.EQHandle1 != 0 || a.EQHandle2 != 0 || a.EQHandle3 != 0))
        LMA__Channel_RemoveEQ(c);
    if (!a.ReverbActive && a.ReverbHandle != 0)
        LMA__Channel_RemoveReverb(c);
    if (!a.DelayActive && a.DelayHandle != 0)
        LMA__Channel_RemoveDelay(c);
    if (!a.ChorusActive && a.ChorusHandle != 0)
        LMA__Channel_RemoveChorus(c);
    if (!a.FlangerActive && a.FlangerHandle != 0)
        LMA__Channel_RemoveFlanger(c);
}

void recallMidiAndCues(int c, const SceneChannel &ch)
{
    TriggerTables &t = globals().triggers;
    t.MidiInNote[c] = checkedMidi(ch.MidiInNote, 0, 127, 0, "note", c);
    t.MidiInChannel[c] = checkedMidi(ch.MidiInChannel, 1, 16, 1, "channel", c);
    t.MidiInEnabled[c] = ch.MidiInEnabled;
    t.MidiOutNote[c] = checkedMidi(ch.MidiOutNote, 0, 127, 0, "note", c);
    t.MidiOutChannel[c] = checkedMidi(ch.MidiOutChannel, 1, 16, 1, "channel", c);
    t.MidiOutEnabled[c] = ch.MidiOutEnabled;
    seams().triggers().midiTableChanged();

    t.MTCStartCue[c] = ch.MTCStartCue;
    QString cue = seams().triggers().FramesToMTCStartString(ch.MTCStartCue, c);
    if (cue.isEmpty())
        cue = timeCodeText(ch.MTCStartCue, t.MTCFrameRate);
    seams().mainWindow().setMTCStartCaption(c, QStringLiteral("Cue: ") + cue);
    t.MTCStopCue[c] = ch.MTCStopCue;
}

// A left press of the channel's play button, as the main window's handler makes it.
void pressPlayButton(int c)
{
    PlayButtonDown(c);
    PlayGroupStart(c);
    StopGroupFadeOut(c);
    seams().mainWindow().selectChannel(c + 1);
}

void recallChannel(int c, SceneRecord &R, SceneRecord *memoryRecord, PleaseWaitScope &wait)
{
    ProgramState &g = globals();
    MainWindowSeam &main = seams().mainWindow();
    SceneChannel &ch = R.Channel[c];

    if (comModeIs("LR-1")) {
        seams().panels().EA9710ShowMessageBox(QStringLiteral("Loading Preset -"),
                                              QStringLiteral("Channel %1").arg(c + 1), 0, c == 0);
    }
    main.setSoundListMultiSelect(c, false);

    ChannelState state;
    state.modes.autostart = ch.Autostart == 1;
    state.modes.restart = ch.RestartMode == 1;
    state.modes.loop = ch.LoopMode == 1;
    state.modes.pause = ch.PauseMode == 1;
    state.modes.hold = ch.HoldMode == 1;
    state.modes.jump = ch.JumpMode == 1;
    state.modes.rollback = ch.Rollback == 1;
    state.playGroup = ch.PlayGroup.trimmed();
    state.stopGroup = ch.StopGroup.trimmed();
    state.info = ch.ChannelInfo.trimmed();
    state.infoColour = colourFromWindows(ch.ChannelInfoColor);
    state.soundListIndex = channelModel().lstSoundlist[c].ListIndex;
    recallChannelState(c, state);

    copySharedAudioFields(lmaEngine().ChannelAudio[c], ch);
    setOutputDevice(c, ch, memoryRecord);
    selectStoredSound(c, ch.SoundListIndex);
    removeInactiveEffects(c);
    LMA__Channel_ApplySettings(c);
    main.effectsSettingsChanged();

    g.ChannelStartOffset[c] = ch.StartOffset;
    LMA__Channel_SetPositionInSamples(c, g.ChannelStartOffset[c]);
    SetStartOffsetIndicator(c);
    SetSliderToOffset(c);
    SetDigitsToOffset(c);
    SetTouchscreenFields(c);
    seams().displayPanel().DM500ChannelChanged(c);

    if (ch.Autostart == 1 && !g.SceneNavigating)
        pressPlayButton(c);

    recallMidiAndCues(c, ch);
    g.RepeatPosition[c] = 0;
    wait.setProgress(c, kChannelCount - 1);
    if (g.ChannelLoaded[c])
        seams().views().OverviewFillRow(c + 1);
    else
        seams().views().OverviewDisableRow(c + 1);
    main.LabelChannel(c);
    if (displayPanelEnabled() && !g.ChannelLoaded[c] && g.DM500Screen == 1)
        seams().displayPanel().DM500ShowChannelUnloaded(c);
}

void redrawPanels(const SceneRecord &R)
{
    PanelsSeam &panels = seams().panels();
    if (comModeIs("LR-1")) {
        panels.EA9710ClearSelection();
        if (globals().HotkeyMode != 0) {
            panels.EA9710ShowMessageBox(QStringLiteral("Loading Hotkeys..."), QString(), 0, true);
            panels.EA9710RedrawHotkeyScreen();
        } else {
            panels.EA9710RedrawScreen();
            panels.EA9710GetSoundOptions();
            panels.EA9710DrawSceneList();
        }
        if (R.PanelTextLine >= 0)
            panels.EA9710SetTextTopLine(R.PanelTextLine);
    } else if (comModeIs("LR-2")) {
        panels.EA408DrawPresetListFrame(0);
        panels.EA408RedrawScreen();
    }
    if (displayPanelEnabled())
        seams().displayPanel().DM500RecallFinished();
}

std::optional<RunError> recallSelectedPreset(RecallScope &scope)
{
    ProgramState &g = globals();
    scope.startOverview();
    AddDebugMessage(QStringLiteral(" Recalling Preset..."), false);
    scope.startWaitWindow();
    QCoreApplication::processEvents();

    const PresetList &list = sceneMemory().lbx_SceneMemory;
    const int p = list.ListIndex;
    if (p < 0 || p >= int(sceneMemory().SceneMemory.size()))
        return RunError{9, QStringLiteral("Subscript out of range")};
    // The preset as it was when the recall began: events that run inside it may edit the
    // memory; only the device names found by number go back into it.
    SceneRecord R = sceneMemory().SceneMemory[p];

    SoundStopAllForChange();
    scope.startPanels();
    if (comModeIs("LR-2")) {
        seams().panels().EA408ShowMessage(QStringLiteral(" Loading Preset - please wait...       "),
                                          500);
    }
    if (displayPanelEnabled()) {
        g.DM500Screen = 1;
        seams().displayPanel().DM500RecallStarting();
    }

    for (int c = 0; c < kChannelCount; ++c) {
        const bool stillThere = p < int(sceneMemory().SceneMemory.size());
        recallChannel(c, R, stillThere ? &sceneMemory().SceneMemory[p] : nullptr, scope.wait());
    }

    seams().triggers().MidiOutProgramChange(p);
    seams().mainWindow().selectChannel(1);
    seams().views().textReaderSetCaret(R.TextPosition);
    redrawPanels(R);
    scope.panelsDone();
    seams().views().BlackScreenDrawSceneList();
    g.RollTimeStamp = 0;
    scope.overviewDone();
    WaitWithEvents(400);
    scope.waitWindowDone();
    seams().views().textReaderFocusIfVisible();
    g.CurrentScene = list.ListIndex;
    scope.finish();
    showSelectedPresetInOverview();
    return std::nullopt;
}

} // namespace

void Recall_Scene()
{
    if (globals().SceneRecalling)
        return;
    std::optional<RunError> error;
    {
        RecallScope scope;
        try {
            error = recallSelectedPreset(scope);
        } catch (const std::exception &e) {
            error = RunError{5, QString::fromUtf8(e.what())};
        }
    }
    if (error)
        ShowErrorMessage(kProcedure, *error);
}
