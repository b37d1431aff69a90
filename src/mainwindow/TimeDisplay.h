#pragma once

#include <cstdint>

// The arithmetic of the time displays, kept apart so its ends can be tested on their own.

// The played share of a sound in per cent: 0 to 100 whatever the engine reports near the end.
int playPercent(int lengthSeconds, int positionSeconds);
// The frame a position slider value (0 to 100) seeks to: a whole frame inside the sound.
std::int64_t seekFrame(std::int64_t lengthFrames, int sliderValue);
// A level meter's reading (0 to volume) for a peak level of 0 to 32768 at the channel volume.
int meterReading(int level, int volume);
