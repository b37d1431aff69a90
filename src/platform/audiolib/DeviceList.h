#pragma once

#include "platform/audiolib/AudioLib.h"

#include <string>
#include <vector>

namespace audiolib {

// An output device as the backend finds it, before it is listed.
struct RawDevice
{
    std::string name;
    std::string driver;
    int outputs = 2;
    bool isDefault = false;
    bool emulated = false;
    bool jack = false; // a client of the JACK server: played through JackOutput
    // The JACK ports a JackOutput connects to in order (ALSA's JACK plug-in names them in its
    // configuration); empty: the input ports of the client `name`.
    std::vector<std::string> jackPorts{};
    // Where the listing knows them (JACK's server): the rate it plays at and its latency in ms.
    int rate = 0;
    int latencyMs = 0;
    // It plays through the sound server (ALSA's pulse or pipewire plug-in, or the default that
    // leads to one): the library plays it on the server's own stream where the server answers.
    bool soundServer = false;
};

// The library's device list: the default device first, then the others in the backend's order;
// a device with more than two outputs once more for each further pair ("NAME 3/4" up to
// "NAME 7/8"), right after it; emulated ones marked "(emulated)". `hardware` receives, for each
// entry, the index of its raw device.
std::vector<DeviceInfo> listDevices(const std::vector<RawDevice> &raw, std::vector<int> &hardware);

// ALSA's converting and mixing plug-ins, which PortAudio lists beside the real devices.
bool isAlsaPlugin(const std::string &name);
// The sound server's own entries (default, pulse, pipewire, jack): two outputs, never emulated.
bool isSoundServer(const std::string &name);

} // namespace audiolib
