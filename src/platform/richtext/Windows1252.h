#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows-1252, the code page of the playlist files and of rich text written on Windows.
// The five bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character and keep the C1 code point
// of the same number, as the Windows conversion does.

// The character of one byte.
char16_t windows1252Char(unsigned char byte);
// The byte of one character, or nothing when the code page cannot hold it.
std::optional<unsigned char> windows1252Byte(char32_t c);

// Characters the code page cannot hold become "?".
QByteArray encodeWindows1252(const QString &text);
QString decodeWindows1252(const QByteArray &bytes);
// Text a Windows program or this one wrote: UTF-8 (a leading byte-order mark dropped) when the
// bytes are valid UTF-8, else Windows-1252.
QString decodeUtf8OrWindows1252(QByteArray bytes);
