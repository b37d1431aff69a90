#pragma once

#include <QString>

#include <optional>

namespace archive {

// What an archive may say about where its files go. Archives come from anywhere, so a name or
// path read from one is checked before it is ever used as a path.

enum class OriginalPath {
    Safe,        // absolute, no "." or ".." parts, no control characters, ends in a file name
    DriveLetter, // "C:\Show\Bell.wav": a folder of the machine the archive was made on
    Unsafe,
};

OriginalPath checkOriginalPath(const QString &path);

// The member name's last part (split at "/" and "\"), or nothing when that part is empty, "."
// or "..", or holds a control character.
std::optional<QString> memberFileName(const QString &memberName);

// The part of a path after its last "/" or "\".
QString lastPathPart(const QString &path);

bool hasControlCharacter(const QString &text);

} // namespace archive
