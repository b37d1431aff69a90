#pragma once

// The seams installed: each seam header includes this, so a file that calls one part above it
// includes that part's header alone (core/Seams.h gathers all nine). The do-nothing default
// of each seam answers until its part installs an implementation. UI thread only.

class DisplayPanelSeam;
class LanguageSeam;
class MainWindowSeam;
class MediaToolsSeam;
class PanelsSeam;
class PleaseWaitSeam;
class TriggersSeam;
class ViewsSeam;

class Seams
{
public:
    Seams();

    MainWindowSeam &mainWindow() { return *m_mainWindow; }
    ViewsSeam &views() { return *m_views; }
    TriggersSeam &triggers() { return *m_triggers; }
    PanelsSeam &panels() { return *m_panels; }
    DisplayPanelSeam &displayPanel() { return *m_displayPanel; }
    MediaToolsSeam &mediaTools() { return *m_mediaTools; }
    LanguageSeam &language() { return *m_language; }
    PleaseWaitSeam &pleaseWait() { return *m_pleaseWait; }

    // Not owned; nullptr returns to the do-nothing default.
    void install(MainWindowSeam *s);
    void install(ViewsSeam *s);
    void install(TriggersSeam *s);
    void install(PanelsSeam *s);
    void install(DisplayPanelSeam *s);
    void install(MediaToolsSeam *s);
    void install(LanguageSeam *s);
    void install(PleaseWaitSeam *s);

private:
    MainWindowSeam *m_mainWindow;
    ViewsSeam *m_views;
    TriggersSeam *m_triggers;
    PanelsSeam *m_panels;
    DisplayPanelSeam *m_displayPanel;
    MediaToolsSeam *m_mediaTools;
    LanguageSeam *m_language;
    PleaseWaitSeam *m_pleaseWait;
};

Seams &seams();
