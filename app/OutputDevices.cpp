#include "OutputDevices.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

namespace {

// ALSA complains on stderr about every plug-in it cannot open while PortAudio probes; the
// program keeps its own output clean.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

} // namespace

int countOutputDevices()
{
    snd_lib_error_set_handler(quietAlsa);
    if (Pa_Initialize() != paNoError)
        return 0;
    int outputs = 0;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels > 0)
            ++outputs;
    }
    Pa_Terminate();
    return outputs;
}
