#include "platform/audiolib/dsp/EffectChain.h"

#include "platform/audiolib/dsp/DspCommon.h"

#include <algorithm>
#include <unordered_map>

namespace audiolib::dsp {

namespace {
FxHandle nextHandle()
{
    static FxHandle last = 0; // UI thread only
    if (++last == 0)
        ++last;
    return last;
}

// Every attached effect by handle, so its parameters can be set with the handle alone.
std::unordered_map<FxHandle, Effect *> &registry()
{
    static std::unordered_map<FxHandle, Effect *> effects; // UI thread only
    return effects;
}
} // namespace

EffectChain::EffectChain() = default;

EffectChain::~EffectChain()
{
    for (const Attached &a : m_attached)
        registry().erase(a.handle);
}

Effect *EffectChain::findAnywhere(FxHandle handle)
{
    const auto it = registry().find(handle);
    return it == registry().end() ? nullptr : it->second;
}

FxHandle EffectChain::attach(std::unique_ptr<Effect> effect)
{
    if (!effect || static_cast<int>(m_attached.size()) >= kMaxEffects)
        return 0;
    const FxHandle handle = nextHandle();
    registry()[handle] = effect.get();
    m_attached.push_back({handle, std::move(effect)});
    publish();
    return handle;
}

bool EffectChain::remove(FxHandle handle)
{
    const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                                 [handle](const Attached &a) { return a.handle == handle; });
    if (handle == 0 || it == m_attached.end())
        return false;
    std::unique_ptr<Effect> effect = std::move(it->effect);
    m_attached.erase(it);
    registry().erase(handle);
    m_removed.push_back({std::move(effect), m_nextGeneration, kNever});
    publish();
    return true;
}

Effect *EffectChain::find(FxHandle handle) const
{
    for (const Attached &a : m_attached) {
        if (a.handle == handle && handle != 0)
            return a.effect.get();
    }
    return nullptr;
}

std::vector<FxHandle> EffectChain::handles() const
{
    std::vector<FxHandle> result;
    for (const Attached &a : m_attached)
        result.push_back(a.handle);
    return result;
}

void EffectChain::publish()
{
    collect();
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->generation = m_nextGeneration++;
    for (const Attached &a : m_attached)
        snapshot->effects[snapshot->count++] = a.effect.get();
    Snapshot *raw = snapshot.get();
    m_snapshots.push_back(std::move(snapshot));

    // A list the callback never took is ours again at once: nothing else can reach it now.
    // Sequentially consistent, as the callback's side and the device's counter are: a block
    // that began after this exchange plays the new list, and one that began before ends
    // within the period the clock shows running now (see stamp()).
    if (Snapshot *unseen = m_pending.exchange(raw, std::memory_order_seq_cst)) {
        std::erase_if(m_snapshots, [unseen](const auto &s) { return s.get() == unseen; });
    }
    stamp();
}

void EffectChain::setDeviceClock(const std::atomic<std::uint64_t> *periods)
{
    m_clock = periods;
    stamp();
}

void EffectChain::stamp()
{
    if (!m_clock)
        return;
    // Everything handed over before now is out of reach of any block that starts later; the
    // one running now ends with the period the counter is about to count.
    const std::uint64_t freeAt = m_clock->load(std::memory_order_seq_cst) + 1;
    for (Removed &r : m_removed) {
        if (r.freeAt == kNever)
            r.freeAt = freeAt;
    }
    for (const auto &s : m_snapshots) {
        if (s->freeAt == kNever && s.get() != m_snapshots.back().get())
            s->freeAt = freeAt;
    }
}

void EffectChain::collect()
{
    const std::uint64_t playing = m_playing.load(std::memory_order_acquire);
    const std::uint64_t now = m_clock ? m_clock->load(std::memory_order_seq_cst) : 0;
    std::erase_if(m_snapshots,
                  [&](const auto &s) { return s->generation < playing || now >= s->freeAt; });
    std::erase_if(m_removed,
                  [&](const Removed &r) { return r.freeFrom <= playing || now >= r.freeAt; });
}

void EffectChain::process(float *samples, int frames, int channels, double sampleRate) noexcept
{
    if (Snapshot *next = m_pending.exchange(nullptr, std::memory_order_seq_cst)) {
        m_current = next;
        m_playing.store(next->generation, std::memory_order_release);
    }
    if (!m_current || m_current->count == 0 || !samples || frames <= 0)
        return;
    // Anything else would overrun the effects' state or memory; the stream then plays dry.
    if (channels < 1 || channels > kMaxChannels || !(sampleRate > 0)
        || sampleRate > kMaxSampleRate)
        return;
    DenormalGuard guard;
    for (int i = 0; i < m_current->count; ++i)
        m_current->effects[i]->process(samples, frames, channels, sampleRate);
}

} // namespace audiolib::dsp
