#pragma once

#include "platform/audiolib/AudioLib.h"

#include <cstdint>

namespace audiolib {

// What a stream's decoder side reads: interleaved float frames at the device's rate, mono or
// stereo. One thread at a time (the decoder thread, or the UI thread holding the stream's lock).
class Decoder
{
public:
    virtual ~Decoder() = default;

    virtual int rate() const = 0;    // the sound's own
    virtual int outRate() const = 0; // of the frames read() returns
    virtual int fileChannels() const = 0;
    virtual int channels() const = 0; // of the decoded samples: 1 or 2
    virtual int bits() const = 0;
    // Frames (at the sound's own rate) in the sound.
    virtual std::int64_t lengthFrames() const = 0;
    // Frame where damaged data was skipped; -1 while none was met.
    virtual std::int64_t damagedAt() const { return -1; }

    // Up to `maxFrames` frames into `out`: fewer at the end (or, when waiting() says so, until
    // more has arrived); -1 when decoding failed.
    virtual int read(float *out, int maxFrames) = 0;
    // Continues at exactly frame `frame` of the sound's own rate.
    virtual Status seek(std::int64_t frame) = 0;
    // The last read() came short only because the rest has not arrived yet.
    virtual bool waiting() const { return false; }
    // Frame (of the sound's own rate) where the sound ended because its source could not be
    // read; -1 while it did not.
    virtual std::int64_t readFailedAt() const { return -1; }
};

} // namespace audiolib
