/*
 * Checks the FTP parsing helpers with no server. systemType maps a SYST reply to one of the
 * listing dialects "Unix", "Microsoft NT" or "OS/9". parseListLine reads one LIST line in that
 * dialect and gives either an entry with its name, icon, size and date, or a refused name when the
 * name is not one plain component.
 */
#include "platform/ftp/Ftp.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpListing, SystemTypeFromTheSystReply)
{
    const struct
    {
        const char *reply;
        const char *type;
    } cases[] = {
        {"UNIX Type: L8", "Unix"}, // pyftpdlib's own
        {"Windows_NT", "Microsoft NT"},
        {"UNIX emulated by Windows_NT", "Microsoft NT"},
        {"OS/9 v3", "OS/9"},
        {"VMS", "OS/9"},
        {"", "OS/9"},
    };
    // Windows_NT anywhere in the reply wins over UNIX. Any other reply, even an empty one, falls
    // back to the OS/9 dialect.
    for (const auto &c : cases)
        EXPECT_EQ(ftp::systemType(QString::fromUtf8(c.reply)), QString::fromUtf8(c.type)) << c.reply;
}

TEST(FtpListing, LinesGiveEntriesAndHostileNamesAreRefused)
{
    using ftp::Icon;
    const struct
    {
        const char *type;
        const char *line;
        const char *name; // nullptr: no entry
        Icon icon;
        // The name the parser reports as refused; it is empty when the line is accepted or gives
        // no entry.
        const char *refused;
    } cases[] = {
        {"Unix", "total 12", nullptr, Icon::None, ""},
        {"Unix", "-rw-r--r--   1 show  show   300000 Dec 14 17:20 01 intro.wav", "01 intro.wav", Icon::Sound, ""},
        {"Unix", "-rw-r--r--   1 show  show     1234 Jan  2  2025 Act 2 scene.WAV", "Act 2 scene.WAV", Icon::Sound, ""},
        {"Unix", "drwxr-xr-x   2 show  show     4096 Dec 14 17:20 Act 2", "Act 2", Icon::Folder, ""},
        {"Unix", "-rw-r--r--   1 show  show       10 Dec 14 17:20 notes.txt\r\n", "notes.txt", Icon::Other, ""},
        {"Unix", "lrwxrwxrwx   1 show  show       10 Dec 14 17:20 cue.wav -> /etc/passwd", "cue.wav", Icon::Other, ""},
        {"Unix", "-rw-r--r--   1 show  show       10 Dec 14 17:20 ../evil.wav", nullptr, Icon::None, "../evil.wav"},
        {"Unix", "-rw-r--r--   1 show  show       10 Dec 14 17:20 ..", nullptr, Icon::None, ".."},
        {"Unix", "-rw-r--r--   1 show  show       10 Dec 14 17:20 a\\b.wav", nullptr, Icon::None, "a\\b.wav"},
        // A shape the fields do not fit: the scan back from the end.
        {"Unix", "-rw odd 12 x.wav", "x.wav", Icon::Sound, ""},
        {"Microsoft NT", "-rwxrwxrwx   1 owner    group          300000 Dec 14 17:20 01 intro.wav", "01 intro.wav", Icon::Sound, ""},
        {"Microsoft NT", "drwxrwxrwx   1 owner    group               0 Dec 14 17:20 Sounds", "Sounds", Icon::Folder, ""},
        {"OS/9", " Owner    Last modified  Attributes Sector Bytecount Name", nullptr, Icon::None, ""},
        {"OS/9", "-------   -------------  ---------- ------ --------- ----", nullptr, Icon::None, ""},
        {"OS/9", "  0.0     26/12/14 1720   ------wr       A    300000 intro.wav", "intro.wav", Icon::Sound, ""},
        {"OS/9", "  0.0     26/12/14 1720   d-----wr       B       160 sc10", "sc10", Icon::Folder, ""},
    };
    // Headers, "total" and separator lines give neither an entry nor a refusal. The .wav match
    // ignores case. A trailing CR LF is dropped. A symbolic link gives only the link's own name
    // and counts as Other even when it ends in .wav.
    for (const auto &c : cases) {
        const ftp::ParsedLine p = ftp::parseListLine(QString::fromUtf8(c.type), QString::fromUtf8(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(p.refusedName, QString::fromUtf8(c.refused));
        ASSERT_EQ(p.entry.has_value(), c.name != nullptr);
        if (p.entry) {
            EXPECT_EQ(p.entry->name, QString::fromUtf8(c.name));
            EXPECT_EQ(p.entry->icon, c.icon);
        }
    }
    // The NT size keeps its column padding, and the date is the three fields before the name.
    const ftp::ParsedLine nt = ftp::parseListLine(QStringLiteral("Microsoft NT"),
        QStringLiteral("-rwxrwxrwx   1 owner    group          300000 Dec 14 17:20 01 intro.wav"));
    ASSERT_TRUE(nt.entry);
    EXPECT_EQ(nt.entry->size, QStringLiteral("         300000"));
    EXPECT_EQ(nt.entry->date, QStringLiteral("Dec 14 17:20"));
}

} // namespace
