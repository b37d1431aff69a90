#include "panels/lr1/Lr1Commands.h"

#include "core/ComQueue.h"
#include "platform/richtext/Windows1252.h"

#include <QList>

namespace lr1 {

namespace {

struct Replacement
{
    char16_t character;
    unsigned char byte;
};

// The panel's own code points for the letters its font has; "§" and "´" become the nearest
// signs it shows.
constexpr Replacement kDisplayCharset[] = {
    {u'Ä', 142}, {u'Ö', 153}, {u'Ü', 154}, {u'ä', 132}, {u'ö', 148}, {u'ü', 129},
    {u'§', 36},  {u'´', 39},  {u'ß', 225}, {u'é', 130}, {u'â', 131}, {u'à', 133},
    {u'ç', 135}, {u'ê', 136}, {u'è', 138}, {u'ô', 147}, {u'ò', 149}, {u'û', 150},
    {u'ù', 151}, {u'á', 160}, {u'ó', 162}, {u'ú', 163},
};

QByteArray number(int value)
{
    return QByteArray::number(value);
}

} // namespace

QByteArray EA9710ConvertToDisplayCharset(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const Replacement *hit = nullptr;
        for (const Replacement &r : kDisplayCharset) {
            if (r.character == c) {
                hit = &r;
                break;
            }
        }
        if (hit)
            bytes.append(char(hit->byte));
        else
            bytes.append(char(windows1252Byte(c).value_or('?')));
    }
    return bytes;
}

void send(const QByteArray &command, int delay)
{
    // The queue holds one character per byte: Latin-1 maps the 256 byte values one to one.
    AddToComQueue(QString::fromLatin1(command + '\r'), std::int16_t(delay));
}

QByteArray controller(const QByteArray &text)
{
    return QByteArray("\x1b\x1b") + text;
}

QByteArray font(int n)
{
    return controller("F" + number(n) + ",3");
}

QByteArray clearScreen()
{
    return QByteArrayLiteral("DL");
}

QByteArray text(int x, int y, const QByteArray &bytes)
{
    return "Z" + number(x) + ',' + number(y) + ',' + bytes;
}

QByteArray rect(char command, int x1, int y1, int x2, int y2)
{
    return QByteArray(1, command) + number(x1) + ',' + number(y1) + ',' + number(x2) + ','
           + number(y2);
}

QByteArray framedBox(int x1, int y1, int x2, int y2, int style)
{
    return rect('N', x1, y1, x2, y2) + ',' + number(style);
}

QByteArray copy(int x1, int y1, int x2, int y2, int xd, int yd)
{
    return rect('C', x1, y1, x2, y2) + ',' + number(xd) + ',' + number(yd);
}

QByteArray lineWidth(int w, int h)
{
    return "Q" + number(w) + ',' + number(h);
}

QByteArray drawMode(int mode)
{
    return "V" + number(mode);
}

QByteArray textMode(int mode)
{
    return "M" + number(mode);
}

QByteArray fitField(const QByteArray &bytes, int width)
{
    if (bytes.size() > width)
        return bytes.left(width - 1) + '~';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

} // namespace lr1
