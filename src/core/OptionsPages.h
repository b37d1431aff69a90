#pragma once

#include <QString>

class Options;
class QWidget;

// The core's own pages of the Options dialog, built into their frames when the dialog is
// built. Every action of a page is a store action, so the loader's announcement applies it.

void buildInterfacePage(Options &options);
void buildTouchscreenPage(Options &options);
void buildSoundlistPage(Options &options);
void buildPlaylistPage(Options &options);
void buildLogPage(Options &options);

// The touch panel's left edge in twips for "Auto": the primary screen's width, so the panel
// opens on a second screen to the right.
int touchAutoPositionTwips(int screenWidthPixels);
