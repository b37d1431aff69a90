#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A BIN/CUE image written from generated samples, read by the real libcdio backend as a drive.
struct CdImageTrack
{
    bool audio = true;
    int sectors = 75; // one second of audio
};

struct CdImage
{
    QString cue;
    QString bin;
    std::vector<QByteArray> tracks; // each track's bytes as written (before any cut)
};

// Writes name.bin and name.cue into `folder`. With `keepBytes` >= 0 the bin is cut to that many
// bytes while the cue still names every track (a damaged copy).
CdImage writeCdImage(const QString &folder, const QString &name,
                     const std::vector<CdImageTrack> &tracks, qint64 keepBytes = -1);

// A disc whose track table cannot be read: name.bin holds a second of audio, name.cue names
// the file but has lost every track entry.
CdImage writeCdImageWithoutTable(const QString &folder, const QString &name);
