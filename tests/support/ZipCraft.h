#pragma once

#include "support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h> // libzip's

#include <optional>

// Real zip files for the tests, written by libzip, and the lies a hostile archive tells: a
// member's size changed in the archive's directory, in its local header or in both.
namespace zipcraft {

struct Member
{
    QString name;
    QByteArray data;
    bool deflate = false;
};

inline bool write(const QString &path, const QList<Member> &members)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const Member &m : members) {
        zip_source_t *src = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        const zip_int64_t at = src ? zip_file_add(za, m.name.toUtf8().constData(), src,
                                                  ZIP_FL_ENC_UTF_8)
                                   : -1;
        if (at < 0 || zip_set_file_compression(za, zip_uint64_t(at),
                                               m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) != 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // The buffers are read at close.
    return zip_close(za) == 0;
}

enum Record { Directory = 1, LocalHeader = 2, Both = 3 };

inline quint32 get32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8
           | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

inline void put32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

inline quint16 get16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// Makes member `index` declare `size` uncompressed bytes in the records named by `where`
// (ZIP64 is not needed for the small archives the tests write). False when the archive is not
// laid out as expected.
inline bool declareSize(const QString &path, int index, quint32 size, int where)
{
    QByteArray b = fileBytes(path);
    const qsizetype end = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return false;
    qsizetype entry = get32(b, end + 16);
    for (int i = 0; i < index; ++i)
        entry += 46 + get16(b, entry + 28) + get16(b, entry + 30) + get16(b, entry + 32);
    if (b.mid(entry, 4) != QByteArray("PK\x01\x02", 4))
        return false;
    const qsizetype local = get32(b, entry + 42);
    if (b.mid(local, 4) != QByteArray("PK\x03\x04", 4))
        return false;
    if (where & Directory)
        put32(b, entry + 24, size);
    if (where & LocalHeader)
        put32(b, local + 22, size);
    writeFileBytes(path, b);
    return true;
}

} // namespace zipcraft
