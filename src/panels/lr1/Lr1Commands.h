#pragma once

#include "panels/PanelText.h"

#include <QByteArray>
#include <QString>

// The LR-1 panel's command lines. Each builder returns one command without its CR; send()
// queues it as one entry of the serial send queue, so the panel draws it in its turn. Texts
// are bytes in the panel's character set: names pass EA9710ConvertToDisplayCharset first,
// the program's fixed English texts go as they are. UI thread only.
namespace lr1 {

// The panels' encoder with "§" and "´" as "$" and "'".
QByteArray EA9710ConvertToDisplayCharset(const QString &text);

// Queues command + CR with the pause (ms) that follows it on the wire.
void send(const QByteArray &command, int delay = 0);

// Controller commands: ESC ESC + text.
QByteArray controller(const QByteArray &text);
QByteArray font(int number);                 // ESC ESC "F" n ",3"

QByteArray clearScreen();                    // "DL"
QByteArray text(int x, int y, const QByteArray &bytes);     // "Z" x "," y "," text
// A rectangle command by its letter: 'G' line, 'B' outline, 'K' selection frame, 'E' filled,
// 'L' cleared, 'I' inverted.
QByteArray rect(char command, int x1, int y1, int x2, int y2);
QByteArray framedBox(int x1, int y1, int x2, int y2, int style);   // "N"
QByteArray copy(int x1, int y1, int x2, int y2, int xd, int yd);  // "C"
QByteArray lineWidth(int w, int h);          // "Q"
QByteArray drawMode(int mode);               // "V"
QByteArray textMode(int mode);               // "M"

using panels::fitField;

} // namespace lr1
