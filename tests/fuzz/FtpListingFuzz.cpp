// Feeds arbitrary bytes to the FTP listing reader as a server's LIST reply, line by line, for
// every server type: each line gives an entry, nothing or a refused name, never a crash or an
// entry whose name could leave the folder it is listed in.

#include "FuzzSeeds.h"

#include "platform/ftp/Ftp.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // Listings as the servers the program talks to send them (the tests' server among them).
    fuzzseeds::writeIfAsked([] {
        return QList<QByteArray>{
            "drwxr-xr-x   2 owner    group        4096 Mar 14 09:26 Sounds\r\n"
            "-rw-r--r--   1 owner    group     1234567 Jan 02  2024 Act 1 cue.wav\r\n"
            "lrwxrwxrwx   1 owner    group          11 Mar 14 09:26 link -> target\r\n",
            "total 8\r\n-rw-r--r-- 1 0 0 44 Dec 31 23:59 01 intro.mp3\r\n",
            "03-14-24  09:26AM       <DIR>          Show folder\r\n"
            "01-02-24  11:00PM              1234567 thunder roll.wav\r\n",
            "  1234567  3 14 2024 09:26 snd.aiff\r\n",
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QString types[] = {QStringLiteral("Unix"), QStringLiteral("Microsoft NT"),
                                    QStringLiteral("OS/9")};
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        for (const QString &type : types) {
            const ftp::ParsedLine parsed = ftp::parseListLine(type, line);
            if (parsed.entry && !ftp::isSafeFileName(parsed.entry->name))
                std::abort();
        }
    }
    (void)ftp::systemType(text);
    return 0;
}
