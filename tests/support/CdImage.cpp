/*
 * Writes BIN/CUE disc images from generated bytes. Each track gets its own pseudo-random sectors,
 * and the cue lists every track with its start in minutes, seconds and frames. The bin may be cut
 * short after the cue is built, so the cue still names tracks that lie past the cut.
 */
#include "support/CdImage.h"

#include "support/TestEnv.h"

#include <QDir>

namespace {

constexpr int kSectorBytes = 2352;

QByteArray generatedSectors(int track, int sectors)
{
    // A different pseudo-random stream per track, so a byte from the wrong place never matches.
    QByteArray bytes(qsizetype(sectors) * kSectorBytes, Qt::Uninitialized);
    // The seed differs per track, and each byte is the top 8 bits of a linear congruential step.
    quint32 state = 0x9e3779b9u * quint32(track + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QString msf(qint64 sector)
{
    // 75 sectors a second, so sector 4575 is 01:01:00 and sector 74 is 00:00:74.
    return QStringLiteral("%1:%2:%3")
        .arg(sector / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(sector % 75, 2, 10, QLatin1Char('0'));
}

} // namespace

CdImage writeCdImage(const QString &folder, const QString &name,
                     const std::vector<CdImageTrack> &tracks, qint64 keepBytes)
{
    CdImage image;
    image.bin = QDir(folder).filePath(name + QLatin1String(".bin"));
    image.cue = QDir(folder).filePath(name + QLatin1String(".cue"));
    QByteArray bin;
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // A track starts where the bytes written so far end, counted in whole sectors.
        const qint64 start = bin.size() / kSectorBytes;
        cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(int(i) + 1, 2, 10, QLatin1Char('0'))
                   .arg(tracks[i].audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"))
                   .arg(msf(start));
        image.tracks.push_back(generatedSectors(int(i), tracks[i].sectors));
        bin += image.tracks.back();
    }
    // The cut comes after image.tracks is filled, so those still hold every byte.
    if (keepBytes >= 0)
        bin.truncate(keepBytes);
    writeFileBytes(image.bin, bin);
    writeFileBytes(image.cue, cue.toUtf8());
    return image;
}

CdImage writeCdImageWithoutTable(const QString &folder, const QString &name)
{
    CdImage image = writeCdImage(folder, name, {{true, 75}});
    // The cue is rewritten with the FILE line alone, and tracks is cleared to match.
    writeFileBytes(image.cue, QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name).toUtf8());
    image.tracks.clear();
    return image;
}
