/*
 * Exercises the archive layer's Writer and Reader against real files in a temporary folder,
 * checking results both through the layer and directly with libzip. Writer builds an archive in a
 * temporary file and moves it to the target only when finish succeeds, so an abort, destruction or
 * failure leaves any old target alone. Reader opens an archive, reports member names, sizes and
 * special members, and reads or extracts a member only after its data checks out. Each failing
 * step returns an error carrying one of the program's error numbers and a text; success returns
 * none. Several tests patch archive bytes directly to build damaged or unusual members.
 */
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestEnv.h"
#include "support/ZipCraft.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray pattern(qsizetype size, char seed)
{
    // Byte i is seed + 7i + i/251, cut to a char. The i/251 term keeps the pattern from repeating
    // every 256 bytes; for example, bytes 0 and 256 differ by one.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

// Everything in the folder, hidden files included: what a run left behind.
QStringList entries(const QString &folder)
{
    // Sorted by name so whole lists can be compared; any leftover temporary file shows up here.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class ArchiveTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes an archive of the given (name, bytes) members through the layer's writer.
    void makeArchive(const QString &target, const QList<QPair<QString, QByteArray>> &members)
    {
        // Each call returns an error only on failure, so ASSERT_FALSE means the step succeeded.
        archive::Writer writer;
        ASSERT_FALSE(writer.create(target));
        for (const auto &[name, bytes] : members)
            ASSERT_FALSE(writer.addData(bytes, name));
        ASSERT_FALSE(writer.finish());
    }

    // Removed together with its contents when the fixture ends.
    QTemporaryDir m_dir;
};

TEST_F(ArchiveTest, MembersOfOneNameAreStoredWithTheirFilesDatesAndValidCrcs)
{
    QDir().mkpath(path(QStringLiteral("a")));
    QDir().mkpath(path(QStringLiteral("b")));
    // Larger than one block, so the data is streamed in pieces.
    const QByteArray first = pattern(3 * 1024 * 1024 + 17, 'a');
    const QByteArray second = pattern(1000, 'b');
    writeFileBytes(path(QStringLiteral("a/x.wav")), first);
    writeFileBytes(path(QStringLiteral("b/x.wav")), second);
    writeFileBytes(path(QStringLiteral("empty.wav")), {});
    // 22 seconds is even, so the two-second resolution of zip dates keeps this time exact.
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 30, 22));
    {
        QFile f(path(QStringLiteral("a/x.wav")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    const QString target = path(QStringLiteral("show.lfa"));
    archive::Writer writer;
    ASSERT_FALSE(writer.create(target));
    // Two members get the same name, and both must be kept as separate entries.
    ASSERT_FALSE(writer.addFile(path(QStringLiteral("a/x.wav")), QStringLiteral("x.wav")));
    ASSERT_FALSE(writer.addFile(path(QStringLiteral("b/x.wav")), QStringLiteral("x.wav")));
    ASSERT_FALSE(writer.addFile(path(QStringLiteral("empty.wav")), QStringLiteral("Łódź.wav")));
    ASSERT_FALSE(writer.addData("list\r\n~\r\n", QStringLiteral("PathInfo.txt")));
    EXPECT_FALSE(QFileInfo::exists(target)) << "the archive appears only when complete";
    ASSERT_FALSE(writer.finish());
    // No temporary file is left once finish has moved the archive into place.
    EXPECT_EQ(entries(m_dir.path()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("empty.wav"),
                           QStringLiteral("show.lfa")}));

    // libzip itself: stored members, both names kept, CRCs and dates as written.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY, &code);
    ASSERT_TRUE(zip) << code;
    ASSERT_EQ(zip_get_num_entries(zip, 0), 4);
    const QByteArray expected[] = {first, second, {}, "list\r\n~\r\n"};
    const char *names[] = {"x.wav", "x.wav", "Łódź.wav", "PathInfo.txt"};
    for (int i = 0; i < 4; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, i, 0, &st), 0);
        EXPECT_STREQ(st.name, names[i]);
        // Members are stored uncompressed, so the stored size equals the data size.
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << i;
        EXPECT_EQ(st.size, static_cast<zip_uint64_t>(expected[i].size())) << i;
        EXPECT_EQ(st.comp_size, st.size) << i;
        // Zip dates start in 1980, so a later time shows that each member got a real date.
        EXPECT_GT(st.mtime, QDateTime(QDate(1980, 1, 2), QTime()).toSecsSinceEpoch()) << i;
        zip_file_t *file = zip_fopen_index(zip, i, 0);
        ASSERT_TRUE(file);
        // One byte more than expected is asked for, so reading exactly the expected count proves
        // no extra data follows.
        QByteArray bytes(expected[i].size() + 1, '\0');
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), expected[i].size()) << i;
        bytes.chop(1);
        EXPECT_EQ(bytes, expected[i]) << i;
        EXPECT_EQ(zip_fclose(file), 0) << "CRC of member " << i;
    }
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(zip, 0, 0, &st), 0);
    EXPECT_EQ(st.mtime, when.toSecsSinceEpoch());
    zip_discard(zip);

    // And the layer's reader, by index.
    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    ASSERT_EQ(reader.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reader.name(i), QString::fromUtf8(names[i]));
        EXPECT_EQ(reader.size(i), static_cast<std::uint64_t>(expected[i].size()));
        EXPECT_FALSE(reader.isSpecial(i));
    }
    QByteArray list;
    // The limit is inclusive. The nine-byte list reads with limit 9, while limit 8 gives an error
    // and leaves the output empty.
    EXPECT_FALSE(reader.read(3, 9, list));
    EXPECT_EQ(list, "list\r\n~\r\n");
    const auto tooLarge = reader.read(3, 8, list);
    ASSERT_TRUE(tooLarge);
    EXPECT_TRUE(list.isEmpty());
    // Out-of-range indexes give an empty name and no size.
    EXPECT_TRUE(reader.name(4).isEmpty());
    EXPECT_FALSE(reader.size(-1));

    // Extracting over an existing file replaces its bytes with the member's, and the member's date
    // is set on the written file.
    ASSERT_FALSE(reader.extractTo(1, path(QStringLiteral("a/x.wav"))));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a/x.wav"))), second);
    ASSERT_FALSE(reader.extractTo(0, path(QStringLiteral("new.wav"))));
    EXPECT_EQ(fileBytes(path(QStringLiteral("new.wav"))), first);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new.wav"))).lastModified().toSecsSinceEpoch(),
              st.mtime) << "the member's date";
    // Only x.wav remains, so the extraction left no temporary file behind.
    EXPECT_EQ(entries(path(QStringLiteral("a"))), QStringList{QStringLiteral("x.wav")});
}

TEST_F(ArchiveTest, AnOlderArchiveStaysUntilTheNewOneIsFinished)
{
    const QString target = path(QStringLiteral("show.lfa"));
    const QByteArray old = "the old archive";
    writeFileBytes(target, old);
    writeFileBytes(path(QStringLiteral("x.wav")), pattern(5000, 'x'));

    // Both abort() and the destructor must discard the temporary file and keep the old target.
    for (const bool viaDestructor : {false, true}) {
        auto writer = std::make_unique<archive::Writer>();
        ASSERT_FALSE(writer->create(target));
        ASSERT_FALSE(writer->addFile(path(QStringLiteral("x.wav")), QStringLiteral("x.wav")));
        EXPECT_EQ(fileBytes(target), old);
        // The partial archive lives at temporaryPath() while the old target stays untouched.
        EXPECT_TRUE(QFileInfo::exists(writer->temporaryPath()));
        if (viaDestructor)
            writer.reset();
        else
            writer->abort();
        EXPECT_EQ(fileBytes(target), old);
        EXPECT_EQ(entries(m_dir.path()),
                  (QStringList{QStringLiteral("show.lfa"), QStringLiteral("x.wav")}));
    }

    // A file that cannot be read is reported and the run may go on with the next one.
    archive::Writer writer;
    ASSERT_FALSE(writer.create(target));
    // A missing file and a folder each fail with their own number. The writer still accepts the
    // next file, so only x.wav is counted.
    const auto missing = writer.addFile(path(QStringLiteral("gone.wav")), QStringLiteral("gone.wav"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number, archive::kFileNotFound);
    EXPECT_FALSE(missing->text.isEmpty());
    const auto folder = writer.addFile(m_dir.path(), QStringLiteral("dir"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->number, archive::kPathFileAccessError);
    ASSERT_FALSE(writer.addFile(path(QStringLiteral("x.wav")), QStringLiteral("x.wav")));
    EXPECT_EQ(writer.count(), 1);
    ASSERT_FALSE(writer.finish());
    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    EXPECT_EQ(reader.count(), 1);
}

TEST_F(ArchiveTest, FailuresCarryTheProgramsErrorNumbers)
{
    const struct
    {
        int err;
        int number;
    } cases[] = {
        {ENOENT, archive::kFileNotFound},   {ENOTDIR, archive::kFileNotFound},
        {ENOSPC, archive::kDiskFull},       {EDQUOT, archive::kDiskFull},
        {EACCES, archive::kPermissionDenied}, {EROFS, archive::kPermissionDenied},
        {EIO, archive::kPathFileAccessError}, {EISDIR, archive::kPathFileAccessError},
    };
    // Several errno values share one program number: missing paths, full disks and refused writes
    // each map to their own, and everything else is a file access error.
    for (const auto &c : cases)
        EXPECT_EQ(archive::numberForErrno(c.err), c.number) << c.err;

    archive::Writer writer;
    // create fails when the folder is missing, and the writer then refuses the later calls too.
    const auto noFolder = writer.create(path(QStringLiteral("missing/show.lfa")));
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->number, archive::kFileNotFound);
    EXPECT_TRUE(writer.addData("x", QStringLiteral("x")));
    EXPECT_TRUE(writer.finish());

    archive::Reader reader;
    const auto noFile = reader.open(path(QStringLiteral("none.lfa")));
    ASSERT_TRUE(noFile);
    EXPECT_EQ(noFile->number, archive::kFileNotFound);
    writeFileBytes(path(QStringLiteral("text.lfa")), "not a zip archive at all");
    // A file that is not a zip archive is a file access error. The failed open leaves the reader
    // closed with no members.
    const auto notZip = reader.open(path(QStringLiteral("text.lfa")));
    ASSERT_TRUE(notZip);
    EXPECT_EQ(notZip->number, archive::kPathFileAccessError);
    EXPECT_FALSE(notZip->text.isEmpty());
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.count(), 0);
}

TEST_F(ArchiveTest, ACorruptMemberLeavesTheTargetAsItWas)
{
    const QString target = path(QStringLiteral("show.lfa"));
    const QByteArray good = pattern(4000, 'g');
    // The marker lets the test find the bad member's data in the file. Members are stored, so the
    // bytes appear exactly as written.
    const QByteArray bad = QByteArray("MARK") + pattern(4000, 'm');
    makeArchive(target, {{QStringLiteral("good.wav"), good}, {QStringLiteral("bad.wav"), bad}});
    QByteArray bytes = fileBytes(target);
    const qsizetype at = bytes.indexOf("MARK");
    ASSERT_GT(at, 0);
    // Flips one byte 100 bytes into the bad member's 4004-byte data. The headers stay intact, so
    // the archive still opens.
    bytes[at + 100] = static_cast<char>(bytes[at + 100] ^ 0x5A);
    writeFileBytes(target, bytes);

    QDir().mkpath(path(QStringLiteral("out")));
    const QString old = path(QStringLiteral("out/bad.wav"));
    writeFileBytes(old, "old bytes");
    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    ASSERT_FALSE(reader.extractTo(0, path(QStringLiteral("out/good.wav"))));
    // The damaged member is refused and the existing file at the target keeps its old bytes, while
    // the good member beside it extracts.
    const auto e = reader.extractTo(1, old);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number, archive::kPathFileAccessError);
    EXPECT_FALSE(e->text.isEmpty());
    EXPECT_EQ(fileBytes(old), "old bytes");
    EXPECT_EQ(fileBytes(path(QStringLiteral("out/good.wav"))), good);
    EXPECT_EQ(entries(path(QStringLiteral("out"))),
              (QStringList{QStringLiteral("bad.wav"), QStringLiteral("good.wav")}));
    QByteArray read;
    // read also refuses the damaged member, even with a 1 MiB limit, and leaves the output empty.
    EXPECT_TRUE(reader.read(1, 1 << 20, read));
    EXPECT_TRUE(read.isEmpty());
}

// A member whose data runs past the size it declares is cut off there: the extraction never
// writes more than the declared bytes (a file size limit below the real data proves it), and
// refuses the member with the reason, leaving the target and the folder as they were.
TEST_F(ArchiveTest, AMemberIsNeverWrittenPastItsDeclaredSize)
{
    const QString target = path(QStringLiteral("lying.lfa"));
    const QByteArray data(4 << 20, 'z'); // 4 MB that deflate to a few KB
    ASSERT_TRUE(zipcraft::write(target, {{QStringLiteral("bomb.wav"), data, true}}));
    // The headers now say 10 bytes, while the data still inflates to 4 MB.
    ASSERT_TRUE(zipcraft::declareSize(target, 0, 10, zipcraft::Both));
    QDir().mkpath(path(QStringLiteral("out")));
    const QString old = path(QStringLiteral("out/bomb.wav"));
    writeFileBytes(old, "old bytes");

    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    // The reader reports the declared size, not the real one.
    EXPECT_EQ(reader.size(0), 10u);
    std::optional<archive::Error> extracted, verified;
    {
        // Past the limit a write fails (the signal it would raise is ignored meanwhile).
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limited = before;
        // 64 KiB is far below the 4 MB of real data, so any write running well past the declared
        // 10 bytes hits the limit.
        limited.rlim_cur = 64 * 1024;
        // Going over the limit normally raises SIGXFSZ, which ends the process. Ignoring it turns
        // that into a failed write.
        const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        extracted = reader.extractTo(0, old);
        // Both calls run under the limit, and the old limit and signal handler are restored before
        // any assertion can return early.
        verified = reader.verify(0);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldSignal);
    }
    for (const auto &e : {extracted, verified}) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number, archive::kPathFileAccessError);
        EXPECT_TRUE(e->text.contains(u"holds more data than the 10 bytes it declares"))
            << e->text.toStdString();
    }
    // No partial file replaced the old one, and no temporary file is left.
    EXPECT_EQ(fileBytes(old), "old bytes");
    EXPECT_EQ(entries(path(QStringLiteral("out"))), QStringList{QStringLiteral("bomb.wav")});
    QByteArray read;
    EXPECT_TRUE(reader.read(0, 1 << 30, read));
    EXPECT_TRUE(read.isEmpty());
}

// Gives the named member a Unix mode in the central directory, as a Unix zip tool would.
void setUnixMode(QByteArray &bytes, const QByteArray &name, quint32 mode)
{
    // Walks every central directory header signature. The search steps on by 4 so the same header
    // is not found again.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        auto u16 = [&](qsizetype o) {
            return static_cast<quint8>(bytes[at + o]) | static_cast<quint8>(bytes[at + o + 1]) << 8;
        };
        // The 16-bit little-endian value at offset 28 is taken as the length of the name that
        // starts at offset 46.
        if (bytes.mid(at + 46, u16(28)) != name)
            continue;
        bytes[at + 5] = 3; // made on Unix
        // The mode goes in the upper 16 bits of the 4-byte attribute field at offset 38, written
        // low byte first.
        const quint32 attributes = mode << 16;
        for (int i = 0; i < 4; ++i)
            bytes[at + 38 + i] = static_cast<char>(attributes >> (8 * i));
        return;
    }
    // Reached only when no header carries the name.
    FAIL() << "no member " << name.constData();
}

TEST_F(ArchiveTest, LinksAreNeverFollowedOrMade)
{
    const QString target = path(QStringLiteral("show.lfa"));
    makeArchive(target, {{QStringLiteral("link.wav"), "/etc/passwd"},
                         {QStringLiteral("plain.wav"), "sound"},
                         {QStringLiteral("folder/"), {}},
                         {QStringLiteral("bare.wav"), "bare"}});
    QByteArray bytes = fileBytes(target);
    // The link member's data is the path it would point to.
    setUnixMode(bytes, "link.wav", S_IFLNK | 0777);
    // Permission bits without a file type, as some zip writers leave them: a plain file.
    setUnixMode(bytes, "bare.wav", 0600);
    writeFileBytes(target, bytes);

    QDir().mkpath(path(QStringLiteral("out")));
    QDir().mkpath(path(QStringLiteral("sentinel")));
    const QString sentinel = path(QStringLiteral("sentinel/plain.wav"));
    writeFileBytes(sentinel, "sentinel");
    // out/plain.wav is made a link to a file outside out, to catch any extraction that writes
    // through it.
    ASSERT_EQ(::symlink(QFile::encodeName(sentinel).constData(),
                        QFile::encodeName(path(QStringLiteral("out/plain.wav"))).constData()),
              0);

    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    const struct
    {
        int index;
        const char *target;
    } cases[] = {
        {0, "out/link.wav"},  // a link member
        {1, "out/plain.wav"}, // a link at the target
        {2, "out/folder"},    // a folder member
        {1, "out"},           // a folder at the target
    };
    // Each case must fail with a file access error: a link member, a link at the target, a folder
    // member, and a folder as the target.
    for (const auto &c : cases) {
        const auto e = reader.extractTo(c.index, path(QString::fromLatin1(c.target)));
        ASSERT_TRUE(e) << c.target;
        EXPECT_EQ(e->number, archive::kPathFileAccessError);
    }
    EXPECT_TRUE(reader.isSpecial(0));
    EXPECT_FALSE(reader.isSpecial(1));
    EXPECT_TRUE(reader.isSpecial(2));
    EXPECT_FALSE(reader.isSpecial(3));
    // A mode with no file type bits counts as a plain file and extracts.
    EXPECT_FALSE(reader.extractTo(3, path(QStringLiteral("out/bare.wav"))));
    EXPECT_EQ(fileBytes(path(QStringLiteral("out/bare.wav"))), "bare");
    // The sentinel's bytes and the link at out/plain.wav are unchanged, and nothing new appears
    // beside bare.wav.
    EXPECT_EQ(fileBytes(sentinel), "sentinel");
    EXPECT_EQ(entries(path(QStringLiteral("out"))),
              (QStringList{QStringLiteral("bare.wav"), QStringLiteral("plain.wav")}));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out/plain.wav"))).isSymLink());
}

} // namespace

namespace {

TEST_F(ArchiveTest, NamesReadAsUtf8OrTheWindowsCodePage)
{
    const QString target = path(QStringLiteral("names.lfa"));
    makeArchive(target, {{QString::fromUtf8("Łódź.wav"), "1"},
                         {QStringLiteral("cafX.wav"), "2"},
                         {QStringLiteral("x\x01.wav"), "3"}});
    // As a Windows program writes names: one byte a character, no UTF-8 flag.
    QByteArray bytes = fileBytes(target);
    // The replacement has the same length, so every header length and offset stays valid. It also
    // changes every copy of the name in the file.
    bytes.replace("cafX.wav", "caf\xE9.wav");
    writeFileBytes(target, bytes);

    archive::Reader reader;
    ASSERT_FALSE(reader.open(target));
    // The first name decodes as UTF-8. The patched name is not valid UTF-8 and carries no flag, so
    // it falls back to the code page.
    EXPECT_EQ(reader.name(0), QString::fromUtf8("Łódź.wav"));
    EXPECT_EQ(reader.name(1), QString::fromUtf8("café.wav"));
    EXPECT_EQ(reader.name(2), QStringLiteral("x\x01.wav")) << "a control character stays one";
}

} // namespace
