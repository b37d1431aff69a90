#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct PlaylistSource;
struct SceneRecord;

// What the playlist readers of every file version share: the file as lines, the conversions of
// a line into a field, and the steps that are the same in each version. Internal to the
// readers. UI thread only.

// A run-time error inside a reader: it ends the reader with the error report.
struct ReadError
{
    int number = 0;
    QString description;
    int line = 0; // the file's line (1 = the version line) the reader stopped at; 0 unknown
};

ReadError inputPastEnd(); // 62
ReadError typeMismatch(); // 13
ReadError overflow();     // 6

// The lines of a playlist file (or of the recent-playlists file), read from the start, in the
// encoding the file's start names (playlistFileText). Lines end in CR LF or LF; a last line
// without an end still counts. The readers take the version line first, so a line's index is
// its line number less one. The text is decoded once and a line becomes a string of its own
// only when a reader keeps it: most lines are numbers, converted where they stand.
class PlaylistLines
{
public:
    explicit PlaylistLines(const QByteArray &bytes);
    // Text already decoded: shared, not copied.
    explicit PlaylistLines(const QString &text);

    // Counted when asked (a reader's error report), not for every read.
    qsizetype count() const;
    bool atEnd() const { return m_at >= m_text.size(); }
    // The next line; ReadError 62 past the end.
    QString next() { return nextView().toString(); }
    // The same without a copy: valid while these lines are.
    QStringView nextView();
    void skip(int count);
    // The index of the next line.
    qsizetype position() const { return m_next; }

    // Every line, for readers that walk the list themselves.
    QStringList lines() const;
    // A block that other parts of the program read from a list of lines: read gets the lines
    // from the next one on, at most most of them (the longest the block can be: a file's
    // further lines are never copied for it), and the index of its first (0); the index it
    // leaves is how many it took. Returns what read returns.
    bool readBlock(qsizetype most, const std::function<bool(const QStringList &, qsizetype &)> &read);

private:
    QString m_text;
    qsizetype m_at = 0;   // where the next line starts in the text
    qsizetype m_next = 0;
};

// How a version converts a number line.
enum class NumberRule {
    // Versions 14 and newer: the whole line, blanks around it allowed, "." or "," as decimal
    // point; anything else is a type mismatch.
    Whole,
    // Older versions: the leading number after removing blanks, tabs and line feeds; a line
    // without one is 0, never an error.
    Leading,
};

// Whole numbers are rounded to the nearest, halves to the even neighbour; a value outside the
// field's type is an overflow error.
std::uint8_t toByte(QStringView line, NumberRule rule);
std::int16_t toInteger(QStringView line, NumberRule rule);
std::int32_t toLong(QStringView line, NumberRule rule);
float toSingle(QStringView line);
// A number (0 false, any other true) or True / False in any letter case.
bool toTruth(QStringView line);

// ---- Steps every version runs.

// True while a reader only checks a file (checkPlaylistFile): every step then reads and
// converts its lines as in a load, but changes nothing of the program and tells no one.
bool checkingOnly();

// A reader of the chain: true when it (or an older one it handed the file to) loaded it.
using ChainReader = bool (*)(const PlaylistSource &file);

// The file for the chain, or nothing (error 52 reported as version 17's reader reports it)
// when it cannot be opened.
std::optional<PlaylistSource> readPlaylistSource(const QString &path);

// One link of the chain: compares the file's first line exactly with "Fileformat <version>".
// On another line hands the file to the older reader (with none, the file names no known
// version: LoadedFileFormat 1, nothing read). Otherwise runs the body under the reader's
// error handler; the body returns false when it stopped on purpose. After a complete body
// LoadedFileFormat is the version.
bool runReader(const PlaylistSource &file, int version, ChainReader older,
               const std::function<bool(PlaylistLines &)> &body);

// The version of the playlist the last load met, 1 for a file that names no known version (0
// before the first).
int &LoadedFileFormat();

// "Loading playlist <path> {Format N}..." in the System window; version 3 ends in "..".
void announceLoading(const QString &path, int version);
// An overview layout block of the given number of columns, only checked. strict: the lines
// must convert as the layout reader converts them (format 3, whose errors end the load);
// otherwise the block is passed over as far as the file goes (formats 2 and 1 end quietly).
void checkLayoutBlock(PlaylistLines &in, int columns, bool strict);
// Reads a layout block of `columns` (30, 22 or 21) from lines[next] on into
// overviewLayoutState().PlaylistLayout and tells the overview (ShowEvents::overviewLayoutRead);
// a complete block of the written format is kept as read too, for a save while no overview
// takes it. Leaves next as readOverviewLayoutBlock does; true when the block read complete.
bool readPlaylistLayoutBlock(const QStringList &lines, qsizetype &next, int columns);
// The preset block: each preset's name line followed by the group of lines the version reads
// with readGroup into the preset's record, through "~" or the end of the file. Every name goes
// into its record and the preset list. False when the file holds more presets than the memory;
// the memory and the preset list are then emptied and the operator told.
bool readPresetBlock(PlaylistLines &in, const std::function<void(SceneRecord &)> &readGroup);

struct SoundListRules
{
    int channelDigits = 2; // "Channel" number from the last 1 or 2 characters
    NumberRule rule = NumberRule::Whole;
    bool pathInMessage = true; // the missing-sound message names the file
};
// The sound-list block, through its "~" or to the end of the file.
void readSoundLists(PlaylistLines &in, const SoundListRules &rules);
// The script-text line: "-" or the linked text's full path.
void readScriptTextLine(PlaylistLines &in);
// After the file: the script reader and the LR-1 panel take the linked text.
void linkScriptText();
// Selects preset 0 and recalls it (autostart as the settings say). With no preset, adds one
// when addWhenEmpty, else recalls nothing.
void selectAndRecallFirstPreset(bool addWhenEmpty);
// Recalled presets find their output devices by name.
void selectDevicesByName();

// The reader's error report: "File or drive not found!" for 52, else the common report.
void reportReadError(int version, const ReadError &error);
