#include "presets/PlaylistText.h"

QByteArray playlistFileBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes.append(encodeWindows1252(line));
        bytes.append("\r\n");
    }
    return bytes;
}

QString singleLine(float value)
{
    // Zero of either sign is "0"; the Windows conversion never wrote "-0".
    if (value == 0.0f)
        return QStringLiteral("0");
    return QString::number(double(value), 'g', 7);
}
