#pragma once

#include "audio/StartOffsets.h"   // seekFrame, shared with the start-offset window

#include <cstdint>

// The arithmetic of the time displays, kept apart so its ends can be tested on their own.

// The played share of a sound in per cent: 0 to 100 whatever the engine reports near the end.
int playPercent(int lengthSeconds, int positionSeconds);
// A level meter's reading (0 to volume) for a peak level of 0 to 32768 at the channel volume.
int meterReading(int level, int volume);
