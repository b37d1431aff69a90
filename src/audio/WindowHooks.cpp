#include "audio/WindowHooks.h"

#include "audio/AudioPages.h"
#include "audio/DSPEffects.h"

namespace {

bool fillAudioWindowHooks()
{
    AudioWindowHooks &hooks = audioWindowHooks();
    hooks.effectsFollowChannel = DSPEffectsFollowChannel;
    hooks.devicesListed = fillPreviewDeviceList;
    return true;
}

} // namespace

// The engine and the transport reach the audio windows through these hooks in every program
// linking this library (audio/CMakeLists.txt pulls this definition in by name).
extern "C" {
bool lumora_audio_windows = fillAudioWindowHooks();
}
