/*
 * Builds and checks the pieces of a show backup and its restore: the path list stored as the
 * archive's last member, the destination of each restored member, a per-volume free-space check,
 * the relinking of a restored playlist, and the list of files a backup takes. Each function stands
 * alone; the backup and restore runs call them, with readPathList giving the lines that
 * originalTarget maps back to source paths and folderWithoutSpace checking the sizes planned for
 * them before any extraction.
 */
#include "tools/BackupFiles.h"

#include "platform/archive/ArchivePaths.h"
#include "platform/files/ReplacingFile.h"
#include "presets/PlaylistText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

QByteArray pathListBytes(const QStringList &paths)
{
    // The "~" end mark goes in as a last line of its own, so the reader can tell a complete list
    // from a cut one.
    return playlistFileBytes(paths + QStringList{QStringLiteral("~")});
}

std::variant<QStringList, archive::Error> readPathList(const archive::Reader &reader)
{
    // The path list itself counts as a member, so an archive with 2 files has count 3.
    const int count = reader.count();
    const archive::Error notOurs{archive::kPathFileAccessError,
                                 QStringLiteral("The archive holds no path list")};
    if (count < 1)
        return notOurs;
    QByteArray bytes;
    if (auto e = reader.read(count - 1, kPathListCap, bytes))
        return *e;
    QStringList lines = playlistFileText(bytes).split(QStringLiteral("\r\n"));
    // The end mark, then at most the line end after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // With count 3 the text must split into exactly "a", "b", "~"; one line more or less, or
    // another end mark, is refused.
    if (lines.size() != count || lines.last() != QLatin1String("~"))
        return notOurs;
    lines.removeLast();
    return lines;
}

RestoreTarget originalTarget(const QString &pathListLine)
{
    RestoreTarget target;
    switch (archive::checkOriginalPath(pathListLine)) {
    case archive::OriginalPath::Unsafe:
        target.kind = RestoreTarget::Unsafe;
        return target;
    case archive::OriginalPath::DriveLetter:
        target.kind = RestoreTarget::MissingFolder;
        // The folder keeps its trailing separator: "C:\Show\a.wav" gives "C:\Show\".
        target.folder = pathListLine.left(pathListLine.size()
                                          - archive::lastPathPart(pathListLine).size());
        return target;
    case archive::OriginalPath::Safe:
        break;
    }
    target.folder = QFileInfo(pathListLine).path();
    target.path = pathListLine;
    // A folder that is missing or is a file leaves the path unusable as a target.
    target.kind = QFileInfo(target.folder).isDir() ? RestoreTarget::File
                                                   : RestoreTarget::MissingFolder;
    return target;
}

std::optional<QString> otherFolderTarget(const QString &folder, const QString &memberName)
{
    const auto name = archive::memberFileName(memberName);
    if (!name)
        return std::nullopt;
    QString base = folder;
    // Trailing slashes go but a lone "/" stays, so "D:/show//" gives "D:/show/x.wav" and "/" gives
    // "/x.wav".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.endsWith(QLatin1Char('/')) ? base + *name : base + QLatin1Char('/') + *name;
}

std::optional<std::uint64_t> freeBytesOnVolume(const QString &folder)
{
    const QStorageInfo volume(folder);
    if (!volume.isValid())
        return std::nullopt;
    return static_cast<std::uint64_t>(volume.bytesAvailable());
}

std::optional<QString> folderWithoutSpace(const QList<PlannedFile> &files,
                                          const FreeBytes &available)
{
    struct Volume
    {
        QString firstFolder;
        std::uint64_t needed = 0;
    };
    QHash<QString, Volume> volumes;
    QStringList order;
    for (const PlannedFile &file : files) {
        const QStorageInfo info(file.folder);
        // Folders on one volume share its root path as key; a folder whose volume cannot be found
        // counts as a volume of its own.
        const QString key = info.isValid() ? info.rootPath() : file.folder;
        auto it = volumes.find(key);
        if (it == volumes.end()) {
            it = volumes.insert(key, Volume{file.folder, 0});
            order.append(key);
        }
        // With 3 and 4 bytes planned for one volume, 7 bytes are needed there.
        it->needed += file.size;
    }
    for (const QString &key : order) {
        const Volume &volume = volumes[key];
        const auto free = available(volume.firstFolder);
        // A volume whose free space is unknown counts as having room.
        if (free && *free < volume.needed)
            return volume.firstFolder;
    }
    return std::nullopt;
}

std::optional<archive::Error> relinkPlaylist(const QString &playlistPath,
                                             const QStringList &pathList,
                                             const QString &newFolder)
{
    QFile in(playlistPath);
    if (!in.exists())
        return archive::Error{archive::kFileNotFound, playlistPath};
    if (!in.open(QIODevice::ReadOnly))
        return archive::Error{archive::kPathFileAccessError, in.errorString()};
    const QString text = playlistFileText(in.readAll());
    in.close();

    // Lines are split on LF with any CR dropped, so both CR LF and LF files are read;
    // playlistFileBytes writes them back.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QSet<QString> paths(pathList.cbegin(), pathList.cend());
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (!paths.contains(trimmed))
            continue;
        // A matched line is written without its surrounding blanks; one whose path gives no file
        // name stays unchanged.
        if (const auto target = otherFolderTarget(newFolder, trimmed))
            line = *target;
    }

    // Written in full first, with the mode the playlist has (others may read the show).
    files::ReplacingFile out(playlistPath);
    const auto failed = [&out] {
        return archive::Error{archive::numberForErrno(out.errorNumber()), out.errorString()};
    };
    if (!out.open() || !out.write(playlistFileBytes(lines)))
        return failed();
    const QString old = playlistPath + QStringLiteral("_old");
    if (QFileInfo::exists(old) && !QFile::remove(old))
        return archive::Error{archive::kPermissionDenied, old};
    if (!QFile::rename(playlistPath, old))
        return archive::Error{archive::kPathFileAccessError, playlistPath};
    // The old playlist already carries the "_old" name here, so it is renamed back when the new
    // one cannot take its place.
    if (!out.commit()) {
        QFile::rename(old, playlistPath);
        return failed();
    }
    return std::nullopt;
}

ShowFiles showFiles(const QString &playlistPath, const QList<QList<SoundRow>> &channels)
{
    ShowFiles show;
    QSet<QString> listed;
    auto add = [&listed](QStringList &to, const QString &path) {
        if (path.isEmpty() || listed.contains(path))
            return;
        listed.insert(path);
        to.append(path);
    };
    // The playlist takes the first slot; an empty path is skipped.
    add(show.files, playlistPath);
    for (const QList<SoundRow> &rows : channels) {
        for (const SoundRow &row : rows) {
            if (!row.missing)
                add(show.files, row.path);
        }
    }
    // A path also on a loaded row is in the backup all the same.
    for (const QList<SoundRow> &rows : channels) {
        for (const SoundRow &row : rows) {
            if (row.missing)
                add(show.leftOut, row.path);
        }
    }
    return show;
}

QString archiveFileName(const QString &chosen)
{
    return chosen.contains(QLatin1String(".lfa")) ? chosen : chosen + QStringLiteral(".lfa");
}
