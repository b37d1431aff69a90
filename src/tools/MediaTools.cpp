/*
 * Keeps one Tools window and one FTP window behind file-level pointers, creating each on first
 * request. The MediaTools forwarders reach only a window that already exists, while showing a
 * window or choosing files creates it. Unloading clears the pointer before the window goes, so a
 * later request builds a new one.
 */
#include "tools/MediaTools.h"
#include "tools/CdPage.h"
#include "tools/FtpWindow.h"
#include "tools/Tools.h"

namespace {

// Null until first requested and again after unload.
Tools *g_tools = nullptr;
FTP *g_ftp = nullptr;

} // namespace

Tools *toolsWindow()
{
    if (!g_tools) {
        g_tools = new Tools;
        g_tools->setCdPage(new CdPage(*g_tools)); // the window owns it
    }
    return g_tools;
}

Tools *loadedToolsWindow()
{
    return g_tools;
}

void unloadToolsWindow()
{
    // The pointer is cleared first, so forwarders called during the unload reach nothing.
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

FTP *ftpWindow()
{
    if (!g_ftp)
        g_ftp = new FTP;
    return g_ftp;
}

FTP *loadedFtpWindow()
{
    return g_ftp;
}

void unloadFtpWindow()
{
    FTP *window = g_ftp;
    g_ftp = nullptr;
    if (!window)
        return;
    // A busy window is cancelled and left for deleteLater rather than deleted at once.
    if (window->busy()) {
        // A request still unwinds inside the window's own wait: it goes once that is over.
        window->cancelTransfer();
        window->deleteLater();
        return;
    }
    delete window;
}

void MediaTools::showFirstFtpTab()
{
    ftpWindow()->showFirstTab();
}

void MediaTools::ftpSitesChanged()
{
    // A site list change refreshes only an existing window, since a new one fills its list when
    // built.
    if (g_ftp)
        g_ftp->fillSiteList();
}

bool MediaTools::ftpWindowVisible() const
{
    return g_ftp && g_ftp->isVisible();
}

void MediaTools::unloadFtp()
{
    unloadFtpWindow();
}

QStringList MediaTools::previewSoundFiles(const QString &startFolder)
{
    return ftpWindow()->chooseSoundFiles(startFolder);
}

void MediaTools::setPreviewLevel(int volume)
{
    if (g_ftp)
        g_ftp->setPreviewLevel(volume);
}
