// From a note sent by another program's port to the channel playing, over a JACK server:
//   bench_midi   (a JACK server must answer; scripts/bench.sh starts a dummy one)
// A test port sends 200 note-ons, one at a time; the program's input takes each through the
// ring and the UI thread's handler to PlayButtonDown on the offline engine. Prints
// `midi_note_to_play_ms` (median), `midi_note_to_play_ms_max` and `jack_period_ms`.
#include "BenchStage.h"
#include "BenchTone.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/midi/Midi.h"
#include "triggers/Midi.h"

#include <rtmidi/RtMidi.h>

#include <jack/jack.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double periodMs()
{
    jack_client_t *client = jack_client_open("bench_midi_period", JackNoStartServer, nullptr);
    if (!client)
        return 0;
    const double ms = 1000.0 * jack_get_buffer_size(client) / jack_get_sample_rate(client);
    jack_client_close(client);
    return ms;
}

void quiet(RtMidiError::Type, const std::string &, void *) {}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    if (!midi::jackServerAnswers()) {
        std::fprintf(stderr, "bench_midi: no JACK server answers\n");
        return 1;
    }
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_midi"))
        return 1;
    if (!LMA__Channel_Load_Sound(0, writeTone(dir.filePath(QStringLiteral("tone.wav")), 5))) {
        std::fprintf(stderr, "bench_midi: the sound did not load\n");
        return 1;
    }
    channelModel().ChannelLoaded[0] = true;

    installTriggers();
    FillMidiNoteNames(true);
    SetDefaultMidiNotes();
    const std::string peerName = "bench_peer_" + std::to_string(QCoreApplication::applicationPid());
    RtMidiOut peer(RtMidi::UNIX_JACK, peerName);
    peer.setErrorCallback(quiet);
    peer.openVirtualPort("out");
    MidiDevices &devices = midiDevices();
    const QString client = QStringLiteral("bench_prog_%1").arg(QCoreApplication::applicationPid());
    devices.setDrivers(midi::makeSystemInput(client), midi::makeSystemOutput(client));
    devices.GetMidiInDevices();
    const int entry = int(devices.inList().entries.indexOf(QString::fromStdString(peerName + ":out")));
    devices.cmbMidiIn_Click(entry, true);
    settingsStore().setFlag(SettingKey::UseMIDIIn, true);
    if (entry <= 0 || devices.MidiIN().state() != midi::Started) {
        std::fprintf(stderr, "bench_midi: the program's input did not open\n");
        return 1;
    }

    // Stand-in for the main window's handler: each note-on to the trigger table, and the
    // moment the channel plays.
    Clock::time_point sentAt;
    std::vector<double> latencies;
    int handled = 0;
    QEventLoop loop;
    QObject::connect(&devices, &MidiDevices::MidiIN_Message, [&] {
        midi::MidiInput &in = devices.MidiIN();
        while (in.messageCount() > 0) {
            const midi::ShortMessage m = in.message();
            in.removeMessage();
            if ((m.status & 0xF0) == 0x90) {
                MidiIn_NoteOn(m.status, m.data1, m.data2);
                ++handled;
            }
        }
        if (LMA__Channel_IsPlaying(0)) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
            loop.quit();
        }
    });
    const unsigned char note[3] = {0x90, 36, 100};
    // A client late for its cycle loses that cycle's events on a loaded machine: such a note
    // is counted, not timed.
    int lost = 0;
    for (int i = 0; i < 200 + lost && lost < 20; ++i) {
        const std::size_t before = latencies.size();
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(1000);
        sentAt = Clock::now();
        peer.sendMessage(note, 3);
        loop.exec();
        if (latencies.size() == before)
            ++lost;
        SoundStopImmediate(0);
    }
    if (latencies.size() < 200) {
        std::fprintf(stderr, "bench_midi: %d notes did not reach the channel\n", lost);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("midi_note_to_play_ms: %.3f\n", latencies[latencies.size() / 2]);
    std::printf("midi_note_to_play_ms_max: %.3f\n", latencies.back());
    std::printf("jack_period_ms: %.3f\n", periodMs());
    std::printf("midi_notes_lost: %d\n", lost);
    std::printf("midi_notes_handled: %d\n", handled);
    devices.MIDI_In_Stop();
    LMA__Shutdown();
    return 0;
}
