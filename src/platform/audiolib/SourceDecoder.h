#pragma once

#include "platform/audiolib/Decoder.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SwrContext;

namespace audiolib {

// A sample source read ahead on a thread of its own into a buffer of its own, converted to
// float at the device's rate when taken. A source that stalls leaves the decoder thread free:
// read() takes what has arrived and says it is waiting for the rest; what arrives later asks
// the decoder thread for a pass through `wakeFd`. `blocking` (offline devices): read() waits
// for the source instead, so rendering stays exact and repeatable.
class SourceDecoder final : public Decoder
{
public:
    static Result<std::unique_ptr<SourceDecoder>> open(std::unique_ptr<SampleSource> source,
                                                       int outRate, bool blocking,
                                                       int wakeFd = -1);
    ~SourceDecoder() override;

    int rate() const override { return m_rate; }
    int outRate() const override { return m_outRate; }
    int fileChannels() const override { return m_channels; }
    int channels() const override { return m_channels; }
    int bits() const override { return 16; }
    std::int64_t lengthFrames() const override { return m_length; }
    int read(float *out, int maxFrames) override;
    Status seek(std::int64_t frame) override;
    bool waiting() const override { return m_waiting; }
    std::int64_t readFailedAt() const override { return m_failedSeen ? m_nextFrame : -1; }

    // Waits until `frames` frames have arrived or the source has ended (the first block of a
    // new stream).
    void waitFor(std::int64_t frames);

private:
    SourceDecoder(std::unique_ptr<SampleSource> source, bool blocking);
    void run();
    // Frames buffered and not yet taken; the caller holds m_mutex.
    std::uint64_t buffered() const { return m_written - m_taken; }

    std::unique_ptr<SampleSource> m_source;
    const bool m_blocking;
    int m_wakeFd = -1;
    int m_rate = 0;
    int m_outRate = 0;
    int m_channels = 0;
    std::int64_t m_length = 0;
    SwrContext *m_resampler = nullptr; // source rate to outRate, when they differ

    // Shared with the reading thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_room;    // the reader may go on
    std::condition_variable m_arrived; // frames arrived, or the source ended
    std::vector<std::int16_t> m_buffer;
    std::uint64_t m_capacity = 0; // frames, a power of two
    std::uint64_t m_written = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_generation = 0; // counts seeks: a read begun before one is dropped
    std::int64_t m_seekTo = -1;
    bool m_ended = false;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread;

    // Decoder side.
    std::vector<std::int16_t> m_chunk;
    bool m_waiting = false;
    bool m_flushed = false;
    bool m_failedSeen = false;
    std::int64_t m_nextFrame = 0; // source frame of the next frame taken
};

} // namespace audiolib
