#pragma once

#include <QString>
#include <QStringList>

#include <array>

constexpr int kRecentPlaylists = 100;

// The playlists opened or saved recently, as the main window's list cmbPlaylistList shows
// them: entry i is shown under items[i], and its full path is PlaylistPaths[i]. At most 100
// entries, no two with the same path. UI thread only.
struct RecentPlaylistList
{
    QStringList items;  // display names
    int ListIndex = -1; // selected entry, -1 = none
    std::array<QString, kRecentPlaylists> PlaylistPaths{};
    int ListCount() const { return int(items.size()); }
};

RecentPlaylistList &recentPlaylists();
// The list is being shown anew: the main window takes its selection as the program's own
// choice, not the operator's.
bool recentPlaylistsUpdating();
// Empties the list and every path behind it (a new playlist, tests).
void clearRecentPlaylists();

// "lumora.playlists" in the per-user folder of the program's own files.
QString recentPlaylistsFile();

// Selects the entry of Path (compared exactly), or appends one shown under Name without its
// last four characters (".lum") and selects it. With 100 entries a new one is not added and
// the selection stays.
void AddToPlaylistList(const QString &Path, const QString &Name);

// Selects the entry of Path (compared exactly), or none when it is not listed or Path is empty.
void selectPlaylistEntry(const QString &Path);

// Appends the pairs of display name and path of the recent-playlists file behind the entries
// already listed, up to 100 in all; selects nothing. A missing file adds nothing; a pair with
// an empty name is skipped whole, so names and paths stay in step.
void Load_PlaylistList();

// Writes the whole list to the recent-playlists file, replaced in one step. False (and a
// diagnostics line) when it could not be written; the old file then stays.
bool Save_PlaylistList();
