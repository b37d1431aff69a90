#pragma once

#include "core/Result.h"

#include <QString>

// The commands that start a new playlist, open a playlist file and save the current one, as
// the main window, the overview, the panels and start-up call them. They keep the playlist
// globals (PlaylistPath, PlaylistName, PlaylistFolder) and the recent playlists in step with
// what is really loaded or written. UI thread only; they let events run while they work.

// Starts a new playlist; each argument switches one part of the reset on: the presets and the
// script text, the 32 channels with their sound lists, the recent playlists and the path.
void New_Playlist(bool InitPresets, bool DeleteSounds, bool ClearPlaylists);

// Opens the playlist file Path: stops and empties the channels and presets and reads the file
// with the reader of its version. A file that is missing, names no known version, would break
// off (its line named in the report) or holds more presets than the memory is refused with a
// message before anything is touched, as is any load while a preset is recalled. True when the
// file loaded; then it is the current playlist. Should a reader still break off (the file
// changed meanwhile), what it read stays to be seen, but no playlist is current, so a later
// save asks where to write instead of overwriting a file with half a show. Callers add a
// loaded playlist to the recent list themselves.
bool Load_Playlist(const QString &Path);

// A playlist chosen on a remote panel: the same safe load, told back instead of shown at the
// computer (no message boxes while it reads), and the file joins the recent list only once it
// loaded. Refused while a load or a recall runs.
enum class PanelLoad { Loaded, NotAPlaylist, MissingOrDamaged, Refused };
struct PanelLoadResult
{
    PanelLoad outcome;
    int version = 0;   // LoadedFileFormat: 1 for a file that names no known version
    // Read from a file of an older version (2 to 15), so the panels warn that some settings
    // may need checking.
    bool olderFormat() const
    {
        return outcome == PanelLoad::Loaded && version >= 2 && version <= 15;
    }
};
PanelLoadResult loadPlaylistFromPanel(const QString &Path);

// Saves the playlist. ToKnownPath: to the playlist that is loaded, without a dialog (with none
// loaded it asks as "save as" does); otherwise "save as" with the save dialog, where a name
// without ".lum" gets it appended. The globals and the recent list take the path only after a
// complete write. True when the playlist was written.
bool Save_Playlist(bool ToKnownPath);
// The same, from the overview window.
bool Save_Playlist_Overview(bool ToKnownPath);

// Where a playlist is saved when no dialog asks: the playlist's folder, else the default
// playlist folder, else the operator's home; never the program's own folder.
QString playlistSaveFolder();

// The display panel's save: writes the playlist to the path it built (asking before an
// existing file is replaced unless Overwrite) and, after a complete write, makes it the current
// playlist. The writer's answer.
Result<> Playlist_Save_Stub(const QString &Path, bool Overwrite);

// ---- The commands of the playlist buttons and lists (main window, overview, panels).

// "Load": the open dialog; every playlist chosen joins the recent list, the last one is loaded.
// The MIDI input is closed while the dialog is open and the file read.
void loadPlaylistFromDialog();
// An entry of the recent list chosen: loads it, or says the file is missing and keeps the show.
void loadRecentPlaylist(int index);
// "Save": stores the selected preset first (when presets are saved on change), then saves to
// the current playlist, or asks for a file when the playlist has no name.
void savePlaylistCommand();
// "Save as": stores the selected preset first, then saves with the dialog, the MIDI input
// closed meanwhile.
void savePlaylistAsCommand();
