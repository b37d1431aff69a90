#include "PresetFixture.h"

#include "core/ChannelModel.h"
#include "core/EnteredText.h"
#include "core/Helpers.h"
#include "presets/PlaylistCommands.h"
#include "presets/PlaylistText.h"
#include "presets/PlaylistWriter.h"

#include <QDir>

#include <random>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// Random texts: any code point but the surrogate halves (or, for a show that must stay in
// Windows-1252, any character of that code page), with line breaks, blanks, empty strings and
// the lines the playlist file uses as marks mixed in.
class RandomTexts
{
public:
    explicit RandomTexts(unsigned seed) : m_random(seed) {}

    QString text(bool windows1252Only)
    {
        static const QStringList pieces = {"~",  "empty", "Channel", "-",      "\r",
                                           "\n", "\r\n",  " ",       "\t",     "",
                                           "\u00A0", "Fileformat 17"};
        static const QStringList widePieces = {"\u3000", "\u2028", "\U0001F3AD", "Łódź",
                                               "日本"};
        QString out;
        const int parts = pick(0, 8);
        for (int i = 0; i < parts; ++i) {
            const int kind = pick(0, 3);
            if (kind == 0)
                out += pieces[pick(0, int(pieces.size()) - 1)];
            else if (kind == 1 && !windows1252Only)
                out += widePieces[pick(0, int(widePieces.size()) - 1)];
            else
                out += character(windows1252Only);
        }
        return out;
    }
    int pick(int lowest, int highest)
    {
        return std::uniform_int_distribution<int>(lowest, highest)(m_random);
    }

private:
    QString character(bool windows1252Only)
    {
        if (windows1252Only)
            return QString(QChar(windows1252Char(static_cast<unsigned char>(pick(0, 255)))));
        char32_t c = 0;
        do {
            c = char32_t(pick(0, 0x10FFFF));
        } while (c >= 0xD800 && c <= 0xDFFF);
        return QString::fromUcs4(&c, 1);
    }

    std::mt19937 m_random;
};

// A text as an entry point keeps it; a refused one keeps what stood there before.
QString entered(const QString &typed, PlaylistTextKind kind, const QString &before)
{
    const KeptText kept = textForPlaylist(typed, kind);
    return kept.refusal.isEmpty() ? kept.text : before;
}

} // namespace

class PlaylistTextRoundTripTest : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        startEngine();
        dir = config.path() + "/Shows";
        QDir().mkpath(dir);
    }

    // A show made through the entry points' rule from random texts: names, info texts, sound
    // paths and the script path.
    void makeRandomShow(RandomTexts &random, bool windows1252Only)
    {
        SceneMemoryState &m = sceneMemory();
        const int presets = random.pick(1, 12);
        for (int p = 0; p < presets; ++p) {
            SceneRecord &record = m.SceneMemory[p];
            QString name = entered(random.text(windows1252Only), PlaylistTextKind::PresetName,
                                   QString());
            if (name.isEmpty())
                name = QStringLiteral("Preset %1").arg(p);
            record.SceneName = name;
            m.lbx_SceneMemory.items << record.SceneName.trimmed();
            record.TextPosition = random.pick(-1, 5000);
            for (SceneChannel &ch : record.Channel) {
                ch.ChannelInfo = entered(random.text(windows1252Only),
                                         PlaylistTextKind::ChannelInfo, QString());
                ch.Volume = random.pick(0, 100);
            }
        }
        m.lbx_SceneMemory.ListIndex = 0;
        for (int c = 0; c < kChannelCount; ++c) {
            const int rows = random.pick(0, 3);
            for (int r = 0; r < rows; ++r) {
                const QString path = random.pick(0, 1) == 0
                                         ? dir + "/" + random.text(windows1252Only) + ".wav"
                                         : random.text(windows1252Only);
                if (textForPlaylist(path, PlaylistTextKind::SoundPath).refusal.isEmpty())
                    channelModel().lstSoundlist[c].rows.append({path, SoundNameFromPath(path)});
            }
        }
        const QString script = entered("/scripts/" + random.text(windows1252Only) + ".rtf",
                                       PlaylistTextKind::ScriptPath, "/scripts/play.rtf");
        globals().TextFilePath = FolderFromPath(script);
        globals().TextFileName = SoundNameFromPath(script);
    }

    QString dir;
};

// Every text a show holds reads back as it was kept, in either encoding: a show whose texts
// all fit Windows-1252 is written in it, any other one in UTF-8 behind the mark.
TEST_F(PlaylistTextRoundTripTest, RandomShowsReadBackFieldForField)
{
    RandomTexts random(20261214);
    for (int show = 0; show < 6; ++show) {
        const bool windows1252Only = show % 2 == 0;
        SCOPED_TRACE(show);
        SetUp();
        makeRandomShow(random, windows1252Only);
        const SceneMemoryState written = sceneMemory();
        const ChannelModel writtenModel = channelModel();
        const QString script = globals().TextFilePath + globals().TextFileName;
        const QString path = dir + QStringLiteral("/show%1.lum").arg(show);
        ASSERT_TRUE(Save_Playlist_To_Disk(path, true));
        EXPECT_EQ(readAll(path).startsWith(kUtf8Mark), !windows1252Only);

        New_Playlist(true, true, true);
        ASSERT_TRUE(Load_Playlist(path));
        const SceneMemoryState &read = sceneMemory();
        ASSERT_EQ(read.lbx_SceneMemory.items, written.lbx_SceneMemory.items);
        for (int p = 0; p < kSceneCount; ++p) {
            const SceneRecord &a = written.SceneMemory[p];
            const SceneRecord &b = read.SceneMemory[p];
            ASSERT_EQ(a.SceneName.stored(), b.SceneName.stored()) << p;
            EXPECT_EQ(a.TextPosition, b.TextPosition);
            for (int c = 0; c < kChannelCount; ++c) {
                ASSERT_EQ(a.Channel[c].ChannelInfo.stored(), b.Channel[c].ChannelInfo.stored())
                    << "preset " << p << " channel " << c;
                QStringList linesA, linesB;
                appendChannelLines(linesA, a.Channel[c]);
                appendChannelLines(linesB, b.Channel[c]);
                ASSERT_EQ(linesA, linesB) << "preset " << p << " channel " << c;
            }
        }
        for (int c = 0; c < kChannelCount; ++c) {
            QStringList paths;
            for (const SoundRow &row : writtenModel.lstSoundlist[c].rows)
                paths << row.path;
            ASSERT_EQ(soundPaths(c), paths) << c;
        }
        EXPECT_EQ(globals().TextFilePath + globals().TextFileName, script);
    }
}

// A sound in a folder whose name Windows-1252 cannot hold survives the save, and the load
// finds it; a show that fits the code page is written byte for byte as before.
TEST_F(PlaylistTextRoundTripTest, FolderNamesOutsideTheCodePageSurvive)
{
    for (const QString &folder : {QStringLiteral("Łódź"), QStringLiteral("日本"),
                                 QStringLiteral("Café")}) {
        SCOPED_TRACE(folder.toStdString());
        SetUp();
        QDir().mkpath(dir + "/" + folder);
        const QString sound = dir + "/" + folder + "/rain.wav";
        writeAll(sound, "x");
        lib->files[sound.toStdString()] = FakeAudioLib::File{2, 44100, 44100, 16};
        makePresets({"Act One"});
        channelModel().lstSoundlist[2].rows = {{sound, "rain", false}};
        channelModel().lstSoundlist[2].ListIndex = 0;
        Store_Scene(0, true);
        const QString path = dir + "/" + folder + "/show.lum";
        ASSERT_TRUE(Save_Playlist_To_Disk(path, true));
        const QByteArray bytes = readAll(path);
        const bool fits = folder == QStringLiteral("Café");
        EXPECT_EQ(bytes.startsWith(kUtf8Mark), !fits);
        if (fits) {
            EXPECT_TRUE(bytes.contains(QByteArray("/Caf\xE9/rain.wav\r\n")));
        }

        New_Playlist(true, true, true);
        windows.clickedLists.clear();
        ASSERT_TRUE(Load_Playlist(path));
        EXPECT_EQ(soundPaths(2), QStringList{sound});
        EXPECT_FALSE(channelModel().lstSoundlist[2].rows[0].missing);
        // The recall selects the row and has the list load it.
        EXPECT_EQ(channelModel().lstSoundlist[2].ListIndex, 0);
        EXPECT_NE(std::find(windows.clickedLists.begin(), windows.clickedLists.end(), 2),
                  windows.clickedLists.end());
        // Saved again, the file is the same.
        const QString again = dir + "/again.lum";
        ASSERT_TRUE(Save_Playlist_To_Disk(again, true));
        EXPECT_EQ(readAll(again), bytes);
    }
}

// Until the overview and GPI/O code read them, a show's layout and GPI/O blocks are written
// back as they were read.
TEST_F(PlaylistTextRoundTripTest, LayoutAndGpioBlocksAreWrittenBackUnchanged)
{
    makePresets({"Act One", "Act Two"});
    channelModel().lstSoundlist[4].rows = {{"/gone/rain.wav", "rain", true}};
    const QString plain = dir + "/plain.lum";
    ASSERT_TRUE(Save_Playlist_To_Disk(plain, true));
    QStringList lines = QString::fromLatin1(readAll(plain)).split("\r\n");
    lines.removeLast();

    // The layout: another font, two columns swapped, one hidden, autosize on, other widths.
    const qsizetype layout = lines.indexOf("Tahoma");
    ASSERT_GT(layout, 0);
    lines[layout] = "DejaVu Sans";
    lines[layout + 1] = "10.5";
    lines[layout + 2] = "-1";
    lines[layout + 5] = "2";
    lines[layout + 6] = "1";
    lines[layout + 5 + 30 + 3] = "-1";
    lines[layout + 5 + 60] = "-1";
    for (int w = 0; w <= 30; ++w)
        lines[layout + 5 + 61 + w] = QString::number(700 + w);
    // The GPI/O block: directions and the first and last line's assignment.
    const qsizetype gpio = layout + 98 + 2;
    ASSERT_EQ(lines[gpio - 1], "~");
    const QStringList assigned = {"IN",  "OUT",           "OFF", "OFF", "Play Channel 1",
                                  "5",   "1",             "200", "50"};
    for (int i = 0; i < assigned.size(); ++i)
        lines[gpio + i] = assigned[i];
    lines[gpio + 4 + 5 * 23] = "Stop All";
    lines[gpio + 4 + 5 * 23 + 1] = "12";
    ASSERT_EQ(lines.size(), gpio + 126);
    const QByteArray shown = (lines.join("\r\n") + "\r\n").toLatin1();
    const QString path = dir + "/blocks.lum";
    writeAll(path, shown);

    resetSceneMemory();
    resetChannelModel();
    settingsStore().setFlag(SettingKey::GPIOConfiguration, true);
    ASSERT_TRUE(Load_Playlist(path));
    const QString again = dir + "/again.lum";
    ASSERT_TRUE(Save_Playlist_To_Disk(again, true));
    EXPECT_EQ(readAll(again), shown);

    // A show of a version without blocks leaves them as they are.
    const QString older = dir + "/older.lum";
    writeAll(older, "Fileformat 12\r\n~\r\n~\r\n-\r\n");
    ASSERT_TRUE(Load_Playlist(older));
    ASSERT_TRUE(Save_Playlist_To_Disk(again, true));
    const QString saved = QString::fromLatin1(readAll(again));
    EXPECT_TRUE(saved.contains("DejaVu Sans\r\n10.5\r\n-1\r\n"));
    EXPECT_TRUE(saved.contains("Play Channel 1\r\n5\r\n1\r\n200\r\n50\r\n"));
}
