#pragma once

// What the engine and the transport tell the audio windows, in a program that has them: the
// windows' library (lumora_audio_windows) fills these in before main() for every program
// linking it. An empty entry does nothing. UI thread only.
struct AudioWindowHooks
{
    // The effects window shows this channel when it is locked to the main window.
    void (*effectsFollowChannel)(int oneBased) = nullptr;
    // The engine listed its devices: the preview device list of the Options dialog follows.
    void (*devicesListed)() = nullptr;
};

inline AudioWindowHooks &audioWindowHooks()
{
    static constinit AudioWindowHooks hooks;
    return hooks;
}
