#pragma once

#include "platform/audiolib/AudioLib.h"

#include <cstdint>

namespace audiolib {

class Mixer;

// A hardware device's way to the sound: PortAudio's stream, or the sound server's own stream.
// Each runs the device's Mixer on a thread of its own. UI thread.
class DeviceOutput
{
public:
    virtual ~DeviceOutput() = default;
    // Opens and starts it: `outputs` float channels at `rate`; `latencyMs` 0 = the device's low
    // latency. `device` is PortAudio's index (the sound server's stream plays on its default
    // sink).
    virtual Status open(int device, int outputs, int rate, int latencyMs, Mixer *mixer) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // It stopped by itself (the device or the server went away) since it was opened.
    virtual bool failed() const = 0;
    virtual int latencyMs() const = 0;
    // Times it ran dry while the mixer had something to play, since the open.
    virtual std::uint64_t underruns() const = 0;
    // Commands were queued for the mixer. An output that sleeps while nothing plays runs them
    // at once and, when they make sound, starts with their first period already written.
    virtual void wake() {}
    // It sleeps: its mixer runs nowhere, which is no sign of a lost device.
    virtual bool asleep() const { return false; }
    // It ran dry: it plays on at `latencyMs` without stopping, where it can (true). Otherwise
    // it is opened again at that latency, and the reopening is heard as a gap.
    virtual bool lengthen(int /*latencyMs*/) { return false; }
};

} // namespace audiolib
