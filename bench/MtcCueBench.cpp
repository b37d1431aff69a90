// From time code reaching a channel's start cue to the channel starting, over a JACK server:
//   bench_mtc [passes]   (a JACK server must answer; scripts/bench.sh starts a dummy one)
// A test port sends 25 fps time code at its own pace from 00:00:00:00; channel 1 is cued at
// 00:00:02:00. At 00:00:04:00 the code jumps back to the start (the jump stops the channel) and
// runs again, `passes` times (20 unless given). Timed: from the moment the quarter frame that
// completes the cue's frame (piece 0 of the sequence showing 00:00:02:00) left the sender to
// PlayButtonDown for the channel having run. Prints `mtc_cue_error_ms` (median),
// `mtc_cue_error_ms_max` and `mtc_quarter_frame_ms`; the goal is at most two quarter frames.
#include "BenchTone.h"
#include "MtcStream.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/midi/Midi.h"
#include "triggers/Midi.h"
#include "triggers/TimeCode.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr long kCue = 50;           // 00:00:02:00 at 25 fps
constexpr long kPassFrames = 100;   // each pass runs from 00:00:00:00 to 00:00:04:00

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!midi::jackServerAnswers()) {
        std::fprintf(stderr, "bench_mtc: no JACK server answers\n");
        return 1;
    }
    QTemporaryDir dir;
    globals().Language = QStringLiteral("english");
    setAudioLib(audiolib::createOfflineLib({{"Stage", 2, false}}));
    LMA__Start();
    if (!LMA__Channel_Load_Sound(0, writeTone(dir.filePath(QStringLiteral("tone.wav")), 10))) {
        std::fprintf(stderr, "bench_mtc: the sound did not load\n");
        return 1;
    }
    ProgramState &g = globals();
    channelModel().ChannelLoaded[0] = true;
    channelModel().ChannelSoundLength[0] = std::int32_t(LMA__Channel_GetLengthInSamples(0));
    g.triggers.MTCStartCue[0] = kCue;
    resetTimeCode();

    installTriggers();
    const std::string pid = std::to_string(QCoreApplication::applicationPid());
    MtcStream sender("bench_mtc_sender_" + pid);
    if (!sender.ok()) {
        std::fprintf(stderr, "bench_mtc: the sender's port could not be made\n");
        return 1;
    }
    MidiDevices &devices = midiDevices();
    const QString client = QStringLiteral("bench_mtc_prog_%1").arg(QString::fromStdString(pid));
    devices.setDrivers(midi::makeSystemInput(client), midi::makeSystemOutput(client));
    devices.GetMidiInDevices();
    const int entry = int(devices.inList().entries.indexOf(QString::fromStdString(sender.port())));
    devices.cmbMidiIn_Click(entry, true);
    settingsStore().setFlag(SettingKey::UseMIDIIn, true);
    settingsStore().setFlag(SettingKey::UseMTC, true);
    if (entry <= 0 || devices.MidiIN().state() != midi::Started) {
        std::fprintf(stderr, "bench_mtc: the program's input did not open\n");
        return 1;
    }
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (sender.connected())
            wait.quit();
    });
    poll.start(5);
    wait.exec();
    poll.stop();

    // Every pass the same frames; the cue's frame is completed by piece 0 of its sequence.
    std::vector<std::uint8_t> data;
    for (int p = 0; p < passes; ++p) {
        for (long frame = 0; frame < kPassFrames; frame += 2)
            MtcStream::appendSequence(data, frame, 1);
    }
    const std::size_t perPass = std::size_t(kPassFrames / 2 * 8);
    const std::size_t cuePiece = std::size_t(kCue / 2 * 8);

    // Stand-in for the main window's handler: quarter frames to the decoder, and the moment
    // the chase has started the channel.
    std::vector<double> errors;
    std::vector<std::uint64_t> startedAt(std::size_t(passes), 0);
    std::size_t handled = 0;
    QObject::connect(&devices, &MidiDevices::MidiIN_Message, [&] {
        midi::MidiInput &in = devices.MidiIN();
        while (in.messageCount() > 0) {
            const midi::ShortMessage m = in.message();
            in.removeMessage();
            if (m.status != 0xF1)
                continue;
            const bool before = LMA__Channel_IsPlaying(0);
            MidiIn_QuarterFrame(m.data1);
            const std::size_t pass = handled / perPass;
            ++handled;
            if (!before && LMA__Channel_IsPlaying(0) && pass < startedAt.size()
                && startedAt[pass] == 0)
                startedAt[pass] = jack_get_time();
        }
    });
    sender.play(data, 25.0);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &wait, [&] {
        if (sender.finished())
            wait.quit();
    });
    done.start(20);
    wait.exec();
    // What is still on its way.
    QTimer::singleShot(200, &wait, &QEventLoop::quit);
    wait.exec();

    int missed = 0;
    for (int p = 0; p < passes; ++p) {
        const std::uint64_t sent = sender.sentAt(std::size_t(p) * perPass + cuePiece);
        if (startedAt[std::size_t(p)] == 0 || sent == 0) {
            ++missed;
            continue;
        }
        errors.push_back((double(startedAt[std::size_t(p)]) - double(sent)) / 1000.0);
    }
    if (errors.empty()) {
        std::fprintf(stderr, "bench_mtc: the channel never started\n");
        return 1;
    }
    std::sort(errors.begin(), errors.end());
    std::printf("mtc_cue_error_ms: %.3f\n", errors[errors.size() / 2]);
    std::printf("mtc_cue_error_ms_max: %.3f\n", errors.back());
    std::printf("mtc_quarter_frame_ms: %.3f\n", 1000.0 / 25.0 / 4.0);
    std::printf("jack_period_ms: %.3f\n", sender.periodMs());
    std::printf("mtc_passes_missed: %d\n", missed);
    devices.MIDI_In_Stop();
    LMA__Shutdown();
    return 0;
}
