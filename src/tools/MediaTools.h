#pragma once

#include "core/seams/MediaToolsSeam.h"

class FTP;
class Tools;

// The media tools' side of the seam: what the main window, the playlist commands and the
// program's end ask of the Tools window. Installed by the program at start. UI thread only.
class MediaTools final : public MediaToolsSeam
{
public:
    void playlistLoaded() override;
    void clearBackupFileList() override;
    void releaseCdDrive() override;
    void showTools() override;
    void unloadTools() override;
    // The file window.
    void showFirstFtpTab() override;
    void ftpSitesChanged() override;
    bool ftpWindowVisible() const override;
    void unloadFtp() override;
    QStringList previewSoundFiles(const QString &startFolder) override;
    void setPreviewLevel(int volume) override;
};

// The one Tools window, created hidden on first use (the program creates it at start).
Tools *toolsWindow();
// The window when loaded, else nullptr.
Tools *loadedToolsWindow();
// The program ends: the window goes (after a running backup or restore has stopped).
void unloadToolsWindow();

// The one file window (FTP), created hidden on first use.
FTP *ftpWindow();
// The window when loaded, else nullptr.
FTP *loadedFtpWindow();
// The program ends: a transfer is cancelled and the session closed, then the window goes.
void unloadFtpWindow();
