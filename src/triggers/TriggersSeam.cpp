/*
 * Adapts the triggers module's free functions (MIDI notes and output, MIDI input, time code cues,
 * GPIO lines and configuration) to the TriggersSeam interface, so code that reaches the triggers
 * through seams() does not depend on their headers. installTriggers() installs one static adapter,
 * adds the MIDI and GPIO options pages and ties the GPIO activation setting to its switch handler.
 */
#include "triggers/GpioBlock.h"
#include "triggers/GpioLines.h"
#include "triggers/GpioPage.h"
#include "triggers/Midi.h"
#include "triggers/MidiPages.h"
#include "triggers/MTCCues.h"
#include "triggers/TimeCode.h"

#include "core/Options.h"
#include "core/SettingsStore.h"
#include "core/seams/TriggersSeam.h"
#include "platform/midi/Midi.h"
#include "presets/SceneMemory.h"

namespace {

class Triggers final : public TriggersSeam
{
public:
    void SetDefaultMidiNotes() override { ::SetDefaultMidiNotes(); }
    QStringList FillMidiNoteNames(bool offset) override { return ::FillMidiNoteNames(offset); }
    QString MidiNoteName(int note) override { return ::MidiNoteName(note); }
    void MidiOutNoteOn(int channel) override { ::MidiOutNoteOn(channel); }
    void MidiOutNoteOff(int channel) override { ::MidiOutNoteOff(channel); }
    void MidiOutProgramChange(int preset) override { ::MidiOutProgramChange(preset); }
    void midiTableChanged() override { midiTableShown(); }
    // Copies the MIDI rows into the preset selected in the scene memory list; with no selection
    // (ListIndex -1), an empty list or an index past SceneMemory's end, nothing is written.
    void copyMidiAssignmentToSelectedPreset() override
    {
        SceneMemoryState &memory = sceneMemory();
        const int p = memory.lbx_SceneMemory.ListIndex;
        if (memory.lbx_SceneMemory.items.isEmpty() || p < 0
            || p >= int(memory.SceneMemory.size()))
            return;
        captureMidiRows(memory.SceneMemory[p]);
    }
    // Compares by enum order: Started or any state after it counts as open.
    bool MidiInOpen() override { return midiDevices().MidiIN().state() >= midi::Started; }
    void MIDI_In_Stop() override { midiDevices().MIDI_In_Stop(); }
    void MIDI_In_Start() override { midiDevices().MIDI_In_Start(); }
    void ClearMTCCues() override { ::ClearMTCCues(); }
    // The channel is ignored, so start and stop cues of every channel read the same for the same
    // frame count, at the incoming time code's rate.
    QString FramesToMTCStartString(long frames, int /*channel*/) override
    {
        return FramesToMTCString(frames);
    }
    QString FramesToMTCStopString(long frames, int /*channel*/) override
    {
        return FramesToMTCString(frames);
    }
    void showMTCCues() override { ::showMTCCues(); }
    void stopMTCWatchdog() override { setMTCWatchdog(false); }
    void GPIOResetOutputs() override { ::GPIOResetOutputs(); }
    void GPIOAllOutputsIdle() override { ::GPIOAllOutputsIdle(); }
    void SetGPOByFunction(int functionNo, int state) override
    {
        ::SetGPOByFunction(functionNo, state);
    }
    bool GPOActive(int line) const override
    {
        return line >= 1 && line <= kGpioLines && gpioLines().GPOActive[std::size_t(line)];
    }
    void GPIOWriteConfiguration(QStringList &lines) override { ::GPIOWriteConfiguration(lines); }
    bool GPIOReadConfiguration(const QStringList &lines, qsizetype &next) override
    {
        return ::GPIOReadConfiguration(lines, next);
    }
    void unloadMTCCues() override { ::unloadMTCCues(); }
};

} // namespace

void installTriggers()
{
    // One adapter for the program's lifetime: the seam holds a pointer to it, so it must outlive
    // every caller.
    static Triggers triggers;
    // Called only for what the accessor does, before the seam makes the triggers reachable; its
    // result is not used here.
    midiDevices();
    seams().install(&triggers);
    addOptionsPages(QStringLiteral("MIDI"), buildMidiPages);
    addOptionsPages(QStringLiteral("GPIO"), buildGpioPage);
    // The GPI/O's option pair: every change of the key, the loader's too, switches.
    static const bool switching = [] {
        settingsStore().onChanged(SettingKey::PIOActivate, &gpioDevice(),
                                  [] { optActivatePIO_Click(); });
        return true;
    }();
    Q_UNUSED(switching);
}
