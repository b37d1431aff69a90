/*
 * Records stereo audio through a JACK client of its own. onCycle copies both input buffers into
 * one interleaved vector (left, right, left, …) while m_keeping holds, under m_mutex shared with
 * frames() and take(). take() ends recording for good, since nothing sets m_keeping again, and
 * moves the samples out. When opening fails, m_jack stays null, no cycle runs, rate() is 0 and
 * client() is empty.
 */
#include "JackRecorder.h"

#include "platform/jack/ClientGate.h"

#include <jack/jack.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>

JackRecorder::JackRecorder()
{
    static std::atomic<int> serial{0};
    const std::string name = "recorder" + std::to_string(QCoreApplication::applicationPid()) +
                             "_" + std::to_string(++serial);
    {
        jackclient::Opening opening;
        m_jack = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
    }
    if (!m_jack)
        return;
    m_in[0] = jack_port_register(m_jack, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_in[1] = jack_port_register(m_jack, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Room for ten seconds of two floats a frame, e.g. 960000 floats at 48000 Hz, so the callback
    // rarely has to grow the vector.
    m_kept.reserve(static_cast<std::size_t>(rate()) * 2 * 10);
    jack_set_process_callback(m_jack, onCycle, this);
    jack_activate(m_jack);
}

JackRecorder::~JackRecorder()
{
    if (!m_jack)
        return;
    // Deactivating waits for the running cycle, so nothing touches this object afterwards.
    jack_deactivate(m_jack);
    jack_client_close(m_jack);
}

int JackRecorder::rate() const
{
    return m_jack ? static_cast<int>(jack_get_sample_rate(m_jack)) : 0;
}

std::string JackRecorder::client() const
{
    return m_jack ? jack_get_client_name(m_jack) : "";
}

int JackRecorder::connections() const
{
    int count = 0;
    for (jack_port_t *in : m_in) {
        // A port that failed to register stays null and adds nothing; jack_port_connected gives
        // each port's count.
        if (in)
            count += jack_port_connected(in);
    }
    return count;
}

std::size_t JackRecorder::frames()
{
    std::lock_guard lock(m_mutex);
    // Two floats a frame, so 960 floats are 480 frames.
    return m_kept.size() / 2;
}

std::vector<float> JackRecorder::take()
{
    std::lock_guard lock(m_mutex);
    m_keeping = false;
    return std::move(m_kept);
}

int JackRecorder::onCycle(std::uint32_t frames, void *user)
{
    auto *recorder = static_cast<JackRecorder *>(user);
    // Fetched before locking, and on every cycle even when nothing is kept.
    const auto *left = static_cast<const float *>(jack_port_get_buffer(recorder->m_in[0], frames));
    const auto *right = static_cast<const float *>(jack_port_get_buffer(recorder->m_in[1], frames));
    // A test's own client: a short lock is fine here.
    std::lock_guard lock(recorder->m_mutex);
    if (!recorder->m_keeping)
        return 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        recorder->m_kept.push_back(left[i]);
        recorder->m_kept.push_back(right[i]);
    }
    return 0;
}
