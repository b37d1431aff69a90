#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The engine's arithmetic and list rules, free of the library so they can be checked alone.

// Rounds to the nearest whole number, halves to the even neighbour.
std::int64_t roundHalfEven(double value);

// Sample frames of a stream from its bytes: bytes / (channels × bytes per sample). Mono and
// stereo only; any other channel count has no frames (0).
std::int64_t bytesToFrames(std::int64_t bytes, int channels, int sampleBytes);
// Bytes of a frame position; nothing for a channel count other than 1 or 2.
std::optional<std::int64_t> framesToBytes(std::int64_t frames, int channels, int sampleBytes);

// The playback rate for a varispeed in percent of the file's own rate.
int variSpeedFrequency(int origFrequency, int variSpeed);

// Volume of fade step `step` (1 to 4) for a channel volume and curve (1 to 3). Step 4 is the
// volume itself when fading in and 0 when fading out; an unknown curve or step gives 0.
int fadeInStepVolume(int volume, int curve, int step);
int fadeOutStepVolume(int volume, int curve, int step);

// Length of each of the four slides of a stepped fade.
int fadeStepTime(int fadeTime);

// Whole decibels of a level 0 to 32768; -99 below 1.
int levelToDecibel(std::int32_t level);

// The effect chain's slot rules: adding fills the first "---" slot (a full chain stays as it
// is); removing takes out the first slot holding the name and closes the gap.
void updateFXChain(std::array<QString, 5> &chain, const QString &name, bool add);

// One pass over the library's device descriptions (device numbers from 1 until `describe`
// gives nothing), keeping those the two filters let through.
struct ListedDevice
{
    QString description;
    int number = 0;
};
std::vector<ListedDevice>
listSoundDevices(const std::function<std::optional<QString>(int)> &describe, bool skipEmulated,
                 bool firstPairOnly);
