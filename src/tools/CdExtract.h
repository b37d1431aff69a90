#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

namespace cd {
class Drive;
struct Track;
} // namespace cd

// Extraction of one CD track to a WAV file, the part that runs on the worker thread.
namespace tools {

// Bytes of the read buffer: one block between two looks at the stop flag.
constexpr int kCdReadBufferBytes = 20000;

// Shared between the worker and the UI thread: the UI reads the position on its tick and sets
// the stop flag; the worker reads the flag once per block.
struct CdExtractProgress
{
    std::atomic<std::int64_t> position{0}; // data bytes written so far
    std::atomic<bool> stop{false};
};

enum class CdExtractOutcome { Finished, Stopped, ReadFailed, WriteFailed };

struct CdExtractResult
{
    CdExtractOutcome outcome = CdExtractOutcome::ReadFailed;
    std::int64_t dataBytes = 0; // the data size written into the header
    QString error;              // what went wrong, for the error report
};

// The canonical 44-byte PCM header.
QByteArray wavHeader(int channels, int sampleRate, int bitsPerSample, std::uint32_t dataBytes);

// The name typed in the save dialog made into the file's name: the part after the last folder
// separator, a sound extension dropped, and ".wav" added unless the name holds it in any case.
QString cdRipFileName(const QString &chosenPath);
// "TRACK " + number + ".WAV".
QString cdTrackFileName(int trackNumber);

// Writes `track` to `fileName` as 16-bit stereo 44100 Hz WAV straight from the drive. The data
// go to a temporary file in the target folder, which replaces `fileName` only at the end or on
// a stop (with both sizes written); on a read or write failure it is deleted, so an older file
// of that name stays as it was. The door is locked while reading and unlocked on every way out.
// Runs on any one thread; `progress` is the only way in from outside.
CdExtractResult extractTrackToWav(cd::Drive &drive, const cd::Track &track, const QString &fileName,
                                  CdExtractProgress &progress);

} // namespace tools
