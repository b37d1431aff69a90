#include "GpioFixture.h"

#include "presets/PlaylistReaders.h"
#include "presets/PlaylistWriter.h"
#include "presets/SceneMemory.h"
#include "triggers/GpioBlock.h"

namespace {

QStringList block(const QStringList &directions, int lines = 24)
{
    QStringList b = directions;
    for (int n = 1; n <= lines; ++n)
        b << QString("Function %1").arg(n) << QString::number(n) << (n % 2 ? "1" : "0")
          << QString::number(n * 500) << QString::number(n * 50);
    return b;
}

} // namespace

class GpioBlockTest : public GpioTest
{
protected:
    void fill()
    {
        directions("IN", "OUT", "OFF");
        settingsStore().setText(SettingKey::Port3HDirection, "OUT");
        for (int n = 1; n <= 24; ++n) {
            assign(n, 40 - n, n == 12 ? 0 : 1, n * 1000, n == 9 ? 500 : 0);
            settingsStore().setText(gpioLineKey(GpioStem::LineFunctionText, n),
                                    QString("Text %1").arg(n));
        }
    }
    // The table and texts of the lines, as one comparable text.
    QString snapshot()
    {
        QStringList s;
        for (SettingKey key : {SettingKey::Port1Direction, SettingKey::Port2Direction,
                               SettingKey::Port3LDirection, SettingKey::Port3HDirection})
            s << settingsStore().text(key);
        for (int n = 1; n <= 24; ++n)
            s << settingsStore().text(gpioLineKey(GpioStem::LineFunctionText, n))
              << QString::number(trig().LineFunctionNo[n])
              << QString::number(trig().PIOLineLogic[n])
              << QString::number(trig().GPODuration[n])
              << QString::number(trig().GPOInterval[n]);
        return s.join('|');
    }
};

TEST_F(GpioBlockTest, WrittenAndReadBackTheAssignmentIsTheSame)
{
    fill();
    QStringList lines;
    GPIOWriteConfiguration(lines);
    ASSERT_EQ(lines.size(), 126);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"IN", "OUT", "OFF", "OUT"}));
    EXPECT_EQ(lines.mid(4, 5), (QStringList{"Text 1", "39", "1", "1000", "0"}));
    EXPECT_EQ(lines[124], "0");   // switched off
    EXPECT_EQ(lines[125], "~");
    const QString written = snapshot();

    resetGlobals();
    settingsStore().resetToDefaults();
    qsizetype next = 0;
    EXPECT_TRUE(GPIOReadConfiguration(lines, next));
    EXPECT_EQ(next, 126);
    EXPECT_EQ(snapshot(), written);
    // Reading does not switch the GPI/O, whatever the file says.
    lines[124] = "1";
    next = 0;
    GPIOReadConfiguration(lines, next);
    EXPECT_FALSE(settingsStore().flag(SettingKey::PIOActivate));
    EXPECT_FALSE(table().PIOActive);
    settingsStore().setText(SettingKey::GPIOChip, gpio::simulatedChipName());
    switchOn();
    QStringList on;
    GPIOWriteConfiguration(on);
    EXPECT_EQ(on[124], "1");
}

// A block that breaks off keeps what was read before; the rest stays as it was.
TEST_F(GpioBlockTest, ABrokenBlockEndsWhereItBreaks)
{
    struct Case
    {
        const char *name;
        int keep;                 // lines of the block the file holds
        const char *replace;      // "line=text": one line of the block replaced
        int linesApplied;         // GPI/O lines whose values were all taken
        const char *port2;        // direction of port 2 afterwards
    };
    const Case cases[] = {
        {"cut after line 40", 40, "", 7, "IN"},
        {"a direction that is none", 124, "2=UP", 0, "OFF"},
        {"a number that is none", 124, "16=x", 2, "IN"},
        {"a logic beyond 16 bits", 124, "7=70000", 0, "IN"},
        {"a number with blanks and a fraction", 124, "6= 2.5 ", 24, "IN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        settingsStore().resetToDefaults();
        systemWindow()->lstDebug->clear();
        for (int n = 1; n <= 24; ++n)
            assign(n, 99, 1, 7, 7);
        QStringList b = block({"IN", "IN", "OUT", "OUT"}).mid(0, c.keep);
        const QString replace = c.replace;
        if (!replace.isEmpty())
            b[replace.section('=', 0, 0).toInt() - 1] = replace.section('=', 1);
        qsizetype next = 0;
        const bool complete = GPIOReadConfiguration(b, next);
        EXPECT_EQ(complete, c.linesApplied == 24);
        EXPECT_EQ(settingsStore().text(SettingKey::Port2Direction), c.port2);
        for (int n = 1; n <= 24; ++n) {
            const bool taken = n <= c.linesApplied;
            EXPECT_EQ(trig().GPOInterval[n], taken ? n * 50 : 7) << "line " << n;
        }
        if (!complete) {
            ASSERT_EQ(lines().size(), 1);
            EXPECT_TRUE(lines()[0].contains("GPI/O block")) << lines()[0].toStdString();
        } else {
            EXPECT_EQ(trig().LineFunctionNo[1], 2);   // " 2.5 " rounds to the even 2
        }
    }
}

TEST_F(GpioBlockTest, CellsShowOutputTimingOnlyOnOutputRows)
{
    qsizetype next = 0;
    QStringList b = block({"IN", "OUT", "IN", "OUT"});
    b[4 + 5 * 9 + 3] = "1500";   // line 10's duration
    b[4 + 5 * 0 + 3] = "1500";   // line 1's
    b[4 + 5 * 20 + 3] = "500";   // line 21's
    b[4 + 5 * 21 + 3] = "0";     // line 22's
    ASSERT_TRUE(GPIOReadConfiguration(b, next));
    EXPECT_EQ(gpioDurationText(10), " 1.5");
    EXPECT_EQ(gpioDurationText(1), "");
    EXPECT_EQ(trig().GPODuration[1], 1500);
    EXPECT_EQ(gpioDurationText(21), " .5");
    EXPECT_EQ(gpioDurationText(22), "Hold");
    EXPECT_EQ(gpioIntervalText(21), "1050");
    EXPECT_EQ(gpioIntervalText(17), "");
    // Port 3's halves differ on the page; the device takes row 17's direction for all of it.
    EXPECT_EQ(lineDirection(20), "IN");
    EXPECT_EQ(lineDirection(21), "OUT");
}

// A port turned from input to output by a playlist: its outputs start from the lines' own
// states, not from the byte last read.
TEST_F(GpioBlockTest, APortTurnedToOutputStartsFromItsLinesStates)
{
    directions("IN", "IN", "OFF");
    assign(9, 5);
    assign(10, 6, 0);
    switchOn();
    for (int line = 9; line <= 16; ++line)
        press(line);
    tick();
    ASSERT_EQ(table().PortImage[2], 0xFF);
    table().GPOActive[9] = true;   // channel 5 plays

    QStringList b = block({"IN", "OUT", "OFF", "OFF"});
    b[4 + 5 * 8 + 1] = "5";
    b[4 + 5 * 8 + 2] = "1";
    b[4 + 5 * 9 + 1] = "6";
    b[4 + 5 * 9 + 2] = "0";
    // Lines of logic 2 are left out of the idling after the block: only the composed image
    // keeps them from taking the input byte's set bits.
    for (int n = 11; n <= 16; ++n)
        b[4 + 5 * (n - 1) + 2] = "2";
    qsizetype next = 0;
    ASSERT_TRUE(GPIOReadConfiguration(b, next));
    EXPECT_TRUE(sim().isOutput(9));
    tick();
    // Every line at its off level: line 10 inverted (a set bit), the rest clear.
    EXPECT_EQ(sim().outputByte(2), 0b0000'0010);
}

// The whole road: saved with the playlist, loaded again under "Playlist" or "Global".
TEST_F(GpioBlockTest, APlaylistCarriesItsAssignmentWhenTheSettingsSaySo)
{
    Clear_Scene_Memory();
    Add_Scene();
    fill();
    const QString path = config.file("show.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(path, true));
    const QString saved = snapshot();
    for (bool fromPlaylist : {false, true}) {
        SCOPED_TRACE(fromPlaylist ? "Playlist" : "Global");
        for (int n = 1; n <= 24; ++n)
            assign(n, 0);
        directions("OFF", "OFF", "OFF");
        const QString before = snapshot();
        settingsStore().setFlag(SettingKey::GPIOConfiguration, fromPlaylist);
        ASSERT_TRUE(Load_Playlist_From_Disk_Format17(path));
        EXPECT_EQ(snapshot(), fromPlaylist ? saved : before);
    }
}
