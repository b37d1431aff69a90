/*
 * Converts between Windows-1252 bytes and text: bytes outside 0x80 to 0x9F are the code point of
 * the same number, and bytes in that range are looked up in a table of 32. The reverse conversion
 * searches that table, and the string functions apply the single-character conversions to each
 * character.
 */
#include "platform/richtext/Windows1252.h"

#include <QList>
#include <QStringDecoder>

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::optional<unsigned char> windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // toUcs4 keeps a character beyond U+FFFF as one value, so it becomes one '?' rather than two.
    for (char32_t c : text.toUcs4())
        bytes.append(char(windows1252Byte(c).value_or('?')));
    return bytes;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    // One byte always gives exactly one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char b : bytes)
        *out++ = QChar(windows1252Char(static_cast<unsigned char>(b)));
    return text;
}

QString decodeUtf8OrWindows1252(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Any invalid sequence sends all the bytes, without the mark, to Windows-1252.
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}
