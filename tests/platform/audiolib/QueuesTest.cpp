#include "OfflineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace audiolib;

// The queues between the UI thread and a device's callback, made to hold four items: a burst
// of commands or events waits for room instead of being lost. A stream is freed only once the
// callback has handed it back (the sanitizer build checks that no freed stream is touched).
TEST(AudioLibQueues, AFullQueueDelaysCommandsAndEventsButLosesNone)
{
    OfflineRig rig({OfflineDevice{"Tiny", 2, false, 4}});
    AudioLib &lib = rig.lib();
    const std::string path = writeWav(rig.dir, "short.wav", OfflineRig::kRate, 1, 300,
                                      [](int, int) { return 0.25f; });
    std::vector<StreamHandle> kept;   // played once to their end, never touched again
    std::vector<StreamHandle> others; // freed or moved about at random
    std::mt19937 random(17);
    std::vector<float> out(2 * OfflineRig::kPeriod);
    for (int round = 0; round < 150; ++round) {
        for (int i = 0; i < 3; ++i) {
            const StreamHandle stream = rig.load(path);
            ASSERT_NE(stream, 0u);
            ASSERT_TRUE(lib.setMark(stream, MarkType::End, 1025, round, false));
            ASSERT_TRUE(lib.setMark(stream, MarkType::SlideDone, 1027, round, true));
            ASSERT_TRUE(lib.slideVolume(stream, 50, 2));
            ASSERT_TRUE(lib.play(stream, false));
            (i == 0 ? kept : others).push_back(stream);
        }
        while (others.size() > 4) {
            const auto victim = others.begin() + std::ptrdiff_t(random() % others.size());
            ASSERT_TRUE(lib.freeStream(*victim));
            others.erase(victim);
        }
        const StreamHandle moved = others[random() % others.size()];
        ASSERT_TRUE(lib.setPosition(moved, 2 * std::int64_t(random() % 300)));
        ASSERT_TRUE(lib.play(moved, false));
        for (int period = 0; period < 5; ++period)
            ASSERT_TRUE(lib.render(1, out.data(), OfflineRig::kPeriod));
        if (round % 5 == 4) // the UI thread is busy in between
            lib.deliverEvents();
    }
    for (const StreamHandle stream : others)
        ASSERT_TRUE(lib.freeStream(stream));
    // Four commands and four events a period: the burst takes a while to get through.
    const auto tally = [&](EventType type) {
        std::map<StreamHandle, int> counts;
        for (const Event &event : rig.events) {
            if (event.type == type)
                ++counts[event.stream];
        }
        return counts;
    };
    const auto keptEnded = [&] {
        const auto counts = tally(EventType::End);
        return std::all_of(kept.begin(), kept.end(),
                           [&](StreamHandle stream) { return counts.count(stream) > 0; });
    };
    for (int i = 0; i < 4000 && !keptEnded(); ++i)
        rig.render(OfflineRig::kPeriod);
    rig.render(8 * OfflineRig::kPeriod); // nothing more is to come

    std::map<StreamHandle, int> ends = tally(EventType::End);
    std::map<StreamHandle, int> slides = tally(EventType::SlideDone);
    std::map<EventType, std::uint64_t> waited;
    for (const Event &event : rig.events)
        waited[event.type] += event.count;
    for (const StreamHandle stream : kept) {
        EXPECT_EQ(ends[stream], 1) << "stream " << stream;
        EXPECT_EQ(slides[stream], 1) << "stream " << stream;
        EXPECT_EQ(lib.state(stream), PlayState::Stopped);
    }
    // The overflow is counted for the diagnostics, not hidden.
    EXPECT_GT(waited[EventType::CommandsWaited], 0u);
    EXPECT_GT(waited[EventType::EventsWaited], 0u);
}
