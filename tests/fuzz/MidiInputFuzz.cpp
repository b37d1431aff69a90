// Feeds arbitrary bytes to the MIDI input as a port delivers them: split into messages by the
// parser, notes to the note handlers, quarter frames to the time code reader with time code
// reception on. Nothing may crash, and the time code count never goes below zero.

#include "FuzzSeeds.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/midi/Midi.h"
#include "support/FakeAudioLib.h"
#include "triggers/Midi.h"
#include "triggers/TimeCode.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A sender's time code: one sequence of eight quarter frames every two frames, 25 fps.
QByteArray timeCode(long first, long frames)
{
    QByteArray bytes;
    for (long n = first; n < first + frames; n += 2) {
        const long h = n / 90000, m = n / 1500 % 60, s = n / 25 % 60, f = n % 25;
        const int pieces[8] = {int(f & 0xF), int(f >> 4), int(s & 0xF), int(s >> 4),
                               int(m & 0xF), int(m >> 4), int(h & 0xF), int(2 | ((h >> 4) & 1))};
        for (int i = 0; i < 8; ++i)
            bytes += {char(0xF1), char((i << 4) | pieces[i])};
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    fuzzseeds::writeIfAsked([] {
        // Notes as the program sends them (note on, program change, note off), then time code.
        return QList<QByteArray>{QByteArray("\x90\x24\x7f\xc0\x07\x80\x59\x00", 8),
                                 QByteArray("\x90\x24\x7f\x26\x40\xf8\x28\x00", 8),
                                 timeCode(75, 40), timeCode(2159990, 30)};
    });
    setAudioLib(std::make_unique<FakeAudioLib>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    resetGlobals();
    resetTransportState();
    resetTimeCode();
    settingsStore().setFlag(SettingKey::UseMTC, true);
    settingsStore().setFlag(SettingKey::UseMIDIIn, true);
    midi::MessageParser parser;
    parser.feed(data, size, [](const midi::ShortMessage &m) {
        switch (m.status & 0xF0) {
        case 0x90:
            MidiIn_NoteOn(m.status, m.data1, m.data2);
            break;
        case 0x80:
            MidiIn_NoteOff(m.status, m.data1, m.data2);
            break;
        default:
            if (m.status == 0xF1)
                MidiIn_QuarterFrame(m.data1);
            break;
        }
        if (m.status < 0x80 || m.data1 > 0x7F || m.data2 > 0x7F)
            std::abort();
    });
    // A count built from quarter frames' pieces is never below the start.
    if (globals().triggers.MTCFrames < 0)
        std::abort();
    return 0;
}
