/*
 * Pins down, by table, which stored original paths the archive layer accepts and how a member name
 * is cut down to a bare file name.
 */
#include "platform/archive/ArchivePaths.h"

#include <gtest/gtest.h>

using archive::OriginalPath;

// Safe needs an absolute Unix path that does not end in a slash and whose parts hold no "." or
// "..", backslash or control character. Non-ASCII letters and dots inside names are fine. A drive
// letter with either slash gets its own result, and a UNC path is Unsafe.
TEST(ArchivePaths, OriginalPathsAreUsedOnlyWhenAbsoluteAndPlain)
{
    const struct
    {
        const char16_t *path;
        OriginalPath expected;
    } cases[] = {
        {u"/home/op/Show/Bell.wav", OriginalPath::Safe},
        {u"/home/op/Łódź/Bell.wav", OriginalPath::Safe},
        {u"/home/op/my..show/a.b.wav", OriginalPath::Safe},
        {u"C:\\Show\\Bell.wav", OriginalPath::DriveLetter},
        {u"d:/Show/Bell.wav", OriginalPath::DriveLetter},
        {u"../x.wav", OriginalPath::Unsafe},
        {u"rel/x.wav", OriginalPath::Unsafe},
        {u"", OriginalPath::Unsafe},
        {u"/home/op/../../etc/passwd", OriginalPath::Unsafe},
        {u"/home/op/./x.wav", OriginalPath::Unsafe},
        {u"/home/op\\..\\..\\x.wav", OriginalPath::Unsafe},
        {u"/home/op/x\n.wav", OriginalPath::Unsafe},
        {u"/home/op/x\x7f.wav", OriginalPath::Unsafe},
        {u"/home/op/", OriginalPath::Unsafe},
        {u"/home/op/..", OriginalPath::Unsafe},
        {u"\\\\server\\share\\x.wav", OriginalPath::Unsafe},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(archive::checkOriginalPath(path), c.expected) << path.toStdString();
    }
}

TEST(ArchivePaths, MemberNamesGiveOnlyTheirLastPart)
{
    const struct
    {
        const char16_t *name;
        const char16_t *expected; // nullptr: refused
    } cases[] = {
        {u"x.wav", u"x.wav"},
        {u"../../x.wav", u"x.wav"},
        {u"/etc/x", u"x"},
        {u"a\\..\\..\\b", u"b"},
        {u"Łódź.wav", u"Łódź.wav"},
        {u"..", nullptr},
        {u"a/..", nullptr},
        {u"a\\.", nullptr},
        {u"dir/", nullptr},
        {u"", nullptr},
        {u"x\r.wav", nullptr},
        {u"x\x01", nullptr},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const auto got = archive::memberFileName(name);
        // Any slash or backslash splits the name and only the last part is kept. That part must be
        // non-empty, not "." or "..", and free of control characters, or the result is empty.
        if (c.expected)
            EXPECT_EQ(got, QString::fromUtf16(c.expected)) << name.toStdString();
        else
            EXPECT_FALSE(got) << name.toStdString();
    }
}
