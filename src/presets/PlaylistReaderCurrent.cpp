// Readers of versions 17 down to 14: 32 channels of up to 76 lines per preset, numbers that
// must convert whole, an overview layout block and, from version 15 on, the GPI/O block.

#include "presets/PlaylistReaders.h"

#include "presets/OverviewLayoutBlock.h"
#include "presets/PlaylistReading.h"
#include "presets/SceneMemory.h"

#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/TriggersSeam.h"

#include <initializer_list>
#include <optional>

namespace {

// The parts of the format that differ between versions 17 and 14; readChannel and readCurrent
// branch only on these fields and read everything else the same way for all four versions.
struct CurrentVersion
{
    int version;
    bool channelInfo; // the first two channel lines; else one line that is passed over
    // Whether a DeviceNumber line follows DeviceName; without it DeviceNumber keeps the value the
    // caller's reset gave it.
    bool deviceNumber;
    // Format 3 fails the load on a damaged block (readLayoutBlock throws), format 2 ends quietly.
    int layoutFormat; // 3 or 2
    bool gpioBlock;   // "~" and the GPI/O block after the script text line
};

// Fields in declaration order: version, channelInfo, deviceNumber, layoutFormat, gpioBlock.
// Version 16 differs from 17 only in its layout format, and 15 from 16 only in the single
// passed-over line instead of ChannelInfo and its colour.
constexpr CurrentVersion kVersion17{17, true, true, 3, true};
constexpr CurrentVersion kVersion16{16, true, true, 2, true};
constexpr CurrentVersion kVersion15{15, false, true, 2, true};
constexpr CurrentVersion kVersion14{14, false, false, 2, false};

// Whole: the trimmed line must be nothing but the number, "," allowed as decimal point; "12abc" or
// an empty line throws Type mismatch.
constexpr NumberRule kRule = NumberRule::Whole;

// One channel's lines, in file order (Autostart before the MIDI fields).
void readChannel(PlaylistLines &in, SceneChannel &ch, const CurrentVersion &v)
{
    // Each helper consumes exactly one line; a failed conversion throws a ReadError that runReader
    // catches, naming this line of the file.
    auto byte = [&] { return toByte(in.nextView(), kRule); };
    auto long32 = [&] { return toLong(in.nextView(), kRule); };
    auto truth = [&] { return toTruth(in.nextView()); };
    auto singles = [&](std::initializer_list<float *> fields) {
        for (float *field : fields)
            *field = toSingle(in.nextView());
    };
    // The branches take different counts: two lines here, one in the other branch. Every later
    // line depends on this count being right.
    if (v.channelInfo) {
        ch.ChannelInfo = in.nextView();
        ch.ChannelInfoColor = long32();
    } else {
        in.skip(1);
    }
    ch.PlayGroup = in.nextView();
    ch.StopGroup = in.nextView();
    ch.RestartMode = byte();
    ch.LoopMode = byte();
    ch.PauseMode = byte();
    ch.HoldMode = byte();
    ch.JumpMode = byte();
    ch.Autostart = byte();
    ch.MidiInNote = byte();
    ch.MidiInChannel = byte();
    ch.MidiInEnabled = truth();
    ch.MidiOutNote = byte();
    ch.MidiOutChannel = byte();
    ch.MidiOutEnabled = truth();
    ch.DeviceName = in.nextView();
    if (v.deviceNumber)
        ch.DeviceNumber = long32();
    // A 16-bit field: a value outside -32768 to 32767 throws Overflow, unlike the 32-bit fields
    // around it.
    ch.SoundListIndex = toInteger(in.nextView(), kRule);
    ch.StartOffset = long32();
    ch.SoundLength = long32();
    ch.Rollback = byte();
    ch.MTCStartCue = long32();
    ch.MTCStopCue = long32();
    ch.Volume = long32();
    ch.Pan = long32();
    ch.VariSpeed = long32();
    ch.EQActive = truth();
    // toSingle accepts fractions, e.g. "0,5" gives 0.5, and throws Overflow beyond the float
    // range.
    singles({&ch.EQCenter1, &ch.EQBandwidth1, &ch.EQGain1, &ch.EQCenter2, &ch.EQBandwidth2,
             &ch.EQGain2, &ch.EQCenter3, &ch.EQBandwidth3, &ch.EQGain3});
    ch.ReverbActive = truth();
    singles({&ch.ReverbInGain, &ch.ReverbTime, &ch.ReverbMix, &ch.ReverbHighFreqRTRatio});
    ch.DelayActive = truth();
    singles({&ch.DelayWetDryMix, &ch.DelayFeedback, &ch.DelayLeftDelay, &ch.DelayRightDelay});
    ch.DelayPanDelay = long32();
    ch.ChorusActive = truth();
    singles({&ch.ChorusWetDryMix, &ch.ChorusDepth, &ch.ChorusFeedback, &ch.ChorusFrequency});
    ch.ChorusWaveform = long32();
    singles({&ch.ChorusDelay});
    ch.ChorusPhase = long32();
    ch.FlangerActive = truth();
    singles({&ch.FlangerWetDryMix, &ch.FlangerDepth, &ch.FlangerFeedback, &ch.FlangerFrequency});
    ch.FlangerWaveform = long32();
    singles({&ch.FlangerDelay});
    ch.FlangerPhase = long32();
    // One line per slot, as many lines as FXChain has elements.
    for (auto &slot : ch.FXChain)
        slot = in.nextView();
    ch.SpeakerFlags = long32();
    ch.FadeInTime = long32();
    ch.FadeInActive = truth();
    ch.FadeInCurve = long32();
    ch.FadeOutTime = long32();
    ch.FadeOutActive = truth();
    ch.FadeOutCurve = long32();
}

// Format 3 leaves its errors to the playlist reader; the older formats end quietly and the
// reader goes on behind the last line they read.
void readLayoutBlock(PlaylistLines &in, int format)
{
    // A check must leave the overview state alone, so it only walks the block: format 3 is
    // converted strictly over 30 columns, format 2 only skipped over 22.
    if (checkingOnly()) {
        checkLayoutBlock(in, format == 3 ? 30 : 22, format == 3);
        return;
    }
    const int columns = format == 2 ? 22 : kOverviewColumns;
    // readBlock offers at most the block's line count and moves on by as many lines as the layout
    // reader says it took.
    const bool complete = in.readBlock(overviewLayoutBlockLines(columns),
                                       [columns](const QStringList &lines, qsizetype &next) {
        return readPlaylistLayoutBlock(lines, next, columns);
    });
    if (format == 2)
        return;
    // Example: a format-3 block that ends with the file throws Input past end; a bad value inside
    // it throws Type mismatch.
    if (!complete)
        throw in.atEnd() ? inputPastEnd() : typeMismatch();
}

bool readCurrent(PlaylistLines &in, const CurrentVersion &v)
{
    // The lambda runs once per preset name until "~" or the end; false means more presets than the
    // memory holds, already reported and emptied.
    const bool fits = readPresetBlock(in, [&](SceneRecord &record) {
        for (SceneChannel &channel : record.Channel)
            readChannel(in, channel, v);
        record.TextPosition = toLong(in.nextView(), kRule);
        record.PanelTextLine = toLong(in.nextView(), kRule);
    });
    if (!fits)
        return false;
    // The last two characters of a "Channel" line give its number, and a missing-sound box names
    // the file.
    readSoundLists(in, SoundListRules{2, kRule, true});
    readLayoutBlock(in, v.layoutFormat);
    readScriptTextLine(in);
    // With gpioBlock set, the "~" line is always consumed. When it is not "~", the setting is off,
    // or this is only a check, the GPI/O lines are left unread; nothing after them is read.
    if (v.gpioBlock && in.nextView() == QLatin1String("~") &&
        settingsStore().flag(SettingKey::GPIOConfiguration) && !checkingOnly()) {
        // Its own errors end only the block, which ends with the on/off line and "~".
        in.readBlock(kGpioBlockLines + 2, [](const QStringList &lines, qsizetype &next) {
            // Always true, so a fault in the GPI/O block never fails the load.
            seams().triggers().GPIOReadConfiguration(lines, next);
            return true;
        });
    }
    linkScriptText();
    // true: a file with no presets gets one added before the recall.
    selectAndRecallFirstPreset(true);
    return true;
}

bool runCurrent(const PlaylistSource &file, const CurrentVersion &v, ChainReader older)
{
    return runReader(file, v.version, older,
                     [&v](PlaylistLines &in) { return readCurrent(in, v); });
}

} // namespace

// A file that cannot be opened stops here, reported by readPlaylistSource, before any reader runs.
bool Load_Playlist_From_Disk_Format17(const QString &Path)
{
    const std::optional<PlaylistSource> file = readPlaylistSource(Path);
    return file && Load_Playlist_From_Disk_Format17(*file);
}

bool Load_Playlist_From_Disk_Format17(const PlaylistSource &File)
{
    return runCurrent(File, kVersion17, Load_Playlist_From_Disk_Format16);
}

bool Load_Playlist_From_Disk_Format16(const PlaylistSource &File)
{
    return runCurrent(File, kVersion16, Load_Playlist_From_Disk_Format15);
}

bool Load_Playlist_From_Disk_Format15(const PlaylistSource &File)
{
    return runCurrent(File, kVersion15, Load_Playlist_From_Disk_Format14);
}

bool Load_Playlist_From_Disk_Format14(const PlaylistSource &File)
{
    // Called before runCurrent compares the version, so it holds for every file that gets this
    // far, whichever older reader takes it, or none.
    selectDevicesByName();
    return runCurrent(File, kVersion14, Load_Playlist_From_Disk_Format13);
}
