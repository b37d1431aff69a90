// Writes the operator's manual as a PDF: the Markdown text of one language with the keyboard
// map's tables printed from the program's own key table in place of its marker line.
// Usage: lumora-manual <manual.md> <en|de> <output.pdf|output.md>
// An output ending in .md gets the Markdown with the tables filled in, to read or check.

#include "mainwindow/KeyTable.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

using namespace keytable;

// The words of one language that the tables are built from; kEnglish and kGerman fill it by
// position, so a member added here needs its text at the same place in both.
struct Words
{
    const char *shift, *ctrl, *alt, *keypad, *returnKey, *pageUp, *pageDown, *extraKey;
    const char *plusKey;
    const char *to, *orWord;
    const char *keysHeader, *actionHeader;
    const char *plainTitle, *plainNote, *ctrlTitle, *ctrlAltTitle;
};

constexpr Words kEnglish{"Shift",
                         "Ctrl",
                         "Alt",
                         "keypad",
                         "Return",
                         "Page Up",
                         "Page Down",
                         "the extra key beside the left Shift (<> on European keyboards)",
                         "+ (the = key on US keyboards)",
                         "to",
                         "or",
                         "Keys",
                         "What it does",
                         "Channel keys and keys without Ctrl",
                         "These keys work alike with Shift or Alt held, unless a row names Shift.",
                         "With Ctrl",
                         "With Ctrl+Alt"};

constexpr Words kGerman{
    "Umschalt",
    "Strg",
    "Alt",
    "Ziffernblock",
    "Eingabe",
    "Bild auf",
    "Bild ab",
    "die Zusatztaste neben der linken Umschalttaste (<> auf europäischen Tastaturen)",
    "+ (auf US-Tastaturen die Taste =)",
    "bis",
    "oder",
    "Tasten",
    "Wirkung",
    "Kanaltasten und Tasten ohne Strg",
    "Diese Tasten wirken ebenso mit gehaltener Umschalt- oder Alt-Taste, außer wo eine Zeile "
    "Umschalt nennt.",
    "Mit Strg",
    "Mit Strg+Alt"};

// The German texts hold letters such as ä, so every text of the table and of Words is read as
// UTF-8.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Ranges are tried before the named keys. A function key prints by offset, e.g. kF1 + 4 gives
// "F5"; a keypad digit prints as "keypad 3"; a digit or letter code is itself taken as the
// character. A code in none of these falls to "(code)", so the key still shows in the table.
QString keyName(int code, const Words &w)
{
    if (code >= kF1 && code <= kF12)
        return QStringLiteral("F%1").arg(code - kF1 + 1);
    if (code >= kPad0 && code <= kPad9)
        return u(w.keypad) + QLatin1Char(' ') + QString::number(code - kPad0);
    if ((code >= kDigit0 && code <= kDigit9) || (code >= kLetterA && code <= kLetterZ))
        return QString(QChar(code));
    switch (code) {
    case kReturn: return u(w.returnKey);
    case kEscape: return QStringLiteral("Esc");
    case kPageUp: return u(w.pageUp);
    case kPageDown: return u(w.pageDown);
    case kPlus:
        return u(w.plusKey);
    case kMinus: return QStringLiteral("-");
    case kPadPlus: return u(w.keypad) + QStringLiteral(" +");
    case kPadMinus: return u(w.keypad) + QStringLiteral(" -");
    case kExtraKey: return u(w.extraKey);
    default: return QStringLiteral("(%1)").arg(code);
    }
}

// A row covering a span of keys prints both ends, e.g. "1 to 9"; a one-key row prints its name
// only.
QString keysOf(const Row &r, const Words &w)
{
    QString keys = keyName(r.first, w);
    if (r.last != r.first)
        keys += QLatin1Char(' ') + u(w.to) + QLatin1Char(' ') + keyName(r.last, w);
    return keys;
}

// kOtherModifiers returns before any bit is tested, so it never gets a prefix. Otherwise the order
// is fixed as Shift, Ctrl, Alt, each followed by '+', e.g. kShift + kCtrl gives "Shift+Ctrl+".
QString modifierPrefix(int modifiers, const Words &w)
{
    QString prefix;
    if (modifiers == kOtherModifiers)
        return prefix;
    if (modifiers & kShift)
        prefix += u(w.shift) + QLatin1Char('+');
    if (modifiers & kCtrl)
        prefix += u(w.ctrl) + QLatin1Char('+');
    if (modifiers & kAlt)
        prefix += u(w.alt) + QLatin1Char('+');
    return prefix;
}

// Markdown cells must not hold the table's own bar.
QString cell(QString text)
{
    // A key named "|" becomes "\|", so the Markdown table keeps two columns.
    return text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// One table of the rows a group takes; a row without words of its own adds its keys to the
// row before (the keypad's twin of a key).
QString table(const Words &w, bool (*inGroup)(const Row &), bool english)
{
    // Header and separator come first, so a group with no rows still yields a two-column table
    // with no body.
    QStringList lines{QStringLiteral("| %1 | %2 |").arg(u(w.keysHeader), u(w.actionHeader)),
                      QStringLiteral("| --- | --- |")};
    QString keys;
    QString what;
    // Writes the pending row only when keys is non-empty, so the first call, before any row,
    // writes nothing. what needs no clearing because every new row sets it with keys.
    const auto flush = [&] {
        if (!keys.isEmpty())
            lines << QStringLiteral("| %1 | %2 |").arg(cell(keys), cell(what));
        keys.clear();
    };
    const Row *previous = nullptr;
    for (const Row &r : kRows) {
        if (!inGroup(r))
            continue;
        const QString words = u(english ? r.english : r.german);
        // previous keeps pointing at the last row with words, so several twins in a row all join
        // it, e.g. "Return or keypad Return".
        if (words.isEmpty()) {
            // The twin of the row before; a twin of nothing shown is left out.
            if (previous && previous->action == r.action && previous->modifiers == r.modifiers
                && !keys.isEmpty())
                keys += QLatin1Char(' ') + u(w.orWord) + QLatin1Char(' ')
                        + modifierPrefix(r.modifiers, w) + keysOf(r, w);
            continue;
        }
        // The row built so far is written before this one starts; the flush after the loop writes
        // the last row.
        flush();
        keys = modifierPrefix(r.modifiers, w) + keysOf(r, w);
        what = words;
        previous = &r;
    }
    flush();
    return lines.join(QLatin1Char('\n'));
}

QString keyboardMap(bool english)
{
    const Words &w = english ? kEnglish : kGerman;
    const auto plain = [](const Row &r) {
        // The plain table takes rows with no modifier, with Shift, with Shift + Ctrl, and with
        // kOtherModifiers. Rows with Ctrl alone or Ctrl + Alt get their own tables; any other
        // combination is in none of the three.
        return r.modifiers == kOtherModifiers || r.modifiers == 0 || r.modifiers == kShift
               || r.modifiers == kShift + kCtrl;
    };
    const auto ctrl = [](const Row &r) {
        return r.modifiers == kCtrl;
    };
    const auto ctrlAlt = [](const Row &r) {
        return r.modifiers == kCtrl + kAlt;
    };
    // %1 to %7 are filled in the order given: plain title, note, plain table, then each Ctrl
    // heading with its table.
    return QStringLiteral("### %1\n\n%2\n\n%3\n\n### %4\n\n%5\n\n### %6\n\n%7\n")
        .arg(u(w.plainTitle), u(w.plainNote), table(w, plain, english), u(w.ctrlTitle),
             table(w, ctrl, english), u(w.ctrlAltTitle), table(w, ctrlAlt, english));
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and a paint device without a display: this runs in the build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() counts the program itself, so 4 means three operands.
    if (args.size() != 4 || (args[2] != QLatin1String("en") && args[2] != QLatin1String("de"))) {
        std::fprintf(stderr,
                     "usage: lumora-manual <manual.md> <en|de> <output.pdf|output.md>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumora-manual: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const bool english = args[2] == QLatin1String("en");
    QString text = QString::fromUtf8(source.readAll());
    const QString marker = QStringLiteral("<!-- keyboard map -->");
    // Without the marker there is no place for the tables, so this stops rather than writing a
    // manual without a keyboard map; replace then fills every occurrence.
    if (!text.contains(marker)) {
        std::fprintf(stderr, "lumora-manual: %s has no keyboard map marker\n",
                     qPrintable(args[1]));
        return 1;
    }
    text.replace(marker, keyboardMap(english));
    // A .md output gets the filled-in text and returns before any PDF setup; any other name is
    // written as a PDF.
    if (args[3].endsWith(QLatin1String(".md"))) {
        QFile out(args[3]);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "lumora-manual: could not write %s\n", qPrintable(args[3]));
            return 1;
        }
        return 0;
    }

    QTextDocument document;
    // The default font of every block whose markup sets no font of its own.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(text);

    QPdfWriter pdf(args[3]);
    // QMarginsF takes left, top, right, bottom: 18 mm at the sides, 16 mm at top and bottom of an
    // A4 page.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(english ? QStringLiteral("Lumora Manual") : QStringLiteral("Lumora Handbuch"));
    pdf.setCreator(QStringLiteral("Lumora"));
    document.print(&pdf);
    // print gives back no result, so the file being on disk is the only check made.
    if (!QFile::exists(args[3])) {
        std::fprintf(stderr, "lumora-manual: could not write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
