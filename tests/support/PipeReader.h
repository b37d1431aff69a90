#pragma once

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

// What a pipe sink plays (float, stereo), read from its pipe as it comes, on a thread of its
// own: exactly the frames the sink took, where a monitor loses what its sink rewound over.
class PipeReader
{
public:
    PipeReader() = default;
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;
    ~PipeReader() { stop(); }

    bool start(const char *path)
    {
        m_fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        // The sink writes at the clock's pace, its reader held up now and then by a busy
        // machine: the pipe holds 2.7 s of its sound at 48 kHz, where 64 KB held 170 ms.
        ::fcntl(m_fd, F_SETPIPE_SZ, 1 << 20);
        m_thread = std::thread([this] {
            std::vector<char> buffer(1 << 16);
            while (!m_stop.load()) {
                pollfd ready{m_fd, POLLIN, 0};
                if (::poll(&ready, 1, 50) <= 0)
                    continue;
                const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
                if (got > 0) {
                    const std::lock_guard lock(m_mutex);
                    m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + got);
                }
            }
        });
        return true;
    }

    std::size_t frames()
    {
        const std::lock_guard lock(m_mutex);
        return m_bytes.size() / (2 * sizeof(float));
    }

    // Stops reading: the samples read, left and right interleaved.
    std::vector<float> samples()
    {
        stop();
        std::vector<float> out(m_bytes.size() / sizeof(float));
        std::memcpy(out.data(), m_bytes.data(), out.size() * sizeof(float));
        return out;
    }

private:
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<char> m_bytes;
};
