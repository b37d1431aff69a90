/*
 * Simulated mouse presses and releases on the overview grid's cells are checked against the
 * engine's channel state, the main window's mode boxes and the grid's pressed picture. The fixture
 * shows the overview and loads one sound on each of two channels, so channel 9 stays empty. The
 * transport test runs a table of cases on one channel and checks twice per case: while the button
 * is still held and after it is released. Each check comes after some engine time has passed
 * through loudness, so that starts and stops have taken effect.
 */
#include "OverviewClickFixture.h"

#include "core/ChannelModel.h"
#include "views/ColumnFitter.h"

#include "core/OverviewLayoutState.h"
#include "core/Options.h"

#include <QTreeWidget>

// What a press and its release on each transport cell do, by the channel's state before.
TEST_F(OverviewClick, TransportCellsActByTheChannelsStateAndLookPressedUntilTheRelease)
{
    enum class Before { Stopped, Playing, Paused };
    // Each case gives the play modes to set, the channel's state before the press, and the
    // expected playing state while held and after release; pausedAfter is needed because paused
    // and stopped both read as not playing.
    struct Case
    {
        const char *name;
        int column;
        Before before;
        bool restart;
        bool hold;
        bool playingWhileHeld;
        bool playingAfter;
        bool pausedAfter;
    };
    const Case cases[] = {
        {"PLAY starts", OverviewColPlayButton, Before::Stopped, false, false, true, true, false},
        {"PLAY in hold mode plays only while held", OverviewColPlayButton, Before::Stopped,
         false, true, true, false, false},
        {"PAUSE pauses a playing channel", OverviewColPauseButton, Before::Playing, false, false,
         false, false, true},
        {"PAUSE leaves a paused channel", OverviewColPauseButton, Before::Paused, false, false,
         false, false, true},
        {"PAUSE leaves a stopped channel", OverviewColPauseButton, Before::Stopped, false,
         false, false, false, false},
        {"STOP ends a paused channel", OverviewColStopButton, Before::Paused, false, false, false,
         false, false},
        {"STOP ends a playing channel", OverviewColStopButton, Before::Playing, false, false,
         false, false, false},
        {"STOP on a stopped channel", OverviewColStopButton, Before::Stopped, false, false,
         false, false, false},
        {"STOP on a stopped channel in restart mode", OverviewColStopButton, Before::Stopped,
         true, false, false, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Every case resets the channel and sets both modes explicitly, so a playing, paused or
        // hold state left by one case cannot carry into the next.
        SoundStopAndRewind(kChannel);
        setPlayMode(kChannel, PlayMode::Restart, k.restart);
        setPlayMode(kChannel, PlayMode::Hold, k.hold);
        // A paused channel is reached by playing first and then pausing, because the table itself
        // expects a pause on a stopped channel to leave it stopped.
        if (k.before != Before::Stopped)
            startPlaying(kChannel);
        if (k.before == Before::Paused) {
            SoundPause(kChannel);
            ASSERT_TRUE(LMA__Channel_IsPaused(kChannel));
        }
        if (k.before == Before::Stopped) {
            ASSERT_FALSE(playing(kChannel));
        }

        press(kChannel, k.column);
        // Lets the engine run for kRate / 2 before the checks, so a start or a stop caused by the
        // press has taken effect.
        loudness(kRate / 2);
        EXPECT_TRUE(pressedLook(kChannel, k.column));
        EXPECT_EQ(playing(kChannel), k.playingWhileHeld);
        // Even the PAUSE cell must leave the channel's pause mode flag off: the cell acts on the
        // transport and not on the mode.
        EXPECT_FALSE(channelModel().modes[kChannel].pause);
        // Any press on a cell also makes that channel the current one.
        EXPECT_EQ(globals().CurrentChannel, kChannel);

        release(kChannel, k.column);
        loudness(kRate / 2);
        EXPECT_FALSE(pressedLook(kChannel, k.column));
        EXPECT_EQ(playing(kChannel), k.playingAfter);
        EXPECT_EQ(LMA__Channel_IsPaused(kChannel), k.pausedAfter);
    }
}

TEST_F(OverviewClick, TheReleaseEndsThePressedCellWhereverThePointerWent)
{
    setPlayMode(kChannel, PlayMode::Hold, true);
    // A y of -4 lies above the viewport, so this release happens over the header row and outside
    // every cell.
    const QPoint elsewhere[] = {cellCentre(kOther, OverviewColSound),
                                // Above the cells, over the header row.
                                QPoint(cellCentre(kChannel, OverviewColPlayButton).x(), -4)};
    for (const QPoint &at : elsewhere) {
        press(kChannel, OverviewColPlayButton);
        loudness(kRate / 10);
        ASSERT_TRUE(playing(kChannel));
        release(at);
        loudness(kRate / 2);
        EXPECT_FALSE(pressedLook(kChannel, OverviewColPlayButton));
        EXPECT_FALSE(playing(kChannel));
        EXPECT_FALSE(playing(kOther));
        // clickedRow keeps the pressed row counted from one, so channel 2 reads 3 even though the
        // release was elsewhere.
        EXPECT_EQ(overview().clickedRow(), kChannel + 1);
    }
}

TEST_F(OverviewClick, ARightPressOrAnUnloadedRowOnlySelectsTheChannel)
{
    // The right button selects the channel but neither starts it nor gives the cell its pressed
    // look.
    press(kChannel, OverviewColPlayButton, Qt::RightButton);
    release(kChannel, OverviewColPlayButton);
    EXPECT_EQ(globals().CurrentChannel, kChannel);
    EXPECT_FALSE(playing(kChannel));
    EXPECT_FALSE(pressedLook(kChannel, OverviewColPlayButton));

    // Setup loads sounds only on channels 2 and 5, so channel 9 has none.
    constexpr int empty = 9;
    ASSERT_FALSE(channelModel().ChannelLoaded[empty]);
    press(empty, OverviewColRestart);
    release(empty, OverviewColRestart);
    EXPECT_EQ(globals().CurrentChannel, empty);
    EXPECT_FALSE(channelModel().modes[empty].restart);
}

TEST_F(OverviewClick, AModeCellTogglesTheMainWindowsBoxEachPress)
{
    QCheckBox *box = control<QCheckBox>(QStringLiteral("chkLoopMode_%1").arg(kChannel));
    // Two presses in turn: the first turns loop on and the second turns it off, and the box and
    // the grid's "x" follow each time.
    for (bool expected : {true, false}) {
        press(kChannel, OverviewColLoop);
        release(kChannel, OverviewColLoop);
        EXPECT_EQ(channelModel().modes[kChannel].loop, expected);
        EXPECT_EQ(box->isChecked(), expected);
        // gridText takes grid coordinates: the row is channel plus one, and the column is Loop's
        // current place read from OverviewCol, so the check holds wherever Loop sits.
        EXPECT_EQ(gridText(kChannel + 1, int(overviewLayoutState().OverviewCol[OverviewColLoop])),
                  expected ? "x" : "");
    }
}

TEST_F(OverviewClick, AMovedColumnKeepsItsAction)
{
    // Moves Play to grid place 1; press still names the logical column, so the action must follow
    // the column and not its position.
    dragHeader(overview(), int(overviewLayoutState().OverviewCol[OverviewColPlayButton]), 1);
    ASSERT_EQ(headerAt(*views, 1), overview::headerText(OverviewColPlayButton));
    press(kChannel, OverviewColPlayButton);
    loudness(kRate / 10);
    EXPECT_TRUE(playing(kChannel));
    release(kChannel, OverviewColPlayButton);
}

TEST_F(OverviewClick, AGpioCellOpensTheSettingsAtTheGpioPage)
{
    // The section is shown first because a hidden column has no cell to press.
    overview().grid()->horizontalHeader()->showSection(OverviewColGPILine);
    press(kChannel, OverviewColGPILine);
    release(kChannel, OverviewColGPILine);
    Options *options = loadedOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->visiblePage(), options->frmOptionsGPIO);
    ASSERT_NE(options->treOptions->currentItem(), nullptr);
    EXPECT_EQ(options->treOptions->currentItem()->data(0, Qt::UserRole).toString(), "GPIO");
}

TEST_F(OverviewClick, AColumnDraggedNarrowerThanTheLeastWidthSnapsBack)
{
    // Autosize is turned off so it cannot redo the width; the 3-pixel resize must be raised to
    // ColumnFitter::minimumWidth().
    overview().setAutoSizeColumns(false);
    QHeaderView *top = overview().grid()->horizontalHeader();
    top->resizeSection(OverviewColSound, 3);
    EXPECT_EQ(top->sectionSize(OverviewColSound), ColumnFitter::minimumWidth());
}
