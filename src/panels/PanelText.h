#pragma once

#include <QByteArray>
#include <QString>

// What both remote panels share on the way out: their character set, fitted list fields and
// the send queue, which carries one character per byte. UI thread only.
namespace panels {

// The sound-list signs: "§" and "´" become "$" and "'" (the LR-1, and the LR-2's sound list),
// or pass as their own bytes.
enum class Signs { Ascii, Own };

// The panels' one text encoder: the letters their fonts hold at code page 437 points, every
// other character as its Windows-1252 byte, "?" where that has none and for a control
// character, which the panels would take as a command.
QByteArray convertToDisplayCharset(const QString &text, Signs signs);

// A text fitted to a field of width bytes: shorter ones padded with blanks, longer ones cut
// to width - 1 followed by "~".
QByteArray fitField(const QByteArray &bytes, int width);

// One send-queue entry holding these bytes, with the pause (ms) that follows it on the wire.
// Nothing is queued for no bytes: an empty entry would end the queue.
void queueBytes(const QByteArray &bytes, int delay = 0);

} // namespace panels
