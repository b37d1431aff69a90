#pragma once

#include "platform/audiolib/AudioLib.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Writes a 32-bit float WAV file (decoded back bit for bit), sample(frame, channel) per value.
std::string writeWav(const QTemporaryDir &dir, const std::string &name, int rate, int channels,
                     int frames, const std::function<float(int frame, int channel)> &sample);

inline float sine(int frame, double hz, int rate, double amplitude = 0.5)
{
    return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * frame / rate));
}

// Zero crossings upwards per second: the tone's frequency.
double toneFrequency(const std::vector<float> &samples, int stride, int rate);
double rms(const std::vector<float> &samples, int stride, int offset = 0);

// The library on offline devices, opened at 48 kHz, rendered in 256-frame periods; events
// collected as delivered.
class OfflineRig
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kPeriod = 256;

    explicit OfflineRig(std::vector<audiolib::OfflineDevice> devices = {audiolib::OfflineDevice{}});

    audiolib::AudioLib &lib() { return *m_lib; }
    int outputs(int device) const;
    // Renders `frames` (whole periods) of the device and delivers the events.
    std::vector<float> render(int frames, int device = 1);
    // Left (or `output`) channel of a rendered block.
    static std::vector<float> channel(const std::vector<float> &block, int outputs, int output);
    audiolib::StreamHandle load(const std::string &path, std::uint32_t flags = 0, int device = 1);

    std::vector<audiolib::Event> events;
    QTemporaryDir dir;

private:
    std::unique_ptr<audiolib::AudioLib> m_lib;
};
