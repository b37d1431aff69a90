#include "panels/PanelText.h"

#include "core/PanelBytes.h"
#include "panels/ComQueue.h"
#include "platform/richtext/Windows1252.h"

#include <QList>

#include <optional>

namespace panels {

namespace {

struct Replacement
{
    char16_t character;
    unsigned char byte;
};

// The letters both panels' fonts have at their code page 437 points.
constexpr Replacement kLetters[] = {
    {u'Ä', 0x8E}, {u'Ö', 0x99}, {u'Ü', 0x9A}, {u'ä', 0x84}, {u'ö', 0x94}, {u'ü', 0x81},
    {u'ß', 0xE1}, {u'é', 0x82}, {u'â', 0x83}, {u'à', 0x85}, {u'ç', 0x87}, {u'ê', 0x88},
    {u'è', 0x8A}, {u'ô', 0x93}, {u'ò', 0x95}, {u'û', 0x96}, {u'ù', 0x97}, {u'á', 0xA0},
    {u'ó', 0xA2}, {u'ú', 0xA3},
};

// The two signs the fonts lack, as the nearest ones they show.
constexpr Replacement kSigns[] = {{u'§', '$'}, {u'´', '\''}};

template <std::size_t N>
std::optional<char> lookUp(const Replacement (&table)[N], char32_t c)
{
    for (const Replacement &r : table) {
        if (r.character == c)
            return char(r.byte);
    }
    return std::nullopt;
}

} // namespace

QByteArray convertToDisplayCharset(const QString &text, Signs signs)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        std::optional<char> b = lookUp(kLetters, c);
        if (!b && signs == Signs::Ascii)
            b = lookUp(kSigns, c);
        bytes.append(panelTextByte(b ? *b : char(windows1252Byte(c).value_or('?'))));
    }
    return bytes;
}

QByteArray fitField(const QByteArray &bytes, int width)
{
    if (bytes.size() > width)
        return bytes.left(width - 1) + '~';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

void queueBytes(const QByteArray &bytes, int delay)
{
    if (bytes.isEmpty())
        return;
    // The queue holds one character per byte: Latin-1 maps the 256 byte values one to one.
    AddToComQueue(QString::fromLatin1(bytes), std::int16_t(delay));
}

} // namespace panels
