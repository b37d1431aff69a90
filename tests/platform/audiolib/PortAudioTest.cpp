#include "OfflineRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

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
    list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                         QStringLiteral("sinks")});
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

} // namespace

// The real path: PortAudio through ALSA's pulse plug-in into the sound server's null sink,
// recorded from the sink's monitor.
TEST(AudioLibPortAudio, ToneOfTwoStreamsReachesTheSoundServerAtItsLevelAndEndsWithAnEvent)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        GTEST_SKIP() << "parec is not installed (package pulseaudio-utils)";
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!info.waitForFinished(5000) || info.exitStatus() != QProcess::NormalExit ||
        info.exitCode() != 0)
        GTEST_SKIP() << "no PulseAudio server is running (scripts/test.sh starts one): "
                     << info.readAllStandardError().trimmed().toStdString();

    auto lib = createPortAudioLib();
    int device = 0;
    for (const DeviceInfo &candidate : lib->devices()) {
        if (candidate.name == "pulse")
            device = candidate.number;
    }
    if (device == 0)
        GTEST_SKIP() << "PortAudio lists no \"pulse\" device (ALSA's pulse plug-in, package "
                        "libasound2-plugins)";
    // A generous buffer: the test checks the path, not how busy the machine is. No rate: the
    // device runs at the server's own (ALSA's plug-in alone would say 44.1 kHz).
    const Status opened = lib->openDevice(device, 0, 100);
    ASSERT_TRUE(opened) << opened.text();
    EXPECT_EQ(lib->deviceCaps(device).value().sampleRate, defaultSinkRate());

    QTemporaryDir dir;
    const std::string tone = writeWav(dir, "tone.wav", 48000, 2, 48000,
                                      [](int f, int) { return sine(f, 1000, 48000, 0.25); });
    std::vector<Event> events;
    lib->setEventHandler([&](const Event &event) { events.push_back(event); });
    std::vector<StreamHandle> streams;
    for (int channel = 0; channel < 2; ++channel) {
        const auto stream = lib->createFileStream(device, tone, Flag::kFloat);
        ASSERT_TRUE(stream) << stream.error().text();
        ASSERT_TRUE(lib->setMark(stream.value(), MarkType::End, 1025, channel, false));
        streams.push_back(stream.value());
    }

    QProcess recorder;
    QByteArray recorded;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, &recorder,
                     [&] { recorded += recorder.readAllStandardOutput(); });
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return recorded.size() >= 4800 * 8; }, 5000))
        << "the monitor delivers nothing";

    for (const StreamHandle stream : streams)
        ASSERT_TRUE(lib->play(stream, false));
    const bool ended = waitFor([&] { return events.size() >= 2; }, 10000);
    waitFor([] { return false; }, 200); // the sound's last period into the recording
    recorder.terminate();
    recorder.waitForFinished(3000);
    recorded += recorder.readAllStandardOutput();

    ASSERT_TRUE(ended) << "end events: " << events.size();
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_EQ(events[static_cast<std::size_t>(channel)].type, EventType::End);
        EXPECT_EQ(events[static_cast<std::size_t>(channel)].message, 1025);
    }
    EXPECT_EQ(lib->state(streams[0]), PlayState::Stopped);

    std::vector<float> samples(static_cast<std::size_t>(recorded.size()) / sizeof(float));
    std::memcpy(samples.data(), recorded.constData(), samples.size() * sizeof(float));
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        if (std::fabs(samples[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last) << "no tone in " << samples.size() / 2 << " recorded frames";

    // One second of sound, both streams in step: a tone of amplitude 0.5.
    EXPECT_NEAR(static_cast<double>(last - first) / 2 / 48000, 1.0, 0.05);
    const std::size_t quarter = (last - first) / 4 & ~std::size_t{1};
    const std::vector<float> middle(samples.begin() + static_cast<std::ptrdiff_t>(first + quarter),
                                    samples.begin() + static_cast<std::ptrdiff_t>(last - quarter));
    EXPECT_NEAR(rms(middle, 2), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(middle, 2, 1), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(toneFrequency(middle, 2, 48000), 1000, 10);
}
