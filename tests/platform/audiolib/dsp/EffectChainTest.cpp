#include "DspTestUtil.h"

#include "platform/audiolib/dsp/Echo.h"
#include "platform/audiolib/dsp/EffectChain.h"
#include "platform/audiolib/dsp/Modulation.h"
#include "platform/audiolib/dsp/ParamEq.h"
#include "platform/audiolib/dsp/Reverb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

using namespace dsptest;
using namespace audiolib;
using audiolib::dsp::EffectChain;

// Counts the allocations and frees of the thread that sets the flag, so a test can prove the
// callback's side allocates nothing, and the UI thread's keeps nothing it need not.
namespace {
thread_local bool t_counting = false;
thread_local int t_allocations = 0;
thread_local int t_frees = 0;
} // namespace

// Plain malloc and free underneath, so the replaced forms match whatever the compiler inlines.
// Every form that pairs with the plain delete is replaced, nothrow and array forms too: a form
// left to the runtime would hand AddressSanitizer memory it sees freed by the wrong function.
// (The aligned forms have a delete of their own and stay with the runtime.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void *countedAllocation(std::size_t size) noexcept
{
    if (t_counting)
        ++t_allocations;
    return std::malloc(size ? size : 1);
}
void countedFree(void *p) noexcept
{
    if (t_counting && p)
        ++t_frees;
    std::free(p);
}
void *countedOrThrow(std::size_t size)
{
    if (void *p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}
} // namespace
void *operator new(std::size_t size)
{
    return countedOrThrow(size);
}
void *operator new[](std::size_t size)
{
    return countedOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocation(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocation(size);
}
void operator delete(void *p) noexcept
{
    countedFree(p);
}
void operator delete[](void *p) noexcept
{
    countedFree(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    countedFree(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    countedFree(p);
}
#pragma GCC diagnostic pop

namespace {

std::unique_ptr<dsp::Effect> flanger()
{
    return std::make_unique<dsp::Modulation>(FxType::Flanger,
                                             ModulationParams{50, 100, -50, 3, 1, 2, 3});
}
std::unique_ptr<dsp::Effect> eq()
{
    return std::make_unique<dsp::ParamEq>(ParamEqParams{2000, 12, 12});
}
std::unique_ptr<dsp::Effect> echo()
{
    return std::make_unique<dsp::Echo>(EchoParams{50, 40, 10, 15, 1});
}

Signal chained(std::vector<std::unique_ptr<dsp::Effect>> effects, const Signal &in)
{
    EffectChain chain;
    for (auto &e : effects)
        chain.attach(std::move(e));
    Signal out = in;
    render(chain, out);
    return out;
}

Signal oneAfterAnother(std::vector<std::unique_ptr<dsp::Effect>> effects, const Signal &in)
{
    Signal out = in;
    for (auto &e : effects)
        render(*e, out);
    return out;
}

template<typename... Makers>
std::vector<std::unique_ptr<dsp::Effect>> make(Makers... makers)
{
    std::vector<std::unique_ptr<dsp::Effect>> v;
    (v.push_back(makers()), ...);
    return v;
}

} // namespace

TEST(EffectChain, RunsTheEffectsInAttachOrder)
{
    const Signal in = noise(24000, 2, 48000, 0.5f);
    const Signal flangerFirst = chained(make(flanger, eq), in);
    EXPECT_EQ(flangerFirst.samples, oneAfterAnother(make(flanger, eq), in).samples);
    const Signal eqFirst = chained(make(eq, flanger), in);
    EXPECT_EQ(eqFirst.samples, oneAfterAnother(make(eq, flanger), in).samples);
    // A swept delay and a filter do not commute, so the order is heard.
    EXPECT_NE(flangerFirst.samples, eqFirst.samples);
    EXPECT_EQ(chained(make(echo, flanger, eq), in).samples,
              oneAfterAnother(make(echo, flanger, eq), in).samples);
}

TEST(EffectChain, RemovingKeepsTheOthersInOrder)
{
    EffectChain chain;
    const FxHandle a = chain.attach(eq());
    const FxHandle b = chain.attach(echo());
    const FxHandle c = chain.attach(flanger());
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(chain.remove(b));
    EXPECT_FALSE(chain.remove(b));
    EXPECT_FALSE(chain.remove(0));
    EXPECT_EQ(chain.handles(), (std::vector<FxHandle>{a, c}));
    EXPECT_EQ(chain.find(b), nullptr);
    EXPECT_EQ(chain.find(c)->type(), FxType::Flanger);

    const Signal in = noise(4800, 2, 48000, 0.5f);
    Signal out = in;
    render(chain, out);
    EXPECT_EQ(out.samples, oneAfterAnother(make(eq, flanger), in).samples);
}

TEST(EffectChain, AFullChainRefusesMore)
{
    EffectChain chain;
    for (int i = 0; i < EffectChain::kMaxEffects; ++i)
        ASSERT_NE(chain.attach(eq()), 0u);
    EXPECT_EQ(chain.attach(eq()), 0u);
}

TEST(EffectChain, PlayingNeverAllocatesWhileTheUiChangesTheChain)
{
    EffectChain chain;
    Signal s = noise(256, 2, 44100, 0.5f);
    int allocations = 0;
    auto play = [&] {
        t_counting = true;
        t_allocations = 0;
        chain.process(s.samples.data(), 256, 2, 44100);
        t_counting = false;
        allocations += t_allocations;
    };
    play();
    std::vector<FxHandle> attached;
    for (int round = 0; round < 3; ++round) {
        attached.push_back(chain.attach(eq()));
        play();
        attached.push_back(chain.attach(std::make_unique<dsp::Reverb>()));
        attached.push_back(chain.attach(echo()));
        play();
        static_cast<dsp::Echo *>(chain.find(attached.back()))->setParams({20, 90, 700, 3, 1});
        play();
        chain.remove(attached.front());
        attached.erase(attached.begin());
        play();
    }
    EXPECT_EQ(allocations, 0);
}

// With no device clock and no callback running (a stream that never started, a stalled
// device), nothing tells when a list the callback took is out of its reach; a list it never
// took is, the moment the next one replaces it, and goes then. Otherwise each change would keep
// one more list for as long as the stream lives.
TEST(EffectChain, AListTheCallbackNeverTookIsFreedWhenReplaced)
{
    EffectChain chain;
    std::vector<std::unique_ptr<dsp::Effect>> effects;
    for (int i = 0; i < 200; ++i)
        effects.push_back(eq());
    t_allocations = 0;
    t_frees = 0;
    t_counting = true;
    for (auto &effect : effects)
        chain.remove(chain.attach(std::move(effect)));
    t_counting = false;
    // The removed effects stay (nothing can prove them unused), in one growing list.
    EXPECT_LT(t_allocations - t_frees, 10) << t_allocations << " allocations, " << t_frees
                                           << " frees";
}

// The UI thread changes the chain while a player thread runs it; nothing the player uses may
// be freed under it.
TEST(EffectChain, SurvivesChangesWhileAnotherThreadPlays)
{
    EffectChain chain;
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread player([&] {
        const Signal in = noise(128, 2, 48000, 0.5f);
        while (!done.load()) {
            Signal s = in;
            chain.process(s.samples.data(), 128, 2, 48000);
            for (float x : s.samples) {
                if (!std::isfinite(x))
                    finite = false;
            }
        }
    });
    std::vector<FxHandle> handles;
    for (int i = 0; i < 2000; ++i) {
        if (handles.size() < 6 && i % 3 != 2) {
            handles.push_back(i % 2 ? chain.attach(eq()) : chain.attach(flanger()));
        } else if (!handles.empty()) {
            if (auto *band = dynamic_cast<dsp::ParamEq *>(chain.find(handles.back())))
                band->setParams({float(100 + i), 6, float(i % 31 - 15)});
            chain.remove(handles.front());
            handles.erase(handles.begin());
        }
    }
    done = true;
    player.join();
    EXPECT_TRUE(finite);
}
