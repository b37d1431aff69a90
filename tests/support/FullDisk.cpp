/*
 * Makes a folder refuse further writes in one of two ways, chosen at construction. As root, a 256
 * KiB tmpfs is mounted over it and fill() writes a filler file until the device is full. Otherwise
 * fill() lowers this process's file-size soft limit to `room` bytes. release() undoes whichever
 * was done, and the destructor calls it before detaching the mount; reason() and names() answer
 * according to the way chosen.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr char kFiller[] = ".filler";

// The limit as it was before fill(), put back by release(); one for the whole process, shared by
// every FullDisk.
rlimit g_oldLimit{};

} // namespace

FullDisk::FullDisk(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
    QDir().mkpath(m_folder);
    if (::geteuid() == 0) {
        const QByteArray where = QFile::encodeName(m_folder);
        // A failed mount leaves m_mounted false, so fill() falls back to the file-size limit.
        m_mounted = ::mount("lumora-full", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=256k,mode=0755") == 0;
    }
}

FullDisk::~FullDisk()
{
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void FullDisk::fill(long room)
{
    if (!m_mounted) {
        // Without this, a write past the limit ends the process instead of failing with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &g_oldLimit);
        rlimit none = g_oldLimit;
        // Only the soft limit moves; rlim_max stays, so release() can raise it again.
        none.rlim_cur = rlim_t(room);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0) << std::strerror(errno);
        m_limited = true;
        return;
    }
    const int fd = ::open(QFile::encodeName(file(QLatin1String(kFiller))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial page too.
    while (::write(fd, block.data(), 1) > 0) {
    }
    // Shrinking the filler frees `room` bytes; the max keeps the length at zero or above when
    // `room` exceeds the filler.
    if (room > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - room)), 0) << std::strerror(errno);
    }
    ::close(fd);
}

void FullDisk::release()
{
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &g_oldLimit);
        m_limited = false;
    }
    QFile::remove(file(QLatin1String(kFiller)));
}

QString FullDisk::reason() const
{
    return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG));
}

QStringList FullDisk::names() const
{
    QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QLatin1String(kFiller));
    return names;
}
