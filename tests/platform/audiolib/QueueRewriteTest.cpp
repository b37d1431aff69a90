#include "OfflineRig.h"
#include "platform/audiolib/Mixer.h"
#include "platform/audiolib/SoundServerOutput.h"

#include <gtest/gtest.h>
#include <pulse/def.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace audiolib;

namespace {

constexpr int kRate = OfflineRig::kRate;
constexpr int kQueued = 8 * OfflineRig::kPeriod; // what the device has mixed ahead
constexpr int kBack = 1000;                      // frames of it the rewrite takes back

// A device that keeps what it mixed, as the sound server's output does.
OfflineRig queueingRig()
{
    OfflineDevice device;
    device.queueFrames = 4096;
    return OfflineRig({device});
}

// Two stereo tones, a different one on each side, so that no frame of a mix hides another.
std::string toneFile(OfflineRig &rig, const std::string &name, double hz, int length = kRate)
{
    return writeWav(rig.dir, name, kRate, 2, length,
                    [hz](int f, int c) { return sine(f, c == 0 ? hz : 1.5 * hz, kRate, 0.3); });
}

// `frames` frames of a tone played alone from its first frame, starting `from` frames in.
std::vector<float> alone(double hz, int from, int frames, int length = kRate)
{
    OfflineRig rig;
    EXPECT_TRUE(rig.lib().play(rig.load(toneFile(rig, "alone.wav", hz, length)), false));
    std::vector<float> block = rig.render(from + frames);
    return {block.begin() + 2 * from, block.end()};
}

std::vector<float> tail(const std::vector<float> &block, int frames)
{
    return {block.end() - 2 * frames, block.end()};
}

} // namespace

// A play while another sound plays: the frames taken back are, exactly, the old mix plus the new
// channel from its first frame; the next period goes on with both, as if it had started there.
// Two plays of one command batch (a group) start on the same frame.
TEST(AudioLibQueueRewrite, PlayGoesIntoTheQueuedMixFromTheRewritePoint)
{
    for (const int newcomers : {1, 2}) {
        SCOPED_TRACE(newcomers);
        OfflineRig rig = queueingRig();
        ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
        const std::vector<float> old = rig.render(kQueued);
        for (int n = 0; n < newcomers; ++n)
            ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "over.wav", 1000)), false));
        std::vector<float> out(2 * kBack);
        int rewritten = 0;
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
        ASSERT_EQ(rewritten, kBack);

        const std::vector<float> over = alone(1000, 0, kBack + OfflineRig::kPeriod);
        const std::vector<float> before = tail(old, kBack);
        for (int i = 0; i < 2 * kBack; ++i) {
            float want = before[i];
            for (int n = 0; n < newcomers; ++n)
                want += over[i];
            ASSERT_EQ(out[i], want) << "sample " << i;
        }
        const std::vector<float> next = rig.render(OfflineRig::kPeriod);
        const std::vector<float> under = alone(440, kQueued, OfflineRig::kPeriod);
        for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i) {
            float want = under[i];
            for (int n = 0; n < newcomers; ++n)
                want += over[2 * kBack + i];
            ASSERT_EQ(next[i], want) << "next period, sample " << i;
        }
    }
}

// A stop while another sound plays: the frames taken back are the old mix less the stopped
// channel, which falls to silence over the click-free ramp; the other channel is untouched,
// and the next period holds it alone.
TEST(AudioLibQueueRewrite, StopTakesTheChannelOutOfTheQueuedMixWithARamp)
{
    OfflineRig rig = queueingRig();
    ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
    const StreamHandle over = rig.load(toneFile(rig, "over.wav", 1000));
    ASSERT_TRUE(rig.lib().play(over, false));
    const std::vector<float> old = tail(rig.render(kQueued), kBack);
    ASSERT_TRUE(rig.lib().stop(over));
    std::vector<float> out(2 * kBack);
    int rewritten = 0;
    ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
    ASSERT_EQ(rewritten, kBack);

    const std::vector<float> share = alone(1000, kQueued - kBack, kBack);
    const std::vector<float> under = alone(440, kQueued - kBack, kBack + OfflineRig::kPeriod);
    for (int i = 0; i < 2 * kBack; ++i) {
        const int frame = i / 2;
        const float left =
            frame < kDezipFrames ? 1.0f - static_cast<float>(frame + 1) / kDezipFrames : 0.0f;
        ASSERT_EQ(out[i], old[i] - share[i] * (1.0f - left)) << "sample " << i;
        if (frame >= kDezipFrames) {
            ASSERT_NEAR(out[i], under[i], 1e-6) << "sample " << i;
        }
    }
    // Falling, not jumping: no step between frames larger than the two tones make.
    for (int i = 2; i < 2 * kBack; ++i)
        ASSERT_LT(std::fabs(out[i] - out[i - 2]), 0.12f) << "sample " << i;
    const std::vector<float> next = rig.render(OfflineRig::kPeriod);
    for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i)
        ASSERT_EQ(next[i], under[2 * kBack + i]) << "next period, sample " << i;
}

// Where nothing can be taken back (the queue is played up to the margin), or the commands
// change nothing there (a pause of a sound whose rate is converted cannot take it back), the
// rewrite gives up: nothing is written anew and the commands take effect from the next period,
// as without the queue.
TEST(AudioLibQueueRewrite, RewriteThatComesTooLateLeavesTheCommandsToTheNextPeriod)
{
    struct Case
    {
        const char *what;
        int back;
        bool pause;
        float hz; // 0: the file's own rate
    };
    for (const Case &c : {Case{"nothing left to take back", 0, false, 0},
                          Case{"a pause with nothing left to take back", 0, true, 0},
                          Case{"a pause of a sound at another speed", kBack, true, 44100}}) {
        SCOPED_TRACE(c.what);
        OfflineRig rig = queueingRig();
        const StreamHandle under = rig.load(toneFile(rig, "under.wav", 440));
        if (c.hz > 0) {
            ASSERT_TRUE(rig.lib().setFrequency(under, c.hz));
        }
        ASSERT_TRUE(rig.lib().play(under, false));
        rig.render(kQueued);
        const StreamHandle over = rig.load(toneFile(rig, "over.wav", 1000));
        if (c.pause)
            ASSERT_TRUE(rig.lib().pause(under));
        else
            ASSERT_TRUE(rig.lib().play(over, false));
        std::vector<float> out(2 * kBack, 7.0f);
        int rewritten = -1;
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), c.back, rewritten));
        EXPECT_EQ(rewritten, 0);
        EXPECT_EQ(out.front(), 7.0f);
        const std::vector<float> next = rig.render(OfflineRig::kPeriod);
        const std::vector<float> underNow = alone(440, kQueued, OfflineRig::kPeriod);
        if (c.pause) {
            // Paused from here, over the click-free ramp, as a stop: not cut. At another speed
            // the sound is its converter's, held within the ramp.
            EXPECT_NE(next[0], 0.0f) << "the pause cuts the sound";
            for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i) {
                const int f = i / 2;
                const float left =
                    f < kDezipFrames ? static_cast<float>(kDezipFrames - f - 1) / kDezipFrames
                                     : 0.0f;
                if (c.hz > 0)
                    ASSERT_LE(std::fabs(next[i]), 0.3f * 1.02f * left) << "sample " << i;
                else
                    ASSERT_NEAR(next[i], underNow[i] * left, 1e-6f) << "sample " << i;
            }
            continue;
        }
        const std::vector<float> want = alone(1000, 0, OfflineRig::kPeriod);
        for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i)
            ASSERT_EQ(next[i], underNow[i] + want[i]) << "sample " << i;
    }
}

namespace {

// Where a rewrite of kBack frames takes a sounding stream back: the first of its periods in
// those frames, counted from the rewrite's first frame.
constexpr int kTurnIn = (OfflineRig::kPeriod - (kQueued - kBack) % OfflineRig::kPeriod) %
                        OfflineRig::kPeriod;
constexpr int kTurn = kQueued - kBack + kTurnIn;

} // namespace

// A pause while another sound plays: up to the paused channel's first period in the frames
// taken back they are as queued, from there the old mix less that channel, which falls silent
// over the click-free ramp; the other channel is untouched. The paused channel stands at the
// frame after the last one heard: a resume goes on from exactly there.
TEST(AudioLibQueueRewrite, PauseTakesTheChannelOutOfTheQueueAndAResumeGoesOnWhereItWasHeard)
{
    OfflineRig rig = queueingRig();
    ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
    const StreamHandle over = rig.load(toneFile(rig, "over.wav", 1000));
    ASSERT_TRUE(rig.lib().play(over, false));
    const std::vector<float> old = tail(rig.render(kQueued), kBack);
    ASSERT_TRUE(rig.lib().pause(over));
    std::vector<float> out(2 * kBack);
    int rewritten = 0;
    ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
    ASSERT_EQ(rewritten, kBack);

    const std::vector<float> share = alone(1000, kQueued - kBack, kBack);
    for (int i = 0; i < 2 * kBack; ++i) {
        const int t = i / 2 - kTurnIn;
        const float left = t < 0              ? 1.0f
                           : t < kDezipFrames ? 1.0f - static_cast<float>(t + 1) / kDezipFrames
                                              : 0.0f;
        ASSERT_EQ(out[i], old[i] - share[i] * (1.0f - left)) << "sample " << i;
    }
    const int heard = kTurn + kDezipFrames - 1;
    EXPECT_EQ(rig.lib().position(over).value(), std::int64_t{heard} * 2 * 2);

    // Paused a while, then resumed: the paused channel goes on with the frame after the last
    // one heard, beside the other one, which never stopped.
    constexpr int pausedFor = 3 * OfflineRig::kPeriod;
    const std::vector<float> silent = rig.render(pausedFor);
    const std::vector<float> under = alone(440, kQueued, pausedFor + OfflineRig::kPeriod);
    for (int i = 0; i < 2 * pausedFor; ++i)
        ASSERT_EQ(silent[i], under[i]) << "while paused, sample " << i;
    ASSERT_TRUE(rig.lib().play(over, false));
    const std::vector<float> resumed = rig.render(OfflineRig::kPeriod);
    const std::vector<float> goesOn = alone(1000, heard, OfflineRig::kPeriod);
    for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i)
        ASSERT_EQ(resumed[i], under[2 * pausedFor + i] + goesOn[i]) << "resumed, sample " << i;
}

// A change of level or pan, or a fade's start, while another sound plays: from the changed
// channel's first period in the frames taken back, its share is mixed again with the change
// from there, exactly as had the change come at that period; the other channel's share and the
// frames before stay as queued, and the next period goes on from the change.
TEST(AudioLibQueueRewrite, LevelPanAndFadeReweighOnlyTheirChannelFromItsTurn)
{
    struct Case
    {
        const char *what;
        std::function<bool(AudioLib &, StreamHandle)> change;
    };
    const Case cases[] = {
        {"volume", [](AudioLib &lib, StreamHandle s) { return bool(lib.setVolume(s, 40)); }},
        {"pan", [](AudioLib &lib, StreamHandle s) { return bool(lib.setPan(s, -60)); }},
        {"a fade's start",
         [](AudioLib &lib, StreamHandle s) { return bool(lib.slideVolume(s, 0, 10)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OfflineRig rig = queueingRig();
        ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
        const StreamHandle over = rig.load(toneFile(rig, "over.wav", 1000));
        ASSERT_TRUE(rig.lib().play(over, false));
        const std::vector<float> old = tail(rig.render(kQueued), kBack);
        ASSERT_TRUE(c.change(rig.lib(), over));
        std::vector<float> out(2 * kBack);
        int rewritten = 0;
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
        ASSERT_EQ(rewritten, kBack);

        // The channel alone, changed at that period.
        OfflineRig changed;
        const StreamHandle ref = changed.load(toneFile(changed, "ref.wav", 1000));
        ASSERT_TRUE(changed.lib().play(ref, false));
        std::vector<float> reference = changed.render(kTurn);
        ASSERT_TRUE(c.change(changed.lib(), ref));
        for (const int frames : {kQueued - kTurn, OfflineRig::kPeriod}) {
            const std::vector<float> more = changed.render(frames);
            reference.insert(reference.end(), more.begin(), more.end());
        }
        const std::vector<float> share = alone(1000, kQueued - kBack, kBack);
        for (int i = 0; i < 2 * kBack; ++i) {
            const float now = reference[2 * (kQueued - kBack) + i];
            ASSERT_EQ(out[i], i / 2 < kTurnIn ? old[i] : (old[i] - share[i]) + now)
                << "sample " << i;
        }
        const std::vector<float> next = rig.render(OfflineRig::kPeriod);
        const std::vector<float> under = alone(440, kQueued, OfflineRig::kPeriod);
        for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i)
            ASSERT_NEAR(next[i], under[i] + reference[2 * kQueued + i], 1e-6)
                << "next period, sample " << i;
    }
}

// How much of what the server has queued a rewrite takes back: everything past the margin ahead
// of where the sink plays, and nothing written before the server's buffer was last emptied.
TEST(AudioLibQueueRewrite, SoundServerTakesBackOnlyWhatLiesPastTheMargin)
{
    constexpr std::size_t margin = 300;
    struct Case
    {
        std::int64_t queued;
        std::size_t written;
        std::size_t back;
    };
    for (const Case &c : {Case{2048, 4096, 2048 - margin}, Case{margin + 1, 4096, 1},
                          Case{margin, 4096, 0}, Case{-300, 4096, 0}, Case{2048, 700, 700}}) {
        EXPECT_EQ(SoundServerOutput::rewritable(c.queued, margin, c.written), c.back)
            << c.queued << " queued, " << c.written << " written";
    }
}

// A play whose rewrite came too late to be written (the sink played past its start meanwhile):
// what was queued plays on as it was, and the new channels sound from the end of the queue from
// their first frame, none of the frames the rewrite had mixed of them lost or played twice, on
// into what is mixed from there. A sound shorter than the rewrite is heard whole all the same;
// two plays of one batch still start on one frame.
TEST(AudioLibQueueRewrite, PlayOfARewriteGivenUpSoundsWholeFromTheEndOfTheQueue)
{
    struct Case
    {
        const char *what;
        int newcomers;
        int length; // frames of the new sound
    };
    for (const Case &c : {Case{"one play", 1, kRate}, Case{"a group of two", 2, kRate},
                          Case{"a sound shorter than the rewrite", 1, 300}}) {
        SCOPED_TRACE(c.what);
        OfflineRig rig = queueingRig();
        ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
        rig.render(kQueued);
        for (int n = 0; n < c.newcomers; ++n)
            ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "over.wav", 1000, c.length)), false));
        std::vector<float> out(2 * kBack);
        int rewritten = 0;
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
        ASSERT_EQ(rewritten, kBack);
        ASSERT_TRUE(rig.lib().abandonRewrite(1));

        // Periods past the frames the rewrite had mixed, so the seam where the new channels go
        // on mixing is heard too.
        constexpr int periods = kBack / OfflineRig::kPeriod + 2;
        std::vector<float> next;
        for (int p = 0; p < periods; ++p) {
            const std::vector<float> block = rig.render(OfflineRig::kPeriod);
            next.insert(next.end(), block.begin(), block.end());
        }
        const int frames = periods * OfflineRig::kPeriod;
        const std::vector<float> under = alone(440, kQueued, frames);
        const std::vector<float> over = alone(1000, 0, frames, c.length);
        for (int i = 0; i < 2 * frames; ++i) {
            float want = under[i];
            for (int n = 0; n < c.newcomers; ++n)
                want += over[i];
            ASSERT_EQ(next[i], want) << "sample " << i;
        }
    }
}

// A stop or a pause whose rewrite came too late: the halted channel sounds to the end of the
// queue, as it was queued, and falls silent from there over kDezipFrames, never cut; a paused one
// resumes with the frame after the last one heard. The mix the output keeps is what was queued
// again: a play rewritten into those frames next goes into the sound as it was heard, the halted
// channel still in it up to the end of the old queue.
TEST(AudioLibQueueRewrite, StopOrPauseOfARewriteGivenUpTakesEffectAtTheEndOfTheQueue)
{
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "stop");
        OfflineRig rig = queueingRig();
        ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "under.wav", 440)), false));
        const StreamHandle over = rig.load(toneFile(rig, "over.wav", 1000));
        ASSERT_TRUE(rig.lib().play(over, false));
        std::vector<float> heard = rig.render(kQueued);
        ASSERT_TRUE(pause ? rig.lib().pause(over) : rig.lib().stop(over));
        std::vector<float> out(2 * kBack);
        int rewritten = 0;
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
        ASSERT_EQ(rewritten, kBack);
        ASSERT_TRUE(rig.lib().abandonRewrite(1));

        const std::vector<float> next = rig.render(OfflineRig::kPeriod);
        const std::vector<float> under = alone(440, kQueued, 2 * OfflineRig::kPeriod);
        const std::vector<float> falling = alone(1000, kQueued, OfflineRig::kPeriod);
        for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i) {
            const int frame = i / 2;
            const float left = frame < kDezipFrames
                                   ? static_cast<float>(kDezipFrames - frame - 1) / kDezipFrames
                                   : 0.0f;
            ASSERT_EQ(next[i], under[i] + falling[i] * left) << "next period, sample " << i;
        }
        heard.insert(heard.end(), next.begin(), next.end());
        if (pause) {
            const int goesOn = kQueued + kDezipFrames - 1;
            EXPECT_EQ(rig.lib().position(over).value(), std::int64_t{goesOn} * 2 * 2);
            ASSERT_TRUE(rig.lib().play(over, false));
            const std::vector<float> resumed = rig.render(OfflineRig::kPeriod);
            const std::vector<float> again = alone(1000, goesOn, OfflineRig::kPeriod);
            for (int i = 0; i < 2 * OfflineRig::kPeriod; ++i)
                ASSERT_EQ(resumed[i], under[2 * OfflineRig::kPeriod + i] + again[i])
                    << "resumed, sample " << i;
            continue;
        }

        ASSERT_TRUE(rig.lib().play(rig.load(toneFile(rig, "third.wav", 700)), false));
        ASSERT_TRUE(rig.lib().rewrite(1, out.data(), kBack, rewritten));
        ASSERT_EQ(rewritten, kBack);
        const std::vector<float> before = tail(heard, kBack);
        const std::vector<float> third = alone(700, 0, kBack);
        for (int i = 0; i < 2 * kBack; ++i)
            ASSERT_EQ(out[i], before[i] + third[i]) << "sample " << i;
    }
}

// Only a sink known to give back what it has taken lets a rewrite start behind where the server
// reads: elsewhere a rewrite starts past it, or a new sound's first frames are lost.
TEST(AudioLibQueueRewrite, SoundServerRewritesBehindTheReadPointOnlyOnASinkThatRewinds)
{
    struct Case
    {
        const char *server;
        unsigned flags;
        const char *driver;
        bool rewinds;
    };
    // The flags as the server gives them (pactl leaves the dynamic-latency flag unprinted).
    const unsigned card = PA_SINK_HARDWARE | PA_SINK_LATENCY | PA_SINK_DYNAMIC_LATENCY;
    const unsigned plainCard = PA_SINK_HARDWARE | PA_SINK_LATENCY;
    const unsigned dynamic = PA_SINK_DECIBEL_VOLUME | PA_SINK_LATENCY | PA_SINK_DYNAMIC_LATENCY;
    const unsigned nullSink = dynamic | PA_SINK_SET_FORMATS;
    const unsigned pipeSink = PA_SINK_DECIBEL_VOLUME | PA_SINK_LATENCY;
    for (const Case &c :
         {Case{"pulseaudio", card, "module-alsa-card.c", true},
          Case{"pulseaudio", card, "module-alsa-sink.c", true},
          Case{"pulseaudio", nullSink, "module-null-sink.c", true},
          Case{"pulseaudio", plainCard, "module-alsa-card.c", false},
          Case{"pulseaudio", pipeSink, "module-pipe-sink.c", false},
          // Paced by the system clock.
          Case{"pulseaudio", dynamic, "module-pipe-sink.c", false},
          Case{"pulseaudio", dynamic, "module-combine-sink.c", false},
          Case{"pulseaudio", plainCard, "module-bluez5-device.c", false},
          Case{"pulseaudio", PA_SINK_LATENCY | PA_SINK_NETWORK, "module-tunnel-sink-new.c", false},
          Case{"pulseaudio", card | PA_SINK_NETWORK, "module-alsa-card.c", false},
          Case{"PulseAudio (on PipeWire 0.3.65)", card, "PipeWire", false}}) {
        EXPECT_EQ(SoundServerOutput::sinkRewinds(c.server, c.flags, c.driver), c.rewinds)
            << c.server << ", " << c.driver << ", flags " << c.flags;
    }
}
