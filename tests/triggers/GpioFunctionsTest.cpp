#include "GpioFixture.h"

#include "audio/GlobalTransport.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "triggers/GpioBlock.h"

// Input functions 1 to 32 press the channel's play trigger; a release calls only PlayButtonUp.
TEST_F(GpioTest, AChannelInputPlaysAndItsReleaseOnlyLetsGoOfThatChannel)
{
    // Channels 20 and 21 share a play group and play while held.
    load(19, "/s/a.wav");
    load(20, "/s/b.wav");
    for (int c : {19, 20}) {
        modes(c).hold = true;
        channelModel().ChannelPlayGroup[c] = 1;
    }
    directions("IN", "OFF", "OFF");
    assign(4, 20);   // "PLAY/STOP Channel 20"
    switchOn();
    press(4);
    tick();
    EXPECT_EQ(state(19), audiolib::PlayState::Playing);
    EXPECT_EQ(state(20), audiolib::PlayState::Playing);   // its group started with it
    press(4, false);
    tick();
    EXPECT_NE(state(19), audiolib::PlayState::Playing);   // released: held mode stops
    // No group release: the other member plays on.
    EXPECT_EQ(state(20), audiolib::PlayState::Playing);
}

// A line's function number names the channel it plays: 1 the first, 32 the last; a number
// that names no channel and no other function plays nothing, and its release lets go of nothing.
TEST_F(GpioTest, OnlyFunctionsOneToThirtyTwoPlayAChannel)
{
    const struct
    {
        int function;
        int channel;   // -1 none
    } cases[] = {{1, 0}, {32, 31}, {0, -1}, {46, -1}, {-1, -1}, {100000, -1}};
    for (int channel : {0, 30, 31})
        load(channel, QStringLiteral("/s/%1.wav").arg(channel));
    // Held: the release stops them, so each case starts from silence.
    modes(0).hold = modes(31).hold = true;
    directions("IN", "OFF", "OFF");
    switchOn();
    for (const auto &c : cases) {
        assign(4, c.function);
        press(4);
        tick();
        for (int channel : {0, 30, 31}) {
            EXPECT_EQ(state(channel) == audiolib::PlayState::Playing, channel == c.channel)
                << c.function << " " << channel;
        }
        press(4, false);
        tick();
        for (int channel : {0, 30, 31})
            EXPECT_NE(state(channel), audiolib::PlayState::Playing) << c.function << " " << channel;
    }
}

TEST_F(GpioTest, StopAllStopsEveryChannelAsTheOperatorWould)
{
    loadList(0, 2);
    loadList(1, 2);
    modes(0).jump = true;
    modes(0).autostart = true;
    PlayButtonDown(0);
    PlayButtonDown(1);
    transportFlags().UserStopRequested = false;
    GPIExecuteFunction(33);
    EXPECT_NE(state(0), audiolib::PlayState::Playing);
    EXPECT_NE(state(1), audiolib::PlayState::Playing);
    EXPECT_TRUE(transportFlags().UserStopRequested);
    EXPECT_NE(state(0), audiolib::PlayState::Playing);
}

// Selecting channels and sounds; the global transport on the channels in roll-back mode.
TEST_F(GpioTest, SelectionFunctionsWrapOrStopAtTheEnds)
{
    struct Case
    {
        const char *name;
        int function;
        int currentChannel;
        int rows;         // of the current channel's list
        int listIndex;
        QStringList calls;
        int listIndexAfter;
    };
    const Case cases[] = {
        {"next channel after 32 is 1", 42, 31, 0, -1, {"select 1"}, -1},
        {"next channel", 42, 4, 0, -1, {"select 6"}, -1},
        {"previous channel before 1 is 32", 43, 0, 0, -1, {"select 32"}, -1},
        {"previous channel without one", 43, -1, 0, -1, {}, -1},
        {"next sound", 44, 2, 3, 0, {"list 2", "click 2"}, 1},
        {"next sound on the last does nothing", 44, 2, 3, 2, {}, 2},
        {"next sound without a selection takes the first", 44, 2, 3, -1,
         {"list 2", "click 2"}, 0},
        {"previous sound", 45, 2, 3, 2, {"list 2", "click 2"}, 1},
        {"previous sound without a selection", 45, 2, 3, -1, {}, -1},
        {"an empty list is left alone", 44, 2, 0, -1, {}, -1},
        {"next sound without a channel", 44, -1, 0, -1, {}, -1},
        {"a number without a function", 46, 2, 3, 1, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        resetChannelModel();
        globals().CurrentChannel = c.currentChannel;
        if (c.currentChannel >= 0) {
            SoundList &list = channelModel().lstSoundlist[c.currentChannel];
            for (int r = 0; r < c.rows; ++r)
                list.rows.push_back({QString("/s/%1.wav").arg(r), QString::number(r), false});
            list.ListIndex = c.listIndex;
        }
        GPIExecuteFunction(c.function);
        EXPECT_EQ(window.calls, c.calls);
        if (c.currentChannel >= 0) {
            EXPECT_EQ(channelModel().lstSoundlist[c.currentChannel].ListIndex, c.listIndexAfter);
        }
    }
}

TEST_F(GpioTest, GlobalTransportFunctionsActOnlyOnRollbackChannels)
{
    load(0, "/s/a.wav");
    load(1, "/s/b.wav");
    PlayButtonDown(0);
    PlayButtonDown(1);
    // No channel in roll-back mode: pause, roll and continue leave both playing.
    for (int f : {37, 38, 39, 40, 41})
        GPIExecuteFunction(f);
    EXPECT_EQ(state(0), audiolib::PlayState::Playing);
    EXPECT_EQ(state(1), audiolib::PlayState::Playing);

    modes(1).rollback = true;
    GPIExecuteFunction(37);   // "Pause Preset"
    EXPECT_EQ(state(0), audiolib::PlayState::Playing);
    EXPECT_EQ(state(1), audiolib::PlayState::Paused);
    GPIExecuteFunction(40);   // "Continue"
    EXPECT_EQ(state(1), audiolib::PlayState::Playing);

    settingsStore().setNumber(SettingKey::SceneRollbackTime, 5);
    globalPositions().ChannelPlayPosition[1] = 12;
    GPIExecuteFunction(38);   // "Rollback Preset": 12 s back by 5
    EXPECT_EQ(globalPositions().ChannelPlayPosition[1], 7);
    EXPECT_EQ(frames(1), 7 * 44100);
    GPIExecuteFunction(39);   // "Roll FWD Preset"
    EXPECT_EQ(globalPositions().ChannelPlayPosition[1], 12);
    GPIExecuteFunction(37);
    GPIExecuteFunction(41);   // "Repeat": from the repeat position the roll left
    EXPECT_EQ(state(1), audiolib::PlayState::Playing);
    EXPECT_EQ(frames(1), 12 * 44100);
}

// Outputs follow their channel through the transport, pulses end by themselves.
TEST_F(GpioTest, AChannelOutputFollowsItsChannelAndItsPulse)
{
    load(4, "/s/five.wav");
    directions("OFF", "OUT", "OFF");
    assign(10, 5, 1, 2000);   // "PLAY/STOP Channel 5", 2 s
    assign(11, 5, 0);         // the same channel, inverted, held
    switchOn();
    EXPECT_EQ(sim().outputByte(2), 0b0000'0100);

    PlayButtonDown(4);
    EXPECT_EQ(sim().outputByte(2), 0b0000'0010);
    tick(39);
    EXPECT_TRUE(sim().output(10));
    tick();                                           // 2 s: off though the sound plays on
    EXPECT_FALSE(sim().output(10));
    EXPECT_FALSE(sim().output(11));
    EXPECT_EQ(state(4), audiolib::PlayState::Playing);

    // Started again and stopped early: off at the stop.
    SoundStop(4);
    EXPECT_TRUE(sim().output(11));
    PlayButtonDown(4);
    tick(10);
    EXPECT_TRUE(sim().output(10));
    SoundStop(4);
    EXPECT_FALSE(sim().output(10));
    EXPECT_TRUE(sim().output(11));
}

TEST_F(GpioTest, KeypadKeysToggleTheirOutputsAndFunctionZeroIsOff)
{
    directions("OUT", "OFF", "OFF");
    assign(1, 35);   // "X-Keys F3"
    assign(5, 35);
    assign(6, 34);
    assign(7, 0);
    switchOn();
    SetGPOByFunction(35, table().GPOOn);
    EXPECT_EQ(sim().outputByte(1), 0b0001'0001);
    SetGPOByFunction(35, table().GPOOff);
    EXPECT_EQ(sim().outputByte(1), 0);
    switchOff();
    SetGPOByFunction(35, table().GPOOn);   // switched off: nothing happens
    EXPECT_EQ(sim().outputByte(1), 0);
    EXPECT_FALSE(table().GPOActive[1]);
}

TEST_F(GpioTest, TheOverviewListsEachChannelsLinesInOrder)
{
    directions("IN", "OUT", "OFF");
    assign(3, 2);
    assign(7, 2);
    assign(12, 2);
    assign(9, 31);
    assign(17, 2);   // a port that is off is not listed
    GPIOShowLinesInOverview();
    EXPECT_EQ(views.cells.value({1, OverviewColGPILine}), " 3 7");
    EXPECT_EQ(views.cells.value({1, OverviewColGPOLine}), " 12");
    EXPECT_EQ(views.cells.value({30, OverviewColGPOLine}), " 9");
    EXPECT_EQ(views.cells.value({0, OverviewColGPILine}), "");
    EXPECT_TRUE(views.cells.contains({31, OverviewColGPOLine}));
}
