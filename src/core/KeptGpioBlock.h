#pragma once

#include <QStringList>

// The GPI/O block (its lines before the on/off line) of the last playlist that carried it, as
// read: while no GPI/O code takes the block, a save writes it back unchanged. Empty: the
// defaults are written. The seam's default reader keeps it and its default writer reads it
// (resetGlobals() empties it for tests). UI thread only.
QStringList &keptGpioBlock();
