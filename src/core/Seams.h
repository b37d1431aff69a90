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
// part, each in its own header under core/seams/, gathered here. Each part, when it is built,
// installs its implementation; until then a do-nothing default answers. Every call runs on
// the UI thread.

class Seams
{
public:
    MainWindowSeam &mainWindow() { return *m_mainWindow; }
    ViewsSeam &views() { return *m_views; }
    TriggersSeam &triggers() { return *m_triggers; }
    PanelsSeam &panels() { return *m_panels; }
    DisplayPanelSeam &displayPanel() { return *m_displayPanel; }
    MediaToolsSeam &mediaTools() { return *m_mediaTools; }
    LanguageSeam &language() { return *m_language; }
    PleaseWaitSeam &pleaseWait() { return *m_pleaseWait; }

    // Not owned; nullptr returns to the do-nothing default.
    void install(MainWindowSeam *s) { m_mainWindow = s ? s : &m_noMainWindow; }
    void install(ViewsSeam *s) { m_views = s ? s : &m_noViews; }
    void install(TriggersSeam *s) { m_triggers = s ? s : &m_noTriggers; }
    void install(PanelsSeam *s) { m_panels = s ? s : &m_noPanels; }
    void install(DisplayPanelSeam *s) { m_displayPanel = s ? s : &m_noDisplayPanel; }
    void install(MediaToolsSeam *s) { m_mediaTools = s ? s : &m_noMediaTools; }
    void install(LanguageSeam *s) { m_language = s ? s : &m_noLanguage; }
    void install(PleaseWaitSeam *s) { m_pleaseWait = s ? s : &m_noPleaseWait; }

private:
    MainWindowSeam m_noMainWindow;
    ViewsSeam m_noViews;
    TriggersSeam m_noTriggers;
    PanelsSeam m_noPanels;
    DisplayPanelSeam m_noDisplayPanel;
    MediaToolsSeam m_noMediaTools;
    LanguageSeam m_noLanguage;
    PleaseWaitSeam m_noPleaseWait;
    MainWindowSeam *m_mainWindow = &m_noMainWindow;
    ViewsSeam *m_views = &m_noViews;
    TriggersSeam *m_triggers = &m_noTriggers;
    PanelsSeam *m_panels = &m_noPanels;
    DisplayPanelSeam *m_displayPanel = &m_noDisplayPanel;
    MediaToolsSeam *m_mediaTools = &m_noMediaTools;
    LanguageSeam *m_language = &m_noLanguage;
    PleaseWaitSeam *m_pleaseWait = &m_noPleaseWait;
};

Seams &seams();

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
