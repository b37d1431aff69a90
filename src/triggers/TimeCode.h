#pragma once

#include "core/ProgramState.h"

#include <QString>

#include <array>
#include <cstdint>

// MIDI time code: the quarter-frame decoder, the chase that starts and stops the channels at
// their cues, the display of the position and the watchdog that notices time code standing
// still. The rate, the position, the cues and the started flags live in globals().triggers,
// which presets store; the decoder's own state lives here. UI thread only.

struct TimeCodeState
{
    long MTCNextFrame = 0;            // the position expected at the next update
    bool MTCSyncStarted = false;      // a piece 0 came since reception (re)started
    bool MTCSyncComplete = false;     // a piece 7 came after it: a whole sequence is known
    long MTCAssembledFrames = 0;      // the position summed up from the current sequence
    std::array<std::uint8_t, 8> MTCPieceValue{};
    long MTCLastFrames = 0;           // MTCFrames at the watchdog's previous tick
    // Rate bits of the last whole sequence were 29.97 drop-frame.
    bool dropFrame = false;
    // The label of the last whole sequence, as a frame count.
    long lastLabel = 0;
    // A channel the chase could not place was reported while this time code runs.
    std::array<bool, kChannelCount> placeReported{};
};

TimeCodeState &timeCode();
// Back to the state of a fresh start (tests): rate 25, position 0, not synchronised.
void resetTimeCode();

// Forgets the synchronisation: nothing is chased until a whole new sequence came in.
void loseTimeCodeSync();
// The chase for one position in frames.
void Process_MTC_Cues(long frames);
// "MTC hh:mm:ss:ff" on the main window's time code display.
void DisplayMTCTime(long frames);
// Stops every channel the chase started.
void StopMTCStartedChannels();
// Every channel's start and stop cue back to none.
void ClearMTCCues();
// The watchdog's tick (every 250 ms while reception is on): time code that has not moved since
// the previous tick stops what it started and has to synchronise again.
void MTCStopTimer_Timer();
// A cue's text at the rate of the incoming time code.
QString FramesToMTCString(long frames);
