// A press against paplay on the sound server: F1 on the real main window (offscreen) with the
// program's own devices, and paplay of the same file, each timed from the key event or the
// start of paplay to the first sound on the monitor of the server's default sink. Ten of each,
// interleaved, each after a pause as a show has between cues. Prints `name: value` lines:
//   press_to_sound_ms   the press, the median
//   paplay_to_sound_ms  paplay, the median (goal: the press is heard first)
// Needs a running PulseAudio server (scripts/bench.sh starts a private one with a null sink).
#include "BenchCue.h"
#include "BenchStage.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"
#include "platform/audiolib/SoundServer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr int kReadFrames = 32; // the recording's resolution: well under a millisecond
constexpr float kLoud = 0.01f;
constexpr auto kQuietBefore = std::chrono::milliseconds(600);
constexpr auto kNoSound = std::chrono::seconds(3);

// The sink's monitor, read in small pieces on a thread of its own: each piece is stamped when
// it arrives, and the first loud sample of it is dated back from there.
class MonitorRecorder
{
public:
    bool open(int rate, std::string &why)
    {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = static_cast<std::uint32_t>(rate);
        spec.channels = 2;
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = kReadFrames * 8;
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

    pa_simple *m_simple = nullptr;
    int m_rate = 48000;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_lastLoud{0};
    std::atomic<Clock::rep> m_heard{0};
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void skipBoth(const std::string &why)
{
    std::printf("press_to_sound_ms: skipped (%s)\n", why.c_str());
    std::printf("paplay_to_sound_ms: skipped (%s)\n", why.c_str());
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    const int rate = audiolib::soundServerRate();
    if (rate == 0) {
        skipBoth("no PulseAudio server answers");
        return 0;
    }
    MonitorRecorder recorder;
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
    QListWidget *list = form.panel(0).lstSoundlist;
    list->setFocus();
    const bool paplay = !QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty();

    std::vector<double> ours, theirs;
    std::string oursMissing, theirsMissing = paplay ? "" : "paplay is not installed";
    for (int run = 1; run <= kRuns && oursMissing.empty() && theirsMissing.empty(); ++run) {
        const auto press = timeToSound(recorder, [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(list, &key);
        });
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(list, &release);
        SoundStopImmediate(0);
        if (press)
            ours.push_back(*press);
        else
            oursMissing = "press " + std::to_string(run) + " was not heard";
        if (!paplay)
            continue;
        QProcess player;
        const auto played =
            timeToSound(recorder, [&] { player.start(QStringLiteral("paplay"), {file}); });
        player.kill();
        player.waitForFinished(2000);
        if (played)
            theirs.push_back(*played);
        else
            theirsMissing = "paplay " + std::to_string(run) + " was not heard";
    }
    if (oursMissing.empty() && ours.size() == kRuns)
        std::printf("press_to_sound_ms: %.1f\n", median(ours));
    else
        std::printf("press_to_sound_ms: skipped (%s)\n",
                    oursMissing.empty() ? "paplay stopped the run" : oursMissing.c_str());
    if (theirsMissing.empty() && theirs.size() == kRuns)
        std::printf("paplay_to_sound_ms: %.1f\n", median(theirs));
    else
        std::printf("paplay_to_sound_ms: skipped (%s)\n",
                    theirsMissing.empty() ? "the press stopped the run" : theirsMissing.c_str());
    LMA__Shutdown();
    return 0;
}
