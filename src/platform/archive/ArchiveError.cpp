/*
 * Maps errno values onto the program's run-time error numbers: missing paths to 53, a full disk or
 * quota to 61, denied access to 70, and anything else to 75, with the system's message added after
 * the caller's text.
 */
#include "platform/archive/Archive.h"

#include <cerrno>
#include <cstring>

namespace archive {

int numberForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return kFileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kPermissionDenied;
    default:
        return kPathFileAccessError;
    }
}

Error errorFromErrno(int err, const QString &what)
{
    return {numberForErrno(err), what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err))};
}

} // namespace archive
