#include "PresetFixture.h"

#include "core/ChannelModel.h"
#include "core/seams/TriggersSeam.h"
#include "presets/PlaylistText.h"
#include "presets/PlaylistWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// A GPI/O block that cannot be read: the write ends in the middle.
class FailingTriggers final : public TriggersSeam
{
public:
    void GPIOWriteConfiguration(QStringList &) override
    {
        throw std::runtime_error("GPI/O table unreadable");
    }
};

} // namespace

using PlaylistWriterTest = PresetTest;

// Two presets around a gap, one of them named "Empty", a channel in play group 3 with equaliser
// and reverb values, two sound lists (one with characters the code page has and one it has
// not), a linked script and the default overview and GPI/O blocks.
TEST_F(PlaylistWriterTest, WritesTheSmallPlaylistByteForByte)
{
    SceneMemoryState &m = sceneMemory();
    m.SceneMemory[0].SceneName = "  Act 1  ";
    m.SceneMemory[0].TextPosition = 120;
    SceneChannel &ch = m.SceneMemory[0].Channel[2];
    ch.ChannelInfo = "Rain   ";
    ch.ChannelInfoColor = 255;
    ch.PlayGroup = "3";
    ch.LoopMode = 1;
    ch.Autostart = 1;
    ch.MidiInEnabled = false;
    ch.DeviceName = "Speakers";
    ch.SoundListIndex = -1;
    ch.EQActive = true;
    ch.EQGain2 = -4.5f;
    ch.ReverbActive = true;
    ch.ReverbTime = 2500.25f;
    ch.FXChain[0] = "REVERB";
    ch.FXChain[1] = "EQ";
    m.SceneMemory[1].SceneName = " empty ";
    m.SceneMemory[2].SceneName = "Empty";
    m.SceneMemory[2].Channel[31].VariSpeed = -12;

    channelModel().lstSoundlist[0].rows = {{"/shows/Café — €.wav", "Café — €", false}};
    channelModel().lstSoundlist[12].rows = {{"/shows/a.wav", "a", false},
                                            {"/shows/日本.mp3", "日本", true}};
    globals().TextFilePath = "/shows/";
    globals().TextFileName = "script.rtf";

    const QString path = config.file("small.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(path, true));

    const QString fixture = fixturePath("presets/small.lum");
    const QByteArray actual = readAll(path);
    if (actual != readAll(fixture)) {
        writeAll(fixture + ".actual", actual);
        FAIL() << "differs from " << fixture.toStdString() << "; see the .actual file beside it";
    }
    EXPECT_FALSE(windows.waitShown);
    EXPECT_EQ(windows.progress, 100);
    EXPECT_EQ(windows.busyCursor, (std::vector<bool>{true, false}));
    EXPECT_TRUE(debugLines().contains("Saving playlist as: " + path));
}

TEST_F(PlaylistWriterTest, AFailedOrDeclinedWriteLeavesTheOldFile)
{
    const QString path = config.file("show.lum");
    const QByteArray old("Fileformat 17\r\nold content\r\n");
    writeAll(path, old);

    // The operator declines to overwrite: nothing is written, nothing is said.
    ui.answers.push_back(ui::Answer::No);
    EXPECT_TRUE(Save_Playlist_To_Disk(path, false).isCancelled());
    EXPECT_EQ(readAll(path), old);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File exists! Overwrite?");
    EXPECT_EQ(ui.messages[0].title, "File Error");

    // A block fails in the middle of the write.
    FailingTriggers failing;
    seams().install(&failing);
    const Result<> result = Save_Playlist_To_Disk(path, true);
    seams().install(static_cast<TriggersSeam *>(nullptr));
    ASSERT_FALSE(result);
    // The caller learns the error the box showed, not a refusal.
    EXPECT_EQ(result.error().number, 5);
    EXPECT_EQ(result.error().description, "GPI/O table unreadable");
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files), QStringList{"show.lum"});
    EXPECT_FALSE(windows.waitShown);
    EXPECT_EQ(windows.busyCursor.back(), false);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].title, "Error!");
    EXPECT_TRUE(ui.messages[1].text.contains("Save_Playlist_To_Disk / Format 17"));

    // A file that cannot be created.
    const Result<> uncreated = Save_Playlist_To_Disk(config.file("missing/show.lum"), true);
    ASSERT_FALSE(uncreated);
    EXPECT_EQ(uncreated.error().number, 75);
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_FALSE(windows.waitShown);
}

TEST(PlaylistText, EncodesWindows1252)
{
    const QString text = QStringLiteral("Aé€—‚ß日\U0001F600");
    const QByteArray bytes = encodeWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xE9\x80\x97\x82\xDF??"));
    EXPECT_EQ(decodeWindows1252(bytes), QStringLiteral("Aé€—‚ß??"));
    EXPECT_EQ(playlistFileBytes({"a", ""}), QByteArray("a\r\n\r\n"));
}

// Windows-1252 while every character fits; UTF-8 behind the mark as soon as one does not. A
// line break inside a line becomes a blank, so it cannot end the line early.
TEST(PlaylistText, ChoosesTheEncodingThatLosesNothing)
{
    EXPECT_EQ(playlistFileBytes({"Café €", "x"}), QByteArray("Caf\xE9 \x80\r\nx\r\n"));
    const QByteArray wide = playlistFileBytes({"Café", "Łódź 日本 \U0001F3AD"});
    EXPECT_EQ(wide, QByteArray("\xEF\xBB\xBF") + QString("Café\r\nŁódź 日本 \U0001F3AD\r\n").toUtf8());
    EXPECT_EQ(playlistFileText(wide), QString("Café\r\nŁódź 日本 \U0001F3AD\r\n"));
    EXPECT_EQ(playlistFileText("Caf\xE9\r\n"), QString("Café\r\n"));
    EXPECT_EQ(playlistFileBytes({"a\r\nb", "c\nd\r"}), QByteArray("a  b\r\nc d \r\n"));
}

TEST(PlaylistText, WritesSinglesLikeTheWindowsConversion)
{
    const std::pair<float, const char *> cases[] = {
        {80.0f, "80"}, {0.001f, "0.001"},       {-10.0f, "-10"},  {2500.25f, "2500.25"},
        {-0.0f, "0"},  {1.0f / 3, "0.3333333"}, {3500.0f, "3500"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(singleLine(value), QString::fromLatin1(text)) << text;
}
