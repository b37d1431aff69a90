/*
 * Builds the LR-1 panel's commands as byte strings. send queues each one with the CR that ends it.
 */
#include "panels/lr1/Lr1Commands.h"

namespace lr1 {

namespace {

QByteArray number(int value)
{
    return QByteArray::number(value);
}

} // namespace

QByteArray EA9710ConvertToDisplayCharset(const QString &text)
{
    return panels::convertToDisplayCharset(text, panels::Signs::Ascii);
}

void send(const QByteArray &command, int delay)
{
    panels::queueBytes(command + '\r', delay);
}

QByteArray controller(const QByteArray &text)
{
    // Two ESC bytes lead every controller command, so font(11) becomes ESC ESC "F11,3".
    return QByteArray("\x1b\x1b") + text;
}

QByteArray font(int n)
{
    return controller("F" + number(n) + ",3");
}

QByteArray clearScreen()
{
    return QByteArrayLiteral("DL");
}

QByteArray text(int x, int y, const QByteArray &bytes)
{
    return "Z" + number(x) + ',' + number(y) + ',' + bytes;
}

QByteArray rect(char command, int x1, int y1, int x2, int y2)
{
    return QByteArray(1, command) + number(x1) + ',' + number(y1) + ',' + number(x2) + ','
           + number(y2);
}

QByteArray framedBox(int x1, int y1, int x2, int y2, int style)
{
    // A framed box is the 'N' rectangle with its style appended: framedBox(310, 5, 201, 235, 2)
    // gives "N310,5,201,235,2".
    return rect('N', x1, y1, x2, y2) + ',' + number(style);
}

QByteArray copy(int x1, int y1, int x2, int y2, int xd, int yd)
{
    return rect('C', x1, y1, x2, y2) + ',' + number(xd) + ',' + number(yd);
}

QByteArray lineWidth(int w, int h)
{
    return "Q" + number(w) + ',' + number(h);
}

QByteArray drawMode(int mode)
{
    return "V" + number(mode);
}

QByteArray textMode(int mode)
{
    return "M" + number(mode);
}

} // namespace lr1
