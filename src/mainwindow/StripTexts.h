#pragma once

#include "core/Helpers.h"  // ConvertPanToString, ConvertVolToString

#include <QString>

// The texts the channel strip and every other view use for a channel's values. Pure functions.

// "Channel  1" .. "Channel  9", "Channel 10" .. in the language in force.
QString stripCaption(int channel);
// "1 (Mono)", "2 (Stereo)", "4 (Quadro)", "6 (5.1)", "8 (7.1)"; "" for other counts.
QString fileChannelsText(int chans);
