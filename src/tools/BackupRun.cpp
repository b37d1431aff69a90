#include "tools/BackupRun.h"

#include "platform/archive/ArchivePaths.h"

#include <QFileInfo>

BackupResult runBackup(const QString &target, BackupHost &host)
{
    BackupResult result;
    archive::Writer writer;
    if (auto e = writer.create(target)) {
        result.error = e;
        return result;
    }
    for (int i = 0; i < host.entryCount(); ++i) {
        if (!host.isSelected(i))
            continue;
        if (host.stopRequested()) {
            result.cancelled = true;
            break;
        }
        const QString path = host.entryPath(i);
        if (auto e = writer.addFile(path, archive::lastPathPart(path))) {
            result.error = e;
            writer.abort();
            return result;
        }
        result.added.append(path);
    }
    if (auto e = writer.addData(pathListBytes(result.added), QString::fromLatin1(kPathListName))) {
        result.error = e;
        writer.abort();
        return result;
    }
    if (auto e = writer.finish())
        result.error = e;
    return result;
}

namespace {

RestoreStop stopWith(RestoreStop::Kind kind, const QString &detail)
{
    RestoreStop stop;
    stop.kind = kind;
    stop.detail = detail;
    return stop;
}

RestoreStop stopWithError(const archive::Error &error)
{
    RestoreStop stop;
    stop.kind = RestoreStop::Error;
    stop.error = error;
    return stop;
}

} // namespace

RestoreResult runRestore(const QString &archivePath, RestoreDestination destination,
                         const QString &otherFolder, RunHost &host, const FreeBytes &freeBytes)
{
    RestoreResult result;
    archive::Reader reader;
    if (auto e = reader.open(archivePath)) {
        result.stop = stopWithError(*e);
        return result;
    }
    auto list = readPathList(reader);
    if (auto *e = std::get_if<archive::Error>(&list)) {
        result.stop = stopWithError(*e);
        return result;
    }
    result.pathList = std::get<QStringList>(list);
    const int members = static_cast<int>(result.pathList.size());

    // Every target is settled before anything is written, so that free space is known for all
    // of them; a stop found while settling still takes effect at its own entry, after the
    // files before it are restored.
    struct Planned
    {
        int entry;
        QString path;
        std::optional<RestoreStop> stop;
    };
    QList<Planned> plan;
    QList<PlannedFile> sizes;
    for (int i = 0; i < host.entryCount(); ++i) {
        if (!host.isSelected(i))
            continue;
        if (i >= members) {
            plan.append({i, {}, stopWithError({archive::kPathFileAccessError,
                                               QStringLiteral("No member for entry %1").arg(i + 1)})});
            break;
        }
        Planned p{i, {}, std::nullopt};
        if (destination == RestoreDestination::SourceFolders) {
            const RestoreTarget t = originalTarget(result.pathList.at(i));
            if (t.kind == RestoreTarget::MissingFolder)
                p.stop = stopWith(RestoreStop::DirectoryError, t.folder);
            else if (t.kind == RestoreTarget::Unsafe)
                p.stop = stopWith(RestoreStop::UnsafePath, result.pathList.at(i));
            p.path = t.path;
        } else if (const auto t = otherFolderTarget(otherFolder, reader.name(i))) {
            p.path = *t;
        } else {
            p.stop = stopWith(RestoreStop::UnsafePath, reader.name(i));
        }
        plan.append(p);
        if (p.stop)
            break;
        sizes.append({QFileInfo(p.path).path(), reader.size(i).value_or(0)});
    }
    if (const auto full = folderWithoutSpace(sizes, freeBytes)) {
        result.stop = stopWith(RestoreStop::NoSpace, *full);
        return result;
    }

    for (const Planned &p : plan) {
        // The selection may change while the run goes on: looked at again as each is reached.
        if (!host.isSelected(p.entry))
            continue;
        if (host.stopRequested()) {
            result.stop = stopWith(RestoreStop::Cancelled, {});
            return result;
        }
        if (p.stop) {
            result.stop = p.stop;
            return result;
        }
        if (QFileInfo(p.path).exists() || QFileInfo(p.path).isSymLink()) {
            if (!host.overwrite(p.path))
                continue;
        }
        if (auto e = reader.extractTo(p.entry, p.path)) {
            result.stop = stopWithError(*e);
            return result;
        }
        ++result.restored;
    }
    return result;
}

QString restoreStopText(const RestoreStop &stop, bool german)
{
    switch (stop.kind) {
    case RestoreStop::DirectoryError:
        return german ? QStringLiteral("Das Verzeichnis ") + stop.detail
                            + QStringLiteral(" existiert nicht!\r\nSie müssen es erst erzeugen!")
                      : QStringLiteral("The directoy ") + stop.detail
                            + QStringLiteral(" does not exist!\r\nYou must create it first");
    case RestoreStop::UnsafePath:
        return (german ? QStringLiteral("Unsicherer Pfad im Archiv: ")
                       : QStringLiteral("Unsafe path in archive: "))
               + stop.detail;
    case RestoreStop::NoSpace:
        return (german ? QStringLiteral("Nicht genug freier Speicherplatz in ")
                       : QStringLiteral("Not enough free space in "))
               + stop.detail;
    case RestoreStop::Error:
        return stop.error.text;
    case RestoreStop::Cancelled:
        break;
    }
    return {};
}
