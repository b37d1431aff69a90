#pragma once

#include "platform/richtext/Windows1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text form of the playlist file: one value a line, lines ended by CR LF, one byte per
// character in Windows-1252 (what the Windows program wrote), truth values "-1" / "0",
// single-precision values with at most seven significant digits and "." as decimal point.

// The file's bytes for these lines, each ended by CR LF.
QByteArray playlistFileBytes(const QStringList &lines);

inline QString truthLine(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// A single-precision value as the file writes it: "80", "0.001", "-10".
QString singleLine(float value);
