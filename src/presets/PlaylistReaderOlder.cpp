// Readers of versions 13 down to 2: 8 channels per preset (32 from version 12 on), fewer
// fields the older the version, numbers read by their leading digits. Volume, pan and
// varispeed lines are read but every preset gets the defaults; what a version does not carry
// keeps the value the caller's reset gave it.

#include "presets/PlaylistReaders.h"

#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistReading.h"
#include "presets/SceneMemory.h"

#include "core/ProgramState.h"

namespace {

struct OlderVersion
{
    int version;
    int channels;       // per preset
    bool lineAfterName; // one line after the preset name, passed over
    bool fortyLines;    // 40 lines after the channels, passed over
    bool textPositions; // TextPosition and PanelTextLine
    int channelDigits;  // of the sound list's "Channel" lines
    bool layoutBlock;   // a format-1 overview layout block after the sound lists
    bool scriptLine;
    bool pathInMessage; // the missing-sound message names the file
};

// In the order of the fields above.
constexpr OlderVersion kVersion13{13, 32, false, true, true, 2, true, true, true};
constexpr OlderVersion kVersion12{12, 32, false, true, true, 2, false, true, true};
constexpr OlderVersion kVersion11{11, 8, false, true, true, 1, false, true, true};
constexpr OlderVersion kVersion10{10, 8, false, true, false, 1, false, false, true};
constexpr OlderVersion kVersion9{9, 8, true, true, false, 1, false, false, true};
constexpr OlderVersion kVersion8{8, 8, true, true, false, 1, false, false, false};
constexpr OlderVersion kVersion7{7, 8, true, false, false, 1, false, false, false};
constexpr OlderVersion kVersion6{6, 8, true, false, false, 1, false, false, false};
constexpr OlderVersion kVersion5{5, 8, true, false, false, 1, false, false, false};
constexpr OlderVersion kVersion4{4, 8, true, false, false, 1, false, false, false};
constexpr OlderVersion kVersion3{3, 8, true, false, false, 1, false, false, false};
constexpr OlderVersion kVersion2{2, 8, true, false, false, 1, false, false, false};

constexpr NumberRule kRule = NumberRule::Leading;

// The channel lines a version carries, in file order; each field came with the version named.
void readChannel(PlaylistLines &in, SceneChannel &ch, int version)
{
    auto byte = [&] { return toByte(in.nextView(), kRule); };
    auto long32 = [&] { return toLong(in.nextView(), kRule); };
    in.skip(1);
    ch.PlayGroup = in.nextView();
    if (version >= 4)
        ch.StopGroup = in.nextView();
    ch.RestartMode = byte();
    ch.LoopMode = byte();
    ch.PauseMode = byte();
    ch.HoldMode = byte();
    ch.JumpMode = byte();
    in.skip(3);
    ch.Volume = 94;
    ch.Pan = 0;
    ch.VariSpeed = 0;
    ch.Autostart = byte();
    ch.MidiInNote = byte();
    if (version >= 10)
        ch.MidiInChannel = byte();
    if (version >= 13)
        ch.MidiInEnabled = toTruth(in.nextView());
    if (version >= 3) {
        ch.DeviceName = in.nextView();
        in.skip(1);
    }
    if (version >= 5)
        ch.SoundListIndex = toInteger(in.nextView(), kRule);
    if (version >= 6) {
        ch.StartOffset = long32();
        ch.SoundLength = long32();
    }
    if (version >= 7)
        ch.Rollback = byte();
    if (version >= 9) {
        ch.MTCStartCue = long32();
        ch.MTCStopCue = long32();
    }
}

bool readOlder(PlaylistLines &in, const OlderVersion &v)
{
    const bool fits = readPresetBlock(in, [&](SceneRecord &record) {
        if (v.lineAfterName)
            in.skip(1);
        for (int c = 0; c < v.channels; ++c)
            readChannel(in, record.Channel[c], v.version);
        if (v.fortyLines)
            in.skip(40);
        if (v.textPositions) {
            record.TextPosition = toLong(in.nextView(), kRule);
            record.PanelTextLine = toLong(in.nextView(), kRule);
        }
    });
    if (!fits)
        return false;
    readSoundLists(in, SoundListRules{v.channelDigits, kRule, v.pathInMessage});
    if (v.layoutBlock && checkingOnly()) {
        checkLayoutBlock(in, 21, false);
    } else if (v.layoutBlock) {
        // It ends quietly on errors; reading goes on behind the last line it took.
        in.readBlock(overviewLayoutBlockLines(21), [](const QStringList &lines, qsizetype &next) {
            return readPlaylistLayoutBlock(lines, next, 21);
        });
    }
    if (v.scriptLine)
        readScriptTextLine(in);
    linkScriptText();
    selectAndRecallFirstPreset(false);
    return true;
}

bool runOlder(const PlaylistSource &file, const OlderVersion &v, ChainReader older)
{
    selectDevicesByName();
    return runReader(file, v.version, older, [&v](PlaylistLines &in) { return readOlder(in, v); });
}

} // namespace

bool Load_Playlist_From_Disk_Format13(const PlaylistSource &File)
{
    return runOlder(File, kVersion13, Load_Playlist_From_Disk_Format12);
}

bool Load_Playlist_From_Disk_Format12(const PlaylistSource &File)
{
    return runOlder(File, kVersion12, Load_Playlist_From_Disk_Format11);
}

bool Load_Playlist_From_Disk_Format11(const PlaylistSource &File)
{
    return runOlder(File, kVersion11, Load_Playlist_From_Disk_Format10);
}

bool Load_Playlist_From_Disk_Format10(const PlaylistSource &File)
{
    return runOlder(File, kVersion10, Load_Playlist_From_Disk_Format9);
}

bool Load_Playlist_From_Disk_Format9(const PlaylistSource &File)
{
    return runOlder(File, kVersion9, Load_Playlist_From_Disk_Format8);
}

bool Load_Playlist_From_Disk_Format8(const PlaylistSource &File)
{
    return runOlder(File, kVersion8, Load_Playlist_From_Disk_Format7);
}

bool Load_Playlist_From_Disk_Format7(const PlaylistSource &File)
{
    return runOlder(File, kVersion7, Load_Playlist_From_Disk_Format6);
}

bool Load_Playlist_From_Disk_Format6(const PlaylistSource &File)
{
    return runOlder(File, kVersion6, Load_Playlist_From_Disk_Format5);
}

bool Load_Playlist_From_Disk_Format5(const PlaylistSource &File)
{
    return runOlder(File, kVersion5, Load_Playlist_From_Disk_Format4);
}

bool Load_Playlist_From_Disk_Format4(const PlaylistSource &File)
{
    return runOlder(File, kVersion4, Load_Playlist_From_Disk_Format3);
}

bool Load_Playlist_From_Disk_Format3(const PlaylistSource &File)
{
    return runOlder(File, kVersion3, Load_Playlist_From_Disk_Format2);
}

bool Load_Playlist_From_Disk_Format2(const PlaylistSource &File)
{
    return runOlder(File, kVersion2, nullptr);
}
