#include "presets/SceneRecall.h"

#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/GlobalTransport.h"
#include "presets/PleaseWait.h"
#include "presets/SceneChannelCopy.h"
#include "presets/SceneMemory.h"

#include "audio/ChannelCommands.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/SoundPreparation.h"
#include "audio/StartOffsets.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/PresetListsChanged.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "platform/audiolib/AudioLib.h"

#include <QCoreApplication>

#include <exception>
#include <cmath>
#include <memory>
#include <optional>

namespace {

const QString kProcedure = QStringLiteral("Recall_Scene");

// Everything a recall switches off, switched on again however the recall ends: the preset
// frame, the re-entry flag, the pointer and please-wait window, the overview's drawing and
// the panels' recall (the LR-1 ignores its keys meanwhile).
class RecallScope
{
public:
    RecallScope()
    {
        emit showEvents().recallRunning(true);
        QCoreApplication::processEvents();
        globals().SceneRecalling = true;
    }
    ~RecallScope() { finish(); }
    RecallScope(const RecallScope &) = delete;
    RecallScope &operator=(const RecallScope &) = delete;

    void startOverview()
    {
        emit showEvents().channelsRefilling(RefillCause::Recall, true);
        m_drawingHeld = true;
    }
    void startWaitWindow()
    {
        m_wait = std::make_unique<PleaseWaitScope>(
            QCoreApplication::translate("SceneRecall", "Loading Preset - please wait..."));
    }
    PleaseWaitScope &wait() { return *m_wait; }
    void startPanels()
    {
        m_panelsTold = true;
        emit showEvents().recallStepped(RecallStep::Starting, -1, -1);
    }
    void panelsDone()
    {
        if (m_panelsTold)
            emit showEvents().recallStepped(RecallStep::Ended, -1, -1);
        m_panelsTold = false;
    }
    void overviewDone()
    {
        if (m_drawingHeld) {
            emit showEvents().channelsRefilling(RefillCause::Recall, false);
        }
        m_drawingHeld = false;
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
        // A sound a channel did not take up in its turn is not wanted any more.
        dropPreparedSounds();
        emit showEvents().recallRunning(false);
        globals().SceneRecalling = false;
    }

private:
    std::unique_ptr<PleaseWaitScope> m_wait;
    bool m_drawingHeld = false;
    bool m_panelsTold = false;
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

// The device list entry (1 to DeviceCount) the stored channel goes to by the settings' way of
// finding devices; 0 when none is found.
int presetDeviceEntry(const SceneChannel &stored)
{
    const LMAEngine &engine = lmaEngine();
    const bool byNumber = settingsStore().flag(SettingKey::AudioDeviceSelection);
    const QString name = stored.DeviceName.trimmed();
    for (int d = 1; d <= engine.DeviceCount; ++d) {
        if (byNumber ? engine.DeviceNumbers[d] == stored.DeviceNumber
                     : engine.DeviceNames[d] == name)
            return d;
    }
    return 0;
}

void setOutputDevice(int c, SceneChannel &stored, SceneRecord *memoryRecord)
{
    LMAEngine &engine = lmaEngine();
    ChannelAudioRecord &audio = engine.ChannelAudio[c];
    const int d = presetDeviceEntry(stored);
    if (d > 0) {
        if (settingsStore().flag(SettingKey::AudioDeviceSelection)) {
            // The preset follows the device's current name.
            stored.DeviceName = engine.DeviceNames[d];
            if (memoryRecord)
                memoryRecord->Channel[c].DeviceName = engine.DeviceNames[d];
        }
        audio.DeviceName = engine.DeviceNames[d];
        audio.Device = engine.DeviceNumbers[d];
        engine.ChannelSpeakers[c] = LMA__GetDeviceInfo(engine.DeviceNumbers[d]).speakers;
        return;
    }
    if (engine.DeviceCount >= 1) {
        audio.DeviceName = engine.DeviceNames[1];
        audio.Device = engine.DeviceNumbers[1];
    }
    AddAudioDebugMessage(QStringLiteral("Non-existing sounddevice in channel %1 has been "
                                        "replaced!")
                             .arg(c + 1));
}

// The row a recall selects in the channel's list, or -1 when it leaves the list alone.
int rowToSelect(int c, int storedRow)
{
    const SoundList &list = channelModel().lstSoundlist[c];
    if (list.ListCount() == 0 || storedRow >= list.ListCount() || storedRow < -1)
        return -1;
    return storedRow == -1 ? 0 : storedRow;
}

// Every sound the recall will load starts opening on the workers now, on the device and with
// the speaker flags the channel will have by then; each channel's load takes its stream up in
// the channel's turn. A guess that no longer holds then (the list or the device changed
// meanwhile) only costs the load its head start.
void prepareSounds(const SceneRecord &R)
{
    const LMAEngine &engine = lmaEngine();
    for (int c = 0; c < kChannelCount; ++c) {
        const SceneChannel &ch = R.Channel[c];
        const int row = rowToSelect(c, ch.SoundListIndex);
        if (row < 0)
            continue;
        const QString path = GetSoundListColumn(c, row, 0);
        // Row 0 of an unselected list loads only a sound that is not loaded already.
        if (ch.SoundListIndex == -1 && path == engine.ChannelAudio[c].FileName)
            continue;
        const int d = presetDeviceEntry(ch);
        const int entry = d > 0 ? d : 1;
        if (entry > engine.DeviceCount)
            continue;
        const int device = engine.DeviceNumbers[entry];
        const int speakers =
            d > 0 ? LMA__GetDeviceInfo(device).speakers : engine.ChannelSpeakers[c];
        prepareChannelSound(c, path, device, speakers < 3 ? 0 : std::uint32_t(ch.SpeakerFlags));
    }
}

// Selects the stored row, which loads its sound; a row the list does not hold leaves the list
// and the loaded sound as they are.
void selectStoredSound(int c, int storedRow)
{
    const int row = rowToSelect(c, storedRow);
    if (row < 0)
        return;
    if (storedRow == -1) {
        selectSoundRow(c, 0);
        return;
    }
    {
        FlagGuard selecting(globals().RecallSelectingSound);
        selectSoundRow(c, storedRow);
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
    pressChannel(c);
    channelControls().selectChannel(c);
}

void recallChannel(int c, SceneRecord &R, SceneRecord *memoryRecord, PleaseWaitScope &wait)
{
    ChannelModel &channels = channelModel();
    MainWindowSeam &main = seams().mainWindow();
    SceneChannel &ch = R.Channel[c];

    emit showEvents().recallStepped(RecallStep::ChannelStarting, c, -1);
    channelControls().setSoundListMultiSelect(c, false);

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
    // The preset's volume and pan as every surface sets them: within their ranges, and told.
    const ChannelAudioRecord &a = lmaEngine().ChannelAudio[c];
    channelControls().setVolume(c, a.Volume);
    channelControls().setPan(c, a.Pan);
    main.effectsSettingsChanged();

    channels.ChannelStartOffset[c] = ch.StartOffset;
    // An empty channel has no place to go to, and is no fault to report.
    if (LMA__Channel_HasStream(c))
        LMA__Channel_SetPositionInSamples(c, channels.ChannelStartOffset[c]);
    showStartOffset(c);

    if (ch.Autostart == 1 && !sceneMemory().SceneNavigating)
        pressPlayButton(c);

    recallMidiAndCues(c, ch);
    globalPositions().RepeatPosition[c] = 0;
    wait.setProgress(c, kChannelCount - 1);
    main.LabelChannel(c);
    emit showEvents().recallStepped(RecallStep::ChannelDone, c, -1);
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
    prepareSounds(R);
    scope.startPanels();

    for (int c = 0; c < kChannelCount; ++c) {
        const bool stillThere = p < int(sceneMemory().SceneMemory.size());
        recallChannel(c, R, stillThere ? &sceneMemory().SceneMemory[p] : nullptr, scope.wait());
    }

    seams().triggers().MidiOutProgramChange(p);
    channelControls().selectChannel(0);
    emit showEvents().scriptPositionRecalled(R.TextPosition);
    emit showEvents().recallStepped(RecallStep::Finished, -1, R.PanelTextLine);
    scope.panelsDone();
    seams().views().BlackScreenDrawSceneList();
    scope.overviewDone();
    WaitWithEvents(400);
    scope.waitWindowDone();
    emit showEvents().recallCompleted();
    // The channels hold preset p, whatever an input made of the selection meanwhile: the
    // list shows p again and the next store goes into p, never into the preset picked.
    if (p < list.ListCount()) {
        if (list.ListIndex != p) {
            sceneMemory().lbx_SceneMemory.ListIndex = p;
            presetListsChanged();
        }
        g.CurrentScene = p;
    } else {
        g.CurrentScene = -1; // the preset went meanwhile: the channels are no preset's
    }
    scope.finish();
    showSelectedPresetInOverview();
    return std::nullopt;
}

} // namespace

void Recall_Scene()
{
    if (globals().SceneRecalling)
        return;
    // A box would hold the recall halfway, the please-wait window up, until someone clicks
    // it: what goes wrong meanwhile is written down and told in one box at the end.
    NoticeHold notices;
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
