#pragma once

#include "ldpanel/ld1/Ld1LiveQueue.h"

#include <QByteArray>

namespace serial {
class Port;
}

namespace ld1 {

// The panel's grid: 42 x 8 in the standard display mode, 32 x 4 in the four-channel mode.
inline constexpr int kColumns = 42;
inline constexpr int kRows = 8;
inline constexpr int kFourChannelColumns = 32;
inline constexpr int kFourChannelRows = 4;

// Everything the program sends to the LD-1 panel goes through here, as bytes. Writes are
// guarded: nothing goes out while the port is missing, closed or (for the guarded writers)
// clear-to-send is low, and a place off the grid or an empty text sends nothing. UI thread only.
class Output
{
public:
    void setPort(serial::Port *port)
    {
        m_port = port;
        m_live.setPort(port);
    }
    serial::Port *port() const { return m_port; }
    bool isOpen() const;
    // Open and clear-to-send: what every guarded write tests first.
    bool ready() const;

    // The bytes as one write, when not empty and the panel is ready.
    void DM500SendString(const QByteArray &bytes);
    // Place, blink, reverse and the text, as one write. The text is cut at the grid's last
    // column; a place off the grid sends nothing.
    void DM500WriteText(const QByteArray &text, int col, int row, bool blink, bool reverse);
    // Straight to an open port, without the clear-to-send test (the mark and the row clear).
    bool writeDirect(const QByteArray &bytes);
    // The bytes of one DM500WriteText; empty where it would send nothing but for the port.
    QByteArray textCommand(const QByteArray &text, int col, int row, bool blink,
                           bool reverse) const;
    // A live field's writes (see LiveQueue): coalesced when live, else sent now, each as one
    // write, after dropping what waited for the field.
    void writeField(int key, QByteArrayList writes, bool live);
    LiveQueue &live() { return m_live; }

    void DM500CursorOff();
    void DM500DisplayModeFourChannel();
    void DM500DisplayModeStandard();
    // Level 1 to 4; any other sends nothing.
    void DM500SetBrightness(int level);

    // Each row cleared with 1F 24 01 row 18, rows off the grid passed over.
    void DM500ClearRows(int firstRow, int lastRow);
    // A double-line frame over three rows from Row, 42 columns wide.
    void DM500DrawDialogFrame(int row);
    // 42 thin line characters from column 1 of Row.
    void DM500DrawLine(int row);

    // The grid of the display mode sent last.
    int columns() const { return m_fourChannel ? kFourChannelColumns : kColumns; }
    int rows() const { return m_fourChannel ? kFourChannelRows : kRows; }

private:
    serial::Port *m_port = nullptr;
    bool m_fourChannel = false;
    LiveQueue m_live;
};

// The 21-character picture of a pan value (-100 to 100); empty outside that range.
QByteArray DM500DrawPanBar(int pan);

} // namespace ld1
