#pragma once

#include "platform/audiolib/Decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace audiolib {

// One sound file decoded to interleaved float, mono or stereo (more channels are mixed down to
// stereo), converted to the device's rate (FFmpeg's resampler, here on the decoder side where
// it costs the device callback nothing; the varispeed converter in the callback then only runs
// while the playback rate differs from the file's). Reads only local regular files, through our own
// reader, so FFmpeg never opens a URL, device or pipe; only the sound formats the library offers
// are probed. Not thread-safe: one thread at a time (the decoder thread, or the UI thread while it
// holds the stream's lock).
class FileDecoder final : public Decoder
{
public:
    // `outRate`: rate of the frames read() returns; 0 = the file's own.
    static Result<std::unique_ptr<FileDecoder>> open(const std::string &path, int outRate = 0);
    ~FileDecoder() override;

    int rate() const override { return m_rate; } // the file's
    int outRate() const override { return m_outRate; }
    int fileChannels() const override { return m_fileChannels; }
    int channels() const override { return m_channels; } // of the decoded samples: 1 or 2
    int bits() const override { return m_bits; }
    // Frames in the file: the container's figure until the end was decoded, then exact.
    std::int64_t lengthFrames() const override { return m_length; }
    // Frames (at outRate) read since the last seek.
    std::int64_t position() const { return m_position; }
    bool atEnd() const { return m_atEnd; }
    // File frame where decoding first met damaged data (skipped, the sound goes on after it);
    // -1 while none was met.
    std::int64_t damagedAt() const override { return m_damagedAt; }
    // Samples the decoder gave outside full scale (or not numbers), held to it; and frames
    // silenced because they were far outside it: no sound, damage.
    std::int64_t outOfRangeSamples() const { return m_outOfRange; }
    std::int64_t silencedFrames() const { return m_silencedFrames; }

    // Decodes up to `maxFrames` frames (at outRate) into `out`; fewer only at the end.
    // -1 when the decoder failed (the stream then ends there).
    int read(float *out, int maxFrames) override;
    // Continues at exactly file frame `frame` (decoding from the nearest earlier seek point).
    Status seek(std::int64_t frame) override;

private:
    FileDecoder() = default;
    Status openInput(const std::string &path, int outRate);
    // Demuxer and decoder on m_fd from its current offset, as for a fresh decode.
    Status openDemuxer(const std::string &path);
    // Opens the file again at its top: exactly the frames a fresh decode gives.
    Status restartFromTop();
    // Opens the file again and decodes its first frame, to learn where a fresh decode starts.
    Status learnStart();
    // While decoding from the top: the first frame's timestamp, the first packet's place.
    void noteStart();
    // After the first frame of a fresh decode: the frames the first packet gives in all.
    void learnFirstPacketFrames();
    void noteFirstPacket();
    // File frame that a decoded frame of `frames` frames stamped `pts` starts with; -1 unknown.
    std::int64_t fileFrameOf(std::int64_t pts, int frames) const;
    // Converts `frames` decoded frames (the frame's planes from the first one kept; none: the
    // converter's last frames at the end) onto the end of m_pending, or into m_target when
    // nothing is pending and it has room; the frames it gave.
    int convert(const std::uint8_t **in, int frames);
    // Decodes the next frame into m_pending; false at the end or on error.
    bool decodeMore();
    // Makes the converter anew when m_frame's layout, rate or sample format differ from the
    // frames it was made for; false when it cannot be made.
    bool followFrame();
    // Holds `frames` converted frames to full scale; a frame block far outside it is silenced
    // and noted as damage. The frames.
    int guard(float *samples, int frames);
    void noteDamage();
    // How seek() finds its frame: plain samples by their place, block coded ones by their
    // block, FLAC frames by the place their header gives, the rest by the timestamp of a packet
    // before it (never on an Ogg file's last page).
    enum class SeekBy { Samples, Blocks, FlacFrames, Stamps, OggStamps };
    // Frames of one block of block coded samples, from the first packet; 0 unknown.
    std::int64_t blockFrames() const;
    // Onto the block holding `frame`; false when the container cannot go there.
    bool seekBlock(std::int64_t frame);
    // Onto a packet before `frame`'s preroll by its timestamp, sent to the decoder; false when
    // it lands on the first packet or nowhere.
    bool seekStamped(std::int64_t frame);
    // Sample number a FLAC frame's header gives for its first sample; -1 when it has none.
    std::int64_t flacFrameStart(const AVPacket &packet) const;
    // Byte offset of an Ogg stream's last page (learned once, by a seek to the end).
    std::int64_t lastPagePos();
    // The next packet of the sound's stream into m_packet; false at the end or on error.
    bool readStreamPacket();

    int m_fd = -1;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    // Sample format, channels and the file's rate to outRate in one pass.
    SwrContext *m_swr = nullptr;
    AVChannelLayout m_swrLayout{}; // the frames m_swr was made for
    int m_swrFormat = -1;
    int m_swrRate = 0;
    std::vector<const std::uint8_t *> m_planes; // of the frame being converted
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_streamIndex = -1;
    int m_rate = 0;
    int m_outRate = 0;
    std::int64_t m_inputFrames = 0; // file frame after the last one decoded
    bool m_flushed = false;
    int m_fileChannels = 0;
    int m_channels = 0;
    int m_bits = 0;
    std::int64_t m_length = 0;
    // Stream time of a fresh decode's first frame (file frame 0), in the stream's time base.
    std::int64_t m_origin = 0;
    bool m_originKnown = false;
    std::int64_t m_firstPacketPos = -1; // byte offset of a fresh decode's first packet
    int m_firstPacketSize = 0;
    std::int64_t m_firstFrameSamples = 0; // of a fresh decode's first frame
    std::int64_t m_firstPacketFrames = 0; // and of its first packet (block coded sound)
    std::int64_t m_lastPagePos = -1;
    std::int64_t m_flacOrigin = -1; // sample number of a fresh decode's first FLAC frame
    SeekBy m_seekBy = SeekBy::Stamps;
    bool m_inputOpen = false;           // demuxer and decoder ready (a reopen may have failed)
    bool m_fromTop = true;              // decoding on from the file's top: frames are counted
    std::int64_t m_preroll = 0; // frames decoded before a seek's target to settle the decoder
    std::int64_t m_position = 0;
    std::int64_t m_skip = 0;    // from the top: frames still to drop before a seek's target
    std::int64_t m_seekTo = -1; // after a seek into the file: its target, until it is reached
    std::int64_t m_seekAt = -1; // meanwhile the file frame the next decoded frame starts with
    bool m_atEnd = false;
    bool m_drained = false;
    bool m_failed = false;
    std::int64_t m_damagedAt = -1;
    std::int64_t m_outOfRange = 0;
    std::int64_t m_silencedFrames = 0;
    std::vector<float> m_pending; // decoded frames, m_pendingFrames of them, kept grown
    std::size_t m_pendingFrames = 0;
    std::size_t m_pendingOffset = 0; // frames already read
    // While read() decodes: where it wants its next frames, room for how many, and how many the
    // converter put there itself instead of into m_pending.
    float *m_target = nullptr;
    int m_targetRoom = 0;
    int m_targetGot = 0;
};

} // namespace audiolib
