#include "platform/audiolib/Producer.h"

#include "platform/audiolib/Decoder.h"
#include "platform/audiolib/Stream.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace audiolib {
namespace {
constexpr std::int64_t kDecodeChunk = 8192; // frames per pass and stream on the thread
// How long a pass waits before it tries again a stream the UI thread was seeking (and how often
// the thread looks without an eventfd).
constexpr int kRetryMs = 5;

// The decoder side has something to tell (it has no queue of its own).
void wakeUi(const Stream &stream)
{
    const std::uint64_t one = 1;
    if (stream.wakeFd >= 0) [[maybe_unused]]
        ssize_t ignored = ::write(stream.wakeFd, &one, sizeof one);
}
} // namespace

std::int64_t fillRing(Stream &stream, int index, std::int64_t ahead, std::int64_t budget)
{
    SampleRing &ring = stream.rings[static_cast<std::size_t>(index)];
    Decoder &decoder = *stream.decoder;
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
            wakeUi(stream);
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
        if (got >= 0 && decoder.waiting())
            break; // a source on its own thread has not delivered more yet
        // The end of the file (or a decoding error, which ends the sound there).
        if (const std::int64_t at = decoder.readFailedAt();
            at >= 0 && stream.readFailedAt.load(std::memory_order_relaxed) < 0) {
            stream.readFailedAt.store(at, std::memory_order_release);
            wakeUi(stream);
        }
        const std::int64_t next = stream.loopStart.load(std::memory_order_relaxed);
        if (!ring.ends.push(RingEnd{written + static_cast<std::uint64_t>(std::max(got, 0)), next}))
            break;
        stream.wrapFrame = next;
        stream.lengthFrames.store(decoder.lengthFrames(), std::memory_order_relaxed);
        stream.waitingAtEnd = true;
    }
    return total;
}

std::int64_t topUp(Stream &stream, std::int64_t budget, bool whole)
{
    const std::uint32_t published = stream.published.load(std::memory_order_relaxed);
    const int index = static_cast<int>(published & 1);
    const SampleRing &ring = stream.rings[static_cast<std::size_t>(index)];
    const auto buffered = static_cast<std::int64_t>(ring.written.load(std::memory_order_relaxed) -
                                                    ring.read.load(std::memory_order_acquire));
    const bool enough = whole ? buffered >= stream.aheadFrames : buffered * 2 >= stream.aheadFrames;
    if (enough && !(stream.waitingAtEnd && stream.loop.load()))
        return 0;
    return fillRing(stream, index, stream.aheadFrames, budget);
}

DecodeWorker::DecodeWorker()
    : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

DecodeWorker::~DecodeWorker()
{
    stop();
    if (m_fd >= 0)
        ::close(m_fd);
}

void DecodeWorker::start()
{
    if (!m_thread.joinable()) {
        m_stop.store(false);
        m_thread = std::thread([this] { run(); });
    }
}

void DecodeWorker::stop()
{
    m_stop.store(true);
    wake();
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
    // The eventfd counts: a wake-up that comes while a pass runs makes the next one.
    const std::uint64_t one = 1;
    if (m_fd >= 0) [[maybe_unused]]
        ssize_t ignored = ::write(m_fd, &one, sizeof one);
}

void DecodeWorker::run()
{
    bool busy = false;
    while (!m_stop.load()) {
        if (const int held = s_passHoldMs.load(std::memory_order_relaxed); held > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(held));
        // Taken before the pass: whatever asks from here on finds the next wait over at once.
        std::uint64_t asked = 0;
        if (m_fd >= 0) [[maybe_unused]]
            ssize_t ignored = ::read(m_fd, &asked, sizeof asked);
        // A pass that follows a full chunk fills every ring to the full read-ahead: stopping at
        // half would leave the ring to ask again a moment later.
        const bool whole = busy;
        busy = false;
        bool skipped = false;
        std::unique_lock lock(m_mutex);
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            Stream *stream = m_streams[i];
            // A stream the UI thread is seeking is left for a pass shortly after. The list
            // lock is let go while decoding, so the UI thread waits for one stream at most.
            std::unique_lock producer(stream->producerMutex, std::try_to_lock);
            if (!producer.owns_lock()) {
                skipped = true;
                continue;
            }
            lock.unlock();
            if (topUp(*stream, kDecodeChunk, whole) == kDecodeChunk)
                busy = true;
            producer.unlock();
            lock.lock();
        }
        lock.unlock();
        // A stop that came after the loop's test may have had its wake-up taken by the read
        // above: without this look the thread would wait here for good and stop() with it.
        if (busy || m_stop.load())
            continue;
        pollfd wait{m_fd, POLLIN, 0};
        ::poll(&wait, 1, skipped || m_fd < 0 ? kRetryMs : -1);
    }
}

} // namespace audiolib
