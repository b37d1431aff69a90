/*
 * Rips one CD track into a WAV file. A 44-byte PCM header with zero sizes is written first, then
 * the drive's data block by block, and the header is rewritten with the real sizes before the file
 * is committed. DoorLock keeps the tray locked for the whole call. CdExtractProgress carries the
 * byte count out and the stop request in, and the stop is checked once per block. Every failure
 * cancels the replacing file instead of committing it.
 */
#include "tools/CdExtract.h"

#include "core/Helpers.h"
#include "platform/cd/Cd.h"
#include "platform/files/ReplacingFile.h"

#include <QtEndian>

#include <cmath>
#include <vector>

namespace tools {
namespace {

// Writes value little-endian at byte offset at, so the caller must keep at + 2 inside bytes (at +
// 4 for put32).
void put16(QByteArray &bytes, int at, std::uint16_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray &bytes, int at, std::uint32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Unlocks the door on every way out of an extraction.
class DoorLock
{
public:
    explicit DoorLock(cd::Drive &drive)
        : m_drive(drive)
    {
        m_drive.lock();
    }
    ~DoorLock() { m_drive.unlock(); }
    DoorLock(const DoorLock &) = delete;
    DoorLock &operator=(const DoorLock &) = delete;

private:
    cd::Drive &m_drive;
};

} // namespace

QByteArray wavHeader(int channels, int sampleRate, int bitsPerSample, std::uint32_t dataBytes)
{
    QByteArray h(44, '\0');
    // For CD audio, 2 channels of 16 bits give 4 bytes per frame and a byte rate of 4 * 44100 =
    // 176400.
    const int blockAlign = int(std::nearbyint(channels * bitsPerSample / 8.0));
    h.replace(0, 4, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(h, 4, dataBytes + 36);
    h.replace(8, 4, "WAVE");
    h.replace(12, 4, "fmt ");
    put32(h, 16, 16);
    put16(h, 20, 1);
    put16(h, 22, std::uint16_t(channels));
    put32(h, 24, std::uint32_t(sampleRate));
    put32(h, 28, std::uint32_t(blockAlign * sampleRate));
    put16(h, 32, std::uint16_t(blockAlign));
    put16(h, 34, std::uint16_t(bitsPerSample));
    h.replace(36, 4, "data");
    put32(h, 40, dataBytes);
    return h;
}

QString cdRipFileName(const QString &chosenPath)
{
    QString name = SoundNameFromPath(chosenPath);
    if (!name.toLower().contains(QLatin1String(".wav")))
        name += QLatin1String(".wav");
    return name;
}

QString cdTrackFileName(int trackNumber)
{
    return QStringLiteral("TRACK %1.WAV").arg(trackNumber);
}

CdExtractResult extractTrackToWav(cd::Drive &drive, const cd::Track &track, const QString &fileName,
                                  CdExtractProgress &progress)
{
    CdExtractResult result;
    progress.position = 0;
    // Declared before the reader and the file, so it is destroyed after both and the door unlocks
    // only once they are gone.
    DoorLock door(drive);
    cd::TrackReader reader(drive, track);
    if (reader.failed()) {
        result.error = QStringLiteral("Track %1 cannot be read").arg(track.number);
        return result;
    }

    // Written beside the target and renamed over it only on commit (a link at the name is
    // refused, never written through); dropped uncommitted, the written file goes.
    files::ReplacingFile file(fileName);
    // Records the file's error, cancels the file so the target stays untouched, and hands back the
    // result for an early return.
    const auto writeFailed = [&] {
        result.outcome = CdExtractOutcome::WriteFailed;
        result.error = file.errorString();
        file.cancel();
        return result;
    };
    // CD audio: 2 channels of 16 bits at 44100 Hz; the sizes stay 0 until the end.
    QByteArray header = wavHeader(2, 44100, 16, 0);
    // wavHeader put 0 + 36 here; zeroing it leaves both size fields at 0 until the final header is
    // written.
    put32(header, 4, 0);
    if (!file.open() || !file.write(header))
        return writeFailed();

    std::vector<char> buffer(kCdReadBufferBytes);
    std::int64_t written = 0;
    bool stopped = false;
    for (;;) {
        const std::int64_t n = reader.read(buffer.data(), kCdReadBufferBytes);
        // A failed read keeps the default outcome, ReadFailed.
        if (n < 0) {
            result.error = QStringLiteral("Read error in track %1 at byte %2")
                               .arg(track.number)
                               .arg(reader.position());
            file.cancel();
            return result;
        }
        if (n == 0)
            break;
        if (!file.write(buffer.data(), std::size_t(n)))
            return writeFailed();
        written += n;
        progress.position = written;
        if (progress.stop) {
            // A stop that lands on the last block still counts as Finished, since the reader
            // reached the track's end.
            stopped = reader.position() < reader.length();
            break;
        }
    }

    // The sizes are the bytes actually in the file, whatever the reader's position says.
    if (written > std::int64_t(UINT32_MAX - 36))
        return writeFailed();
    // Beyond UINT32_MAX - 36 data bytes the RIFF size would not fit in 32 bits, so such a track
    // ends as WriteFailed.
    const QByteArray finalHeader = wavHeader(2, 44100, 16, std::uint32_t(written));
    // The seek back to 0 rewrites only the 44 header bytes, and commit comes last, so a failed
    // rewrite never replaces the target.
    if (!file.seek(0) || !file.write(finalHeader) || !file.commit())
        return writeFailed();
    result.outcome = stopped ? CdExtractOutcome::Stopped : CdExtractOutcome::Finished;
    result.dataBytes = written;
    return result;
}

} // namespace tools
