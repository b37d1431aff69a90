#pragma once

// A MIDI time code sender on a JACK server, for the time code benchmark and the small sender
// beside it: quarter frames at the code's own pace on the server's clock, each written at its
// own frame of the cycle, and the moment each one left.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MtcStream
{
public:
    // Rate codes of piece 7: 24, 25, 29.97 drop-frame, 30 frames a second.
    static int rateOfCode(int code) { return code == 0 ? 24 : code == 1 ? 25 : 30; }

    // The eight data bytes of the sequence that shows `label` (a frame count at the rate).
    static void appendSequence(std::vector<std::uint8_t> &out, long label, int code)
    {
        const long rate = rateOfCode(code);
        const long h = label / (3600 * rate);
        const long m = label / (60 * rate) % 60;
        const long s = label / rate % 60;
        const long f = label % rate;
        const long parts[8] = {f & 0xF, f >> 4, s & 0xF, s >> 4, m & 0xF, m >> 4, h & 0xF,
                               (code << 1) | ((h >> 4) & 1)};
        for (int piece = 0; piece < 8; ++piece)
            out.push_back(std::uint8_t((piece << 4) | parts[piece]));
    }

    explicit MtcStream(const std::string &client)
    {
        m_jack = jack_client_open(client.c_str(), JackNoStartServer, nullptr);
        if (!m_jack)
            return;
        m_port = jack_port_register(m_jack, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(m_jack, onCycle, this);
        jack_activate(m_jack);
    }
    ~MtcStream()
    {
        if (!m_jack)
            return;
        jack_deactivate(m_jack);
        jack_client_close(m_jack);
    }
    MtcStream(const MtcStream &) = delete;
    MtcStream &operator=(const MtcStream &) = delete;

    bool ok() const { return m_jack && m_port; }
    std::string port() const { return ok() ? jack_port_name(m_port) : std::string(); }
    bool connected() const { return ok() && jack_port_connected(m_port) > 0; }
    double periodMs() const
    {
        return ok() ? 1000.0 * jack_get_buffer_size(m_jack) / jack_get_sample_rate(m_jack) : 0;
    }

    // Starts sending the data bytes as quarter frames, one every quarter of a frame at fps.
    // Call it only while no stream runs.
    void play(std::vector<std::uint8_t> data, double fps)
    {
        m_data = std::move(data);
        m_sent.reset(new std::atomic<std::uint64_t>[m_data.size()]);
        for (std::size_t i = 0; i < m_data.size(); ++i)
            m_sent[i].store(0);
        m_step = double(jack_get_sample_rate(m_jack)) / (fps * 4.0);
        m_next.store(0);
        m_due = -1;
        m_playing.store(true, std::memory_order_release);
    }
    bool finished() const { return !m_playing.load(std::memory_order_acquire); }
    std::size_t sentCount() const { return m_next.load(); }
    // jack_get_time() (microseconds) when quarter frame i left; 0 until then.
    std::uint64_t sentAt(std::size_t i) const { return i < m_data.size() ? m_sent[i].load() : 0; }

private:
    static int onCycle(jack_nframes_t frames, void *user)
    {
        auto *self = static_cast<MtcStream *>(user);
        void *buffer = jack_port_get_buffer(self->m_port, frames);
        jack_midi_clear_buffer(buffer);
        if (!self->m_playing.load(std::memory_order_acquire))
            return 0;
        const double start = double(jack_last_frame_time(self->m_jack));
        if (self->m_due < 0)
            self->m_due = start;
        std::size_t next = self->m_next.load();
        while (next < self->m_data.size() && self->m_due < start + frames) {
            const std::uint8_t bytes[2] = {0xF1, self->m_data[next]};
            const double at = self->m_due > start ? self->m_due - start : 0;
            jack_midi_event_write(buffer, jack_nframes_t(at), bytes, 2);
            self->m_sent[next].store(jack_get_time());
            self->m_due += self->m_step;
            ++next;
        }
        self->m_next.store(next);
        if (next >= self->m_data.size())
            self->m_playing.store(false, std::memory_order_release);
        return 0;
    }

    jack_client_t *m_jack = nullptr;
    jack_port_t *m_port = nullptr;
    std::vector<std::uint8_t> m_data;
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_sent;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_playing{false};
    double m_step = 0;
    double m_due = -1;    // frame of the server's clock of the next quarter frame
};
