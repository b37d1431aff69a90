/*
 * Checks the channel model's play modes, play and stop groups and stored channel state. It covers
 * which modes a ticked mode switches off, how modes and groups show in the overview row, the 0 to
 * 8 group range and its text form, and exact recall of modes, groups, info and selected row. The
 * helpers build mode sets from lists and compare them flag by flag.
 */
#include "MainWindowFixture.h"
#include "core/ChannelModel.h"

namespace {

// Starts from a default PlayModes and sets each listed flag, so a table entry only names the modes
// that are on.
PlayModes modesOf(std::initializer_list<PlayMode> on)
{
    PlayModes m;
    for (PlayMode mode : on)
        modeFlag(m, mode) = true;
    return m;
}

// Compares all kPlayModeCount flags one by one, so the tests can check a whole mode set with
// EXPECT_TRUE.
bool operator==(const PlayModes &a, const PlayModes &b)
{
    for (int i = 0; i < kPlayModeCount; ++i) {
        if (modeFlag(a, PlayMode(i)) != modeFlag(b, PlayMode(i)))
            return false;
    }
    return true;
}

using M = PlayMode;

} // namespace

TEST_F(ChannelStateTest, SwitchingAModeOnSwitchesOffTheModesItExcludes)
{
    const struct {
        const char *what;
        std::initializer_list<PlayMode> before;
        PlayMode ticked;
        std::initializer_list<PlayMode> after;
    } cases[] = {
        {"restart clears pause, hold and jump", {M::Pause, M::Hold, M::Jump, M::Loop},
         M::Restart, {M::Restart, M::Loop}},
        {"pause clears restart", {M::Restart, M::Autostart}, M::Pause, {M::Pause, M::Autostart}},
        {"jump clears restart", {M::Restart}, M::Jump, {M::Jump}},
        {"hold clears restart and autostart", {M::Restart, M::Autostart, M::Loop}, M::Hold,
         {M::Hold, M::Loop}},
        {"autostart clears hold", {M::Hold, M::Pause}, M::Autostart, {M::Autostart, M::Pause}},
        {"loop excludes nothing", {M::Restart, M::Autostart, M::Rollback}, M::Loop,
         {M::Restart, M::Autostart, M::Rollback, M::Loop}},
        {"rollback excludes nothing", {M::Pause, M::Hold}, M::Rollback,
         {M::Pause, M::Hold, M::Rollback}},
    };
    // Each case overwrites channel 4's modes before ticking, so no case depends on the one before
    // it. SCOPED_TRACE names the case that fails.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        channelModel().modes[4] = modesOf(c.before);
        setPlayMode(4, c.ticked, true);
        EXPECT_TRUE(channelModel().modes[4] == modesOf(c.after));
    }
}

TEST_F(ChannelStateTest, ModeChangesShowInTheOverviewRowOfTheChannel)
{
    for (PlayMode m : {M::Pause, M::Hold, M::Jump})
        setPlayMode(2, m, true);
    // Pause, Hold and Jump do not exclude each other, so all three stay on and Hold shows x.
    EXPECT_EQ(views.cell(2, OverviewColHold), QStringLiteral("x"));

    setPlayMode(2, M::Restart, true);
    EXPECT_EQ(views.cell(2, OverviewColRestart), QStringLiteral("x"));
    // Restart clears all three, which empties their cells, while row 3 stays untouched.
    for (int column : {OverviewColPause, OverviewColHold, OverviewColJump})
        EXPECT_EQ(views.cell(2, column), QString()) << column;
    EXPECT_EQ(views.cell(3, OverviewColRestart), QString());
}

TEST_F(ChannelStateTest, GroupsHoldOnlyNoneToEight)
{
    EXPECT_TRUE(setPlayGroup(5, 8));
    EXPECT_EQ(channelModel().ChannelPlayGroup[5], 8);
    EXPECT_EQ(views.cell(5, OverviewColPlayGroup), QStringLiteral("8"));
    // Both 9 and -1 lie outside 0 to 8. Both calls fail and leave the play group at 8 and the stop
    // group at 0.
    EXPECT_FALSE(setPlayGroup(5, 9));
    EXPECT_FALSE(setStopGroup(5, -1));
    EXPECT_EQ(channelModel().ChannelPlayGroup[5], 8);
    EXPECT_EQ(channelModel().ChannelStopGroup[5], 0);

    EXPECT_TRUE(setPlayGroup(5, 0));
    // Group 0 means none and shows as ---.
    EXPECT_EQ(views.cell(5, OverviewColPlayGroup), QStringLiteral("---"));

    const std::pair<const char *, int> texts[] = {
        {"---", 0}, {"", 0}, {"1", 1}, {"8", 8}, {"3  ", 3}, {"9", -1}, {"12", -1}};
    for (const auto &[text, group] : texts)
        EXPECT_EQ(groupFromText(QLatin1String(text)), group) << text;
}

TEST_F(ChannelStateTest, TouchingOneGroupClearsTheOther)
{
    setStopGroup(4, 3);
    // Passing true clears the stop group, and its cell goes back to ---.
    clearOtherGroup(4, true);
    EXPECT_EQ(channelModel().ChannelStopGroup[4], 0);
    EXPECT_EQ(views.cell(4, OverviewColStopGroup), QStringLiteral("---"));

    setPlayGroup(4, 2);
    clearOtherGroup(4, true);   // the play group itself stays
    EXPECT_EQ(channelModel().ChannelPlayGroup[4], 2);
}

TEST_F(ChannelStateTest, StoredStateRecallsExactlyModesGroupsInfoAndSelectedRow)
{
    SoundList &list = channelModel().lstSoundlist[7];
    list.rows = {{QStringLiteral("/s/a.wav"), QStringLiteral("a")},
                 {QStringLiteral("/s/b.wav"), QStringLiteral("b")}};
    list.ListIndex = 1;
    channelModel().modes[7] = modesOf({M::Loop, M::Jump, M::Autostart});
    setPlayGroup(7, 3);
    setStopGroup(7, 5);
    setChannelInfoText(7, QString(60, QLatin1Char('i')));
    setChannelInfoColour(7, Qt::blue);

    const ChannelState stored = storeChannelState(7);
    EXPECT_EQ(stored.playGroup, QStringLiteral("3"));
    EXPECT_EQ(stored.stopGroup, QStringLiteral("5"));
    // The 60-character info text is cut to kStoredInfoLength, and both groups are kept as text.
    EXPECT_EQ(stored.info, QString(kStoredInfoLength, QLatin1Char('i')));
    EXPECT_EQ(stored.infoColour, QColor(Qt::blue));
    EXPECT_EQ(stored.soundListIndex, 1);

    // Recalling an empty state clears modes and groups and deselects the row (ListIndex -1), but
    // both rows remain.
    recallChannelState(7, ChannelState{});
    EXPECT_TRUE(channelModel().modes[7] == PlayModes{});
    EXPECT_EQ(channelModel().ChannelPlayGroup[7], 0);
    EXPECT_EQ(list.ListIndex, -1);
    EXPECT_EQ(list.ListCount(), 2);   // the rows are not part of the state

    recallChannelState(7, stored);
    EXPECT_TRUE(channelModel().modes[7] == modesOf({M::Loop, M::Jump, M::Autostart}));
    EXPECT_EQ(channelModel().ChannelPlayGroup[7], 3);
    EXPECT_EQ(channelModel().ChannelStopGroup[7], 5);
    EXPECT_EQ(channelModel().info[7].text, stored.info);
    EXPECT_EQ(channelModel().info[7].colour, QColor(Qt::blue));
    EXPECT_EQ(list.ListIndex, 1);
    // Recall redraws the overview row as well as the model.
    EXPECT_EQ(views.cell(7, OverviewColJump), QStringLiteral("x"));
    EXPECT_EQ(views.cell(7, OverviewColStopGroup), QStringLiteral("5"));
    EXPECT_EQ(views.cell(7, OverviewColInfo), stored.info);
}

TEST_F(ChannelStateTest, RecallOfAStateOutsideItsRangesTakesNoGroupAndNoRow)
{
    ChannelState bad;
    // 9 is above the top group and x is not a number, so neither group is taken. Index 3 finds no
    // row in the empty list.
    bad.playGroup = QStringLiteral("9");
    bad.stopGroup = QStringLiteral("x");
    bad.soundListIndex = 3;     // the list is empty
    recallChannelState(0, bad);
    EXPECT_EQ(channelModel().ChannelPlayGroup[0], 0);
    EXPECT_EQ(channelModel().ChannelStopGroup[0], 0);
    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, -1);
}
