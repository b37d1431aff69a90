#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace audiolib {

struct Stream;

// Decodes into ring `ring` of the stream until `ahead` frames wait unread there, at most
// `budget` frames in this call. The caller holds stream.producerMutex. Returns frames decoded.
std::int64_t fillRing(Stream &stream, int ring, std::int64_t ahead, std::int64_t budget);

// Tops up the ring the callback reads when it has drained below half of the stream's
// read-ahead. The caller holds stream.producerMutex.
std::int64_t topUp(Stream &stream, std::int64_t budget);

// The decoder thread: keeps every registered stream's ring filled ahead of its play position.
class DecodeWorker
{
public:
    ~DecodeWorker();
    void start();
    void stop();
    // UI thread. remove() returns once the thread no longer touches the stream (waiting at
    // most for the stream's own decoding step).
    void add(Stream *stream);
    void remove(Stream *stream);
    void wake();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Stream *> m_streams;
    std::thread m_thread;
    bool m_stop = false;
    std::atomic<bool> m_woken{false};
};

} // namespace audiolib
