#include "OfflineRig.h"

#include "platform/audiolib/SourceDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

using namespace audiolib;

namespace {

constexpr int kCdRate = 44100;

// Stereo 16-bit frames that tell where they came from: left = frame % 30000, right = -left.
std::int16_t leftOf(std::int64_t frame)
{
    return static_cast<std::int16_t>(frame % 30000);
}

class CountingSource final : public SampleSource
{
public:
    CountingSource(std::int64_t frames, std::int64_t failFrom = -1, int rate = kCdRate)
        : m_frames(frames)
        , m_failFrom(failFrom)
        , m_rate(rate)
    {}
    int rate() const override { return m_rate; }
    int channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_frames; }
    int read(std::int16_t *out, int maxFrames) override
    {
        if (gate) {
            std::unique_lock lock(gate->mutex);
            gate->entered = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
        }
        const auto n = static_cast<int>(std::min<std::int64_t>(maxFrames, m_frames - m_at));
        if (m_failFrom >= 0 && m_at + n > m_failFrom)
            return -1;
        for (int i = 0; i < n; ++i) {
            out[2 * i] = leftOf(m_at + i);
            out[2 * i + 1] = static_cast<std::int16_t>(-leftOf(m_at + i));
        }
        m_at += n;
        return n;
    }
    bool seek(std::int64_t frame) override
    {
        if (seeks)
            ++*seeks;
        m_at = frame;
        return true;
    }

    // Holds every read until opened: a drive that takes its time.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        bool entered = false;
    };
    Gate *gate = nullptr;
    std::atomic<int> *seeks = nullptr; // counts the seeks asked of the source

private:
    std::int64_t m_frames;
    std::int64_t m_failFrom;
    int m_rate;
    std::int64_t m_at = 0;
};

// The rig's device reopened at the CD's own rate, so the frames pass unconverted.
struct CdRateRig : OfflineRig
{
    CdRateRig()
    {
        lib().freeDevice(1);
        EXPECT_TRUE(lib().openDevice(1, kCdRate, 0));
    }
    StreamHandle source(std::int64_t frames, std::int64_t failFrom = -1)
    {
        auto stream =
            lib().createSourceStream(1, std::make_unique<CountingSource>(frames, failFrom), 0);
        EXPECT_TRUE(stream) << stream.error().text();
        return stream.valueOr(0);
    }
    int count(EventType type) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const Event &e) { return e.type == type; }));
    }
};

void expectFrames(const std::vector<float> &out, std::int64_t first, int frames, int at = 0)
{
    for (int i = 0; i < frames; ++i) {
        const float left = static_cast<float>(leftOf(first + i)) / 32768.0f;
        ASSERT_EQ(out[2 * (at + i)], left) << "frame " << first + i;
        ASSERT_EQ(out[2 * (at + i) + 1], -left) << "frame " << first + i;
    }
}

} // namespace

TEST(AudioLibSourceStream, PlaysTheSourceFrameForFrameWithPositionsInItsBytesAndItsEnd)
{
    CdRateRig rig;
    AudioLib &lib = rig.lib();
    const int frames = 40000;
    const StreamHandle stream = rig.source(frames);
    ASSERT_NE(stream, 0u);
    const ChannelInfo info = lib.channelInfo(stream).value();
    EXPECT_EQ(info.type, kSourceStream);
    EXPECT_EQ(info.rate, kCdRate);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(lib.length(stream).value(), frames * 4);
    ASSERT_TRUE(lib.setMark(stream, MarkType::End, 7, 0, true));

    lib.play(stream, false);
    auto out = rig.render(1024);
    expectFrames(out, 0, 1024);
    EXPECT_EQ(lib.position(stream).value(), 1024 * 4);
    EXPECT_DOUBLE_EQ(lib.bytesToSeconds(stream, kCdRate * 4).value(), 1.0);

    // A seek sounds from its frame in the next period.
    ASSERT_TRUE(lib.setPosition(stream, 30000 * 4));
    out = rig.render(1024);
    expectFrames(out, 30000, 1024);

    out = rig.render(10240);
    expectFrames(out, 31024, frames - 31024);
    EXPECT_EQ(out[2 * (frames - 31024)], 0.0f);
    EXPECT_EQ(rig.count(EventType::End), 1);
    EXPECT_EQ(rig.count(EventType::ReadError), 0);
    EXPECT_EQ(lib.state(stream), PlayState::Stopped);
}

TEST(AudioLibSourceStream, AReadFailureEndsTheStreamWithAReadErrorAndOthersPlayOn)
{
    CdRateRig rig;
    AudioLib &lib = rig.lib();
    // Reads go in blocks of 4704 frames: the third block fails.
    const StreamHandle failing = rig.source(60000, 10000);
    const StreamHandle other = rig.source(60000);
    lib.setMark(failing, MarkType::End, 7, 0, false);
    lib.setVolume(other, 0);
    lib.play(failing, false);
    lib.play(other, false);

    const auto out = rig.render(16384);
    expectFrames(out, 0, 9408); // the two blocks read before the failure
    EXPECT_EQ(out[2 * 9408], 0.0f);
    ASSERT_EQ(rig.count(EventType::ReadError), 1);
    const auto error = std::find_if(rig.events.begin(), rig.events.end(),
                                    [](const Event &e) { return e.type == EventType::ReadError; });
    EXPECT_EQ(error->stream, failing);
    EXPECT_EQ(error->position, 9408 * 4);
    EXPECT_EQ(rig.count(EventType::End), 0);
    EXPECT_EQ(lib.position(other).value(), 16384 * 4);
    EXPECT_EQ(lib.state(other), PlayState::Playing);
}

TEST(AudioLibSourceStream, ASourceAtAnotherRateIsConvertedToTheDevice)
{
    OfflineRig rig; // 48 kHz
    AudioLib &lib = rig.lib();
    auto stream = lib.createSourceStream(1, std::make_unique<CountingSource>(kCdRate / 2), 0);
    ASSERT_TRUE(stream);
    lib.play(stream.value(), false);
    const auto out = rig.render(OfflineRig::kRate);
    // Half a second of source sounds for half a second of the device, ramp intact.
    const auto last = std::find_if(out.rbegin(), out.rend(), [](float v) { return v != 0; });
    const auto sounded = static_cast<int>((out.rend() - last) / 2);
    EXPECT_NEAR(sounded, OfflineRig::kRate / 2, 64);
    EXPECT_NEAR(out[2 * 12000] * 32768.0f, 11025, 40);
    EXPECT_EQ(lib.length(stream.value()).value(), kCdRate / 2 * 4);
}

// A drive that takes its time holds up neither the caller nor the stream's other work: read()
// takes what has arrived and says it waits for the rest.
TEST(AudioLibSourceStream, ASlowSourceNeverHoldsUpTheDecoderSide)
{
    CountingSource::Gate gate;
    auto source = std::make_unique<CountingSource>(20000);
    source->gate = &gate;
    auto opened = SourceDecoder::open(std::move(source), kCdRate, false);
    ASSERT_TRUE(opened);
    SourceDecoder &decoder = *opened.value();
    {
        std::unique_lock lock(gate.mutex);
        gate.changed.wait(lock, [&] { return gate.entered; });
    }
    std::vector<float> out(2 * 1000);
    EXPECT_EQ(decoder.read(out.data(), 1000), 0);
    EXPECT_TRUE(decoder.waiting());
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.changed.notify_all();
    decoder.waitFor(1000);
    EXPECT_EQ(decoder.read(out.data(), 1000), 1000);
    EXPECT_FALSE(decoder.waiting());
    EXPECT_EQ(out[2 * 999], static_cast<float>(leftOf(999)) / 32768.0f);
}

// A stream placed where it already stands, with nothing read yet, is not read again (a preset
// recall loads each channel's sound and places it at its start offset, on the UI thread); it
// sounds from there all the same. Placed anywhere else, or after it was played from, or with
// its end decoded (the loop start may have changed since), it is read anew.
TEST(AudioLibSourceStream, APlaceWhereTheStreamStandsUnreadIsNotReadAgain)
{
    using Stretches = std::vector<std::pair<std::int64_t, int>>; // first frame, frames
    struct Case
    {
        const char *what;
        std::int64_t frames;
        std::function<void(CdRateRig &, StreamHandle)> before;
        std::int64_t place;
        bool readAgain;
        Stretches sounds;
    };
    const auto nothing = [](CdRateRig &, StreamHandle) {};
    const Case cases[] = {
        {"just loaded, placed at its start", 60000, nothing, 0, false, {{0, 2048}}},
        {"just loaded, placed further on", 60000, nothing, 1000, true, {{1000, 2048}}},
        {"taken up by the device, a command for it not run yet", 60000,
         [](CdRateRig &rig, StreamHandle s) {
             rig.render(256);
             rig.lib().setVolume(s, 100);
         },
         0, false, {{0, 2048}}},
        {"placed twice at one frame", 60000,
         [](CdRateRig &rig, StreamHandle s) { rig.lib().setPosition(s, 1000 * 4); }, 1000, false,
         {{1000, 2048}}},
        {"played from, stopped and placed back at its start", 60000,
         [](CdRateRig &rig, StreamHandle s) {
             rig.lib().play(s, false);
             rig.render(512);
             rig.lib().stop(s);
             rig.render(256);
         },
         0, true, {{0, 2048}}},
        {"a short sound, then looped from a later frame", 3000,
         [](CdRateRig &rig, StreamHandle s) {
             rig.lib().setFlags(s, Flag::kLoop);
             rig.lib().setLoopStart(s, 1000 * 4);
         },
         0, true, {{0, 3000}, {1000, 2000}, {1000, 120}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CdRateRig rig;
        AudioLib &lib = rig.lib();
        std::atomic<int> seeks{0};
        auto source = std::make_unique<CountingSource>(c.frames);
        source->seeks = &seeks;
        const auto stream = lib.createSourceStream(1, std::move(source), 0);
        ASSERT_TRUE(stream);
        c.before(rig, stream.value());
        seeks.store(0);

        ASSERT_TRUE(lib.setPosition(stream.value(), c.place * 4));
        EXPECT_EQ(seeks.load() > 0, c.readAgain);
        EXPECT_EQ(lib.position(stream.value()).value(), c.place * 4);

        lib.play(stream.value(), false);
        int frames = 0;
        for (const auto &[first, count] : c.sounds)
            frames += count;
        const auto out = rig.render((frames + 255) / 256 * 256);
        int at = 0;
        for (const auto &[first, count] : c.sounds) {
            expectFrames(out, first, count, at);
            at += count;
        }
    }
}
