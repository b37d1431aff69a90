#pragma once

#include "core/seams/Installed.h"

#include <QString>
#include <QStringList>

// FTP window and tools window.
class MediaToolsSeam
{
public:
    virtual ~MediaToolsSeam() = default;
    virtual void showFirstFtpTab() {}
    virtual void ftpSitesChanged() {}
    virtual void playlistLoaded() {}     // backup and restore disabled, file list emptied
    virtual void clearBackupFileList() {}
    virtual void releaseCdDrive() {}
    virtual void showTools() {}          // the tools window, not modal
    // The FTP window is on screen: the play timer writes no log rows meanwhile.
    virtual bool ftpWindowVisible() const { return false; }
    // The program ends: each window closes without asking anything.
    virtual void unloadFileRename() {}
    virtual void unloadFtp() {}
    virtual void unloadTools() {}
    // The preview browser of local sound files (the FTP window's local page), modal, opened in
    // startFolder: the full paths of the files chosen, in the order listed; empty on Cancel.
    virtual QStringList previewSoundFiles(const QString & /*startFolder*/) { return {}; }
    // The preview level changed (0 to 100): the FTP window's level slider shows it.
    virtual void setPreviewLevel(int /*volume*/) {}
};
