#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>

namespace files {

// A file written in full beside its target and put in the target's place by one rename, so an
// error, a cancel or a crash leaves the older file as it was and no half file under its name.
//
// Files we replace come from outside (a download, an archive, a CD) and land in folders others
// write too, so the target is looked at without following links: a name that is a symbolic link
// (even one to a plain file), a folder or anything but a plain file is refused, never written
// through; the rename replaces a name, so a link put there later is replaced, not followed.
// The new file keeps the permission bits of the one it replaces; a new name gets the usual
// mode under the umask (0666 less the umask), as any program's new file would.
//
// Every step is checked: a write, the sync to the disk or the close that fails (a full disk, a
// quota, a file-size limit) removes the written file and leaves the older one as it was; only a
// complete file is renamed over the target.
// One thread at a time.
class ReplacingFile
{
public:
    // What a symbolic link at the target's name means.
    enum class Links {
        Refuse, // files from outside: a link is never written through
        Follow, // the program's own and the operator's files: the file the link names is
                // replaced, as an editor does, and the link stays
    };
    explicit ReplacingFile(const QString &target, Links links = Links::Refuse);
    ~ReplacingFile(); // removes the written file unless commit() put it in place
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(const char *data, std::size_t size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), std::size_t(bytes.size())); }
    // Moves the write position (to fill in a header once the size is known).
    bool seek(std::int64_t offset);
    void setModificationTime(std::time_t seconds);
    void setModificationTime(timespec time);
    // The new file gets exactly these permission bits, whatever the older one had; it has no
    // others while it is written (a file that names accounts).
    void setPermissions(unsigned mode);
    // Flushes the file to the disk and renames it over the target.
    bool commit();
    void cancel();
    // open(), write() and commit() in one: the bytes become the whole file, or nothing changes.
    bool replaceWith(const QByteArray &bytes);

    QString target() const { return m_target; }
    // The errno of the failure (ELOOP for a refused target); 0 when none.
    int errorNumber() const { return m_errno; }
    // The target and the reason, ready for an error report.
    QString errorString() const;
    // The reason alone, in the system's words ("No space left on device").
    QString reason() const { return m_reason; }

private:
    bool fail(int err);
    bool refuseTarget();

    QString m_target;
    Links m_links;
    QByteArray m_written; // the file renamed over: the target, or the file its link names
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_existed = false;
    unsigned m_mode = 0; // the replaced file's permission bits
    std::optional<unsigned> m_fixedMode;
    bool m_haveTime = false;
    timespec m_time{};
    int m_errno = 0;
    QString m_reason;
};

} // namespace files
