#pragma once

#include <QString>

// The playlist readers, one per file version, newest first. Each opens Path and compares its
// first line exactly with "Fileformat N"; on another line it hands Path to the next older
// reader, and the reader of version 2 ends the chain with LoadedFileFormat 1 and nothing
// read. The reader that knows the version fills the preset memory, the preset list and the
// sound lists of what the caller emptied, hands the overview layout and GPI/O blocks to their
// owners, links the script text, recalls preset 0 and sets LoadedFileFormat.
//
// True after a complete load. False when the file could not be opened, names no known
// version, holds more presets than the memory, or broke off with an error (reported; what was
// read so far stays in the lists, nothing is recalled and LoadedFileFormat keeps its value).
// Paths are used as given. UI thread only; message boxes and the recall let events run.
bool Load_Playlist_From_Disk_Format17(const QString &Path);

// Reads Path through the same chain without changing anything of the program: no memory,
// list, channel, setting or window is touched, nothing recalled, no sound looked for. A
// fault is reported as a load reports it (its box names the file's line), as is a file with
// more presets than the memory. True when a load of the file would read it completely.
// report false: the fault is told by the result alone (nobody at the computer asked).
bool checkPlaylistFile(const QString &Path, bool report = true);

// The version a playlist file's first line names (2 to 17) without reading further: 0 when
// it names none, -1 when the file cannot be opened.
int playlistFileVersion(const QString &Path);
bool Load_Playlist_From_Disk_Format16(const QString &Path);
bool Load_Playlist_From_Disk_Format15(const QString &Path);
// From here down the chain, recalled presets find their output devices by name, whatever
// the file turns out to be: these versions keep no device number. The setting stays so.
bool Load_Playlist_From_Disk_Format14(const QString &Path);
bool Load_Playlist_From_Disk_Format13(const QString &Path);
bool Load_Playlist_From_Disk_Format12(const QString &Path);
bool Load_Playlist_From_Disk_Format11(const QString &Path);
bool Load_Playlist_From_Disk_Format10(const QString &Path);
bool Load_Playlist_From_Disk_Format9(const QString &Path);
bool Load_Playlist_From_Disk_Format8(const QString &Path);
bool Load_Playlist_From_Disk_Format7(const QString &Path);
bool Load_Playlist_From_Disk_Format6(const QString &Path);
bool Load_Playlist_From_Disk_Format5(const QString &Path);
bool Load_Playlist_From_Disk_Format4(const QString &Path);
bool Load_Playlist_From_Disk_Format3(const QString &Path);
bool Load_Playlist_From_Disk_Format2(const QString &Path);
