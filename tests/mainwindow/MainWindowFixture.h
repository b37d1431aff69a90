#pragma once

#include "audio/LMAEngine.h"
#include "audio/OverviewCells.h"
#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/ViewsSeam.h"
#include "views/Views.h"

#include <QMap>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

// The overview grid as the channel commands write it: (channel, logical column) -> text.
class RecordingViews final : public ViewsSeam
{
public:
    // The cells the views make of what the channel's controls tell.
    RecordingViews()
    {
        followOverviewCells(m_following, cells);
        QObject::connect(&showEvents(), &ShowEvents::channelSettingsChanged, &m_following,
                         [this](int c, ChannelSetting what) {
                             for (const auto &[column, text] : overviewSettingCells(c, what))
                                 cells[{c, column}] = text;
                         });
    }
    void showOverview() override { ++overviewShown; }
    void setOverviewCurrentRow(int channel) override { overviewRow = channel; }
    QString cell(int channel, int column) const { return cells.value({channel, column}); }
    QMap<QPair<int, int>, QString> cells;
    int overviewShown = 0;
    int overviewRow = -1;

private:
    QObject m_following;
};

// A fresh program state for every test, with the overview recorded.
class ChannelStateTest : public ::testing::Test
{
protected:
    ChannelStateTest()
    {
        resetGlobals();
        resetTransportState();
        resetChannelModel();
        resetLMAEngine();
        resetTransportLink();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        seams().install(&views);
    }
    ~ChannelStateTest() override { seams().install(static_cast<ViewsSeam *>(nullptr)); }

    RecordingViews views;
};
