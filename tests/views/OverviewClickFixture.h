#pragma once

#include "OverviewRoadFixture.h"

#include "core/ChannelModel.h"
#include "core/Options.h"

#include <QHeaderView>
#include <QTableView>

// The operator's mouse on the overview's cells, over the main window and the engine on the
// offline device.
class OverviewClick : public OverviewRoad
{
protected:
    void SetUp() override
    {
        OverviewRoad::SetUp();
        form->show();
        views->showOverview();
        for (int c : {kChannel, kOther}) {
            setRows(c, {sound(QStringLiteral("Rain %1.wav").arg(c))});
            pick(c, 0);
        }
        ASSERT_TRUE(channelModel().ChannelLoaded[kChannel]);
    }
    void TearDown() override
    {
        unloadOptions();
        OverviewRoad::TearDown();
    }

    OVForm &overview() { return views->overviewWindow(); }
    QWidget *cells() { return overview().grid()->viewport(); }
    // The centre of a channel's cell in a logical column, scrolled into view.
    QPoint cellCentre(int channel, int column)
    {
        QTableView *grid = overview().grid();
        const QModelIndex at = grid->model()->index(channel, column);
        grid->scrollTo(at);
        return grid->visualRect(at).center();
    }
    void press(int channel, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(cells(), button, {}, cellCentre(channel, column));
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(cells(), button, {}, at);
    }
    void release(int channel, int column) { release(cellCentre(channel, column)); }
    bool pressedLook(int channel, int column)
    {
        return views->overviewModel().picture(channel, column) ==
               OverviewModel::Picture::Pressed;
    }
    bool playing(int c) { return LMA__Channel_IsPlaying(c); }
    // Starts a channel from its strip and lets a little of it play.
    void startPlaying(int c)
    {
        PlayButtonDown(c);
        loudness(kRate / 10);
        ASSERT_TRUE(playing(c));
    }

    static constexpr int kChannel = 2;
    static constexpr int kOther = 5;
};
