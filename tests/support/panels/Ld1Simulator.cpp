/*
 * Decodes the byte stream sent to the LD-1 panel into a grid model. feed appends bytes to a
 * pending buffer and calls decodeOne repeatedly; each call consumes one command or character, or
 * nothing when a command is cut short. Decoding updates shared cursor, attribute, table and mode
 * state, so bytes must be fed in the order they were sent. Invalid input is recorded through
 * error(), and decoding continues. The query helpers read the grid back as bytes, text, reverse
 * maps or a rendered picture.
 */
#include "support/panels/Ld1Simulator.h"

#include "support/TestEnv.h"

namespace {

// Characters for bytes 128 to 255 of code page 437, indexed by the byte minus 128.
const QString kCp437High = QStringLiteral(
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌"
    "█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");

const QByteArray kModeFour("\x1F\x28\x44\x04\x00\x03\x61\x00\x02", 9);
const QByteArray kModeStandard("\x1F\x28\x44\x04\x00\x03\x62\x00\x02", 9);

} // namespace

QChar cp437Char(unsigned char byte)
{
    // Bytes below 128 map to the same code point.
    return byte < 128 ? QChar(byte) : kCp437High.at(byte - 128);
}

Ld1Simulator::Ld1Simulator()
{
    clearGrid();
}

void Ld1Simulator::clearGrid()
{
    for (auto &row : m_grid)
        row.fill(Cell{});
}

void Ld1Simulator::error(const QString &why)
{
    m_errors.append(why);
}

void Ld1Simulator::feed(const QByteArray &bytes)
{
    m_received += bytes;
    m_pending += bytes;
    while (!m_pending.isEmpty()) {
        const int used = decodeOne();
        // Zero means the pending bytes begin a command whose rest has not arrived. They stay
        // pending until the next feed.
        if (used == 0)
            break;
        m_pending.remove(0, used);
    }
}

QByteArray Ld1Simulator::pump(PtyPair &pty, int timeoutMs)
{
    const QByteArray bytes = pty.read(timeoutMs);
    feed(bytes);
    return bytes;
}

int Ld1Simulator::decodeOne()
{
    const QByteArray &p = m_pending;
    const auto at = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char b = at(0);
    // 0x0C clears the whole grid and homes the cursor to column 1, row 1.
    if (b == 0x0C) {
        clearGrid();
        m_col = m_row = 1;
        return 1;
    }
    // 0x18 blanks only the cursor's row and leaves the cursor where it is.
    if (b == 0x18) {
        m_grid[std::size_t(m_row - 1)].fill(Cell{});
        return 1;
    }
    if (b == 0x1B) {
        if (p.size() < 3)
            return 0;
        // Only 1B 74 with a value of 0 or 1 selects a table. Any other three-byte escape is an
        // error but is still consumed whole.
        if (at(1) != 0x74 || at(2) > 1)
            error(QStringLiteral("unknown escape 1B %1 %2").arg(at(1), 2, 16).arg(at(2), 2, 16));
        else
            m_table = at(2);
        return 3;
    }
    if (b == 0x1F) {
        if (p.size() < 2)
            return 0;
        const unsigned char c = at(1);
        if (c == 0x28) {
            // Waits for all nine bytes, and the whole sequence must equal one of the two known
            // ones.
            if (p.size() < 9)
                return 0;
            const QByteArray seq = p.left(9);
            if (seq == kModeFour)
                m_mode = Mode::FourChannel;
            else if (seq == kModeStandard)
                m_mode = Mode::Standard;
            else
                error(QStringLiteral("unknown display mode %1").arg(QString(seq.toHex(' '))));
            // A display mode starts an empty display: the list and dialog screens send no
            // clear of their own.
            clearGrid();
            m_col = m_row = 1;
            return 9;
        }
        if (c == 0x24) {
            if (p.size() < 4)
                return 0;
            // Checked against the current mode's size, so column 40 is valid in the standard mode
            // but off the grid in four-channel mode. A bad place leaves the cursor unmoved.
            if (at(2) < 1 || at(2) > columns() || at(3) < 1 || at(3) > rows()) {
                error(QStringLiteral("place %1, %2 off the grid").arg(at(2)).arg(at(3)));
            } else {
                m_col = at(2);
                m_row = at(3);
            }
            return 4;
        }
        if (p.size() < 3)
            return 0;
        const unsigned char n = at(2);
        switch (c) {
        case 0x45:
            // Only 0 and 5 are known; any other value reports an error and turns blinking off.
            if (n != 0 && n != 5)
                error(QStringLiteral("blink %1").arg(n));
            m_blink = n == 5;
            break;
        case 0x72:
            if (n > 1)
                error(QStringLiteral("reverse %1").arg(n));
            m_reverse = n == 1;
            break;
        case 0x43:
            if (n != 0)
                error(QStringLiteral("cursor %1").arg(n));
            // Any value turns the cursor off; only 0 passes without an error.
            m_cursorOn = false;
            break;
        case 0x58:
            if (n < 1 || n > 4)
                error(QStringLiteral("brightness %1").arg(n));
            else
                m_brightness = n;
            break;
        default:
            error(QStringLiteral("unknown command 1F %1").arg(c, 2, 16, QLatin1Char('0')));
            // An unknown command consumes only its two leading bytes, so the byte after it is
            // decoded afresh.
            return 2;
        }
        return 3;
    }
    if (b < 0x20) {
        error(QStringLiteral("control byte %1").arg(b, 2, 16, QLatin1Char('0')));
        return 1;
    }
    // Nothing wraps: a character past the last column is reported and dropped, and the cursor
    // stays put.
    if (m_col > columns()) {
        error(QStringLiteral("text past the last column on row %1").arg(m_row));
        return 1;
    }
    // Each cell keeps the attributes and table in force when it was written.
    m_grid[std::size_t(m_row - 1)][std::size_t(m_col - 1)] = Cell{b, m_reverse, m_blink, m_table};
    ++m_col;
    return 1;
}

const Ld1Simulator::Cell &Ld1Simulator::cell(int col, int row) const
{
    static const Cell none;
    // The bounds are the standard 42 x 8 grid in every mode. An out-of-range position gives a
    // shared blank cell.
    if (col < 1 || col > 42 || row < 1 || row > 8)
        return none;
    return m_grid[std::size_t(row - 1)][std::size_t(col - 1)];
}

QByteArray Ld1Simulator::rowBytes(int row) const
{
    QByteArray out;
    for (int col = 1; col <= 42; ++col)
        out.append(char(cell(col, row).byte));
    return out;
}

QString Ld1Simulator::text(int col, int row, int length) const
{
    QString out;
    for (int i = 0; i < length; ++i) {
        const Cell &c = cell(col + i, row);
        // Only byte 232 from table 1 is rewritten; the same byte from table 0 reads through code
        // page 437.
        out.append(c.table == 1 && c.byte == 232 ? QChar('>') : cp437Char(c.byte));
    }
    return out;
}

QString Ld1Simulator::rowText(int row) const
{
    return text(1, row, 42);
}

QString Ld1Simulator::reverseMap(int col, int row, int length) const
{
    QString out;
    for (int i = 0; i < length; ++i)
        out.append(cell(col + i, row).reverse ? QChar('#') : QChar('.'));
    return out;
}

QString Ld1Simulator::render(bool ansi) const
{
    QString out;
    // Uses the mode's rows and columns, so four-channel mode renders 32 x 4.
    for (int row = 1; row <= rows(); ++row) {
        bool inverse = false;
        for (int col = 1; col <= columns(); ++col) {
            const bool rev = cell(col, row).reverse;
            // Escape codes are emitted only at changes: ESC[7m where a reversed run starts, ESC[0m
            // where it ends.
            if (ansi && rev != inverse) {
                out += rev ? QStringLiteral("\x1b[7m") : QStringLiteral("\x1b[0m");
                inverse = rev;
            }
            out += text(col, row, 1);
        }
        // Reset at the end of each row so every line stands alone on a terminal.
        if (ansi && inverse)
            out += QStringLiteral("\x1b[0m");
        out += QLatin1Char('\n');
    }
    return out;
}
