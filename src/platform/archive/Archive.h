#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace archive {

// The program's run-time error numbers, as its error reports print them.
constexpr int kFileNotFound = 53;
constexpr int kDiskFull = 61;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;

struct Error
{
    int number = kPathFileAccessError;
    QString text; // the library's or the system's own words
};

// The number for a failed system call's errno.
int numberForErrno(int err);
Error errorFromErrno(int err, const QString &what);

// Writes a zip archive member by member: every member stored (no compression), ZIP64 on, the
// data streamed in blocks so memory stays flat whatever the file's size. Names are taken as
// given, so two members may share one. Everything goes to a temporary file beside the target;
// finish() puts it in place, abort() (or destruction without finish) removes it, so a failed or
// cancelled run never leaves a half archive and never touches an older archive of that name.
// Not thread-safe: one thread at a time.
class Writer
{
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    std::optional<Error> create(const QString &target);
    // Adds the file at sourcePath under memberName, dated with the file's modification time.
    std::optional<Error> addFile(const QString &sourcePath, const QString &memberName);
    // Adds bytes from memory, dated now.
    std::optional<Error> addData(const QByteArray &data, const QString &memberName);
    // Closes the archive and renames it over the target.
    std::optional<Error> finish();
    void abort();
    // Members added so far, in order.
    int count() const;
    QString temporaryPath() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Reads a zip archive by member index. Duplicate names are fine; the archive's consistency is
// checked member by member as it is read (CRC and sizes), not at open. Archives come from
// anywhere: a member whose records disagree on its size (the local header against the
// directory, a stored member's room against its size), or whose data runs past or falls short
// of the size it declares, is refused as a lie, and no more than the declared bytes of it are
// ever read out.
class Reader
{
public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    std::optional<Error> open(const QString &path);
    void close();
    bool isOpen() const;

    int count() const;
    // The member's name as stored (UTF-8 when flagged, else guessed); empty for a bad index.
    QString name(int index) const;
    std::optional<std::uint64_t> size(int index) const;
    // True for a member whose attributes say it is a symbolic link (or anything but a file).
    bool isSpecial(int index) const;

    // Checks that the member holds exactly what it declares without writing it anywhere (cheap
    // for a stored member, a full read for a compressed one), so a run can refuse a lying
    // archive before it changes anything.
    std::optional<Error> verify(int index) const;
    // Writes the member to a temporary file beside targetPath and renames it over targetPath
    // once the member has been read whole and its CRC and size matched; on any failure
    // targetPath is as it was. Refuses a special member and a target that is a symbolic link or
    // not a file (files::ReplacingFile); a replaced file keeps its mode.
    std::optional<Error> extractTo(int index, const QString &targetPath) const;
    // The member's bytes; an error when the member is larger than cap.
    std::optional<Error> read(int index, std::uint64_t cap, QByteArray &out) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace archive
