#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

enum class PanelLoad;

// The LR-1 file browser (screen 4) over the drive, folder and file lists the panels share,
// drawn from them every time, and the panel's playlist load with its warning screens. A file
// is loaded only through the shared chosen-file path: the name as the marked folder lists it,
// checked again at ENTER. UI thread only.
namespace lr1 {

// The rows of a list drawn around its marked entry: before entries above it, after below it;
// entry(index) gives "" where there is none.
QList<QByteArray> rowsAround(int marked, int before, int after,
                             const std::function<QByteArray(int)> &entry);

void EA9710DrawFileBrowserFrame();
void EA9710DrawDriveList();
void EA9710DrawFolderList();
void EA9710DrawFileList();
// A folder path shown as its last name indented by one blank for each "/" in the path.
QString EA9710FormatFolderName(const QString &path);
// Toggles the frame of pane 1 (drives), 2 (folders) or 3 (files).
void EA9710InvertFileMenuSelection(int pane);

// The keys on screen 4; direction 1 = UP or MINUS, 2 = DOWN or PLUS.
void browserUpDown(int direction);
void browserPlusMinus(int direction);
void browserEnter();

// The panel's load of a chosen file: a file that is not a playlist, missing or damaged is
// refused before the show is touched; an older file loads with its warning screen. A missing
// or damaged file is said on the panel for two seconds, and the caller shows its screen again.
PanelLoad EA9710LoadPlaylist(const QString &path);

} // namespace lr1
