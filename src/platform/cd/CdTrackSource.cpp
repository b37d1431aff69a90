/*
 * Wraps a TrackReader as an audiolib SampleSource of 16-bit stereo at 44100 Hz. It owns the Drive
 * the reader uses, converts frame counts to bytes at 4 bytes a frame, and byte-swaps samples on
 * big-endian hosts.
 */
#include "platform/cd/Cd.h"

#include "platform/audiolib/AudioLib.h"

#include <bit>
#include <utility>

namespace cd {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 2352 / 588 = 4 bytes: two channels of two bytes each.
constexpr int kFrameBytes = kSectorBytes / 588;

class TrackSource final : public audiolib::SampleSource
{
public:
    // m_drive is declared before m_reader, so it is moved in first and the reader's reference is
    // bound to a live drive; it is also destroyed after the reader.
    TrackSource(std::unique_ptr<Drive> drive, const Track &track)
        : m_drive(std::move(drive))
        , m_reader(*m_drive, track)
    {}

    int rate() const override { return kRate; }
    int channels() const override { return kChannels; }
    // 2352 bytes per sector divided by 4, so 588 frames per sector.
    std::int64_t lengthFrames() const override { return m_reader.length() / kFrameBytes; }

    int read(std::int16_t *out, int maxFrames) override
    {
        const std::int64_t bytes = m_reader.read(reinterpret_cast<char *>(out),
                                                 std::int64_t(maxFrames) * kFrameBytes);
        if (bytes < 0)
            return -1;
        // Any partial frame at the end of the bytes is not counted.
        const int frames = int(bytes / kFrameBytes);
        // CD audio is little-endian.
        if constexpr (std::endian::native == std::endian::big) {
            for (int i = 0; i < frames * kChannels; ++i) {
                const auto u = std::uint16_t(out[i]);
                out[i] = std::int16_t(std::uint16_t((u >> 8) | (u << 8)));
            }
        }
        return frames;
    }

    // A frame past the end makes the reader refuse the seek and return false.
    bool seek(std::int64_t frame) override { return m_reader.seek(frame * kFrameBytes); }

private:
    std::unique_ptr<Drive> m_drive;
    TrackReader m_reader;
};

} // namespace

std::unique_ptr<audiolib::SampleSource> trackSource(std::unique_ptr<Drive> drive,
                                                    const Track &track)
{
    // The source takes the drive; the caller's pointer is left empty.
    return std::make_unique<TrackSource>(std::move(drive), track);
}

} // namespace cd
