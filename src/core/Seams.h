#pragma once

#include "core/seams/DisplayPanelSeam.h"
#include "core/seams/LanguageSeam.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/PanelsSeam.h"
#include "core/seams/PleaseWaitSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"

// The ways the core, the engine and the presets reach the parts of the program above them
// (windows, panels, triggers, tools, captions) without depending on them: one interface per
// part, each in its own header under core/seams/, gathered here. A file that calls one part
// includes that part's header only; core/seams/Installed.h holds the ones installed. Every
// call runs on the UI thread.

// The one preset list (sceneMemory().lbx_SceneMemory) changed its names, order or selection:
// every window that shows it follows.
inline void presetListsChanged()
{
    seams().mainWindow().presetListChanged();
    seams().views().presetListChanged();
}

// Closes the MIDI input for the time a file dialog is open and a playlist read or written, so
// no trigger fires behind the dialog; opens it again on every way out when it was open.
class MidiInputPause
{
public:
    MidiInputPause() : m_wasOpen(seams().triggers().MidiInOpen())
    {
        if (m_wasOpen)
            seams().triggers().MIDI_In_Stop();
    }
    ~MidiInputPause()
    {
        if (m_wasOpen)
            seams().triggers().MIDI_In_Start();
    }
    MidiInputPause(const MidiInputPause &) = delete;
    MidiInputPause &operator=(const MidiInputPause &) = delete;

private:
    bool m_wasOpen;
};
