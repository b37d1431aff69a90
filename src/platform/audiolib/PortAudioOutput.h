#pragma once

#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/DeviceList.h"
#include "platform/audiolib/DeviceOutput.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace audiolib {

class Mixer;

// PortAudio's side of the real backend: initialisation with ALSA's and JACK's complaints kept
// off the console, the device list, and one output stream per hardware device whose callback
// runs a Mixer.
namespace portaudio {

// How long the initialisation may take: ALSA asks a dozen devices in well under a second.
inline constexpr std::chrono::milliseconds kInitWait{5000};

// Reference-counted Pa_Initialize/Pa_Terminate. PortAudio stays initialised for the rest of the
// run where terminating it could hang or abort the program: while a stream given up on another
// thread has not closed, while another thread may still open or close one (`streamsUnderway`:
// terminating closes PortAudio's streams under that thread's feet, and its own close then waits
// for a callback thread that is long gone), or once the JACK server it connected to at the start
// has gone (its JACK side then fails an assertion on the way down).
//
// The initialisation opens every ALSA device to ask it, ALSA's JACK plug-in a JACK client, and
// either may hang: it runs on a thread of its own, waited for `kInitWait` at most, and is not
// tried while JACK does not answer. False then, with `why` saying so; one still under way is
// not started again, and one that ends later is taken up by the next acquire.
bool acquire(std::string *why = nullptr);
void release(bool streamsUnderway = false);

// Output devices; `index` receives PortAudio's device index of each.
std::vector<RawDevice> devices(std::vector<int> &index);

// Opening and closing streams change PortAudio's own list of them, which it does not guard:
// they take one lock, whatever thread they run on. The UI thread waits for it only briefly.
class Output final : public DeviceOutput
{
public:
    ~Output() override;
    // Opens and starts the stream: `outputs` float channels at `rate`, about 256 frames a
    // period; `latencyMs` 0 = the device's low latency.
    Status open(int device, int outputs, int rate, int latencyMs, Mixer *mixer) override;
    // A stream that could not be closed safely stays open (isOpen()), for good.
    void close() override;
    bool isOpen() const override { return m_stream != nullptr; }
    // The stream stopped by itself (the device went away) since it was opened.
    bool failed() const override;
    int latencyMs() const override;
    // Times the driver told the callback that the output ran dry since the open.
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
    bool m_overJack = false; // ALSA's JACK plug-in
    bool m_leftOpen = false;
};

// The device's own rate: a sound server's (asked of the server), JACK's, or the rate PortAudio
// names for the device.
int nativeRate(int device);

// Rates from the common list that the device takes, and its low latency in ms.
DeviceCaps probe(int device, int outputs);

} // namespace portaudio
} // namespace audiolib
