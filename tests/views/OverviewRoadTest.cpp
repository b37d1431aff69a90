#include "OverviewRoadFixture.h"
#include "core/OverviewLayoutState.h"

TEST_F(OverviewRoad, ASoundInChannelThreeFillsRowThreeAndPlayingCountsItsPosition)
{
    form->show();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOverview")), Qt::LeftButton);
    OVForm &overview = views->overviewWindow();
    ASSERT_TRUE(overview.isVisible());
    const auto &order = overview::resetOrder();
    for (int k = 0; k < kOverviewColumns; ++k)
        EXPECT_EQ(headerAt(*views, k + 1), overview::headerText(order[k]));
    EXPECT_EQ(overview.grid()->model()->rowCount(), 32);

    constexpr int c = 2;
    setRows(c, {sound(QStringLiteral("Door Bell.wav"))});
    pick(c, 0);
    ASSERT_TRUE(globals().ChannelLoaded[c]);
    const int soundColumn = int(overviewLayoutState().OverviewCol[OverviewColSound]);
    EXPECT_EQ(gridText(3, soundColumn), "Door Bell");
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColDuration])), "00:00:02");
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColPlayButton])), "4");

    QPushButton *play = control<QPushButton>(QStringLiteral("cmdPlay_2"));
    QTest::mousePress(play, Qt::LeftButton);
    QTest::mouseRelease(play, Qt::LeftButton);
    ASSERT_TRUE(LMA__Channel_IsPlaying(c));
    loudness(kRate);
    form->PlayTimer_Timer();
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColPosition])), "00:00:01");
    EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 50);
    EXPECT_TRUE(views->overviewModel().stateColour(c).isValid());

    // After "Loop" is dragged to second place, the main window's loop box writes under it.
    dragHeader(overview, int(overviewLayoutState().OverviewCol[OverviewColLoop]), 2);
    ASSERT_EQ(headerAt(*views, 2), "Loop");
    ASSERT_EQ(overviewLayoutState().OverviewCol[OverviewColLoop], 2);
    QCheckBox *loop = control<QCheckBox>(QStringLiteral("chkLoopMode_2"));
    QTest::mouseClick(loop, Qt::LeftButton, {}, QPoint(6, loop->height() / 2));
    ASSERT_TRUE(loop->isChecked());
    EXPECT_EQ(gridText(3, 2), "x");
}
