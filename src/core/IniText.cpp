/*
 * Turns named sections of keys and values into settings text in the INI form QSettings reads, and
 * reads the key names back out of such text in the order the text lists them. iniFileBytes spells
 * each header and key through iniEscapedKey and each value through appendValue, which hands text
 * to appendEscaped. iniKeyOrder undoes the key spelling with iniUnescapedKey, and the functions
 * share no state.
 */
#include "core/IniText.h"

#include "platform/richtext/HexDigit.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A text value; in a byte array (useUtf8 false) every character past 0x7E is a \x escape.
void appendEscaped(QByteArray &out, const QString &text, bool useUtf8)
{
    // Where this value begins in out, so the quoting below wraps only this value and not what the
    // caller wrote before it.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // Set after a \0 or \x escape, and it stays set while hex digits keep following, so \0 then 1
    // then 2 is written as \0\x31\x32.
    bool escapeNextIfHex = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        // A hex digit after a \x escape would be read as part of it.
        if (escapeNextIfHex && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            // Control characters are always escaped, and so is everything from 0x7F up when the
            // output is bytes rather than UTF-8; the digits come out lowercase, so 0x7F becomes
            // \x7f.
            if (c <= 0x1F || (c >= 0x7F && !useUtf8)) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                escapeNextIfHex = true;
            } else if (c < 0x80) {
                out += char(c);
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                       text.at(i + 1).isLowSurrogate()) {
                // A surrogate pair is converted as one character so its UTF-8 is one four-byte
                // sequence, and the loop then skips the low half.
                out += text.mid(i, 2).toUtf8();
                ++i;
            } else {
                out += QString(QChar(c)).toUtf8();
            }
        }
    }
    // Blanks at either end would be trimmed by the reader.
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Byte arrays are written as @ByteArray(...) with each byte read as Latin-1 and escaped without
// UTF-8, string lists as their items, and anything else through toString().
void appendValue(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        out += "@Invalid()";
        return;
    case QMetaType::QByteArray:
        appendEscaped(out,
                      QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) +
                          QLatin1Char(')'),
                      false);
        return;
    case QMetaType::QStringList: {
        const QStringList items = value.toStringList();
        if (items.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            // Each item is escaped on its own, so an item holding a comma gets its own quotes
            // instead of splitting into two.
            appendValue(out, items.at(i));
        }
        return;
    }
    default: {
        // A text that starts with @ is marked so it is not read as a typed value.
        const QString text = value.toString();
        appendEscaped(out, text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text,
                      true);
    }
    }
}

} // namespace

// Letters, digits, _ - and . pass as they are, / becomes a backslash, a code up to 0xFF becomes
// %XX in uppercase hex (a blank is %20), and a larger one becomes %U with four hex digits (0x1234
// is %U1234).
QByteArray iniEscapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c / 16];
            out += kHex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// %U takes up to four following hex digits and stops early at a non-digit; %XX needs both digits
// to be hex; any other byte, including a % that fits neither form, is kept as a Latin-1 character.
QString iniUnescapedKey(const QByteArray &key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key.at(i);
        if (c == '\\') {
            out += QLatin1Char('/');
        } else if (c == '%' && i + 2 < key.size() && key.at(i + 1) == 'U') {
            int code = 0;
            qsizetype j = i + 2;
            for (; j < key.size() && j < i + 6 && hexDigitValue(key.at(j)) >= 0; ++j)
                code = code * 16 + hexDigitValue(key.at(j));
            out += QChar(char16_t(code));
            i = j - 1;
        } else if (c == '%' && i + 2 < key.size() && hexDigitValue(key.at(i + 1)) >= 0 &&
                   hexDigitValue(key.at(i + 2)) >= 0) {
            out +=
                QChar(char16_t(hexDigitValue(key.at(i + 1)) * 16 + hexDigitValue(key.at(i + 2))));
            i += 2;
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

QByteArray iniFileBytes(const QList<IniSection> &sections)
{
    QByteArray out;
    for (const IniSection &section : sections) {
        // A section with no entries writes no header at all.
        if (section.entries.isEmpty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        QByteArray name = iniEscapedKey(section.name);
        // The reader takes [General] for the keys outside any section.
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%');
        out += '[' + name + "]\n";
        for (const auto &[key, value] : section.entries) {
            out += iniEscapedKey(key) + '=';
            appendValue(out, value);
            out += '\n';
        }
    }
    return out;
}

QStringList iniKeyOrder(const QByteArray &text)
{
    QStringList keys;
    QString section;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // Every line is trimmed first, so indented comments and headers count too.
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = line.mid(1, line.size() - 2).trimmed();
            section = name.compare("general", Qt::CaseInsensitive) == 0 ? QString()
                                                                        : iniUnescapedKey(name);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line with no = or with nothing before it names no key.
        if (equals <= 0)
            continue;
        const QString key = iniUnescapedKey(line.left(equals).trimmed());
        // A key that appears twice is listed twice, once for each place.
        keys << (section.isEmpty() ? key : section + QLatin1Char('/') + key);
    }
    return keys;
}
