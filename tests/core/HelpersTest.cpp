/*
 * Tests the helper functions of the core: splitting paths, choosing a folder for file dialogs,
 * appending a separator, existence checks, time texts, bit tests, waiting while events run, and
 * reading sound list columns from the channel model. Most tests loop over case tables, and
 * SCOPED_TRACE names the input of a failing case.
 */
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct PathCase
{
    const char *path;
    const char *fileName;
    const char *folder;
    const char *soundName;
};

TEST(Helpers, PathPartsSplitOnBothSeparatorsAndKeepCase)
{
    const PathCase cases[] = {
        {"/home/op/Sounds/Door.wav", "Door.wav", "/home/op/Sounds/", "Door"},
        {"C:\\Sounds\\Door.mp3", "Door.mp3", "C:\\Sounds\\", "Door"},
        {"C:\\Sounds\\Door.MP3", "Door.MP3", "C:\\Sounds\\", "Door.MP3"},
        {"C:\\Shows\\Act1.lum", "Act1.lum", "C:\\Shows\\", "Act1.lum"},
        {"/Show Files/Act 2/Big Bang.ogg", "Big Bang.ogg", "/Show Files/Act 2/", "Big Bang"},
        {"/mixed\\Sub/Rain.aif", "Rain.aif", "/mixed\\Sub/", "Rain"},
        {"Thunder.wma", "Thunder.wma", "", "Thunder"},
        {"", "", "", ""},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.fileName));
        EXPECT_EQ(FolderFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder));
        EXPECT_EQ(SoundNameFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.soundName));
    }
}

// File dialogs never open in the root (where a missing folder setting points) nor beside the
// program (the build folder): the first real candidate, else home.
TEST(Helpers, DialogFoldersAreTheFirstUsableCandidateElseHome)
{
    TempConfig tmp;
    const QString shows = tmp.file("Shows");
    QDir().mkpath(shows);
    // Empty and missing candidates are skipped. The root and the program folder, with or without a
    // trailing slash, are rejected. When nothing is left, the home folder is used.
    const struct
    {
        QStringList candidates;
        QString opened;
    } cases[] = {
        {{shows}, shows},
        {{QString(), tmp.file("gone"), shows}, shows},
        {{QStringLiteral("/"), ProgramFolder(), ProgramFolder() + "/"}, QDir::homePath()},
        {{}, QDir::homePath()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.candidates.join(',').toStdString());
        EXPECT_EQ(dialogFolder(c.candidates), c.opened);
    }
}

TEST(Helpers, AddBackslashAppendsOneSeparator)
{
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("/home/op/Sounds"), "/home/op/Sounds/");
    EXPECT_EQ(AddBackslash("/home/op/Sounds/"), "/home/op/Sounds/");
    EXPECT_EQ(AddBackslash("C:\\Sounds\\"), "C:\\Sounds\\");
}

TEST(Helpers, ExistenceTestsUseThePathExactlyAsGiven)
{
    TempConfig tmp;
    const QString file = tmp.file("My Sounds/Door Bell.WAV");
    QDir().mkpath(tmp.file("My Sounds"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(file.toLower()));        // a case-sensitive file system
    EXPECT_FALSE(FileExists(tmp.file("My Sounds")));  // folders are not files
    EXPECT_TRUE(DirExists(tmp.file("My Sounds")));
    EXPECT_TRUE(FolderExists(file));
    EXPECT_FALSE(DirExists(""));
    EXPECT_FALSE(FileExists(""));
    // Names as the system writes them, whatever their letters; the part before a NUL is no name.
    const QString umlauts = tmp.file(QStringLiteral("My Sounds/Tür Glöckchen.wav"));
    QFile u(umlauts);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    u.close();
    EXPECT_TRUE(FileExists(umlauts));
    EXPECT_FALSE(FileExists(file + QChar(0) + QStringLiteral(".txt")));
}

TEST(Helpers, TimeTexts)
{
    const struct {
        std::int64_t seconds;
        const char *text;
    } seconds[] = {{3725, "01:02:05"}, {0, "00:00:00"}, {59, "00:00:59"},
                   {360000, "100:00:00"}, {-1, "00:00:00"}};
    for (const auto &c : seconds)
        EXPECT_EQ(SecondsToTimeString(c.seconds), c.text) << c.seconds;

    // A byte position divided by the bytes per second: 441000 / 44100 = 10 s.
    EXPECT_EQ(PositionToTimeString(10 * 44100, 44100), "00:00:10");
    // The extra 176399 bytes are under one second and are truncated. A zero rate gives zeros
    // instead of dividing.
    EXPECT_EQ(PositionToTimeString(3725LL * 176400 + 176399, 176400), "01:02:05");
    EXPECT_EQ(PositionToTimeString(1000, 0), "00:00:00");
}

TEST(Helpers, BitsAndParity)
{
    // Bits are counted from 1: bit 1 is 0x01 and bit 8 is 0x80. Positions 0 and 9 are out of range
    // and read false.
    EXPECT_TRUE(GetBit(0x01, 1));
    EXPECT_TRUE(GetBit(0x80, 8));
    EXPECT_FALSE(GetBit(0x80, 7));
    EXPECT_FALSE(GetBit(0xFF, 9));
    EXPECT_FALSE(GetBit(0xFF, 0));
    EXPECT_TRUE(IsOdd(3));
    EXPECT_FALSE(IsOdd(4));
    // IsOdd reports false for the negative odd value -3.
    EXPECT_FALSE(IsOdd(-3));
}

TEST(Helpers, WaitWithEventsLetsTimersRun)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // The 60 ms wait must process events, so the 5 ms timer fires at least once.
    WaitWithEvents(60);
    EXPECT_GT(ticks, 0);
}

TEST(Helpers, SoundListColumnsArePathAndName)
{
    resetChannelModel();
    // Adds one row to sound list 3. The | characters inside the values must come back intact.
    channelModel().lstSoundlist[3].rows.push_back({"/s/Door|Bell.wav", "Door|Bell", false});
    EXPECT_EQ(GetSoundListColumn(3, 0, 0), "/s/Door|Bell.wav");
    EXPECT_EQ(GetSoundListColumn(3, 0, 1), "Door|Bell");
    // A column past 1, a row that does not exist and a list index of 40 all give an empty string.
    EXPECT_EQ(GetSoundListColumn(3, 0, 2), "");
    EXPECT_EQ(GetSoundListColumn(3, 1, 0), "");
    EXPECT_EQ(GetSoundListColumn(3, -1, 0), "");
    EXPECT_EQ(GetSoundListColumn(40, 0, 0), "");
    resetChannelModel();
}

} // namespace
