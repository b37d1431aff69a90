/*
 * Keeps the last frames written to the device as a ring, along with a stereo copy of each stream's
 * part of them held in numbered slots, so frames that were already mixed can still be changed.
 * record() appends each period at end(), keepShare() stores a stream's pair of outputs in its slot
 * and can add them to frames already recorded, and takeOut() subtracts a slot's share from a given
 * frame onward. copy() and restore() save and put back a stretch of the mix. Frames are absolute
 * counts mapped into the ring by masking, so allocate() must run before anything else sizes the
 * buffers.
 */
#include "platform/audiolib/MixHistory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace audiolib {

void MixHistory::allocate(int outputs, int frames)
{
    // An enabled history is never reallocated, and non-positive sizes leave it disabled with
    // capacity zero.
    if (enabled() || outputs <= 0 || frames <= 0)
        return;
    m_outputs = outputs;
    // Rounded up so that index() can mask with capacity - 1; for example, 3000 frames gives 4096.
    m_capacity = static_cast<int>(std::bit_ceil(static_cast<unsigned>(frames)));
    m_end = 0;
    m_mix.assign(static_cast<std::size_t>(m_capacity) * static_cast<std::size_t>(outputs), 0.0f);
    // Each slot holds two floats per frame: the left and right of its stream's output pair.
    m_shares.assign(static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(m_capacity) * 2,
                    0.0f);
    m_since.assign(kSlots, -1);
}

int MixHistory::held() const noexcept
{
    // Until capacity frames have been recorded, only end() of them exist; for example, end 1000
    // with capacity 4096 holds 1000.
    return static_cast<int>(std::min<std::int64_t>(m_end, m_capacity));
}

int MixHistory::take(std::int64_t from) noexcept
{
    // The first free slot is taken, so a full set of kSlots gives -1.
    for (int slot = 0; slot < static_cast<int>(m_since.size()); ++slot) {
        if (m_since[static_cast<std::size_t>(slot)] < 0) {
            m_since[static_cast<std::size_t>(slot)] = from;
            return slot;
        }
    }
    return -1;
}

void MixHistory::release(int slot) noexcept
{
    if (slot >= 0 && slot < static_cast<int>(m_since.size()))
        m_since[static_cast<std::size_t>(slot)] = -1;
}

bool MixHistory::covers(int slot, std::int64_t from) const noexcept
{
    if (slot < 0 || slot >= static_cast<int>(m_since.size()))
        return false;
    const std::int64_t since = m_since[static_cast<std::size_t>(slot)];
    // The slot must have started holding at or before `from`, and `from` must not yet be
    // overwritten; for example, capacity 4096 and end 10000 need from >= 5904.
    return since >= 0 && since <= from && from >= m_end - held();
}

void MixHistory::record(const float *mix, int frames) noexcept
{
    for (int done = 0; done < frames;) {
        const int at = index(m_end);
        // Copies stop at the ring's wrap; for example, at 4000 with capacity 4096, 256 frames go
        // as 96 then 160.
        const int run = std::min(frames - done, m_capacity - at);
        std::memcpy(m_mix.data() + static_cast<std::ptrdiff_t>(at) * m_outputs,
                    mix + static_cast<std::ptrdiff_t>(done) * m_outputs,
                    sizeof(float) * static_cast<std::size_t>(run) * m_outputs);
        done += run;
        m_end += run;
    }
}

void MixHistory::keepShare(int slot, int first, const float *share, int frames, std::int64_t at,
                           bool addToMix) noexcept
{
    float *kept =
        slot >= 0 ? m_shares.data() + static_cast<std::ptrdiff_t>(slot) * m_capacity * 2 : nullptr;
    for (int i = 0; i < frames; ++i) {
        const float *in = share + static_cast<std::ptrdiff_t>(i) * m_outputs + first;
        const int f = index(at + i);
        if (kept) {
            kept[2 * f] = in[0];
            kept[2 * f + 1] = in[1];
        }
        if (addToMix) {
            float *mix = m_mix.data() + static_cast<std::ptrdiff_t>(f) * m_outputs + first;
            mix[0] += in[0];
            mix[1] += in[1];
        }
    }
}

void MixHistory::takeOut(int slot, int first, std::int64_t from, int rampFrames) noexcept
{
    if (!covers(slot, from))
        return;
    float *kept = m_shares.data() + static_cast<std::ptrdiff_t>(slot) * m_capacity * 2;
    for (std::int64_t frame = from; frame < m_end; ++frame) {
        const auto t = static_cast<int>(frame - from);
        // What is left of the share: it falls to nothing over the ramp, so the stop does not
        // click.
        const float left = t < rampFrames ? 1.0f - static_cast<float>(t + 1) / rampFrames : 0.0f;
        const int f = index(frame);
        float *mix = m_mix.data() + static_cast<std::ptrdiff_t>(f) * m_outputs + first;
        for (int side = 0; side < 2; ++side) {
            float &share = kept[2 * f + side];
            mix[side] -= share * (1.0f - left);
            // What stays in the mix stays kept, so a later takeOut removes only the remainder.
            share *= left;
        }
    }
}

template <typename Move>
void MixHistory::eachRun(std::int64_t from, Move move) const noexcept
{
    for (std::int64_t frame = from; frame < m_end;) {
        const int at = index(frame);
        // Split at the ring's wrap as in record(), over the frames from `frame` to end().
        const int run = static_cast<int>(std::min<std::int64_t>(m_end - frame, m_capacity - at));
        move(static_cast<std::ptrdiff_t>(at) * m_outputs,
             static_cast<std::ptrdiff_t>(frame - from) * m_outputs,
             sizeof(float) * static_cast<std::size_t>(run) * m_outputs);
        frame += run;
    }
}

void MixHistory::copy(std::int64_t from, float *out) const noexcept
{
    eachRun(from, [&](std::ptrdiff_t kept, std::ptrdiff_t given, std::size_t bytes) {
        std::memcpy(out + given, m_mix.data() + kept, bytes);
    });
}

void MixHistory::restore(std::int64_t from, const float *mix) noexcept
{
    eachRun(from, [&](std::ptrdiff_t kept, std::ptrdiff_t given, std::size_t bytes) {
        std::memcpy(m_mix.data() + kept, mix + given, bytes);
    });
}

void MixHistory::restart(int slot, std::int64_t from) noexcept
{
    if (slot >= 0 && slot < static_cast<int>(m_since.size()))
        m_since[static_cast<std::size_t>(slot)] = from;
}

void MixHistory::share(int slot, int first, std::int64_t from, int frames,
                       float *out) const noexcept
{
    if (slot < 0 || slot >= static_cast<int>(m_since.size()))
        return;
    const float *kept = m_shares.data() + static_cast<std::ptrdiff_t>(slot) * m_capacity * 2;
    for (int i = 0; i < frames; ++i) {
        const int f = index(from + i);
        // Only the pair `first` and `first` + 1 is written; the other outputs of each frame are
        // untouched.
        float *to = out + static_cast<std::ptrdiff_t>(i) * m_outputs + first;
        to[0] = kept[2 * f];
        to[1] = kept[2 * f + 1];
    }
}

} // namespace audiolib
