#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class PtyPair;

// The LD-1 display panel as the tests see it: decodes every command the panel takes into a
// 42 x 8 grid of cells (32 x 4 in the four-channel display mode). Any other byte, a command
// with a value the panel does not know, a place off the grid or text past the last column is
// a protocol error, kept in errors() for the tests to assert on.
class Ld1Simulator
{
public:
    struct Cell
    {
        unsigned char byte = ' ';
        bool reverse = false;
        bool blink = false;
        int table = 0;
    };
    enum class Mode { None, FourChannel, Standard };

    Ld1Simulator();

    // Decodes the bytes; a command cut at the end waits for the rest.
    void feed(const QByteArray &bytes);
    // Reads what the program wrote to the pair and feeds it; the bytes read.
    QByteArray pump(PtyPair &pty, int timeoutMs = 200);

    const Cell &cell(int col, int row) const;
    // Row and column from 1; the whole row of 42 cells.
    QByteArray rowBytes(int row) const;
    // Code page 437 read back as text; the selection mark (code 232 of table 1) shows as '>'.
    QString rowText(int row) const;
    QString text(int col, int row, int length) const;
    // The cells of a run that are shown reversed, as '#', the others as '.'.
    QString reverseMap(int col, int row, int length) const;

    Mode mode() const { return m_mode; }
    int brightness() const { return m_brightness; }
    bool cursorOn() const { return m_cursorOn; }
    int columns() const { return m_mode == Mode::FourChannel ? 32 : 42; }
    int rows() const { return m_mode == Mode::FourChannel ? 4 : 8; }
    const QStringList &errors() const { return m_errors; }
    // Every byte fed so far.
    const QByteArray &received() const { return m_received; }

    // The grid as lines, reversed cells in inverse video (for a terminal).
    QString render(bool ansi) const;

private:
    int decodeOne();   // bytes taken from m_pending, 0 when more are needed
    void error(const QString &why);
    void clearGrid();

    std::array<std::array<Cell, 42>, 8> m_grid{};
    QByteArray m_pending;
    QByteArray m_received;
    QStringList m_errors;
    Mode m_mode = Mode::None;
    int m_col = 1;
    int m_row = 1;
    bool m_blink = false;
    bool m_reverse = false;
    int m_table = 0;
    int m_brightness = 0;
    bool m_cursorOn = true;
};

// The character of a code page 437 byte.
QChar cp437Char(unsigned char byte);
