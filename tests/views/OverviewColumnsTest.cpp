/*
 * Tests of the overview grid's columns: the grid font size chosen for a screen width, resetting a
 * scrambled column order, dragging a header, and the fonts of the header, the transport cells and
 * the group lists. OverviewCol maps each logical column to its grid place, counted from 1, and
 * each test checks that this map and the visible header agree.
 */
#include "ViewsFixture.h"
#include "core/OverviewLayoutState.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

TEST(OverviewColumns, GridFontSizeFollowsTheScreenWidth)
{
    // Read from the table: below 600 gives 18, 600 to 1023 gives 8, 1024 to 1151 gives 11, 1152 to
    // 1279 gives 14, 1280 gives 16 and above 1280 gives 18; most bounds are tested from both
    // sides.
    const std::pair<int, int> cases[] = {{599, 18},  {600, 8},   {799, 8},   {800, 8},
                                         {1023, 8},  {1024, 11}, {1151, 11}, {1152, 14},
                                         {1279, 14}, {1280, 16}, {1281, 18}, {1600, 18}};
    for (const auto &[width, points] : cases)
        EXPECT_EQ(overview::gridFontSize(width), points) << width;
}

TEST_F(ViewsTest, ResetFromAScrambledOrderGivesTheResetOrder)
{
    OVForm &form = views->overviewWindow();
    // Scramble: a few moves, one column hidden, autosize off.
    form.moveColumn(3, 27);
    form.moveColumn(30, 1);
    form.moveColumn(12, 5);
    form.setAutoSizeColumns(false);
    QHeaderView *top = form.grid()->horizontalHeader();
    top->setSectionHidden(OverviewColPan, true);

    // The reset restores the order and turns autosize back on, but the test expects the hidden Pan
    // column to stay hidden and section 0 to stay Fixed.
    form.ResetOverviewColumns();

    const auto &order = overview::resetOrder();
    // Grid place k + 1 must hold order[k], and OverviewCol must record that same place.
    for (int k = 0; k < kOverviewColumns; ++k) {
        EXPECT_EQ(headerAt(k + 1), overview::headerText(order[k])) << k + 1;
        EXPECT_EQ(overviewLayoutState().OverviewCol[order[k]], k + 1)
            << qPrintable(overview::headerText(order[k]));
    }
    EXPECT_EQ(headerAt(1), "Info");
    EXPECT_EQ(headerAt(7), "Sound");
    EXPECT_EQ(headerAt(30), "GPI/O OUT");
    EXPECT_TRUE(top->isSectionHidden(OverviewColPan));
    EXPECT_TRUE(overviewLayoutState().OverviewAutoSizeColumns);
    EXPECT_EQ(top->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(ViewsTest, DraggingVolumeToSecondPlaceShiftsTheColumnsBetween)
{
    OVForm &form = views->overviewWindow();
    form.ResetOverviewColumns();
    const auto before = overviewLayoutState().OverviewCol;
    ASSERT_EQ(before[OverviewColVolume], 18);

    dragHeader(18, 2);

    const auto &after = overviewLayoutState().OverviewCol;
    EXPECT_EQ(after[OverviewColVolume], 2);
    for (int k = 0; k < kOverviewColumns; ++k) {
        if (k == OverviewColVolume)
            continue;
        // Moving Volume from 18 to 2 shifts every column that sat at places 2 to 17 right by one,
        // so a column at 5 goes to 6; columns after 18 keep their places.
        const long expected = before[k] >= 2 && before[k] <= 17 ? before[k] + 1 : before[k];
        EXPECT_EQ(after[k], expected) << qPrintable(overview::headerText(k));
    }
    // The next write lands under the moved header.
    views->setOverviewCell(4, OverviewColVolume, QStringLiteral("-6dB"));
    EXPECT_EQ(gridText(5, 2), "-6dB");
    EXPECT_EQ(headerAt(2), "Volume");
}

TEST_F(ViewsTest, HeaderStaysNinePointsAtAnEighteenPointGrid)
{
    OVForm &form = views->overviewWindow();
    // A 1600-pixel width gives an 18-point grid per the table above, while the header stays at 9
    // points.
    form.applyDefaults(1600);
    EXPECT_EQ(form.grid()->font().pointSize(), 18);
    EXPECT_EQ(form.grid()->font().family(), "Tahoma");
    EXPECT_EQ(form.grid()->horizontalHeader()->font().pointSize(), 9);
    // The transport cells keep their symbol font at the grid's size.
    const QFont play = views->overviewModel().cellFont(0, OverviewColPlayButton);
    EXPECT_EQ(play.family(), "Webdings");
    EXPECT_EQ(play.pointSize(), 18);
    // Both group lists hold "---" followed by 1 to 8, nine items in all.
    for (const char *name : {"ovwPlayGroup", "ovwStopGroup"}) {
        auto *list = form.findChild<QListWidget *>(QLatin1String(name));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 9);
        EXPECT_EQ(list->item(0)->text(), "---");
        EXPECT_EQ(list->item(8)->text(), "8");
    }
}
