/*
 * Owns the program's MIDI input and output and keeps them in step with the settings store: the
 * saved device names, the two on/off switches, the time code flag and the note name settings each
 * run a handler registered in bindSettings. Device lists are rebuilt from the drivers' ports, and
 * a selection reopens a direction whose switch is on. An open that fails sets the switch back off,
 * which runs the switch handler again. The devices' own signals are re-emitted as MidiDevices
 * signals, so listeners stay connected when setDrivers replaces the devices.
 */
#include "triggers/MTCCues.h"
#include "triggers/Midi.h"
#include "triggers/MidiPages.h"
#include "triggers/PageText.h"
#include "triggers/TimeCode.h"

#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/midi/Midi.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

namespace {

using K = SettingKey;

// Made by the first midiDevices() call; resetMidiDevices keeps this same instance.
MidiDevices *g_devices = nullptr;

// Any failure to open is the "device not accessible" case.
void showNotAccessible()
{
    // The driver's failure text is not shown; every open failure gives this one message.
    ui::message(
        QCoreApplication::translate("MidiDevices", "No access to the selected MIDI device!") +
            QStringLiteral("\r\n") +
            QCoreApplication::translate("MidiDevices", "(Device/cable not connected?)"),
        QCoreApplication::translate("MidiDevices", "MIDI Device Error"), ui::Icon::Critical);
}

void relabelChannels()
{
    for (int c = 0; c < kChannelCount; ++c)
        seams().mainWindow().LabelChannel(c);
}

void fillList(MidiDeviceList &list, const QStringList &ports)
{
    list.entries = QStringList{kNoMidiDevice} + ports;
}

} // namespace

MidiDevices::MidiDevices()
{
    const QString client = QCoreApplication::applicationName().isEmpty()
                               ? QStringLiteral("Lumora")
                               : QCoreApplication::applicationName();
    // connectDevices must run after both objects exist because it connects to them; bindSettings
    // runs only here, since the store handlers capture this and outlive setDrivers.
    m_in = std::make_unique<midi::MidiInput>(midi::makeSystemInput(client));
    m_out = std::make_unique<midi::MidiOutput>(midi::makeSystemOutput(client));
    connectDevices();
    bindSettings();
}

MidiDevices::~MidiDevices() = default;

void MidiDevices::setDrivers(std::unique_ptr<midi::InputDriver> in,
                             std::unique_ptr<midi::OutputDriver> out)
{
    m_in = std::make_unique<midi::MidiInput>(std::move(in));
    m_out = std::make_unique<midi::MidiOutput>(std::move(out));
    m_inList = MidiDeviceList{};
    m_outList = MidiDeviceList{};
    connectDevices();
    emit listsChanged();
}

void MidiDevices::connectDevices()
{
    connect(m_in.get(), &midi::MidiInput::messagesWaiting, this, &MidiDevices::MidiIN_Message);
    connect(m_in.get(), &midi::MidiInput::dropped, this, &MidiDevices::midiIN_Dropped);
    // A direction the device left is switched off before anyone hears of it.
    connect(m_in.get(), &midi::MidiInput::error, this, [this](int code, const QString &text) {
        if (m_in->state() == midi::Closed)
            settingsStore().setFlag(K::UseMIDIIn, false);
        emit midiIN_Error(code, text);
    });
    connect(m_out.get(), &midi::MidiOutput::error, this, [this](int code, const QString &text) {
        if (m_out->state() == midi::Closed)
            settingsStore().setFlag(K::UseMIDIOut, false);
        emit MidiOut_Error(code, text);
    });
    connect(m_out.get(), &midi::MidiOutput::sent, this, &MidiDevices::MidiOut_MessageSent);
}

int MidiDevices::portIndex(bool input) const
{
    // The list may be older than the ports: the entry's own place when it still holds that
    // name, else the first port of that name.
    const MidiDeviceList &list = input ? m_inList : m_outList;
    const QString name = list.entries.value(list.selected);
    const QStringList ports = input ? m_in->ports() : m_out->ports();
    if (ports.value(list.selected - 1) == name)
        return list.selected - 1;
    return int(ports.indexOf(name));
}

void MidiDevices::bindSettings()
{
    SettingsStore &s = settingsStore();
    s.onChanged(K::MidiInDevice, this, [this] { selectSavedDevice(true); });
    s.onChanged(K::MidiOutDevice, this, [this] { selectSavedDevice(false); });
    s.onChanged(K::UseMIDIIn, this, [this] { switchChanged(true); });
    s.onChanged(K::UseMIDIOut, this, [this] { switchChanged(false); });
    s.onChanged(K::UseMTC, this, [this] { SetMTCReception(); });
    s.onChanged(K::MidiNoteDisplay, this, [] { relabelChannels(); });
    s.onChanged(K::MidiNoteOffset, this, [] {
        FillMidiNoteNames(settingsStore().flag(K::MidiNoteOffset));
        // The names are rebuilt before midiNoteNamesShown is called, so what it shows uses the new
        // offset.
        midiNoteNamesShown();
    });
}

void MidiDevices::GetMidiInDevices()
{
    fillList(m_inList, m_in->ports());
    cmbMidiIn_Click(0, false);
}

void MidiDevices::GetMidiOutDevices()
{
    fillList(m_outList, m_out->ports());
    cmbMidiOut_Click(0, false);
}

void MidiDevices::MIDI_In_Start()
{
    if (m_in->state() >= midi::Started || m_inList.selected <= 0)
        return;
    const QString failure = m_in->open(portIndex(true));
    if (!failure.isEmpty()) {
        showNotAccessible();
        return;
    }
    // The MIDI active sensing (0xFE) and timing clock (0xF8) bytes are filtered out, so they never
    // reach the input queue.
    m_in->setFilter(0xFE, true);
    m_in->setFilter(0xF8, true);
    // Each new open re-applies the quarter frame filter, the sync loss and the watchdog from the
    // UseMTC flag.
    SetMTCReception();
}

void MidiDevices::MIDI_Out_Start()
{
    if (m_out->state() >= midi::Started || m_outList.selected <= 0)
        return;
    const QString failure = m_out->open(portIndex(false));
    if (!failure.isEmpty()) {
        AddDebugMessage(QStringLiteral("Midi Out Error 380 (Device not accessible)"), false);
        showNotAccessible();
    }
}

void MidiDevices::MIDI_In_Stop()
{
    m_in->close();
}

void MidiDevices::MIDI_Out_Stop()
{
    m_out->close();
}

void MidiDevices::SetMTCReception()
{
    const bool on = settingsStore().flag(K::UseMTC);
    if (!on)
        StopMTCStartedChannels();
    loseTimeCodeSync();
    // 0xF1 is the time code quarter frame status: UseMTC off sets the filter true, so quarter
    // frames are dropped.
    m_in->setFilter(0xF1, !on);
    setMTCWatchdog(on);
}

void MidiDevices::cmbMidiIn_Click(int entry, bool picked)
{
    // An entry outside the list changes nothing, neither the selection nor the store.
    if (entry < 0 || entry >= m_inList.entries.size())
        return;
    m_inList.selected = entry;
    SettingsStore &s = settingsStore();
    if (picked)
        s.setText(K::MidiInDevice, m_inList.entries.at(entry));
    if (entry > 0) {
        m_inList.switchEnabled = true;
        emit listsChanged();
        if (s.flag(K::UseMIDIIn)) {
            // The stop is needed because MIDI_In_Start returns early while the old port is still
            // started.
            MIDI_In_Stop();
            MIDI_In_Start();
            // A device that does not open leaves the switch off, never showing it open.
            if (m_in->state() == midi::Closed)
                s.setFlag(K::UseMIDIIn, false);
        }
        return;
    }
    m_inList.switchEnabled = false;
    emit listsChanged();
    // The explicit stop closes the input even when the flag was already off.
    s.setFlag(K::UseMIDIIn, false);
    MIDI_In_Stop();
}

void MidiDevices::cmbMidiOut_Click(int entry, bool picked)
{
    if (entry < 0 || entry >= m_outList.entries.size())
        return;
    m_outList.selected = entry;
    SettingsStore &s = settingsStore();
    if (picked)
        s.setText(K::MidiOutDevice, m_outList.entries.at(entry));
    if (entry > 0) {
        m_outList.switchEnabled = true;
        emit listsChanged();
        if (s.flag(K::UseMIDIOut)) {
            MIDI_Out_Stop();
            MIDI_Out_Start();
            if (m_out->state() == midi::Closed)
                s.setFlag(K::UseMIDIOut, false);
        }
        return;
    }
    m_outList.switchEnabled = false;
    emit listsChanged();
    s.setFlag(K::UseMIDIOut, false);
    MIDI_Out_Stop();
}

void MidiDevices::cmbMidiIn_DropDown()
{
    // Example: two ports listed (three entries) and a driver that now reports three re-list the
    // entries. A device swapped for another at the same count is not re-listed.
    if (m_in->deviceCount() != m_inList.entries.size() - 1)
        GetMidiInDevices();
}

void MidiDevices::cmbMidiOut_DropDown()
{
    if (m_out->deviceCount() != m_outList.entries.size() - 1)
        GetMidiOutDevices();
}

void MidiDevices::selectSavedDevice(bool input)
{
    // The last entry of that name; a name not listed leaves the list (and the store) alone.
    const MidiDeviceList &list = input ? m_inList : m_outList;
    const QString name = settingsStore().text(input ? K::MidiInDevice : K::MidiOutDevice);
    if (name.isEmpty())
        return;
    // With duplicate names, the last entry of that name wins.
    const int entry = int(list.entries.lastIndexOf(name));
    if (entry < 0)
        return;
    // picked is false, so the store is not written back to the key whose change started this
    // handler.
    if (input)
        cmbMidiIn_Click(entry, false);
    else
        cmbMidiOut_Click(entry, false);
}

void MidiDevices::switchChanged(bool input)
{
    SettingsStore &s = settingsStore();
    const K key = input ? K::UseMIDIIn : K::UseMIDIOut;
    if (s.flag(key)) {
        if (input)
            MIDI_In_Start();
        else
            MIDI_Out_Start();
        const int state = input ? m_in->state() : m_out->state();
        if (state == midi::Closed) {
            s.setFlag(key, false); // runs this handler again, which closes
            return;
        }
    } else if (input) {
        MIDI_In_Stop();
    } else {
        MIDI_Out_Stop();
    }
    // Only a switch that stays where it was set reaches this line; the early return leaves
    // relabelling to the handler that setFlag runs again.
    relabelChannels();
}

MidiDevices &midiDevices()
{
    if (!g_devices)
        g_devices = new MidiDevices;
    return *g_devices;
}

void resetMidiDevices()
{
    MidiDevices &d = midiDevices();
    d.MIDI_In_Stop();
    d.MIDI_Out_Stop();
    d.GetMidiInDevices();
    d.GetMidiOutDevices();
}
