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
    // The audio output ports of the JACK client `client`, by name.
    std::vector<std::string> outputsOf(const std::string &client) const;
    // Connects the port `source` to input 0 or 1; true when it is connected.
    bool connect(const std::string &source, int input);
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
