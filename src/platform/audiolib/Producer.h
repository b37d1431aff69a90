#pragma once

#include <atomic>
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
// read-ahead, or (`whole`) below all of it. The caller holds stream.producerMutex.
std::int64_t topUp(Stream &stream, std::int64_t budget, bool whole = false);

// The decoder thread: keeps every registered stream's ring filled ahead of its play position.
// It sleeps until it is asked: by the UI thread (a stream added, sought or set to loop) or by a
// device callback through wakeFd() when a ring it reads has run below half, so an idle program
// never wakes it.
class DecodeWorker
{
public:
    DecodeWorker();
    ~DecodeWorker();
    // Writing 1 here (any thread, the callbacks included) asks for a pass. -1 if the system
    // gave no eventfd: then the thread looks every few milliseconds.
    int wakeFd() const { return m_fd; }
    void start();
    void stop();
    // UI thread. remove() returns once the thread no longer touches the stream (waiting at
    // most for the stream's own decoding step).
    void add(Stream *stream);
    void remove(Stream *stream);
    void wake();

    // Test hook, any thread: every pass from now on starts `ms` late, as the thread runs on a
    // machine whose cores are all busy and that gives it no real-time priority (0: none).
    static void holdPasses(int ms) { s_passHoldMs.store(ms, std::memory_order_relaxed); }

private:
    void run();

    static inline std::atomic<int> s_passHoldMs{0};

    std::mutex m_mutex; // guards m_streams
    std::vector<Stream *> m_streams;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_fd = -1;
};

} // namespace audiolib
