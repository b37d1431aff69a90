/*
 * Keeps one shared list of the 128 MIDI note names, each led by its number, and fills the trigger
 * table with a default assignment. The list starts in the offset form, and FillMidiNoteNames
 * replaces it. The table and the grid store plain numbers, which noteFromName reads back out of a
 * name.
 */
#include "triggers/Midi.h"
#include "triggers/MidiPages.h"

#include "core/ProgramState.h"

namespace {

QStringList buildNames(bool offset)
{
    static const char *const kLetters[12] = {"C", "C#", "D", "D#", "E", "F",
                                             "F#", "G", "G#", "A", "A#", "B"};
    // With the offset, note 60 reads " 60 = C3" (60 / 12 = 5, minus 2); without it, the same note
    // reads " 60 = C5".
    const int base = offset ? -2 : 0;
    QStringList list;
    list.reserve(128);
    for (int n = 0; n < 128; ++n) {
        list << QStringLiteral("%1 = %2%3")
                    .arg(n, 3)
                    .arg(QLatin1String(kLetters[n % 12]))
                    .arg(base + n / 12);
    }
    return list;
}

QStringList &names()
{
    static QStringList list = buildNames(true);
    return list;
}

} // namespace

QStringList FillMidiNoteNames(bool offset)
{
    names() = buildNames(offset);
    return names();
}

const QStringList &MidiNoteNames()
{
    return names();
}

QString MidiNoteName(int note)
{
    return note >= 0 && note < 128 ? names().at(note) : QString();
}

int noteFromName(const QString &name)
{
    bool ok = false;
    // The number is padded to three places, so " 60 = C3" gives 60. A name without a leading
    // number gives -1.
    const int note = name.left(3).trimmed().toInt(&ok);
    return ok ? note : -1;
}

void SetDefaultMidiNotes()
{
    TriggerTables &t = globals().triggers;
    int note = 36;
    for (int r = 0; r < kMidiRows; ++r) {
        // Sharps are skipped, so from 36 the rows get 36, 38, 40, 41 and so on, white keys only.
        if (MidiNoteName(note).contains(QLatin1Char('#')))
            ++note;
        const bool channelRow = r < kChannelCount;
        // The function rows are sent only; their input side stays empty.
        t.MidiInNote[r] = channelRow ? note : 0;
        t.MidiInChannel[r] = channelRow ? 1 : 0;
        t.MidiInEnabled[r] = channelRow;
        t.MidiOutNote[r] = note;
        t.MidiOutChannel[r] = 1;
        t.MidiOutEnabled[r] = true;
        ++note;
    }
    midiTableShown();
}
