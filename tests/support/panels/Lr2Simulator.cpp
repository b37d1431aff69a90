/*
 * Decodes the byte stream sent to the LR-2 panel into a character grid. feed takes plain bytes one
 * at a time and hands each ESC sequence to command, which returns false when the sequence is
 * incomplete; the rest then waits for the next feed. The cursor, inverse and blink state persist
 * across calls. Simulator feeds the screen from a PtyLine, keeps every raw byte in wire, and
 * reports line failures together with decoding errors.
 */
#include "support/panels/Lr2Simulator.h"

namespace lr2sim {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kClear = 0x0C;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void Screen::feed(const QByteArray &bytes)
{
    m_pending += bytes;
    while (!m_pending.isEmpty()) {
        const char c = m_pending.at(0);
        if (c == kEsc) {
            // Stops with the sequence still pending; the next feed resumes at the ESC.
            if (!command())
                return;
        } else {
            m_pending.remove(0, 1);
            if (c == kClear) {
                // The grid before each clear is kept in beforeClear, so tests can check a screen
                // that was later wiped.
                beforeClear << grid;
                grid = Grid{};
                x = y = 1;
            } else {
                character(c);
            }
        }
    }
}

bool Screen::command()
{
    if (m_pending.size() < 2)
        return false;
    const char c = m_pending.at(1);
    if (c == 'I' || c == 'B' || c == 'N') {
        inverse = c == 'I' || (inverse && c == 'B');
        blink = c == 'B' || (blink && c == 'I');
        m_pending.remove(0, 2);
        return true;
    }
    if (c == 'C' || c == 'M') {
        if (m_pending.size() < 3)
            return false;
        const QByteArray name = m_pending.mid(1, 2);
        if (name != "C0" && name != "M1")
            errors << QStringLiteral("unknown command ") + describeBytes(name);
        // Recorded even when unknown, and all three bytes are consumed.
        commands << name;
        m_pending.remove(0, 3);
        return true;
    }
    if (c != 'O') {
        errors << QStringLiteral("unknown command ") + describeBytes(m_pending.mid(1, 1));
        m_pending.remove(0, 2);
        return true;
    }
    // "O" x "," y: x one or two digits without a leading zero, y exactly one digit.
    const qsizetype comma = m_pending.indexOf(',', 2);
    if (comma < 0) {
        // With no comma yet, more than four bytes or a non-digit after ESC O cannot become a valid
        // position. ESC O 1 2 waits; ESC O 1 2 3 is an error that drops only ESC O, and the rest
        // decodes as characters.
        if (m_pending.size() > 4 || (m_pending.size() > 2 && !isDigit(m_pending.back()))) {
            errors << QStringLiteral("bad position ") + describeBytes(m_pending.left(5));
            m_pending.remove(0, 2);
            return true;
        }
        return false;
    }
    if (m_pending.size() < comma + 2)
        return false;
    const QByteArray column = m_pending.mid(2, comma - 2);
    const char row = m_pending.at(comma + 1);
    m_pending.remove(0, comma + 2);
    // Allows one or two digits with no leading zero: "12" passes, while "05" and "123" fail.
    bool digits = !column.isEmpty() && column.size() <= 2 && column.at(0) != '0';
    for (const char d : column)
        digits = digits && isDigit(d);
    const int newX = column.toInt();
    const int newY = row - '0';
    // A bad position is consumed and reported, and the cursor stays where it was.
    if (!digits || !isDigit(row) || newX < 1 || newX > kColumns || newY < 1 || newY > kRows) {
        errors << QStringLiteral("position outside the display: %1,%2")
                      .arg(QString::fromLatin1(column), describeBytes(QByteArray(1, row)));
        return true;
    }
    x = newX;
    y = newY;
    return true;
}

void Screen::character(char c)
{
    // Past the last column the character is reported and dropped; nothing wraps.
    if (x > kColumns) {
        errors << QStringLiteral("written past column 40 in row %1: %2")
                      .arg(y)
                      .arg(describeBytes(QByteArray(1, c)));
        return;
    }
    grid[y - 1][x - 1] = {c, inverse, blink};
    ++x;
}

QByteArray Screen::text(int row, int from, int to) const
{
    return text(grid, row, from, to);
}

// Static so it can also read the grids saved in beforeClear. Rows and columns count from 1.
QByteArray Screen::text(const Grid &grid, int row, int from, int to)
{
    QByteArray out;
    for (int column = from; column <= to; ++column)
        out.append(grid[row - 1][column - 1].ch);
    return out;
}

Simulator::Simulator()
{
    connect(&m_line, &PtyLine::received, this, [this](const QByteArray &bytes) {
        wire += bytes;
        screen.feed(bytes);
        emit updated();
    });
    connect(&m_line, &PtyLine::failed, this, [this](const QString &why) { m_lineErrors << why; });
}

void Simulator::releaseLetter(char letter)
{
    const char release[] = {char(240), letter};
    sendBytes(QByteArray(release, 2));
}

QStringList Simulator::errors() const
{
    // Line failures come first, then decoding errors.
    return m_lineErrors + screen.errors;
}

} // namespace lr2sim
