#pragma once

#include "platform/richtext/Windows1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text form of the playlist file: one value a line, lines ended by CR LF, one byte per
// character in Windows-1252 (what the Windows program wrote) unless a text needs more, truth
// values "-1" / "0", single-precision values with at most seven significant digits and "." as
// decimal point.

// The file's bytes for these lines, each ended by CR LF: Windows-1252 when every character
// fits, so stored shows stay as they were; otherwise UTF-8 behind a byte-order mark, so no
// character is lost. A line break inside a line would end it early: it becomes a blank.
QByteArray playlistFileBytes(const QStringList &lines);
// The text of a file's bytes: UTF-8 when they open with the byte-order mark (which is not part
// of the text), otherwise Windows-1252.
QString playlistFileText(const QByteArray &bytes);

inline QString truthLine(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// A single-precision value as the file writes it: "80", "0.001", "-10".
QString singleLine(float value);
