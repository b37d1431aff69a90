/*
 * Implements the shared test helpers and the OfflineRig harness: a float WAV writer, a
 * zero-crossing pitch measure, an RMS measure, and a rig that builds the library over offline
 * devices and opens them at kRate. render pulls audio from the library one period at a time and
 * only then delivers queued events. Those events land in the public events vector, so tests read
 * them after a render.
 */
#include "OfflineRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

std::string writeWav(const QTemporaryDir &dir, const std::string &name, int rate, int channels,
                     int frames, const std::function<float(int, int)> &sample)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char *>(&v), 2); };
    // Four bytes per sample per channel: for example, 1000 stereo frames give 8000 data bytes, and
    // the RIFF size adds the 36 header bytes that follow the size field.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 4);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3); // IEEE float
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Byte rate is rate × channels × 4, and the block align written next is one frame's bytes.
    u32(static_cast<std::uint32_t>(rate * channels * 4));
    u16(static_cast<std::uint16_t>(channels * 4));
    u16(32);
    out.write("data", 4);
    u32(dataBytes);
    // Samples are written interleaved, every channel of a frame before the next frame.
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const float v = sample(f, c);
            out.write(reinterpret_cast<const char *>(&v), 4);
        }
    }
    return path;
}

double toneFrequency(const std::vector<float> &samples, int stride, int rate)
{
    int crossings = 0;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(stride);
    for (std::size_t i = 1; i < frames; ++i) {
        // Only upward crossings are counted, one per cycle: 250 of them over 12000 frames at 48000
        // Hz give 1000 Hz.
        if (samples[(i - 1) * stride] < 0 && samples[i * stride] >= 0)
            ++crossings;
    }
    return static_cast<double>(crossings) * rate / static_cast<double>(frames);
}

double rms(const std::vector<float> &samples, int stride, int offset)
{
    double sum = 0;
    std::size_t n = 0;
    // offset picks the channel in interleaved data and stride steps whole frames; an empty range
    // yields 0 rather than a division by zero.
    for (std::size_t i = static_cast<std::size_t>(offset); i < samples.size(); i += stride, ++n)
        sum += static_cast<double>(samples[i]) * samples[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

OfflineRig::OfflineRig(std::vector<audiolib::OfflineDevice> devices)
    : m_lib(audiolib::createOfflineLib(std::move(devices)))
{
    // The handler only appends; it runs when deliverEvents is called, which render does after its
    // periods.
    m_lib->setEventHandler([this](const audiolib::Event &event) { events.push_back(event); });
    for (const audiolib::DeviceInfo &device : m_lib->devices()) {
        // Only devices whose outputs begin at the first one are opened here; a device starting at
        // a later pair is left for the test to open.
        if (device.firstOutput == 0) {
            EXPECT_TRUE(m_lib->openDevice(device.number, kRate, 0)) << device.name;
        }
    }
}

int OfflineRig::outputs(int device) const
{
    // Device numbers count from 1, and at() throws on a number with no device.
    return m_lib->devices().at(static_cast<std::size_t>(device - 1)).outputs;
}

std::vector<float> OfflineRig::render(int frames, int device)
{
    const int width = outputs(device);
    std::vector<float> out(static_cast<std::size_t>(frames * width));
    // Renders in kPeriod chunks, the last one shorter when frames is not a multiple, each written
    // at done × width samples into the buffer.
    for (int done = 0; done < frames; done += kPeriod) {
        const audiolib::Status status =
            m_lib->render(device, out.data() + static_cast<std::ptrdiff_t>(done) * width,
                          std::min(kPeriod, frames - done));
        EXPECT_TRUE(status) << status.text();
    }
    m_lib->deliverEvents();
    return out;
}

std::vector<float> OfflineRig::channel(const std::vector<float> &block, int outputs, int output)
{
    std::vector<float> result;
    // Takes every outputs-th sample starting at output, so it returns one channel's frames.
    for (std::size_t i = static_cast<std::size_t>(output); i < block.size(); i += outputs)
        result.push_back(block[i]);
    return result;
}

audiolib::StreamHandle OfflineRig::load(const std::string &path, std::uint32_t flags, int device)
{
    const auto stream = m_lib->createFileStream(device, path, flags);
    EXPECT_TRUE(stream) << stream.error().text();
    // On failure the EXPECT records the library's error text and the handle returned is 0, which
    // callers check.
    return stream.valueOr(0);
}
