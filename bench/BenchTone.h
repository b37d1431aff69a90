#pragma once

// A steady stereo 16-bit tone at 44.1 kHz for the benchmarks' channels; a side given 0 is
// silent, so a recording can tell which channel it hears.

#include <QDataStream>
#include <QFile>
#include <QString>

inline QString writeTone(const QString &path, int seconds, qint16 left = 4000, qint16 right = 4000)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const int frames = 44100 * seconds;
    const quint32 bytes = quint32(frames * 4);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (int i = 0; i < frames; ++i)
        out << left << right;
    return path;
}
