#pragma once

#include "platform/audiolib/DeviceList.h"
#include "platform/audiolib/DeviceOutput.h"

#include <jack/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace audiolib {

// A JACK device as a client of the server's own: its output ports connected to the device's
// (a client of the server that takes audio, "system" for the sound card). Each open is a new
// client, so a server that went away and was started again is reached afresh (PortAudio keeps
// the one connection it made when it started, which a vanished server leaves dead for good).
//
// The mixer runs on the server's process thread. open() and close() may block on a server that
// does not answer: the library calls them off the UI thread once the device is lost.
class JackOutput final : public DeviceOutput
{
public:
    // `target`: the JACK client whose audio inputs the ports are connected to in the server's
    // order, or, where `ports` names them, those ports in that order.
    explicit JackOutput(std::string target, std::vector<std::string> ports = {});
    ~JackOutput() override;
    // `device` is not used: the server plays what reaches `target`. A server at another rate
    // than `rate` is refused (the mixer would play at the wrong speed).
    Status open(int device, int outputs, int rate, int latencyMs, Mixer *mixer) override;
    // A client its server shut down is freed by libjack, at an open this makes (see there).
    void close() override;
    bool isOpen() const override { return m_client != nullptr; }
    // The server shut the client down (it was stopped, or it died).
    bool failed() const override { return m_shutDown.load(std::memory_order_acquire); }
    int latencyMs() const override;
    // A cycle that ran dry is the server's (any client's): a longer latency of ours would not
    // mend it, so none is counted.
    std::uint64_t underruns() const override { return 0; }

private:
    // What an open does with its client before it is handed on. Opens elsewhere wait for it.
    Status setUp(int outputs, int rate, Mixer *mixer);
    static int onProcess(jack_nframes_t frames, void *user);
    static void onShutdown(jack_status_t code, const char *reason, void *user);

    std::string m_target;
    std::vector<std::string> m_targetPorts;
    jack_client_t *m_client = nullptr;
    std::uint64_t m_madeAt = 0; // libjack's cleanups counted when the client was made
    std::vector<jack_port_t *> m_ports;
    std::vector<float> m_mix; // interleaved, one chunk of a cycle
    Mixer *m_mixer = nullptr;
    int m_outputs = 2;
    std::atomic<bool> m_shutDown{false};
};

// The JACK server's devices, as PortAudio's JACK side would list them (which it no longer
// does: see portaudio::acquire()): every client with audio inputs, in the server's order of
// their ports, with as many outputs as it has inputs, at the server's rate and period. Empty
// when no server answers. Asks the server through a client of its own that is never activated.
// `rate` and `latencyMs` receive the server's (0 without a server); `why` why they could not be
// asked where a server may run but JACK does not answer (none running is no reason).
std::vector<RawDevice> jackDevices(int &rate, int &latencyMs, std::string *why = nullptr);

} // namespace audiolib
