#include "platform/ftp/Ftp.h"

#include <QRegularExpression>

namespace ftp {

namespace {

// The fallback name scan: from the end, a blank preceded by a character below "A" (digit,
// ":", "-", blank) starts the name; none found, the name is the line from its second character.
QString scannedName(const QString &line)
{
    for (qsizetype i = line.size() - 1; i >= 1; --i) {
        if (line[i] == u' ' && line[i - 1].unicode() < u'A')
            return line.mid(i + 1);
        if (line[i] == u' ')
            --i; // the character before this blank is passed over with it
    }
    return line.mid(1);
}

// permissions, links, owner, [group,] size, month day time-or-year, then the name.
const QRegularExpression &unixFields()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^[-a-zA-Z]\S{9}\S*\s+\d+\s+\S+(?:\s+\S+)?\s+\d+\s+\S{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4}) (.+)$)"));
    return re;
}

QString fieldName(const QString &line)
{
    const QRegularExpressionMatch m = unixFields().match(line);
    if (!m.hasMatch())
        return scannedName(line);
    QString name = m.captured(1);
    // A link shows its target after " -> "; the entry is the link's own name.
    if (line.startsWith(u'l')) {
        const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
        if (arrow > 0)
            name.truncate(arrow);
    }
    return name;
}

Icon kindOf(const QString &line, QChar kindChar)
{
    if (kindChar == u'd')
        return Icon::Folder;
    return line.right(4).toLower() == u".wav" ? Icon::Sound : Icon::Other;
}

} // namespace

QString systemType(const QString &systReply)
{
    QString type = QStringLiteral("-");
    if (systReply.contains(u"UNIX", Qt::CaseInsensitive))
        type = QStringLiteral("Unix");
    if (systReply.contains(u"Windows_NT", Qt::CaseInsensitive))
        type = QStringLiteral("Microsoft NT");
    if (systReply.contains(u"OS/9", Qt::CaseInsensitive) || type == u"-")
        type = QStringLiteral("OS/9");
    return type;
}

ParsedLine parseListLine(const QString &systemType, QString line)
{
    if (line.endsWith(QStringLiteral("\r\n")))
        line.chop(2);
    ParsedLine out;
    Entry e;
    if (systemType == u"Unix") {
        if (line.startsWith(u"total") || line.isEmpty())
            return out;
        const QChar k = line[0];
        e.icon = k == u'd' ? Icon::Folder : k == u't' ? Icon::None : kindOf(line, k);
        e.name = fieldName(line);
    } else if (systemType == u"Microsoft NT") {
        if (line.isEmpty())
            return out;
        e.icon = kindOf(line, line[0]);
        e.name = fieldName(line);
        e.size = line.mid(30, 15);
        e.date = line.mid(46, 12);
    } else if (systemType == u"OS/9") {
        if (line.contains(u"Directory") || line.contains(u"Owner") || line.contains(u"-------"))
            return out;
        e.icon = kindOf(line, line.size() > 26 ? line[26] : QChar());
        const qsizetype blank = line.lastIndexOf(u' ');
        e.name = blank >= 0 ? line.mid(blank + 1) : line;
        e.size = line.mid(43, 9);
        e.date = line.mid(10, 8);
    } else {
        return out;
    }
    if (!isSafeFileName(e.name)) {
        out.refusedName = e.name;
        return out;
    }
    out.entry = e;
    return out;
}

} // namespace ftp
