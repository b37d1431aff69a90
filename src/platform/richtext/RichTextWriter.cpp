/*
 * Writes a QTextDocument as rich text in one pass over its blocks and their fragments. Each block
 * becomes "\pard" with its alignment, then a full format and the escaped text of each fragment,
 * then "\par". Fonts and colours are numbered in the order they are first met. The tables must
 * precede the text, so the body is built first and the header with both tables goes in front of
 * it. The document's default font is entered first, so it is font 0, the header's \deff0.
 */
#include "platform/richtext/RichText.h"
#include "platform/richtext/Windows1252.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace richtext {
namespace {

struct RunFormat
{
    QString family;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour;   // invalid: the reader's own text colour
};

RunFormat runFormat(const QTextCharFormat &format, const QFont &documentFont)
{
    // resolve fills the fragment's unset properties from the document font.
    const QFont font = format.font().resolve(documentFont);
    RunFormat run;
    run.family = font.families().value(0, font.family());
    // A font sized in pixels gives no point size, so 12 points is used.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    // For example, 10.5 points rounds to 21 half-points; the result is never below 1.
    run.halfPoints = std::max(1, int(std::lround(points * 2)));
    run.bold = font.bold();
    run.italic = font.italic();
    run.underline = font.underline();
    // Only a brush the format sets itself gives a colour; otherwise the run keeps the reader's
    // colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        run.colour = format.foreground().color();
    return run;
}

// Escapes the text for the file; inside the font table ";" ends a name, so it is escaped too.
void appendText(QByteArray &out, const QString &text, bool inTable = false)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\').append(char(c));
        } else if (c == u'\t') {
            out.append("\\tab ");
        } else if (c == QChar::LineSeparator) {
            out.append("\\line ");
        } else if (c == 0x00A0) {
            out.append("\\~");
        } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter ||
                   c == QChar::ParagraphSeparator) {
            continue;
        } else if (inTable && c == u';') {
            out.append("\\'3b");
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (const auto byte = windows1252Byte(c)) {
            out.append("\\'").append(QByteArray::number(*byte, 16).rightJustified(2, '0'));
        } else {
            out.append("\\u").append(QByteArray::number(int(std::int16_t(c)))).append('?');
        }
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document) {}

    QByteArray write()
    {
        const QFont documentFont = m_document.defaultFont();
        // Entered first, so the document's default font is font 0, as \deff0 in the header says.
        fontIndex(documentFont.families().value(0, documentFont.family()));
        QByteArray body;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            body.append("\\pard");
            // Left and leading alignment write nothing, since \pard already means left.
            const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (align & Qt::AlignHCenter)
                body.append("\\qc");
            else if (align & Qt::AlignJustify)
                body.append("\\qj");
            else if (align & (Qt::AlignRight | Qt::AlignTrailing))
                body.append("\\qr");
            bool empty = true;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                appendFormat(body, runFormat(fragment.charFormat(), documentFont));
                appendText(body, fragment.text());
                empty = false;
            }
            // An empty line keeps the size of its paragraph mark.
            if (empty)
                appendFormat(body, runFormat(block.charFormat(), documentFont));
            body.append("\\par\r\n");
        }

        // Built after the body, so both tables hold every font and colour the body used.
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
            appendText(out, m_fonts[i], true);
            out.append(";}");
        }
        // The empty first entry makes index 0 the reader's own colour, which is why colourIndex
        // counts from 1.
        out.append("}\r\n{\\colortbl ;");
        for (const QColor &c : m_colours) {
            out.append("\\red").append(QByteArray::number(c.red()));
            out.append("\\green").append(QByteArray::number(c.green()));
            out.append("\\blue").append(QByteArray::number(c.blue())).append(';');
        }
        out.append("}\r\n");
        out.append(body);
        out.append("}\r\n");
        return out;
    }

private:
    // Exact match on the family name; a new family takes the next number.
    int fontIndex(const QString &family)
    {
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }

    // Index in the colour table; 0 is the reader's own colour.
    int colourIndex(const QColor &colour)
    {
        if (!colour.isValid())
            return 0;
        const QRgb rgb = colour.rgb();
        for (int i = 0; i < m_colours.size(); ++i) {
            if (m_colours[i].rgb() == rgb)
                return i + 1;
        }
        m_colours.append(QColor(rgb));
        return int(m_colours.size());
    }

    void appendFormat(QByteArray &out, const RunFormat &run)
    {
        // Each run restates its whole format after \plain, so nothing carries over from the run
        // before.
        out.append("\\plain\\f").append(QByteArray::number(fontIndex(run.family)));
        out.append("\\fs").append(QByteArray::number(run.halfPoints));
        if (run.bold)
            out.append("\\b");
        if (run.italic)
            out.append("\\i");
        if (run.underline)
            out.append("\\ul");
        // Index 0, no colour, writes no \cf.
        if (const int colour = colourIndex(run.colour))
            out.append("\\cf").append(QByteArray::number(colour));
        // The space ends the last control word, so text starting with a letter or digit is not
        // read as part of it.
        out.append(' ');
    }

    const QTextDocument &m_document;
    QStringList m_fonts;
    QList<QColor> m_colours;
};

} // namespace

QByteArray write(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace richtext
