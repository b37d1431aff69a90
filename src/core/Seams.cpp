/*
 * Gives every part above the core a do-nothing default, so a caller always finds an object to
 * call. Seams starts with each pointer on its default, an install swaps in a part's own object,
 * and installing null goes back to the default. seams() is the one instance, made on first use;
 * presetListsChanged tells the main window first, then the views.
 */
#include "core/Seams.h"

namespace {

// The do-nothing defaults, one of each, for the program's life.
struct Defaults
{
    MainWindowSeam mainWindow;
    ViewsSeam views;
    TriggersSeam triggers;
    PanelsSeam panels;
    DisplayPanelSeam displayPanel;
    MediaToolsSeam mediaTools;
    LanguageSeam language;
    PleaseWaitSeam pleaseWait;
};

Defaults &defaults()
{
    // A function-local static, so the defaults exist before any Seams points at them.
    static Defaults none;
    return none;
}

} // namespace

Seams::Seams()
    : m_mainWindow(&defaults().mainWindow)
    , m_views(&defaults().views)
    , m_triggers(&defaults().triggers)
    , m_panels(&defaults().panels)
    , m_displayPanel(&defaults().displayPanel)
    , m_mediaTools(&defaults().mediaTools)
    , m_language(&defaults().language)
    , m_pleaseWait(&defaults().pleaseWait)
{}

// Each install only swaps a pointer. The caller keeps ownership and must install null before its
// object goes.
void Seams::install(MainWindowSeam *s)
{
    m_mainWindow = s ? s : &defaults().mainWindow;
}

void Seams::install(ViewsSeam *s)
{
    m_views = s ? s : &defaults().views;
}

void Seams::install(TriggersSeam *s)
{
    m_triggers = s ? s : &defaults().triggers;
}

void Seams::install(PanelsSeam *s)
{
    m_panels = s ? s : &defaults().panels;
}

void Seams::install(DisplayPanelSeam *s)
{
    m_displayPanel = s ? s : &defaults().displayPanel;
}

void Seams::install(MediaToolsSeam *s)
{
    m_mediaTools = s ? s : &defaults().mediaTools;
}

void Seams::install(LanguageSeam *s)
{
    m_language = s ? s : &defaults().language;
}

void Seams::install(PleaseWaitSeam *s)
{
    m_pleaseWait = s ? s : &defaults().pleaseWait;
}

Seams &seams()
{
    static Seams instance;
    return instance;
}

// Two parts show the preset lists; both are told, in this order.
void presetListsChanged()
{
    seams().mainWindow().presetListChanged();
    seams().views().presetListChanged();
}
