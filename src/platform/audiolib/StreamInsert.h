#pragma once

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
};

} // namespace audiolib
