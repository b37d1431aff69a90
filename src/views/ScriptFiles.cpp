/*
 * Works out a script file's type from its name and moves a QTextDocument to and from disk. Rich
 * text goes through the richtext reader and writer; plain text is read as UTF-8, with Windows-1252
 * in place of UTF-8 for any file that is not valid UTF-8, and written as UTF-8.
 */
#include "views/ScriptFiles.h"

#include "core/FileWriting.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

ScriptType scriptType(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        return ScriptType::RichText;
    if (fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return ScriptType::PlainText;
    return ScriptType::None;
}

QString filterExtension(int filterIndex)
{
    switch (filterIndex) {
    case 1: return QStringLiteral(".rtf");
    case 2: return QStringLiteral(".txt");
    default: return {};
    }
}

namespace {

QString plainText(QByteArray bytes)
{
    // A UTF-8 byte order mark is dropped so it does not appear as a character in the script.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // One bad sequence anywhere re-decodes the whole file as Windows-1252, not only the bad part.
    if (utf8.hasError())
        text = decodeWindows1252(bytes);
    // Pairs go first: "a\r\nb\rc" becomes "a\nb\nc", whereas replacing lone carriage returns first
    // would turn each pair into two line feeds.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

bool readScript(const QString &path, ScriptType type, QTextDocument &document, QString *error)
{
    QFile file(path);
    // error is written without a check, so callers must pass a non-null pointer.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (type == ScriptType::RichText)
        return richtext::read(bytes, document, error);
    // Any type other than RichText, None included, is read as plain text.
    document.setPlainText(plainText(bytes));
    return true;
}

Result<> writeScript(const QString &path, ScriptType type, const QTextDocument &document)
{
    // Any type other than RichText is written as UTF-8 plain text.
    return replaceFileContents(path, type == ScriptType::RichText
                                         ? richtext::write(document)
                                         : document.toPlainText().toUtf8());
}
