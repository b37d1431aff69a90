#include "platform/audiolib/Producer.h"

#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/Stream.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace audiolib {
namespace {
constexpr std::int64_t kDecodeChunk = 8192; // frames per pass and stream on the thread
constexpr auto kIdleWait = std::chrono::milliseconds(5);
} // namespace

std::int64_t fillRing(Stream &stream, int index, std::int64_t ahead, std::int64_t budget)
{
    SampleRing &ring = stream.rings[static_cast<std::size_t>(index)];
    FileDecoder &decoder = *stream.decoder;
    std::int64_t total = 0;
    std::int64_t passFrames = -1; // frames of the current loop pass; 0 = an empty file
    while (total < budget) {
        const std::uint64_t written = ring.written.load(std::memory_order_relaxed);
        const auto buffered =
            static_cast<std::int64_t>(written - ring.read.load(std::memory_order_acquire));
        const std::int64_t space = static_cast<std::int64_t>(ring.capacity) - buffered;
        if (buffered >= ahead || space <= 0)
            break;
        if (stream.waitingAtEnd) {
            if (!stream.loop.load(std::memory_order_relaxed) || passFrames == 0)
                break;
            // Looping: the next pass follows at once from the loop start, so the callback plays
            // the end and the loop start back to back.
            if (!decoder.seek(stream.wrapFrame))
                break;
            stream.waitingAtEnd = false;
            passFrames = 0;
        }
        const auto contiguous =
            static_cast<std::int64_t>(ring.capacity - (written & (ring.capacity - 1)));
        const auto want =
            static_cast<int>(std::min({ahead - buffered, space, budget - total, contiguous}));
        const int got = decoder.read(ring.at(written), want);
        if (!stream.damageNoted && decoder.damagedAt() >= 0) {
            stream.damageNoted = true;
            stream.damagedAt.store(decoder.damagedAt(), std::memory_order_release);
            const std::uint64_t one = 1;
            if (stream.wakeFd >= 0) [[maybe_unused]]
                ssize_t ignored = ::write(stream.wakeFd, &one, sizeof one);
        }
        if (got > 0) {
            ring.written.store(written + static_cast<std::uint64_t>(got),
                               std::memory_order_release);
            total += got;
            if (passFrames >= 0)
                passFrames += got;
        }
        if (got == want)
            continue;
        // The end of the file (or a decoding error, which ends the sound there).
        const std::int64_t next = stream.loopStart.load(std::memory_order_relaxed);
        if (!ring.ends.push(RingEnd{written + static_cast<std::uint64_t>(std::max(got, 0)), next}))
            break;
        stream.wrapFrame = next;
        stream.lengthFrames.store(decoder.lengthFrames(), std::memory_order_relaxed);
        stream.waitingAtEnd = true;
    }
    return total;
}

std::int64_t topUp(Stream &stream, std::int64_t budget)
{
    const std::uint32_t published = stream.published.load(std::memory_order_relaxed);
    const int index = static_cast<int>(published & 1);
    const SampleRing &ring = stream.rings[static_cast<std::size_t>(index)];
    const auto buffered = static_cast<std::int64_t>(ring.written.load(std::memory_order_relaxed) -
                                                    ring.read.load(std::memory_order_acquire));
    if (buffered * 2 >= stream.aheadFrames && !(stream.waitingAtEnd && stream.loop.load()))
        return 0;
    return fillRing(stream, index, stream.aheadFrames, budget);
}

DecodeWorker::~DecodeWorker()
{
    stop();
}

void DecodeWorker::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void DecodeWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DecodeWorker::add(Stream *stream)
{
    {
        std::lock_guard lock(m_mutex);
        m_streams.push_back(stream);
    }
    wake();
}

void DecodeWorker::remove(Stream *stream)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_streams, stream);
    }
    // The thread may be decoding it right now; once it lets go it cannot find it again.
    std::lock_guard wait(stream->producerMutex);
}

void DecodeWorker::wake()
{
    // No lock: the UI thread never waits for a decoding pass here. A wake-up that slips in
    // just before the thread sleeps costs at most one idle wait.
    m_woken.store(true, std::memory_order_release);
    m_wake.notify_all();
}

void DecodeWorker::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        bool busy = false;
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            Stream *stream = m_streams[i];
            // A stream the UI thread is seeking is left for the next pass. The list lock is
            // let go while decoding, so the UI thread waits for one stream at most.
            std::unique_lock producer(stream->producerMutex, std::try_to_lock);
            if (!producer.owns_lock())
                continue;
            lock.unlock();
            if (topUp(*stream, kDecodeChunk) == kDecodeChunk)
                busy = true;
            producer.unlock();
            lock.lock();
        }
        if (!busy && !m_woken.exchange(false, std::memory_order_acq_rel))
            m_wake.wait_for(lock, kIdleWait);
    }
}

} // namespace audiolib
