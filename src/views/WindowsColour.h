#pragma once

#include <QColor>

#include <cstdint>

// A colour as the window designs write it: &H00BBGGRR (red in the lowest byte, blue in the
// third), or a system colour &H800000nn, which becomes the colour of the matching role of the
// application's palette (window, button face, texts, selection).
QColor windowsColour(std::uint32_t value);
