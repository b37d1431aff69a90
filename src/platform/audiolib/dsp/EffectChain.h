#pragma once

#include "platform/audiolib/StreamInsert.h"
#include "platform/audiolib/dsp/Effect.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace audiolib::dsp {

// A stream's effects, run in the order they were attached. The UI thread attaches, removes and
// configures them while the callback plays: it builds a fresh list of the attached effects and
// hands it over through one atomic pointer; the callback adopts it at the start of its next
// block, before it touches any effect. A list or removed effect left behind is freed once the
// callback reports that it plays a newer list or, with the device's period counter known, once
// the device has finished the period that was running when it was left behind: a stopped
// stream's chain is not run, so only the device's clock can tell. The callback never waits,
// locks or allocates.
class EffectChain final : public StreamInsert
{
public:
    static constexpr int kMaxEffects = 16;

    EffectChain();
    // UI thread, once the callback no longer calls process().
    ~EffectChain() override;

    // UI thread: appends the effect and returns its handle (never 0), or 0 when the chain is
    // full. Handles are unique for the program's run.
    FxHandle attach(std::unique_ptr<Effect> effect);
    // UI thread: false when no such effect is attached.
    bool remove(FxHandle handle);
    // UI thread: the attached effect, or nullptr.
    Effect *find(FxHandle handle) const;
    // UI thread: the attached effects' handles in processing order.
    std::vector<FxHandle> handles() const;
    // UI thread: the effect of that handle in any chain, or nullptr.
    static Effect *findAnywhere(FxHandle handle);
    // UI thread: effects attached, or removed and not yet freed.
    int heldEffects() const { return static_cast<int>(m_attached.size() + m_removed.size()); }

    void setDeviceClock(const std::atomic<std::uint64_t> *periods) override;
    void reclaim() override { collect(); }

    // Callback thread.
    void process(float *samples, int frames, int channels, double sampleRate) noexcept override;

private:
    // A device period count no clock reaches.
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    struct Snapshot
    {
        std::array<Effect *, kMaxEffects> effects{};
        int count = 0;
        std::uint64_t generation = 0;
        std::uint64_t freeAt = kNever; // once superseded: the device count that frees it
    };
    struct Attached
    {
        FxHandle handle = 0;
        std::unique_ptr<Effect> effect;
    };
    struct Removed
    {
        std::unique_ptr<Effect> effect;
        std::uint64_t freeFrom = 0; // the first list without it
        std::uint64_t freeAt = kNever; // the device count that frees it
    };

    void publish();
    // Dates what was left behind by the lists handed over so far with the device's clock.
    void stamp();
    void collect();

    // UI thread's.
    std::vector<Attached> m_attached;
    std::vector<Removed> m_removed;
    std::vector<std::unique_ptr<Snapshot>> m_snapshots; // every list the callback may still see
    std::uint64_t m_nextGeneration = 1;
    const std::atomic<std::uint64_t> *m_clock = nullptr;

    std::atomic<Snapshot *> m_pending{nullptr};
    std::atomic<std::uint64_t> m_playing{0}; // generation of the list the callback plays

    // Callback thread's.
    Snapshot *m_current = nullptr;
};

} // namespace audiolib::dsp
