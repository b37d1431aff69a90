#pragma once

#include "core/ChannelModel.h"
#include "platform/archive/Archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace archive {
class Reader;
}

// The backup archive of a show: one stored member per file, named without its folder, and as
// the last member "PathInfo.txt", the path list: each member's source path on its own line (the
// line of member k is line k + 1), then "~".

inline constexpr const char *kPathListName = "PathInfo.txt";
// A path list longer than this is not one of ours.
inline constexpr std::uint64_t kPathListCap = 16u << 20;

// The path list's bytes: lines ended by CR LF, Windows-1252 when every path fits, else UTF-8
// behind a byte-order mark (the playlist file's rule).
QByteArray pathListBytes(const QStringList &paths);

// The archive's path list, one path for each member before it, or why there is none: the last
// member must hold exactly count - 1 lines and then "~".
std::variant<QStringList, archive::Error> readPathList(const archive::Reader &reader);

// Where a member goes when restored to its source folder: the path list line itself when it is
// an absolute path of this machine. A drive-letter path of the machine the backup was made on
// gives the folder for the "Directory Error" message; anything else is refused.
struct RestoreTarget
{
    enum Kind { File, MissingFolder, Unsafe } kind = Unsafe;
    QString path;   // File: the file to write
    QString folder; // the folder of the file (MissingFolder: the one that does not exist)
};
RestoreTarget originalTarget(const QString &pathListLine);

// Where a member goes when restored to another folder: the folder + the last part of the member
// name; nothing when that part cannot name a file in the folder.
std::optional<QString> otherFolderTarget(const QString &folder, const QString &memberName);

// Free space before any write: the first folder whose volume cannot hold the files meant for it
// (sizes summed per volume), or nothing when all fit. available(folder) gives a volume's free
// bytes (the real one reads the file system; tests fake it).
struct PlannedFile
{
    QString folder;
    std::uint64_t size = 0;
};
using FreeBytes = std::function<std::optional<std::uint64_t>(const QString &folder)>;
std::optional<QString> folderWithoutSpace(const QList<PlannedFile> &files,
                                          const FreeBytes &available);
std::optional<std::uint64_t> freeBytesOnVolume(const QString &folder);

// Relinks a playlist restored to newFolder: every line that, without its leading and trailing
// blanks, equals a path of the path list becomes newFolder + the part of that path after its
// last "\" or "/"; every other line is written back unchanged. The new playlist is written in
// full beside the old one first; only then does the old one become name + "_old" (an older
// "_old" is replaced) and the new one take its name, so a failed write leaves the playlist as
// it was.
std::optional<archive::Error> relinkPlaylist(const QString &playlistPath,
                                             const QStringList &pathList,
                                             const QString &newFolder);

// The files of a show for a backup: the playlist first (when there is one), then every sound
// row (column 0, the path as the playlist stores it) in channel order, skipping rows shown in
// red (the sound did not load), empty rows and paths already listed (exact case). The red rows'
// paths are kept apart, once each, so the operator learns what the backup leaves out.
struct ShowFiles
{
    QStringList files;
    QStringList leftOut;
};
ShowFiles showFiles(const QString &playlistPath, const QList<QList<SoundRow>> &channels);

// The archive's file name: ".lfa" appended unless the name holds it already (exact case,
// anywhere in the name, so "my.lfa.old" stays as it is).
QString archiveFileName(const QString &chosen);
