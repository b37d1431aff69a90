/*
 * Shapes the names, info texts and paths the operator types into what a playlist file can keep on
 * one line, and refuses the texts the file would read back as something else. textForPlaylist
 * picks the rule by kind: names and info texts are cleaned and cut by nameOrInfo, while paths are
 * kept exactly and only checked. A refusal comes back beside the text rather than in place of it,
 * so the caller sees both.
 */
#include "core/EnteredText.h"

#include <QCoreApplication>

namespace {

// Either break counts, so text with only a carriage return is refused as well.
bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// At most width UTF-16 units, never half of a character that takes two.
QString cut(const QString &text, int width)
{
    if (text.size() <= width)
        return text;
    // Index width - 1 is the last unit kept; if it opens a surrogate pair, it is dropped too. For
    // example, at width 40 with a high surrogate at index 39, only 39 units remain.
    const int end = text.at(width - 1).isHighSurrogate() ? width - 1 : width;
    return text.left(end);
}

QString markRefusal(const QString &text, const char *english)
{
    // The English text is translated first and then %1 is filled, so the typed text is never
    // itself looked up as a translation.
    return QCoreApplication::translate("EnteredText", english).arg(text);
}

KeptText nameOrInfo(const QString &typed, int width)
{
    QString text = typed;
    // Each break becomes its own blank, so "A\r\nB" becomes "A  B" with two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Cut first: what the cut leaves at the end goes with the other blanks.
    return {cut(text.trimmed(), width).trimmed(), {}};
}

} // namespace

KeptText textForPlaylist(const QString &typed, PlaylistTextKind kind)
{
    switch (kind) {
    case PlaylistTextKind::PresetName: {
        KeptText out = nameOrInfo(typed, 40);
        // The check runs on the trimmed, cut text, so " empty " is refused as well; out.text still
        // carries the cleaned text.
        if (out.text == QLatin1String("~") || out.text == QLatin1String("empty")) {
            out.refusal = markRefusal(
                out.text,
                QT_TRANSLATE_NOOP("EnteredText",
                                  "A preset cannot be named \"%1\": the playlist file uses this "
                                  "name to mark the end of the presets or a free place."));
        }
        return out;
    }
    case PlaylistTextKind::ChannelInfo:
        return nameOrInfo(typed, 50);
    case PlaylistTextKind::SoundPath:
    case PlaylistTextKind::ScriptPath:
        break;
    }
    // Paths are not trimmed or cut; leading blanks belong to the file name.
    KeptText out{typed, {}};
    if (hasLineBreak(typed)) {
        out.refusal = markRefusal(
            typed, QT_TRANSLATE_NOOP("EnteredText",
                                     "The file name \"%1\" contains a line break, which a "
                                     "playlist file cannot hold. Please rename the file."));
        // A path with a line break returns here, so it gets this message and never the mark
        // message below.
        return out;
    }
    const bool soundMark = kind == PlaylistTextKind::SoundPath &&
                           (typed == QLatin1String("~") || typed.startsWith(QLatin1String("Channel")));
    const bool scriptMark = kind == PlaylistTextKind::ScriptPath && typed == QLatin1String("-");
    if (soundMark || scriptMark) {
        out.refusal = markRefusal(
            typed, QT_TRANSLATE_NOOP("EnteredText", "The file name \"%1\" cannot be kept in a "
                                                    "playlist file: the file uses it as a mark."));
    }
    return out;
}
