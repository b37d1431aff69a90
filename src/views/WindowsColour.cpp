/*
 * Turns a 32-bit colour value into a QColor. With the high bit set, the low byte picks a role of
 * the application's palette; otherwise the three low bytes are red, green and blue.
 */
#include "views/WindowsColour.h"

#include <QApplication>
#include <QPalette>

namespace {

// The high bit marks a system colour.
constexpr std::uint32_t kSystemColour = 0x80000000u;

QPalette::ColorRole systemRole(std::uint32_t index)
{
    switch (index) {
    case 0x05:
        return QPalette::Base; // window background
    case 0x08:
        return QPalette::WindowText; // window text
    case 0x0D:
        return QPalette::Highlight;
    case 0x0E:
        return QPalette::HighlightedText;
    case 0x0F:
        return QPalette::Button; // button face
    case 0x12:
        return QPalette::ButtonText;
    default:
        // Any index not listed here gives the Window role's colour.
        return QPalette::Window;
    }
}

} // namespace

QColor windowsColour(std::uint32_t value)
{
    if (value & kSystemColour)
        return QApplication::palette().color(systemRole(value & 0xFFu));
    // For example, 0x00336699 gives red 0x99, green 0x66, blue 0x33; the top byte is ignored.
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}
