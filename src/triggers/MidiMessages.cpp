/*
 * Turns incoming MIDI note and program change messages into channel presses, releases, sound
 * selections and preset recalls, and builds outgoing note and program change messages from the
 * trigger table and the settings. Each incoming handler recovers the 1-based MIDI channel from the
 * status byte, acts on the channel rows whose input side listens on that channel, and then hands a
 * readable line to the monitor. Outgoing channels and notes that lie outside MIDI's ranges are
 * clamped and reported before any byte is built.
 */
#include "triggers/Midi.h"
#include "triggers/MidiPages.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelSound.h"
#include "core/ChannelModel.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/SettingsStore.h"
#include "platform/midi/Midi.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"

#include <algorithm>

namespace {

using K = SettingKey;

// The latest monitor line, kept whether or not the dialog is shown; MidiMonitorText returns it.
QString g_monitorText;

// The monitor collects only while the settings dialog is on screen.
void monitor(const QString &line)
{
    g_monitorText = line;
    const Options *options = loadedOptions();
    if (options && options->isVisible())
        appendMidiMonitorLine(line);
}

QString noteLine(int ch, const char *kind, int note, int velocity)
{
    return QStringLiteral("[Channel: %1] [%2: %3] [Velocity: %4]")
        .arg(ch)
        .arg(QLatin1String(kind))
        .arg(note)
        .arg(velocity);
}

// A row takes part only when its input tick is on and its stored MIDI channel, 1 to 16, equals the
// message's channel.
bool candidate(int r, int ch)
{
    const TriggerTables &t = globals().triggers;
    return t.MidiInEnabled[r] && t.MidiInChannel[r] == ch;
}


// Sound-select: the note picks the row of the channel's list as a recall does.
bool selectSound(int r, int note)
{
    SoundList &list = channelModel().lstSoundlist[r];
    // Offset of the played note from the row's assigned note: with 36 assigned, note 38 picks list
    // row 2, while note 35 gives -1 and is refused, so the caller does not press the channel.
    const int i = note - int(globals().triggers.MidiInNote[r]);
    if (i < 0 || i >= list.ListCount())
        return false;
    if (list.ListIndex != i)
        selectSoundRow(r, i);
    return true;
}

// A value the table holds beyond what a message can carry is clamped, so it never builds
// another status byte.
int clamped(long value, int low, int high, const QString &what)
{
    if (value >= low && value <= high)
        return int(value);
    const int kept = int(std::clamp<long>(value, low, high));
    AddDebugMessage(QStringLiteral("MIDI out: %1 %2 is out of range, %3 sent instead")
                        .arg(what)
                        .arg(value)
                        .arg(kept));
    return kept;
}

void sendNote(int row, bool on)
{
    CHECK_OR(row >= 0 && row < kMidiRows, return);
    const TriggerTables &t = globals().triggers;
    if (!t.MidiOutEnabled[row])
        return;
    const QString where = QStringLiteral(" of row %1").arg(row + 1);
    const int ch = clamped(t.MidiOutChannel[row], 1, 16, QStringLiteral("channel") + where);
    const int note = clamped(t.MidiOutNote[row], 0, 127, QStringLiteral("note") + where);
    // By the MIDI standard the status byte carries channel minus one: channel 1 gives 0x8F + 1 =
    // 0x90 for a note on and 0x7F + 1 = 0x80 for a note off. A note on is sent with velocity 127,
    // a note off with 0.
    midiDevices().MidiOut().send(std::uint8_t((on ? 0x8F : 0x7F) + ch), std::uint8_t(note),
                                 std::uint8_t(on ? 127 : 0));
}

} // namespace

void MidiIn_NoteOn(std::uint8_t status, std::uint8_t note, std::uint8_t velocity)
{
    // Status 0x90 gives channel 1 and 0x9F gives channel 16.
    const int ch = status - 0x8F;
    const bool selects = settingsStore().flag(K::MidiNoteSelectsSound);
    const TriggerTables &t = globals().triggers;
    // Only channel rows are scanned, so the function rows never react to input.
    for (int r = 0; r < kChannelCount; ++r) {
        if (!candidate(r, ch))
            continue;
        // By MIDI convention, a note on with velocity 0 acts as a note off. With sound selection
        // on, any note on the row's channel releases the row, because any note of the list's range
        // may have pressed it.
        if (velocity == 0) {
            if (selects || t.MidiInNote[r] == note)
                releaseChannel(r);
        } else if (selects) {
            if (selectSound(r, note))
                pressChannel(r);
        } else if (t.MidiInNote[r] == note) {
            pressChannel(r);
        }
    }
    monitor(noteLine(ch, "Note on", note, velocity));
}

void MidiIn_NoteOff(std::uint8_t status, std::uint8_t note, std::uint8_t velocity)
{
    const int ch = status - 0x7F;
    const bool selects = settingsStore().flag(K::MidiNoteSelectsSound);
    const TriggerTables &t = globals().triggers;
    for (int r = 0; r < kChannelCount; ++r) {
        if (candidate(r, ch) && (selects || t.MidiInNote[r] == note))
            releaseChannel(r);
    }
    monitor(noteLine(ch, "Note off", note, velocity));
}

void MidiIn_ProgramChange(std::uint8_t status, std::uint8_t program)
{
    const int ch = status - 0xBF;
    const SettingsStore &s = settingsStore();
    // A program number equal to or past the count of scene memory entries is ignored. The monitor
    // line is written in every case.
    if (s.flag(K::ReceivePRGChange) && ch == s.number(K::ProgramChangeChannel)
        && program < sceneMemory().lbx_SceneMemory.items.size()) {
        // Recalled as it stands; during a recall it waits for its end, the latest winning.
        pickPreset(program, kPickWithoutStore);
    }
    monitor(QStringLiteral("[Channel: %1] [Program: %2]").arg(ch).arg(program));
}

void MidiOutNoteOn(int row)
{
    sendNote(row, true);
}

void MidiOutNoteOff(int row)
{
    sendNote(row, false);
}

void MidiOutProgramChange(int program)
{
    const SettingsStore &s = settingsStore();
    if (!s.flag(K::SendPRGChange))
        return;
    const int ch = clamped(s.number(K::ProgramChangeChannel), 1, 16,
                           QStringLiteral("program change channel"));
    // The program number is clamped silently, unlike the channel, which is reported.
    const int value = std::clamp(program, 0, 127);
    midiDevices().MidiOut().send(std::uint8_t(0xBF + ch), std::uint8_t(value));
}

QString MidiMonitorText()
{
    return g_monitorText;
}

bool programChangeWaiting()
{
    return presetPickWaiting();
}
