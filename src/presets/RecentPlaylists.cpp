#include "presets/RecentPlaylists.h"

#include "presets/PlaylistReading.h"
#include "presets/PlaylistText.h"

#include "core/ConfigPaths.h"
#include "core/FileWriting.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Report.h"
#include "core/seams/MainWindowSeam.h"

#include <QFile>

namespace {

RecentPlaylistList g_recent;
bool g_updating = false; // the list is being shown anew

// The list changed: the main window shows it again, taking the selection as the program's own
// choice, not the operator's.
void showRecentPlaylists()
{
    FlagGuard updating(g_updating);
    seams().mainWindow().recentPlaylistsChanged();
}

// Paths are compared as they are: on this file system two spellings are two files.
int indexOfPlaylist(const QString &path)
{
    for (int i = 0; i < g_recent.ListCount() && !path.isEmpty(); ++i) {
        if (g_recent.PlaylistPaths[i] == path)
            return i;
    }
    return -1;
}

} // namespace

RecentPlaylistList &recentPlaylists()
{
    return g_recent;
}

bool recentPlaylistsUpdating()
{
    return g_updating;
}

void clearRecentPlaylists()
{
    g_recent = RecentPlaylistList{};
    showRecentPlaylists();
}

QString recentPlaylistsFile()
{
    return configFolder() + QStringLiteral("/lumora.playlists");
}

void AddToPlaylistList(const QString &Path, const QString &Name)
{
    const int known = indexOfPlaylist(Path);
    if (known >= 0) {
        g_recent.ListIndex = known;
        showRecentPlaylists();
        return;
    }
    if (g_recent.ListCount() >= kRecentPlaylists)
        return;
    // A name too short to carry the extension is shown as it is.
    g_recent.items.append(Name.size() >= 4 ? Name.left(Name.size() - 4) : Name);
    g_recent.ListIndex = g_recent.ListCount() - 1;
    g_recent.PlaylistPaths[g_recent.ListIndex] = Path;
    showRecentPlaylists();
}

void selectPlaylistEntry(const QString &Path)
{
    g_recent.ListIndex = indexOfPlaylist(Path);
    showRecentPlaylists();
}

void Load_PlaylistList()
{
    QFile file(recentPlaylistsFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    PlaylistLines in(file.readAll());
    file.close();
    bool added = false;
    while (!in.atEnd() && g_recent.ListCount() < kRecentPlaylists) {
        const QString name = in.next();
        const QString path = in.atEnd() ? QString() : in.next();
        if (name.isEmpty())
            continue;
        g_recent.PlaylistPaths[g_recent.ListCount()] = path;
        g_recent.items.append(name);
        added = true;
    }
    if (added)
        showRecentPlaylists();
}

bool Save_PlaylistList()
{
    QStringList lines;
    for (int i = 0; i < g_recent.ListCount(); ++i)
        lines << g_recent.items[i] << g_recent.PlaylistPaths[i];
    const Result<> written = replaceFileContents(recentPlaylistsFile(), playlistFileBytes(lines));
    if (written)
        return true;
    // Said, not silent: the operator learns the next start will not list these playlists.
    AddDebugMessage(QStringLiteral("The recent playlists could not be written: ") +
                    written.error().description);
    ShowErrorMessage(QStringLiteral("Save_PlaylistList"), written.error());
    return false;
}
