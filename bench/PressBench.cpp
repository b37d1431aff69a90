// A press against paplay on the sound server: F1 on the real main window (offscreen) with the
// program's own devices, and paplay of the same file, each timed from the key event or the
// start of paplay to the first sound on the monitor of the server's default sink. Ten of each,
// interleaved, each after a pause as a show has between cues. Prints `name: value` lines:
//   press_to_sound_ms          the press with nothing playing, the median
//   busy_press_to_sound_ms     the press while channel 2 plays on the same device, the median
//   paplay_to_sound_ms         paplay, the median (goal: both presses are heard first)
//   stop_to_silence_ms         Escape with channel 1 playing, to the first 5 ms below 70 % of
//                              its level, the median
//   paplay_kill_to_silence_ms  paplay killed while it plays, the same
//   pause_to_silence_ms        F1 again with channel 1 playing in Pause mode, the same
//   level_change_ms            the channel strip's fader taken from 100 to 30 with channel 1
//                              playing, to the first 5 ms below 70 % of its level, the median
//   plays_with_gap             of 40 plays, each of a 30 s tone on a fresh start of the program
//                              (F1 on its main window), those whose sound broke off and came
//                              back on the monitor (LUMORA_BENCH_GAP_SECONDS: another length)
// The cue sounds on the left; channel 2's sound, on the right only, leaves the left silent. An
// argument is added to every name (scripts/bench.sh gives "_pipewire" on PipeWire's server).
// Needs a running PulseAudio server (scripts/bench.sh starts a private one with a null sink).
//
// With --from-silence [suffix], the audio library alone on the server's sink, in one run:
//   plays_from_silence_dead    of 100 plays of a 3 s sound, each from silence (the server's
//                              stream asleep), those not heard to their end on the monitor
//                              (LUMORA_BENCH_SILENCE_PLAYS: another number of plays)
// With --pipe-sink <pipe> [suffix], the audio library alone on a pipe sink (which gives back
// nothing it has taken), what it plays read from its pipe: 30 cues started and stopped over a
// bed that plays on (LUMORA_BENCH_PIPE_CUES: another number), each sound telling its frames by
// its level:
//   cut_starts_pipe_sink           the cues heard from a later frame than their first
//   stops_without_ramp_pipe_sink   the cues that fell silent in a step, not over their ramp
//   bed_frames_skipped_pipe_sink   the bed's frames never heard, where it jumped ahead
//   bed_frames_repeated_pipe_sink  the bed's frames heard twice, where it went back
//   bed_silences_pipe_sink         the times the bed fell silent and came back
//   dry_runs_pipe_sink             the times the library said its stream had run dry
#include "BenchCue.h"
#include "BenchStage.h"
#include "core/ChannelModel.h"
#include "support/PipeReader.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"
#include "platform/audiolib/SoundServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QSlider>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr int kReadFrames = 32; // the recording's resolution: well under a millisecond
constexpr float kLoud = 0.01f;
constexpr auto kQuietBefore = std::chrono::milliseconds(600);
constexpr auto kNoSound = std::chrono::seconds(3);
constexpr auto kSounding = std::chrono::milliseconds(300); // before a stop
constexpr double kQuietMs = 5;
constexpr float kFallen = 0.7f; // of the level: the sound has fallen

// The sink's monitor, read in small pieces on a thread of its own: each piece is stamped when
// it arrives, and the first loud sample of it is dated back from there.
class MonitorRecorder
{
public:
    // `fragmentFrames`: how much the server gathers before it sends; the timing figures need
    // the smallest, which holds PipeWire's graph to that small a quantum as long as it records.
    bool open(int rate, std::string &why, int fragmentFrames = kReadFrames)
    {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = static_cast<std::uint32_t>(rate);
        spec.channels = 2;
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(fragmentFrames) * 8;
        int error = 0;
        m_simple = pa_simple_new(nullptr, "bench_press", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                 "monitor", &spec, nullptr, &attributes, &error);
        if (!m_simple) {
            why = pa_strerror(error);
            return false;
        }
        m_rate = rate;
        // Silence counts from the first piece on.
        m_lastLoud.store(Clock::time_point::max().time_since_epoch().count());
        m_thread = std::thread([this] { run(); });
        return true;
    }

    ~MonitorRecorder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_simple)
            pa_simple_free(m_simple);
    }

    // The monitor has been recorded, and silent, for `quiet`.
    bool quietFor(Clock::duration quiet) const
    {
        const Clock::rep last = m_lastLoud.load();
        return last != Clock::time_point::max().time_since_epoch().count() &&
               Clock::now() - Clock::time_point(Clock::duration(last)) > quiet;
    }

    void arm() { m_heard.store(0); }
    // From now on, each return of the sound after it broke off counts as a gap.
    void armGaps()
    {
        m_gaps.store(0);
        m_gapCountAsked.store(true);
    }
    int gaps() const { return m_gaps.load(); }
    // From now on, the start of the first kQuietMs below kFallen of the level heard last.
    void armQuiet()
    {
        m_quietAt.store(0);
        m_quietLevel.store(m_level.load() * kFallen);
    }
    std::optional<Clock::time_point> quiet() const
    {
        const auto at = m_quietAt.load();
        if (at == 0)
            return std::nullopt;
        return Clock::time_point(Clock::duration(at));
    }

    // When the last loud piece arrived; nothing before the first.
    std::optional<Clock::time_point> lastLoud() const
    {
        const Clock::rep last = m_lastLoud.load();
        if (last == Clock::time_point::max().time_since_epoch().count())
            return std::nullopt;
        return Clock::time_point(Clock::duration(last));
    }

    // When the first loud sample since arm() sounded, once it has.
    std::optional<Clock::time_point> heard() const
    {
        const auto at = m_heard.load();
        if (at == 0)
            return std::nullopt;
        return Clock::time_point(Clock::duration(at));
    }

private:
    void run()
    {
        std::vector<float> piece(kReadFrames * 2);
        int error = 0;
        while (!m_stop) {
            if (pa_simple_read(m_simple, piece.data(), piece.size() * sizeof(float), &error) < 0)
                return;
            const Clock::time_point arrived = Clock::now();
            Clock::rep never = Clock::time_point::max().time_since_epoch().count();
            m_lastLoud.compare_exchange_strong(never, arrived.time_since_epoch().count());
            const auto dated = [&](int i) {
                return arrived -
                       std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(double(kReadFrames - i) / m_rate));
            };
            countGaps(piece);
            const float fallen = m_quietLevel.load();
            for (int i = 0; i < kReadFrames; ++i) {
                const float level = std::fabs(piece[std::size_t(i) * 2]);
                if (fallen <= 0 || m_quietAt.load() != 0) {
                    m_level.store(std::max(level, m_level.load() * 0.999f));
                    m_quietRun = 0;
                    continue;
                }
                if (level >= fallen) {
                    m_quietRun = 0;
                } else if (m_quietRun++ == 0) {
                    m_quietFrom = dated(i);
                } else if (m_quietRun >= kQuietMs * m_rate / 1000) {
                    m_quietAt.store(m_quietFrom.time_since_epoch().count());
                    m_quietLevel.store(0);
                }
            }
            for (int i = 0; i < kReadFrames; ++i) {
                if (std::fabs(piece[std::size_t(i) * 2]) < kLoud)
                    continue;
                const auto sounded =
                    arrived - std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(double(kReadFrames - i) / m_rate));
                m_lastLoud.store(arrived.time_since_epoch().count());
                Clock::rep none = 0;
                m_heard.compare_exchange_strong(none, sounded.time_since_epoch().count());
                break;
            }
        }
    }

    void countGaps(const std::vector<float> &piece)
    {
        // A new play: what the last one did (its end) is no gap of this one.
        if (m_gapCountAsked.exchange(false))
            m_sounded = m_broken = false;
        for (int i = 0; i < kReadFrames; ++i) {
            const bool loud = std::fabs(piece[std::size_t(i) * 2]) >= kLoud;
            if (loud && m_broken)
                m_gaps.fetch_add(1);
            if (loud)
                m_sounded = true;
            m_broken = m_sounded && !loud;
        }
    }

    pa_simple *m_simple = nullptr;
    int m_rate = 48000;
    std::atomic<bool> m_gapCountAsked{false}; // armGaps() asked for a fresh count
    std::atomic<int> m_gaps{0};
    bool m_sounded = false; // since armGaps()
    bool m_broken = false;  // the sound fell silent after it had come
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_lastLoud{0};
    std::atomic<Clock::rep> m_heard{0};
    std::atomic<float> m_level{0};      // the left's recent peak
    std::atomic<float> m_quietLevel{0}; // below it is quiet; 0 = not asked
    std::atomic<Clock::rep> m_quietAt{0};
    int m_quietRun = 0;
    Clock::time_point m_quietFrom;
};

// Runs the event loop until `done` holds; false when `limit` passed first.
bool spinUntil(const std::function<bool()> &done, Clock::duration limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

// From `trigger` to the first sound, in ms; nothing when none came.
std::optional<double> timeToSound(MonitorRecorder &recorder, const std::function<void()> &trigger)
{
    if (!spinUntil([&] { return recorder.quietFor(kQuietBefore); }, 2 * kNoSound))
        return std::nullopt;
    recorder.arm();
    const Clock::time_point start = Clock::now();
    trigger();
    if (!spinUntil([&] { return recorder.heard().has_value(); }, kNoSound))
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*recorder.heard() - start).count();
}

// From `trigger` to the sound's fall, with the sound going; nothing when it did not fall.
std::optional<double> timeToSilence(MonitorRecorder &recorder, const std::function<void()> &trigger)
{
    recorder.arm();
    if (!spinUntil([&] { return recorder.heard().has_value(); }, kNoSound))
        return std::nullopt;
    spinUntil([] { return false; }, kSounding);
    recorder.armQuiet();
    const Clock::time_point start = Clock::now();
    trigger();
    if (!spinUntil([&] { return recorder.quiet().has_value(); }, kNoSound))
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*recorder.quiet() - start).count();
}

// A series of measurements under one name: its median once all came, else why not.
struct Figure
{
    explicit Figure(std::string figureName)
        : name(std::move(figureName))
    {}

    std::string name;
    std::vector<double> values;
    std::string missing;

    void take(const std::optional<double> &value, int run, const char *what)
    {
        if (value)
            values.push_back(*value);
        else if (missing.empty())
            missing = std::string(what) + " " + std::to_string(run) + " did not come";
    }
    void print(const std::string &suffix) const;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Figure::print(const std::string &suffix) const
{
    if (values.size() == kRuns)
        std::printf("%s%s: %.1f\n", name.c_str(), suffix.c_str(), median(values));
    else
        std::printf("%s%s: skipped (%s)\n", name.c_str(), suffix.c_str(),
                    missing.empty() ? "the run stopped early" : missing.c_str());
}

const char *const kFigures[] = {"press_to_sound_ms",         "busy_press_to_sound_ms",
                                "paplay_to_sound_ms",        "stop_to_silence_ms",
                                "paplay_kill_to_silence_ms", "pause_to_silence_ms",
                                "level_change_ms",           "plays_with_gap"};

void skipAll(const std::string &suffix, const std::string &why)
{
    for (const char *name : kFigures)
        std::printf("%s%s: skipped (%s)\n", name, suffix.c_str(), why.c_str());
}

constexpr int kGapPlays = 40;
const char *const kPlayOnce = "--play-once";

int gapSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LUMORA_BENCH_GAP_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

// The program started afresh: its devices opened, the tone loaded on channel 1, F1 on the main
// window, and the tone played to its end.
int playOnce()
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    settingsStore().resetToDefaults();
    globals().Language = QStringLiteral("english");
    setAudioLib(audiolib::createPortAudioLib());
    LMA__Start();
    if (lmaEngine().DeviceCount < 1)
        return 2;
    MainForm form;
    EngineEvents engineEvents;
    form.show();
    QCoreApplication::processEvents();
    if (!loadCueOnChannelOne(form, dir, "bench_press", gapSeconds()))
        return 3;
    QListWidget *list = form.panel(0).lstSoundlist;
    list->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(list, &release);
    spinUntil([] { return false; }, std::chrono::milliseconds(gapSeconds() * 1000 + 500));
    LMA__Shutdown();
    return 0;
}

// Of kGapPlays plays, each by a fresh start of this program, those with a gap on the monitor;
// nothing, with the reason, when a play did not come. The monitor is recorded in fragments of
// 100 ms, as a meter would: recorded in the timing figures' fragments of 32 frames, PipeWire's
// graph runs at a quantum that small, and paplay's sound too broke off there for 256 frames in
// most plays of 10 s.
std::optional<int> playsWithGap(int rate, const char *self, std::string &why)
{
    MonitorRecorder recorder;
    if (!recorder.open(rate, why, rate / 10)) {
        why = "the sink's monitor cannot be recorded: " + why;
        return std::nullopt;
    }
    int broken = 0;
    for (int play = 1; play <= kGapPlays; ++play) {
        if (!spinUntil([&] { return recorder.quietFor(kQuietBefore); }, 2 * kNoSound)) {
            why = "the monitor did not fall silent before play " + std::to_string(play);
            return std::nullopt;
        }
        recorder.arm();
        recorder.armGaps();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(self), {QString::fromLatin1(kPlayOnce)});
        const bool ended = child.waitForFinished((gapSeconds() + 30) * 1000);
        if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
            !recorder.heard()) {
            child.kill();
            child.waitForFinished(2000);
            why = "play " + std::to_string(play) + " did not sound";
            return std::nullopt;
        }
        if (recorder.gaps() > 0)
            ++broken;
    }
    return broken;
}

// ---- The audio library alone on the sound server's sink.

// A sound of `frames` frames as 32-bit float WAV at `rate`, `sample(frame)` on the left (side 0),
// the right (side 1) or both (-1); the path, empty when it could not be written.
QString writeFloatWav(const QString &path, int rate, int frames, int side,
                      const std::function<float(int)> &sample)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    const auto bytes = static_cast<quint32>(frames) * 8;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(3) << quint16(2) << quint32(rate) << quint32(rate * 8)
        << quint16(8) << quint16(32);
    out.writeRawData("data", 4);
    out << bytes;
    for (int i = 0; i < frames; ++i) {
        const float value = sample(i);
        out << (side == 1 ? 0.0f : value) << (side == 0 ? 0.0f : value);
    }
    return out.status() == QDataStream::Ok ? path : QString();
}

// A sound whose every sample tells its frame: its level rises from 0.1 to 0.5 over the sound,
// its sign alternating.
struct CodedSound
{
    int length;
    float sample(int f) const
    {
        const double level = 0.1 + 0.4 * f / (length - 1);
        return static_cast<float>(f % 2 ? level : -level);
    }
    // The frame `heard` tells, to a fraction of a frame where the level's steps are that fine.
    double at(float heard) const { return (std::fabs(heard) - 0.1) / 0.4 * (length - 1); }
    int frameOf(float heard) const { return static_cast<int>(std::lround(at(heard))); }
};

// Where a coded sound playing on one side broke its run of frames, each frame heard told from
// the one heard before: frames it skipped, frames it played again, and the times it fell
// silent and came back (the sink ran dry).
struct Breaks
{
    long skipped = 0;
    long repeated = 0;
    int silences = 0;
};

Breaks breaksOf(const CodedSound &sound, const std::vector<float> &samples, int side)
{
    Breaks breaks;
    std::optional<double> last;
    bool silent = false;
    for (std::size_t f = 0; 2 * f + 1 < samples.size(); ++f) {
        const float heard = samples[2 * f + static_cast<std::size_t>(side)];
        if (std::fabs(heard) <= 0.05f) {
            silent = last.has_value();
            continue;
        }
        const double now = sound.at(heard);
        if (last) {
            const long step = std::lround(now - *last);
            breaks.skipped += std::max(step - 1, 0L);
            breaks.repeated += std::max(1 - step, 0L);
            breaks.silences += silent;
        }
        last = now;
        silent = false;
    }
    return breaks;
}

// The library with the sound server's own device open at its sink's rate, or why not.
struct ServerDevice
{
    std::unique_ptr<audiolib::AudioLib> lib;
    int device = 0;
    int rate = 0;
    std::string why;

    bool open()
    {
        rate = audiolib::soundServerRate();
        if (rate == 0) {
            why = "no PulseAudio server answers";
            return false;
        }
        lib = audiolib::createPortAudioLib();
        for (const audiolib::DeviceInfo &info : lib->devices()) {
            if (info.name == "pulse")
                device = info.number;
        }
        if (device == 0) {
            why = "no \"pulse\" device is listed";
            return false;
        }
        if (const audiolib::Status opened = lib->openDevice(device, 0, 0); !opened) {
            why = "the device did not open: " + opened.text();
            return false;
        }
        return true;
    }
};

int silencePlays()
{
    bool ok = false;
    const int plays = qEnvironmentVariableIntValue("LUMORA_BENCH_SILENCE_PLAYS", &ok);
    return ok && plays > 0 ? plays : 100;
}

// Plays of a 3 s sound, each once the server's stream has gone to sleep, those that fell silent
// before their end: on the monitor (in pieces of 100 ms, as a meter reads it) the sound lasted
// less than its length, or no end event came.
int fromSilence(const std::string &suffix)
{
    const std::string name = "plays_from_silence_dead" + suffix;
    const auto skip = [&](const std::string &why) {
        std::printf("%s: skipped (%s)\n", name.c_str(), why.c_str());
        return 0;
    };
    ServerDevice server;
    if (!server.open())
        return skip(server.why);
    MonitorRecorder recorder;
    if (std::string why; !recorder.open(server.rate, why, server.rate / 10))
        return skip("the sink's monitor cannot be recorded: " + why);
    QTemporaryDir dir;
    constexpr int kSeconds = 3;
    const QString path = writeFloatWav(dir.filePath(QStringLiteral("cue.wav")), server.rate,
                                       kSeconds * server.rate, -1, [](int) { return 0.25f; });
    const auto stream = server.lib->createFileStream(server.device, path.toStdString(),
                                                     audiolib::Flag::kFloat);
    if (path.isEmpty() || !stream)
        return skip("the sound did not load");
    int ends = 0;
    server.lib->setEventHandler([&](const audiolib::Event &event) {
        ends += event.type == audiolib::EventType::End;
    });
    if (!server.lib->setMark(stream.value(), audiolib::MarkType::End, 1025, 0, false))
        return skip("no end mark could be set");
    // Past the time the stream takes to go to sleep once its last sound is out.
    constexpr auto kAsleep = std::chrono::milliseconds(1500);
    constexpr double kHeldSeconds = kSeconds - 0.25; // the monitor's pieces and its dating
    const int plays = silencePlays();
    int dead = 0;
    for (int play = 1; play <= plays; ++play) {
        if (!spinUntil([&] { return recorder.quietFor(kAsleep); }, 4 * kNoSound))
            return skip("the monitor did not fall silent before play " + std::to_string(play));
        recorder.arm();
        const int endsBefore = ends;
        if (!server.lib->play(stream.value(), true))
            return skip("play " + std::to_string(play) + " was refused");
        const bool ended = spinUntil([&] { return ends > endsBefore; },
                                     std::chrono::seconds(kSeconds) + kNoSound);
        if (!ended)
            server.lib->stop(stream.value());
        spinUntil([&] { return recorder.quietFor(std::chrono::milliseconds(300)); }, kNoSound);
        const auto first = recorder.heard();
        const auto last = recorder.lastLoud();
        const double heldSeconds =
            first && last ? std::chrono::duration<double>(*last - *first).count() : 0;
        dead += !ended || heldSeconds < kHeldSeconds;
    }
    std::printf("%s: %d\n", name.c_str(), dead);
    return 0;
}

int pipeCues()
{
    bool ok = false;
    const int cues = qEnvironmentVariableIntValue("LUMORA_BENCH_PIPE_CUES", &ok);
    return ok && cues > 0 ? cues : 30;
}

// Cues started and stopped over a bed on a pipe sink, the sink's output read from `pipe`.
int onPipeSink(const char *pipe, const std::string &suffix)
{
    const std::string cutName = "cut_starts_pipe_sink" + suffix;
    const std::string rampName = "stops_without_ramp_pipe_sink" + suffix;
    const auto skip = [&](const std::string &why) {
        std::printf("%s: skipped (%s)\n%s: skipped (%s)\n", cutName.c_str(), why.c_str(),
                    rampName.c_str(), why.c_str());
        return 0;
    };
    ServerDevice server;
    if (!server.open())
        return skip(server.why);
    PipeReader reader;
    if (!reader.start(pipe))
        return skip(std::string("the pipe sink's pipe does not open: ") + pipe);
    if (!spinUntil([&] { return reader.frames() >= std::size_t(server.rate / 10); }, kNoSound))
        return skip("the pipe sink plays nothing");
    const int cueCount = pipeCues();
    QTemporaryDir dir;
    const CodedSound bed{40 * server.rate}, cue{server.rate};
    const QString bedPath =
        writeFloatWav(dir.filePath(QStringLiteral("bed.wav")), server.rate, bed.length, 0,
                      [&](int f) { return bed.sample(f); });
    const QString cuePath =
        writeFloatWav(dir.filePath(QStringLiteral("cue.wav")), server.rate, cue.length, 1,
                      [&](int f) { return cue.sample(f); });
    const auto bedStream = server.lib->createFileStream(server.device, bedPath.toStdString(),
                                                        audiolib::Flag::kFloat);
    const auto cueStream = server.lib->createFileStream(server.device, cuePath.toStdString(),
                                                        audiolib::Flag::kFloat);
    if (bedPath.isEmpty() || cuePath.isEmpty() || !bedStream || !cueStream)
        return skip("the sounds did not load");
    int dryRuns = 0;
    server.lib->setEventHandler([&](const audiolib::Event &event) {
        dryRuns += event.type == audiolib::EventType::LatencyRaised;
    });
    const auto wait = [](int ms) {
        spinUntil([] { return false; }, std::chrono::milliseconds(ms));
    };
    server.lib->play(bedStream.value(), false);
    wait(300);
    for (int c = 0; c < cueCount; ++c) {
        wait(150 + 37 * (c % 4)); // the bed plays on, the queue full
        server.lib->play(cueStream.value(), true);
        wait(150 + 29 * (c % 3));
        server.lib->stop(cueStream.value());
    }
    wait(300);
    const std::vector<float> samples = reader.samples();
    server.lib.reset();

    // The cues on the right: where each was first heard, and whether it fell in a step. Where
    // the bed on the left is silent too, the sink ran dry: what the cue does there is no start
    // and no stop, and the frame after it is told from the one before it.
    int cues = 0, cut = 0, unramped = 0;
    bool sounding = false, stepped = false, bedHeard = false;
    float before = 0;
    for (std::size_t f = 0; 2 * f + 1 < samples.size(); ++f) {
        const float now = std::fabs(samples[2 * f + 1]);
        const bool bedSilent = std::fabs(samples[2 * f]) <= 0.05f;
        if (bedHeard && bedSilent)
            continue;
        bedHeard = !bedSilent;
        const float last = std::exchange(before, now);
        if (sounding && last - now > 0.05f)
            stepped = true;
        if (now <= 0.05f) {
            if (sounding)
                unramped += stepped;
            sounding = stepped = false;
            continue;
        }
        if (!sounding) {
            ++cues;
            cut += cue.frameOf(samples[2 * f + 1]) != 0;
        }
        sounding = true;
    }
    const Breaks bedBreaks = breaksOf(bed, samples, 0);
    std::printf("bed_frames_skipped_pipe_sink%s: %ld\nbed_frames_repeated_pipe_sink%s: %ld\n"
                "bed_silences_pipe_sink%s: %d\ndry_runs_pipe_sink%s: %d\n",
                suffix.c_str(), bedBreaks.skipped, suffix.c_str(), bedBreaks.repeated,
                suffix.c_str(), bedBreaks.silences, suffix.c_str(), dryRuns);
    // A cue heard in two pieces, its sound broken off while the bed played on, counts as the
    // stop without a ramp and the cut start that a listener hears.
    if (cues < cueCount)
        return skip("only " + std::to_string(cues) + " of " + std::to_string(cueCount) +
                    " cues were heard");
    std::printf("%s: %d\n%s: %d\n", cutName.c_str(), cut, rampName.c_str(), unramped);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == kPlayOnce)
        return playOnce();
    if (argc > 1 && std::string(argv[1]) == "--from-silence")
        return fromSilence(argc > 2 ? argv[2] : "");
    if (argc > 2 && std::string(argv[1]) == "--pipe-sink")
        return onPipeSink(argv[2], argc > 3 ? argv[3] : "");
    const std::string suffix = argc > 1 ? argv[1] : "";
    const auto skipBoth = [&](const std::string &why) { skipAll(suffix, why); };
    const int rate = audiolib::soundServerRate();
    if (rate == 0) {
        skipBoth("no PulseAudio server answers");
        return 0;
    }
    auto fine = std::make_unique<MonitorRecorder>();
    MonitorRecorder &recorder = *fine;
    if (std::string why; !recorder.open(rate, why)) {
        skipBoth("the sink's monitor cannot be recorded: " + why);
        return 0;
    }

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    settingsStore().resetToDefaults();
    globals().Language = QStringLiteral("english");
    setAudioLib(audiolib::createPortAudioLib());
    LMA__Start();
    if (lmaEngine().DeviceCount < 1) {
        skipBoth("the program opened no sound device");
        return 0;
    }
    MainForm form;
    EngineEvents engineEvents;   // the engine's events to the transport
    form.show();
    QCoreApplication::processEvents();
    if (!loadCueOnChannelOne(form, dir, "bench_press", 1)) {
        skipBoth("the cue did not load");
        return 0;
    }
    const QString file = dir.filePath(QStringLiteral("cue.wav"));
    const QString longFile = writeTone(dir.filePath(QStringLiteral("long.wav")), 10);
    // Channel 2's sound under the cue, on the right only.
    channelModel().lstSoundlist[1].rows = {
        {writeTone(dir.filePath(QStringLiteral("under.wav")), 60, 0, 4000), QStringLiteral("under"),
         false}};
    form.soundListChanged(1);
    form.panel(1).lstSoundlist->setCurrentRow(0);
    if (!channelModel().ChannelLoaded[1]) {
        skipBoth("channel 2's sound did not load");
        return 0;
    }
    QListWidget *list = form.panel(0).lstSoundlist;
    list->setFocus();
    const bool paplay = !QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty();
    const auto key = [&](Qt::Key which) {
        QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, which, Qt::NoModifier);
        QApplication::sendEvent(list, &release);
    };

    Figure press("press_to_sound_ms"), busy("busy_press_to_sound_ms"), played("paplay_to_sound_ms"),
        stop("stop_to_silence_ms"), killed("paplay_kill_to_silence_ms"),
        pause("pause_to_silence_ms"), level("level_change_ms");
    auto *pauseMode = form.findChild<QCheckBox *>(QStringLiteral("chkPauseMode_0"));
    QSlider *fader = form.strip().sldVolume;
    const auto moveFader = [&](int value) {
        fader->setValue(value);
        form.sldVolume_Scroll(value);
    };
    if (!paplay) {
        played.missing = killed.missing = "paplay is not installed";
    }
    for (int run = 1; run <= kRuns; ++run) {
        press.take(timeToSound(recorder, [&] { key(Qt::Key_F1); }), run, "press");
        SoundStopImmediate(0);

        SoundPlay(1);
        spinUntil([] { return false; }, kSounding); // its stream runs, the queue full
        busy.take(timeToSound(recorder, [&] { key(Qt::Key_F1); }), run, "busy press");
        SoundStopImmediate(0);
        SoundStopImmediate(1);

        key(Qt::Key_F1);
        stop.take(timeToSilence(recorder, [&] { key(Qt::Key_Escape); }), run, "stop");
        SoundStopImmediate(0);

        pauseMode->setChecked(true);
        key(Qt::Key_F1);
        pause.take(timeToSilence(recorder, [&] { key(Qt::Key_F1); }), run, "pause");
        SoundStopImmediate(0);
        pauseMode->setChecked(false);

        moveFader(100);
        key(Qt::Key_F1);
        level.take(timeToSilence(recorder, [&] { moveFader(30); }), run, "fader");
        SoundStopImmediate(0);
        moveFader(100);

        if (!paplay)
            continue;
        QProcess player;
        played.take(timeToSound(recorder, [&] { player.start(QStringLiteral("paplay"), {file}); }),
                    run, "paplay");
        player.kill();
        player.waitForFinished(2000);
        QProcess longPlayer;
        longPlayer.start(QStringLiteral("paplay"), {longFile});
        killed.take(timeToSilence(recorder, [&] { longPlayer.kill(); }), run, "paplay kill");
        longPlayer.kill();
        longPlayer.waitForFinished(2000);
    }
    for (const Figure *figure : {&press, &busy, &played, &stop, &killed, &pause, &level})
        figure->print(suffix);
    // The program's own devices close first: the plays are each a program of their own.
    LMA__Shutdown();
    fine.reset();
    std::string why;
    if (const auto broken = playsWithGap(rate, argv[0], why))
        std::printf("plays_with_gap%s: %d\n", suffix.c_str(), *broken);
    else
        std::printf("plays_with_gap%s: skipped (%s)\n", suffix.c_str(), why.c_str());
    return 0;
}
