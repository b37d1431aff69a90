#pragma once

#include "platform/archive/Archive.h"
#include "tools/BackupFiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The file loops of a backup and a restore, without the window: the window answers the
// questions, says which entries are selected at the moment each is reached (the operator may
// change the selection while a run goes on) and runs each member's work where it likes (the
// window on the archive worker, waiting in a nested event loop). The loops and the host's
// calls run on one thread.

using MemberWork = std::function<std::optional<archive::Error>()>;

class RunHost
{
public:
    virtual ~RunHost() = default;
    virtual int entryCount() const = 0;
    virtual bool isSelected(int entry) const = 0;
    // A selected entry is reached, before its stop check.
    virtual void reachEntry(int /*entry*/) {}
    // Looked at once before each selected entry: true to stop the run (Escape, then Yes).
    virtual bool stopRequested() = 0;
    // A file exists at the target: true to replace it.
    virtual bool overwrite(const QString &) { return false; }
    // Adds or extracts the entry's member: runs work and gives back its result.
    virtual std::optional<archive::Error> runMember(int /*entry*/, const MemberWork &work)
    {
        return work();
    }
    // A progress line for the diagnostics.
    virtual void diagnostic(const QString &) {}
};

struct BackupResult
{
    std::optional<archive::Error> error; // the archive was not written (an older one stays)
    QStringList added;                   // the source paths of the members, in order
    bool cancelled = false;              // stopped: the archive holds what was added
};

// Writes every selected entry (a full path; the member is named by its last part) and then the
// path list of the members actually added into target. A cancel still ends in a complete,
// restorable archive; an error leaves none.
class BackupHost : public RunHost
{
public:
    virtual QString entryPath(int entry) const = 0;
};
BackupResult runBackup(const QString &target, BackupHost &host);

enum class RestoreDestination { SourceFolders, OtherFolder };

struct RestoreStop
{
    enum Kind {
        DirectoryError, // detail: the folder that does not exist
        UnsafePath,     // detail: the path list line or member name
        NoSpace,        // detail: the folder without room
        Error,          // error: what failed
        Cancelled,
    } kind = Error;
    QString detail;
    archive::Error error;
};

struct RestoreResult
{
    int restored = 0;
    std::optional<RestoreStop> stop;
    QStringList pathList;
};

// Puts the selected members back: entry i is member i. To the source folders, member i goes to
// line i + 1 of the path list when that is a plain absolute path of an existing folder; to
// another folder, it goes there under the last part of its name. Before anything is written,
// every selected member is checked to hold exactly the size it declares (an archive that lies
// is refused whole) and free space for all of them; each file is replaced only once it is
// complete. Files restored before a stop stay.
RestoreResult runRestore(const QString &archivePath, RestoreDestination destination,
                         const QString &otherFolder, RunHost &host,
                         const FreeBytes &freeBytes = freeBytesOnVolume);

// The operator's message for a stop, in the language in force (empty for a cancel).
QString restoreStopText(const RestoreStop &stop);
