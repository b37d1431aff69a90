#pragma once

#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/DeviceList.h"
#include "platform/audiolib/DeviceOutput.h"

#include <atomic>
#include <vector>

namespace audiolib {

class Mixer;

// PortAudio's side of the real backend: initialisation with ALSA's and JACK's complaints kept
// off the console, the device list, and one output stream per hardware device whose callback
// runs a Mixer.
namespace portaudio {

// Reference-counted Pa_Initialize/Pa_Terminate.
bool acquire();
void release();

// Output devices; `index` receives PortAudio's device index of each.
std::vector<RawDevice> devices(std::vector<int> &index);

// About 256 frames a period; always running.
class Output final : public DeviceOutput
{
public:
    ~Output() override;
    Status open(int device, int outputs, int rate, int latencyMs, Mixer *mixer) override;
    void close() override;
    bool isOpen() const override { return m_stream != nullptr; }
    bool failed() const override;
    int latencyMs() const override;
    std::uint64_t underruns() const override
    {
        return m_link.underruns.load(std::memory_order_relaxed);
    }

    // What the callbacks get: the mixer to run and the flag to raise when the stream stops.
    struct Link
    {
        Mixer *mixer = nullptr;
        std::atomic<bool> finished{false};
        std::atomic<std::uint64_t> underruns{0};
        // A JACK server runs every client in its own period, and a cycle that ran dry is the
        // server's (any client's): a longer latency of ours would not mend it, so it is not
        // counted. Set before the stream starts.
        bool countsUnderruns = true;
    };

private:
    void *m_stream = nullptr;
    Link m_link;
    bool m_closing = false;
};

// The device's own rate: a sound server's (asked of the server), JACK's, or the rate PortAudio
// names for the device.
int nativeRate(int device);

// Rates from the common list that the device takes, and its low latency in ms.
DeviceCaps probe(int device, int outputs);

} // namespace portaudio
} // namespace audiolib
