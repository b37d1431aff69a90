#pragma once

#include <cstdint>

namespace audiolib {

// The effect kinds a stream can run, numbered as the engine and its presets know them.
enum class FxType : int {
    Chorus = 0,
    Echo = 3,
    Flanger = 4,
    ParamEq = 7,
    Reverb = 8,
};

using FxHandle = std::uint32_t; // 0 = none

// One band of the parametric equaliser.
struct ParamEqParams
{
    float center = 8000;  // Hz, 80..16000
    float bandwidth = 12; // semitones, 1..36
    float gain = 0;       // dB, -15..15
};

struct ReverbParams
{
    float inGain = 0;              // dB, -96..0
    float reverbMix = 0;           // dB, -96..0
    float reverbTime = 1000;       // ms, 0.001..3000
    float highFreqRtRatio = 0.001f; // reverb time of the highs over the reverb time, 0.001..0.999
};

struct EchoParams
{
    float wetDryMix = 50;  // %, 0..100
    float feedback = 50;   // %, 0..100
    float leftDelay = 500; // ms, 1..2000
    float rightDelay = 500;
    int panDelay = 0; // 1: the echoes swap sides on every repeat
};

// Chorus and flanger: one delay swept by a low-frequency oscillator.
struct ModulationParams
{
    float wetDryMix = 50; // %, 0..100
    float depth = 10;     // % of the kind's sweep width, 0..100
    float feedback = 25;  // %, -99..99
    float frequency = 1.1f; // LFO, Hz, 0..10
    int waveform = kSine;
    float delay = 16; // ms, 0..20 (chorus) or 0..4 (flanger)
    int phase = kPhase90;

    static constexpr int kTriangle = 0;
    static constexpr int kSine = 1;
    // LFO phase of the right channel against the left: -180, -90, 0, 90, 180 degrees.
    static constexpr int kPhaseNeg180 = 0;
    static constexpr int kPhaseNeg90 = 1;
    static constexpr int kPhaseZero = 2;
    static constexpr int kPhase90 = 3;
    static constexpr int kPhase180 = 4;
};

inline constexpr ModulationParams kFlangerDefaults{50, 100, -50, 0.25f, ModulationParams::kSine, 2,
                                                   ModulationParams::kPhaseZero};

// Whether every value lies in its range (NaN never does).
bool isValid(const ParamEqParams &p);
bool isValid(const ReverbParams &p);
bool isValid(const EchoParams &p);
bool isValid(const ModulationParams &p, FxType kind);

} // namespace audiolib
