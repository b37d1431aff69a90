/*
 * Tests the playlist reader, Load_Playlist_From_Disk_Format17, on fixture files of versions 2 to
 * 17. The fixtures are copied with %DIR% replaced by a temporary folder that holds the sounds and
 * the script text. ReaderPanels is installed as the panels and views seams, and it follows the
 * show's script changes to record the names the panel would show. SetUp raises PlaylistLoading, as
 * Load_Playlist would, and makes the sounds known to the fake audio library, so the first preset's
 * recall loads them. Other tests cover the number converters, a round trip through the writer, the
 * layout block, damaged and unknown files, and the fuzz fixtures.
 */
#include "PresetFixture.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/OverviewLayoutState.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"
#include "presets/PlaylistReaders.h"
#include "presets/PlaylistReading.h"
#include "presets/PlaylistText.h"
#include "presets/PlaylistWriter.h"

#include <QDir>
#include <QFile>

namespace {

// Records what the LR-1 panel and the script reader are told about a linked text.
class ReaderPanels final : public PanelsSeam, public ViewsSeam
{
public:
    // One entry for each script change whose text file exists, in the panel's short form.
    QStringList panelTextNames;
    int scriptChanges = 0;
    // The names the LR-1 takes of a linked script, as it follows the show: a found text's.
    ReaderPanels()
    {
        // m_following is the connection's context object, so Qt drops the connection when the
        // recorder is destroyed.
        QObject::connect(&showEvents(), &ShowEvents::scriptChanged, &m_following, [this] {
            ++scriptChanges;
            const ProgramState &g = globals();
            // A linked text that is missing still counts as a change, but it gives no name.
            if (FileExists(g.TextFilePath + g.TextFileName))
                panelTextNames << panelTextName(g.TextFileName);
        });
    }
    // Forgets what it was told.
    void clear()
    {
        panelTextNames.clear();
        scriptChanges = 0;
    }

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// A read-only view of preset p in the scene memory.
const SceneRecord &preset(int p)
{
    return sceneMemory().SceneMemory[p];
}

} // namespace

class PlaylistReaderTest : public PresetTest
{
protected:
    void SetUp() override
    {
        // Also called again by the tests that run a table of cases: each case starts afresh.
        PresetTest::SetUp();
        ui.messages.clear();
        windows.clickedLists.clear();
        windows.presetListChanges = 0;
        panels.clear();
        startEngine();
        seams().install(static_cast<PanelsSeam *>(&panels));
        seams().install(static_cast<ViewsSeam *>(&panels));
        dir = config.path() + "/show";
        QDir().mkpath(dir);
        // These files are written with a placeholder content only, so that FileExists finds them;
        // they are never read as audio or text.
        for (const char *name : {"rain.wav", "bell.wav", "wind.wav", "Script Text.rtf"})
            writeAll(dir + "/" + name, "x");
        // The reader runs as Load_Playlist runs it, with the playlist's load flag up: a sound
        // its first preset selects and finds missing is reported once, by the reader.
        globals().PlaylistLoading = true;
        // The sounds a recall selects load, as the library knows them.
        for (const char *name : {"rain.wav", "bell.wav", "wind.wav"})
            lib->files[(dir + "/" + name).toStdString()] = FakeAudioLib::File{2, 44100, 44100, 16};
    }

    // A fixture with its %DIR% standing for the folder that holds the existing sounds.
    QString placeFixture(const QString &name)
    {
        // Only the bytes are replaced, so the rest of the fixture keeps its own encoding and line
        // ends.
        QByteArray bytes = readAll(fixturePath("presets/readers/" + name));
        bytes.replace("%DIR%", dir.toUtf8());
        const QString path = config.file(name);
        writeAll(path, bytes);
        return path;
    }
    QString placeLines(const QString &name, const QStringList &lines)
    {
        const QString path = config.file(name);
        writeAll(path, playlistFileBytes(lines));
        return path;
    }
    QStringList fixtureLines(const QString &name)
    {
        // The file is decoded as Windows-1252 and split at CRLF, the form in which the tests edit
        // lines.
        QStringList lines = decodeWindows1252(readAll(placeFixture(name))).split("\r\n");
        lines.removeLast(); // behind the last line end
        return lines;
    }
    // An empty preset list, an empty preset 0 and no current scene: the state of a reader that
    // took nothing.
    bool nothingLoaded() const
    {
        return sceneMemory().lbx_SceneMemory.ListCount() == 0 && preset(0).isEmpty() &&
               globals().CurrentScene == -1;
    }

    ReaderPanels panels;
    QString dir;
};

// Versions 17 to 14: the 76-line channel, without the info lines (15 and 14) and without the
// device number (14); layout blocks of two sizes; the GPI/O block from 15 on.
TEST_F(PlaylistReaderTest, CurrentVersionsLoadTheirFieldsAndDefaults)
{
    for (int version : {17, 16, 15, 14}) {
        SCOPED_TRACE(version);
        SetUp();
        // The flag is set beforehand, so the check below shows what the reader did with it: kept
        // for 15 to 17, cleared for 14.
        settingsStore().setFlag(SettingKey::AudioDeviceSelection, true);
        globals().DisplayLoadFailed = 1;
        ASSERT_TRUE(
            Load_Playlist_From_Disk_Format17(placeFixture(QString("v%1.lum").arg(version))));

        EXPECT_EQ(LoadedFileFormat(), version);
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"Act One", "Act Two"}));
        // stored() is the name padded to 40 characters, keeping the file's own spaces around it;
        // the list item is trimmed.
        EXPECT_EQ(preset(0).SceneName.stored(), QString("  Act One  ").leftJustified(40));
        EXPECT_EQ(preset(0).TextPosition, 120);
        EXPECT_TRUE(preset(2).isEmpty());
        const SceneChannel &ch = preset(0).Channel[0];
        EXPECT_EQ(ch.ChannelInfo.trimmed(), version >= 16 ? "Rain cue" : "");
        EXPECT_EQ(ch.ChannelInfoColor, version >= 16 ? 255 : 0);
        // Groups are stored as three characters, padded with blanks.
        EXPECT_EQ(ch.PlayGroup.stored(), "3  ");
        EXPECT_EQ(ch.RestartMode, 1);
        EXPECT_EQ(ch.Autostart, 1);
        EXPECT_EQ(ch.MidiInNote, 60);
        EXPECT_TRUE(ch.MidiInEnabled);
        EXPECT_EQ(ch.DeviceName.trimmed(), "Headphones");
        // Version 14 carries no device number, so it keeps 1.
        EXPECT_EQ(ch.DeviceNumber, version >= 15 ? 2 : 1);
        EXPECT_EQ(ch.SoundListIndex, 1);
        EXPECT_EQ(ch.StartOffset, 44100);
        EXPECT_EQ(ch.SoundLength, 88200);
        EXPECT_EQ(ch.Volume, 80);
        EXPECT_EQ(ch.Pan, -20);
        EXPECT_TRUE(ch.EQActive);
        EXPECT_FLOAT_EQ(ch.EQGain1, -4.5f);
        EXPECT_FLOAT_EQ(ch.EQCenter2, 3500.5f);
        EXPECT_FLOAT_EQ(ch.ReverbHighFreqRTRatio, 0.001f);
        EXPECT_EQ(ch.FXChain[0].trimmed(), "EQ");
        EXPECT_EQ(ch.FadeInTime, 2500);
        EXPECT_TRUE(ch.FadeInActive);
        EXPECT_EQ(ch.FadeInCurve, 2);
        const SceneChannel &last = preset(0).Channel[31];
        EXPECT_EQ(last.StopGroup.stored(), "4  ");
        EXPECT_EQ(last.Rollback, 1);
        EXPECT_EQ(last.MTCStartCue, 3600);
        EXPECT_EQ(last.MTCStopCue, 7200);
        EXPECT_EQ(preset(1).Channel[5].LoopMode, 1);
        EXPECT_EQ(preset(1).Channel[5].FadeOutCurve, 2);

        // Sounds before any "Channel" line go to channel 0; those under a channel that does
        // not exist are dropped with one line in the System window.
        // The rows are read by index below: a short list stops the case here.
        ASSERT_EQ(soundPaths(0), (QStringList{dir + "/rain.wav", "C:\\Shows\\Thunder.WAV"}));
        EXPECT_FALSE(channelModel().lstSoundlist[0].rows[0].missing);
        EXPECT_TRUE(channelModel().lstSoundlist[0].rows[1].missing);
        EXPECT_EQ(channelModel().lstSoundlist[0].rows[1].name, "Thunder.WAV");
        EXPECT_EQ(soundPaths(12), QStringList{dir + "/bell.wav"});
        EXPECT_EQ(soundPaths(31), QStringList{dir + "/wind.wav"});
        // Channel 40's sounds are dropped with exactly one line in the debug output.
        EXPECT_EQ(debugLines().filter("Channel 40").size(), 1);
        // The missing Thunder.WAV is the only message. It is reported once, because the load flag
        // is up.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Error while loading soundfile");
        EXPECT_EQ(ui.messages[0].text,
                  "The specified file: \r\nC:\\Shows\\Thunder.WAV\r\ndoes not exist!");

        EXPECT_EQ(globals().TextFilePath, dir + "/");
        EXPECT_EQ(globals().TextFileName, "Script Text.rtf");
        // The panel name drops the extension: "Script Text.rtf" becomes "Script Text".
        EXPECT_EQ(panels.panelTextNames, QStringList{"Script Text"});
        EXPECT_EQ(globals().CurrentScene, 0);
        EXPECT_EQ(settingsStore().flag(SettingKey::AudioDeviceSelection), version != 14);
        EXPECT_TRUE(debugLines().contains(QString("Loading playlist %1 {Format %2}...\r\n")
                                              .arg(config.file(QString("v%1.lum").arg(version)))
                                              .arg(version)));
    }
}

// Versions 13 to 2: eight channels up to version 11, fields by the version that brought them,
// numbers by their leading digits, volume, pan and varispeed always at their defaults.
TEST_F(PlaylistReaderTest, OlderVersionsLoadTheirFieldsAndDefaults)
{
    for (int v = 13; v >= 2; --v) {
        SCOPED_TRACE(v);
        SetUp();
        settingsStore().setFlag(SettingKey::AudioDeviceSelection, true);
        globals().DisplayLoadFailed = 1;
        ASSERT_TRUE(Load_Playlist_From_Disk_Format17(placeFixture(QString("v%1.lum").arg(v))));

        EXPECT_EQ(LoadedFileFormat(), v);
        EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"Scene A", "Scene B"}));
        EXPECT_EQ(preset(1).SceneName.trimmed(), "Scene B");
        const SceneChannel &ch = preset(1).Channel[0];
        EXPECT_EQ(ch.PlayGroup.stored(), "2  ");
        EXPECT_EQ(ch.StopGroup.stored(), "---");
        EXPECT_EQ(ch.RestartMode, 1);
        EXPECT_EQ(ch.Autostart, 1);
        EXPECT_EQ(ch.MidiInNote, 60);
        // Volume, pan and varispeed are not in these versions; 94, 0 and 0 are their defaults.
        EXPECT_EQ(ch.Volume, 94);
        EXPECT_EQ(ch.Pan, 0);
        EXPECT_EQ(ch.VariSpeed, 0);
        // The MIDI channel is read from version 10 on; below that it stays 1.
        EXPECT_EQ(ch.MidiInChannel, v >= 10 ? 2 : 1);
        EXPECT_EQ(ch.MidiInEnabled, v < 13);
        EXPECT_EQ(ch.DeviceName.trimmed(), v >= 3 ? "Speakers" : "");
        EXPECT_EQ(ch.DeviceNumber, 1);
        EXPECT_EQ(ch.SoundListIndex, v >= 5 ? 1 : 0);
        EXPECT_EQ(ch.StartOffset, v >= 6 ? 2 : 0); // 2.5 and 3.5 round to the even side
        EXPECT_EQ(ch.SoundLength, v >= 6 ? 4 : 0);
        EXPECT_EQ(ch.Rollback, v >= 7 ? 1 : 0);
        EXPECT_EQ(ch.MTCStartCue, v >= 9 ? 100 : 0);
        EXPECT_EQ(ch.MTCStopCue, v >= 9 ? 200 : 0);
        EXPECT_EQ(ch.FadeInCurve, 2);
        const SceneChannel &seventh = preset(1).Channel[7];
        // The rule for these versions takes the digits and skips the blank between them.
        EXPECT_EQ(seventh.HoldMode, 12);   // "1 2"
        EXPECT_EQ(seventh.MidiInNote, 16); // "&H10"
        EXPECT_EQ(seventh.StopGroup.trimmed(), v >= 4 ? "5" : "---");
        // -1 is the value when the version carries no text position or panel line (below 11).
        EXPECT_EQ(preset(1).TextPosition, v >= 11 ? 33 : -1);
        EXPECT_EQ(preset(1).PanelTextLine, v >= 11 ? 4 : -1);
        // Channels the older files do not carry keep their defaults.
        EXPECT_EQ(preset(0).Channel[8].PlayGroup.stored(), "---");

        EXPECT_EQ(soundPaths(5), (QStringList{dir + "/rain.wav", "C:\\Shows\\Thunder.WAV"}));
        // Version 12 and 13 fixtures list bell.wav under channel 25; the older ones list it under
        // channel 9.
        EXPECT_EQ(soundPaths(v >= 12 ? 25 : 9), QStringList{dir + "/bell.wav"});
        ASSERT_EQ(ui.messages.size(), 1u);
        // The one message names Thunder only from version 9 on.
        EXPECT_EQ(ui.messages[0].text.contains("Thunder"), v >= 9);

        EXPECT_EQ(globals().TextFileName, v >= 11 ? "Script Text.rtf" : "");
        EXPECT_EQ(panels.panelTextNames.size(), v >= 11 ? 1 : 0);
        EXPECT_EQ(globals().CurrentScene, 0);
        EXPECT_FALSE(settingsStore().flag(SettingKey::AudioDeviceSelection));
        // The version 3 log line ends in two dots; every other version uses three.
        const QString dots = v == 3 ? ".." : "...";
        EXPECT_TRUE(debugLines().contains(QString("Loading playlist %1 {Format %2}%3\r\n")
                                              .arg(config.file(QString("v%1.lum").arg(v)))
                                              .arg(v)
                                              .arg(dots)));
    }
}

TEST_F(PlaylistReaderTest, LineFeedsAloneEndLinesToo)
{
    QByteArray bytes = readAll(placeFixture("v6.lum"));
    // Line ends become bare LF, and the chop removes the final one, so the last line has no line
    // end at all.
    bytes.replace("\r\n", "\n");
    bytes.chop(1); // and the last line without an end
    const QString path = config.file("lf.lum");
    writeAll(path, bytes);
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(path));
    EXPECT_EQ(LoadedFileFormat(), 6);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, (QStringList{"Scene A", "Scene B"}));
    EXPECT_EQ(soundPaths(9), QStringList{dir + "/bell.wav"});
}

// The GPI/O block is read only from versions that carry it and only when the settings take
// the configuration from the playlist.
TEST_F(PlaylistReaderTest, TheGpioBlockIsReadWhenTheSettingsSaySo)
{
    // Records the line at `next` when the reader hands over the GPI/O block, and reports success.
    struct Triggers final : public TriggersSeam
    {
        QStringList firstLines;
        bool GPIOReadConfiguration(const QStringList &lines, qsizetype &next) override
        {
            firstLines << lines.value(next);
            return true;
        }
    } triggers;
    for (int version : {17, 15, 14}) {
        for (bool fromPlaylist : {true, false}) {
            SCOPED_TRACE(QString("%1 %2").arg(version).arg(fromPlaylist).toStdString());
            SetUp();
            seams().install(&triggers);
            triggers.firstLines.clear();
            settingsStore().setFlag(SettingKey::GPIOConfiguration, fromPlaylist);
            EXPECT_TRUE(
                Load_Playlist_From_Disk_Format17(placeFixture(QString("v%1.lum").arg(version))));
            // Taken out again before `triggers` goes out of scope at the end of the test.
            seams().install(static_cast<TriggersSeam *>(nullptr));
            // Read only when the settings take the configuration from the playlist and the version
            // is 15 or later.
            const bool read = fromPlaylist && version >= 15;
            // The block starts with the first port's direction line.
            EXPECT_EQ(triggers.firstLines, read ? QStringList{"2"} : QStringList{});
        }
    }
}

TEST_F(PlaylistReaderTest, AFileOfNoKnownVersionLoadsNothing)
{
    // Each of these fails the version line: a lower-case keyword, version 18, a trailing blank, an
    // empty file, no version line, or a first line that runs on past the number.
    const std::pair<const char *, QByteArray> cases[] = {
        {"lower case", "fileformat 13\r\n~\r\n~\r\n"},
        {"newer version", "Fileformat 18\r\n~\r\n~\r\n"},
        {"trailing blank", "Fileformat 17 \r\n~\r\n"},
        {"empty", ""},
        {"no version line", "Act One\r\n~\r\n"},
        {"long first line", "Fileformat 17" + QByteArray(100, 'x') + "\r\n~\r\n"},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        SetUp();
        settingsStore().setFlag(SettingKey::AudioDeviceSelection, true);
        const QString path = config.file("unknown.lum");
        writeAll(path, bytes);
        EXPECT_FALSE(Load_Playlist_From_Disk_Format17(path));
        // A file of no known version leaves the format at 1, not the 0 that damaged files give.
        EXPECT_EQ(LoadedFileFormat(), 1);
        EXPECT_TRUE(nothingLoaded());
        EXPECT_TRUE(ui.messages.empty());
        // The device selection flag is cleared even though nothing is loaded.
        EXPECT_FALSE(settingsStore().flag(SettingKey::AudioDeviceSelection));
    }
}

TEST_F(PlaylistReaderTest, WhatTheWriterWritesReadsBackEqual)
{
    SceneMemoryState &m = sceneMemory();
    m.lbx_SceneMemory.items = {"Prologue", "Storm"};
    m.SceneMemory[0].SceneName = "Prologue";
    m.SceneMemory[0].PanelTextLine = 7;
    m.SceneMemory[1].SceneName = "Storm";
    for (int c = 0; c < kChannelCount; ++c) {
        SceneChannel &ch = m.SceneMemory[1].Channel[c];
        // Non-ASCII characters and different values in every channel, so a character lost in
        // encoding or a shift between channels shows up.
        ch.ChannelInfo = QString("Café %1 — €").arg(c);
        ch.ChannelInfoColor = 0x00FF00 + c;
        ch.PlayGroup = QString::number(c % 8 + 1);
        ch.HoldMode = 1;
        ch.MidiOutNote = std::uint8_t(100 + c);
        ch.MidiOutEnabled = c % 2 == 0;
        ch.DeviceName = "USB Interface 3/4";
        ch.SoundListIndex = std::int16_t(c - 1);
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int; together
        // with the next line, these are the extremes of the type.
        ch.StartOffset = -2147483647 - 1;
        ch.SoundLength = 2147483647;
        ch.VariSpeed = -c;
        ch.EQBandwidth3 = 1.0f / 3;
        ch.ReverbHighFreqRTRatio = 0.000123f;
        ch.ChorusDelay = 19.75f;
        ch.FlangerFeedback = -99.5f;
        ch.FXChain = {"FLANGER", "CHORUS", "DELAY", "REVERB", "EQ"};
        ch.SpeakerFlags = 0x20000;
        ch.FadeOutActive = true;
        ch.FadeOutCurve = 3;
    }
    channelModel().lstSoundlist[3].rows = {{dir + "/rain.wav", "rain", false},
                                           {"/gone/Straße.mp3", "Straße", true}};
    channelModel().lstSoundlist[30].rows = {{dir + "/bell.wav", "bell", false}};
    const SceneMemoryState written = m;
    const QString path = config.file("round.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(path, true));

    resetSceneMemory();
    resetChannelModel();
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(path));
    EXPECT_EQ(m.lbx_SceneMemory.items, written.lbx_SceneMemory.items);
    // Every preset is compared, the empty ones too, so nothing is read into a preset the writer
    // left empty.
    for (int p = 0; p < kSceneCount; ++p) {
        const SceneRecord &a = written.SceneMemory[p];
        const SceneRecord &b = m.SceneMemory[p];
        ASSERT_EQ(a.SceneName, b.SceneName) << p;
        EXPECT_EQ(a.TextPosition, b.TextPosition);
        EXPECT_EQ(a.PanelTextLine, b.PanelTextLine);
        for (int c = 0; c < kChannelCount; ++c) {
            QStringList linesA, linesB;
            appendChannelLines(linesA, a.Channel[c]);
            appendChannelLines(linesB, b.Channel[c]);
            ASSERT_EQ(linesA, linesB) << "preset " << p << " channel " << c;
            // The info text is also compared as a string, beside its written lines.
            EXPECT_EQ(a.Channel[c].ChannelInfo, b.Channel[c].ChannelInfo);
        }
    }
    EXPECT_EQ(soundPaths(3), (QStringList{dir + "/rain.wav", "/gone/Straße.mp3"}));
    EXPECT_TRUE(channelModel().lstSoundlist[3].rows[1].missing);
    EXPECT_EQ(soundPaths(30), QStringList{dir + "/bell.wav"});
    EXPECT_EQ(LoadedFileFormat(), 17);
}

// The layout block of a file read with no overview to take it is written back as it was read;
// one that does not convert is refused, whatever the overview would make of it.
TEST_F(PlaylistReaderTest, ALayoutBlockReadWithoutTheOverviewWritesBackAsRead)
{
    const QString saved = config.file("saved.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(saved, true));
    QStringList lines = decodeWindows1252(readAll(saved)).split("\r\n");
    // The layout block is found by its font line, and the offsets below count from it.
    const qsizetype font = lines.indexOf("Tahoma");
    ASSERT_GT(font, 0);
    lines[font] = "Arial";
    lines[font + 1] = "12";
    // The column order lines are swapped (2 and 1), so the order the block carries differs from
    // the default.
    lines[font + 5] = "2";               // Sound and Duration change places
    lines[font + 6] = "1";
    lines[font + 5 + 30 + 3] = "-1";     // grid column 4 hidden
    lines[font + 5 + 60] = "0";          // autosize off
    lines[font + 5 + 61 + 2] = "1234";   // grid column 2's width
    lines.removeLast();
    const QString changed = placeLines("changed.lum", lines);

    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(changed));
    EXPECT_EQ(overviewLayoutState().PlaylistLayout.layout.fontName, "Arial");
    const QString again = config.file("again.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(again, true));
    const QStringList back = decodeWindows1252(readAll(again)).split("\r\n");
    const qsizetype at = back.indexOf("Arial");
    ASSERT_GT(at, 0);
    // The layout block's line count, from the same function used by the code under test.
    constexpr int kBlockLines = overviewLayoutBlockLines(30);
    // The block written back equals the changed block line for line; nothing was rebuilt from
    // defaults.
    EXPECT_EQ(back.mid(at, kBlockLines), lines.mid(font, kBlockLines));

    // A width that is no number makes the whole load fail, even with no overview to take the
    // block.
    lines[font + 5 + 61 + 2] = "wide";
    SetUp();
    EXPECT_FALSE(Load_Playlist_From_Disk_Format17(placeLines("bad.lum", lines)));
}

// A complete file without presets gets one new preset; an older one gets none.
TEST_F(PlaylistReaderTest, APlaylistWithoutPresets)
{
    QStringList v17 = fixtureLines("v17.lum");
    // The first "~" starts the sound lists; keeping the header and everything from there on drops
    // every preset.
    const qsizetype soundLists = v17.indexOf("~");
    v17 = QStringList{"Fileformat 17"} + v17.mid(soundLists);
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(placeLines("empty17.lum", v17)));
    // A version 17 file with no presets gets one "New Preset", and it becomes the current scene.
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.items, QStringList{"New Preset"});
    EXPECT_EQ(globals().CurrentScene, 0);

    SetUp();
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(
        placeLines("empty12.lum", {"Fileformat 12", "~", "~", "-"})));
    EXPECT_EQ(LoadedFileFormat(), 12);
    EXPECT_TRUE(nothingLoaded());
}

TEST_F(PlaylistReaderTest, MorePresetsThanTheMemoryHoldsEmptyEverything)
{
    const QStringList v2 = fixtureLines("v2.lum");
    // A version 2 preset: two lines, then eight channels of 12 lines each.
    const qsizetype groupLines = 1 + 1 + 8 * 12;
    const QStringList group = v2.mid(1, groupLines);
    for (int presets : {100, 101}) {
        SCOPED_TRACE(presets);
        SetUp();
        QStringList lines{"Fileformat 2"};
        for (int p = 0; p < presets; ++p)
            lines += group;
        lines << "~";
        const bool loaded = Load_Playlist_From_Disk_Format17(placeLines("many.lum", lines));
        // 100 presets fill the memory exactly and load with no message.
        if (presets == 100) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListCount(), 100);
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        // 101 presets empty everything, and preset 100 past the memory's end stays empty.
        EXPECT_TRUE(nothingLoaded());
        EXPECT_TRUE(preset(100).isEmpty());
        EXPECT_EQ(LoadedFileFormat(), 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "This Playlist exceeds the\r\navailable Preset memory space!");
        // The preset list is told at least once, so it shows the emptied state.
        EXPECT_GE(windows.presetListChanges, 1);
    }
}

// A damaged file ends the reader with its error report; what was read stays to be seen, but
// nothing is recalled and the version is not taken.
TEST_F(PlaylistReaderTest, ADamagedFileFailsWithTheReportAndNoRecall)
{
    // Preset 0's channel 0 starts at line index 2, after the version line and the preset name.
    const qsizetype v17Channel0 = 2; // header, preset name
    struct Case
    {
        const char *name;
        const char *fixture;
        qsizetype line; // line to replace (0-based), -1 to cut the file there
        const char *text;
        qsizetype cutAt;
        int error;
    };
    // Each case either replaces one line or cuts the file after cutAt lines. As the case names
    // show, a value past its type's range expects error 6, text where a number belongs expects 13,
    // and a cut file expects 62.
    const Case cases[] = {
        {"byte over its range", "v17.lum", v17Channel0 + 4, "256", 0, 6},
        {"letters in a number", "v17.lum", v17Channel0 + 24, "loud", 0, 13},
        {"number glued to text", "v17.lum", v17Channel0 + 1, "12abc", 0, 13},
        {"truth value yes", "v17.lum", v17Channel0 + 12, "yes", 0, 13},
        {"long over its range", "v17.lum", v17Channel0 + 19, "2147483648", 0, 6},
        {"single over its range", "v17.lum", v17Channel0 + 30, "1e39", 0, 6},
        {"cut inside a preset", "v17.lum", -1, nullptr, 1000, 62},
        {"cut inside the layout", "v17.lum", -1, nullptr, 4930, 62},
        {"cut before the GPI/O line", "v15.lum", -1, nullptr, 4892, 62},
        {"old byte over its range", "v2.lum", 3 + 3, "256", 0, 6},
        {"old byte below its range", "v6.lum", 3 + 3, "-1", 0, 6},
        {"cut inside an old preset", "v9.lum", -1, nullptr, 50, 62},
        {"old list ends without script line", "v12.lum", -1, nullptr, 1502, 62},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        QStringList lines = fixtureLines(k.fixture);
        if (k.line >= 0)
            lines[k.line] = k.text;
        else
            lines = lines.mid(0, k.cutAt);
        // The version comes from the fixture name: "v17.lum" gives "17.lum", then "17", then 17.
        const int version = QString(k.fixture).mid(1).split('.')[0].toInt();
        EXPECT_FALSE(Load_Playlist_From_Disk_Format17(placeLines("bad.lum", lines)));
        EXPECT_EQ(LoadedFileFormat(), 0);
        EXPECT_EQ(globals().CurrentScene, -1);
        EXPECT_TRUE(windows.clickedLists.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Error!");
        // The version line is line 1; a cut file names its last line.
        const qsizetype line = k.line >= 0 ? k.line + 1 : k.cutAt;
        EXPECT_TRUE(ui.messages[0].text.contains(
            QString("Load_Playlist_From_Disk / Format %1, line %2'").arg(version).arg(line)))
            << ui.messages[0].text.toStdString();
        EXPECT_TRUE(ui.messages[0].text.contains(QString("Error %1 ").arg(k.error)))
            << ui.messages[0].text.toStdString();
    }

    SetUp();
    // A missing file gets its own message and title, error 52, not the reader's report.
    EXPECT_FALSE(Load_Playlist_From_Disk_Format17(config.file("nowhere.lum")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File or drive not found!");
    EXPECT_EQ(ui.messages[0].title, "Error 52 while loading file");
}

// The last 1 or 2 characters name the channel in the older files; a number out of range
// drops the sounds up to the next valid line.
TEST_F(PlaylistReaderTest, ChannelLinesOfTheOlderSoundLists)
{
    // Channel 12 takes /a.wav, -1 is no valid channel so /lost.wav goes with it, and channel 7
    // takes /b.wav.
    const QStringList sounds{"~",         "Channel 12", "/a.wav", "Channel -1",
                             "/lost.wav", "Channel 7",  "/b.wav", "~"};
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(
        placeLines("v12.lum", QStringList{"Fileformat 12"} + sounds + QStringList{"-"})));
    EXPECT_EQ(soundPaths(12), QStringList{"/a.wav"});
    EXPECT_EQ(soundPaths(7), QStringList{"/b.wav"});
    EXPECT_EQ(debugLines().filter("Channel -1").size(), 1);

    SetUp();
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(
        placeLines("v10.lum", QStringList{"Fileformat 10"} + sounds)));
    // The version 10 reader takes channel 2 from "Channel 12", by its last character.
    EXPECT_EQ(soundPaths(2), QStringList{"/a.wav"});
    EXPECT_EQ(soundPaths(1), QStringList{"/lost.wav"}); // "-1" ends in 1
    EXPECT_EQ(soundPaths(7), QStringList{"/b.wav"});
}

TEST_F(PlaylistReaderTest, LinkedScriptTextNames)
{
    EXPECT_EQ(panelTextName("ab"), "ab");
    EXPECT_EQ(panelTextName("abc.txt"), "abc");
    EXPECT_EQ(panelTextName("Twelve chars.rtf"), "Twelve chars");
    // Names longer than 12 characters are cut to 11 and marked with "~": "Fifteen chars x" becomes
    // "Fifteen cha~"; "Twelve chars" fits whole.
    EXPECT_EQ(panelTextName("Fifteen chars x.rtf"), "Fifteen cha~");

    // A short name loads like any other, taken whole.
    writeAll(dir + "/ab", "text");
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(
        placeLines("v11.lum", {"Fileformat 11", "~", "~", dir + "/ab"})));
    EXPECT_EQ(globals().TextFileName, "ab");
    EXPECT_EQ(panels.panelTextNames, QStringList{"ab"});

    // A missing text is linked; the panel gets nothing to show.
    SetUp();
    ASSERT_TRUE(Load_Playlist_From_Disk_Format17(
        placeLines("v12.lum", {"Fileformat 12", "~", "~", "C:\\Texts\\Script.RTF"})));
    // The path is split at its last backslash into folder and name, even though the file does not
    // exist.
    EXPECT_EQ(globals().TextFileName, "Script.RTF");
    EXPECT_EQ(globals().TextFilePath, "C:\\Texts\\");
    EXPECT_EQ(panels.scriptChanges, 1);
    EXPECT_TRUE(panels.panelTextNames.isEmpty());
}

TEST(PlaylistNumbers, ConvertAsTheirVersionSays)
{
    const NumberRule whole = NumberRule::Whole;
    const NumberRule leading = NumberRule::Leading;
    struct Case
    {
        const char16_t *line;
        NumberRule rule;
        // -999 marks a case that must throw; for those, `error` is the number the ReadError
        // carries.
        int value; // -999: an error
        int error;
    };
    // Whole rounds half to even (2.5 gives 2, 3.5 gives 4), accepts "&H" hex and exponents, and
    // refuses glued text, inner blanks, and bytes outside 0 to 255. Leading skips blanks inside,
    // stops at the first other character, gives 0 without digits, reads "&O" octal and a D
    // exponent, and still refuses values out of range.
    const Case cases[] = {
        {u"2.5", whole, 2, 0},        {u"3.5", whole, 4, 0},       {u" 12 ", whole, 12, 0},
        {u"1,5", whole, 2, 0},        {u"&H10", whole, 16, 0},     {u"1e2", whole, 100, 0},
        {u"", whole, -999, 13},       {u"12abc", whole, -999, 13}, {u"1 2", whole, -999, 13},
        {u"256", whole, -999, 6},     {u"-1", whole, -999, 6},     {u"1 2", leading, 12, 0},
        {u"abc", leading, 0, 0},      {u"", leading, 0, 0},        {u"12abc", leading, 12, 0},
        {u"&H10", leading, 16, 0},    {u"&O17", leading, 15, 0},   {u"2.5x", leading, 2, 0},
        {u"1,5", leading, 1, 0},      {u"1D1", leading, 10, 0},    {u"300", leading, -999, 6},
        {u"1e999", leading, -999, 6},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.line).toStdString());
        try {
            // A value must come with error 0 expected; a throw compares its number with the
            // expected error.
            const int value = toByte(k.line, k.rule);
            EXPECT_EQ(value, k.value);
            EXPECT_EQ(k.error, 0);
        } catch (const ReadError &e) {
            EXPECT_EQ(e.number, k.error);
        }
    }
    EXPECT_EQ(toInteger(u"-32768", whole), -32768);
    // All 32 bits set wrap to -1 as a Long.
    EXPECT_EQ(toLong(u"&HFFFFFFFF", leading), -1);
    // A comma serves as the decimal point, and the blanks around the number are trimmed.
    EXPECT_FLOAT_EQ(toSingle(u" -4,5 "), -4.5f);
    EXPECT_TRUE(toTruth(u"true"));
    EXPECT_TRUE(toTruth(u"-1"));
    EXPECT_FALSE(toTruth(u"FALSE"));
    EXPECT_FALSE(toTruth(u"0"));
    EXPECT_THROW(toTruth(u"yes"), ReadError);
}

// Inputs the fuzzer once found troublesome: each loads or fails cleanly.
TEST_F(PlaylistReaderTest, FuzzFindingsLoadOrFailCleanly)
{
    const QDir fuzz(fixturePath("presets/fuzz"));
    // Every file in the fuzz fixture folder is tried as a playlist.
    for (const QString &name : fuzz.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        SetUp();
        const QString path = config.file("fuzz.lum");
        writeAll(path, readAll(fuzz.filePath(name)));
        // The check before a load changes nothing, and a file it passes loads.
        const bool checked = checkPlaylistFile(path);
        // Running the check on its own leaves no presets, no scene and no version.
        EXPECT_TRUE(nothingLoaded());
        EXPECT_EQ(LoadedFileFormat(), 0);
        if (!Load_Playlist_From_Disk_Format17(path)) {
            // A failed load must have failed the check too, so the check never passes a file that
            // then breaks off.
            EXPECT_FALSE(checked);
            EXPECT_EQ(globals().CurrentScene, -1);
        }
    }
}
