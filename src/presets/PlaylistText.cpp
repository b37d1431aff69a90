/*
 * Converts between the playlist's lines and the file's bytes. playlistFileBytes turns any CR or LF
 * inside a line into a blank and ends each line with CR LF. It writes Windows-1252 when
 * fitsWindows1252 finds every code point encodable, else UTF-8 behind the byte-order mark.
 * playlistFileText picks its decoder by that same mark.
 */
#include "presets/PlaylistText.h"

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool fitsWindows1252(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        if (!windows1252Byte(c))
            return false;
    }
    return true;
}

} // namespace

QByteArray playlistFileBytes(const QStringList &lines)
{
    QString text;
    for (QString line : lines) {
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += line;
        text += QLatin1String("\r\n");
    }
    if (fitsWindows1252(text))
        return encodeWindows1252(text);
    return kUtf8Mark + text.toUtf8();
}

QString playlistFileText(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    return decodeWindows1252(bytes);
}

// With format 'g' and precision 7, 80 gives "80" and 0.001f gives "0.001"; larger or smaller
// magnitudes may come out in exponent form.
QString singleLine(float value)
{
    // Zero of either sign is "0"; the Windows conversion never wrote "-0".
    if (value == 0.0f)
        return QStringLiteral("0");
    return QString::number(double(value), 'g', 7);
}
