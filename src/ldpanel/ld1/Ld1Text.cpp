#include "ldpanel/ld1/Ld1Text.h"

#include "core/PanelBytes.h"
#include "platform/richtext/Windows1252.h"

#include <QCoreApplication>

#include <QList>

#include <array>
#include <utility>

namespace ld1 {

namespace {

// The letters the panel's character set holds at codes other than their Windows-1252 bytes.
constexpr std::array<std::pair<char16_t, unsigned char>, 34> kPanelLetters{{
    {u'Ç', 128}, {u'ü', 129}, {u'é', 130}, {u'â', 131}, {u'ä', 132}, {u'à', 133},
    {u'å', 134}, {u'ç', 135}, {u'ê', 136}, {u'ë', 137}, {u'è', 138}, {u'ï', 139},
    {u'î', 140}, {u'ì', 141}, {u'Ä', 142}, {u'Å', 143}, {u'É', 144}, {u'æ', 145},
    {u'Æ', 146}, {u'ô', 147}, {u'ö', 148}, {u'ò', 149}, {u'û', 150}, {u'ù', 151},
    {u'ÿ', 152}, {u'Ö', 153}, {u'Ü', 154}, {u'á', 160}, {u'í', 161}, {u'ó', 162},
    {u'ú', 163}, {u'ñ', 164}, {u'Ñ', 165}, {u'ß', 225},
}};

unsigned char panelByte(char32_t c)
{
    if (c < 128)
        return static_cast<unsigned char>(panelTextByte(char(c)));
    for (const auto &[letter, code] : kPanelLetters) {
        if (letter == c)
            return code;
    }
    return windows1252Byte(c).value_or('?');
}

} // namespace

QByteArray DM500ConvertText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // Code points, not UTF-16 units: a character beyond the basic plane is still one cell.
    for (const char32_t c : text.toUcs4())
        out.append(char(panelByte(c)));
    return out;
}

QByteArray said(const char *english, const char *disambiguation)
{
    return DM500ConvertText(QCoreApplication::translate("ld1::Panel", english, disambiguation));
}

bool translated(const char *english)
{
    return QCoreApplication::translate("ld1::Panel", english) != QLatin1String(english);
}

} // namespace ld1
