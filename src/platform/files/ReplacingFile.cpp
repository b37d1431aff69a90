#include "platform/files/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Part of the target's name in the temporary one, short enough that a long name still leaves
// room for the rest within the file system's limit.
constexpr qsizetype kNameInTemporary = 40;

} // namespace

ReplacingFile::ReplacingFile(const QString &target, Links links)
    : m_target(target)
    , m_links(links)
{}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::fail(int err)
{
    m_errno = err;
    m_reason = QString::fromLocal8Bit(std::strerror(err));
    return false;
}

bool ReplacingFile::refuseTarget()
{
    m_errno = ELOOP;
    m_reason = QStringLiteral("not a plain file (a link, a folder or a device is never written "
                              "through)");
    return false;
}

bool ReplacingFile::open()
{
    cancel();
    m_errno = 0;
    m_reason.clear();
    QString written = m_target;
    struct stat existing{};
    if (m_links == Links::Follow &&
        ::lstat(QFile::encodeName(written).constData(), &existing) == 0 &&
        S_ISLNK(existing.st_mode)) {
        // A link that leads nowhere is refused below, as a folder is.
        const QString linked = QFileInfo(written).canonicalFilePath();
        if (!linked.isEmpty())
            written = linked;
    }
    m_written = QFile::encodeName(written);
    const QByteArray &target = m_written;
    if (::lstat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return refuseTarget();
        m_existed = true;
        m_mode = existing.st_mode & 0777;
    } else if (errno != ENOENT) {
        return fail(errno);
    } else {
        m_existed = false;
    }

    const QFileInfo info(written);
    const QString prefix = info.absolutePath() + QStringLiteral("/.")
                           + info.fileName().left(kNameInTemporary) + QLatin1Char('.');
    // A new file is made with 0666 so the kernel applies the umask; one that replaces another
    // stays private until it takes that file's bits at the end.
    const mode_t createMode = m_fixedMode ? mode_t(*m_fixedMode) : m_existed ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = QFile::encodeName(
            prefix + QString::number(QRandomGenerator::global()->generate64(), 36));
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                              createMode);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool ReplacingFile::write(const char *data, std::size_t size)
{
    if (m_fd < 0)
        return fail(EBADF);
    while (size > 0) {
        const ssize_t put = ::write(m_fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

bool ReplacingFile::seek(std::int64_t offset)
{
    if (m_fd < 0)
        return fail(EBADF);
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        return fail(errno);
    return true;
}

void ReplacingFile::setModificationTime(std::time_t seconds)
{
    setModificationTime(timespec{seconds, 0});
}

void ReplacingFile::setModificationTime(timespec time)
{
    m_haveTime = true;
    m_time = time;
}

void ReplacingFile::setPermissions(unsigned mode)
{
    m_fixedMode = mode & 0777;
}

bool ReplacingFile::replaceWith(const QByteArray &bytes)
{
    return open() && write(bytes) && commit();
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    const std::optional<unsigned> mode = m_fixedMode ? m_fixedMode
                                         : m_existed ? std::optional<unsigned>(m_mode)
                                                     : std::nullopt;
    if (mode && ::fchmod(m_fd, mode_t(*mode)) != 0) {
        const int err = errno;
        cancel();
        return fail(err);
    }
    if (m_haveTime) {
        const timespec times[2] = {m_time, m_time};
        ::futimens(m_fd, times);
    }
    const int fd = m_fd;
    m_fd = -1;
    // A write the disk could not take may only show here. A file system that offers no sync at
    // all (EINVAL) has written what it could; the close still tells of a lost write.
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return fail(err);
    }
    // Looked at again: what took the name meanwhile is refused just the same.
    const QByteArray &target = m_written;
    struct stat now{};
    if (::lstat(target.constData(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return refuseTarget();
    }
    if (::rename(m_temporary.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return fail(err);
    }
    m_temporary.clear();
    return true;
}

void ReplacingFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

QString ReplacingFile::errorString() const
{
    return m_reason.isEmpty() ? QString() : m_target + QStringLiteral(": ") + m_reason;
}

} // namespace files
