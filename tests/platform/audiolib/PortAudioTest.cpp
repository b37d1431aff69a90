#include "OfflineRig.h"
#include "platform/audiolib/StreamInsert.h"
#include "support/JackPeer.h"
#include "support/JackRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>
#include <pa_jack.h>
#include <portaudio.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <thread>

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

// For each of this process's streams on the sound server, whether it is corked, as pactl
// lists them.
std::vector<bool> corkedStreamsOfThisProcess()
{
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    list.waitForFinished(5000);
    const QString ours =
        QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    std::vector<bool> corked;
    for (const QString &input : QString::fromUtf8(list.readAllStandardOutput())
                                    .split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (input.contains(ours))
            corked.push_back(input.contains(QStringLiteral("Corked: yes")));
    }
    return corked;
}

// parec on the default sink's monitor, keeping what it records.
class MonitorRecording
{
public:
    bool start(int rate)
    {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec,
                         [this] { m_recorded += m_parec.readAllStandardOutput(); });
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                       QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(rate),
                       QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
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

} // namespace

// The real devices' tests; those on the sound server open its "pulse" entry first.
class AudioLibPortAudio : public ::testing::Test
{
protected:
    // Opens the "pulse" device at the server's rate: skips the test where the sound server's
    // tests cannot run, fails it where the device does not open. Go on only if ready().
    void openPulse(int latencyMs)
    {
        if (const std::string missing = soundServerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        lib = createPortAudioLib();
        for (const DeviceInfo &candidate : lib->devices()) {
            if (candidate.name == "pulse")
                device = candidate.number;
        }
        if (device == 0)
            GTEST_SKIP() << "PortAudio lists no \"pulse\" device (ALSA's pulse plug-in, package "
                            "libasound2-plugins)";
        const Status opened = lib->openDevice(device, 0, latencyMs);
        ASSERT_TRUE(opened) << opened.text();
    }
    static bool ready() { return !IsSkipped() && !HasFatalFailure(); }

    std::unique_ptr<AudioLib> lib;
    int device = 0;
};

// The real path: the sound server's "pulse" device (its own stream; ALSA's pulse plug-in where
// the server does not take one) into the server's null sink, recorded from the sink's monitor.
TEST_F(AudioLibPortAudio, ToneOfTwoStreamsReachesTheSoundServerAtItsLevelAndEndsWithAnEvent)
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

// An open device with nothing to play costs nothing: its stream on the server is corked, from
// the open on and again once a sound is over; the press that starts a sound wakes it.
TEST_F(AudioLibPortAudio, SoundServerStreamIsCorkedWhileNothingPlaysAndWokenByThePlay)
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
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
    }

private:
    long m_frames = 0;
    bool m_stalled = false;
};

// A device that ran dry is opened again at a longer latency in the middle of the sound: the
// sound plays on to its end from there, the stream never left asleep with something to play.
TEST_F(AudioLibPortAudio, SoundServerStreamThatRanDryPlaysOnAtItsLongerLatency)
{
    openPulse(0);
    if (!ready())
        return;
    const int rate = lib->deviceCaps(device).value().sampleRate;
    QTemporaryDir dir;
    const std::string tone = writeTone(dir, rate);
    const auto stream = lib->createFileStream(device, tone, Flag::kFloat);
    ASSERT_TRUE(stream) << stream.error().text();
    ASSERT_TRUE(lib->setMark(stream.value(), MarkType::End, 1025, 0, false));
    ASSERT_TRUE(lib->setInsert(stream.value(), std::make_unique<StallOnce>()));
    bool raised = false, ended = false;
    lib->setEventHandler([&](const Event &event) {
        raised = raised || event.type == EventType::LatencyRaised;
        ended = ended || event.type == EventType::End;
    });
    MonitorRecording recording;
    ASSERT_TRUE(recording.start(rate));
    const Recording recorded = recording.recording();
    ASSERT_TRUE(waitFor([&] { return recorded.frames() >= std::size_t(rate / 10); }, 5000));

    ASSERT_TRUE(lib->play(stream.value(), false));
    EXPECT_TRUE(waitFor([&] { return ended; }, 10000)) << "the sound never ended";
    EXPECT_TRUE(raised);
    waitFor([] { return false; }, 200);
    const std::vector<float> samples = recorded.finish();
    const auto [first, last] = loudSpan(samples);
    ASSERT_LT(first, last);
    EXPECT_GT(static_cast<double>(last - first) / 2 / rate, 0.95);
}

// Asleep, the device still takes up what needs its mixer but makes no sound: a stream placed
// twice in a row (the second placing waits for the mixer to let go of the first) without
// waking the stream on the server.
TEST_F(AudioLibPortAudio, SleepingSoundServerStreamTakesUpPlacingsWithoutWaking)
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

// The same over PortAudio's JACK host API on the JACK server, recorded by a client of the
// test's own connected to the library's ports; the device at the server's rate and at its
// default latency of two periods.
TEST_F(AudioLibPortAudio, ToneOfTwoStreamsReachesTheJackServerAtItsLevelAndEndsWithAnEvent)
{
    LUMORA_REQUIRE_JACK();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.opened());

    lib = createPortAudioLib();
    for (const DeviceInfo &candidate : lib->devices()) {
        if (device == 0 && candidate.driver.rfind("JACK", 0) == 0 && candidate.firstOutput == 0)
            device = candidate.number;
    }
    if (device == 0)
        GTEST_SKIP() << "PortAudio lists no JACK device (its JACK host API)";
    const Status opened = lib->openDevice(device, 0, 0);
    ASSERT_TRUE(opened) << opened.text();
    EXPECT_EQ(lib->deviceCaps(device).value().sampleRate, recorder.rate());

    // PortAudio's client in this process, under the name the server gave it.
    const char *client = nullptr;
    ASSERT_EQ(PaJack_GetClientName(&client), paNoError);
    const std::vector<std::string> ports = recorder.outputsOf(client);
    ASSERT_GE(ports.size(), 2u) << client << " shows no output ports";
    ASSERT_TRUE(recorder.connect(ports[0], 0));
    ASSERT_TRUE(recorder.connect(ports[1], 1));
    checkToneOfTwoStreams(*lib, device,
                          {[&] { return recorder.frames(); }, [&] { return recorder.take(); }});
}
