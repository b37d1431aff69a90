#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace files {
class ReplacingFile;
}

// The one way the program replaces a file of its own or of the operator's (settings, playlists,
// layouts, logs, scripts, site and recent lists): the new bytes are written beside it, synced
// and renamed over it only when every step worked, so a full disk leaves the older file whole.

// The report of a file that could not be replaced: 61 when the disk, the quota or the file-size
// limit is full, 75 for any other reason; the text names the file and gives the system's reason.
RunError replaceError(const files::ReplacingFile &file);
// The bytes become the whole file at path (a link at the name is followed), or nothing changes.
Result<> replaceFileContents(const QString &path, const QByteArray &bytes);
