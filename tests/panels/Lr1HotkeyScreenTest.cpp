/*
 * Checks the LR-1 hotkey screen, which start() opens because the fixture turns hotkey mode on
 * after the base setup. QueuedPanel takes the lines queued for the panel without sending them, so
 * each direct call to an EA9710 hotkey function can be compared line by line. Most tests first let
 * the simulator draw the start screen, then stop the com timer. Later calls then stay in the queue
 * until queued() reads them. Cells are numbered 1 to 16 along the top row and 17 to 32 along the
 * bottom, and channel c is shown in cell c + 1.
 */
#include "Lr1KeysFixture.h"

#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"

#include "core/SettingsStore.h"

using namespace lr1;

namespace {

class Lr1Hotkeys : public Lr1Keys
{
protected:
    void SetUp() override
    {
        Lr1Keys::SetUp();
        // The flag is set after the base SetUp, so the program started by start() already runs in
        // hotkey mode. The first test confirms this by finding screen 7 after start().
        settingsStore().setFlag(SettingKey::HotkeyMode, true);
    }
    // What the operations queued, taken out of the queue without sending.
    QVector<QByteArray> queued() { return panel.take(); }
    QueuedPanel panel;
};

TEST_F(Lr1Hotkeys, TheScreenShowsEveryCellWhereItsTableSays)
{
    loadSound(0, QStringLiteral("Overture"));
    missingSound(8);
    loadSound(9, QStringLiteral("Thunder"));
    start();
    ASSERT_TRUE(drawn());
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 7);
    const lr1sim::Screen &s = shown();
    struct Cell
    {
        int cell;
        int numberX, numberY;
        int nameX, nameY;
        QByteArray name;
        int nameFont;
    };
    // Each row gives a cell's number position, its name position, the padded twelve-character name
    // and the name's font. Top-row cells put their names at y 21, and bottom-row cells use y 141
    // with the bracketed function labels in font 11.
    const Cell cells[] = {
        {1, 302, 5, 302, 21, "Overture    ", 12},
        {9, 142, 5, 142, 21, "FILE ERROR! ", 12},   // a sound that did not load
        {10, 122, 1, 122, 21, "Thunder     ", 12},
        {16, 2, 1, 2, 21, QByteArray(12, ' '), 12},
        {17, 302, 121, 306, 141, "[ PRESET - ]", 11},
        {23, 182, 121, 186, 141, "[ <-- ]     ", 11},
        {32, 2, 121, 6, 141, "[ DOWN ]    ", 11},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.cell);
        const auto number = s.textAt(c.numberX, c.numberY);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->bytes, QByteArray::number(c.cell));
        const auto name = s.textAt(c.nameX, c.nameY);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->bytes, c.name);
        EXPECT_EQ(name->font, c.nameFont);
        // Each column has a vertical separator running the full height. Its x is 300 - 20 * ((cell
        // - 1) % 16), so cell 1 gives 300, cell 16 gives 0, and cell 23 gives 300 - 20 * 6 = 180.
        const int a = 300 - 20 * ((c.cell - 1) % 16);
        EXPECT_TRUE(s.has('G', a, 0, a, 239));
    }
    EXPECT_TRUE(sim->lines.contains("L181,139,199,239"));   // cell 23's label area cleared
    // A horizontal line at y 138 across the whole width divides the two rows of cells.
    EXPECT_TRUE(s.has('G', 0, 138, 319, 138));
    EXPECT_EQ(s.font, 12);
    // A whole redraw runs from J1 to R1, J0; no frame while nothing is selected.
    comTimer()->stop();
    EA9710RedrawHotkeyScreen();
    const QVector<QByteArray> lines = queued();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), "J1");
    EXPECT_EQ(lines[1], "DL");
    EXPECT_EQ(lines.mid(lines.size() - 2), (QVector<QByteArray>{"R1", "J0"}));
    for (const QByteArray &l : lines)
        EXPECT_FALSE(l.startsWith('K')) << l.constData();
    EXPECT_EQ(EA9710Display().EA9710HotkeyCell, 0);
}

// Names are padded with spaces to twelve characters. Longer names are cut to eleven characters
// plus "~", and an empty name becomes twelve spaces. Non-ASCII letters pass through the panel's
// character conversion, so "Grüße" still fills exactly twelve bytes.
TEST_F(Lr1Hotkeys, NamesAreFittedToTwelveCharacters)
{
    start();
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    const struct
    {
        QString name;
        QByteArray shown;
    } cases[] = {
        {QStringLiteral("Eleven char"), "Eleven char "},
        {QStringLiteral("Twelve chars"), "Twelve chars"},
        {QStringLiteral("Thirteen char"), "Thirteen ch~"},
        {QString(), QByteArray(12, ' ')},
        {QStringLiteral("Grüße"), "Gr\x81\xe1" "e       "},
    };
    for (const auto &c : cases) {
        EA9710DrawHotkeyName(c.name, 18);
        // Each call queues exactly one text line at cell 18's name position.
        EXPECT_EQ(queued(), QVector<QByteArray>{"Z282,141," + c.shown});
    }
    // Not over another screen.
    lr1::EA9710Display().EA9710Screen = 1;
    EA9710DrawHotkeyName(QStringLiteral("x"), 18);
    EA9710DrawHotkeyFunction(18);
    EA9710InvertHotkeyNumber(18, true);
    EXPECT_TRUE(queued().isEmpty());
}

// A playing cell's number gets an E area and mode 2, while a stopped cell gets an L area and mode
// 1. Both cases end with M4. The x follows the cell's column, so cell 20 is 302 - 20 * 3 = 242 on
// the bottom row at y 121.
TEST_F(Lr1Hotkeys, NumbersInvertInTheirBoxes)
{
    start();
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    const struct
    {
        int cell;
        bool playing;
        QVector<QByteArray> lines;
    } cases[] = {
        {1, true, {"E302,1,318,16", "M2", "Z302,5,1", "M4"}},
        {16, true, {"E02,1,18,16", "M2", "Z2,1,16", "M4"}},
        {32, false, {"L02,121,18,136", "M1", "Z2,121,32", "M4"}},
        {20, false, {"L242,121,258,136", "M1", "Z242,121,20", "M4"}},
    };
    for (const auto &c : cases) {
        EA9710InvertHotkeyNumber(c.cell, c.playing);
        EXPECT_EQ(queued(), c.lines) << c.cell;
    }
}

// Channel 2 is shown in cell 3 and channel 18 in cell 19. A bar's end row scales position over
// length. For cell 3, which has a four-second sound, position 2 gives 20 + 97 * 2 / 4 = 68, and
// any position at or past 4 s gives the full 117.
TEST_F(Lr1Hotkeys, BarsGrowOverTheNameAndStayInsideIt)
{
    loadSound(2, QStringLiteral("three"));    // four seconds
    loadSound(18, QStringLiteral("nineteen"));
    start();
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    const struct
    {
        int cell, position;
        QByteArray bar;   // empty: nothing sent
    } cases[] = {
        {3, 4, "I262,20,278,117"},      // at the length: the whole area
        {3, 4, ""},                     // the same end again: nothing
        {3, 2, "I262,20,278,68"},
        {3, 9, "I262,20,278,117"},      // past the end: not below the area
        {19, 0, ""},                    // nothing at 0 s
        {19, 9, "I262,140,278,237"},
        {5, 3, ""},                     // a channel without a sound has no length
    };
    for (const auto &c : cases) {
        EA9710DrawHotkeyProgressBar(c.cell, 3, c.position);
        const QVector<QByteArray> lines = queued();
        if (c.bar.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << c.cell << " " << c.position;
            continue;
        }
        // A bar that moved is sent as three lines: the name area cleared, the name written again,
        // and then the inverted bar on top.
        ASSERT_EQ(lines.size(), 3) << c.cell << " " << c.position;
        EXPECT_TRUE(lines[0].startsWith('L'));
        EXPECT_TRUE(lines[1].startsWith('Z'));   // the name again, under the bar
        EXPECT_EQ(lines[2], c.bar);
    }
    // The reset clears the bar, writes the name and keeps the end row.
    EA9710DrawHotkeyProgressBar(3, 1, 0);
    EXPECT_EQ(queued(), (QVector<QByteArray>{"L262,20,278,117", "Z262,21,three       "}));
    EXPECT_EQ(EA9710Display().EA9710BarEnd[3], 117);
}

// Channel 4 is shown in cell 5, whose name sits at x 302 - 20 * 4 = 222. Loading and removing the
// sound both redraw that name without an explicit call.
TEST_F(Lr1Hotkeys, AChangedChannelShowsInItsCell)
{
    start();
    ASSERT_TRUE(drawn());
    loadSound(4, QStringLiteral("five"));
    EXPECT_EQ(textAt(222, 21), "five        ");
    form->RemoveSoundsFromList(4);
    EXPECT_EQ(textAt(222, 21), QByteArray(12, ' '));
}

TEST_F(Lr1Hotkeys, KeyTwentyOfALoadedChannelPlaysItAndItsNumberInverts)
{
    loadSound(19, QStringLiteral("twenty"));
    start();
    ASSERT_TRUE(drawn());
    keys({20, 0, 109, 0});
    // Playback starts asynchronously, so the test waits up to five seconds. The wait on drawn()
    // after it lets the inversion reach the simulator.
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(19); }, 5000));
    ASSERT_TRUE(drawn());
    // Channel 19 is cell 20 (x 242 on the bottom row), and playing shows as the E area with mode
    // 2, as in the inversion test.
    EXPECT_TRUE(sim->screen.has('E', 242, 121, 258, 136));
    EXPECT_EQ(sim->screen.textAt(242, 121)->mode, 2);
}

} // namespace
