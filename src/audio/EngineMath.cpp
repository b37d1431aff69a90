/*
 * Arithmetic and list rules the engine applies to library values: rounding, byte and frame
 * conversion, varispeed rates, stepped-fade volumes and times, level to decibels, effect-chain
 * slot shuffling and device-list filtering. Every rounding goes through roundHalfEven, so a value
 * exactly halfway lands on the even neighbour wherever it is derived. Nothing here touches the
 * library or shared state; device descriptions come in through a callback.
 */
#include "audio/EngineMath.h"

#include <cfenv>
#include <cmath>

std::int64_t roundHalfEven(double value)
{
    // The default rounding mode of the floating-point environment rounds halves to even.
    const int mode = std::fegetround();
    // The caller's rounding mode is switched only when it differs and is put back afterwards, so
    // 2.5 gives 2 and 3.5 gives 4 whatever mode was set before.
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return static_cast<std::int64_t>(r);
}

std::int64_t bytesToFrames(std::int64_t bytes, int channels, int sampleBytes)
{
    if ((channels != 1 && channels != 2) || sampleBytes <= 0)
        return 0;
    // Example: 1001 bytes of 16-bit stereo is 1001 / 4 = 250.25, so 250 frames.
    return roundHalfEven(static_cast<double>(bytes) / (channels * sampleBytes));
}

std::optional<std::int64_t> framesToBytes(std::int64_t frames, int channels, int sampleBytes)
{
    if ((channels != 1 && channels != 2) || sampleBytes <= 0)
        return std::nullopt;
    return frames * channels * sampleBytes;
}

int variSpeedFrequency(int origFrequency, int variSpeed)
{
    // The varispeed adds that percentage of the file's rate: 44100 at +10 gives 441 × 10 + 44100 =
    // 48510, and at -10 it gives 39690.
    return static_cast<int>(
        roundHalfEven(double(origFrequency) / 100.0 * variSpeed + origFrequency));
}

namespace {

// Per cent of the channel volume for steps 1 to 3, by curve 1 to 3.
constexpr int kFadeIn[3][3] = {{70, 80, 90}, {40, 60, 80}, {35, 55, 75}};
constexpr int kFadeOut[3][3] = {{75, 55, 35}, {80, 60, 40}, {90, 80, 70}};

int stepVolume(const int (&table)[3][3], int volume, int curve, int step, int lastStep)
{
    if (step == 4)
        return lastStep;
    if (step < 1 || step > 3 || curve < 1 || curve > 3)
        return 0;
    // The base is held in single precision, as the stored fade tables were made with it.
    const float base = float(volume) / 100.0f;
    // Example: volume 94, curve 2, fade-in step 1 gives 0.94 × 40 = 37.6, rounded to 38.
    return static_cast<int>(roundHalfEven(double(base * float(table[curve - 1][step - 1]))));
}

} // namespace

int fadeInStepVolume(int volume, int curve, int step)
{
    return stepVolume(kFadeIn, volume, curve, step, volume);
}

int fadeOutStepVolume(int volume, int curve, int step)
{
    return stepVolume(kFadeOut, volume, curve, step, 0);
}

int fadeStepTime(int fadeTime)
{
    // A 1000 ms fade gives 250 ms per slide; 1002 ms gives 250.5, which rounds to 250.
    return static_cast<int>(roundHalfEven(fadeTime / 4.0));
}

int levelToDecibel(std::int32_t level)
{
    if (level < 1)
        return -99;
    // Levels are measured against 32768: level 32768 is 0 dB, and 16384 is about -6.02, so -6.
    return static_cast<int>(roundHalfEven(20.0 * std::log(level / 32768.0) / std::log(10.0)));
}

void updateFXChain(std::array<QString, 5> &chain, const QString &name, bool add)
{
    static const QString kEmpty = QStringLiteral("---");
    // The chain is not searched for the name first, so adding a name already present fills another
    // free slot.
    if (add) {
        for (QString &slot : chain) {
            if (slot == kEmpty) {
                slot = name;
                return;
            }
        }
        return;
    }
    // Example: removing DELAY from EQ, DELAY, CHORUS, ---, --- gives EQ, CHORUS, ---, ---, ---.
    for (std::size_t k = 0; k < chain.size(); ++k) {
        if (chain[k] == name) {
            for (std::size_t j = k; j + 1 < chain.size(); ++j)
                chain[j] = chain[j + 1];
            chain.back() = kEmpty;
            return;
        }
    }
}

std::vector<ListedDevice>
listSoundDevices(const std::function<std::optional<QString>(int)> &describe, bool skipEmulated,
                 bool firstPairOnly)
{
    static const QStringList kEmulatedWords = {QStringLiteral("émulé"), QStringLiteral("emulated"),
                                               QStringLiteral("emuliert")};
    // Further output pairs of a multichannel card name their pair in the description.
    static const QStringList kPairWords = {
        QStringLiteral("3-4"), QStringLiteral("3/4"), QStringLiteral("3+4"),
        QStringLiteral("5-6"), QStringLiteral("5/6"), QStringLiteral("5+6"),
        QStringLiteral("7-8"), QStringLiteral("7/8"), QStringLiteral("7+8")};
    const auto containsAny = [](const QString &text, const QStringList &words) {
        for (const QString &w : words) {
            if (text.contains(w, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };

    std::vector<ListedDevice> listed;
    // Each kept entry carries the library's own device number, so skipped descriptions leave gaps
    // in the numbers; the first number without a description ends the pass.
    for (int d = 1;; ++d) {
        const std::optional<QString> description = describe(d);
        if (!description)
            break;
        if (skipEmulated && containsAny(*description, kEmulatedWords))
            continue;
        if (firstPairOnly && containsAny(*description, kPairWords))
            continue;
        listed.push_back({*description, d});
    }
    return listed;
}
