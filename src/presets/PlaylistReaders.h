#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A playlist file as the readers see it: its path (for the messages and the System window) and
// its bytes, read once for the whole chain. Of a file whose first line names no version only
// that line's start is read: a file of another kind is never read whole.
struct PlaylistSource
{
    PlaylistSource(QString path, QByteArray bytes);

    QString path;
    QByteArray bytes;
    int version = 0; // the version the first line names (2 to 17), 0 none
    // The bytes decoded once for every reader of the chain and for a check and the load after
    // it; empty when the file names no version.
    QString text;
};

// The playlist readers, one per file version, newest first. Version 17's opens Path and reads
// it once; each compares the first line exactly with "Fileformat N" and on another line hands
// the same bytes to the next older one; the reader of version 2 ends the chain with
// LoadedFileFormat 1 and nothing read. The reader that knows the version fills the preset
// memory, the preset list and the sound lists of what the caller emptied, hands the overview layout and GPI/O blocks to their
// owners, links the script text, recalls preset 0 and sets LoadedFileFormat.
//
// True after a complete load. False when the file could not be opened, names no known
// version, holds more presets than the memory, or broke off with an error (reported; what was
// read so far stays in the lists, nothing is recalled and LoadedFileFormat keeps its value).
// Paths are used as given. UI thread only; message boxes and the recall let events run.
bool Load_Playlist_From_Disk_Format17(const QString &Path);
// The same from a file already read, as each older reader takes it.
bool Load_Playlist_From_Disk_Format17(const PlaylistSource &File);

// Reads Path through the same chain without changing anything of the program: no memory,
// list, channel, setting or window is touched, nothing recalled, no sound looked for. A
// fault is reported as a load reports it (its box names the file's line), as is a file with
// more presets than the memory. True when a load of the file would read it completely.
// report false: the fault is told by the result alone (nobody at the computer asked).
bool checkPlaylistFile(const QString &Path, bool report = true);
bool checkPlaylistFile(const PlaylistSource &File, bool report = true);
// The same check, giving the file as read when it passes: a load from it then reads what was
// checked, not the file once more (which may have changed meanwhile).
std::optional<PlaylistSource> checkedPlaylistFile(const QString &Path, bool report = true);

// The version a playlist file's first line names (2 to 17) without reading further: 0 when
// it names none, -1 when the file cannot be opened.
int playlistFileVersion(const QString &Path);
bool Load_Playlist_From_Disk_Format16(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format15(const PlaylistSource &File);
// From here down the chain, recalled presets find their output devices by name, whatever
// the file turns out to be: these versions keep no device number. The setting stays so.
bool Load_Playlist_From_Disk_Format14(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format13(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format12(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format11(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format10(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format9(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format8(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format7(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format6(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format5(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format4(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format3(const PlaylistSource &File);
bool Load_Playlist_From_Disk_Format2(const PlaylistSource &File);
