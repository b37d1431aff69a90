/*
 * copySharedAudioFields is a template written once and used in both directions, with the preset's
 * channel or the engine's channel record as target. For each effect slot, the trimmedSlot overload
 * is chosen by the source's slot type. A fixed-width preset text is trimmed of its padding, while
 * a QString passes through unchanged. The colour pair packs a QColor into one integer and back.
 */
#pragma once

// The audio settings a preset shares, field for field, with the engine's channel record: one
// list serves the store (record from channel) and the recall (channel from record). Internal to
// the presets.

#include "presets/SceneRecord.h"

#include <QColor>

// A preset keeps colours as Windows colour values: red in the lowest byte, then green, blue.
std::int32_t windowsColour(const QColor &colour);
QColor colourFromWindows(std::int32_t value);

// The source slot is already a QString: it is returned as is.
inline QString trimmedSlot(const QString &slot)
{
    return slot;
}
// The source slot is fixed-width preset text: its padding is trimmed.
template <int Width>
QString trimmedSlot(const FixedText<Width> &slot)
{
    return slot.trimmed();
}

// Both types must carry every field named below. FXChain is indexed up to the target's size, so
// the source's chain must be at least as long.
template <typename To, typename From>
void copySharedAudioFields(To &to, const From &from)
{
    to.Volume = from.Volume;
    to.Pan = from.Pan;
    to.VariSpeed = from.VariSpeed;
    to.EQActive = from.EQActive;
    to.EQCenter1 = from.EQCenter1;
    to.EQBandwidth1 = from.EQBandwidth1;
    to.EQGain1 = from.EQGain1;
    to.EQCenter2 = from.EQCenter2;
    to.EQBandwidth2 = from.EQBandwidth2;
    to.EQGain2 = from.EQGain2;
    to.EQCenter3 = from.EQCenter3;
    to.EQBandwidth3 = from.EQBandwidth3;
    to.EQGain3 = from.EQGain3;
    to.ReverbActive = from.ReverbActive;
    to.ReverbInGain = from.ReverbInGain;
    to.ReverbTime = from.ReverbTime;
    to.ReverbMix = from.ReverbMix;
    to.ReverbHighFreqRTRatio = from.ReverbHighFreqRTRatio;
    to.DelayActive = from.DelayActive;
    to.DelayWetDryMix = from.DelayWetDryMix;
    to.DelayFeedback = from.DelayFeedback;
    to.DelayLeftDelay = from.DelayLeftDelay;
    to.DelayRightDelay = from.DelayRightDelay;
    to.DelayPanDelay = from.DelayPanDelay;
    to.ChorusActive = from.ChorusActive;
    to.ChorusWetDryMix = from.ChorusWetDryMix;
    to.ChorusDepth = from.ChorusDepth;
    to.ChorusFeedback = from.ChorusFeedback;
    to.ChorusFrequency = from.ChorusFrequency;
    to.ChorusWaveform = from.ChorusWaveform;
    to.ChorusDelay = from.ChorusDelay;
    to.ChorusPhase = from.ChorusPhase;
    to.FlangerActive = from.FlangerActive;
    to.FlangerWetDryMix = from.FlangerWetDryMix;
    to.FlangerDepth = from.FlangerDepth;
    to.FlangerFeedback = from.FlangerFeedback;
    to.FlangerFrequency = from.FlangerFrequency;
    to.FlangerWaveform = from.FlangerWaveform;
    to.FlangerDelay = from.FlangerDelay;
    to.FlangerPhase = from.FlangerPhase;
    to.SpeakerFlags = from.SpeakerFlags;
    to.FadeInTime = from.FadeInTime;
    to.FadeInActive = from.FadeInActive;
    to.FadeInCurve = from.FadeInCurve;
    to.FadeOutTime = from.FadeOutTime;
    to.FadeOutActive = from.FadeOutActive;
    to.FadeOutCurve = from.FadeOutCurve;
    // The loop bound comes from the target, so every target slot is overwritten.
    for (int i = 0; i < int(to.FXChain.size()); ++i)
        to.FXChain[i] = trimmedSlot(from.FXChain[i]);
}
