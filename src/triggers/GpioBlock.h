#pragma once

#include <QStringList>

// The GPI/O block, the last block of the playlist file: the port directions and, for each of
// the 24 lines, its function text and number, logic, pulse duration and blink interval, then
// the on/off state and "~". Lines without their ends. UI thread only; the writer lets events
// run while it advances the please-wait bar.
void GPIOWriteConfiguration(QStringList &lines);
// Reads the block from lines[next] on and applies it. A line that cannot be read (the file
// ends, a number that is none or out of range, a direction other than IN, OUT or OFF) ends
// the block there with one diagnostics line: what was read before stays applied and the
// output lines are not idled. True when the whole block was read.
bool GPIOReadConfiguration(const QStringList &lines, qsizetype &next);

// The Duration and Interval cells of a line: empty unless its row is "OUT", "Hold" for 0,
// else the seconds (" 2.5") or the milliseconds ("500").
QString gpioDurationText(int line);
QString gpioIntervalText(int line);
