#include "platform/archive/Archive.h"

#include "platform/files/ReplacingFile.h"
#include "platform/richtext/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h> // libzip's
#include <minizip/unzip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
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

// What the archive's local headers say against its central directory, member by member (an
// empty text where they agree). libzip reads the central directory only and never compares; the
// second reader compares each local header's CRC and sizes with the central record.
std::vector<QString> localHeaderFaults(const QString &path, int count)
{
    std::vector<QString> faults(static_cast<std::size_t>(count));
    const QString unreadable = QStringLiteral("its local headers cannot be read");
    unzFile unz = unzOpen64(QFile::encodeName(path).constData());
    if (!unz) {
        std::fill(faults.begin(), faults.end(), unreadable);
        return faults;
    }
    int at = 0;
    for (int rc = unzGoToFirstFile(unz); at < count; rc = unzGoToNextFile(unz), ++at) {
        if (rc != UNZ_OK)
            break;
        // Raw: the local header is read and compared, the data is not touched.
        const int opened = unzOpenCurrentFile2(unz, nullptr, nullptr, 1);
        if (opened == UNZ_BADZIPFILE)
            faults[std::size_t(at)] = QStringLiteral("its local header contradicts the "
                                                     "archive's directory");
        else if (opened != UNZ_OK)
            faults[std::size_t(at)] = unreadable;
        else
            unzCloseCurrentFile(unz);
    }
    for (; at < count; ++at)
        faults[std::size_t(at)] = unreadable;
    unzClose(unz);
    return faults;
}

} // namespace

struct Reader::State
{
    zip_t *zip = nullptr;
    QString path;
    std::vector<QString> headerFaults; // by member index; empty text: the records agree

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

    Error lie(int index, const QString &what) const
    {
        return {kPathFileAccessError, path + QStringLiteral(": member ") + memberName(index)
                                          + QStringLiteral(" ") + what
                                          + QStringLiteral("; the archive is refused")};
    }
    QString memberName(int index) const
    {
        const char *n = zip_get_name(zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        return n ? QString::fromUtf8(n) : QString::number(index + 1);
    }

    // The size the member declares, once the archive's records agree on it: the local header
    // with the directory, and for a stored member the bytes it takes with the bytes it holds.
    std::variant<zip_stat_t, Error> declared(int index) const
    {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            return libzipError(zip_get_error(zip), path);
        if (!(st.valid & ZIP_STAT_SIZE))
            return lie(index, QStringLiteral("declares no size"));
        if (std::size_t(index) < headerFaults.size() && !headerFaults[std::size_t(index)].isEmpty())
            return lie(index, headerFaults[std::size_t(index)]);
        if ((st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_COMP_SIZE)
            && st.comp_method == ZIP_CM_STORE && st.comp_size != st.size)
            return lie(index, QStringLiteral("is stored in %1 bytes but declares %2")
                                  .arg(st.comp_size)
                                  .arg(st.size));
        return st;
    }

    // Streams the member, which must hold exactly the bytes it declares: nothing past them
    // reaches the sink, so a member that lies about its size never fills a disk.
    template<typename Sink>
    std::optional<Error> streamDeclared(int index, std::uint64_t size, Sink &&sink) const
    {
        std::uint64_t total = 0;
        auto e = stream(index, [&](const char *data, std::size_t n) -> std::optional<Error> {
            if (n > size - total)
                return lie(index, QStringLiteral("holds more data than the %1 bytes it declares")
                                      .arg(size));
            total += n;
            return sink(data, n);
        });
        if (!e && total != size) {
            e = lie(index, QStringLiteral("holds %1 bytes, not the %2 it declares")
                               .arg(total)
                               .arg(size));
        }
        return e;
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
    m_state->headerFaults = localHeaderFaults(path, m_state->count());
    return std::nullopt;
}

void Reader::close()
{
    if (m_state->zip) {
        zip_discard(m_state->zip);
        m_state->zip = nullptr;
    }
    m_state->headerFaults.clear();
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
        // Only the file type says what the member is: some writers leave permission bits
        // without one, for a plain file.
        const mode_t mode = attributes >> 16;
        return (mode & S_IFMT) != 0 && !S_ISREG(mode);
    }
    return (attributes & 0x10) != 0; // the DOS folder bit
}

std::optional<Error> Reader::verify(int index) const
{
    if (!m_state->validIndex(index))
        return m_state->badIndex(index);
    const auto st = m_state->declared(index);
    if (const auto *e = std::get_if<Error>(&st))
        return *e;
    // A stored member holds what it takes, which its records just agreed on; only compressed
    // data must be read to know what it holds.
    const zip_stat_t &stat = std::get<zip_stat_t>(st);
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE)
        return std::nullopt;
    return m_state->streamDeclared(index, stat.size, [](const char *, std::size_t) {
        return std::optional<Error>();
    });
}

std::optional<Error> Reader::extractTo(int index, const QString &targetPath) const
{
    if (!m_state->validIndex(index))
        return m_state->badIndex(index);
    if (isSpecial(index)) {
        return Error{kPathFileAccessError,
                     name(index) + QStringLiteral(": not a plain file in the archive")};
    }
    const auto st = m_state->declared(index);
    if (const auto *e = std::get_if<Error>(&st))
        return *e;
    const zip_stat_t &stat = std::get<zip_stat_t>(st);

    files::ReplacingFile out(targetPath);
    if (!out.open())
        return Error{numberForErrno(out.errorNumber()), out.errorString()};
    auto e = m_state->streamDeclared(index, stat.size,
                                     [&](const char *data, std::size_t size) -> std::optional<Error> {
        if (!out.write(data, size))
            return Error{numberForErrno(out.errorNumber()), out.errorString()};
        return std::nullopt;
    });
    if (e)
        return e;
    if (stat.valid & ZIP_STAT_MTIME)
        out.setModificationTime(stat.mtime);
    if (!out.commit())
        return Error{numberForErrno(out.errorNumber()), out.errorString()};
    return std::nullopt;
}

std::optional<Error> Reader::read(int index, std::uint64_t cap, QByteArray &out) const
{
    out.clear();
    if (!m_state->validIndex(index))
        return m_state->badIndex(index);
    const auto st = m_state->declared(index);
    if (const auto *e = std::get_if<Error>(&st))
        return *e;
    const std::uint64_t total = std::get<zip_stat_t>(st).size;
    if (total > cap) {
        return Error{kPathFileAccessError,
                     name(index) + QStringLiteral(": member larger than %1 bytes").arg(cap)};
    }
    out.reserve(static_cast<qsizetype>(total));
    auto e = m_state->streamDeclared(index, total,
                                     [&](const char *data, std::size_t size) -> std::optional<Error> {
        out.append(data, static_cast<qsizetype>(size));
        return std::nullopt;
    });
    if (e)
        out.clear();
    return e;
}

} // namespace archive
