#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QTimer;

namespace midi {
class InputDriver;
class MidiInput;
class MidiOutput;
class OutputDriver;
} // namespace midi

// MIDI in and out of the program: the two devices, their device lists and switches, the note
// names, the default assignment of the trigger table (globals().triggers), received notes and
// program changes, and the notes and program changes sent. UI thread only.

// Device list entry 0.
inline const QString kNoMidiDevice = QStringLiteral("<none>");

// One direction's device list as the setup page shows it: "<none>" and the device names.
struct MidiDeviceList
{
    QStringList entries{kNoMidiDevice};
    int selected = 0;              // 0 = "<none>"
    bool switchEnabled = false;    // the direction's on/off switch can be used
};

class MidiDevices final : public QObject
{
    Q_OBJECT
public:
    MidiDevices();
    ~MidiDevices() override;

    // The drivers behind the two devices (the system's unless a test gives its own). Closes
    // what was open.
    void setDrivers(std::unique_ptr<midi::InputDriver> in, std::unique_ptr<midi::OutputDriver> out);

    midi::MidiInput &MidiIN() { return *m_in; }
    midi::MidiOutput &MidiOut() { return *m_out; }
    const MidiDeviceList &inList() const { return m_inList; }
    const MidiDeviceList &outList() const { return m_outList; }

    void GetMidiInDevices();
    void GetMidiOutDevices();
    void MIDI_In_Start();
    void MIDI_Out_Start();
    void MIDI_In_Stop();
    void MIDI_Out_Stop();
    // Time code reception follows "MTC active": quarter frames delivered or filtered, the
    // watchdog running or not; off stops what time code started. Either way the decoder waits
    // for a whole new sequence.
    void SetMTCReception();

    // The selection handlers of the lists (by the operator: picked true, the store remembers
    // the entry's text; by code: the store keeps what it holds).
    void cmbMidiIn_Click(int entry, bool picked);
    void cmbMidiOut_Click(int entry, bool picked);
    // A list opens: re-listed when the device count changed.
    void cmbMidiIn_DropDown();
    void cmbMidiOut_DropDown();

signals:
    // A device list, its selection or the usability of a switch changed.
    void listsChanged();
    // The devices' events, whatever drivers stand behind them.
    void MidiIN_Message();
    void midiIN_Error(int code, const QString &text);
    void midiIN_Dropped(int count);
    void MidiOut_Error(int code, const QString &text);
    void MidiOut_MessageSent(long tag);

private:
    void connectDevices();
    int portIndex(bool input) const;
    void bindSettings();
    void switchChanged(bool input);
    void selectSavedDevice(bool input);

    std::unique_ptr<midi::MidiInput> m_in;
    std::unique_ptr<midi::MidiOutput> m_out;
    MidiDeviceList m_inList;
    MidiDeviceList m_outList;
};

// The program's two devices, made with the system's drivers on first use.
MidiDevices &midiDevices();
// Back to closed devices with fresh lists (tests); the drivers stay.
void resetMidiDevices();

// ---- Note names and the trigger table ---------------------------------------------------------

// Rebuilds the 128 note names (offset: note 60 is "C3", else "C5") and returns them.
QStringList FillMidiNoteNames(bool offset);
const QStringList &MidiNoteNames();
// One note's name, "" outside 0 to 127.
QString MidiNoteName(int note);
// The number a shown name begins with (its first three characters); -1 when it has none.
int noteFromName(const QString &name);
// The default assignment into all 40 rows: white keys upward from note 36.
void SetDefaultMidiNotes();

// ---- Messages ---------------------------------------------------------------------------------

void MidiIn_NoteOn(std::uint8_t status, std::uint8_t note, std::uint8_t velocity);
void MidiIn_NoteOff(std::uint8_t status, std::uint8_t note, std::uint8_t velocity);
void MidiIn_ProgramChange(std::uint8_t status, std::uint8_t program);
// Time code quarter frames; the chase takes them from here.
void MidiIn_QuarterFrame(std::uint8_t data);
void MidiOutNoteOn(int row);
void MidiOutNoteOff(int row);
void MidiOutProgramChange(int program);
// The last monitor line built.
QString MidiMonitorText();
// Whether a preset pick (a program change among them) waits for the running recall to end.
bool programChangeWaiting();

// ---- Pages and seam ---------------------------------------------------------------------------

class Options;
// Builds the MIDI setup, assign and monitor pages into the dialog's frames and binds them
// (installTriggers adds it to the dialog's page builders).
void buildMidiPages(Options &options);
// The triggers' seam implementation, installed for the program's life (before the settings
// dialog is created: its form load asks for the note names).
void installTriggers();
