// Feeds arbitrary bytes to the rich text reader as a script file: every input must give a
// document or a refusal, never a crash or a hang. What was read is written and read again,
// and the second reading must give the same text.

#include "FuzzSeeds.h"

#include "platform/richtext/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication *g_app = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QGuiApplication(*argc, *argv);
    fuzzseeds::writeIfAsked([] {
        // A script as the program writes it: paragraphs, a bold and a coloured run, and text
        // outside the code page.
        QTextDocument document;
        document.setHtml(QStringLiteral("<p>Act 1 <b>cue 4</b></p><p><span style=\"color:#c00000\">"
                                        "Thunder</span> \u00e9t\u00e9 \u2014 \u4e2d</p>"));
        return QList<QByteArray>{richtext::write(document)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (!richtext::read(bytes, document))
        return 0;
    QTextDocument again;
    if (!richtext::read(richtext::write(document), again) ||
        again.toRawText() != document.toRawText())
        std::abort();
    return 0;
}
