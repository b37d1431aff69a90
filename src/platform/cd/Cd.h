#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace audiolib {
class SampleSource;
}

// Audio CD drives: no libcdio type above this layer.
namespace cd {

constexpr int kSectorBytes = 2352; // one sector of CD audio: 588 frames of 16-bit stereo
constexpr int kFramesPerSecond = 75;
// The longest a disc can be (99:59:74); a track claiming more is a broken table of contents.
constexpr std::int64_t kMaxDiscSectors = 100LL * 60 * kFramesPerSecond;

enum class TrackKind { Audio, Data };

struct Track
{
    int number = 0; // as on the disc, from 1
    TrackKind kind = TrackKind::Data;
    std::int64_t firstSector = 0;
    std::int64_t sectors = 0;
    bool valid = false; // a start and length that make sense; an invalid track is never read

    std::int64_t bytes() const { return sectors * kSectorBytes; }
};

struct Capabilities
{
    bool cdAudio = false;        // reads CD-DA
    bool accurateStream = false; // CD-DA stream is accurate (reads restart exactly)
    bool canEject = false;       // the door can be opened by command
    int maxReadSpeedKBps = 0;    // 0 when the drive does not say
};

enum class Tray { Closed, Open, Unknown };

struct DriveEntry
{
    QString path; // what openDrive takes
    QString text; // path + ": " + vendor and model, as the drive list shows it
};

// One opened drive (or image). Not thread-safe: one thread at a time.
class Drive
{
public:
    virtual ~Drive() = default;
    virtual QString path() const = 0;
    virtual Capabilities capabilities() = 0;
    virtual Tray tray() = 0;
    virtual bool openDoor() = 0;
    virtual bool closeDoor() = 0;
    virtual bool lock() = 0;
    virtual bool unlock() = 0;
    virtual bool discReady() = 0;
    // The disc's tracks in order; empty when there is no readable table of contents.
    virtual std::vector<Track> tracks() = 0;
    // One attempt at `count` audio sectors from `sector` into `buffer` (count * kSectorBytes).
    virtual bool readAudioSectors(std::int64_t sector, int count, void *buffer) = 0;
};

// The drives of the machine, then the BIN/CUE images named in LUMORA_CD_IMAGES (paths split
// at ':'), which stand in for drives.
std::vector<DriveEntry> drives();
// nullptr when the drive or image cannot be opened.
std::unique_ptr<Drive> openDrive(const QString &path);

// Reads one audio track from start to end in whole blocks, a few retries per block, then an
// error. No error correction beyond the retries: the correcting reads can spin for good on a
// damaged disc.
class TrackReader
{
public:
    static constexpr int kBlockSectors = 8;
    static constexpr int kReadAttempts = 3;

    TrackReader(Drive &drive, const Track &track);

    // Bytes placed in `buffer` (up to `maxBytes`), 0 at the end of the track, -1 on a read
    // failure (until the next seek) or a track that cannot be read (data, broken length).
    std::int64_t read(char *buffer, std::int64_t maxBytes);
    bool seek(std::int64_t bytePosition);
    std::int64_t position() const { return m_position; }
    std::int64_t length() const { return m_track.bytes(); }
    bool failed() const { return m_failed; }

private:
    bool fillBlock();

    Drive &m_drive;
    Track m_track;
    std::vector<char> m_block;
    std::int64_t m_blockStart = 0; // byte position of m_block's first byte
    std::int64_t m_position = 0;
    bool m_failed = false;
};

// An audio track as a sample source of the audio library: 16-bit stereo at 44100 Hz, read from
// `drive`, which the source owns (a drive of its own, since the library reads it on its own
// thread). A track that cannot be read gives a source whose first read fails.
std::unique_ptr<audiolib::SampleSource> trackSource(std::unique_ptr<Drive> drive,
                                                    const Track &track);

} // namespace cd
