#include "tools/MediaTools.h"
#include "tools/Tools.h"

namespace {

Tools *g_tools = nullptr;

} // namespace

Tools *toolsWindow()
{
    if (!g_tools)
        g_tools = new Tools;
    return g_tools;
}

Tools *loadedToolsWindow()
{
    return g_tools;
}

void unloadToolsWindow()
{
    Tools *tools = g_tools;
    g_tools = nullptr;
    // A window whose run still has to unwind deletes itself once it has.
    if (tools && tools->unload())
        delete tools;
}

void MediaTools::playlistLoaded()
{
    if (g_tools)
        g_tools->playlistLoaded();
}

void MediaTools::clearBackupFileList()
{
    if (g_tools)
        g_tools->clearBackupFileList();
}

void MediaTools::releaseCdDrive()
{
    if (g_tools)
        g_tools->releaseCdDrive();
}

void MediaTools::showTools()
{
    Tools *tools = toolsWindow();
    tools->show();
    tools->raise();
    tools->activateWindow();
}

void MediaTools::unloadTools()
{
    unloadToolsWindow();
}
