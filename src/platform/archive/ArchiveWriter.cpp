/*
 * Builds a zip archive in a hidden temporary file in the target's folder, then on finish flushes
 * it to disk and renames it over the target. Writer::State holds the minizip handle, both paths,
 * the count of finished members and a failed flag. openMember and closeMember bracket each member
 * that addFile or addData streams in. A failure while opening, writing or closing a member sets
 * failed, after which usable refuses every further add. create must come first, and finish or
 * abort ends the archive. abort also runs from create and the destructor: it closes the handle,
 * unlinks the temporary file and clears failed.
 */
#include "platform/archive/Archive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive {

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// Bit 11 of the general-purpose flags marks the name as UTF-8. It is set only when the name has a
// character above 0x7F; the name bytes are UTF-8 either way.
constexpr uLong kUtf8NameFlag = 1 << 11;

Error minizipError(int code, const QString &what)
{
    // ZIP_ERRNO means a system call failed, so errno holds the reason. Other codes become fixed
    // text under kPathFileAccessError.
    if (code == ZIP_ERRNO)
        return errorFromErrno(errno, what);
    const char *text = "internal error";
    switch (code) {
    case ZIP_PARAMERROR:
        text = "bad parameter";
        break;
    case ZIP_BADZIPFILE:
        text = "bad zip file";
        break;
    default:
        break;
    }
    return {kPathFileAccessError, what + QStringLiteral(": ") + QString::fromLatin1(text)};
}

// DOS dates start in 1980; older times are clamped there rather than written as day 0.
tm_zip toZipDate(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900, so a value below 80 is before 1980: 75 is replaced by midnight on
    // 1 January 1980 (tm_mon 0, tm_mday 1).
    if (local.tm_year < 80) {
        local = std::tm{};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    tm_zip z{};
    z.tm_sec = static_cast<uInt>(local.tm_sec);
    z.tm_min = static_cast<uInt>(local.tm_min);
    z.tm_hour = static_cast<uInt>(local.tm_hour);
    z.tm_mday = static_cast<uInt>(local.tm_mday);
    z.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_zip takes the full year, so tm_year 80 is written as 1980.
    z.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return z;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

} // namespace

struct Writer::State
{
    zipFile zip = nullptr;
    QString target;
    QString temporary;
    int count = 0;
    bool failed = false;
    std::vector<char> block;

    std::optional<Error> openMember(const QString &memberName, std::time_t when)
    {
        zip_fileinfo info{};
        info.tmz_date = toZipDate(when);
        info.external_fa = 0x20; // the DOS archive bit: a plain file
        const QByteArray name = memberName.toUtf8();
        // Method 0 stores the data uncompressed, so the compressed size equals the size. The last
        // argument, 1, asks for zip64 records so that sizes past 4 GiB fit.
        const int rc = zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0,
                                               nullptr, 0, nullptr, 0 /* stored */, 0, 0,
                                               -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                               nullptr, 0, 0,
                                               isAscii(memberName) ? 0 : kUtf8NameFlag, 1);
        if (rc != ZIP_OK) {
            failed = true;
            return minizipError(rc, memberName);
        }
        return std::nullopt;
    }

    std::optional<Error> closeMember(const QString &memberName)
    {
        const int rc = zipCloseFileInZip(zip);
        if (rc != ZIP_OK) {
            failed = true;
            return minizipError(rc, memberName);
        }
        // Counts only members whose close succeeded.
        ++count;
        return std::nullopt;
    }

    std::optional<Error> usable() const
    {
        if (!zip)
            return Error{kPathFileAccessError, QStringLiteral("No archive is open")};
        if (failed)
            return Error{kPathFileAccessError, QStringLiteral("The archive failed earlier")};
        return std::nullopt;
    }
};

Writer::Writer()
    : m_state(std::make_unique<State>())
{}

Writer::~Writer()
{
    abort();
}

std::optional<Error> Writer::create(const QString &target)
{
    abort();
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.")
                                           + info.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp creates the file and replaces XXXXXX in place, so pattern then holds the real name.
    // The descriptor is closed because zipOpen64 opens the file again by that name.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return errorFromErrno(errno, target);
    ::close(fd);
    m_state->temporary = QFile::decodeName(pattern);
    m_state->zip = zipOpen64(pattern.constData(), APPEND_STATUS_CREATE);
    if (!m_state->zip) {
        const Error e = errorFromErrno(errno, target);
        ::unlink(pattern.constData());
        m_state->temporary.clear();
        return e;
    }
    // Kept absolute so that finish renames into the folder where the temporary file was made.
    m_state->target = info.absoluteFilePath();
    m_state->count = 0;
    m_state->failed = false;
    return std::nullopt;
}

std::optional<Error> Writer::addFile(const QString &sourcePath, const QString &memberName)
{
    if (auto e = m_state->usable())
        return e;
    const QByteArray path = QFile::encodeName(sourcePath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errorFromErrno(errno, sourcePath);
    // Closes the source descriptor on every return below.
    struct FdGuard
    {
        int fd;
        ~FdGuard() { ::close(fd); }
    } guard{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return errorFromErrno(errno, sourcePath);
    // Folders, pipes and devices are refused before a member is opened, so the archive stays
    // usable.
    if (!S_ISREG(st.st_mode))
        return Error{kPathFileAccessError, sourcePath + QStringLiteral(": not a regular file")};

    if (auto e = m_state->openMember(memberName, st.st_mtime))
        return e;
    m_state->block.resize(kBlockSize);
    for (;;) {
        const ssize_t got = ::read(fd, m_state->block.data(), m_state->block.size());
        if (got < 0) {
            // An interrupted read is retried without losing data.
            if (errno == EINTR)
                continue;
            // The member is half written: the archive can only be abandoned now.
            m_state->failed = true;
            return errorFromErrno(errno, sourcePath);
        }
        if (got == 0)
            break;
        // got is at most kBlockSize (1 MiB), so it fits in unsigned.
        const int rc = zipWriteInFileInZip(m_state->zip, m_state->block.data(),
                                           static_cast<unsigned>(got));
        if (rc != ZIP_OK) {
            m_state->failed = true;
            return minizipError(rc, m_state->target);
        }
    }
    return m_state->closeMember(memberName);
}

std::optional<Error> Writer::addData(const QByteArray &data, const QString &memberName)
{
    if (auto e = m_state->usable())
        return e;
    if (auto e = m_state->openMember(memberName, std::time(nullptr)))
        return e;
    if (!data.isEmpty()) {
        const int rc = zipWriteInFileInZip(m_state->zip, data.constData(),
                                           static_cast<unsigned>(data.size()));
        if (rc != ZIP_OK) {
            m_state->failed = true;
            return minizipError(rc, m_state->target);
        }
    }
    return m_state->closeMember(memberName);
}

std::optional<Error> Writer::finish()
{
    // An unopened or failed archive is abandoned here as well, so its temporary file is removed.
    if (auto e = m_state->usable()) {
        abort();
        return e;
    }
    const int rc = zipClose(m_state->zip, nullptr);
    // Cleared before rc is checked, so the abort below does not close the handle a second time.
    m_state->zip = nullptr;
    if (rc != ZIP_OK) {
        const Error e = minizipError(rc, m_state->target);
        abort();
        return e;
    }
    // mkstemp creates the file with mode 0600; the chmod below gives the finished archive 0644.
    const QByteArray from = QFile::encodeName(m_state->temporary);
    const QByteArray to = QFile::encodeName(m_state->target);
    ::chmod(from.constData(), 0644);
    // On the disk before it takes the name: a crash or a lost power must not leave an empty
    // archive in place of the older one.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const Error e = errorFromErrno(errno, m_state->target);
        if (fd >= 0)
            ::close(fd);
        abort();
        return e;
    }
    ::close(fd);
    // Both paths are in one folder, so rename replaces the target in one step.
    if (::rename(from.constData(), to.constData()) != 0) {
        const Error e = errorFromErrno(errno, m_state->target);
        abort();
        return e;
    }
    // Cleared so that a later abort or create cannot unlink the archive that now bears the
    // target's name.
    m_state->temporary.clear();
    return std::nullopt;
}

void Writer::abort()
{
    if (m_state->zip) {
        zipClose(m_state->zip, nullptr);
        m_state->zip = nullptr;
    }
    if (!m_state->temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_state->temporary).constData());
        m_state->temporary.clear();
    }
    // count is not reset here; create resets it.
    m_state->failed = false;
}

int Writer::count() const
{
    return m_state->count;
}

QString Writer::temporaryPath() const
{
    // Empty when no archive is being written or after a successful finish.
    return m_state->temporary;
}

} // namespace archive
