/*
 * Tests the LR-2 panel's text handling and main-screen drawing: character conversion, folder
 * names, the six-row list window, sound lines and times, the sound and preset lists, and the
 * quick-select option. Tests on the Lr2Screen fixture call the drawing functions and read back
 * `queued`, which holds the queued panel entries as a list (`take`) and as the simulated screen
 * (`queued.screen`) those entries were written to. Calling take() without checking it throws away
 * what earlier calls queued, so each check sees only the next call's output. Tests that set
 * channel groups, screens or options reset them before returning.
 */
#include "Lr2PanelFixture.h"

#include "core/ChannelModel.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "audio/ChannelCommands.h"
#include "core/Options.h"
#include "core/ShowEvents.h"
#include "presets/SceneMemory.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace lr2;

namespace {

// Builds n spaces of padding for expected fields; blanks(19) is a whole empty name field.
QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// The same two signs come out as their own bytes from the LR-2 converter but as substitutes from
// the LR-1 converter.
TEST(Lr2Text, NamesTakeThePanelsLettersAndTheSignsDifferOnlyInTheSoundList)
{
    EXPECT_EQ(EA408ConvertToDisplayCharset(QStringLiteral("Müller Straße")),
              QByteArray("M\x81ller Stra\xE1" "e"));
    EXPECT_EQ(EA408ConvertToDisplayCharset(QStringLiteral("§´")), QByteArray("\xA7\xB4"));
    EXPECT_EQ(lr1::EA9710ConvertToDisplayCharset(QStringLiteral("§´")), QByteArray("$'"));
    EXPECT_EQ(EA408ConvertToDisplayCharset(QStringLiteral("ÄÖÜäöüéâàçêèôòûùáóú")),
              QByteArray("\x8E\x99\x9A\x84\x94\x81\x82\x83\x85\x87\x88\x8A\x93\x95\x96\x97"
                         "\xA0\xA2\xA3"));
    // Outside the table: the Windows byte, and "?" for what has none.
    EXPECT_EQ(EA408ConvertToDisplayCharset(QStringLiteral("€ñ→")), QByteArray("\x80\xF1?"));
}

// Each separator adds one leading space: "/home/show/Sounds" has three, so "Sounds" gets three
// spaces. "/" leaves one space and an empty name, and a name with no separator is unchanged.
TEST(Lr2Text, AFolderShowsAsItsLastNameIndentedOnceForEverySeparator)
{
    const struct
    {
        const char *path;
        const char *shown;
    } cases[] = {
        {"/home/show/Sounds", "   Sounds"},
        {"/media", " media"},
        {"/", " "},
        {"Sounds", "Sounds"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EA408FormatFolderName(QString::fromLatin1(c.path)), QString::fromLatin1(c.shown))
            << c.path;
}

// The selection sits at rows[2]. For example, selected 3 of 9 starts the window at entry 1 (3 −
// 2), showing e1..e6 with entries hidden on both sides. Selected 5 of 9 ends on e8, the last
// entry, so moreBelow is false.
TEST(Lr2Text, TheSixRowWindowKeepsTheSelectionInItsFourthRow)
{
    const auto entry = [](int i) { return QByteArray("e") + QByteArray::number(i); };
    const struct
    {
        int selected, count;
        QList<QByteArray> rows;
        bool above, below;
    } cases[] = {
        {0, 6, {"", "", "e0", "e1", "e2", "e3"}, false, true},
        {0, 4, {"", "", "e0", "e1", "e2", "e3"}, false, false},
        {0, 2, {"", "", "e0", "e1", "", ""}, false, false},
        {3, 9, {"e1", "e2", "e3", "e4", "e5", "e6"}, true, true},
        {5, 9, {"e3", "e4", "e5", "e6", "e7", "e8"}, true, false},
        {-1, 0, {"", "", "e-1", "", "", ""}, false, false},
    };
    for (const auto &c : cases) {
        // Width 4 means each expected row is compared after fitField to four characters. The last
        // check shows a longer entry cut to three letters plus "~".
        const SixRowWindow w = sixRowWindow(c.selected, c.count, 4, entry);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.rows[i], panels::fitField(c.rows[i], 4)) << c.selected << " row " << i;
        EXPECT_EQ(w.moreAbove, c.above) << c.selected;
        EXPECT_EQ(w.moreBelow, c.below) << c.selected;
    }
    EXPECT_EQ(sixRowWindow(0, 1, 4, [](int) { return QByteArray("long name"); }).rows[2], "lon~");
}

// The field after "3:" is always 19 bytes wide. A 19-letter name keeps 18 letters plus "~", 18
// letters get one space and 17 get two. Play group 1 with stop group 2 puts "S2/P1/" in front, and
// stop group 0 leaves out the S part.
TEST_F(Lr2Screen, ANameFieldIsAlwaysSentAtItsFullWidthWithTheGroupsInFront)
{
    const QString n17(17, QLatin1Char('a'));
    const QString n18(18, QLatin1Char('b'));
    const QString n19(19, QLatin1Char('c'));
    // A longer name first: its "~" must not stay behind a shorter one.
    const struct
    {
        QString name;
        int playGroup, stopGroup;
        QByteArray field;
    } cases[] = {
        {n19, 0, 0, n19.left(18).toLatin1() + '~'},
        {n18, 0, 0, n18.toLatin1() + ' '},
        {n19, 0, 0, n19.left(18).toLatin1() + '~'},
        {n17, 0, 0, n17.toLatin1() + "  "},
        {QString(), 0, 0, blanks(19)},
        {QStringLiteral("Intro"), 1, 2, "S2/P1/Intro" + blanks(8)},
        {QStringLiteral("Intro"), 3, 0, "P3/Intro" + blanks(11)},
    };
    for (const auto &c : cases) {
        channelModel().ChannelPlayGroup[2] = c.playGroup;
        channelModel().ChannelStopGroup[2] = c.stopGroup;
        EA408DrawSoundLine(c.name, 3, false);
        const QVector<QByteArray> entries = queued.take();
        // Each line starts with a cursor move to column 1, row 3 ("O1,3") and then the text.
        EXPECT_EQ(entries, (QVector<QByteArray>{esc("O1,3"), "3:" + c.field}));
        EXPECT_EQ(queued.screen.text(3, 1, 21), "3:" + c.field) << c.name.toStdString();
    }
    // Clears the groups so later tests see none.
    channelModel().ChannelPlayGroup[2] = channelModel().ChannelStopGroup[2] = 0;
}

// A playing line is wrapped in esc("B") and esc("N"), so columns 1 to 21 blink. The time then goes
// to column 22 after the attribute is back to normal.
TEST_F(Lr2Screen, APlayingLineBlinksWholeAndItsTimeStandsNormalAtColumn22)
{
    EA408DrawSoundLine(QStringLiteral("Intro"), 3, true);
    EA408DrawSoundTime(QStringLiteral("00:03:25"), 3);
    EXPECT_EQ(queued.take(), (QVector<QByteArray>{esc("O1,3"), esc("B"), "3:Intro" + blanks(14),
                                                  esc("N"), esc("O22,3"), "03:25"}));
    const lr2sim::Screen &s = queued.screen;
    for (int x = 1; x <= 21; ++x)
        EXPECT_TRUE(s.cell(x, 3).blink && !s.cell(x, 3).inverse) << x;
    EXPECT_EQ(s.text(3, 22, 26), "03:25");
    for (int x = 22; x <= 26; ++x)
        EXPECT_FALSE(s.cell(x, 3).blink) << x;

    const struct
    {
        const char *time;
        QByteArray shown;
    } times[] = {{"03:25", "03:25"}, {"1:05", "1:05"}, {"--:--", "--:--"}, {"123:45:06", "45:06"}};
    // Each shown time is the last five characters of its input; "1:05" is shorter and passes
    // whole.
    for (const auto &t : times) {
        EA408DrawSoundTime(QString::fromLatin1(t.time), 5);
        EXPECT_EQ(queued.take(), (QVector<QByteArray>{esc("O22,5"), t.shown})) << t.time;
    }
    // An empty entry would end the send queue.
    EA408DrawSoundTime(QString(), 5);
    EXPECT_TRUE(queued.take().isEmpty());
}

// On screens other than 0 and 1, none of these calls queues anything or changes the screen number.
TEST_F(Lr2Screen, LinesTimesAndPresetsDrawOnlyOnTheMainScreen)
{
    sounds(0, {QStringLiteral("one")});
    presets({QStringLiteral("Act 1")}, 0);
    queued.take();
    for (const int screen : {2, 3, 7, 8, 9}) {
        lr2::EA408Display().EA408Screen = screen;
        EA408DrawSoundLine(QStringLiteral("one"), 1, false);
        EA408DrawSoundTime(QStringLiteral("00:01"), 1);
        EA4080DrawSceneList();
        emit showEvents().channelSoundSet(0);
        EXPECT_TRUE(queued.take().isEmpty()) << screen;
        EXPECT_EQ(lr2::EA408Display().EA408Screen, screen);
    }
    for (const int screen : {0, 1}) {
        lr2::EA408Display().EA408Screen = screen;
        emit showEvents().channelSoundSet(0);
        queued.take();
        EXPECT_EQ(queued.screen.text(1, 1, 26), "1:one" + blanks(16) + "00:01") << screen;
    }
    // A channel past the eighth never reaches the panel.
    emit showEvents().channelSoundSet(8);
    EXPECT_TRUE(queued.take().isEmpty());
}

// The sound list is for channel index 1 and is numbered "2" in its frame. Its first name sits on
// the selection row 4 with two blank rows above it.
TEST_F(Lr2Screen, TheSoundListShowsItsWindowInTheLr1LettersAndFrameBytesGoAsTheyAre)
{
    sounds(1, {QStringLiteral("A§B"), QStringLiteral("two"), QStringLiteral("three"),
               QStringLiteral("four"), QStringLiteral("five")});
    EA408Display().EA408SoundListChannel = 2;
    lr2::EA408Display().EA408Screen = kSoundListScreen;
    EA408DrawSoundListFrame();
    EA408DrawSoundList(1);
    const QByteArray bytes = queued.takeBytes();
    EXPECT_FALSE(bytes.contains('\x8E'));   // a frame's line is no "Ä"
    const lr2sim::Screen &s = queued.screen;
    EXPECT_EQ(s.text(1, 1, 26),
              " \xDA" + QByteArray(5, '\xC4') + " Sound List " + QByteArray(6, '\xC4') + "\xBF");
    EXPECT_EQ(s.text(8, 1, 25), " \xC0" + QByteArray(23, '\xC4'));
    EXPECT_EQ(s.text(2, 1, 2), "2\xB4");
    EXPECT_EQ(s.text(2, 3, 25), blanks(23));
    EXPECT_EQ(s.text(3, 3, 25), blanks(23));
    // The name's sign goes through the LR-1 substitute, as the first test showed for that
    // converter.
    EXPECT_EQ(s.text(4, 3, 25), "A$B" + blanks(20));
    // The inverse bar covers columns 3 to 25 and stops before the frame column.
    EXPECT_TRUE(s.cell(3, 4).inverse && s.cell(25, 4).inverse && !s.cell(26, 4).inverse);
    EXPECT_EQ(s.text(7, 3, 25), "four" + blanks(19));
    EXPECT_EQ(s.text(1, 26, 26), "\xBF");
    EXPECT_EQ(s.text(8, 26, 26), "\x1F");   // "five" lies below
    EXPECT_TRUE(EA408Display().EA408SoundListFrameDrawn);

    // The next channel: only the marks and the rows change, and the old mark goes.
    EA408Display().EA408SoundListMarkedChannel = 2;
    EA408Display().EA408SoundListChannel = 1;
    EA408DrawSoundListFrame();
    // Redrawing the frame for another channel queues only these three entries: the old mark is
    // cleared, then the new number and mark are written.
    const QVector<QByteArray> entries = queued.take();
    EXPECT_EQ(entries, (QVector<QByteArray>{esc("O1,2") + " \xB3", esc("O1,1") + "1",
                                            esc("O2,1") + "\xC2"}));
}

// The preset column spans columns 27 to 40, and its text field is columns 28 to 39 (12 wide).
TEST_F(Lr2Screen, ThePresetColumnShowsSixPresetsAroundTheSelectedOne)
{
    EA408DrawPresetListFrame(true);
    EA408RedrawScreen();
    queued.take();
    const lr2sim::Screen &s = queued.screen;
    // No presets: an inverted blank row and the corners.
    EXPECT_EQ(s.text(4, 28, 39), blanks(12));
    for (int x = 28; x <= 39; ++x)
        EXPECT_TRUE(s.cell(x, 4).inverse) << x;
    EXPECT_EQ(s.text(1, 27, 40), "\xDA Preset List\xBF");
    EXPECT_EQ(s.text(8, 27, 40), "\xC0" + QByteArray(12, '\xC4') + "\xD9");
    // Channels without a sound say so.
    EXPECT_EQ(s.text(1, 1, 26), "1:*FILE LOAD ERROR*  --:--");

    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("  Scene %1  ").arg(i);
    names[5] = QStringLiteral("A very long preset name");
    // Names are trimmed of spaces. Selected index 5 lands on row 4, so rows 2 to 7 show indices 3
    // to 8 ("Scene 4" to "Scene 9"). The long name is cut to 11 letters plus "~".
    presets(names, 5);
    EA4080DrawSceneList();
    queued.take();
    EXPECT_EQ(s.text(2, 28, 39), "Scene 4" + blanks(5));
    EXPECT_EQ(s.text(4, 28, 39), "A very long~");
    EXPECT_TRUE(s.cell(28, 4).inverse && !s.cell(28, 5).inverse && !s.cell(40, 4).inverse);
    EXPECT_EQ(s.text(7, 28, 39), "Scene 9" + blanks(5));
    // Column 40 gets marks at the top and bottom because presets lie both above and below the
    // window.
    EXPECT_EQ(s.text(1, 40, 40), "\x1E");
    EXPECT_EQ(s.text(8, 40, 40), "\x1F");
    EXPECT_EQ(s.text(3, 40, 40), "\xB3");
}

// Clicking the checkbox toggles the LR2QuickSelect flag. Clearing it also sets
// EA408QuickSoundSelect to 0 and redraws the marked row.
TEST_F(Lr2Screen, TheQuickSelectBoxIsTheLr2RemotesAndClearingItTakesTheMarkAway)
{
    sounds(4, {QStringLiteral("five")});
    Options *options = optionsDialog();
    auto *frame = options->findChild<QGroupBox *>(QStringLiteral("frmLR2"));
    auto *box = options->findChild<QCheckBox *>(QStringLiteral("chkEA408QuickSoundSelect"));
    ASSERT_TRUE(frame && box);
    EXPECT_TRUE(frame->isEnabled());
    options->show();
    // Only the RS232 remote frame is left visible so the box can be clicked.
    options->HideAllOptionFrames();
    options->frmOptionsRS232Remote->setVisible(true);
    // Clicks near the box's left edge, halfway down its height.
    const auto click = [box] {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    };
    click();
    EXPECT_TRUE(settingsStore().flag(SettingKey::LR2QuickSelect));

    // The mark on row 5, its channel playing: the row gets a blinking ":" back.
    EA408Display().EA408QuickSoundSelect = 5;
    EA408DrawPlayMarks();
    playButtonMouseDown(4, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(4));
    queued.take();
    EXPECT_EQ(queued.screen.text(5, 2, 2), "\x10");
    click();
    EXPECT_FALSE(settingsStore().flag(SettingKey::LR2QuickSelect));
    EXPECT_EQ(EA408Display().EA408QuickSoundSelect, 0);
    // Channel 4 plays on row 5, so its column 2 gets back a blinking ":" in place of the mark.
    EXPECT_EQ(queued.take(), (QVector<QByteArray>{esc("O2,5"), esc("B"), ":", esc("N")}));
    EXPECT_EQ(queued.screen.text(5, 2, 2), ":");
    EXPECT_TRUE(queued.screen.cell(2, 5).blink);

    // With the "User" mode set, the LR-2 frame becomes disabled.
    settingsStore().setText(SettingKey::ComMode, QStringLiteral("User"));
    EXPECT_FALSE(frame->isEnabled());
    unloadOptions();
}

} // namespace
