#pragma once

#include "core/Helpers.h"  // ConvertPanToString, ConvertVolToString

#include <QString>

#include <cstdint>
#include <optional>

// The texts the channel strip and every other view use for a channel's values. Pure functions.

// "Channel  1" .. "Channel  9", "Channel 10" .. in the language in force.
QString stripCaption(int channel);
// "1 (Mono)", "2 (Stereo)", "4 (Quadro)", "6 (5.1)", "8 (7.1)"; "" for other counts.
QString fileChannelsText(int chans);
// The entry of the surround destination list that stands for the speaker flags of a sound
// with chans channels; 0 ("All channels") when none fits.
int surroundIndex(std::uint32_t speakerFlags, int chans);
// The speaker flags entry index of the surround destination list stands for; nothing outside
// the list.
std::optional<std::uint32_t> surroundFlags(int index);
// Stereo destinations (1 to 4) are no place for a mono sound, mono ones (5 to 16) none for a
// stereo sound.
bool surroundRefused(int index, int chans);
