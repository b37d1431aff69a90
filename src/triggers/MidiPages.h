#pragma once

#include <QString>

// What the MIDI code tells the MIDI pages (each does nothing while the pages are not built).

// The assignment grid shows the trigger table again, and the overview's MIDI cells of the
// loaded channels follow.
void midiTableShown();
// The grid's note lists and note texts follow the note names.
void midiNoteNamesShown();
// A monitor line, appended and selected while the settings dialog is shown.
void appendMidiMonitorLine(const QString &line);
// The overview's "MIDI IN" (input true) or "MIDI OUT" cell of a loaded channel: the note name
// and MIDI channel, or "n.a." while the row's tick is off.
void showOverviewMidiCell(int channel, bool input);
// The setup page's frame rate field shows the rate of the incoming time code.
void frameRateShown();
