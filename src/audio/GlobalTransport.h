#pragma once

#include "core/ProgramState.h"

#include <array>
#include <cstdint>

// The global transport: the Play, Pause, Repeat and roll commands act on every channel whose
// roll-back box is ticked. The main window's buttons and the GPI functions call these, so
// both do the same. UI thread only.

// Resumes those channels.
void GlobalResume();
void GlobalPause();
// Back to each channel's repeat position, then resumes.
void GlobalRepeat();
// Moves each loaded channel back or forward by the roll-back time, where the sound allows.
void GlobalRoll(bool forward);

// Where each channel stands for these commands, in seconds: the position its display timer
// showed last (a roll moves it), and where Repeat returns to.
struct GlobalPositions
{
    std::array<std::int32_t, kChannelCount> ChannelPlayPosition{};
    std::array<std::int32_t, kChannelCount> RepeatPosition{};
};
// The one set, for the program's life.
GlobalPositions &globalPositions();
