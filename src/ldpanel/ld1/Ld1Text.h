#pragma once

#include <QByteArray>
#include <QString>

// The LD-1 panel's text: one byte per character, from the start of a write to the wire.
namespace ld1 {

// The one text-to-bytes step for names and other texts that may hold accented letters: the
// panel's own codes for the 34 letters its character set shares with ours, every other
// character as its Windows-1252 byte, and one "?" for a character neither holds and for a
// control character (the panel's commands begin with those), so a text keeps its width.
QByteArray DM500ConvertText(const QString &text);

// A fixed text of the panel (context "ld1::Panel") in the operator's language, in the panel's
// character set.
QByteArray said(const char *english, const char *disambiguation = nullptr);
// Whether the translation gave the text another wording (its place may differ then).
bool translated(const char *english);

// A run of one code (box-drawing characters, the selection mark).
inline QByteArray codes(unsigned char code, int count = 1)
{
    return QByteArray(count, char(code));
}

// Commands of the panel.
inline constexpr char kClearScreen = '\x0C';
inline constexpr unsigned char kMark = 232;

} // namespace ld1
