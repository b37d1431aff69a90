#pragma once

#include "platform/audiolib/dsp/EffectParams.h"
#include "platform/audiolib/dsp/TripleBuffer.h"

#include <atomic>
#include <type_traits>

namespace audiolib::dsp {

// One effect of a stream's chain. Built and configured on the UI thread; process() runs in the
// device callback only.
class Effect
{
public:
    explicit Effect(FxType type)
        : m_type(type)
    {
        s_live.fetch_add(1, std::memory_order_relaxed);
    }
    virtual ~Effect() { s_live.fetch_sub(1, std::memory_order_relaxed); }
    Effect(const Effect &) = delete;
    Effect &operator=(const Effect &) = delete;

    FxType type() const { return m_type; }
    // Effects alive in the program now: what removed effects still hold shows here.
    static int live() { return s_live.load(std::memory_order_relaxed); }

    // In place, interleaved, 1 or 2 channels, at most kMaxSampleRate.
    virtual void process(float *samples, int frames, int channels, double sampleRate) noexcept = 0;

private:
    FxType m_type;
    inline static std::atomic<int> s_live{0};
};

// An effect with a parameter record. The UI thread sets the record whole; the callback picks the
// newest one up at the start of its next block and glides towards it.
template<typename Params>
class EffectWith : public Effect
{
public:
    EffectWith(FxType type, const Params &params)
        : Effect(type)
        , m_params(params)
        , m_mailbox(params)
    {}

    // UI thread: false, and nothing changes, when a value is out of range.
    bool setParams(const Params &params)
    {
        if (!valid(params))
            return false;
        m_params = params;
        m_mailbox.write(params);
        return true;
    }
    // UI thread: the record last set.
    const Params &params() const { return m_params; }

protected:
    // Callback thread: true when a newer record arrived.
    bool takeParams(Params &out) noexcept { return m_mailbox.read(out); }

private:
    bool valid(const Params &params) const
    {
        if constexpr (std::is_same_v<Params, ModulationParams>)
            return isValid(params, type()); // the delay range depends on the kind
        else
            return isValid(params);
    }

    Params m_params;
    TripleBuffer<Params> m_mailbox;
};

} // namespace audiolib::dsp
