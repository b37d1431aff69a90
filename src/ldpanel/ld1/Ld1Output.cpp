/*
 * Turns every panel request into byte sequences for the serial port and decides whether they may
 * go out. The guarded writers send only while the port is open and clear-to-send is high.
 * writeDirect checks only that the port is open and returns the write's result, so callers can
 * stop a multi-write sequence at the first failure. textCommand positions text against the grid of
 * the display mode sent last, which the two mode setters record in m_fourChannel; the mode setters
 * also drop the live queue's waiting writes. writeField either hands a field's writes to that
 * queue or sends them at once, after forgetting whatever was queued for the same key.
 */
#include "ldpanel/ld1/Ld1Output.h"

#include "ldpanel/ld1/Ld1Text.h"

#include "platform/serial/SerialPort.h"

#include <algorithm>
#include <cstdlib>

namespace ld1 {

namespace {

QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray out;
    for (unsigned char b : list)
        out.append(char(b));
    return out;
}

QByteArray place(int col, int row)
{
    return bytes({0x1F, 0x24, static_cast<unsigned char>(col), static_cast<unsigned char>(row)});
}

} // namespace

bool Output::isOpen() const
{
    return m_port && m_port->isOpen();
}

bool Output::ready() const
{
    return isOpen() && m_port->clearToSend();
}

void Output::DM500SendString(const QByteArray &text)
{
    if (text.isEmpty() || !ready())
        return;
    m_port->write(text);
}

QByteArray Output::textCommand(const QByteArray &text, int col, int row, bool blink,
                               bool reverse) const
{
    // The grid is the current mode's, so in four-channel mode a text at row 5 or column 33 is
    // rejected.
    if (text.isEmpty() || col < 1 || col > columns() || row < 1 || row > rows())
        return {};
    QByteArray out = place(col, row);
    out += bytes({0x1F, 0x45, static_cast<unsigned char>(blink ? 5 : 0)});
    out += bytes({0x1F, 0x72, static_cast<unsigned char>(reverse ? 1 : 0)});
    // Only what fits is kept: in the standard grid, a text at column 40 keeps 3 characters, for
    // columns 40 to 42.
    out += text.left(columns() - col + 1);
    return out;
}

void Output::DM500WriteText(const QByteArray &text, int col, int row, bool blink, bool reverse)
{
    const QByteArray out = textCommand(text, col, row, blink, reverse);
    if (!out.isEmpty() && ready())
        m_port->write(out);
}

void Output::writeField(int key, QByteArrayList writes, bool live)
{
    // Text commands that were off the grid come back empty and are dropped here.
    writes.removeAll(QByteArray());
    if (live) {
        m_live.offer(key, writes);
        return;
    }
    // A direct write replaces whatever waited for the same key, so an older queued write cannot
    // land on top of it later.
    m_live.forget(key);
    if (writes.isEmpty() || !ready())
        return;
    for (const QByteArray &w : writes)
        m_port->write(w);
}

bool Output::writeDirect(const QByteArray &text)
{
    return isOpen() && m_port->write(text);
}

void Output::DM500CursorOff()
{
    DM500SendString(bytes({0x1F, 0x43, 0x00}));
}

void Output::DM500DisplayModeFourChannel()
{
    m_live.drop();
    m_fourChannel = true;
    DM500SendString(bytes({0x1F, 0x28, 0x44, 0x04, 0x00, 0x03, 0x61, 0x00, 0x02}));
}

void Output::DM500DisplayModeStandard()
{
    m_live.drop();
    m_fourChannel = false;
    DM500SendString(bytes({0x1F, 0x28, 0x44, 0x04, 0x00, 0x03, 0x62, 0x00, 0x02}));
}

void Output::DM500SetBrightness(int level)
{
    if (level >= 1 && level <= 4)
        DM500SendString(bytes({0x1F, 0x58, static_cast<unsigned char>(level)}));
}

void Output::DM500ClearRows(int firstRow, int lastRow)
{
    // Rows are clamped to 1 to kRows, the standard grid, whatever the current mode; the loop stops
    // at the first failed write.
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kRows); ++row) {
        if (!writeDirect(place(1, row) + codes(0x18)))
            return;
    }
}

void Output::DM500DrawDialogFrame(int row)
{
    // The top edge is 1 + 40 + 1 = 42 characters, the full standard width.
    DM500WriteText(codes(201) + codes(205, 40) + codes(187), 1, row, false, false);
    DM500WriteText(codes(186), 1, row + 1, false, false);
    DM500WriteText(codes(186), kColumns, row + 1, false, false);
    DM500WriteText(codes(200) + codes(205, 40) + codes(188), 1, row + 2, false, false);
}

void Output::DM500DrawLine(int row)
{
    DM500WriteText(codes(196, kColumns), 1, row, false, false);
}

QByteArray DM500DrawPanBar(int pan)
{
    if (pan < -100 || pan > 100)
        return {};
    QByteArray bar(21, '-');
    if (pan == 0) {
        bar[10] = 'C';
    } else if (pan <= -91) {
        bar[0] = 'L';
    } else if (pan >= 91) {
        bar[20] = 'R';
    } else {
        const int k = (std::abs(pan) + 9) / 10;   // |pan| / 10 rounded up
        // Here k is 1 to 9, because a pan of 91 or more in size takes the end markers instead. For
        // example, pan -35 gives k = 4 and index 6, and pan 5 gives k = 1 and index 11.
        bar[pan < 0 ? 10 - k : 10 + k] = char(179);
    }
    return bar;
}

} // namespace ld1
