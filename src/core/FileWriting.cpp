/*
 * Replaces a file's bytes in one call, following a link at the name, and turns a failed replace
 * into a run error. Errors about space or size give 61; any other error gives 75.
 */
#include "core/FileWriting.h"

#include "platform/files/ReplacingFile.h"

#include <cerrno>

RunError replaceError(const files::ReplacingFile &file)
{
    switch (file.errorNumber()) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {61, file.errorString()};
    default:
        return {75, file.errorString()};
    }
}

Result<> replaceFileContents(const QString &path, const QByteArray &bytes)
{
    files::ReplacingFile file(path, files::ReplacingFile::Links::Follow);
    // On failure, the file object still holds the system error number that replaceError reads.
    if (file.replaceWith(bytes))
        return {};
    return replaceError(file);
}
