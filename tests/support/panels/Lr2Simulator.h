#pragma once

#include "support/panels/PtyLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// A stand-in for the LR-2 panel: it reads the program's byte stream into a model of the
// 40 × 8 character display (code page 437 bytes with inverse and blink per cell) and sends
// keys back in both code sets. A position outside the display, a character past column 40 or
// an unknown command is recorded as an error; tests assert there are none.
namespace lr2sim {

constexpr int kColumns = 40;
constexpr int kRows = 8;

struct Cell
{
    char ch = ' ';
    bool inverse = false;
    bool blink = false;
    bool operator==(const Cell &) const = default;
};

using Grid = std::array<std::array<Cell, kColumns>, kRows>;

class Screen
{
public:
    // Takes the next bytes of the stream; a command cut between two calls waits for its end.
    void feed(const QByteArray &bytes);

    Grid grid{};
    int x = 1;                       // write position
    int y = 1;
    bool inverse = false;
    bool blink = false;
    QVector<QByteArray> commands;    // the ESC commands other than positions, without the ESC
    QVector<Grid> beforeClear;       // the display as it stood at each clear
    QStringList errors;

    const Cell &cell(int column, int row) const { return grid[row - 1][column - 1]; }
    // The bytes of a row from column from to column to.
    QByteArray text(int row, int from = 1, int to = kColumns) const;
    static QByteArray text(const Grid &grid, int row, int from = 1, int to = kColumns);

private:
    // Handles the command at the start of m_pending; false when it is not complete yet.
    bool command();
    void character(char c);
    QByteArray m_pending;
};

class Simulator final : public QObject
{
    Q_OBJECT
public:
    Simulator();
    bool ok() const { return m_line.ok(); }
    QString slavePath() const { return m_line.slavePath(); }

    void sendBytes(const QByteArray &bytes) { m_line.sendBytes(bytes); }
    // Matrix codes 1 to 60, and 255 for the release of the last one pressed.
    void pressMatrix(int code) { sendBytes(QByteArray(1, char(code))); }
    void releaseMatrix() { sendBytes(QByteArray(1, char(255))); }
    // Letter keys, and 240 with the letter for the release of a play key.
    void pressLetter(char letter) { sendBytes(QByteArray(1, letter)); }
    void releaseLetter(char letter);
    void closeMaster() { m_line.closeMaster(); }
    void readAvailable() { m_line.readAvailable(); }
    void listen() { m_line.listen(); }

    Screen screen;
    QByteArray wire;             // every byte received, in order
    QStringList errors() const;

signals:
    void updated();

private:
    PtyLine m_line;
    QStringList m_lineErrors;
};

} // namespace lr2sim
