#pragma once

namespace audiolib {

// The sample rate the PulseAudio server (or PipeWire's PulseAudio interface) mixes at: that of
// its default sink. 0 when no server answers within `timeoutMs`. ALSA's pulse plug-in reports
// 44.1 kHz whatever the server runs at, so this is asked of the server itself.
int soundServerRate(int timeoutMs = 1000);

} // namespace audiolib
