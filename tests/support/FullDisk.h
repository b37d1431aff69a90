#pragma once

#include <QString>

// A folder on a file system with no room left, for the tests of the writers: a small tmpfs
// mounted over the folder when the tests run as root (as CI does), else the folder as it is
// with a file-size limit of nothing (RLIMIT_FSIZE, with SIGXFSZ ignored so a write fails with
// EFBIG instead of ending the process). Files put there before fill() keep their bytes.
class FullDisk
{
public:
    // The folder is made when missing.
    explicit FullDisk(const QString &folder);
    ~FullDisk(); // room again, the mount gone
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    // Takes the free room but `room` bytes: no file there can grow past that many (a lock
    // file fits in a page, a file of settings does not).
    void fill(long room = 0);
    // Room again: the filler goes, the limit is lifted.
    void release();
    // The reason the system gives a writer there ("No space left on device").
    QString reason() const;
    // The names in the folder but the filler.
    QStringList names() const;

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
};
