#include "platform/audiolib/FileDecoder.h"
#include "platform/audiolib/RateConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audiolib {
namespace {

constexpr int kIoBufferSize = 32768;
// Outside these a rate is a damaged header, not a sound: at 1 Hz a 5 s tone would play for days,
// and converting from hundreds of megahertz takes the converter seconds and a gigabyte.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

bool soundRate(int rate)
{
    return rate >= kLowestRate && rate <= kHighestRate;
}
// How far past full scale a correct decode may overshoot (+6 dB): lossy codecs rebuild peaks a
// little above the master's.
constexpr float kOvershoot = 2.0f;
// Demuxers of the formats we offer; nothing else is probed (no playlists, no concat files that
// could name other files or URLs).
constexpr const char *kFormats = "wav,aiff,mp3,ogg,asf";

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int readPacket(void *opaque, std::uint8_t *buffer, int size)
{
    const int fd = *static_cast<int *>(opaque);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t seekFile(void *opaque, std::int64_t offset, int whence)
{
    const int fd = *static_cast<int *>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat info
        {
        };
        return fstat(fd, &info) == 0 ? info.st_size : AVERROR(errno);
    }
    const off_t result = lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return result < 0 ? AVERROR(errno) : result;
}

// A scheme before the first colon ("http:", "file:"): a letter, then letters, digits, "+", "."
// or "-"; and a ":/" somewhere.
bool looksLikeUrl(const std::string &path)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto schemeChar = [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
    };
    const std::size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0 || !letter(path.front()))
        return false;
    if (!std::all_of(path.begin() + 1, path.begin() + std::ptrdiff_t(colon), schemeChar))
        return false;
    return path.find(":/") != std::string::npos;
}

} // namespace

Result<std::unique_ptr<FileDecoder>> FileDecoder::open(const std::string &path, int outRate)
{
    // FFmpeg's own console lines would clutter the program's output; failures come back as
    // error texts instead.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    std::unique_ptr<FileDecoder> decoder(new FileDecoder);
    if (Status status = decoder->openInput(path, outRate); !status)
        return status;
    return decoder;
}

FileDecoder::~FileDecoder()
{
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_swrLayout);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

Status FileDecoder::openInput(const std::string &path, int outRate)
{
    if (path.empty())
        return {ErrorCode::FileOpen, "no file name"};
    if (looksLikeUrl(path))
        return {ErrorCode::NotFile, "only local files are played, not URLs: " + path};
    // Non-blocking, so that a FIFO does not hang the open; it is refused right after.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return {ErrorCode::FileOpen, path + ": " + std::strerror(errno)};
    struct stat info
    {
    };
    if (fstat(m_fd, &info) != 0)
        return {ErrorCode::FileOpen, path + ": " + std::strerror(errno)};
    if (S_ISDIR(info.st_mode))
        return {ErrorCode::NotFile, path + " is a folder"};
    if (!S_ISREG(info.st_mode))
        return {ErrorCode::NotFile, path + " is not a regular file (device or pipe)"};
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);

    if (Status status = openDemuxer(path); !status)
        return status;
    m_inputOpen = true;
    const AVStream *stream = m_format->streams[m_streamIndex];
    m_rate = m_codec->sample_rate;
    m_fileChannels = m_codec->ch_layout.nb_channels;
    if (m_rate <= 0 || m_fileChannels <= 0)
        return {ErrorCode::Format, path + ": no sample rate or channels"};
    if (!soundRate(m_rate))
        return {ErrorCode::Format,
                path + ": the file says its sound plays at " + std::to_string(m_rate) +
                    " Hz, outside any sound file's rates (" + std::to_string(kLowestRate) + " to " +
                    std::to_string(kHighestRate) + " Hz): its header is damaged"};
    m_channels = m_fileChannels == 1 ? 1 : 2;
    m_outRate = outRate > 0 ? outRate : m_rate;
    // The converter itself is made for the first decoded frame, whose sample format it takes;
    // whether the rates convert at all is known now.
    SwrContext *probe = nullptr;
    const bool converts =
        m_outRate == m_rate ||
        openRateConversion(&probe, m_channels, AV_SAMPLE_FMT_FLT, m_rate, m_outRate);
    swr_free(&probe);
    if (!converts)
        return {ErrorCode::Format, path + ": cannot convert " + std::to_string(m_rate) + " Hz to " +
                                       std::to_string(m_outRate) + " Hz"};
    m_bits = stream->codecpar->bits_per_raw_sample > 0 ? stream->codecpar->bits_per_raw_sample
                                                       : stream->codecpar->bits_per_coded_sample;
    const AVRational perFrame{1, m_rate};
    const AVCodecID id = m_codec->codec_id;
    const bool ogg = std::strcmp(m_format->iformat->name, "ogg") == 0;
    // Plain samples start exactly where a seek lands. Block coded samples (ADPCM) start afresh
    // with every block, whose place follows from its number: their containers stamp packets
    // as if they held plain samples. FLAC frames start afresh too and carry their own place
    // (Ogg's timestamps of them miss by whole frames). Other coded sound needs the frames
    // before a seek's target decoded again (overlapping transforms, an MP3's bit reservoir) to
    // sound as it did.
    if (id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT)
        m_seekBy = SeekBy::Samples;
    else if (id >= AV_CODEC_ID_ADPCM_IMA_QT && id < AV_CODEC_ID_AMR_NB &&
             stream->codecpar->block_align > 0 && !ogg)
        m_seekBy = SeekBy::Blocks;
    else if (ogg && id == AV_CODEC_ID_FLAC)
        m_seekBy = SeekBy::FlacFrames;
    else
        m_seekBy = ogg ? SeekBy::OggStamps : SeekBy::Stamps;
    m_preroll =
        m_seekBy == SeekBy::Samples || m_seekBy == SeekBy::Blocks || m_seekBy == SeekBy::FlacFrames
            ? 0
            : std::max<std::int64_t>(m_rate / 4, stream->codecpar->seek_preroll);
    if (m_seekBy == SeekBy::Samples) {
        // Plain samples: no decoder delay, the stream's start is frame 0.
        m_origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        m_originKnown = true;
    }
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_length = av_rescale_q(stream->duration, stream->time_base, perFrame);
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_length = av_rescale_q(m_format->duration, AV_TIME_BASE_Q, perFrame);
    return {};
}

Status FileDecoder::openDemuxer(const std::string &path)
{
    auto *buffer = static_cast<std::uint8_t *>(av_malloc(kIoBufferSize));
    m_io = buffer
               ? avio_alloc_context(buffer, kIoBufferSize, 0, &m_fd, readPacket, nullptr, seekFile)
               : nullptr;
    m_format = avformat_alloc_context();
    if (!m_io || !m_format) {
        av_free(m_io ? nullptr : buffer);
        return {ErrorCode::Memory};
    }
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&m_format, "", nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) // the context is freed by the failed open
        return {ErrorCode::IllegalType, path + ": " + avError(rc)};
    if ((rc = avformat_find_stream_info(m_format, nullptr)) < 0)
        return {ErrorCode::IllegalType, path + ": " + avError(rc)};
    m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_streamIndex < 0)
        return {ErrorCode::IllegalType, path + ": no sound in the file"};
    AVStream *stream = m_format->streams[m_streamIndex];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {ErrorCode::IllegalType, path + ": no decoder for this sound format"};
    m_codec = avcodec_alloc_context3(codec);
    if (!m_packet)
        m_packet = av_packet_alloc();
    if (!m_frame)
        m_frame = av_frame_alloc();
    if (!m_codec || !m_packet || !m_frame)
        return {ErrorCode::Memory};
    avcodec_parameters_to_context(m_codec, stream->codecpar);
    // With the packets' time base the decoder moves a frame's timestamp past the samples it
    // trims from the start (an MP3's encoder delay), so timestamps count the frames it gives.
    m_codec->pkt_timebase = stream->time_base;
    if ((rc = avcodec_open2(m_codec, codec, nullptr)) < 0)
        return {ErrorCode::Decode, path + ": " + avError(rc)};
    return {};
}

Status FileDecoder::restartFromTop()
{
    m_fromTop = true;
    m_drained = false;
    // Whatever fails below leaves no decoder to read from until a later seek opens it again.
    m_failed = true;
    m_inputOpen = false;
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (lseek(m_fd, 0, SEEK_SET) < 0)
        return {ErrorCode::Position, std::strerror(errno)};
    if (Status status = openDemuxer(std::string()); !status)
        return {ErrorCode::Position, "cannot start the file again: " + status.text()};
    if (m_codec->sample_rate != m_rate || m_codec->ch_layout.nb_channels != m_fileChannels)
        return {ErrorCode::Position, "the file changed while it was open"};
    m_failed = false;
    m_inputOpen = true;
    return {};
}

Status FileDecoder::learnStart()
{
    if (Status status = restartFromTop(); !status)
        return status;
    for (;;) {
        const int rc = avcodec_receive_frame(m_codec, m_frame);
        if (rc == 0) {
            noteStart();
            av_frame_unref(m_frame);
            if (m_seekBy == SeekBy::Blocks)
                learnFirstPacketFrames();
            return {};
        }
        if (rc != AVERROR(EAGAIN) || av_read_frame(m_format, m_packet) < 0)
            return {}; // nothing to place a seek by: it counts from the top
        if (m_packet->stream_index == m_streamIndex) {
            noteFirstPacket();
            avcodec_send_packet(m_codec, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

void FileDecoder::learnFirstPacketFrames()
{
    // The decoder may give a frame a block: all of the packet's count.
    std::int64_t frames = m_firstFrameSamples;
    while (avcodec_receive_frame(m_codec, m_frame) == 0) {
        frames += m_frame->nb_samples;
        av_frame_unref(m_frame);
    }
    m_firstPacketFrames = frames;
}

void FileDecoder::noteStart()
{
    if (m_fromTop && m_firstFrameSamples == 0)
        m_firstFrameSamples = m_frame->nb_samples;
    if (m_fromTop && !m_originKnown) {
        // A fresh decode's first frame is file frame 0, whatever its timestamp says.
        m_origin = m_frame->best_effort_timestamp;
        m_originKnown = m_origin != AV_NOPTS_VALUE;
    }
}

void FileDecoder::noteFirstPacket()
{
    if (m_fromTop && m_firstPacketPos < 0) {
        m_firstPacketPos = m_packet->pos;
        m_firstPacketSize = m_packet->size;
        if (m_seekBy == SeekBy::FlacFrames)
            m_flacOrigin = flacFrameStart(*m_packet);
    }
}

bool FileDecoder::decodeMore()
{
    if (m_failed)
        return false;
    for (;;) {
        int rc = avcodec_receive_frame(m_codec, m_frame);
        if (rc == 0) {
            if (m_frame->decode_error_flags != 0)
                noteDamage(); // decoded, but with parts made up for what was unreadable
            if (!followFrame()) {
                m_failed = true;
                return false;
            }
            const int frames = m_frame->nb_samples;
            std::int64_t drop = 0;
            noteStart();
            if (m_fromTop) {
                drop = std::min<std::int64_t>(m_skip, frames);
                m_skip -= drop;
            } else if (m_seekTo >= 0) {
                // Landed before the target with the decoder's preroll: the first frame's
                // timestamp (or its block) says which file frame it starts with, the frames
                // after it follow on as in a decode from the top (a short last page moves Ogg's
                // later stamps), and those before the target go.
                const std::int64_t at =
                    m_seekAt >= 0 ? m_seekAt : fileFrameOf(m_frame->best_effort_timestamp, frames);
                m_seekAt = at < 0 ? -1 : at + frames;
                if (at < 0 || at > m_seekTo) {
                    // No timestamp, or the container's seek overshot: count from the top.
                    av_frame_unref(m_frame);
                    if (Status status = restartFromTop(); !status) {
                        m_failed = true;
                        return false;
                    }
                    m_skip = m_seekTo;
                    m_seekTo = -1;
                    continue;
                }
                drop = std::min<std::int64_t>(m_seekTo - at, frames);
                if (drop < frames)
                    m_seekTo = -1;
            }
            if (drop == frames) {
                av_frame_unref(m_frame);
                continue;
            }
            // The dropped frames never reach the converter, so a rate conversion starts at the
            // very frame the seek asked for.
            const auto format = static_cast<AVSampleFormat>(m_frame->format);
            const int channels = m_frame->ch_layout.nb_channels;
            const bool planar = av_sample_fmt_is_planar(format) != 0;
            const int planes = planar ? channels : 1;
            const int skipBytes = drop * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
            m_planes.resize(static_cast<std::size_t>(planes));
            for (int plane = 0; plane < planes; ++plane)
                m_planes[static_cast<std::size_t>(plane)] =
                    m_frame->extended_data[plane] + skipBytes;
            convert(m_planes.data(), frames - drop);
            // Counted after, so damage the converter meets is placed where the frames start.
            m_inputFrames += frames - drop;
            av_frame_unref(m_frame);
            return true;
        }
        if (rc == AVERROR_EOF) {
            if (!m_swr || m_outRate == m_rate || m_flushed)
                return false;
            // The converter's last frames, once the file is done.
            m_flushed = true;
            return convert(nullptr, 0) > 0;
        }
        if (rc == AVERROR_INVALIDDATA) {
            noteDamage(); // that packet is lost; the decoder goes on with the next one
            continue;
        }
        if (rc != AVERROR(EAGAIN)) {
            noteDamage();
            m_failed = true;
            return false;
        }
        if (m_drained)
            return false;
        rc = av_read_frame(m_format, m_packet);
        if (rc < 0) {
            m_drained = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_streamIndex) {
            noteFirstPacket();
            rc = avcodec_send_packet(m_codec, m_packet);
            // A damaged packet is skipped; the decoder resynchronises on the next one.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
                noteDamage();
        }
        av_packet_unref(m_packet);
    }
}

bool FileDecoder::followFrame()
{
    AVChannelLayout in{};
    if (m_frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, m_frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &m_frame->ch_layout);
    const auto format = static_cast<AVSampleFormat>(m_frame->format);
    // A stream may change its layout, rate or sample format from one frame to the next (joined
    // files, a damaged header): a converter made for other frames would read planes the frame
    // does not have.
    if (m_swr && format == m_swrFormat && m_frame->sample_rate == m_swrRate &&
        av_channel_layout_compare(&in, &m_swrLayout) == 0) {
        av_channel_layout_uninit(&in);
        return true;
    }
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_swrLayout);
    m_swrLayout = in;
    m_swrFormat = format;
    m_swrRate = m_frame->sample_rate;
    if (in.nb_channels <= 0 || !soundRate(m_swrRate))
        return false;
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_channels);
    return swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_FLT, m_outRate, &in, format, m_swrRate,
                               0, nullptr) >= 0 &&
           swr_init(m_swr) >= 0;
}

int FileDecoder::guard(float *samples, int frames)
{
    const std::size_t count = static_cast<std::size_t>(frames) * m_channels;
    bool wild = false;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = samples[i];
        if (x >= -1.0f && x <= 1.0f)
            continue;
        ++m_outOfRange;
        // A codec's overshoot past full scale stays within a few dB; far beyond it, or not a
        // number at all, the frame is not sound.
        if (!std::isfinite(x) || std::fabs(x) > kOvershoot)
            wild = true;
        samples[i] = x > 0 ? 1.0f : -1.0f;
    }
    if (wild) {
        // Clipped, it would still be full-scale noise: silence, and said as damage.
        std::fill(samples, samples + count, 0.0f);
        m_silencedFrames += frames;
        noteDamage();
    }
    return frames;
}

void FileDecoder::noteDamage()
{
    if (m_damagedAt < 0)
        m_damagedAt = m_inputFrames;
}

int FileDecoder::convert(const std::uint8_t **in, int frames)
{
    const int room = swr_get_out_samples(m_swr, frames) + 16;
    if (m_pendingFrames == 0 && m_target && room <= m_targetRoom) {
        // Straight into the reader's buffer, which saves copying every frame once more.
        auto *out = reinterpret_cast<std::uint8_t *>(m_target);
        m_targetGot = guard(m_target, std::max(swr_convert(m_swr, &out, room, in, frames), 0));
        return m_targetGot;
    }
    const std::size_t base = m_pendingFrames * static_cast<std::size_t>(m_channels);
    const std::size_t needed = base + static_cast<std::size_t>(room * m_channels);
    if (m_pending.size() < needed)
        m_pending.resize(needed); // grows only at first: the frames are written, never cleared
    auto *out = reinterpret_cast<std::uint8_t *>(m_pending.data() + base);
    const int got =
        guard(m_pending.data() + base, std::max(swr_convert(m_swr, &out, room, in, frames), 0));
    m_pendingFrames += static_cast<std::size_t>(got);
    return got;
}

int FileDecoder::read(float *out, int maxFrames)
{
    int done = 0;
    while (done < maxFrames) {
        const std::size_t available = m_pendingFrames - m_pendingOffset;
        if (available == 0) {
            m_pendingFrames = 0;
            m_pendingOffset = 0;
            m_target = out + done * m_channels;
            m_targetRoom = maxFrames - done;
            m_targetGot = 0;
            const bool more = decodeMore();
            m_target = nullptr;
            done += m_targetGot;
            m_position += m_targetGot;
            if (!more && m_pendingFrames == 0 && m_targetGot == 0) {
                m_atEnd = true;
                m_length = m_inputFrames;
                break;
            }
            continue;
        }
        const int n = static_cast<int>(
            std::min<std::size_t>(available, static_cast<std::size_t>(maxFrames - done)));
        std::memcpy(out + done * m_channels, m_pending.data() + m_pendingOffset * m_channels,
                    sizeof(float) * static_cast<std::size_t>(n * m_channels));
        m_pendingOffset += static_cast<std::size_t>(n);
        done += n;
        m_position += n;
    }
    if (m_failed && done == 0)
        return -1;
    return done;
}

std::int64_t FileDecoder::fileFrameOf(std::int64_t pts, int frames) const
{
    if (pts == AV_NOPTS_VALUE)
        return -1;
    const AVRational timeBase = m_format->streams[m_streamIndex]->time_base;
    const std::int64_t at = av_rescale_q(pts - m_origin, timeBase, {1, m_rate});
    if (at < 0 || static_cast<std::int64_t>(timeBase.num) * m_rate <= timeBase.den)
        return at;
    // Timestamps coarser than a frame (milliseconds in ASF) only tell which of the codec's
    // equal frames this is.
    return (at + frames / 2) / frames * frames;
}

std::int64_t FileDecoder::blockFrames() const
{
    const int align = m_format->streams[m_streamIndex]->codecpar->block_align;
    if (m_firstPacketSize <= 0 || m_firstPacketSize % align != 0 ||
        m_firstPacketFrames * align % m_firstPacketSize != 0)
        return 0;
    return m_firstPacketFrames * align / m_firstPacketSize;
}

bool FileDecoder::seekBlock(std::int64_t frame)
{
    const std::int64_t block = frame / blockFrames();
    const std::int64_t at =
        m_firstPacketPos + block * m_format->streams[m_streamIndex]->codecpar->block_align;
    if (av_seek_frame(m_format, -1, at, AVSEEK_FLAG_BYTE) < 0)
        return false;
    avcodec_flush_buffers(m_codec);
    m_seekTo = frame;
    m_seekAt = block * blockFrames();
    if (readStreamPacket() && m_packet->pos == at) {
        avcodec_send_packet(m_codec, m_packet);
    } else {
        // Past the last block: the sound ends here (what a demuxer finds beyond the samples is
        // not theirs).
        m_drained = true;
        avcodec_send_packet(m_codec, nullptr);
    }
    av_packet_unref(m_packet);
    return true;
}

std::int64_t FileDecoder::lastPagePos()
{
    if (m_lastPagePos >= 0)
        return m_lastPagePos;
    // A seek to the end lands on the last page (or the first, when that is all there is).
    m_lastPagePos = 0;
    if (av_seek_frame(m_format, m_streamIndex, INT64_MAX / 2, AVSEEK_FLAG_BACKWARD) >= 0 &&
        readStreamPacket()) {
        m_lastPagePos = m_packet->pos;
        av_packet_unref(m_packet);
    }
    return m_lastPagePos;
}

bool FileDecoder::readStreamPacket()
{
    int rc = 0;
    while ((rc = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != m_streamIndex)
        av_packet_unref(m_packet);
    return rc >= 0;
}

bool FileDecoder::seekStamped(std::int64_t frame)
{
    AVStream *stream = m_format->streams[m_streamIndex];
    const std::int64_t lastPage = m_seekBy == SeekBy::OggStamps ? lastPagePos() : -1;
    std::int64_t target =
        m_origin + av_rescale_q(frame - m_preroll, {1, m_rate}, stream->time_base);
    // Ogg stamps the packets of a page back from its end, and a last page ends short of its
    // packets: one page earlier the stamps are right, and the frames are counted on from there
    // (a page or two of decoding). A FLAC frame says where it starts itself; Ogg's stamp may
    // place it later. The step back doubles until it lands.
    std::int64_t back = av_rescale_q(m_rate / 2, {1, m_rate}, stream->time_base);
    for (int tries = 0; tries < 12; ++tries) {
        if (av_seek_frame(m_format, m_streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0 ||
            !readStreamPacket())
            return false;
        const std::int64_t pos = m_packet->pos;
        const std::int64_t flacAt =
            m_seekBy == SeekBy::FlacFrames ? flacFrameStart(*m_packet) - m_flacOrigin : 0;
        if ((m_seekBy != SeekBy::Samples && pos == m_firstPacketPos) || flacAt < 0 ||
            (m_seekBy == SeekBy::FlacFrames && m_flacOrigin < 0)) {
            av_packet_unref(m_packet);
            return false;
        }
        if ((lastPage <= 0 || pos < lastPage) && flacAt <= frame) {
            avcodec_flush_buffers(m_codec);
            m_seekTo = frame;
            if (m_seekBy == SeekBy::FlacFrames)
                m_seekAt = flacAt;
            avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            return true;
        }
        av_packet_unref(m_packet);
        target -= back;
        back *= 2;
    }
    return false;
}

std::int64_t FileDecoder::flacFrameStart(const AVPacket &packet) const
{
    // The frame header: a sync code, the blocking strategy, then a number coded as UTF-8 is:
    // the first sample's (variable blocks) or the frame's (fixed blocks).
    const std::uint8_t *p = packet.data;
    if (!p || packet.size < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8)
        return -1;
    const bool variable = (p[1] & 1) != 0;
    const std::uint8_t lead = p[4];
    int extra = 0;
    std::int64_t number = 0;
    if (lead < 0x80) {
        number = lead;
    } else {
        while (extra < 7 && (lead << (extra + 1) & 0x80))
            ++extra;
        if (extra == 0 || extra > 6 || packet.size < 5 + extra)
            return -1;
        number = lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[4 + i] & 0xC0) != 0x80)
                return -1;
            number = number << 6 | (p[4 + i] & 0x3F);
        }
    }
    if (variable)
        return number;
    // Fixed blocks: every frame but the last holds the stream's block size (its information
    // block, which FFmpeg hands on as the codec's extra data).
    const AVCodecParameters *codec = m_format->streams[m_streamIndex]->codecpar;
    const std::uint8_t *info = codec->extradata;
    int size = codec->extradata_size;
    if (size >= 8 && std::memcmp(info, "fLaC", 4) == 0) {
        info += 8;
        size -= 8;
    }
    if (size < 34)
        return -1;
    const int block = info[2] << 8 | info[3]; // the largest block
    return block > 0 ? number * block : -1;
}

Status FileDecoder::seek(std::int64_t frame)
{
    frame = std::max<std::int64_t>(0, frame);
    m_pendingFrames = 0;
    m_pendingOffset = 0;
    m_drained = false;
    m_atEnd = false;
    m_failed = false;
    m_position = 0;
    m_inputFrames = frame;
    m_flushed = false;
    m_skip = 0;
    m_seekTo = -1;
    m_seekAt = -1;
    // The container's seek lands on a packet at or before the preroll's start; the decoder
    // settles over the preroll, and the first frame's timestamp places the target. Near the
    // top, and wherever a fresh decode's start is not known, the file starts over and the
    // frames are counted: a seek on the first packet would miss what a fresh start sets up (the
    // encoder delay trimmed, a stream's first timestamps). Plain samples land exactly anywhere,
    // block coded ones on their block.
    const bool exact = m_seekBy == SeekBy::Samples || m_seekBy == SeekBy::Blocks;
    const bool into = exact || frame > m_preroll;
    // learnStart() sets what this asks for, so it is asked again after it.
    const auto known = [&] {
        if (!m_inputOpen || !m_originKnown)
            return false;
        if (m_seekBy == SeekBy::Blocks)
            return blockFrames() > 0;
        return m_seekBy == SeekBy::Samples || m_firstPacketPos >= 0;
    };
    if (into && !known()) {
        if (Status status = learnStart(); !status)
            return status;
    }
    bool landed = false;
    if (into && known()) {
        m_fromTop = false;
        landed = m_seekBy == SeekBy::Blocks ? seekBlock(frame) : seekStamped(frame);
    }
    if (!landed) {
        if (Status status = restartFromTop(); !status)
            return status;
        m_skip = frame;
    }
    return restartRateConversion(m_swr);
}

} // namespace audiolib
