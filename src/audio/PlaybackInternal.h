#pragma once

// Shared by the transport's own files only.

namespace playback {

// The states SetGPOByFunction takes.
constexpr int GPOOn = 1;
constexpr int GPOOff = 0;

// What ends a channel that is not to fade: a pause in pause mode, else a stop.
void stopOrPause(int c);
// The first of the four slides of a stepped fade-out; the engine's step messages run the rest.
void startFadeOut(int c);

} // namespace playback
