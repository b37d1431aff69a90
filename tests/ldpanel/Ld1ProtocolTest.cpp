/*
 * Checks the LD-1 output layer byte by byte against a RecordingPort and the simulator: positioned
 * text writes, mode, cursor and brightness commands, row clears, lines and frames. It also covers
 * the helpers that only compute: text conversion to the panel's one-byte codes, the pan bar
 * string, and the layout tables for mark places, bank stepping and channel number text. Output
 * writes go through ld1::Output::setPort, and the tests vary the port's clear-to-send and open
 * state to show which writers hold back.
 */
#include "Ld1Fixture.h"

#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1Output.h"
#include "ldpanel/ld1/Ld1Text.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so expected bytes can be
    // grouped with spaces.
    return QByteArray::fromHex(text);
}

} // namespace

TEST(Ld1Protocol, AWriteIsPlaceBlinkReverseAndTextInOneWriteAndOnlyWhenThePanelIsReady)
{
    RecordingPort port;
    port.open(QStringLiteral("/dev/ttyS0"), {});
    ld1::Output out;
    out.setPort(&port);

    // One write holds place, blink, reverse and text; column 38 and row 8 appear as bytes 26 and
    // 08, blink on as 05 and reverse off as 00.
    out.DM500WriteText("Ab", 38, 8, true, false);
    ASSERT_EQ(port.writes.size(), 1);
    EXPECT_EQ(port.writes[0], hex("1f242608 1f4505 1f7200 4162"));

    // Cut at the last column; nothing at all for an empty text or a place off the grid.
    port.writes.clear();
    // Six characters from column 40 leave three, columns 40 to 42, so the grid's last column is
    // 42.
    out.DM500WriteText("abcdef", 40, 1, false, true);
    EXPECT_EQ(port.all(), hex("1f242801 1f4500 1f7201 616263"));
    port.writes.clear();
    // Column 0 or 43 and row 0 or 9 fall outside the 42-by-8 grid.
    for (const auto &[col, row] : {std::pair{0, 1}, {43, 1}, {1, 0}, {1, 9}, {-5, 300}})
        out.DM500WriteText("x", col, row, false, false);
    out.DM500WriteText({}, 1, 1, false, false);
    out.DM500SendString({});
    EXPECT_TRUE(port.writes.isEmpty());

    // Clear-to-send low or a closed port: neither guarded writer sends anything.
    port.cts = false;
    // CursorOff is held back too while clear-to-send is low.
    out.DM500WriteText("x", 1, 1, false, false);
    out.DM500SendString("\x0c");
    out.DM500CursorOff();
    port.cts = true;
    port.close();
    out.DM500WriteText("x", 1, 1, false, false);
    out.DM500SendString("\x0c");
    // With no port at all nothing is written either.
    out.setPort(nullptr);
    out.DM500WriteText("x", 1, 1, false, false);
    EXPECT_TRUE(port.writes.isEmpty());
}

TEST(Ld1Protocol, TextBecomesOneBytePerCharacterInThePanelsCodes)
{
    EXPECT_EQ(ld1::DM500ConvertText(QStringLiteral("Straße Köln")),
              hex("53 74 72 61 e1 65 20 4b 94 6c 6e"));
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("ø"), hex("f8")},            // not in the panel's table: Windows-1252
        {QStringLiteral("€"), hex("80")},
        {QStringLiteral("ÄÖÜäöüÿÑ"), hex("8e 99 9a 84 94 81 98 a5")},
        {QStringLiteral("aΩb"), "a?b"},              // neither holds it: one "?"
        {QStringLiteral("a\U0001F3B5b"), "a?b"},     // beyond the basic plane: still one cell
        {QString(), QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ld1::DM500ConvertText(c.text), c.bytes) << c.text.toStdString();
}

TEST(Ld1Protocol, ModesCursorBrightnessRowsFramesAndLines)
{
    RecordingPort port;
    port.open(QStringLiteral("/dev/ttyS0"), {});
    ld1::Output out;
    out.setPort(&port);

    out.DM500DisplayModeFourChannel();
    out.DM500DisplayModeStandard();
    out.DM500CursorOff();
    // Only levels 1 to 4 are sent; 0 and 5 produce no write, so six calls give four writes.
    out.DM500SetBrightness(4);
    out.DM500SetBrightness(0);   // no such level
    out.DM500SetBrightness(5);
    EXPECT_EQ(port.writes, (QByteArrayList{hex("1f284404000361 0002"),
                                           hex("1f284404000362 0002"), hex("1f4300"),
                                           hex("1f5804")}));

    // The row clear goes out even while clear-to-send is low; the frame and line do not.
    port.writes.clear();
    port.cts = false;
    // Rows are cleared one at a time and stop at row 8, so 7 to 9 clears rows 7 and 8.
    out.DM500ClearRows(7, 9);
    out.DM500DrawLine(2);
    EXPECT_EQ(port.all(), hex("1f240107 18 1f240108 18"));
    port.cts = true;
    port.writes.clear();
    out.DM500DrawLine(2);
    // The line starts at column 1 of row 2 and fills all 42 columns with byte 196.
    EXPECT_EQ(port.all(), hex("1f240102 1f4500 1f7200") + QByteArray(42, char(196)));

    Ld1Simulator sim;
    // The simulator is put in standard mode first so it reads the frame as the panel would after
    // that mode.
    sim.feed(hex("1f284404000362 0002"));
    out.DM500DrawDialogFrame(2);
    sim.feed(port.all());
    // Row 3 begins and ends with byte 186, and row 4 is the bottom edge across all 42 cells.
    EXPECT_EQ(sim.rowBytes(3).front(), char(186));
    EXPECT_EQ(sim.rowBytes(3).back(), char(186));
    EXPECT_EQ(sim.rowText(4), QStringLiteral("╚") + QString(40, QChar(u'═')) + QStringLiteral("╝"));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST(Ld1Protocol, PanBarPlacesItsMarkByTensOfPan)
{
    const QByteArray dashes(21, '-');
    auto markAt = [&](int position) {
        QByteArray bar = dashes;
        // Positions are one-based, so markAt(12) sets index 11.
        bar[position - 1] = char(179);
        return bar;
    };
    struct Case
    {
        int pan;
        QByteArray bar;
    };
    // The places fit 11 plus the tens rounded up: pan 11 gives 13, 90 gives 20, -90 gives 2; from
    // 91 in size the mark is the L or R end, and past 100 the bar is empty.
    const Case cases[] = {
        {0, "----------C----------"},   {-100, "L--------------------"},
        {-91, "L--------------------"}, {91, "--------------------R"},
        {100, "--------------------R"}, {-95, "L--------------------"},
        {5, markAt(12)},  {1, markAt(12)},  {10, markAt(12)}, {11, markAt(13)},
        {90, markAt(20)}, {-1, markAt(10)}, {-10, markAt(10)}, {-90, markAt(2)},
        {150, {}},        {-101, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ld1::DM500DrawPanBar(c.pan), c.bar) << c.pan;
}

TEST(Ld1Protocol, TheLayoutTablesPlacesAndBanks)
{
    using namespace ld1;
    // Marks: place by position in the bank, whichever bank is shown.
    struct Mark
    {
        int layout, channel, col, row;
    };
    for (const Mark m : {Mark{kSixteenChannels, 11, 24, 3}, {kThirtyTwoChannels, 25, 35, 1},
                         {kFourWithModeLines, 6, 3, 3}, {kFourChannels, 32, 3, 4},
                         {kThirtyTwoChannels, 1, 2, 1}, {kThirtyTwoChannels, 16, 13, 8},
                         {kEightWithPresets, 9, 3, 1}}) {
        // The place follows the channel's position in its bank: channel 32 in the four-channel
        // layout is the fourth slot, column 3 row 4.
        const auto slot = markSlot(m.layout, m.channel);
        ASSERT_TRUE(slot);
        EXPECT_EQ(std::pair(slot->markCol, slot->row), std::pair(m.col, m.row))
            << m.layout << " " << m.channel;
    }
    // Channels are 1 to 32; 0 and 33 have no slot.
    EXPECT_FALSE(markSlot(kEightChannels, 0));
    EXPECT_FALSE(markSlot(kEightChannels, 33));

    struct Step
    {
        int layout, first;
        bool up;
        int next;
    };
    // Stepping past either end wraps: eight channels from 24 up go to 0, four with mode lines from
    // 0 down go to 28, and the 32-channel layout stays at 0.
    for (const Step s : {Step{kEightChannels, 24, true, 0}, {kSixteenChannels, 0, false, 16},
                         {kFourChannels, 28, true, 0}, {kFourWithModeLines, 0, false, 28},
                         {kEightWithPresets, 8, true, 16}, {kThirtyTwoChannels, 0, true, 0},
                         {kThirtyTwoChannels, 0, false, 0}})
        EXPECT_EQ(steppedBankStart(s.layout, s.first, s.up), s.next) << s.layout;

    // In the 32-channel layout 1 is unpadded while 9 gets a leading space; the eight-channel
    // layout pads 9 to two characters.
    EXPECT_EQ(channelNumberText(kThirtyTwoChannels, 1), "1");
    EXPECT_EQ(channelNumberText(kThirtyTwoChannels, 9), " 9");
    EXPECT_EQ(channelNumberText(kEightChannels, 9), " 9");
    EXPECT_EQ(channelNumberText(kEightChannels, 32), "32");
}
