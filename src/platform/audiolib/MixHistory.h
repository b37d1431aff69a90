#pragma once

#include <cstdint>
#include <vector>

namespace audiolib {

// What a device's last frames sounded as: the whole mix, and the share of each stream that
// sounded in it, for an output that can still replace frames it has queued and not yet played.
// A play then mixes into what is queued and a stop takes its stream's share out of it, where
// otherwise both would wait behind the whole queue.
//
// Frames are counted from the first one recorded; the history holds the last capacity() of
// them. A stream's share is kept in a slot while the stream sounds; a stream that found no free
// slot plays as ever and stops at the end of the queue.
//
// allocate() on the UI thread before any callback runs; the rest on the callback's side.
class MixHistory
{
public:
    static constexpr int kSlots = 48;

    void allocate(int outputs, int frames);
    bool enabled() const noexcept { return m_capacity > 0; }
    int capacity() const noexcept { return m_capacity; }
    // The frame after the last one recorded.
    std::int64_t end() const noexcept { return m_end; }
    // Frames before end() that are still held.
    int held() const noexcept;

    // A slot for a stream that sounds from frame `from` on; -1 when none is free.
    int take(std::int64_t from) noexcept;
    void release(int slot) noexcept;
    // The slot holds its stream's share from frame `from` to end().
    bool covers(int slot, std::int64_t from) const noexcept;

    // The mix of the `frames` frames from end() on, interleaved as the device's outputs.
    void record(const float *mix, int frames) noexcept;
    // The share of a stream sounding on outputs `first` and `first` + 1, at frame `at` (its
    // frames interleaved as the device's outputs): kept in `slot` (if any), added to the mix
    // only when `addToMix` (frames recorded already, as a play into the queue).
    void keepShare(int slot, int first, const float *share, int frames, std::int64_t at,
                   bool addToMix) noexcept;
    // From frame `from` to end() the slot's stream falls silent over `rampFrames`: its share
    // leaves the mix, the first frames only in part.
    void takeOut(int slot, int first, std::int64_t from, int rampFrames) noexcept;
    // The recorded mix from frame `from` to end(), interleaved.
    void copy(std::int64_t from, float *out) const noexcept;
    // The mix from frame `from` to end() becomes `mix` again (as copy() gave it).
    void restore(std::int64_t from, const float *mix) noexcept;
    // The slot's stream sounds from frame `from` on, no longer from where it was taken.
    void restart(int slot, std::int64_t from) noexcept;
    // The slot's share of `frames` frames from frame `from` on, onto outputs `first` and `first`
    // + 1 of `out` (interleaved as the device's outputs); the rest of `out` is left alone.
    void share(int slot, int first, std::int64_t from, int frames, float *out) const noexcept;

private:
    // `move(kept, given, bytes)` for each stretch from frame `from` to end() that lies in one
    // piece in the history: its offsets (in floats) in the history and from `from`, its size.
    template <typename Move>
    void eachRun(std::int64_t from, Move move) const noexcept;
    int index(std::int64_t frame) const noexcept
    {
        return static_cast<int>(frame & (m_capacity - 1));
    }

    int m_outputs = 0;
    int m_capacity = 0; // a power of two
    std::int64_t m_end = 0;
    std::vector<float> m_mix;          // capacity × outputs
    std::vector<float> m_shares;       // slots × capacity × 2
    std::vector<std::int64_t> m_since; // per slot: first frame held; -1 = free
};

} // namespace audiolib
