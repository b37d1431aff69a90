#include "support/TestEnv.h"

#include "platform/richtext/RichText.h"

#include <QFile>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb kNoColour = 0;   // the text has the reader's own colour

// What one character of a read document must be: the character at the position (paragraph
// breaks count one), its font and colour, and its paragraph's alignment.
struct Probe
{
    int position;
    char16_t character;
    const char *family;   // nullptr: not checked
    double points;
    bool bold;
    bool italic;
    bool underline;
    QRgb colour;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Case
{
    const char *file;
    QString text;   // "\n" between paragraphs
    std::vector<Probe> probes;
};

QByteArray fixture(const char *name)
{
    QFile file(fixturePath(QStringLiteral("richtext/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString rawText(const QTextDocument &document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The character's format: the cursor behind it takes the format of the character before.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QFont fontAt(const QTextDocument &document, int position)
{
    return formatAt(document, position).font().resolve(document.defaultFont());
}

QRgb colourAt(const QTextDocument &document, int position)
{
    const QTextCharFormat format = formatAt(document, position);
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb()
                                                            : kNoColour;
}

Qt::Alignment alignmentAt(const QTextDocument &document, int position)
{
    // A paragraph never aligned is aligned left.
    const Qt::Alignment a =
        document.findBlock(position).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return a ? a : Qt::Alignment(Qt::AlignLeft);
}

TEST(RichTextReader, ReadsTextRunsAndPositionsOfEachFixture)
{
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    const std::vector<Case> cases = {
        // The header, tables and paragraph words a common word processor writes.
        {"wordprocessor.rtf",
         QStringLiteral("Act one\nScene two\nright under"),
         {{0, u'A', "Calibri", 11, false, false, false, kNoColour},
          {8, u'S', "Arial", 14, true, false, false, kNoColour, Qt::AlignHCenter},
          {14, u't', "Arial", 14, true, false, false, red, Qt::AlignHCenter},
          {18, u'r', "Arial", 11, false, true, false, kNoColour, Qt::AlignRight},
          {24, u'u', "Arial", 11, false, false, true, kNoColour, Qt::AlignRight}}},
        // A font table without groups, a default font, names with hidden parts, a colour
        // table whose first entry is a colour and whose second is the reader's own.
        {"tables.rtf",
         QStringLiteral("defaultbig green black auto\nroman"),
         {{0, u'd', "Courier New", 12, false, false, false, black},
          {7, u'b', "Georgia", 20, false, false, false, green},
          {17, u'b', "Georgia", 20, false, false, false, black},
          {23, u'a', "Georgia", 20, false, false, false, kNoColour},
          {28, u'r', "Times New Roman", 20, false, false, false, kNoColour}}},
        // Code page bytes, Unicode with its skip counts, a pair of surrogates, a lone one,
        // escaped characters, tabs, line breaks and the named symbols.
        {"escapes.rtf",
         QString::fromUtf16(u"café € x€Ω—!😀 \uFFFDz \\{} a\tb\u2028c\u00A0d—e“q”"),
         {{3, u'é', "Arial", 12, false, false, false, kNoColour},
          {5, u'€', nullptr, 12, false, false, false, kNoColour},
          {12, 0xD83D, nullptr, 12, false, false, false, kNoColour},
          {23, u'\t', nullptr, 12, false, false, false, kNoColour},
          {25, 0x2028, nullptr, 12, false, false, false, kNoColour}}},
        // Style sheet, information, unknown words and destinations, headers, footnotes and
        // list fallback text are not part of the script.
        {"destinations.rtf", QStringLiteral("one two three  four"), {}},
        // Pictures in every wrapping, binary picture data holding braces, objects.
        {"picture.rtf", QStringLiteral("before mid  and after"), {}},
        // A field shows its result text; the target is not followed.
        {"field.rtf",
         QStringLiteral("see the notes here"),
         {{4, u't', "Arial", 12, false, false, true, blue},
          {14, u'h', "Arial", 12, false, false, false, kNoColour}}},
        // Groups nested beyond the limit are passed over; the text around them stays.
        {"deep.rtf",
         QStringLiteral("before  afterbold"),
         {{13, u'b', "Arial", 12, true, false, false, kNoColour}}},
        // A file cut short keeps what was read.
        {"truncated.rtf",
         QStringLiteral("Hello \nwor"),
         {{7, u'w', "Arial", 12, true, false, false, red}}},
        // Empty paragraphs count, and each paragraph keeps its own alignment.
        {"paragraphs.rtf",
         QStringLiteral("centre\nleft\n\nright"),
         {{0, u'c', nullptr, 12, false, false, false, kNoColour, Qt::AlignHCenter},
          {7, u'l', nullptr, 12, false, false, false, kNoColour, Qt::AlignLeft},
          {12, 0x2029, nullptr, 12, false, false, false, kNoColour, Qt::AlignLeft},
          {13, u'r', nullptr, 12, false, false, false, kNoColour, Qt::AlignRight}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        QTextDocument document;
        QString error;
        ASSERT_TRUE(richtext::read(fixture(k.file), document, &error)) << qPrintable(error);
        EXPECT_EQ(rawText(document), k.text);
        for (const Probe &p : k.probes) {
            SCOPED_TRACE(p.position);
            EXPECT_EQ(document.characterAt(p.position).unicode(), p.character);
            const QFont font = fontAt(document, p.position);
            if (p.family) {
                EXPECT_EQ(font.family(), QLatin1String(p.family));
            }
            EXPECT_DOUBLE_EQ(font.pointSizeF(), p.points);
            EXPECT_EQ(font.bold(), p.bold);
            EXPECT_EQ(font.italic(), p.italic);
            EXPECT_EQ(font.underline(), p.underline);
            EXPECT_EQ(colourAt(document, p.position), p.colour);
            EXPECT_EQ(alignmentAt(document, p.position), p.alignment);
        }
    }
}

TEST(RichTextReader, RefusesBytesThatAreNotRichText)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old text"));
    for (const QByteArray &bytes : {QByteArray(), QByteArray("plain words"),
                                    QByteArray("{\\rt"), QByteArray("\\rtf1 {}")}) {
        QString error;
        EXPECT_FALSE(richtext::read(bytes, document, &error)) << bytes.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(document.isEmpty());
    }
}

// The document as runs: each fragment's format and text, a paragraph's end and a line break
// both written "\n", so the same script reads the same whichever way its lines are broken.
QString runs(const QTextDocument &document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out += QStringLiteral("<%1 %2 %3%4 %5>")
                       .arg(f.fontFamilies().toStringList().join(QLatin1Char(',')))
                       .arg(f.fontPointSize())
                       .arg(f.fontWeight() == QFont::Bold ? QLatin1String("b") : QLatin1String(""))
                       .arg(f.fontItalic() ? QLatin1String("i") : QLatin1String(""))
                       .arg(f.foreground().color().name());
            out += it.fragment().text().replace(QChar::LineSeparator, QLatin1Char('\n'));
        }
    }
    return out;
}

TEST(RichTextReader, OneLongParagraphReadsAsTheSameLinesSplitIntoParagraphs)
{
    // 20,000 runs: a bold coloured name and the spoken words on each of 10,000 lines, once
    // with soft line breaks in one paragraph and once a paragraph a line.
    constexpr int kLines = 10000;
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}}"
                            "{\\colortbl;\\red200\\green0\\blue0;}\\pard\\f0\\fs20 ";
    QByteArray soft = head;
    QByteArray hard = head;
    for (int line = 0; line < kLines; ++line) {
        const QByteArray text = "{\\b\\f1\\cf1 NAME" + QByteArray::number(line % 7)
                                + ":} spoken line " + QByteArray::number(line);
        const QByteArray end = line + 1 < kLines ? QByteArray("\n") : QByteArray();
        soft += text + (end.isEmpty() ? "" : "\\line") + end;
        hard += text + (end.isEmpty() ? "" : "\\par") + end;
    }
    soft += "}";
    hard += "}";

    QTextDocument oneParagraph;
    QTextDocument paragraphs;
    // The text arrives in one change (after the emptying), not one a run: each change lays
    // out its paragraph again, which made a long paragraph take minutes.
    int changes = 0;
    QObject::connect(&oneParagraph, &QTextDocument::contentsChanged, &oneParagraph,
                     [&] { ++changes; });
    ASSERT_TRUE(richtext::read(soft, oneParagraph));
    EXPECT_LE(changes, 2);
    ASSERT_TRUE(richtext::read(hard, paragraphs));
    EXPECT_EQ(oneParagraph.blockCount(), 1);
    EXPECT_EQ(paragraphs.blockCount(), kLines);
    // Positions count a line break as a paragraph break: one character each.
    EXPECT_EQ(oneParagraph.characterCount(), paragraphs.characterCount());
    const QString expected = runs(paragraphs);
    EXPECT_EQ(expected.count(QStringLiteral("<Tahoma 10 b #c80000>NAME")), kLines);
    EXPECT_EQ(expected.count(QStringLiteral("<Arial 10  #000000> spoken line ")), kLines);
    EXPECT_TRUE(runs(oneParagraph) == expected);
}

// A script as the reader edits it: fonts, sizes, the three attributes, colours, alignments,
// empty lines, and characters inside and beyond the code page.
void buildScript(QTextDocument &document)
{
    QTextCursor cursor(&document);
    auto run = [&](const QString &text, const QString &family, double points, bool bold,
                   bool italic, bool underline, QColor colour) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{family});
        f.setFontPointSize(points);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(italic);
        f.setFontUnderline(underline);
        if (colour.isValid())
            f.setForeground(colour);
        cursor.insertText(text, f);
    };
    auto paragraph = [&](Qt::Alignment alignment) {
        QTextBlockFormat b;
        b.setAlignment(alignment);
        cursor.insertBlock(b);
    };
    run(QStringLiteral("Act 1"), QStringLiteral("Arial"), 16, true, false, true, QColor());
    paragraph(Qt::AlignHCenter);
    run(QStringLiteral("F3: Thunder"), QStringLiteral("Tahoma"), 10, true, false, false,
        QColor(255, 0, 0));
    run(QStringLiteral(" then the door"), QStringLiteral("Tahoma"), 10, false, false, false,
        QColor(0, 0, 0));
    paragraph(Qt::AlignLeft);
    paragraph(Qt::AlignRight);
    run(QString::fromUtf16(u"Größe € Ω 😀 \\{};\t\u2028end"), QStringLiteral("Semi;Colon"),
        8.5, false, true, false, QColor(0, 128, 255));
}

TEST(RichTextWriter, WriteThenReadKeepsTextFormatsAndPositions)
{
    QTextDocument original;
    buildScript(original);
    const QByteArray bytes = richtext::write(original);
    QTextDocument copy;
    ASSERT_TRUE(richtext::read(bytes, copy));
    ASSERT_EQ(rawText(copy), rawText(original)) << bytes.constData();
    for (int p = 0; p < original.characterCount() - 1; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(copy.characterAt(p), original.characterAt(p));
        if (original.characterAt(p) == QChar::ParagraphSeparator)
            continue;
        const QFont a = fontAt(original, p);
        const QFont b = fontAt(copy, p);
        EXPECT_EQ(b.family(), a.family());
        EXPECT_DOUBLE_EQ(b.pointSizeF(), a.pointSizeF());
        EXPECT_EQ(b.bold(), a.bold());
        EXPECT_EQ(b.italic(), a.italic());
        EXPECT_EQ(b.underline(), a.underline());
        EXPECT_EQ(colourAt(copy, p), colourAt(original, p));
        EXPECT_EQ(alignmentAt(copy, p), alignmentAt(original, p));
    }
}

TEST(RichTextWriter, WritesTheCodePageHeaderTablesAndEscapes)
{
    QTextDocument document;
    buildScript(document);
    const QByteArray bytes = richtext::write(document);
    for (const char *expected :
         {"{\\rtf1\\ansi\\ansicpg1252", "{\\fonttbl{\\f0", "\\fcharset0 Arial;}",
          "Semi\\'3bColon;}", "{\\colortbl ;", "\\red255\\green0\\blue0;",
          "\\red0\\green128\\blue255;", "\\pard\\qc", "\\pard\\qr", "Gr\\'f6\\'dfe \\'80",
          "\\u937?", "\\u-10179?\\u-8704?", "\\\\\\{\\};\\tab \\line end", "\\b\\ul"}) {
        EXPECT_TRUE(bytes.contains(expected)) << expected << "\n" << bytes.constData();
    }
    // Nothing beyond seven bits: the file is plain ASCII whatever the text holds.
    for (char c : bytes)
        EXPECT_GE(static_cast<signed char>(c), 0);
}

} // namespace
