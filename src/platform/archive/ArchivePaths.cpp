/*
 * Checks path text taken from archives for control characters, finds a path's last part, and
 * judges whether an original path is absolute and free of dot parts.
 */
#include "platform/archive/ArchivePaths.h"

#include <QRegularExpression>

namespace archive {

// Counts the C0 controls, DEL and the C1 range 0x80 to 0x9F.
bool hasControlCharacter(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            return true;
    }
    return false;
}

// Cuts at whichever separator comes last; with neither, lastIndexOf gives -1 and the whole text is
// kept. For example, "a/b\c.wav" gives "c.wav".
QString lastPathPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')),
                                   path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

namespace {

bool isDotPart(const QString &part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

} // namespace

// A drive letter is reported before any other check. "/music/a.wav" is Safe, "/music/" is Unsafe
// for its empty last part, and "/a/../b" is Unsafe.
OriginalPath checkOriginalPath(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(path).hasMatch())
        return OriginalPath::DriveLetter;
    if (!path.startsWith(QLatin1Char('/')) || hasControlCharacter(path))
        return OriginalPath::Unsafe;
    // A backslash is an ordinary character here, but "..\" would climb on the machine the
    // archive came from and reads as a trick: both count as separators.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators);
    for (const QString &part : parts) {
        if (isDotPart(part))
            return OriginalPath::Unsafe;
    }
    if (parts.last().isEmpty())
        return OriginalPath::Unsafe;
    return OriginalPath::Safe;
}

// Keeps only the last part, so "x/../y.wav" gives "y.wav", and refuses that part when it is empty,
// a dot part or holds a control character.
std::optional<QString> memberFileName(const QString &memberName)
{
    const QString part = lastPathPart(memberName);
    if (part.isEmpty() || isDotPart(part) || hasControlCharacter(part))
        return std::nullopt;
    return part;
}

} // namespace archive
