#pragma once

#include <atomic>
#include <cstdint>

namespace audiolib {

// Processing that a stream runs on its samples in the device callback, after decoding and
// rate conversion and before volume and pan: the stream's effect chain. Called only from the
// callback thread; must not allocate, lock, log or touch files.
class StreamInsert
{
public:
    virtual ~StreamInsert() = default;
    // In place, interleaved 32-bit float, `channels` (1 or 2) at `sampleRate` Hz.
    virtual void process(float *samples, int frames, int channels, double sampleRate) noexcept = 0;

    // UI thread: the period counter of the device whose callback runs this insert. It only
    // grows, by one at the end of each period, and outlives the insert. What the insert lets
    // go of may be freed once the counter has moved past the moment it was let go, whether the
    // stream plays or not.
    virtual void setDeviceClock(const std::atomic<std::uint64_t> *periods) { (void)periods; }
    // UI thread: frees what the callback can no longer reach. Called from time to time.
    virtual void reclaim() {}
};

} // namespace audiolib
