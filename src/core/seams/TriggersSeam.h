#pragma once

#include "core/seams/Installed.h"

#include <QString>
#include <QStringList>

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

// Closes the MIDI input for the time a file dialog is open and a playlist read or written, so
// no trigger fires behind the dialog; opens it again on every way out when it was open.
class MidiInputPause
{
public:
    MidiInputPause()
        : m_wasOpen(seams().triggers().MidiInOpen())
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
