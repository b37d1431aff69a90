#pragma once

class Options;
class QWidget;

// The GPI/O page of the Options dialog, built into its frame frmOptionsGPIO: the on/off and
// global/playlist option pairs, the chip row and GPIOGrid with its pick lists. The grid shows
// the settings store's directions and function texts and the line table; a pick changes them
// at once. UI thread only.
void buildGpioPage(Options &dialog);

// The Status cell of a line, "Closed" for a set bit and "Open" for a clear one; written only
// while the Options dialog is shown.
void GPIOShowStatus(int line, bool set);
// The grid shows the store and the line table anew (after a playlist's block was read).
void GPIOPageRefresh();

// The "GPI/O Simulator" window over the simulated module, created on first use.
QWidget *gpioSimulatorWindow();
