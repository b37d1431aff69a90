#include "OfflineRig.h"
#include "platform/audiolib/JackOutput.h"
#include "platform/audiolib/Library.h"
#include "platform/audiolib/Producer.h"
#include "platform/audiolib/StreamInsert.h"
#include "platform/jack/ClientGate.h"
#include "support/JackPeer.h"
#include "support/JackRecorder.h"
#include "support/PipeReader.h"
#include "support/PrivateJackServer.h"
#include "support/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <numbers>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace audiolib;

namespace {

// Runs the event loop until `done` holds or `ms` pass; true when it holds.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The number of the first listed device that `matches`; 0 when none does.
int deviceWhere(const AudioLib &lib, const std::function<bool(const DeviceInfo &)> &matches)
{
    for (const DeviceInfo &candidate : lib.devices()) {
        if (matches(candidate))
            return candidate.number;
    }
    return 0;
}

// Whether the device is one of the JACK server's, which PortAudio's JACK host API lists.
bool onJack(const DeviceInfo &device)
{
    return device.driver.rfind("JACK", 0) == 0;
}

// The JACK server's device that a client takes audio under its own name (a recorder of the
// test's); 0 when it is not listed.
int jackDeviceOfClient(const AudioLib &lib, const std::string &client)
{
    return deviceWhere(lib, [&](const DeviceInfo &d) { return onJack(d) && d.name == client; });
}

// The first device on the JACK server (the first of its pairs); 0 when there is none.
int firstJackDevice(const AudioLib &lib)
{
    return deviceWhere(lib, [](const DeviceInfo &d) { return onJack(d) && d.firstOutput == 0; });
}

// ALSA's JACK plug-in as a device; 0 where ALSA has no such plug-in.
int alsaJackDevice(const AudioLib &lib)
{
    return deviceWhere(lib, [](const DeviceInfo &d) { return d.driver == "ALSA: jack"; });
}

// The rate of the sound server's default sink, as pactl tells it; 0 if it does not.
int defaultSinkRate()
{
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    info.waitForFinished(5000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const auto sink = QRegularExpression(QStringLiteral("Default Sink: (\\S+)")).match(text);
    QProcess list;
    list.start(QStringLiteral("pactl"),
               {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    list.waitForFinished(5000);
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.split('\t');
        if (sink.hasMatch() && fields.size() > 3 && fields[1] == sink.captured(1)) {
            const auto rate = QRegularExpression(QStringLiteral("(\\d+)Hz")).match(fields[3]);
            return rate.hasMatch() ? rate.captured(1).toInt() : 0;
        }
    }
    return 0;
}

// A recording of what a device plays: the frames kept so far, and, once the sound is over,
// everything kept (left and right, interleaved).
struct Recording
{
    std::function<std::size_t()> frames;
    std::function<std::vector<float>()> finish;
};

// One second of a 1 kHz tone at 0.25, stereo, at `rate`.
std::string writeTone(const QTemporaryDir &dir, int rate)
{
    return writeWav(dir, "tone.wav", rate, 2, rate,
                    [&](int f, int) { return sine(f, 1000, rate, 0.25); });
}

// Where the sound in a recording (left and right, interleaved) begins and ends: the indexes of
// its first and last loud left samples; first > last when it holds none.
std::pair<std::size_t, std::size_t> loudSpan(const std::vector<float> &samples)
{
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        if (std::fabs(samples[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

// Two streams of one second of a 1 kHz tone at 0.25 play together on `device` (open) while
// `recording` runs: both end with their event, and the recording holds one second of the tone
// at 0.5 on both sides.
void checkToneOfTwoStreams(AudioLib &lib, int device, const Recording &recording)
{
    const int rate = lib.deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const std::string tone = writeTone(dir, rate);
    // A device may also report that it ran dry and plays on later: only the ends count here.
    std::vector<Event> ends;
    lib.setEventHandler([&](const Event &event) {
        if (event.type == EventType::End)
            ends.push_back(event);
    });
    std::vector<StreamHandle> streams;
    for (int channel = 0; channel < 2; ++channel) {
        const auto stream = lib.createFileStream(device, tone, Flag::kFloat);
        ASSERT_TRUE(stream) << stream.error().text();
        ASSERT_TRUE(lib.setMark(stream.value(), MarkType::End, 1025, channel, false));
        streams.push_back(stream.value());
    }
    ASSERT_TRUE(waitFor([&] { return recording.frames() >= std::size_t(rate / 10); }, 5000))
        << "the recording gets nothing";

    for (const StreamHandle stream : streams)
        ASSERT_TRUE(lib.play(stream, false));
    const bool ended = waitFor([&] { return ends.size() >= 2; }, 10000);
    waitFor([] { return false; }, 200); // the sound's last period into the recording
    const std::vector<float> samples = recording.finish();

    ASSERT_TRUE(ended) << "end events: " << ends.size();
    std::set<int> channels;
    for (const Event &end : ends) {
        EXPECT_EQ(end.message, 1025);
        channels.insert(end.channel);
    }
    EXPECT_EQ(channels, (std::set<int>{0, 1}));
    EXPECT_EQ(lib.state(streams[0]), PlayState::Stopped);

    const auto [first, last] = loudSpan(samples);
    ASSERT_LT(first, last) << "no tone in " << samples.size() / 2 << " recorded frames";

    // One second of sound, both streams in step: a tone of amplitude 0.5.
    EXPECT_NEAR(static_cast<double>(last - first) / 2 / rate, 1.0, 0.05);
    const std::size_t quarter = (last - first) / 4 & ~std::size_t{1};
    const std::vector<float> middle(samples.begin() + static_cast<std::ptrdiff_t>(first + quarter),
                                    samples.begin() + static_cast<std::ptrdiff_t>(last - quarter));
    EXPECT_NEAR(rms(middle, 2), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(middle, 2, 1), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(toneFrequency(middle, 2, rate), 1000, 10);
}

// Scheduling policy of each of this process's threads of that name.
std::vector<int> policiesOfThreadsNamed(const std::string &name)
{
    std::vector<int> policies;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return policies;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name)
            policies.push_back(sched_getscheduler(static_cast<pid_t>(std::atol(entry->d_name))));
    }
    closedir(dir);
    return policies;
}

// Whether this process may run a thread at real-time priority (a container may refuse it
// even to root): tried on the calling thread and put back.
bool mayUseRealTime()
{
    sched_param realTime{};
    realTime.sched_priority = 1;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) != 0)
        return false;
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    return true;
}

// Why the sound server's tests cannot run here; empty when they can.
std::string soundServerMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return "parec is not installed (package pulseaudio-utils)";
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!info.waitForFinished(5000) || info.exitStatus() != QProcess::NormalExit ||
        info.exitCode() != 0)
        return "no PulseAudio server is running (scripts/test.sh starts one): " +
               info.readAllStandardError().trimmed().toStdString();
    return {};
}

// This process's streams on the sound server, as pactl lists them: each one's number on the
// server and whether it is corked.
struct ServerStream
{
    int number = 0;
    bool corked = false;
};

std::vector<ServerStream> streamsOfThisProcess()
{
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    list.waitForFinished(5000);
    const QString ours =
        QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    std::vector<ServerStream> streams;
    for (const QString &input : QString::fromUtf8(list.readAllStandardOutput())
                                    .split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (input.contains(ours))
            streams.push_back({input.section(QLatin1Char('\n'), 0, 0).trimmed().toInt(),
                               input.contains(QStringLiteral("Corked: yes"))});
    }
    return streams;
}

std::vector<bool> corkedStreamsOfThisProcess()
{
    std::vector<bool> corked;
    for (const ServerStream &stream : streamsOfThisProcess())
        corked.push_back(stream.corked);
    return corked;
}

// parec on the default sink's monitor, keeping what it records.
class MonitorRecording
{
public:
    // On the server PULSE_SERVER names, or on the one at `server`.
    bool start(int rate, const QString &server = {})
    {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec,
                         [this] { m_recorded += m_parec.readAllStandardOutput(); });
        QStringList arguments = {QStringLiteral("--device=@DEFAULT_MONITOR@"),
                                 QStringLiteral("--raw"),
                                 QStringLiteral("--format=float32le"),
                                 QStringLiteral("--rate=%1").arg(rate),
                                 QStringLiteral("--channels=2"),
                                 QStringLiteral("--latency-msec=20")};
        if (!server.isEmpty())
            arguments << QStringLiteral("--server=%1").arg(server);
        m_parec.start(QStringLiteral("parec"), arguments);
        return m_parec.waitForStarted(5000);
    }

    Recording recording()
    {
        return {[this] { return static_cast<std::size_t>(m_recorded.size()) / 8; },
                [this] {
                    m_parec.terminate();
                    m_parec.waitForFinished(3000);
                    m_recorded += m_parec.readAllStandardOutput();
                    std::vector<float> samples(static_cast<std::size_t>(m_recorded.size()) /
                                               sizeof(float));
                    std::memcpy(samples.data(), m_recorded.constData(),
                                samples.size() * sizeof(float));
                    return samples;
                }};
    }

private:
    QProcess m_parec;
    QByteArray m_recorded;
};

// A sound whose every frame tells which it is, heard through 16-bit samples or not: its level
// rises from 0.1 to 0.5 over the sound, its sign alternating; on both sides, or on one.
struct CodedSound
{
    int length;
    double levelOf(int f) const { return 0.1 + 0.4 * f / (length - 1); }
    float sample(int f) const { return static_cast<float>(f % 2 ? levelOf(f) : -levelOf(f)); }
    int frameOf(float heard) const
    {
        return static_cast<int>(std::lround((std::fabs(heard) - 0.1) / 0.4 * (length - 1)));
    }
    std::string write(const QTemporaryDir &dir, const std::string &name, int rate,
                      int side = -1) const
    {
        return writeWav(dir, name, rate, 2, length, [this, side](int f, int c) {
            return side < 0 || c == side ? sample(f) : 0.0f;
        });
    }
    // The frames of it heard on `side` of a recording (left and right, interleaved) that do not
    // follow the one heard before, silences between them left out: how many were skipped and
    // how many heard again.
    std::pair<int, int> breaks(const std::vector<float> &samples, int side) const
    {
        int skipped = 0, repeated = 0;
        std::optional<int> last;
        for (std::size_t f = 0; 2 * f + 1 < samples.size(); ++f) {
            const float heard = samples[2 * f + static_cast<std::size_t>(side)];
            if (std::fabs(heard) <= 0.05f)
                continue;
            const int now = frameOf(heard);
            if (last) {
                skipped += std::max(now - *last - 1, 0);
                repeated += std::max(*last + 1 - now, 0);
            }
            last = now;
        }
        return {skipped, repeated};
    }
    // The runs of it heard on `side` of a recording (left and right, interleaved), each as the
    // frames it began and ended with.
    std::vector<std::pair<int, int>> runs(const std::vector<float> &samples, int side) const
    {
        std::vector<std::pair<int, int>> found;
        bool quiet = true;
        for (std::size_t f = 0; 2 * f + 1 < samples.size(); ++f) {
            const float heard = samples[2 * f + static_cast<std::size_t>(side)];
            if (std::fabs(heard) <= 0.05f) {
                quiet = true;
                continue;
            }
            if (quiet)
                found.emplace_back(frameOf(heard), frameOf(heard));
            found.back().second = frameOf(heard);
            quiet = false;
        }
        return found;
    }
};

} // namespace

// A freshly started server's null sink takes a new stream up only once its first long block is
// over (pacat alone sounds 1.7 s late there): how long a sound on it may take to start.
constexpr int kFreshSinkMs = 5000;

// The real devices' tests; those on the sound server open its "pulse" entry first.
class AudioLibPortAudio : public ::testing::Test
{
protected:
    // Opens the "pulse" device at the server's rate, on the shared server or on a private one
    // that it starts (`privateServer`, found by the library through PULSE_SERVER until the
    // test ends): skips the test where the sound server's tests cannot run, fails it where the
    // device does not open. Go on only if ready().
    void openPulse(int latencyMs, bool ownServer = false, const std::string &name = "pulse")
    {
        if (ownServer || ownSink) {
            LUMORA_REQUIRE_ROAD("a sound server", PrivateSoundServer::missing().toStdString());
            privateServer =
                std::make_unique<PrivateSoundServer>(m_serverFolder.path(), sinkRate, pipeSink);
            ASSERT_TRUE(privateServer->start()) << "pulseaudio did not start";
            m_sharedServer = qgetenv("PULSE_SERVER");
            qputenv("PULSE_SERVER", privateServer->address().toUtf8());
        } else {
            LUMORA_REQUIRE_ROAD("a sound server", soundServerMissing());
        }
        lib = createPortAudioLib();
        device = deviceWhere(*lib, [&](const DeviceInfo &d) { return d.name == name; });
        LUMORA_REQUIRE_ROAD("ALSA's pulse plug-in",
                            device != 0 ? std::string()
                                        : "PortAudio lists no \"" + name +
                                              "\" device (package libasound2-plugins)");
        const Status opened = lib->openDevice(device, 0, latencyMs);
        ASSERT_TRUE(opened) << opened.text();
        // The server's own device runs at its sink's rate (ALSA's plug-in under a name of its own
        // at 44.1 kHz, whatever the sink's).
        if (ownSink && name == "pulse") {
            ASSERT_EQ(lib->deviceCaps(device).value().sampleRate, sinkRate) << "not the sink's rate";
        }
    }
    static bool ready() { return !IsSkipped() && !HasFatalFailure(); }

    // Opens a device that goes to the sound server through ALSA's pulse plug-in under a name of
    // the test's own: PortAudio plays it, as it plays a sound card, and a device of that kind
    // is opened again when it ran dry. ALSA reads the name from the home folder's settings,
    // which have to be in place before the first device list of the test's process.
    void openThroughThePlugIn()
    {
        QFile settings(m_home.filePath(QStringLiteral(".asoundrc")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("pcm.lumora_plugged { type pulse handle_underrun true }\n");
        settings.close();
        m_sharedHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        openPulse(0, false, "lumora_plugged");
    }

    // A second of tone on the open device, run through `insert`; 0 (and a failure) if not.
    StreamHandle toneThrough(std::unique_ptr<StreamInsert> insert, std::uint32_t flags)
    {
        const int rate = lib->deviceCaps(device).value().sampleRate;
        const auto stream = lib->createFileStream(device, writeTone(m_files, rate), flags);
        if (!stream) {
            ADD_FAILURE() << stream.error().text();
            return 0;
        }
        const Status inserted = lib->setInsert(stream.value(), std::move(insert));
        EXPECT_TRUE(inserted) << inserted.text();
        return stream.value();
    }

    // The library goes while its server still answers; the server goes with the test.
    void TearDown() override
    {
        lib.reset();
        if (privateServer) {
            privateServer.reset();
            qputenv("PULSE_SERVER", m_sharedServer);
        }
        if (!m_sharedHome.isNull())
            qputenv("HOME", m_sharedHome);
    }

    std::unique_ptr<AudioLib> lib;
    int device = 0;
    std::unique_ptr<PrivateSoundServer> privateServer;
    // The sink the sound server's cases play to: its rate, and whether it is on a server of the
    // case's own, where no other stream moves it to another rate.
    int sinkRate = 48000;
    bool ownSink = false;
    bool pipeSink = false; // the case's own server plays to a pipe sink

private:
    QTemporaryDir m_files;
    QTemporaryDir m_serverFolder;
    QByteArray m_sharedServer;
    QTemporaryDir m_home;
    QByteArray m_sharedHome;
};

// The cases on a sound server's sink, each at both rates a sink commonly runs at, on a server of
// the case's own: a shared server's idle sink takes up the rate of whichever stream comes.
class AudioLibSoundServer : public AudioLibPortAudio, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        sinkRate = GetParam();
        ownSink = true;
    }
};

const auto kSinkRateName = [](const ::testing::TestParamInfo<int> &info) {
    return std::to_string(info.param);
};
INSTANTIATE_TEST_SUITE_P(Sink, AudioLibSoundServer, ::testing::Values(44100, 48000),
                         kSinkRateName);

// The same on a pipe sink, which gives back nothing it has taken (as a sound card without timer
// scheduling or a Bluetooth sink): what it plays is read from its pipe, exactly as played.
class AudioLibPipeSink : public AudioLibSoundServer
{
protected:
    void SetUp() override
    {
        AudioLibSoundServer::SetUp();
        pipeSink = true;
    }

    // The pipe's recording, once the sink's frames come; go on only if ready().
    Recording record(PipeReader &pipe)
    {
        const bool started = pipe.start(privateServer->pipePath().toLocal8Bit().constData());
        EXPECT_TRUE(started) << "the pipe sink's pipe does not open";
        Recording recording{[&pipe] { return pipe.frames(); }, [&pipe] { return pipe.samples(); }};
        if (started) {
            EXPECT_TRUE(
                waitFor([&] { return recording.frames() >= std::size_t(sinkRate / 10); }, 5000))
                << "the pipe sink plays nothing";
        }
        return recording;
    }
    // A coded sound on `side` of the open device, written into `dir` at the device's rate.
    Result<StreamHandle> loadCoded(const CodedSound &sound, QTemporaryDir &dir, const char *name,
                                   int side)
    {
        const int rate = lib->deviceCaps(device).value().sampleRate;
        return lib->createFileStream(device, sound.write(dir, name, rate, side), Flag::kFloat);
    }
    // Counts in ranDry, from here on, each time the device runs dry.
    void countDryRuns()
    {
        lib->setEventHandler(
            [this](const Event &event) { ranDry += event.type == EventType::LatencyRaised; });
    }
    // Cues started and stopped over a bed that plays on: each cue is heard from its first frame,
    // each stop falls to silence over its ramp, and the bed goes on frame after frame.
    void cuesOverABed();

    int ranDry = 0;
};

INSTANTIATE_TEST_SUITE_P(Sink, AudioLibPipeSink, ::testing::Values(44100, 48000), kSinkRateName);

void AudioLibPipeSink::cuesOverABed()
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const CodedSound bed{20 * rate};
    const CodedSound cue{rate};
    const auto bedStream = loadCoded(bed, dir, "bed.wav", 0);
    const auto cueStream = loadCoded(cue, dir, "cue.wav", 1);
    ASSERT_TRUE(bedStream && cueStream);
    countDryRuns();
    PipeReader pipe;
    const Recording recording = record(pipe);
    if (!ready())
        return;
    ASSERT_TRUE(lib->play(bedStream.value(), false));
    constexpr int kCues = 12;
    for (int c = 0; c < kCues; ++c) {
        waitFor([] { return false; }, 150 + 37 * (c % 4)); // the bed runs, the queue full
        ASSERT_TRUE(lib->play(cueStream.value(), true));
        waitFor([] { return false; }, 150 + 29 * (c % 3));
        ASSERT_TRUE(lib->stop(cueStream.value()));
    }
    waitFor([] { return false; }, 300);
    const std::vector<float> samples = recording.finish();
    lib->freeStream(cueStream.value());
    lib->freeStream(bedStream.value());
    const std::vector<std::pair<int, int>> runs = cue.runs(samples, 1);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kCues))
        << "the device ran dry " << ranDry << " times";
    int cut = 0, longestCut = 0;
    for (const auto &run : runs) {
        cut += run.first != 0;
        longestCut = std::max(longestCut, run.first);
    }
    EXPECT_EQ(cut, 0) << "cue starts cut, the longest by " << longestCut << " frames";
    // A stop's ramp takes at most a 64th of the level a frame: a larger fall is a click.
    int unramped = 0;
    for (std::size_t f = 1; 2 * f + 1 < samples.size(); ++f)
        unramped += std::fabs(samples[2 * f - 1]) - std::fabs(samples[2 * f + 1]) > 0.05f;
    EXPECT_EQ(unramped, 0) << "stops without their ramp";
    const std::vector<std::pair<int, int>> bedRuns = bed.runs(samples, 0);
    ASSERT_FALSE(bedRuns.empty()) << "the bed is not heard";
    EXPECT_EQ(bedRuns.size(), 1u) << "the bed broke off";
    EXPECT_EQ(bed.breaks(samples, 0), std::make_pair(0, 0))
        << "the bed skipped or repeated frames (the device ran dry " << ranDry << " times)";
}


// The real path: the sound server's "pulse" device (its own stream; ALSA's pulse plug-in where
// the server does not take one) into the server's null sink, recorded from the sink's monitor.
TEST_P(AudioLibSoundServer, ToneOfTwoStreamsReachesTheSoundServerAtItsLevelAndEndsWithAnEvent)
{
    // A generous buffer: the test checks the path, not how busy the machine is. No rate: the
    // device runs at the server's own (ALSA's plug-in alone would say 44.1 kHz).
    openPulse(100);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    EXPECT_EQ(rate, defaultSinkRate());
    // The thread that carries our periods to the server: on a busy machine it must not wait
    // behind ordinary work, or the server runs dry although the mixing kept up.
    if (mayUseRealTime()) {
        const std::vector<int> policies = policiesOfThreadsNamed("threaded-ml");
        ASSERT_FALSE(policies.empty());
        for (const int policy : policies)
            EXPECT_EQ(policy, SCHED_FIFO);
    }

    MonitorRecording recording;
    ASSERT_TRUE(recording.start(rate));
    checkToneOfTwoStreams(*lib, device, recording.recording());
}

// A JACK whose every open hangs (as a stuck metadata database of JACK's makes it; held here by
// the gate's test hook) is given up on after a few seconds: the devices that answered are
// listed, the sound server's among them without PortAudio (whose start would hang on ALSA's
// JACK plug-in), and play; the listing says which devices it could not have and why. Later
// listings, JACK opens and the library's end do not wait for the hung open again.
TEST_F(AudioLibPortAudio, AJackWhoseOpensHangIsGivenUpOnAndTheSoundServerPlays)
{
    LUMORA_REQUIRE_ROAD("a sound server", soundServerMissing());
    struct Hold
    {
        std::mutex mutex;
        std::condition_variable released;
        bool over = false;
    };
    auto hold = std::make_shared<Hold>();
    jackclient::setOpenHook([hold] {
        std::unique_lock lock(hold->mutex);
        hold->released.wait(lock, [&hold] { return hold->over; });
    });
    const auto release = qScopeGuard([hold] {
        jackclient::setOpenHook({});
        std::lock_guard lock(hold->mutex);
        hold->over = true;
        hold->released.notify_all();
    });
    // Well past the deadline, well short of an open that waits for good.
    const qint64 bound = jackclient::kAnswerWait.count() + 4000;

    QElapsedTimer clock;
    clock.start();
    lib = createPortAudioLib();
    EXPECT_LT(clock.elapsed(), bound) << "the listing waited for the hung open";
    EXPECT_EQ(devicesNotListed(),
              (std::vector<std::string>{"JACK devices: the JACK server does not answer",
                                        "ALSA devices: the JACK server does not answer"}));
    device = deviceWhere(*lib, [](const DeviceInfo &d) { return d.name == "default"; });
    ASSERT_NE(device, 0) << "the sound server is not listed";
    const Status opened = lib->openDevice(device, 0, 100);
    ASSERT_TRUE(opened) << opened.text();
    const int rate = lib->deviceCaps(device).value().sampleRate;
    EXPECT_EQ(rate, defaultSinkRate());
    MonitorRecording recording;
    ASSERT_TRUE(recording.start(rate));
    checkToneOfTwoStreams(*lib, device, recording.recording());

    // Nothing after it waits for the hung open: a JACK device's open, another listing, the end.
    clock.restart();
    JackOutput output("system");
    const Status jackOpened = output.open(-1, 2, rate, 0, nullptr);
    EXPECT_EQ(jackOpened.detail, jackclient::kNoAnswer);
    EXPECT_FALSE(listPortAudioDevices().empty());
    EXPECT_EQ(devicesNotListed().size(), 2u);
    lib.reset();
    EXPECT_LT(clock.elapsed(), jackclient::kAnswerWait.count())
        << "an open, a listing or the end waited for the hung open";
}

// An open device with nothing to play costs nothing: its stream on the server is corked, from
// the open on and again once a sound is over; the press that starts a sound wakes it.
TEST_P(AudioLibSoundServer, SoundServerStreamIsCorkedWhileNothingPlaysAndWokenByThePlay)
{
    openPulse(100);
    if (!ready())
        return;
    const std::vector<bool> corked{true};
    EXPECT_TRUE(waitFor([&] { return corkedStreamsOfThisProcess() == corked; }, 5000))
        << "after the open";

    MonitorRecording recording;
    ASSERT_TRUE(recording.start(lib->deviceCaps(device).value().sampleRate));
    checkToneOfTwoStreams(*lib, device, recording.recording());
    EXPECT_TRUE(waitFor([&] { return corkedStreamsOfThisProcess() == corked; }, 5000))
        << "after the sound";
}

// Holds the mixing up once, a while into the sound, so the server's stream runs dry.
class StallOnce final : public StreamInsert
{
public:
    void process(float *, int frames, int, double sampleRate) noexcept override
    {
        m_frames += frames;
        if (!m_stalled && m_frames > sampleRate / 5) {
            m_stalled = true;
            // Longer than the sound server's stream holds at its start.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    bool stalled() const { return m_stalled; }

private:
    long m_frames = 0;
    bool m_stalled = false;
};

// A sound server's stream that ran dry plays on at a longer latency in the middle of the sound,
// the same stream on the server (opened again, it would add a gap of its own): the sound plays
// on to its end from there, the stream never left asleep with something to play.
TEST_P(AudioLibSoundServer, SoundServerStreamThatRanDryPlaysOnAtItsLongerLatency)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    const int startMs = lib->deviceCaps(device).value().latencyMs;
    const std::vector<ServerStream> before = streamsOfThisProcess();
    ASSERT_EQ(before.size(), 1u);
    const StreamHandle stream = toneThrough(std::make_unique<StallOnce>(), Flag::kFloat);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(lib->setMark(stream, MarkType::End, 1025, 0, false));
    bool raised = false, ended = false;
    lib->setEventHandler([&](const Event &event) {
        raised = raised || event.type == EventType::LatencyRaised;
        ended = ended || event.type == EventType::End;
    });
    MonitorRecording recording;
    ASSERT_TRUE(recording.start(rate));
    const Recording recorded = recording.recording();
    ASSERT_TRUE(waitFor([&] { return recorded.frames() >= std::size_t(rate / 10); }, 5000));

    ASSERT_TRUE(lib->play(stream, false));
    EXPECT_TRUE(waitFor([&] { return ended; }, 10000)) << "the sound never ended";
    EXPECT_TRUE(raised);
    EXPECT_GE(lib->deviceCaps(device).value().latencyMs,
              std::min(2 * startMs - 1, kLongestLatencyMs));
    const std::vector<ServerStream> after = streamsOfThisProcess();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].number, before[0].number) << "the stream was opened again";
    waitFor([] { return false; }, 200);
    const std::vector<float> samples = recorded.finish();
    const auto [first, last] = loudSpan(samples);
    ASSERT_LT(first, last);
    EXPECT_GT(static_cast<double>(last - first) / 2 / rate, 0.95);
}

// Runs the device dry, as StallOnce does, and again, twice as long each time, for as long as
// the same device thread mixes on: a busy machine may have lengthened the latency before the
// first stall, past what one stall runs dry. Then holds for a while the first period mixed on a
// thread that is neither the UI thread nor the device's own: the device opened again at a
// longer latency mixes one there. Tells whether it was freed in the middle of a period. Threads
// are told apart by their kernel ids: a thread that ended may leave its library id to the next.
class StallThenHoldTheReopen final : public StreamInsert
{
public:
    struct Seen
    {
        std::atomic<bool> held{false};
        std::atomic<bool> mixing{false};
        std::atomic<bool> freedWhileMixing{false};
    };

    explicit StallThenHoldTheReopen(std::shared_ptr<Seen> seen)
        : m_seen(std::move(seen))
        , m_ui(gettid())
    {}
    ~StallThenHoldTheReopen() override
    {
        if (m_seen->mixing)
            m_seen->freedWhileMixing = true;
    }

    void process(float *, int frames, int, double sampleRate) noexcept override
    {
        const pid_t thread = gettid();
        if (thread == m_ui || m_seen->held)
            return;
        if (m_device == 0 || thread == m_device) {
            m_frames += frames;
            if (m_frames > sampleRate / 5) {
                m_device = thread;
                m_frames = 0;
                std::this_thread::sleep_for(m_stall);
                m_stall = std::min(2 * m_stall, std::chrono::milliseconds(640));
            }
            return;
        }
        // From here on nothing of this insert is touched: it may be freed meanwhile.
        const std::shared_ptr<Seen> seen = m_seen;
        seen->mixing = true;
        seen->held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen->mixing = false;
    }

private:
    std::shared_ptr<Seen> m_seen;
    pid_t m_ui;
    pid_t m_device = 0;
    long m_frames = 0;
    std::chrono::milliseconds m_stall{80};
};

// The library freed while a device that ran dry is being opened again at a longer latency:
// the streams it frees are never mixed again, neither by the reopened device nor in the period
// under way. A sound server's own stream lengthens in place; a device PortAudio plays is
// opened again.
TEST_P(AudioLibSoundServer, StreamsFreedWithTheLibraryDuringAReopenAreNotMixedAnyMore)
{
    openThroughThePlugIn();
    if (!ready())
        return;
    auto seen = std::make_shared<StallThenHoldTheReopen::Seen>();
    const StreamHandle stream = toneThrough(std::make_unique<StallThenHoldTheReopen>(seen),
                                            Flag::kFloat | Flag::kLoop);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(lib->play(stream, false));
    ASSERT_TRUE(waitFor([&] { return seen->held.load(); }, 10000))
        << "the device that ran dry is not opened again";

    lib.reset();
    EXPECT_FALSE(seen->freedWhileMixing) << "a stream was freed in the middle of its period";
}

// Asleep, the device still takes up what needs its mixer but makes no sound: a stream placed
// twice in a row (the second placing waits for the mixer to let go of the first) without
// waking the stream on the server.
TEST_P(AudioLibSoundServer, SleepingSoundServerStreamTakesUpPlacingsWithoutWaking)
{
    openPulse(100);
    if (!ready())
        return;
    const std::vector<bool> corked{true};
    ASSERT_TRUE(waitFor([&] { return corkedStreamsOfThisProcess() == corked; }, 5000));

    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const std::string tone = writeTone(dir, rate);
    const auto stream = lib->createFileStream(device, tone, Flag::kFloat);
    ASSERT_TRUE(stream) << stream.error().text();
    for (const std::int64_t bytes : {std::int64_t{8000}, std::int64_t{16000}, std::int64_t{800}}) {
        const Status placed = lib->setPosition(stream.value(), bytes);
        EXPECT_TRUE(placed) << bytes << ": " << placed.text();
    }
    EXPECT_EQ(corkedStreamsOfThisProcess(), corked);
}

// Sounds started while nothing plays (the server's stream asleep, so the press mixes its first
// periods on the spot) and played to their end, a hundred in one library run: each ends with its
// event and is heard on the sink to its last frame. A sound of 0.4 s is enough: a decode ask
// that was lost let such a start die a third of a second in.
TEST_P(AudioLibSoundServer, PlaysFromSilenceAreEachHeardWholeToTheirEnd)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const int length = 2 * rate / 5;
    const CodedSound sound{length};
    const std::string cue = sound.write(dir, "cue.wav", rate);
    const auto stream = lib->createFileStream(device, cue, Flag::kFloat);
    ASSERT_TRUE(stream) << stream.error().text();
    ASSERT_TRUE(lib->setMark(stream.value(), MarkType::End, 1025, 0, false));
    int ends = 0, fellBehind = 0, ranDry = 0;
    lib->setEventHandler([&](const Event &event) {
        ends += event.type == EventType::End;
        fellBehind += event.type == EventType::Underrun;
        ranDry += event.type == EventType::LatencyRaised;
    });
    MonitorRecording monitor;
    ASSERT_TRUE(monitor.start(rate));
    const Recording recording = monitor.recording();
    ASSERT_TRUE(waitFor([&] { return recording.frames() >= std::size_t(rate / 10); }, 5000));

    constexpr int kPlays = 100;
    const std::vector<bool> corked{true};
    for (int play = 0; play < kPlays; ++play) {
        int asked = 0; // the server is asked a tenth of a second apart
        ASSERT_TRUE(waitFor(
            [&] { return ++asked % 10 == 0 && corkedStreamsOfThisProcess() == corked; }, 5000))
            << "play " << play << ": the stream never went to sleep";
        ASSERT_TRUE(lib->play(stream.value(), true));
        ASSERT_TRUE(waitFor([&] { return ends > play; }, 5000))
            << "play " << play << " never ended: it went silent at position "
            << lib->position(stream.value()).value() / 8 << " of " << length << " frames";
    }
    waitFor([] { return false; }, 300); // the last sound's end into the recording
    const std::vector<float> samples = recording.finish();

    // Each play, told from the next by the silence while the stream slept: the frames it was
    // heard from, in the order heard. A dry run of the device is a gap, after which the sound
    // goes on from the frame where it stopped.
    std::vector<std::vector<std::pair<int, int>>> plays; // its runs: first and last frame
    std::size_t quietFor = static_cast<std::size_t>(rate);
    for (std::size_t f = 0; 2 * f < samples.size(); ++f) {
        const float sample = samples[2 * f];
        if (std::fabs(sample) <= 0.05f) {
            ++quietFor;
            continue;
        }
        if (quietFor >= static_cast<std::size_t>(rate / 5))
            plays.emplace_back();
        if (quietFor > 0)
            plays.back().emplace_back(sound.frameOf(sample), sound.frameOf(sample));
        plays.back().back().second = sound.frameOf(sample);
        quietFor = 0;
    }
    RecordProperty("ran_dry", ranDry);
    RecordProperty("decoding_fell_behind", fellBehind);
    ASSERT_EQ(plays.size(), static_cast<std::size_t>(kPlays))
        << "the device ran dry " << ranDry << " times, decoding fell behind " << fellBehind;
    int notToTheEnd = 0, skipped = 0, longestStartCut = 0;
    for (const auto &runs : plays) {
        notToTheEnd += std::abs(runs.back().second - (length - 1)) > 3;
        for (std::size_t r = 1; r < runs.size(); ++r)
            skipped += std::abs(runs[r].first - (runs[r - 1].second + 1)) > 3;
        longestStartCut = std::max(longestStartCut, runs.front().first);
    }
    // A stream woken on a null sink loses its first frames to the monitor's recording: the sink
    // rewinds to take it in, over frames the monitor has sent already. A pipe sink, read from
    // its pipe, lost some of a woken stream too (48 to 222 frames in three of eight): said, not
    // judged here.
    RecordProperty("longest_start_cut_frames", longestStartCut);
    std::cout << "note: the longest start the server cut: " << longestStartCut << " frames\n";
    EXPECT_EQ(notToTheEnd, 0) << "sounds not heard to their end";
    // After a gap the server's monitor may have lost frames it had sent before the sink
    // rewound: said, not judged here.
    RecordProperty("went_on_from_a_later_frame", skipped);
    std::cout << "note: sounds that went on from a later frame after a gap: " << skipped << "\n";
}

// Cues started and stopped over a bed that plays on, on a sink that gives back nothing it has
// taken: each cue is heard from its first frame, each stop falls to silence over its ramp, and
// the bed goes on frame after frame throughout.
TEST_P(AudioLibPipeSink, CuesOverABedStartWholeAndStopRamped)
{
    cuesOverABed();
}

// The same while the decoder thread comes late to every ask, as on a machine whose cores are all
// busy and that gives the program no real-time priority: a cue started again from its top is
// mixed into the whole queue at once, so the frames after that must already be decoded, or the
// cue breaks off there while the bed plays on.
TEST_P(AudioLibPipeSink, CuesStartWholeWhenTheDecoderThreadComesLate)
{
    DecodeWorker::holdPasses(40);
    const auto onTime = qScopeGuard([] { DecodeWorker::holdPasses(0); });
    cuesOverABed();
}

// A bed whose mixing thread was held up until the server ran dry goes on after the silence from
// the frame where it broke off: the frames mixed for the server's asks on the way back are
// heard, none skipped and none twice.
TEST_P(AudioLibPipeSink, BedHeldUpPastItsQueueGoesOnWhereItBrokeOff)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const CodedSound bed{4 * rate};
    const auto bedStream = loadCoded(bed, dir, "bed.wav", 0);
    ASSERT_TRUE(bedStream);
    ASSERT_TRUE(lib->setInsert(bedStream.value(), std::make_unique<StallOnce>()));
    countDryRuns();
    PipeReader pipe;
    const Recording recording = record(pipe);
    if (!ready())
        return;
    ASSERT_TRUE(lib->play(bedStream.value(), false));
    waitFor([&] { return ranDry > 0; }, 3000);
    waitFor([] { return false; }, 1500);
    const std::vector<float> samples = recording.finish();
    lib->freeStream(bedStream.value());
    ASSERT_GT(ranDry, 0) << "the server did not run dry";
    const std::vector<std::pair<int, int>> runs = bed.runs(samples, 0);
    ASSERT_FALSE(runs.empty()) << "the bed is not heard";
    EXPECT_EQ(runs.front().first, 0);
    const auto [skipped, repeated] = bed.breaks(samples, 0);
    EXPECT_EQ(skipped, 0) << "frames of the bed never heard";
    EXPECT_EQ(repeated, 0) << "frames of the bed heard twice";
}

// Holds up the first mixing of its stream, which a play into the queue does inside the rewrite:
// the time between the server's answer and the write, taken by a busy machine.
class HoldFirstMixing final : public StreamInsert
{
public:
    void process(float *, int, int, double) noexcept override
    {
        if (!m_held) {
            m_held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    bool m_held = false;
};

// Plays and stops while another sound runs on the server's stream go into what the stream has
// queued, just ahead of where the server reads. The channel already playing (left) goes on
// whole through every rewritten stretch: the recording holds it sample for sample as the
// offline engine renders it, with nothing lost and nothing played twice. Each new sound (right)
// is heard from its first frame: a rewrite held up until the sink has played past its start
// (10 ms, where the rewrite starts a few ms ahead of the sink) is given up, and the sound starts
// behind the queue instead, whole. A busy machine may run the stream dry (the server's main
// thread, which asks for more, comes late; a gap, and not always the sound going on from where
// it stopped): the device reports it, and such an attempt is said and tried once more; a
// second that runs dry fails the case, as a stream that runs dry that often is a fault.
TEST_P(AudioLibSoundServer, PlaysAndStopsIntoTheQueueLeaveTheSoundAlreadyPlayingWhole)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    // Cosines: each sound is loud from its first frame, where it is found in the recording.
    const auto cosine = [rate](int f, double hz) {
        return static_cast<float>(0.4 * std::cos(2 * std::numbers::pi * hz * f / rate));
    };
    const std::string under = writeWav(dir, "under.wav", rate, 2, 3 * rate, [&](int f, int c) {
        return c == 0 ? cosine(f, 440) : 0.0f;
    });
    const std::string over = writeWav(dir, "over.wav", rate, 2, rate / 2, [&](int f, int c) {
        return c == 1 ? cosine(f, 1000) : 0.0f;
    });
    // The rig opens its device at 48 kHz: opened once more it would only share that, and the
    // render of a sink at 44.1 kHz would come out converted to 48 kHz.
    const auto atSinkRate = [rate](OfflineRig &offline) {
        return offline.lib().freeDevice(1) && offline.lib().openDevice(1, rate, 0) &&
               offline.lib().deviceCaps(1).value().sampleRate == rate;
    };
    OfflineRig rig({OfflineDevice{"Offline", 2, false, 0, false, rate}});
    ASSERT_TRUE(atSinkRate(rig));
    ASSERT_TRUE(rig.lib().play(rig.load(under, Flag::kFloat), false));
    const std::vector<float> expected = OfflineRig::channel(rig.render(2 * rate), 2, 0);
    OfflineRig overRig({OfflineDevice{"Offline", 2, false, 0, false, rate}});
    ASSERT_TRUE(atSinkRate(overRig));
    ASSERT_TRUE(overRig.lib().play(overRig.load(over, Flag::kFloat), false));
    const std::vector<float> overStart = OfflineRig::channel(overRig.render(256), 2, 1);

    for (const bool heldUp : {false, true}) {
        SCOPED_TRACE(heldUp ? "rewrites held up past the sink" : "rewrites in time");
        bool ranDry = true;
        for (int attempt = 0; attempt < 2 && ranDry; ++attempt) {
            ranDry = false;
            lib->setEventHandler([&](const Event &event) {
                ranDry = ranDry || event.type == EventType::LatencyRaised;
            });
            const auto first = lib->createFileStream(device, under, Flag::kFloat);
            ASSERT_TRUE(first);
            MonitorRecording monitor;
            ASSERT_TRUE(monitor.start(rate));
            const Recording recording = monitor.recording();
            ASSERT_TRUE(
                waitFor([&] { return recording.frames() >= std::size_t(rate / 10); }, 5000));
            ASSERT_TRUE(lib->play(first.value(), false));
            std::vector<StreamHandle> others;
            for (int press = 0; press < 6; ++press) {
                waitFor([] { return false; }, 150); // the stream runs, its queue full
                const auto other = lib->createFileStream(device, over, Flag::kFloat);
                ASSERT_TRUE(other);
                if (heldUp) {
                    ASSERT_TRUE(lib->setInsert(other.value(), std::make_unique<HoldFirstMixing>()));
                }
                ASSERT_TRUE(lib->play(other.value(), false));
                if (press % 2 == 1) {
                    waitFor([] { return false; }, 50);
                    ASSERT_TRUE(lib->stop(other.value()));
                }
                others.push_back(other.value());
            }
            waitFor([] { return false; }, 600);
            const std::vector<float> samples = recording.finish();
            for (const StreamHandle stream : others)
                lib->freeStream(stream);
            lib->freeStream(first.value());
            // A freed stream sounds on through the queue: the next attempt's recording must not
            // begin with this one's end, where it would be taken for its own first sound.
            waitFor([] { return false; }, 400);
            if (ranDry) {
                RecordProperty(heldUp ? "dry_runs_held_up" : "dry_runs", attempt + 1);
                std::cout << "note: the server's stream ran dry in attempt " << attempt + 1 << "\n";
                continue;
            }

            std::size_t left = 0;
            while (2 * left < samples.size() && std::fabs(samples[2 * left]) <= 0.05f)
                ++left;
            const std::size_t heardFrames = samples.size() / 2 - left;
            const auto heard = [&](std::size_t i) { return samples[2 * (left + i)]; };
            ASSERT_GT(heardFrames, static_cast<std::size_t>(rate))
                << "the first sound is not heard";
            // The server may cut a woken stream's first frames: the recording is matched with the
            // render where it starts, and must follow it from there on. The sink's samples are
            // 16-bit.
            const auto off = [&](std::size_t at, std::size_t i) {
                return std::fabs(heard(i) - expected[at]) > 2e-3f;
            };
            std::size_t skip = 0;
            const auto matches = [&] {
                for (std::size_t i = 0; i < 256; ++i) {
                    if (off(skip + i, i))
                        return false;
                }
                return true;
            };
            while (skip < static_cast<std::size_t>(rate / 10) && !matches())
                ++skip;
            const std::size_t whole = std::min(expected.size() - skip, heardFrames);
            int wrong = 0;
            std::size_t firstWrong = 0;
            for (std::size_t i = 0; i < whole; ++i) {
                if (off(skip + i, i) && wrong++ == 0)
                    firstWrong = skip + i;
            }
            EXPECT_EQ(wrong, 0) << "the first sound differs from its render from frame "
                                << firstWrong << " on";

            // The first sound played into the queue is heard from its first frame, none of it gone
            // with frames the server had read already.
            std::size_t right = 0;
            while (2 * right + 1 < samples.size() && std::fabs(samples[2 * right + 1]) <= 0.05f)
                ++right;
            ASSERT_LT(2 * (right + 48) + 1, samples.size()) << "the second sound is not heard";
            for (std::size_t i = 0; i < 48; ++i)
                ASSERT_NEAR(samples[2 * (right + i) + 1], overStart[i], 2e-3)
                    << "the second sound's start is cut: frame " << i;
        }
        EXPECT_FALSE(ranDry) << "the stream ran dry in two attempts";
    }
}

// The same on the JACK server, recorded by a client of the test's own: listed as a device of
// the JACK server (a client that takes audio), it is the device the library plays to, its
// ports connected by the library; the device at the server's rate and at its default latency.
TEST_F(AudioLibPortAudio, ToneOfTwoStreamsReachesTheJackServerAtItsLevelAndEndsWithAnEvent)
{
    LUMORA_REQUIRE_JACK();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.opened());

    lib = createPortAudioLib();
    device = jackDeviceOfClient(*lib, recorder.client());
    LUMORA_REQUIRE_ROAD("PortAudio's JACK host API",
                        device == 0 ? "PortAudio lists no JACK device (its JACK host API)" : "");
    const Status opened = lib->openDevice(device, 0, 0);
    ASSERT_TRUE(opened) << opened.text();
    EXPECT_EQ(lib->deviceCaps(device).value().sampleRate, recorder.rate());
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 2; }, 3000))
        << "the library's ports are not connected to the device's";
    checkToneOfTwoStreams(*lib, device,
                          {[&] { return recorder.frames(); }, [&] { return recorder.take(); }});
}

// A JACK client cannot choose its rate: a JACK device opens at its server's whatever rate the
// program is set to (a fresh one asks for 44.1 kHz, a JACK server mostly runs at 48 kHz).
TEST_F(AudioLibPortAudio, AJackDeviceOpensAtItsServersRateWhateverIsAsked)
{
    LUMORA_REQUIRE_JACK();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.opened());
    lib = createPortAudioLib();
    device = jackDeviceOfClient(*lib, recorder.client());
    ASSERT_NE(device, 0) << "the recorder is not listed as a device of the JACK server";
    for (const int asked : {44100, 0, 96000, 48000}) {
        SCOPED_TRACE(asked);
        const Status opened = lib->openDevice(device, asked, 0);
        ASSERT_TRUE(opened) << opened.text();
        EXPECT_EQ(lib->deviceCaps(device).value().sampleRate, recorder.rate());
        ASSERT_TRUE(lib->freeDevice(device));
    }
}

namespace {

// The longest time the UI thread left a 10 ms timer waiting, from start() on.
class UiLatencyProbe
{
public:
    UiLatencyProbe()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The devices the library told lost and back, from the construction on.
struct DeviceEvents
{
    explicit DeviceEvents(AudioLib &lib)
    {
        lib.setEventHandler([this](const Event &event) {
            if (event.type == EventType::DeviceLost)
                lost.insert(event.device);
            if (event.type == EventType::DeviceBack)
                back.insert(event.device);
        });
    }
    std::set<int> lost;
    std::set<int> back;
};

// A looping tone of three seconds playing on each of some open devices, and how far each has
// played, counted over the loops (so asked more often than a loop lasts).
class LoopingTones
{
public:
    LoopingTones(AudioLib &lib, const std::vector<int> &devices)
        : m_lib(lib)
    {
        for (const int device : devices) {
            const int rate = lib.deviceCaps(device).value().sampleRate;
            const std::string tone =
                writeWav(m_dir, "tone" + std::to_string(device) + ".wav", rate, 2, 3 * rate,
                         [&](int f, int) { return sine(f, 440, rate, 0.25); });
            const auto stream = lib.createFileStream(device, tone, Flag::kFloat | Flag::kLoop);
            if (!stream) {
                m_error = stream.error().text();
                return;
            }
            m_streams[device] = stream.value();
            if (!lib.play(stream.value(), false)) {
                m_error = "no play on device " + std::to_string(device);
                return;
            }
        }
    }
    // Empty when every tone plays.
    const std::string &error() const { return m_error; }
    StreamHandle stream(int device) const { return m_streams.at(device); }

    // Bytes of its file the device's tone has played so far.
    std::int64_t played(int device)
    {
        const std::int64_t now = m_lib.position(m_streams[device]).value();
        if (now < m_last[device])
            m_loops[device] += m_lib.length(m_streams[device]).value();
        m_last[device] = now;
        return m_loops[device] + now;
    }
    // The device's tone moves on within `ms`.
    bool advances(int device, int ms)
    {
        const std::int64_t from = played(device);
        return waitFor([&] { return played(device) > from; }, ms);
    }
    // Seconds of its tone the device plays in the next second.
    double secondPlayed(int device)
    {
        const std::int64_t before = played(device);
        waitFor([&] { return played(device) < 0; }, 1000);
        return m_lib.bytesToSeconds(m_streams[device], played(device) - before).value();
    }

private:
    AudioLib &m_lib;
    QTemporaryDir m_dir;
    std::string m_error;
    std::map<int, StreamHandle> m_streams;
    std::map<int, std::int64_t> m_loops;
    std::map<int, std::int64_t> m_last;
};

} // namespace

// The JACK server goes away while the sound server's device plays: the UI thread never waits
// for the dead server's handles, the sound server's device plays on, the JACK device is lost
// and comes back once a server answers again, and nothing aborts on the way (nor when the
// library is freed after its JACK server died).
TEST_F(AudioLibPortAudio, AJackServerGoneIsLostAtOnceWhileTheOtherDevicesPlayOnAndComesBack)
{
    LUMORA_REQUIRE_ROAD("jackd", PrivateJackServer::missing().toStdString());
    LUMORA_REQUIRE_ROAD("a sound server", soundServerMissing());

    const QString name =
        QStringLiteral("lumora-loss-%1").arg(QCoreApplication::applicationPid());
    const QByteArray shared = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("JACK_DEFAULT_SERVER", shared); });
    PrivateJackServer server(name);
    LUMORA_REQUIRE_ROAD("a JACK server of its own", server.startedOrWhyNot().toStdString());

    auto lib = createPortAudioLib();
    const int pulse = deviceWhere(*lib, [](const DeviceInfo &d) { return d.name == "pulse"; });
    // The devices on the JACK server: its own (a client of ours) and, where ALSA has its JACK
    // plug-in, that one too (its close and its open without a server crash in the libraries).
    const int ownJack = firstJackDevice(*lib);
    const int alsaJack = alsaJackDevice(*lib);
    LUMORA_REQUIRE_ROAD("ALSA's \"pulse\" device",
                        pulse == 0 ? "PortAudio lists no \"pulse\" device (package libasound2-plugins)"
                                   : "");
    ASSERT_NE(ownJack, 0) << "PortAudio lists no device on the JACK server";
    std::vector<int> jack = {ownJack};
    if (alsaJack != 0)
        jack.push_back(alsaJack);
    ASSERT_TRUE(lib->openDevice(pulse, 0, 100));
    for (const int device : jack)
        ASSERT_TRUE(lib->openDevice(device, 0, 0)) << lib->devices()[device - 1].name;

    DeviceEvents events(*lib);
    const std::set<int> &lost = events.lost;
    const std::set<int> &back = events.back;
    std::vector<int> devices = jack;
    devices.push_back(pulse);
    LoopingTones tones(*lib, devices);
    ASSERT_EQ(tones.error(), "");
    for (const int device : devices)
        ASSERT_TRUE(tones.advances(device, 3000)) << lib->devices()[device - 1].name;

    UiLatencyProbe probe;
    probe.start();
    server.stop();
    const std::set<int> onJack(jack.begin(), jack.end());
    ASSERT_TRUE(waitFor([&] { return lost.count(jack.front()) > 0; }, 1000))
        << "the JACK device is not lost at once";
    // The sound server's device plays on: a second of sound more, without a loss of its own.
    EXPECT_GT(tones.secondPlayed(pulse), 0.8);
    EXPECT_TRUE(lib->isDeviceOpen(pulse));
    // ALSA's plug-in is found silent by the watch, a little later.
    ASSERT_TRUE(waitFor([&] { return lost == onJack; }, 5000)) << "lost: " << lost.size();
    for (const int device : jack)
        EXPECT_FALSE(lib->isDeviceOpen(device));

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitFor([&] { return back == onJack; }, 15000)) << "back: " << back.size();
    for (const int device : devices) {
        EXPECT_TRUE(lib->isDeviceOpen(device));
        EXPECT_TRUE(tones.advances(device, 3000))
            << lib->devices()[device - 1].name << " does not play on";
    }
    EXPECT_EQ(lost, onJack);
    // The road this guards waited on the dead server for minutes; a loaded machine alone
    // delays a 10 ms timer by a tenth of a second now and then (seen at 139 ms beside a full
    // test run), so the bound sits between the two.
    EXPECT_LT(probe.longestMs(), 500) << "the UI thread did not answer for that long";

    // Freed after its JACK server died once: PortAudio's JACK side is never torn down.
    lib.reset();
}

namespace {

// The process's private dirty memory in kB: every thread's heap, and what it alone still maps of
// a server's shared memory.
long privateDirtyKb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            return line.mid(14).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

// A JACK server lost and back again and again (a flaky machine, an operator who restarts it)
// costs the program nothing each time: what a lost device held goes once it is back.
TEST_F(AudioLibPortAudio, AJackServerLostAndBackTwentyTimesKeepsNoMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers hold freed blocks back from reuse and keep shadow memory of their own, so
    // the process grows with every cycle whatever the library keeps; the address sanitizer's
    // leak check covers this instead.
    GTEST_SKIP() << "the heap is measured in the normal build only";
#endif
    LUMORA_REQUIRE_ROAD("jackd", PrivateJackServer::missing().toStdString());
    const QString name = QStringLiteral("lumora-cycles-%1").arg(QCoreApplication::applicationPid());
    const QByteArray shared = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("JACK_DEFAULT_SERVER", shared); });
    PrivateJackServer server(name);
    LUMORA_REQUIRE_ROAD("a JACK server of its own", server.startedOrWhyNot().toStdString());
    // The library goes before its server: a server stopped under its clients (or under one the
    // library opens again meanwhile) may die on its way down and keep its place in JACK's
    // registry of eight for good, which the machine's later servers then lack.
    const auto freeFirst = qScopeGuard([this] { lib.reset(); });

    lib = createPortAudioLib();
    std::vector<int> jack;
    for (const DeviceInfo &candidate : lib->devices()) {
        if ((onJack(candidate) || candidate.driver == "ALSA: jack") && candidate.firstOutput == 0)
            jack.push_back(candidate.number);
    }
    ASSERT_FALSE(jack.empty()) << "PortAudio lists no device on the JACK server";
    for (const int device : jack)
        ASSERT_TRUE(lib->openDevice(device, 0, 0)) << lib->devices()[device - 1].name;
    int lost = 0;
    int back = 0;
    lib->setEventHandler([&](const Event &event) {
        lost += event.type == EventType::DeviceLost;
        back += event.type == EventType::DeviceBack;
    });
    LoopingTones tones(*lib, jack);
    ASSERT_EQ(tones.error(), "");

    // Measured with the devices back and playing; what the heap and the server's shared memory
    // hold varies by a few MB from cycle to cycle, so the least of five cycles early (once the
    // first cycles have filled the caches of the libraries and threads) is compared with the
    // least of the last five.
    constexpr int kCycles = 20;
    constexpr int kWindow = 5;
    constexpr int kFirst = 3;
    const int devices = int(jack.size());
    std::vector<long> dirty;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        server.stop();
        ASSERT_TRUE(waitFor([&] { return lost == cycle * devices; }, 10000)) << lost;
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(waitFor([&] { return back == cycle * devices; }, 15000)) << back;
        for (const int device : jack)
            ASSERT_TRUE(tones.advances(device, 3000)) << lib->devices()[device - 1].name;
        dirty.push_back(privateDirtyKb());
    }
    const auto least = [&](int from) {
        return *std::min_element(dirty.begin() + from, dirty.begin() + from + kWindow);
    };
    const long grown = least(kCycles - kWindow) - least(kFirst);
    // A device kept per loss (its mixer alone holds queues of some hundred kB) would keep
    // megabytes over these twelve cycles.
    std::string each;
    for (const long kb : dirty)
        each += " " + std::to_string(kb);
    EXPECT_LT(grown, 4096) << "kB kept over " << kCycles - kWindow - kFirst << " losses of "
                           << devices << " devices; private dirty kB after each:" << each;
}

// libjack frees every client of the process at an open made after a server went away, the ones
// that never heard of the loss too (a JACK device whose notice was still on its way when the
// other device's close opened a client, then found silent and closed: a second free, seen as a
// crash beside a busy machine's loss and return of the server). The gate sees the cleanup and
// closes none of them again; a client of a server that runs is closed as ever.
TEST_F(AudioLibPortAudio, JackClientsLibjackFreedAreNotClosedAgainNorLiveOnesKept)
{
    LUMORA_REQUIRE_ROAD("jackd", PrivateJackServer::missing().toStdString());
    const QByteArray name =
        QStringLiteral("lumora-freed-%1").arg(QCoreApplication::applicationPid()).toUtf8();
    PrivateJackServer server(QString::fromUtf8(name));
    const auto open = [&](const char *base, std::uint64_t &madeAt) {
        const jackclient::Opening opening;
        return jackclient::open(jackclient::processName(base).c_str(), nullptr, name.constData(),
                                &madeAt);
    };
    const auto answers = [&] {
        std::uint64_t madeAt = 0;
        jack_client_t *asking = open("lumora-asking", madeAt);
        return asking && jackclient::close(asking, madeAt, false);
    };
    LUMORA_REQUIRE_ROAD("a JACK server of its own", server.startedOrWhyNot().toStdString());
    ASSERT_TRUE(waitFor(answers, 10000)) << "jackd did not answer the gate's open";

    // One client hears of the server's loss; the other never does (it asks for no notice, as
    // one cut off before its notice came).
    std::uint64_t silentAt = 0;
    std::uint64_t hearingAt = 0;
    jack_client_t *silent = open("lumora-silent", silentAt);
    jack_client_t *hearing = open("lumora-hearing", hearingAt);
    ASSERT_TRUE(silent && hearing);
    std::atomic<bool> heard{false};
    jack_on_info_shutdown(
        hearing,
        [](jack_status_t, const char *, void *flag) {
            static_cast<std::atomic<bool> *>(flag)->store(true);
        },
        &heard);
    EXPECT_FALSE(jackclient::freedSince(silentAt));
    server.stop();
    ASSERT_TRUE(waitFor([&] { return heard.load(); }, 10000)) << "no client heard of the loss";
    std::uint64_t nextAt = 0;
    EXPECT_EQ(open("lumora-next", nextAt), nullptr);
    EXPECT_TRUE(jackclient::freedSince(silentAt)) << "libjack's cleanup at the open went unseen";
    EXPECT_TRUE(jackclient::close(silent, silentAt, false));
    EXPECT_TRUE(jackclient::close(hearing, hearingAt, true));

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitFor(answers, 10000)) << "jackd did not start again";
    std::uint64_t liveAt = 0;
    jack_client_t *live = open("lumora-live", liveAt);
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(jackclient::freedSince(liveAt));
    EXPECT_TRUE(jackclient::close(live, liveAt, false));
    std::uint64_t askingAt = 0;
    jack_client_t *asking = open("lumora-asking", askingAt);
    ASSERT_NE(asking, nullptr);
    char *uuid =
        jack_get_uuid_for_client_name(asking, jackclient::processName("lumora-live").c_str());
    EXPECT_EQ(uuid, nullptr) << "the live client was not closed";
    jack_free(uuid);
    EXPECT_TRUE(jackclient::close(asking, askingAt, false));
}

namespace {

// Asks the JACK server through a client of the test's own, closed afterwards.
template<typename Ask>
auto askJack(Ask ask)
{
    jack_client_t *asking = jackclient::openUnseen("lumora-asking");
    const auto answer = ask(asking);
    if (asking)
        jack_client_close(asking);
    return answer;
}

// Whether the server holds a client of this name (one without ports shows in no port list).
bool jackHasClient(const std::string &name)
{
    return askJack([&](jack_client_t *asking) {
        char *uuid = asking ? jack_get_uuid_for_client_name(asking, name.c_str()) : nullptr;
        jack_free(uuid);
        return uuid != nullptr;
    });
}

// The clients whose ports are connected to `port`.
std::set<std::string> clientsConnectedTo(const char *port)
{
    return askJack([&](jack_client_t *asking) {
        std::set<std::string> clients;
        const jack_port_t *handle = asking ? jack_port_by_name(asking, port) : nullptr;
        if (const char **peers = handle ? jack_port_get_all_connections(asking, handle) : nullptr) {
            for (const char **peer = peers; *peer; ++peer)
                clients.insert(std::string(*peer).substr(0, std::string(*peer).find(':')));
            jack_free(peers);
        }
        return clients;
    });
}

} // namespace

// The server runs every active client each period, so the library holds none it does not play
// through: PortAudio's JACK side opens none, and ALSA's JACK device plays through a client of
// ours where the plug-in would connect (rather than the plug-in's client with a thread of
// PortAudio's polling it), while the JACK server's devices are listed and play as before.
TEST_F(AudioLibPortAudio, JackDevicesHoldNoClientButTheOnesThatPlay)
{
    LUMORA_REQUIRE_JACK();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.opened());
    lib = createPortAudioLib();
    EXPECT_FALSE(jackHasClient("PortAudio")) << "PortAudio's JACK side holds a client";
    const int own = jackDeviceOfClient(*lib, recorder.client());
    const int alsaJack = alsaJackDevice(*lib);
    ASSERT_NE(own, 0) << "the recorder is not listed as a device of the JACK server";
    const Status opened = lib->openDevice(own, 0, 0);
    ASSERT_TRUE(opened) << opened.text();
    EXPECT_EQ(lib->deviceCaps(own).value().sampleRate, recorder.rate());
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 2; }, 3000));
    LUMORA_REQUIRE_ROAD("ALSA's JACK plug-in",
                        alsaJack == 0 ? "ALSA has no JACK plug-in (package libasound2-plugins)" : "");
    const auto before = clientsConnectedTo("system:playback_1");
    ASSERT_TRUE(lib->openDevice(alsaJack, 0, 0)) << lib->devices()[alsaJack - 1].name;
    std::set<std::string> added;
    ASSERT_TRUE(waitFor(
        [&] {
            added.clear();
            for (const std::string &client : clientsConnectedTo("system:playback_1")) {
                if (!before.count(client))
                    added.insert(client);
            }
            return !added.empty();
        },
        3000))
        << "nothing of ALSA's JACK device reaches system:playback_1";
    for (const std::string &client : added)
        EXPECT_EQ(client.rfind("Lumora", 0), 0u) << client << " plays ALSA's JACK device";
    LoopingTones tones(*lib, {alsaJack});
    ASSERT_EQ(tones.error(), "");
    EXPECT_TRUE(tones.advances(alsaJack, 3000)) << "ALSA's JACK device does not play";
}

// The sound server goes away while a JACK device plays: its device is lost within a second, the
// UI thread never waits for the dead server, the JACK device plays on, and once the server
// answers again the device comes back and its sound reaches the server's sink.
// A pause and a resume of one channel while another plays, each written over the server's
// queue: the other channel (left) goes on whole, frame after frame; the paused one (right) falls
// silent and, resumed, goes on with the frame after the last one heard before its ramp ended,
// nothing skipped and nothing heard twice. Both sounds are saw teeth, so that a sample tells the
// frame it came from.
TEST_P(AudioLibSoundServer, PauseAndResumeIntoTheQueueGoOnWhereTheChannelWasHeard)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    constexpr int kLeftTooth = 3000, kRightTooth = 4000;
    const auto saw = [](int f, int tooth) {
        return static_cast<float>(0.1 + 0.3 * (f % tooth) / tooth);
    };
    // The frame within its tooth that a sample says, from the sink's 16-bit samples.
    const auto frameOf = [](float sample, int tooth) {
        return static_cast<int>(std::lround((sample - 0.1) / 0.3 * tooth)) % tooth;
    };
    const std::string under = writeWav(dir, "under.wav", rate, 2, 3 * rate, [&](int f, int c) {
        return c == 0 ? saw(f, kLeftTooth) : 0.0f;
    });
    const std::string over = writeWav(dir, "over.wav", rate, 2, 3 * rate, [&](int f, int c) {
        return c == 1 ? saw(f, kRightTooth) : 0.0f;
    });
    bool ranDry = true;
    for (int attempt = 0; attempt < 4 && ranDry; ++attempt) {
        ranDry = false;
        lib->setEventHandler([&](const Event &event) {
            ranDry = ranDry || event.type == EventType::LatencyRaised;
        });
        const auto first = lib->createFileStream(device, under, Flag::kFloat);
        const auto second = lib->createFileStream(device, over, Flag::kFloat);
        ASSERT_TRUE(first && second);
        MonitorRecording monitor;
        ASSERT_TRUE(monitor.start(rate));
        const Recording recording = monitor.recording();
        ASSERT_TRUE(waitFor([&] { return recording.frames() >= std::size_t(rate / 10); }, 5000));
        ASSERT_TRUE(lib->play(first.value(), false));
        ASSERT_TRUE(lib->play(second.value(), false));
        waitFor([] { return false; }, 300); // the stream runs, its queue full
        ASSERT_TRUE(lib->pause(second.value()));
        waitFor([] { return false; }, 300);
        ASSERT_TRUE(lib->play(second.value(), false));
        waitFor([] { return false; }, 400);
        const std::vector<float> samples = recording.finish();
        lib->freeStream(second.value());
        lib->freeStream(first.value());
        waitFor([] { return false; }, 400);
        if (ranDry) {
            RecordProperty("dry_runs", attempt + 1);
            std::cout << "note: the server's stream ran dry in attempt " << attempt + 1 << "\n";
            continue;
        }
        const std::size_t frames = samples.size() / 2;
        const auto left = [&](std::size_t i) { return samples[2 * i]; };
        const auto right = [&](std::size_t i) { return samples[2 * i + 1]; };

        // The left channel: one frame after the other from its first sound to the recording's
        // end, wherever the other was paused and resumed.
        std::size_t start = 0;
        while (start < frames && left(start) < 0.05f)
            ++start;
        ASSERT_LT(start + rate / 2, frames) << "the first sound is not heard";
        int broken = 0;
        for (std::size_t i = start + 1; i < frames; ++i) {
            const int step = (frameOf(left(i), kLeftTooth) - frameOf(left(i - 1), kLeftTooth) +
                              kLeftTooth) % kLeftTooth;
            broken += step != 1;
        }
        EXPECT_EQ(broken, 0) << "the sound that played on broke off or repeated";

        // The right channel: heard, falling silent where its samples leave the tooth, then heard
        // again from the frame after the last one heard.
        std::size_t heard = 0;
        while (heard < frames && right(heard) < 0.05f)
            ++heard;
        ASSERT_LT(heard, frames) << "the paused sound is not heard";
        const int from = frameOf(right(heard), kRightTooth);
        std::size_t ramp = heard;
        while (ramp < frames && std::fabs(right(ramp) - saw(from + int(ramp - heard),
                                                             kRightTooth)) < 3e-4f)
            ++ramp;
        std::size_t again = ramp;
        while (again < frames && right(again) > 1e-3f)
            ++again;
        while (again < frames && right(again) < 0.05f)
            ++again;
        ASSERT_LT(again + 256, frames) << "the resumed sound is not heard";
        const int rampFrame = (from + int(ramp - heard)) % kRightTooth;
        const int resumed = (rampFrame + kDezipFrames - 1) % kRightTooth;
        EXPECT_EQ(frameOf(right(again), kRightTooth), resumed)
            << "the resume does not go on with the frame after the last one heard";
        for (std::size_t i = 1; i < 256; ++i)
            ASSERT_EQ(frameOf(right(again + i), kRightTooth),
                      (frameOf(right(again), kRightTooth) + int(i)) % kRightTooth)
                << "the resumed sound breaks off at frame " << i;
    }
    EXPECT_FALSE(ranDry) << "the stream ran dry in every attempt";
}

TEST_P(AudioLibSoundServer, ASoundServerGoneIsLostAtOnceWhileTheOtherDevicesPlayOnAndComesBack)
{
    LUMORA_REQUIRE_JACK();
    openPulse(100, true);
    if (!ready())
        return;
    PrivateSoundServer &server = *privateServer;
    const int pulse = device;
    const int jack = firstJackDevice(*lib);
    ASSERT_NE(jack, 0) << "PortAudio lists no device on the JACK server";
    ASSERT_TRUE(lib->openDevice(jack, 0, 0));

    DeviceEvents events(*lib);
    const std::set<int> &lost = events.lost;
    const std::set<int> &back = events.back;
    LoopingTones tones(*lib, {pulse, jack});
    ASSERT_EQ(tones.error(), "");
    for (const int device : {pulse, jack})
        ASSERT_TRUE(tones.advances(device, kFreshSinkMs)) << lib->devices()[device - 1].name;

    UiLatencyProbe probe;
    probe.start();
    server.stop();
    ASSERT_TRUE(waitFor([&] { return lost.count(pulse) > 0; }, 1000))
        << "the sound server's device is not lost at once";
    EXPECT_FALSE(lib->isDeviceOpen(pulse));
    // The JACK device plays on through a second of tries to reopen the lost one.
    EXPECT_GT(tones.secondPlayed(jack), 0.8);
    EXPECT_TRUE(lib->isDeviceOpen(jack));

    // Stopped and placed at its start meanwhile, as the operator's Escape does.
    EXPECT_TRUE(lib->stop(tones.stream(pulse)));
    EXPECT_TRUE(lib->setPosition(tones.stream(pulse), 0));
    ASSERT_TRUE(server.start()) << "pulseaudio did not start again";
    ASSERT_TRUE(waitFor([&] { return back.count(pulse) > 0; }, 15000))
        << "the sound server's device does not come back";
    EXPECT_TRUE(lib->isDeviceOpen(pulse));
    EXPECT_EQ(lib->state(tones.stream(pulse)), PlayState::Stopped);
    EXPECT_TRUE(lib->play(tones.stream(pulse), true));
    for (const int device : {pulse, jack})
        EXPECT_TRUE(tones.advances(device, kFreshSinkMs))
            << lib->devices()[device - 1].name << " does not play on";
    // Its tone reaches the new server's sink.
    MonitorRecording recording;
    ASSERT_TRUE(recording.start(lib->deviceCaps(pulse).value().sampleRate, server.address()));
    const Recording recorded = recording.recording();
    const int rate = lib->deviceCaps(pulse).value().sampleRate;
    waitFor([&] { return recorded.frames() >= std::size_t(rate / 2); }, 5000);
    const auto [first, last] = loudSpan(recorded.finish());
    EXPECT_LT(first, last) << "no tone on the sink after the server's return";

    EXPECT_EQ(lost, std::set<int>{pulse});
    // The bound sits between a loaded machine's delays of a 10 ms timer (a tenth of a second
    // now and then) and a wait on a dead server.
    EXPECT_LT(probe.longestMs(), 500) << "the UI thread did not answer for that long";
}

// A sound server that stops answering holds its device's callback until the device is found
// lost: meanwhile the operator's stops and restarts of a sound on it (Escape, F1, again) never
// wait for that callback on the UI thread, nor fail, and the sound plays from its start once
// the server answers again.
TEST_P(AudioLibSoundServer, RestartsOnAWedgedSoundServerNeverHoldTheUiThread)
{
    openPulse(100, true);
    if (!ready())
        return;
    PrivateSoundServer &server = *privateServer;
    LoopingTones tones(*lib, {device});
    ASSERT_EQ(tones.error(), "");
    ASSERT_TRUE(tones.advances(device, kFreshSinkMs));

    UiLatencyProbe probe;
    probe.start();
    server.pause();
    waitFor([] { return false; }, 100); // what the server asked for before is mixed by now
    const StreamHandle tone = tones.stream(device);
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(lib->stop(tone));
        EXPECT_TRUE(lib->setPosition(tone, 0));
        const Status played = lib->play(tone, true);
        EXPECT_TRUE(played) << "press " << press << ": " << played.text();
        waitFor([] { return false; }, 50); // the press's UI event is over
    }
    server.resume();
    EXPECT_TRUE(tones.advances(device, 10000)) << "the sound does not play on";
    EXPECT_LT(probe.longestMs(), 500) << "the UI thread did not answer for that long";
}
