#pragma once

#include "audio/StartOffsets.h"   // seekFrame, shared with the start-offset window
#include "core/Helpers.h"   // playPercent, shared with the go-to-time dialog

#include <cstdint>

// The arithmetic of the time displays, kept apart so its ends can be tested on their own.

// A level meter's reading (0 to volume) for a peak level of 0 to 32768 at the channel volume.
int meterReading(int level, int volume);
