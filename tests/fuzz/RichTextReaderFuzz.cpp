// Feeds arbitrary bytes to the rich text reader as a script file: every input must give a
// document or a refusal, never a crash or a hang. What was read is written and read again,
// and the second reading must give the same text.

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
