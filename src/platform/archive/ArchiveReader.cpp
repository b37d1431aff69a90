#include "platform/archive/Archive.h"

#include "platform/richtext/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h> // libzip's

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive {

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

Error libzipError(zip_error_t *error, const QString &what)
{
    int number = kPathFileAccessError;
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOENT:
        number = kFileNotFound;
        break;
    case ZIP_ER_MEMORY:
        number = kDiskFull;
        break;
    default:
        if (zip_error_system_type(error) == ZIP_ET_SYS)
            number = numberForErrno(zip_error_code_system(error));
        break;
    }
    return {number, what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error))};
}

Error libzipCodeError(int code, const QString &what)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Error e = libzipError(&error, what);
    zip_error_fini(&error);
    return e;
}

struct FdGuard
{
    int fd = -1;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Writes all of the bytes, retrying short writes.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

struct Reader::State
{
    zip_t *zip = nullptr;
    QString path;

    bool validIndex(int index) const { return zip && index >= 0 && index < count(); }
    int count() const
    {
        if (!zip)
            return 0;
        const zip_int64_t n = zip_get_num_entries(zip, 0);
        return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
    }
    Error badIndex(int index) const
    {
        return {kPathFileAccessError,
                path + QStringLiteral(": no member %1").arg(index)};
    }

    // Streams the member into sink(data, size); false from the sink stops with its error.
    template<typename Sink>
    std::optional<Error> stream(int index, Sink &&sink) const
    {
        zip_file_t *file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            return libzipError(zip_get_error(zip), path);
        std::vector<char> block(kBlockSize);
        std::optional<Error> failure;
        for (;;) {
            const zip_int64_t got = zip_fread(file, block.data(), block.size());
            if (got < 0) {
                failure = libzipError(zip_file_get_error(file), path);
                break;
            }
            if (got == 0)
                break;
            if (auto e = sink(block.data(), static_cast<std::size_t>(got))) {
                failure = e;
                break;
            }
        }
        const int closed = zip_fclose(file);
        if (!failure && closed != 0)
            failure = libzipCodeError(closed, path);
        return failure;
    }
};

Reader::Reader()
    : m_state(std::make_unique<State>())
{}

Reader::~Reader()
{
    close();
}

std::optional<Error> Reader::open(const QString &path)
{
    close();
    // Opened here so that a missing or unreadable file reports the system's own reason.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errorFromErrno(errno, path);
    // No ZIP_CHECKCONS: it rejects archives with two members of one name, which ours have.
    int code = 0;
    m_state->zip = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!m_state->zip) {
        ::close(fd);
        return libzipCodeError(code, path);
    }
    m_state->path = path;
    return std::nullopt;
}

void Reader::close()
{
    if (m_state->zip) {
        zip_discard(m_state->zip);
        m_state->zip = nullptr;
    }
}

bool Reader::isOpen() const
{
    return m_state->zip != nullptr;
}

int Reader::count() const
{
    return m_state->count();
}

QString Reader::name(int index) const
{
    if (!m_state->validIndex(index))
        return {};
    // Raw bytes: UTF-8 when they are valid UTF-8 (flagged or not), else the Windows code page
    // the program wrote names in. libzip's own guess would take CP437 and turn control
    // characters into look-alike symbols that then pass every check.
    const char *n = zip_get_name(m_state->zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    if (!n)
        return {};
    const QByteArray raw(n);
    const QString utf8 = QString::fromUtf8(raw);
    return utf8.toUtf8() == raw ? utf8 : decodeWindows1252(raw);
}

std::optional<std::uint64_t> Reader::size(int index) const
{
    if (!m_state->validIndex(index))
        return std::nullopt;
    zip_stat_t st;
    if (zip_stat_index(m_state->zip, static_cast<zip_uint64_t>(index), 0, &st) != 0
        || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return st.size;
}

bool Reader::isSpecial(int index) const
{
    if (!m_state->validIndex(index))
        return true;
    const QString n = name(index);
    if (n.endsWith(QLatin1Char('/')) || n.endsWith(QLatin1Char('\\')))
        return true;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_state->zip, static_cast<zip_uint64_t>(index), 0,
                                         &opsys, &attributes)
        != 0)
        return true;
    if (opsys == ZIP_OPSYS_UNIX) {
        const mode_t mode = attributes >> 16;
        return mode != 0 && !S_ISREG(mode);
    }
    return (attributes & 0x10) != 0; // the DOS folder bit
}

std::optional<Error> Reader::extractTo(int index, const QString &targetPath) const
{
    if (!m_state->validIndex(index))
        return m_state->badIndex(index);
    if (isSpecial(index)) {
        return Error{kPathFileAccessError,
                     name(index) + QStringLiteral(": not a plain file in the archive")};
    }
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat existing{};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return Error{kPathFileAccessError, targetPath + QStringLiteral(": not a plain file")};

    QByteArray temporary = QFile::encodeName(QFileInfo(targetPath).absolutePath()
                                             + QStringLiteral("/.")
                                             + QFileInfo(targetPath).fileName()
                                             + QStringLiteral(".XXXXXX"));
    FdGuard out{::mkstemp(temporary.data())};
    if (out.fd < 0)
        return errorFromErrno(errno, targetPath);
    auto failed = [&](const Error &e) {
        ::unlink(temporary.constData());
        return e;
    };

    auto e = m_state->stream(index, [&](const char *data, std::size_t size) -> std::optional<Error> {
        if (!writeAll(out.fd, data, size))
            return errorFromErrno(errno, targetPath);
        return std::nullopt;
    });
    if (e)
        return failed(*e);

    zip_stat_t st;
    if (zip_stat_index(m_state->zip, static_cast<zip_uint64_t>(index), 0, &st) == 0
        && (st.valid & ZIP_STAT_MTIME)) {
        const timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
        ::futimens(out.fd, times);
    }
    ::fchmod(out.fd, exists ? (existing.st_mode & 07777) : 0644);
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        return failed(errorFromErrno(errno, targetPath));
    if (::rename(temporary.constData(), target.constData()) != 0)
        return failed(errorFromErrno(errno, targetPath));
    return std::nullopt;
}

std::optional<Error> Reader::read(int index, std::uint64_t cap, QByteArray &out) const
{
    out.clear();
    const auto total = size(index);
    if (!total)
        return m_state->badIndex(index);
    if (*total > cap) {
        return Error{kPathFileAccessError,
                     name(index) + QStringLiteral(": member larger than %1 bytes").arg(cap)};
    }
    out.reserve(static_cast<qsizetype>(*total));
    auto e = m_state->stream(index, [&](const char *data, std::size_t size) -> std::optional<Error> {
        if (static_cast<std::uint64_t>(out.size()) + size > cap)
            return Error{kPathFileAccessError, name(index) + QStringLiteral(": member too large")};
        out.append(data, static_cast<qsizetype>(size));
        return std::nullopt;
    });
    if (e)
        out.clear();
    return e;
}

} // namespace archive
