#pragma once

#include <mutex>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// An audio recorder of the test's own on the shared JACK server: a client of a name unique to
// the test with two input ports, keeping everything that reaches them, interleaved. Make it
// only when JackPeer::jackAnswers().
class JackRecorder
{
public:
    JackRecorder();
    ~JackRecorder();

    bool opened() const { return m_jack != nullptr; }
    int rate() const;
    // Its client name, which the server lists it under.
    std::string client() const;
    // Ports connected to its inputs, counted over both.
    int connections() const;
    // Frames kept so far.
    std::size_t frames();
    // Stops keeping and hands over what was kept: two floats a frame.
    std::vector<float> take();

private:
    static int onCycle(std::uint32_t frames, void *user);

    jack_client_t *m_jack = nullptr;
    jack_port_t *m_in[2] = {nullptr, nullptr};
    std::mutex m_mutex;
    std::vector<float> m_kept;
    bool m_keeping = true;
};
