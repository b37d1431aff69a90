#include "OfflineRig.h"
#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/Library.h"
#include "platform/audiolib/Mixer.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace audiolib;

namespace {

constexpr int kRate = OfflineRig::kRate;
constexpr int kPeriod = OfflineRig::kPeriod;
constexpr int kBufferMs = 500;

// Noise that is never zero, so every frame the mixer left silent shows as a zero.
float loudNoise(int frame, int channel)
{
    const std::uint32_t h = (static_cast<std::uint32_t>(frame) * 2654435761u) ^
                            (static_cast<std::uint32_t>(channel + 1) * 40503u);
    const float magnitude = 0.1f + 0.4f * static_cast<float>(h % 1000u) / 1000.0f;
    return (h >> 16) & 1u ? magnitude : -magnitude;
}

} // namespace

// The decoder thread on its own thread and the mixer run period by period on the test's, as a
// device's callback runs it: asks to the decoder thread are lost on purpose. A stream below its
// read-ahead's half asks again every period, so it plays every frame of its file, in order, to
// its end; one that ran dry meanwhile goes on by itself from the frame where it stopped and
// tells of it once.
TEST(AudioLibDecodeAsks, AStreamWhoseAsksWereLostIsAskedAgainAndPlaysWhole)
{
    struct Case
    {
        const char *what;
        int asksLost;
        bool waitsForTheDecoder; // the callback never runs ahead of the decoder thread
    };
    const Case cases[] = {
        {"the first ask lost", 1, true},
        {"asks lost until the ring ran dry", 60, false},
    };
    QTemporaryDir dir;
    const int length = 3 * kRate / 2;
    const std::string path = writeWav(dir, "noise.wav", kRate, 2, length, loudNoise);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto decoder = FileDecoder::open(path, kRate);
        ASSERT_TRUE(decoder) << decoder.error().text();
        std::unique_ptr<Stream> stream =
            buildStream(std::move(decoder.value()), Flag::kFloat, kFileStream, kBufferMs);
        Stream &s = *stream;
        std::atomic<std::uint64_t> periods{0};
        Mixer mixer(2, kRate, -1, periods);
        DecodeWorker worker;
        s.decodeFd = worker.wakeFd();
        worker.start();
        worker.add(&s);
        // The read-ahead filled as it is when the operator presses play a while after loading.
        const auto fullDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (static_cast<std::int64_t>(s.rings[0].written.load()) < s.aheadFrames &&
               std::chrono::steady_clock::now() < fullDeadline)
            std::this_thread::yield();
        mixer.dropDecodeAsks(c.asksLost);
        const auto command = [&s](Command::Kind kind) {
            Command made;
            made.kind = kind;
            made.stream = &s;
            made.mark.handle = 1; // an end mark
            return made;
        };
        ASSERT_TRUE(mixer.post(command(Command::Kind::Add)) &&
                    mixer.post(command(Command::Kind::AddMark)) &&
                    mixer.post(command(Command::Kind::Play)));

        std::vector<float> heard; // the frames that sounded, silence left out
        int underruns = 0;
        bool ended = false;
        std::vector<float> out(2 * kPeriod);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            if (c.waitsForTheDecoder) {
                // Waits for a period's frames, or the file's end, for as long as the decoder
                // thread takes: a stream that is never asked again waits here until the end.
                const SampleRing &ring = s.rings[s.published.load() & 1];
                while (ring.written.load() - ring.read.load() < kPeriod && ring.ends.empty() &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
            }
            mixer.process(out.data(), kPeriod);
            for (int f = 0; f < kPeriod; ++f) {
                if (out[2 * f] != 0.0f)
                    heard.insert(heard.end(), {out[2 * f], out[2 * f + 1]});
            }
            while (auto event = mixer.nextEvent()) {
                underruns += event->type == EventType::Underrun;
                ended = ended || event->type == EventType::End;
            }
        }
        ASSERT_TRUE(ended) << "it stopped sounding after " << heard.size() / 2 << " frames";
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(2 * length));
        int wrong = 0;
        for (int f = 0; f < length; ++f)
            wrong += heard[2 * f] != loudNoise(f, 0) || heard[2 * f + 1] != loudNoise(f, 1);
        EXPECT_EQ(wrong, 0) << "frames out of place";
        EXPECT_EQ(underruns, c.waitsForTheDecoder ? 0 : 1);
        worker.remove(&s);
        worker.stop();
        ASSERT_TRUE(mixer.post(command(Command::Kind::Remove)));
        mixer.process(out.data(), kPeriod);
        while (auto garbage = mixer.nextGarbage()) {
        }
    }
}

// A stop that comes while a pass is under way (here held up at its start, as a busy machine
// holds it) ends the thread: its wake-up may be taken by that pass, and the thread must not
// then wait for another one. The test run's watchdog fails a stop that never returns.
TEST(AudioLibDecodeAsks, AStopWhileAPassIsUnderWayEndsTheDecoderThread)
{
    DecodeWorker::holdPasses(200);
    const auto onTime = qScopeGuard([] { DecodeWorker::holdPasses(0); });
    DecodeWorker worker;
    worker.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.stop();
}
