/*
 * Runs the checks that every effect kind must pass over tables of cases. Each Case builds a fresh
 * Made when asked: an effect constructed from the first of its parameter records, plus a setter
 * that applies record n by index. The tests render generated signals through the effect with the
 * DspTestUtil helpers. They check that a parameter switch during a tone adds no kink beyond the
 * sound's own, that extreme records stay finite and bounded at three rates, and that a tail decays
 * without subnormals. They also check that no wet mix gives bit-exact output and that out-of-range
 * records are refused.
 */
#include "DspTestUtil.h"

#include "platform/audiolib/dsp/Echo.h"
#include "platform/audiolib/dsp/Modulation.h"
#include "platform/audiolib/dsp/ParamEq.h"
#include "platform/audiolib/dsp/Reverb.h"

#include <gtest/gtest.h>

#include <functional>

// What every kind of effect must do alike: glide, stay finite, fall silent, pass dry at 0 %.
using namespace dsptest;
using namespace audiolib;
using P = ModulationParams;

namespace {

// The parameters the engine starts each kind with.
const ParamEqParams kEngineEq{3500, 24, 0};
// These records head the refusal cases as the one that must be accepted; the reverb, chorus and
// flanger ones also drive the silence test.
const ReverbParams kEngineReverb{0, -10, 1000, 0.001f};
const EchoParams kEngineEcho{30, 0, 300, 500, 0};
const ModulationParams kEngineChorus{40, 50, 0, 1, P::kSine, 5, P::kPhase90};
const ModulationParams kEngineFlanger{40, 50, -30, 1, P::kSine, 1, P::kPhase90};

// Keeps the effect and its setter together: set holds a raw pointer into effect, so it may only be
// called while this Made still owns it.
struct Made
{
    std::unique_ptr<dsp::Effect> effect;
    std::function<bool(int)> set; // applies the case's n-th parameter record
};

// Builds from records.front(), so the record list must not be empty. The setter holds its own copy
// of the list and uses at(n), so an index past the end throws std::out_of_range instead of reading
// past the end; the refusal test depends on that to find the end of each list. The setter returns
// whatever setParams returns.
template<typename Fx, typename Params>
Made makeWith(std::vector<Params> records, std::function<std::unique_ptr<Fx>(Params)> build)
{
    auto fx = build(records.front());
    Fx *raw = fx.get();
    return {std::move(fx), [raw, records](int n) { return raw->setParams(records.at(n)); }};
}

// The lambda is wrapped in braces so it converts to std::function: a lambda cannot deduce
// std::function's template arguments, and a braced argument is not used for deduction, so Params
// is deduced from the vector alone.
Made eq(std::vector<ParamEqParams> r)
{
    return makeWith<dsp::ParamEq>(r, {[](ParamEqParams p) {
                                      return std::make_unique<dsp::ParamEq>(p);
                                  }});
}
Made reverb(std::vector<ReverbParams> r)
{
    return makeWith<dsp::Reverb>(r, {[](ReverbParams p) {
                                     return std::make_unique<dsp::Reverb>(p);
                                 }});
}
Made echo(std::vector<EchoParams> r)
{
    return makeWith<dsp::Echo>(r, {[](EchoParams p) { return std::make_unique<dsp::Echo>(p); }});
}
// The type is captured so one builder serves both chorus and flanger.
Made modulation(FxType type, std::vector<ModulationParams> r)
{
    return makeWith<dsp::Modulation>(r, {[type](ModulationParams p) {
                                         return std::make_unique<dsp::Modulation>(type, p);
                                     }});
}

// make is called once per run, so every run starts from a freshly constructed effect.
struct Case
{
    const char *name;
    std::function<Made()> make;
    double tone = 101; // Hz; at its peak when the change comes
};

// Largest jump of the output's slope, in frames [begin, end): a click is a sudden step.
float largestKink(const Signal &s, int begin, int end)
{
    // Takes the second difference x[i] - 2x[i-1] + x[i-2] on each channel and keeps the largest
    // magnitude. A step from 0 to 0.1 gives 0.1 at the step and -0.1 one frame later. A smooth
    // tone gives very little: a dry 101 Hz sine at 0.5 and 48000 Hz gives only about
    // 0.5·(2π·101/48000)² ≈ 9e-5. The loop starts at begin + 2, so the first value read is frame
    // begin.
    float worst = 0;
    for (int i = begin + 2; i < end; ++i) {
        for (int ch = 0; ch < s.channels; ++ch) {
            const float kink = s.at(i, ch) - 2 * s.at(i - 1, ch) + s.at(i - 2, ch);
            worst = std::max(worst, std::fabs(kink));
        }
    }
    return worst;
}

bool subnormal(float x)
{
    return std::fpclassify(x) == FP_SUBNORMAL;
}

} // namespace

// The switch comes at frame 12000, a quarter period into the tone: 101·12000/48000 = 25.25 cycles
// and 2001·12000/48000 = 500.25 cycles. A step there meets the tone at its peak, where its own
// slope is flat.
TEST(Effects, ParameterChangesGlideWithoutClicks)
{
    // Each case goes from its first record to its second while a tone plays.
    const Case cases[] = {
        {"eq gain", [] { return eq({{2000, 12, -15}, {2000, 12, 15}}); }, 2001},
        {"eq centre", [] { return eq({{8000, 6, 15}, {2000, 6, 15}}); }, 2001},
        {"reverb levels",
         [] { return reverb({{-40, -96, 100, 0.5f}, {0, 0, 100, 0.5f}}); }},
        {"reverb time", [] { return reverb({{0, 0, 3000, 0.5f}, {0, 0, 1, 0.001f}}); }},
        {"echo mix", [] { return echo({{0, 0, 7, 7, 0}, {100, 0, 7, 7, 0}}); }},
        {"echo delay", [] { return echo({{100, 50, 3, 7, 0}, {100, 50, 11, 2000, 1}}); }},
        {"chorus", [] {
             return modulation(FxType::Chorus, {{100, 0, 0, 0, P::kSine, 0, P::kPhaseNeg180},
                                                {100, 100, 50, 10, P::kTriangle, 20,
                                                 P::kPhase180}});
         }},
        {"flanger", [] {
             return modulation(FxType::Flanger, {{100, 0, 0, 0, P::kSine, 0, P::kPhaseZero},
                                                 {100, 100, 50, 2, P::kTriangle, 4, P::kPhase90}});
         }},
    };
    const double rate = 48000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Made made = c.make();
        Signal s = sine(c.tone, 0.5f, 36000, 2, rate);
        render(*made.effect, s, 0, 12000);
        // The second record must be accepted; otherwise nothing changes and the check would pass
        // trivially.
        ASSERT_TRUE(made.set(1));
        render(*made.effect, s, 12000, 36000);
        // A click is a step in level or slope of some per cent of full scale that stands out
        // from the sound's own before and after the change.
        const float own = std::max(largestKink(s, 6000, 12000), largestKink(s, 24000, 36000));
        // The window starts at 11998, so the first second difference taken, at frame 12000, spans
        // the switch. It runs 2400 frames past the switch, which is 50 ms at 48000 Hz.
        const float change = largestKink(s, 11998, 14400);
        // The 0.05 floor governs whenever the sound's own kinks are tiny, as they are for a low
        // tone.
        EXPECT_LT(change, std::max(2 * own, 0.05f));
    }
}

TEST(Effects, ExtremeParametersStayFiniteAndBounded)
{
    const Case cases[] = {
        {"eq low", [] { return eq({{80, 36, 15}}); }},
        {"eq high", [] { return eq({{16000, 36, 15}}); }},
        {"eq narrow", [] { return eq({{16000, 1, -15}}); }},
        {"reverb long", [] { return reverb({{0, 0, 3000, 0.999f}}); }},
        {"reverb short", [] { return reverb({{-96, -96, 0.001f, 0.001f}}); }},
        {"echo full feedback", [] { return echo({{100, 100, 1, 1, 1}}); }},
        {"echo long", [] { return echo({{100, 100, 2000, 1, 0}}); }},
        {"chorus up", [] {
             return modulation(FxType::Chorus, {{100, 100, 99, 10, P::kTriangle, 0, P::kPhase180}});
         }},
        {"chorus down", [] {
             return modulation(FxType::Chorus,
                               {{100, 100, -99, 0, P::kSine, 20, P::kPhaseNeg180}});
         }},
        {"flanger up", [] {
             return modulation(FxType::Flanger, {{100, 100, 99, 10, P::kSine, 0, P::kPhaseZero}});
         }},
        {"flanger down", [] {
             return modulation(FxType::Flanger,
                               {{100, 0, -99, 0, P::kTriangle, 4, P::kPhaseNeg90}});
         }},
    };
    // Three rates, from low to high, so the delay lengths and coefficients derived from the rate
    // are tried at both ends.
    for (const double rate : {8000.0, 44100.0, 192000.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate);
            Made made = c.make();
            // Full-scale noise riding on full-scale DC: the worst a feedback path can be fed.
            Signal s = noise(static_cast<int>(rate * 4), 2, rate, 0.5f);
            for (float &x : s.samples)
                x += 0.5f;
            render(*made.effect, s);
            bool finite = true;
            for (float x : s.samples)
                finite = finite && std::isfinite(x);
            // ASSERT ends the whole test at the first non-finite sample, before peak sees a NaN.
            ASSERT_TRUE(finite);
            // Loop gains stay below one, so even a steady input levels off well below this.
            EXPECT_LT(peak(s, 0, s.frames()), 2000.0f);
        }
    }
}

TEST(Effects, SilenceFollowsTheTailWithoutSubnormals)
{
    const Case cases[] = {
        {"eq", [] { return eq({{80, 24, 15}}); }},
        {"reverb", [] { return reverb({kEngineReverb}); }},
        {"echo", [] { return echo({EchoParams{30, 50, 300, 500, 1}}); }},
        {"chorus", [] { return modulation(FxType::Chorus, {kEngineChorus}); }},
        {"flanger", [] { return modulation(FxType::Flanger, {kEngineFlanger}); }},
    };
    for (const int channels : {1, 2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            Made made = c.make();
            const double rate = 44100;
            Signal s = noise(static_cast<int>(rate * 30), channels, rate);
            // Samples are interleaved, so frame rate/2 (22050) starts at sample 22050·channels.
            // Everything after the first half second is zeroed.
            std::fill(s.samples.begin() + static_cast<int>(rate / 2) * channels, s.samples.end(),
                      0.0f);
            // The guard is in scope for the whole render, so the check sees the effect as it runs
            // inside the chain.
            dsp::DenormalGuard guard; // as the chain runs its effects
            render(*made.effect, s);
            int subnormals = 0;
            for (float x : s.samples)
                subnormals += subnormal(x);
            EXPECT_EQ(subnormals, 0);
            // The last second, 44100 frames, must have fallen below 1e-6.
            EXPECT_LT(peak(s, s.frames() - static_cast<int>(rate), s.frames()), 1e-6f);
        }
    }
}

TEST(Effects, NoWetMixPassesTheDrySignalUnchanged)
{
    // The first field is the one at 0; the other fields are pushed to their limits so any leak of
    // the wet path would show.
    const Case cases[] = {
        {"echo", [] { return echo({{0, 100, 1, 2000, 1}}); }},
        {"chorus", [] {
             return modulation(FxType::Chorus, {{0, 100, 99, 10, P::kSine, 20, P::kPhase180}});
         }},
        {"flanger", [] {
             return modulation(FxType::Flanger, {{0, 100, -99, 10, P::kTriangle, 4, P::kPhase90}});
         }},
    };
    for (const int channels : {1, 2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            Made made = c.make();
            const Signal in = noise(96000, channels, 48000);
            Signal out = in;
            render(*made.effect, out);
            // Vector equality compares every sample exactly: a pass-through must be bit-identical,
            // not merely close.
            EXPECT_EQ(out.samples, in.samples);
        }
    }
}

TEST(Effects, OutOfRangeParametersAreRefused)
{
    const float nan = std::nanf("");
    const Case cases[] = {
        {"eq", [] { return eq({kEngineEq, {79, 12, 0}, {8000, 37, 0}, {8000, 12, 15.5f}}); }},
        {"eq nan", [nan] { return eq({kEngineEq, {nan, 12, 0}}); }},
        {"reverb", [] {
             return reverb({kEngineReverb, {1, 0, 1000, 0.5f}, {0, -97, 1000, 0.5f},
                            {0, 0, 3001, 0.5f}, {0, 0, 1000, 1.0f}});
         }},
        {"echo", [] {
             return echo({kEngineEcho, {101, 0, 300, 500, 0}, {30, -1, 300, 500, 0},
                          {30, 0, 0.5f, 500, 0}, {30, 0, 300, 2001, 0}, {30, 0, 300, 500, 2}});
         }},
        {"chorus", [] {
             return modulation(FxType::Chorus, {kEngineChorus, {40, 50, 100, 1, 1, 5, 3},
                                                {40, 50, 0, 11, 1, 5, 3}, {40, 50, 0, 1, 2, 5, 3},
                                                {40, 50, 0, 1, 1, 21, 3}, {40, 50, 0, 1, 1, 5, 5}});
         }},
        {"flanger", [] {
             return modulation(FxType::Flanger, {kEngineFlanger, {40, 50, -30, 1, 1, 4.5f, 3},
                                                 {40, -1, -30, 1, 1, 1, 3}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Made made = c.make();
        // Re-applying the accepted first record must still succeed.
        EXPECT_TRUE(made.set(0));
        // Runs until set's at() throws. The throw happens before EXPECT_FALSE evaluates, so the
        // end of the list records no failure.
        for (int n = 1;; ++n) {
            try {
                EXPECT_FALSE(made.set(n)) << "record " << n;
            } catch (const std::out_of_range &) {
                break;
            }
        }
    }
}
