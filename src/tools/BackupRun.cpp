/*
 * Runs a backup into a new archive and a restore out of one, driven by a host that keeps the
 * selection of entries, reports progress, lets the window's events run and can be asked to stop.
 * The backup writes the selected files in order and then the path list of those actually added.
 * The restore reads the path list, plans the target of each selected entry, verifies the members
 * and checks free space for all of them before any file is written, then extracts entry by entry.
 * A failing step ends either run with its error; restoreStopText turns the way a restore ended
 * into its message.
 */
#include "tools/BackupRun.h"

#include "platform/archive/ArchivePaths.h"

#include <QCoreApplication>
#include <QFileInfo>

BackupResult runBackup(const QString &target, BackupHost &host)
{
    BackupResult result;
    archive::Writer writer;
    // Nothing is written and nothing else is tried when the archive cannot be created.
    if (auto e = writer.create(target)) {
        result.error = e;
        return result;
    }
    for (int i = 0; i < host.entryCount(); ++i) {
        if (!host.isSelected(i))
            continue;
        // The host shows the entry and lets events run; the stop request is looked at only after
        // that.
        host.reachEntry(i);
        if (host.stopRequested()) {
            result.cancelled = true;
            break;
        }
        // The window's events ran meanwhile: a loaded playlist may have emptied the list.
        if (!host.isSelected(i))
            continue;
        const QString path = host.entryPath(i);
        host.diagnostic(QStringLiteral("Writing ") + path + QStringLiteral(" to Archive ")
                        + target);
        // runMember wraps the member's work; a failed add drops the whole archive instead of
        // leaving a part written.
        if (auto e = host.runMember(
                i, [&] { return writer.addFile(path, archive::lastPathPart(path)); })) {
            result.error = e;
            writer.abort();
            return result;
        }
        host.diagnostic(QStringLiteral("o.k."));
        // Only the paths added here go into the path list, in their order, so line k + 1 still
        // names member k.
        result.added.append(path);
    }
    // The path list holds the members actually added, also after a stop, so the archive
    // restores whatever the operator did meanwhile.
    host.diagnostic(QStringLiteral("Writing PathInfo.txt contents..."));
    const QByteArray pathList = pathListBytes(result.added);
    host.diagnostic(QStringLiteral("o.k."));
    host.diagnostic(QStringLiteral("Adding PathInfo.txt to Archive..."));
    if (auto e = writer.addData(pathList, QString::fromLatin1(kPathListName))) {
        result.error = e;
        writer.abort();
        return result;
    }
    // A failed finish is reported as it stands; no abort follows it.
    if (auto e = writer.finish()) {
        result.error = e;
        return result;
    }
    host.diagnostic(QStringLiteral("o.k."));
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
    // The member count comes from the path list, one less than the archive's count, so the list
    // member itself is never an entry.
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
        // A selected entry with no member ends planning with an error that takes effect when that
        // entry is reached.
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
            // With a missing folder or an unsafe path the target stays empty; the stop set above
            // ends the run before it is used.
            p.path = t.path;
        } else if (const auto t = otherFolderTarget(otherFolder, reader.name(i))) {
            p.path = *t;
        } else {
            p.stop = stopWith(RestoreStop::UnsafePath, reader.name(i));
        }
        plan.append(p);
        if (p.stop)
            break;
        // Only entries without a stop add sizes; a member of unknown size counts as 0 bytes.
        sizes.append({QFileInfo(p.path).path(), reader.size(i).value_or(0)});
    }
    // An archive that lies about a member's size is refused before anything is written, so the
    // sizes the free-space check adds up are the ones the extraction will hold to.
    for (const Planned &p : plan) {
        // Members from the first planned stop on are not verified, since the run never reaches
        // their extraction.
        if (p.stop)
            break;
        if (auto e = host.runMember(p.entry, [&] { return reader.verify(p.entry); })) {
            result.stop = stopWithError(*e);
            return result;
        }
    }
    // The sizes are summed per volume, so one full volume ends the run before any file goes to it
    // or to others.
    if (const auto full = folderWithoutSpace(sizes, freeBytes)) {
        result.stop = stopWith(RestoreStop::NoSpace, *full);
        return result;
    }

    for (const Planned &p : plan) {
        // The selection may change while the run goes on: looked at again as each is reached.
        if (!host.isSelected(p.entry))
            continue;
        host.reachEntry(p.entry);
        if (host.stopRequested()) {
            result.stop = stopWith(RestoreStop::Cancelled, {});
            return result;
        }
        if (p.stop) {
            result.stop = p.stop;
            return result;
        }
        // A dangling symbolic link counts as an existing file, so the operator is asked before it
        // is replaced; a refusal skips only this entry.
        if (QFileInfo(p.path).exists() || QFileInfo(p.path).isSymLink()) {
            if (!host.overwrite(p.path))
                continue;
        }
        host.diagnostic(QStringLiteral("Restoring file %1 = ").arg(p.entry + 1) + p.path);
        if (auto e = host.runMember(p.entry, [&] { return reader.extractTo(p.entry, p.path); })) {
            result.stop = stopWithError(*e);
            return result;
        }
        host.diagnostic(QStringLiteral("Restore o.k."));
        // The count holds only files extracted, not those skipped or declined.
        ++result.restored;
    }
    return result;
}

QString restoreStopText(const RestoreStop &stop)
{
    switch (stop.kind) {
    case RestoreStop::DirectoryError:
        return QCoreApplication::translate("Tools", "The directoy ") + stop.detail
               + QCoreApplication::translate("Tools", " does not exist!") + QStringLiteral("\r\n")
               + QCoreApplication::translate("Tools", "You must create it first");
    case RestoreStop::UnsafePath:
        return QCoreApplication::translate("Tools", "Unsafe path in archive: ") + stop.detail;
    case RestoreStop::NoSpace:
        return QCoreApplication::translate("Tools", "Not enough free space in ") + stop.detail;
    case RestoreStop::Error:
        return stop.error.text;
    case RestoreStop::Cancelled:
        // A cancelled restore has no message: the empty text is returned.
        break;
    }
    return {};
}
