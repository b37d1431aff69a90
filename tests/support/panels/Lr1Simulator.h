#pragma once

#include "support/panels/PtyLine.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

// A stand-in for the LR-1 panel on the far end of a pseudo-terminal: it decodes every command
// line the program sends into a model of the screen and sends key reports back. A line it
// cannot decode is recorded as an error; tests assert there are none.
namespace lr1sim {

struct TextItem
{
    int x = 0;
    int y = 0;
    QByteArray bytes;
    int font = 12;
    int mode = 4;
};

// Drawn shapes since the last "DL": 'B' outline, 'G' line, 'K' selection frame, 'N' framed
// box, 'E' filled, 'L' cleared, 'I' inverted, 'C' copy. An inversion, or a frame in an
// inverting mode, drawn again over itself is gone.
struct Area
{
    char kind = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int drawMode = 1;     // of a frame
    int lineWidth = 1;    // of a frame
    int style = 0;        // of a framed box
};

class Screen
{
public:
    // Decodes one line (without its CR); false and the reason when it is not a command.
    bool apply(const QByteArray &line, QString *error);

    QMap<QPair<int, int>, TextItem> texts;   // by start position
    QVector<Area> areas;
    QVector<QByteArray> controllers;         // ESC ESC commands, without the ESCs
    QVector<QByteArray> exits;               // single-ESC commands, without the ESC
    int font = 12;
    int textMode = 4;
    int drawMode = 1;
    int lineWidth = 1;
    int contrast = 5;
    int clears = 0;

    std::optional<TextItem> textAt(int x, int y) const;
    // The last area of that kind with exactly these corners.
    bool has(char kind, int x1, int y1, int x2, int y2) const;
    // Areas of a kind whose corners lie within x from..to (a column's strip).
    QVector<Area> within(char kind, int xFrom, int xTo) const;
};

class Simulator final : public QObject
{
    Q_OBJECT
public:
    Simulator();
    bool ok() const { return m_line.ok(); }
    QString slavePath() const { return m_line.slavePath(); }

    // The panel's clear-to-send line as a port reports it.
    bool clearToSend = true;

    // Key report bytes: pressKey(n) sends n, 0; releaseAll() sends 109, 0.
    void sendBytes(const QByteArray &bytes) { m_line.sendBytes(bytes); }
    void pressKey(int key);
    void releaseAll();
    // The panel is unplugged: the far end closes.
    void closeMaster() { m_line.closeMaster(); }

    // Decodes what has arrived so far (the event loop does it too).
    void readAvailable() { m_line.readAvailable(); }
    // Listens again after the program closed its end (it may open it again).
    void listen() { m_line.listen(); }

    Screen screen;
    QVector<QByteArray> lines;   // every decoded line in order
    QStringList errors;
    qint64 bytesReceived = 0;

signals:
    void lineDecoded(const QByteArray &line);

private:
    void decode(const QByteArray &bytes);

    PtyLine m_line;
    QByteArray m_partial;
};

// A readable form of one line (controller and exit commands named, text bytes escaped).
inline QString describe(const QByteArray &line)
{
    return describeBytes(line);
}

} // namespace lr1sim
