#pragma once

#include <QByteArray>

// Text on the wires of the three serial panels. Each of them takes the bytes below 0x20 as
// commands: a carriage return ends an LR-1 command line, ESC opens commands on all three, 0x0C
// clears the LR-2 and the LD-1, 0x1F opens the LD-1's. A name comes from outside (a sound
// file, a playlist fetched over FTP, a preset typed in), so a control byte in it would command
// the panel: text carries "?" in its place and keeps its width.

inline constexpr char kPanelStandIn = '?';

inline char panelTextByte(char byte)
{
    return static_cast<unsigned char>(byte) < 0x20 ? kPanelStandIn : byte;
}

// The bytes of a text with every control byte as "?".
inline QByteArray panelTextBytes(QByteArray bytes)
{
    for (char &b : bytes)
        b = panelTextByte(b);
    return bytes;
}
