/*
 * Two end-to-end tests drive the main window, engine and views together through the OverviewRoad
 * fixture. One loads a sound into channel index 2 and follows its grid row through loading,
 * playing and a column drag. The other fills every column of row 1 and checks that each cell's
 * text fits its drawn column width. Both open the overview with the main window's cmdOverview
 * button, so the window checked is the one the views own.
 */
#include "OverviewRoadFixture.h"
#include "core/ChannelModel.h"
#include "core/OverviewLayoutState.h"
#include "language/LanguageLayer.h"

#include <QApplication>
#include <QTableView>

TEST_F(OverviewRoad, ASoundInChannelThreeFillsRowThreeAndPlayingCountsItsPosition)
{
    form->show();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOverview")), Qt::LeftButton);
    OVForm &overview = views->overviewWindow();
    ASSERT_TRUE(overview.isVisible());
    // resetOrder gives the default column order; headerAt counts grid positions from 1, hence k +
    // 1.
    const auto &order = overview::resetOrder();
    for (int k = 0; k < kOverviewColumns; ++k)
        EXPECT_EQ(headerAt(*views, k + 1), overview::headerText(order[k]));
    // One row per channel, 32 in all.
    EXPECT_EQ(overview.grid()->model()->rowCount(), 32);

    // Channel index 2 is grid row 3, because gridText subtracts one from the row it is given.
    constexpr int c = 2;
    setRows(c, {sound(QStringLiteral("Door Bell.wav"))});
    pick(c, 0);
    ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    const int soundColumn = int(overviewLayoutState().OverviewCol[OverviewColSound]);
    // The Sound cell shows the name without its .wav extension.
    EXPECT_EQ(gridText(3, soundColumn), "Door Bell");
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColDuration])), "00:00:02");
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColPlayButton])), "4");

    QPushButton *play = control<QPushButton>(QStringLiteral("cmdPlay_2"));
    QTest::mousePress(play, Qt::LeftButton);
    QTest::mouseRelease(play, Qt::LeftButton);
    ASSERT_TRUE(LMA__Channel_IsPlaying(c));
    loudness(kRate);
    clock->tick();
    // One second of frames has played out of a two-second sound, so the position reads 00:00:01
    // and the bar stands at 50, that is 1 of 2 seconds.
    EXPECT_EQ(gridText(3, int(overviewLayoutState().OverviewCol[OverviewColPosition])), "00:00:01");
    EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 50);
    EXPECT_TRUE(views->overviewModel().stateColour(c).isValid());

    // After "Loop" is dragged to second place, the main window's loop box writes under it.
    dragHeader(overview, int(overviewLayoutState().OverviewCol[OverviewColLoop]), 2);
    // OverviewCol holds each column's grid position, so after the drag the loop entry is 2, and
    // gridText(3, 2) maps it back through logicalColumnAt.
    ASSERT_EQ(headerAt(*views, 2), "Loop");
    ASSERT_EQ(overviewLayoutState().OverviewCol[OverviewColLoop], 2);
    QCheckBox *loop = control<QCheckBox>(QStringLiteral("chkLoopMode_2"));
    QTest::mouseClick(loop, Qt::LeftButton, {}, QPoint(6, loop->height() / 2));
    ASSERT_TRUE(loop->isChecked());
    // "x" marks a set flag, as the Loop and Autostart cells do elsewhere.
    EXPECT_EQ(gridText(3, 2), "x");
}

TEST_F(OverviewRoad, EveryCellsTextFitsItsColumnOnCommonScreensInBothLanguages)
{
    form->show();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOverview")), Qt::LeftButton);
    OVForm &overview = views->overviewWindow();
    QTableView *grid = overview.grid();
    // A 30-second sound playing on channel 1 with every column written, the rest empty.
    TriggerTables &t = globals().triggers;
    // Channel index 0 is row 1; the trigger tables are written directly so that each trigger
    // column has text to measure.
    t.MidiInEnabled[0] = t.MidiOutEnabled[0] = true;
    t.MidiInNote[0] = 61;
    t.MidiOutNote[0] = 127;
    t.MidiInChannel[0] = t.MidiOutChannel[0] = 16;
    t.MTCStartCue[0] = 2'000'000;
    t.MTCStopCue[0] = 2'100'000;
    settingsStore().setText(SettingKey::Port1Direction, QStringLiteral("IN"));
    for (int line : {1, 2, 3, 4, 5, 6, 7, 8})
        t.LineFunctionNo[line] = 1;
    channelModel().info[0].text = QStringLiteral("Thunder over the bay");
    channelModel().modes[0].loop = true;
    channelModel().ChannelPlayGroup[0] = 8;
    setRows(0, {sound(QStringLiteral("Thunder and heavy rain.wav"), 30 * kRate)});
    pick(0, 0);
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);
    // Three seconds of start offset give the offset cell a nonzero time.
    channelModel().ChannelStartOffset[0] = 3 * kRate;
    QPushButton *play = control<QPushButton>(QStringLiteral("cmdPlay_0"));
    QTest::mousePress(play, Qt::LeftButton);
    QTest::mouseRelease(play, Qt::LeftButton);
    loudness(2 * kRate);

    for (const char *language : {"english", "deutsch"}) {
        globals().Language = QLatin1String(language);
        languageLayer().SetLanguageCaptions();
        for (int screenWidth : {1024, 1280, 1920}) {
            SCOPED_TRACE(testing::Message() << language << " " << screenWidth);
            // applyDefaults lays the columns out for this screen width; the row is then refilled
            // and the clock ticked, so the cells hold this language's texts and fonts before they
            // are measured.
            overview.applyDefaults(screenWidth);
            views->OverviewFillRow(1);
            clock->tick();
            QApplication::processEvents();
            for (int column = 0; column < kOverviewColumns; ++column) {
                const QModelIndex cell = grid->model()->index(0, column);
                const QString text = cell.data(Qt::DisplayRole).toString();
                // Empty cells have nothing to fit, and button columns are left out of the check.
                if (text.isEmpty() || overview::isButtonColumn(column))
                    continue;
                // A cell may carry its own font through FontRole; otherwise it is measured with
                // the grid's font.
                const QVariant own = cell.data(Qt::FontRole);
                const QFontMetrics metrics(own.isValid() ? own.value<QFont>() : grid->font(),
                                           grid->viewport());
                // A pixel of air on each side of the text, inside the cell as it is drawn.
                EXPECT_LE(metrics.horizontalAdvance(text) + 2, grid->visualRect(cell).width())
                    << qPrintable(overview::headerText(column)) << " \"" << qPrintable(text)
                    << "\"";
            }
        }
    }
    // English is restored so that later tests see the English captions.
    globals().Language = QStringLiteral("english");
    languageLayer().SetLanguageCaptions();
}
