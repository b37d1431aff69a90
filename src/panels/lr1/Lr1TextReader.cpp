/*
 * Splits the plain text of the text reader view into panel lines and shows them on the LR-1 as a
 * scrolling page. Splitter reads the text one character at a time. It ends a line at a newline or
 * at kTextLineWidth and hands a cut word back to the next line by moving its read position back.
 * The lines, the text length and the top line live in EA9710Display: the length tells reopening
 * whether the text changed, and the top line drives the page draw and the one-line scrolls. A line
 * starting with a cue marker is drawn in text mode 5 across the full width.
 */
#include "panels/lr1/Lr1TextReader.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/seams/ViewsSeam.h"
#include "platform/richtext/Windows1252.h"

namespace lr1 {

namespace {

constexpr char kEndLine[] = "-------- end of text ---------";
// Line k of a page is drawn at x 312 - 8k; the bottom row is at x 0.
constexpr int kFirstX = 312;
constexpr int kLineStep = 8;

// The text as the splitter reads it: one character per code, a character the Windows-1252
// set lacks as "?".
QString classed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The character stays when windows1252Byte accepts it and is otherwise replaced, so every
    // character the splitter reads has a code.
    for (const char32_t c : text.toUcs4())
        out.append(windows1252Byte(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?"));
    return out;
}

bool kept(unsigned code)
{
    // Printable ASCII, codes 145 and 146, and 160 and above are kept; other codes such as carriage
    // returns and tabs are dropped.
    return (code >= 32 && code <= 126) || code == 145 || code == 146 || code >= 160;
}

class Splitter
{
public:
    explicit Splitter(const QString &text) : m_buffer(classed(text)) {}

    QList<QByteArray> lines()
    {
        QList<QByteArray> out;
        QString collected;
        while (m_pos < m_buffer.size()) {
            const QChar c = m_buffer.at(m_pos++);
            const unsigned code = windows1252Byte(c.unicode()).value_or('?');
            // "ab\r\ncd" gives "ab", "cd" and the end line; the carriage return is dropped and the
            // newline ends "ab".
            if (code == 10) {
                out << makeLine(collected);
                collected.clear();
            } else if (kept(code)) {
                collected.append(c);
                if (collected.size() == kTextLineWidth) {
                    out << makeLine(collected);
                    collected.clear();
                }
            }
        }
        // The last collected part is always added, even when empty, so text ending in a newline
        // adds an empty line before the end line.
        out << makeLine(collected) << QByteArray(kEndLine);
        return out;
    }

private:
    // A full line that ends inside a word gives the word back to the next line, unless the
    // line holds no blank at all; leading blanks go.
    QByteArray makeLine(const QString &collected)
    {
        QByteArray line = EA9710ConvertToDisplayCharset(collected);
        // m_pos already points past the line, so this looks at the first character that follows
        // it.
        const bool nextIsBlank = m_pos < m_buffer.size() && m_buffer.at(m_pos) == u' ';
        if (line.size() == kTextLineWidth && !line.endsWith(' ') && !nextIsBlank
            && line.contains(' ')) {
            // With width 9, "hello wor" followed by 'l' loses "wor" and m_pos moves back 3, so the
            // next line begins "world"; the blank stays at the end of the cut line.
            while (!line.endsWith(' ')) {
                line.chop(1);
                --m_pos;
            }
        }
        qsizetype lead = 0;
        // A blank left at a line's start by a wrap is removed here.
        while (lead < line.size() && line.at(lead) == ' ')
            ++lead;
        return line.mid(lead);
    }

    const QString m_buffer;
    qsizetype m_pos = 0;
};

bool cueLine(const QByteArray &line)
{
    static const QByteArray markers[] = {"F1:", "F2:", "F3:", "F4:", "F5:",
                                         "F6:", "F7:", "F8:", "CMD"};
    for (const QByteArray &m : markers) {
        if (line.startsWith(m))
            return true;
    }
    return false;
}

QByteArray padded(QByteArray line)
{
    if (line.size() < kTextLineWidth)
        line.append(QByteArray(kTextLineWidth - line.size(), ' '));
    return line;
}

QString scriptText()
{
    return seams().views().textReaderPlainText();
}

} // namespace

QList<QByteArray> splitPanelText(const QString &text)
{
    return Splitter(text).lines();
}

long lastTextLine()
{
    // -1 when no lines are held.
    return long(EA9710Display().EA9710TextLines.size()) - 1;
}

bool EA9710TextReaderLoad()
{
    EA9710DisplayState &ea = EA9710Display();
    const QString text = scriptText();
    // The length in characters is kept so reopening can tell whether the text has changed.
    ea.EA9710TextLength = long(text.size());
    ea.EA9710TextLines = splitPanelText(text);
    return true;
}

void EA9710TextReaderLink(const QString &textName)
{
    EA9710Display().EA9710TextName = textName;
    EA9710TextReaderLoad();
}

void EA9710TextReaderClear()
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710TextName.clear();
    ea.EA9710TextLines.clear();
    ea.EA9710TextLength = 0;
    ea.EA9710TextTopLine = 0;
}

void EA9710TextReaderOpen()
{
    // Empty text draws nothing and leaves the stored lines as they are.
    if (scriptText().isEmpty())
        return;
    EA9710ShowMessageBox(QStringLiteral("Loading Text"), QStringLiteral("please wait..."), 0,
                         true);
    WaitWithEvents(500);
    if (!EA9710TextReaderLoad())
        return;
    send(font(11));
    EA9710TextReaderDrawPage(0);
}

void EA9710TextReaderReopen()
{
    const EA9710DisplayState &ea = EA9710Display();
    const QString text = scriptText();
    // Lines cut back by a panel restart no longer hold the text: it is split again.
    if (!text.isEmpty() && long(text.size()) == ea.EA9710TextLength
        && ea.EA9710TextLines.size() >= 2) {
        send(font(11));
        EA9710TextReaderDrawPage(ea.EA9710TextTopLine);
        return;
    }
    EA9710TextReaderOpen();
}

void EA9710TextReaderDrawLine(QByteArray &line, long x)
{
    if (cueLine(line)) {
        send(textMode(5));
        // Padded to the full width so the mode 5 drawing covers the whole row, then mode 4 is set
        // again for plain lines.
        line = padded(line);
        send(text(int(x), 0, line));
        send(textMode(4));
        return;
    }
    send(text(int(x), 0, line));
}

void EA9710TextReaderDrawPage(long firstLine)
{
    EA9710DisplayState &ea = EA9710Display();
    ea.EA9710Screen = 5;
    EA9710ClearScreen();
    const long last = lastTextLine();
    const long first = firstLine >= 0 && firstLine <= last ? firstLine : 0;
    ea.EA9710TextTopLine = first;
    for (long k = 0; k < kTextPageLines && first + k <= last; ++k)
        EA9710TextReaderDrawLine(ea.EA9710TextLines[first + k], kFirstX - kLineStep * k);
}

void EA9710TextReaderScrollDown()
{
    EA9710DisplayState &ea = EA9710Display();
    // The line just below the current page enters at the bottom; if no such line exists, nothing
    // moves.
    const long next = ea.EA9710TextTopLine + kTextPageLines;
    if (next > lastTextLine())
        return;
    send(copy(0, 0, 311, 239, 8, 0));
    // Padded so its blanks overwrite everything the copy left in the bottom row.
    QByteArray line = padded(ea.EA9710TextLines[next]);
    EA9710TextReaderDrawLine(line, 0);
    ++ea.EA9710TextTopLine;
}

void EA9710TextReaderScrollUp()
{
    EA9710DisplayState &ea = EA9710Display();
    // A top line past the end, as after lines were cleared or cut back, is not scrolled.
    if (ea.EA9710TextTopLine <= 0 || ea.EA9710TextTopLine > lastTextLine())
        return;
    --ea.EA9710TextTopLine;
    // The top line is moved back before the copy shifts the page by one row, so the line drawn at
    // kFirstX is the one now on top.
    send(copy(9, 0, 319, 239, 0, 0));
    QByteArray line = padded(ea.EA9710TextLines[ea.EA9710TextTopLine]);
    EA9710TextReaderDrawLine(line, kFirstX);
}

} // namespace lr1
