#pragma once

#include "core/Helpers.h"  // ConvertPanToString, ConvertVolToString

#include <QString>

#include <cstdint>

// The texts the channel strip and every other view use for a channel's values. Pure functions.

// "Channel  1" .. "Channel  9", "Channel 10" ..; German "Kanal ".
QString stripCaption(int channel, bool english);
// "1 (Mono)", "2 (Stereo)", "4 (Quadro)", "6 (5.1)", "8 (7.1)"; "" for other counts.
QString fileChannelsText(int chans);
// The entry of the surround destination list that stands for the speaker flags of a sound
// with chans channels; 0 ("All channels") when none fits.
int surroundIndex(std::uint32_t speakerFlags, int chans);
