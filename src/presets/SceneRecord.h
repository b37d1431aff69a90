#pragma once

#include "core/ProgramState.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>

// A text of exactly Width characters: a shorter value is padded with blanks, a longer one cut.
// Every assignment goes through here, so no stored value can have another width.
template <int Width>
class FixedText
{
public:
    FixedText()
        : m_text(Width, QLatin1Char(' '))
    {}
    FixedText(const QString &text) { *this = text; }
    FixedText(const char *text) { *this = QString::fromUtf8(text); }
    FixedText &operator=(const char *text) { return *this = QString::fromUtf8(text); }
    FixedText &operator=(const QString &text)
    {
        // A text of the width is kept as it is, shared.
        if (text.size() == Width)
            m_text = text;
        else
            *this = QStringView(text);
        return *this;
    }
    FixedText &operator=(QStringView text)
    {
        // A character of two UTF-16 units is kept whole or not at all.
        const bool split = text.size() > Width && text.at(Width - 1).isHighSurrogate();
        const QStringView kept = text.left(split ? Width - 1 : Width);
        if (m_text.size() == Width) {
            // A load reads most fields as they stand (blank, "---"): nothing to store then.
            const QStringView rest = QStringView(m_text).mid(kept.size());
            if (QStringView(m_text).left(kept.size()) == kept &&
                std::all_of(rest.begin(), rest.end(), [](QChar c) { return c == u' '; }))
                return *this;
            // A text of its own is overwritten where it stands (the value may lie inside it).
            if (m_text.isDetached()) {
                QChar *stored = m_text.data();
                std::memmove(stored, kept.data(), std::size_t(kept.size()) * sizeof(QChar));
                std::fill(stored + kept.size(), stored + Width, QLatin1Char(' '));
                return *this;
            }
        }
        QString padded;
        padded.reserve(Width);
        padded.append(kept);
        padded.resize(Width, QLatin1Char(' '));
        m_text = padded;
        return *this;
    }
    const QString &stored() const { return m_text; } // all Width characters
    QString trimmed() const { return m_text.trimmed(); }
    bool operator==(const FixedText &other) const = default;

private:
    QString m_text;
};

constexpr int kSceneFXSlots = 5;

// One channel of a preset. Field names are those the playlist file's channel lines carry;
// modes hold 1 for on, truth values are bools (written -1 / 0).
struct SceneChannel
{
    FixedText<50> ChannelInfo{""};
    std::int32_t ChannelInfoColor = 0; // Windows colour value, red in the lowest byte
    FixedText<3> PlayGroup{"---"};     // "---" or "1" to "8"
    FixedText<3> StopGroup{"---"};
    std::uint8_t RestartMode = 0;
    std::uint8_t LoopMode = 0;
    std::uint8_t PauseMode = 0;
    std::uint8_t HoldMode = 0;
    std::uint8_t JumpMode = 0;
    std::uint8_t MidiInNote = 0;
    std::uint8_t MidiInChannel = 1;
    bool MidiInEnabled = true;
    std::uint8_t MidiOutNote = 0;
    std::uint8_t MidiOutChannel = 1;
    bool MidiOutEnabled = true;
    std::uint8_t Autostart = 0;
    FixedText<64> DeviceName{""};
    std::int32_t DeviceNumber = 1;
    std::int16_t SoundListIndex = 0; // -1 = no row selected
    std::int32_t StartOffset = 0;    // sample frames
    std::int32_t SoundLength = 0;    // sample frames
    std::uint8_t Rollback = 0;
    std::int32_t MTCStartCue = 0; // frames, 0 = none
    std::int32_t MTCStopCue = 0;
    std::int32_t Volume = 94;
    std::int32_t Pan = 0;
    std::int32_t VariSpeed = 0;
    bool EQActive = false;
    float EQCenter1 = 80, EQBandwidth1 = 24, EQGain1 = 0;
    float EQCenter2 = 3500, EQBandwidth2 = 24, EQGain2 = 0;
    float EQCenter3 = 7000, EQBandwidth3 = 24, EQGain3 = 0;
    bool ReverbActive = false;
    float ReverbInGain = 0, ReverbTime = 1000, ReverbMix = -10, ReverbHighFreqRTRatio = 0.001f;
    bool DelayActive = false;
    float DelayWetDryMix = 30, DelayFeedback = 0, DelayLeftDelay = 300, DelayRightDelay = 500;
    std::int32_t DelayPanDelay = 0;
    bool ChorusActive = false;
    float ChorusWetDryMix = 40, ChorusDepth = 50, ChorusFeedback = 0, ChorusFrequency = 1;
    std::int32_t ChorusWaveform = 1;
    float ChorusDelay = 5;
    std::int32_t ChorusPhase = 3;
    bool FlangerActive = false;
    float FlangerWetDryMix = 40, FlangerDepth = 50, FlangerFeedback = -30, FlangerFrequency = 1;
    std::int32_t FlangerWaveform = 1;
    float FlangerDelay = 1;
    std::int32_t FlangerPhase = 3;
    // FXChain1 to FXChain5: "EQ", "REVERB", "DELAY", "CHORUS", "FLANGER" or "---".
    std::array<FixedText<8>, kSceneFXSlots> FXChain{"---", "---", "---", "---", "---"};
    std::int32_t SpeakerFlags = 0;
    std::int32_t FadeInTime = 1000;
    bool FadeInActive = false;
    std::int32_t FadeInCurve = 2;
    std::int32_t FadeOutTime = 1000;
    bool FadeOutActive = false;
    std::int32_t FadeOutCurve = 2;
};

// A preset: its name, two script positions and the 32 channels. A default record is a free
// slot, named "empty".
struct SceneRecord
{
    FixedText<40> SceneName{"empty"};
    std::int32_t TextPosition = -1;  // script reader caret, -1 = none
    std::int32_t PanelTextLine = -1; // LR-1 text reader top line, -1 = none
    std::array<SceneChannel, kChannelCount> Channel{};

    // A free slot: the trimmed name is exactly "empty" (letter case counts).
    bool isEmpty() const { return SceneName.trimmed() == QLatin1String("empty"); }
};
