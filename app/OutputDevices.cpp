#include "OutputDevices.h"

#include "platform/audiolib/AudioLib.h"

int countOutputDevices()
{
    // The devices the audio library would list: what the engine can open is what counts.
    return int(audiolib::listPortAudioDevices().size());
}
