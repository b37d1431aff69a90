// Renders a show on the offline device and prints `name: value` lines:
//   bench_audiolib FOLDER   (FOLDER holds the show's MP3 files, e.g. made by scripts/bench.sh)
// 32 channels of MP3 files at 44.1 kHz on a 48 kHz device plus the preview channel, 60 s; then
// the same show again with every stream running the full effect chain (fx_ lines).
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/StreamInsert.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRate = 48000;
constexpr int kPeriod = 256;
constexpr int kSeconds = 60;
constexpr int kChannels = 32;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int fail(const std::string &what, const audiolib::Error &error)
{
    std::fprintf(stderr, "bench_audiolib: %s: %s\n", what.c_str(), error.text().c_str());
    return 1;
}

// Every effect at the parameters a channel starts with: three flat equaliser bands, reverb,
// delay (echo), chorus and flanger, in that order.
bool addShowEffects(audiolib::AudioLib &lib, audiolib::StreamHandle stream)
{
    using namespace audiolib;
    auto add = [&](FxType type, const auto &params) {
        const Result<FxHandle> fx = lib.setFx(stream, type);
        const Status status = fx ? lib.setFxParameters(fx.value(), params) : fx.error();
        if (!status)
            fail("effect " + std::to_string(int(type)), status);
        return status.ok();
    };
    return add(FxType::ParamEq, ParamEqParams{80, 24, 0}) &&
           add(FxType::ParamEq, ParamEqParams{3500, 24, 0}) &&
           add(FxType::ParamEq, ParamEqParams{7000, 24, 0}) &&
           add(FxType::Reverb, ReverbParams{0, -10, 1000, 0.001f}) &&
           add(FxType::Echo, EchoParams{30, 0, 300, 500, 0}) &&
           add(FxType::Chorus, ModulationParams{40, 50, 0, 1, 1, 5, 3}) &&
           add(FxType::Flanger, ModulationParams{40, 50, -30, 1, 1, 1, 3});
}

// The show: 32 channels and the preview channel, each playing a file of its own. Returns the
// CPU seconds it took, or nothing after saying why it could not run.
std::optional<double> renderShow(const std::vector<std::string> &files, bool effects, double &peak)
{
    const double started = cpuSeconds();
    auto lib = audiolib::createOfflineLib({{"Show", 2, false}});
    if (auto status = lib->openDevice(1, kRate, 0); !status) {
        fail("open", status);
        return std::nullopt;
    }
    std::vector<audiolib::StreamHandle> streams;
    for (int channel = 0; channel <= kChannels; ++channel) {
        auto stream = lib->createFileStream(1, files[static_cast<std::size_t>(channel)], 0);
        if (!stream) {
            fail(files[static_cast<std::size_t>(channel)], stream.error());
            return std::nullopt;
        }
        if (effects && !addShowEffects(*lib, stream.value()))
            return std::nullopt;
        lib->setVolume(stream.value(), 70);
        lib->setMark(stream.value(), audiolib::MarkType::End, 1025, channel, false);
        streams.push_back(stream.value());
    }
    for (const auto stream : streams)
        lib->play(stream, false);
    std::vector<float> out(2 * kPeriod);
    peak = 0;
    for (long frame = 0; frame < static_cast<long>(kSeconds) * kRate; frame += kPeriod) {
        lib->render(1, out.data(), kPeriod);
        for (const float sample : out)
            peak = std::max(peak, static_cast<double>(std::fabs(sample)));
        if (frame % kRate == 0)
            lib->deliverEvents();
    }
    lib.reset();
    return cpuSeconds() - started;
}

// Frames missing or repeated where a looping stream goes round from its loop start: a file
// whose samples count its frames loops from the middle for five passes on a device at the
// file's own rate, so every frame that sounds tells which one it is. -1 when it cannot run.
long loopGapFrames(const std::string &folder)
{
    constexpr int rate = 44100, length = rate, start = rate / 2;
    const std::string path = folder + "/loop-count.wav";
    if (std::FILE *file = std::fopen(path.c_str(), "wb")) {
        const auto put = [&](const void *data, std::size_t size) { std::fwrite(data, 1, size, file); };
        const auto u32 = [&](std::uint32_t v) { put(&v, 4); };
        const auto u16 = [&](std::uint16_t v) { put(&v, 2); };
        put("RIFF", 4);
        u32(36 + length * 4);
        put("WAVEfmt ", 8);
        u32(16), u16(3), u16(1), u32(rate), u32(rate * 4), u16(4), u16(32);
        put("data", 4);
        u32(length * 4);
        for (int f = 0; f < length; ++f) {
            const float sample = static_cast<float>(f) / (1 << 20);
            put(&sample, 4);
        }
        std::fclose(file);
    }
    auto lib = audiolib::createOfflineLib({{"Loop", 2, false}});
    lib->openDevice(1, rate, 0);
    auto stream = lib->createFileStream(1, path, audiolib::Flag::kLoop | audiolib::Flag::kFloat);
    if (!stream || !lib->setLoopStart(stream.value(), std::int64_t(start) * 4) ||
        !lib->setPosition(stream.value(), std::int64_t(start) * 4))
        return -1;
    lib->play(stream.value(), false);
    std::vector<float> out(2 * kPeriod);
    long gaps = 0;
    long previous = start - 1;
    for (long frame = 0; frame < 5L * (length - start); frame += kPeriod) {
        lib->render(1, out.data(), kPeriod);
        for (int i = 0; i < kPeriod; ++i) {
            const long now = std::lround(out[2 * static_cast<std::size_t>(i)] * (1 << 20));
            const long expected = previous == length - 1 ? start : previous + 1;
            gaps += std::labs(now - expected);
            previous = now;
        }
    }
    return gaps;
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Resident memory of the process, in MB.
double residentMb()
{
    long pages = 0, resident = 0;
    if (std::FILE *file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Memory a stopped stream keeps after 100 cycles of an echo switched on and off (preset recalls
// on a loaded channel), the device running on meanwhile. -1 when it cannot run.
double removedFxGrowthMb(const std::string &file)
{
    auto lib = audiolib::createOfflineLib({{"Stopped", 2, false}});
    lib->openDevice(1, kRate, 0);
    auto stream = lib->createFileStream(1, file, 0);
    if (!stream)
        return -1;
    std::vector<float> out(2 * kPeriod);
    lib->render(1, out.data(), kPeriod);
    const double before = residentMb();
    for (int cycle = 0; cycle < 100; ++cycle) {
        const auto echo = lib->setFx(stream.value(), audiolib::FxType::Echo);
        if (!echo || !lib->removeFx(stream.value(), echo.value()))
            return -1;
        lib->render(1, out.data(), kPeriod);
    }
    lib->render(1, out.data(), kPeriod);
    return residentMb() - before;
}

} // namespace

// The output latency a real device reports once opened at its own rate, plus one period; the
// first device whose driver text starts with `driver` and whose name is `name` (any if empty).
std::optional<double> openedLatencyMs(const std::string &driver, const std::string &name)
{
    auto lib = audiolib::createPortAudioLib();
    for (const audiolib::DeviceInfo &device : lib->devices()) {
        if (device.driver.rfind(driver, 0) != 0 || (!name.empty() && device.name != name) ||
            device.firstOutput != 0)
            continue;
        if (!lib->openDevice(device.number, 0, 0))
            return std::nullopt;
        usleep(300 * 1000); // the stream settles
        const auto caps = lib->deviceCaps(device.number);
        if (!caps || caps.value().sampleRate <= 0)
            return std::nullopt;
        return caps.value().latencyMs + 1000.0 * kPeriod / caps.value().sampleRate;
    }
    return std::nullopt;
}

// Opens the sound server's device of `lib` at the server's rate and the library's own latency;
// its number, 0 when it is not there or does not open.
int openSoundServer(audiolib::AudioLib &lib)
{
    for (const audiolib::DeviceInfo &device : lib.devices()) {
        if (device.name == "pulse")
            return lib.openDevice(device.number, 0, 0) ? device.number : 0;
    }
    return 0;
}

// The device callbacks' own time with the sound server's device open and the show's streams
// loaded but stopped, in percent of one core (the library's load figure over 5 s). Nothing
// when the device does not open.
std::optional<double> idleCallbackPercent(const std::vector<std::string> &files)
{
    auto lib = audiolib::createPortAudioLib();
    const int device = openSoundServer(*lib);
    if (device == 0)
        return std::nullopt;
    for (const std::string &file : files) {
        if (!lib->createFileStream(device, file, 0))
            return std::nullopt;
    }
    runEvents(1000); // the stream settles
    double sum = 0;
    constexpr int kReads = 20;
    for (int read = 0; read < kReads; ++read) {
        runEvents(250); // the load is worked out over each quarter of a second
        sum += lib->cpuLoad();
    }
    return sum / kReads;
}

// The device's period count at the first and at the last period that mixed the stream.
class PeriodWatch final : public audiolib::StreamInsert
{
public:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    void process(float *, int, int, double) noexcept override
    {
        const std::uint64_t now = m_clock ? m_clock->load() : 0;
        if (m_first.load() == kNone)
            m_first.store(now);
        m_last.store(now);
    }
    void setDeviceClock(const std::atomic<std::uint64_t> *periods) override { m_clock = periods; }
    std::uint64_t clock() const { return m_clock ? m_clock->load() : kNone; }
    std::uint64_t first() const { return m_first.load(); }
    std::uint64_t last() const { return m_last.load(); }

private:
    const std::atomic<std::uint64_t> *m_clock = nullptr;
    std::atomic<std::uint64_t> m_first{kNone};
    std::atomic<std::uint64_t> m_last{kNone};
};

// How soon a play and a stop take effect on a device that mixes in its callback: the periods
// from the command to the first period that mixes the stream, and from the stop to the last
// one that still did, most of `kTries` each (1: the next period). The first device whose driver
// starts with `driver` and whose name is not `not`; nothing when none opens.
struct CommandPeriods
{
    long play = 0;
    long stop = 0;
};

std::optional<CommandPeriods> commandPeriods(const std::string &file, const std::string &driver,
                                             const std::string &not_)
{
    constexpr int kTries = 10;
    auto lib = audiolib::createPortAudioLib();
    int device = 0;
    for (const audiolib::DeviceInfo &info : lib->devices()) {
        if (info.driver.rfind(driver, 0) == 0 && info.name != not_ && info.firstOutput == 0 &&
            lib->openDevice(info.number, 0, 0)) {
            device = info.number;
            break;
        }
    }
    if (device == 0)
        return std::nullopt;
    runEvents(300); // the stream settles
    CommandPeriods most;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const auto stream = lib->createFileStream(device, file, 0);
        if (!stream)
            return std::nullopt;
        auto owned = std::make_unique<PeriodWatch>();
        PeriodWatch *watch = owned.get();
        if (!lib->setInsert(stream.value(), std::move(owned)))
            return std::nullopt;
        runEvents(50);
        if (!lib->play(stream.value(), false))
            return std::nullopt;
        // A play waits for the end of the UI event that made it (the starts of one event sound
        // together): the start goes to the device here, and the count is read once it has.
        QCoreApplication::sendPostedEvents();
        const std::uint64_t played = watch->clock();
        for (int wait = 0; wait < 100 && watch->first() == PeriodWatch::kNone; ++wait)
            runEvents(10);
        if (watch->first() == PeriodWatch::kNone || played == PeriodWatch::kNone)
            return std::nullopt;
        runEvents(100);
        if (!lib->stop(stream.value()))
            return std::nullopt;
        const std::uint64_t stopped = watch->clock();
        runEvents(100);
        most.play = std::max(most.play, static_cast<long>(watch->first() - played));
        most.stop = std::max(most.stop, static_cast<long>(watch->last() + 1 - stopped));
        lib->freeStream(stream.value());
    }
    return most;
}

// Largest difference between the positions of four streams started in one UI event on the
// sound server's device (file frames); the positions are read until two reads in a row agree,
// so no period passes between the four. Nothing when the device or the event loop fails.
std::optional<long> groupStartSkewFrames(const std::string &file)
{
    auto lib = audiolib::createPortAudioLib();
    const int device = openSoundServer(*lib);
    if (device == 0)
        return std::nullopt;
    std::vector<audiolib::StreamHandle> group;
    for (int member = 0; member < 4; ++member) {
        auto stream = lib->createFileStream(device, file, 0);
        if (!stream)
            return std::nullopt;
        group.push_back(stream.value());
    }
    runEvents(300); // the stream settles
    // One UI event starts the group, as a press on a group's leader does.
    QTimer::singleShot(0, [&] {
        for (const auto stream : group)
            lib->play(stream, false);
    });
    const auto positions = [&] {
        std::vector<std::int64_t> all;
        for (const auto stream : group)
            all.push_back(lib->position(stream).valueOr(-1));
        return all;
    };
    for (int wait = 0; wait < 60; ++wait) { // until every member sounds, 3 s at most
        runEvents(50);
        const std::vector<std::int64_t> now = positions();
        if (*std::min_element(now.begin(), now.end()) > 0)
            break;
    }
    std::vector<std::int64_t> previous;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::vector<std::int64_t> now = positions();
        if (now == previous) {
            const auto [low, high] = std::minmax_element(now.begin(), now.end());
            if (*low <= 0)
                return std::nullopt; // the group did not start
            return static_cast<long>((*high - *low) / 4); // 16-bit stereo: 4 bytes a frame
        }
        previous = now;
    }
    return std::nullopt;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // held group starts are let go by the event loop
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_audiolib FOLDER-OF-MP3-FILES\n");
        return 2;
    }
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".mp3")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    if (files.size() < kChannels + 1) {
        std::fprintf(stderr, "bench_audiolib: %s needs %d MP3 files\n", argv[1], kChannels + 1);
        return 2;
    }

    double peak = 0;
    const std::optional<double> cpu = renderShow(files, false, peak);
    double fxPeak = 0;
    const std::optional<double> fxCpu = renderShow(files, true, fxPeak);
    if (!cpu || !fxCpu)
        return 1;
    std::vector<float> out(2 * kPeriod);

    // Trigger latency: frames from a play command to the first sample of that sound, with
    // the device running in 256-frame periods and the file converted from 44.1 kHz.
    auto probe = audiolib::createOfflineLib({{"Probe", 2, false}});
    probe->openDevice(1, kRate, 0);
    auto stream = probe->createFileStream(1, files.front(), 0);
    if (!stream)
        return fail(files.front(), stream.error());
    for (int i = 0; i < 8; ++i)
        probe->render(1, out.data(), kPeriod);
    probe->play(stream.value(), false);
    long latency = -1;
    for (long frame = 0; latency < 0 && frame < kRate; frame += kPeriod) {
        probe->render(1, out.data(), kPeriod);
        for (int i = 0; i < kPeriod; ++i) {
            if (std::fabs(out[2 * static_cast<std::size_t>(i)]) > 1e-4f) {
                latency = frame + i;
                break;
            }
        }
    }

    // A figure that could not be measured says so instead of printing a number.
    const auto skipped = [](const char *name, const char *reason) {
        std::printf("%s: skipped (%s)\n", name, reason);
    };
    std::printf("channels: %d\n", kChannels + 1);
    std::printf("show_seconds: %d\n", kSeconds);
    std::printf("cpu_seconds: %.3f\n", *cpu);
    std::printf("realtime_factor: %.1f\n", kSeconds / *cpu);
    if (latency >= 0)
        std::printf("trigger_latency_frames: %ld\n", latency);
    else
        skipped("trigger_latency_frames", "the sound did not start within a second");
    std::printf("peak: %.3f\n", peak);
    std::printf("fx_cpu_seconds: %.3f\n", *fxCpu);
    // Goal: at least 10.
    std::printf("fx_realtime_factor: %.1f\n", kSeconds / *fxCpu);
    std::printf("fx_peak: %.3f\n", fxPeak);
    // Goal: 0.
    if (const long gaps = loopGapFrames(argv[1]); gaps >= 0)
        std::printf("loop_gap_frames: %ld\n", gaps);
    else
        skipped("loop_gap_frames", "the looping stream did not open");
    // Goal: at most 10.
    if (const double growth = removedFxGrowthMb(files.front()); growth >= 0)
        std::printf("removed_fx_rss_growth_mb: %.1f\n", growth);
    else
        skipped("removed_fx_rss_growth_mb", "the echo could not be attached and removed");
    // Goals: at most 50 on the sound server's null sink, where the stream starts at eight
    // periods (shorter ones ran dry), and 10.7 over the JACK dummy server.
    if (const auto ms = openedLatencyMs("ALSA", "pulse"))
        std::printf("output_latency_ms: %.1f\n", *ms);
    else
        skipped("output_latency_ms", "the sound server's device did not open");
    if (const auto ms = openedLatencyMs("JACK", ""))
        std::printf("jack_output_latency_ms: %.1f\n", *ms);
    else
        skipped("jack_output_latency_ms", "no JACK device opened");
    // Added to the idle program's UI thread by scripts/bench.sh: idle_cpu_percent_ours.
    if (const auto percent = idleCallbackPercent(files))
        std::printf("idle_callback_cpu_percent: %.2f\n", *percent);
    else
        skipped("idle_callback_cpu_percent", "the sound server's device did not open");
    // Devices that mix in their callback take a play and a stop up in the next period (goal:
    // at most 1 each): JACK, and a device PortAudio plays as it plays a sound card.
    const struct
    {
        const char *prefix, *driver, *not_, *why;
    } direct[] = {
        {"jack", "JACK", "", "no JACK device opened"},
        {"portaudio", "ALSA", "pulse", "no ALSA device besides the sound server's opened"}};
    for (const auto &road : direct) {
        const std::string play = std::string(road.prefix) + "_play_to_mix_periods";
        const std::string stop = std::string(road.prefix) + "_stop_to_silence_periods";
        if (const auto periods = commandPeriods(files.front(), road.driver, road.not_)) {
            std::printf("%s: %ld\n", play.c_str(), periods->play);
            std::printf("%s: %ld\n", stop.c_str(), periods->stop);
        } else {
            skipped(play.c_str(), road.why);
            skipped(stop.c_str(), road.why);
        }
    }
    // Goal: 0.
    if (const auto skew = groupStartSkewFrames(files.front()))
        std::printf("group_start_skew_frames: %ld\n", *skew);
    else
        skipped("group_start_skew_frames", "the sound server's device did not open");
    return 0;
}
