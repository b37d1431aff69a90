#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>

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
// One thread at a time.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile(); // removes the written file unless commit() put it in place
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(const char *data, std::size_t size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), std::size_t(bytes.size())); }
    // Moves the write position (to fill in a header once the size is known).
    bool seek(std::int64_t offset);
    void setModificationTime(std::time_t seconds);
    // Flushes the file to the disk and renames it over the target.
    bool commit();
    void cancel();

    QString target() const { return m_target; }
    // The errno of the failure (ELOOP for a refused target); 0 when none.
    int errorNumber() const { return m_errno; }
    // The target and the reason, ready for an error report.
    QString errorString() const;

private:
    bool fail(int err);
    bool refuseTarget();

    QString m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_existed = false;
    unsigned m_mode = 0; // the replaced file's permission bits
    bool m_haveTime = false;
    std::time_t m_time = 0;
    int m_errno = 0;
    QString m_reason;
};

} // namespace files
