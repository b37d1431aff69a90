/*
 * Reads a sample source ahead on a worker thread into a ring of 16-bit frames and hands them out
 * as float at the output rate. open() checks the source, sizes the ring and a one-block chunk, and
 * starts run() last. run() fills the ring between m_written and m_taken under m_mutex, while
 * read() drains it through m_chunk, either scaling each sample or passing the block through the
 * rate converter. The two sides wake each other with m_room and m_arrived, and the reader also
 * writes to wakeFd. seek() bumps m_generation and empties the ring, so a read already under way is
 * thrown away.
 */
#include "platform/audiolib/SourceDecoder.h"
#include "platform/audiolib/RateConversion.h"

#include <algorithm>
#include <unistd.h>

namespace audiolib {
namespace {
// Frames the reader asks the source for at a time: eight CD sectors.
constexpr int kReadFrames = 8 * 588;
// About a second and a half of CD sound read ahead, beyond the stream's own ring.
constexpr std::uint64_t kBufferFrames = 65536;
// Maps a 16-bit sample to a value from -1.0 up to just under 1.0: -32768 gives -1.0 and 16384
// gives 0.5.
constexpr float kScale = 1.0f / 32768.0f;
} // namespace

SourceDecoder::SourceDecoder(std::unique_ptr<SampleSource> source, bool blocking)
    : m_source(std::move(source))
    , m_blocking(blocking)
{}

Result<std::unique_ptr<SourceDecoder>> SourceDecoder::open(std::unique_ptr<SampleSource> source,
                                                           int outRate, bool blocking,
                                                           int wakeFd)
{
    if (!source)
        return Error{ErrorCode::IllegalParam, "no source"};
    const int rate = source->rate();
    const int channels = source->channels();
    if (rate <= 0 || (channels != 1 && channels != 2))
        return Error{ErrorCode::Format, "source of " + std::to_string(channels) +
                                            " channels at " + std::to_string(rate) + " Hz"};
    std::unique_ptr<SourceDecoder> decoder(new SourceDecoder(std::move(source), blocking));
    SourceDecoder &d = *decoder;
    d.m_wakeFd = wakeFd;
    d.m_rate = rate;
    d.m_channels = channels;
    // An outRate of zero or less means the source rate, with no converter.
    d.m_outRate = outRate > 0 ? outRate : rate;
    d.m_length = std::max<std::int64_t>(0, d.m_source->lengthFrames());
    if (d.m_outRate != rate
        && !openRateConversion(&d.m_resampler, channels, AV_SAMPLE_FMT_S16, rate, d.m_outRate))
        return Error{ErrorCode::Format, "cannot convert " + std::to_string(rate) + " Hz to "
                                            + std::to_string(d.m_outRate) + " Hz"};
    // A power of two, so a frame count becomes a ring slot by masking with capacity - 1.
    d.m_capacity = kBufferFrames;
    d.m_buffer.assign(d.m_capacity * static_cast<std::uint64_t>(channels), 0);
    d.m_chunk.assign(static_cast<std::size_t>(kReadFrames * channels), 0);
    // Started last, because run() reads every field set above. The destructor joins the thread
    // before the object goes, which keeps the reference held by the lambda valid.
    d.m_thread = std::thread([&d] { d.run(); });
    return decoder;
}

SourceDecoder::~SourceDecoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    // Waits for a read in progress: the source is not left with a thread inside it.
    if (m_thread.joinable())
        m_thread.join();
    swr_free(&m_resampler);
}

void SourceDecoder::run()
{
    std::vector<std::int16_t> block(static_cast<std::size_t>(kReadFrames * m_channels));
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Reads only when a whole block fits, so a write never lands on frames not yet taken.
        m_room.wait(lock, [&] {
            return m_stop || m_seekTo >= 0 ||
                   (!m_ended && m_capacity - buffered() >= static_cast<std::uint64_t>(kReadFrames));
        });
        if (m_stop)
            return;
        // Captured under the lock, so a seek made during the unlocked read is noticed once the
        // lock is taken again.
        const std::uint64_t generation = m_generation;
        const std::int64_t seekTo = std::exchange(m_seekTo, -1);
        // The source is read without the lock: the decoder side takes what is there meanwhile.
        lock.unlock();
        int got = 0;
        if (seekTo >= 0)
            got = m_source->seek(seekTo) ? 0 : -1;
        else
            got = m_source->read(block.data(), kReadFrames);
        lock.lock();
        if (generation != m_generation)
            continue; // sound from before a seek
        // A successful seek writes nothing; the next pass reads from the new place.
        if (seekTo >= 0 && got == 0)
            continue;
        for (int i = 0; i < got; ++i) {
            const std::uint64_t at = (m_written + static_cast<std::uint64_t>(i)) & (m_capacity - 1);
            std::copy_n(block.data() + i * m_channels, m_channels,
                        m_buffer.data() + at * static_cast<std::uint64_t>(m_channels));
        }
        m_written += static_cast<std::uint64_t>(std::max(got, 0));
        // A short read ends the stream, and that includes 0 at the end of the source; only a
        // negative count marks it failed.
        if (got < kReadFrames) {
            m_ended = true;
            m_failed = got < 0;
        }
        m_arrived.notify_all();
        if (m_wakeFd >= 0) {
            const std::uint64_t one = 1;
            // Signals the descriptor with an eight-byte count of one; the result of the write is
            // ignored.
            [[maybe_unused]] ssize_t ignored = ::write(m_wakeFd, &one, sizeof one);
        }
    }
}

void SourceDecoder::waitFor(std::int64_t frames)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [&] {
        return m_ended || buffered() >= static_cast<std::uint64_t>(frames) ||
               buffered() + kReadFrames > m_capacity;
    });
}

int SourceDecoder::read(float *out, int maxFrames)
{
    m_waiting = false;
    int done = 0;
    while (done < maxFrames) {
        // Source frames wanted for the room left (the converter keeps what does not fit).
        const int room = maxFrames - done;
        const std::int64_t forRoom =
            m_resampler ? static_cast<std::int64_t>(room) * m_rate / m_outRate + 1 : room;
        // Capped at one block, the size of m_chunk.
        const auto want = static_cast<std::uint64_t>(std::min<std::int64_t>(kReadFrames, forRoom));
        std::uint64_t n = 0;
        bool ended = false;
        bool failed = false;
        {
            std::unique_lock lock(m_mutex);
            if (m_blocking)
                m_arrived.wait(lock, [&] { return buffered() > 0 || m_ended; });
            n = std::min(buffered(), want);
            for (std::uint64_t i = 0; i < n; ++i) {
                const std::uint64_t at = (m_taken + i) & (m_capacity - 1);
                std::copy_n(m_buffer.data() + at * static_cast<std::uint64_t>(m_channels),
                            m_channels, m_chunk.data() + i * static_cast<std::uint64_t>(m_channels));
            }
            m_taken += n;
            m_nextFrame += static_cast<std::int64_t>(n);
            // Counts as ended only once the ring is drained, so frames still buffered are
            // delivered first.
            ended = n == 0 && m_ended;
            failed = m_failed;
        }
        if (n > 0)
            m_room.notify_all();
        if (n == 0 && !ended) {
            // Returns the frames done so far and reports that more is owed.
            m_waiting = true;
            break;
        }
        if (!m_resampler) {
            if (ended) {
                m_failedSeen = failed;
                break;
            }
            const std::size_t samples = n * static_cast<std::uint64_t>(m_channels);
            float *to = out + static_cast<std::ptrdiff_t>(done) * m_channels;
            for (std::size_t i = 0; i < samples; ++i)
                to[i] = static_cast<float>(m_chunk[i]) * kScale;
            done += static_cast<int>(n);
            continue;
        }
        auto *to = reinterpret_cast<std::uint8_t *>(out + static_cast<std::ptrdiff_t>(done) *
                                                              m_channels);
        int got = 0;
        if (ended) {
            // The converter's last frames, once the source is done.
            if (!m_flushed)
                got = swr_convert(m_resampler, &to, room, nullptr, 0);
            if (got <= 0) {
                m_flushed = true;
                m_failedSeen = failed;
                break;
            }
        } else {
            const auto *from = reinterpret_cast<const std::uint8_t *>(m_chunk.data());
            got = swr_convert(m_resampler, &to, room, &from, static_cast<int>(n));
        }
        done += std::max(got, 0);
    }
    // A failure shows only on a call that produces no frames, so frames made before it still reach
    // the caller and the next call returns -1.
    if (m_failedSeen && done == 0)
        return -1;
    return done;
}

Status SourceDecoder::seek(std::int64_t frame)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        // Clamped to the length: -5 becomes 0.
        m_seekTo = std::clamp<std::int64_t>(frame, 0, m_length);
        m_nextFrame = m_seekTo;
        m_written = m_taken = 0;
        m_ended = m_failed = false;
    }
    m_room.notify_all();
    m_waiting = false;
    m_flushed = false;
    m_failedSeen = false;
    // The converter's buffered frames belong to the old position.
    return restartRateConversion(m_resampler);
}

} // namespace audiolib
