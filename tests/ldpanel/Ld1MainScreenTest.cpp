/*
 * Drives the panel's main screen through the Ld1Screen fixture and reads back the simulator's
 * text, reverse map and display mode after each draw. A table of places gives, for each layout,
 * where one channel's number, name field and time stand, with and without hours. One test walks
 * that table through three channel states. The others check that bars reverse only the name field,
 * and that calls for channels off the bank or for another screen send nothing. They also cover
 * following the selected channel, wrapping bank keys, moving the mark, mode lines, the preset box,
 * layout steps and the banner, with sent() taken before every read.
 */
#include "Ld1Fixture.h"

#include "core/ChannelModel.h"
#include "ldpanel/ld1/Ld1Layout.h"
#include "support/SelectedChannel.h"

#include <gtest/gtest.h>

namespace {

// Longer than any name field in the table (the widest is 33), so every layout must cut it.
const QString kLong = QStringLiteral("Thunderstorm over the harbour at night with rain and wind");

// Where a channel of the layout's bank stands, as the panel's layouts put it.
struct Place
{
    // Layout number as passed to setLayout, 0 to 5.
    int layout;
    // One-based channel number; the test indexes the channel model with channel - 1.
    int channel;
    // Zero-based first channel of the bank, assigned to DM500FirstChannel before drawing.
    int bankStart;
    // One-based simulator row and columns of the channel's number and of its name field.
    int row, numberCol, nameCol;
    int timeCol;          // minutes:seconds; 0 = no time
    // Name field width. With hours it is three narrower, because the time grows by "hh:" and
    // starts three columns further left; layout 5 has no time, so both widths are 7.
    int width, widthWithHours;
    // Whether a play or stop group prefix such as "P3-" or "S2-" leads the name; only layout 1 has
    // none.
    bool prefix;
    // Text expected in the number column; its length also sets how many cells are read and must be
    // reversed.
    QString number;
};

// Layouts 4 and 5 appear twice to cover a second column. Example: layout 4, channel 27 on bank
// 17–32 is the eleventh channel of the bank, read at row 3, column 22.
const Place kPlaces[] = {
    {0, 6, 4, 2, 1, 4, 28, 23, 20, true, QStringLiteral(" 6")},
    {1, 6, 4, 3, 1, 4, 38, 33, 30, false, QStringLiteral(" 6")},
    {2, 11, 8, 3, 1, 4, 38, 33, 30, true, QStringLiteral("11")},
    {3, 11, 8, 3, 1, 4, 23, 18, 15, true, QStringLiteral("11")},
    {4, 20, 16, 4, 1, 4, 17, 12, 9, true, QStringLiteral("20")},
    {4, 27, 16, 3, 22, 25, 38, 12, 9, true, QStringLiteral("27")},
    {5, 9, 0, 1, 11, 14, 0, 7, 7, true, QStringLiteral(" 9")},
    {5, 1, 0, 1, 1, 3, 0, 7, 7, true, QStringLiteral("1")},
};

} // namespace

class Ld1MainScreen : public Ld1Screen
{
protected:
    // Puts the fixture in the layout, selects the bank, initialises and draws. The sent() call
    // comes before any check reads the simulator.
    void draw(const Place &p, bool hours)
    {
        setLayout(p.layout, hours);
        panel.DM500FirstChannel = p.bankStart;
        panel.DM500InitDisplayMode();
        panel.DM500DrawMainScreen();
        sent();
    }
};

// Each place is checked with and without hours in three states: a long grouped name, a short
// stop-group name, and no sound.
TEST_F(Ld1MainScreen, EveryLayoutPlacesNumberNameAndTimeWithAndWithoutHours)
{
    for (const Place &p : kPlaces) {
        for (const bool hours : {false, true}) {
            SCOPED_TRACE(testing::Message() << "layout " << p.layout << " channel " << p.channel
                                            << (hours ? " hours" : ""));
            const int index = p.channel - 1;
            const int width = hours ? p.widthWithHours : p.width;
            // Example: layout 2 puts the time at column 38; with hours it starts at 35 and reads
            // "00:01:23".
            const int timeCol = hours ? p.timeCol - 3 : p.timeCol;

            // A long name in play group 3: the prefix (none in the layout with mode lines),
            // cut to the field, and the sound's length.
            resetChannelModel();
            // Only this channel is loaded, so other channels cannot put text into the cells being
            // read.
            channelModel().ChannelLoaded.fill(false);
            // No length is passed; the expected time of 01:23 is what load gives this channel.
            load(index, kLong);
            channelModel().ChannelPlayGroup[index] = 3;
            channelModel().ChannelStopGroup[index] = 0;
            draw(p, hours);
            EXPECT_EQ(sim.text(p.numberCol, p.row, p.number.size()), p.number);
            EXPECT_EQ(sim.reverseMap(p.numberCol, p.row, p.number.size()),
                      QString(p.number.size(), QChar('#')));
            const QString name = (p.prefix ? QStringLiteral("P3-") : QString()) + kLong;
            // The name is cut to the field and one blank follows it. Example, layout 3 without
            // hours: width 18 gives "P3-Thunderstorm ov" then a blank.
            EXPECT_EQ(sim.text(p.nameCol, p.row, width + 1), name.left(width) + ' ');
            // Nothing is playing, so no cell of the field is reversed.
            EXPECT_EQ(sim.reverseMap(p.nameCol, p.row, width), QString(width, QChar('.')));
            if (p.timeCol != 0) {
                EXPECT_EQ(sim.text(timeCol, p.row, hours ? 8 : 5),
                          hours ? QStringLiteral("00:01:23") : QStringLiteral("01:23"));
            }

            // A stop group without a play group gives S2-.
            channelModel().ChannelPlayGroup[index] = 0;
            channelModel().ChannelStopGroup[index] = 2;
            // A short name, so the prefix and the name both fit in the seven cells read.
            channelModel().lstSoundlist[index].rows[0].name = QStringLiteral("Rain");
            draw(p, hours);
            if (p.prefix)
                EXPECT_EQ(sim.text(p.nameCol, p.row, 7), QStringLiteral("S2-Rain"));
            else
                EXPECT_EQ(sim.text(p.nameCol, p.row, 5), QStringLiteral("Rain "));

            // No sound: "?" and dashes where the time stands.
            channelModel().ChannelLoaded[index] = false;
            draw(p, hours);
            EXPECT_EQ(sim.text(p.nameCol, p.row, 2), QStringLiteral("? "));
            if (p.timeCol != 0) {
                EXPECT_EQ(sim.text(timeCol, p.row, hours ? 8 : 5),
                          hours ? QStringLiteral("--:--:--") : QStringLiteral("--:--"));
            }
            // Only layout 0 leaves the simulator in its four-channel mode.
            EXPECT_EQ(sim.mode(), p.layout == 0 ? Ld1Simulator::Mode::FourChannel
                                                : Ld1Simulator::Mode::Standard);
            EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
        }
    }
}

TEST_F(Ld1MainScreen, BarsReverseThePlayedPartOfTheFieldAndHiddenChannelsSendNothing)
{
    setLayout(2);
    panel.DM500InitDisplayMode();
    sent();
    // The third argument is how many cells of the field come out reversed: 5 here, out of the
    // 33-wide field of channel 3.
    panel.DM500UpdateChannelFlags(QStringLiteral("Rain"), 3, 5);
    sent();
    EXPECT_EQ(sim.text(4, 3, 34), QStringLiteral("Rain").leftJustified(33) + ' ');
    EXPECT_EQ(sim.reverseMap(4, 3, 33), QString(5, '#') + QString(28, '.'));

    // Layout 0 with hours: a bar past the 20-character field reverses the field, no more.
    setLayout(0, true);
    panel.DM500InitDisplayMode();
    sent();
    // With hours the layout-0 field is 23 - 3 = 20 wide, so a bar of 22 is clipped to 20 cells.
    panel.DM500UpdateChannelFlags(QStringLiteral("Rain"), 2, 22);
    const QByteArray bytes = sent();
    EXPECT_EQ(sim.reverseMap(4, 2, 21), QString(20, '#') + '.');
    EXPECT_EQ(bytes.count("\x1f\x24"), 2);   // the number and the field, nothing else

    struct Quiet
    {
        const char *what;
        std::function<void()> call;
    };
    // Layout 0 is still set, so the bank holds channels 5–8. Channel 3 lies before it, channel 9
    // after it, and 0 and 33 lie outside the channel range.
    panel.DM500FirstChannel = 4;
    // Every call in this list must leave the port silent. "mode field 10" asks for a field past
    // the nine that a mode line holds.
    const Quiet quiet[] = {
        {"channel before the bank", [&] { panel.DM500UpdateChannelFlags("Rain", 3, 0); }},
        {"channel after the bank", [&] { panel.DM500WriteChannelTime("00:00:01", 9); }},
        {"channel 0", [&] { panel.DM500UpdatePlayState(0, true); }},
        {"channel 33", [&] { panel.DM500UpdateChannelFlags("Rain", 33, 0); }},
        {"mode line off the bank", [&] { panel.DM500DrawModeLine(9); }},
        {"mode field off the bank", [&] { panel.DM500DrawChannelModes(4, 2); }},
        {"mode field 10", [&] { panel.DM500DrawChannelModes(5, 10); }},
        {"other screen", [&] {
             // Any screen other than 1 counts as another screen. Screen 1 is restored so that the
             // later cases run on the main screen.
             globals().DM500Screen = 3;
             panel.DM500UpdateChannelFlags("Rain", 5, 0);
             panel.DM500WriteChannelTime("00:00:01", 5);
             panel.DM500UpdatePlayState(5, true);
             panel.DM500DrawMainScreen();
             panel.DM500FollowSelectedChannel(20, false);
             panel.DM500DrawPresetList();
             globals().DM500Screen = 1;
         }},
        {"no time in layout 5", [&] {
             // Layout 5 has no time column, so writing a time sends nothing; layout 0 is set back
             // afterwards.
             setLayout(5);
             panel.DM500WriteChannelTime("00:00:01", 1);
             setLayout(0);
         }},
    };
    for (const Quiet &q : quiet) {
        q.call();
        EXPECT_TRUE(silent()) << q.what;
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1MainScreen, TheMainScreenFollowsTheSelectedChannelAndTheBankKeysWrap)
{
    // Following 11 in the 8-channel layout from bank 1-8 shows 9-16 with the mark on 11.
    setLayout(2);
    // CurrentChannel is zero-based, while DM500FollowSelectedChannel and DM500HighlightChannel
    // take one-based numbers.
    globals().CurrentChannel = 0;
    panel.DM500DrawMainScreen();
    sent();
    // Channel 11 is outside bank 1–8, so the bank moves to 9–16 (FirstChannel 8) and is redrawn.
    panel.DM500FollowSelectedChannel(11, true);
    panel.DM500HighlightChannel(11);
    panel.DM500DrawSelectionCursor();
    sent();
    EXPECT_EQ(panel.DM500FirstChannel, 8);
    EXPECT_EQ(sim.text(1, 1, 2), QStringLiteral(" 9"));
    EXPECT_EQ(sim.text(1, 8, 2), QStringLiteral("16"));
    // Channel 11 is the third channel of bank 9–16, so its mark stands on row 3. The mark is drawn
    // from character table 1.
    EXPECT_EQ(sim.text(3, 3, 1), QStringLiteral(">"));
    EXPECT_EQ(sim.cell(3, 3).table, 1);

    // Visible: nothing drawn.
    panel.DM500FollowSelectedChannel(13, true);
    // Channel 13 is already on the shown bank, so following it draws nothing.
    EXPECT_TRUE(silent());

    // The bank keys select the new bank's first channel in the main window.
    struct Window
    {
        std::vector<int> selected;
    } window;
    QObject following;
    // Records every one-based channel that the main window is told to select.
    followSelection(following, [&window](int oneBased) { window.selected.push_back(oneBased); });
    struct Case
    {
        int layout, first;
        bool up;
        int newFirst;
    };
    // Bank keys wrap. Up from bank 29–32 in layout 0 goes to 1–4. Down from 1–16 in layout 4 goes
    // to 17–32. Layout 5 has a single bank of 32, so both keys stay on channel 1.
    for (const Case &c : {Case{0, 28, true, 0}, {4, 0, false, 16}, {5, 0, true, 0},
                          {5, 0, false, 0}}) {
        setLayout(c.layout);
        panel.DM500FirstChannel = c.first;
        window.selected.clear();
        panel.DM500ChangeBank(c.up);
        sent();
        EXPECT_EQ(panel.DM500FirstChannel, c.newFirst) << c.layout;
        EXPECT_EQ(globals().CurrentChannel, c.newFirst);
        EXPECT_EQ(window.selected, std::vector<int>{c.newFirst + 1});
        // markSlot gives the mark's column and row for a one-based channel in a layout.
        const auto mark = ld1::markSlot(c.layout, c.newFirst + 1);
        EXPECT_EQ(sim.text(mark->markCol, mark->row, 1), QStringLiteral(">"));
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1MainScreen, TheMarkMovesWithoutAStrayBlankAndTheModeLinesShowModesAndGroups)
{
    // A full redraw erases no old place; the next mark erases the one drawn.
    setLayout(4);
    globals().CurrentChannel = 10;   // channel 11
    // Stands for a mark left at column 3, row 5. A full redraw must not blank that place, because
    // it has already cleared the screen.
    panel.DM500OldCursorRow = 5;     // as after a mark drawn earlier
    panel.DM500OldCursorCol = 3;
    panel.DM500DrawMainScreen();
    QByteArray bytes = sent();
    EXPECT_FALSE(bytes.contains(QByteArray("\x1f\x24\x03\x05 ", 5)));
    // The redraw ends with the mark of channel 11, which sits at column 24, row 3 in layout 4.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1b\x74\x01\x1f\x24\x18\x03\xe8\x1b\x74\x00", 11)));
    panel.DM500DrawSelectionCursor();   // the same place again: erased, then drawn
    bytes = sent();
    EXPECT_EQ(bytes, QByteArray::fromHex("1f7200 1f241803 20 1b7401 1f241803 e8 1b7400"));
    EXPECT_EQ(sim.text(24, 3, 1), QStringLiteral(">"));

    // Channel 25 in the 32-channel layout.
    setLayout(5);
    // In layout 5 channel 25's mark goes to column 35, row 1, and the previous mark at column 24,
    // row 3 is blanked.
    panel.DM500HighlightChannel(25);
    panel.DM500DrawSelectionCursor();
    sent();
    EXPECT_EQ(sim.text(35, 1, 1), QStringLiteral(">"));
    EXPECT_EQ(sim.text(24, 3, 1), QStringLiteral(" "));

    // Layout 1: channel 6 has its mark on row 3 and its modes on row 4 of bank 5-8.
    setLayout(1);
    // Index 5 is channel 6; its loop and autostart flags fill the second and seventh of its nine
    // mode fields.
    setPlayMode(5, PlayMode::Loop, true);
    setPlayMode(5, PlayMode::Autostart, true);
    channelModel().ChannelPlayGroup[5] = 2;
    globals().CurrentChannel = 5;
    panel.DM500FirstChannel = 4;
    panel.DM500DrawMainScreen();
    sent();
    EXPECT_EQ(sim.text(3, 3, 1), QStringLiteral(">"));
    EXPECT_EQ(sim.text(4, 4, 36), QStringLiteral("--- LOP --- --- --- --- AUT PG2 --- "));
    // Each field is four cells wide, starting at column 4, so nine fields take the 36 cells read.
    EXPECT_EQ(sim.text(4, 2, 36), QString("--- ").repeated(9));   // channel 5, nothing set

    // One field: the loop switched off.
    setPlayMode(5, PlayMode::Loop, false);
    // Rewrites only field 2 of channel 6. At four cells a field from column 4, that field starts
    // at column 8 on channel 6's mode row 4.
    panel.DM500DrawChannelModes(6, 2);
    bytes = sent();
    EXPECT_EQ(bytes, QByteArray::fromHex("1f240804 1f4500 1f7200") + "---");
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1MainScreen, ThePresetBoxShowsTheSelectedPresetReversedAtBothEndsOfTheList)
{
    setLayout(3);
    PresetList &list = sceneMemory().lbx_SceneMemory;
    // Blanks around the first name are trimmed; the second is cut to the box's 12 inner cells,
    // "Storm scene,".
    list.items = {QStringLiteral("  Opening  "), QStringLiteral("Storm scene, act two"),
                  QStringLiteral("Café")};
    struct Case
    {
        int selected;
        std::array<const char *, 6> fields;
    };
    // The selected preset always stands in row 4, the third field, with its neighbours around it
    // and blank fields past either end of the list.
    const Case cases[] = {
        {0, {"", "", "Opening", "Storm scene,", "Café", ""}},
        {2, {"Opening", "Storm scene,", "Café", "", "", ""}},
    };
    for (const Case &c : cases) {
        list.ListIndex = c.selected;
        panel.DM500DrawMainScreen();
        sent();
        EXPECT_EQ(sim.text(29, 1, 14), QStringLiteral("┌─ PRESETS ──┐"));
        EXPECT_EQ(sim.text(29, 8, 14), QStringLiteral("└────────────┘"));
        for (int row = 2; row <= 7; ++row) {
            const QString field = QString::fromUtf8(c.fields[std::size_t(row - 2)]);
            EXPECT_EQ(sim.text(29, row, 14), "│" + field.leftJustified(12) + "│") << row;
            // Only row 4, the selected preset, is reversed.
            EXPECT_EQ(sim.reverseMap(30, row, 12), QString(12, row == 4 ? '#' : '.'));
        }
    }
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1MainScreen, LayoutStepsBannerAndTheFirstBankAfterANewPlaylist)
{
    struct Step
    {
        int from, to;
        const char *mode;
    };
    // Steps go 4 to 0 and 0 to 1, while layout 5 stays 5. Each step sends its mode bytes followed
    // by the same trailing bytes.
    for (const Step s : {Step{4, 0, "1f284404000361 0002"}, {0, 1, "1f284404000362 0002"},
                         {5, 5, "1f284404000362 0002"}}) {
        setLayout(s.from);
        panel.DM500StepLayout();
        EXPECT_EQ(panel.layout(), s.to);
        EXPECT_EQ(sent(), QByteArray::fromHex(s.mode) + QByteArray::fromHex("1f4300"));
    }

    // The banner: column 7 row 2 in the four-channel layout, column 13 row 4 elsewhere.
    for (const int layout : {0, 3}) {
        setLayout(layout);
        // Showing the banner must leave the screen number unchanged.
        globals().DM500Screen = 6;
        panel.DM500ShowStartBanner();
        sent();
        const bool four = layout == 0;
        EXPECT_EQ(sim.text(four ? 7 : 13, four ? 2 : 4, 19), QStringLiteral("Lumora Display LD-1"));
        EXPECT_EQ(globals().DM500Screen, 6);
    }

    // A new playlist: the first bank, drawn again.
    globals().DM500Screen = 1;
    setLayout(2);
    // Starting from bank 17–24, redrawing from the first channel resets the bank to channel 1.
    panel.DM500FirstChannel = 16;
    panel.DM500DrawMainScreenFromFirstChannel();
    sent();
    EXPECT_EQ(panel.DM500FirstChannel, 0);
    // Channel 1's number, its mark, and "?" because no sound is loaded.
    EXPECT_EQ(sim.text(1, 1, 5), QStringLiteral(" 1>? "));   // the mark on channel 1
    EXPECT_EQ(sim.mode(), Ld1Simulator::Mode::Standard);
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}
