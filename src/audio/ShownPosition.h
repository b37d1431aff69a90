#pragma once

#include <functional>

// Where the main window's position slider shows a channel, per cent; the transport's press
// tells a resume from a play by it. The window installs its reader; none reads 0.
using ShownPositionReader = std::function<int(int channel)>;
void setShownPositionReader(ShownPositionReader reader);
int shownPosition(int channel);
