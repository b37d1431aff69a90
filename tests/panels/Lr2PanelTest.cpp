/*
 * Drives the LR-2 remote through a real port on the simulator's pseudo-terminal. Key bytes go in
 * through sim->sendBytes, and settle() waits until the program has read them. drawn() waits until
 * the send queue is empty and the simulator has decoded every byte into its screen. Lr2Keys swaps
 * the transport link's callbacks for recorders, so each key's actions appear as a list of calls,
 * and each stop shows whether it was flagged as the operator's. The tests cover the start-up
 * drawing, channel lines, loss of the line, the two key code sets, releases, unmapped bytes, quick
 * select and the sound list.
 */
#include "Lr2PanelFixture.h"

#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "audio/ChannelCommands.h"
#include "audio/TransportLink.h"
#include "core/RemoteFileBrowser.h"

#include <QDir>

using namespace lr2;

namespace {

// A run of n spaces, as an empty span reads back from the screen model.
QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// The transport's calls as the keys make them, with the stop request each stop found.
class Lr2Keys : public Lr2Panel
{
protected:
    void SetUp() override
    {
        Lr2Panel::SetUp();
        TransportLink &link = transportLink();
        // Each link callback records its call instead of acting on the engine, so only what the
        // keys ask for is seen.
        link.PlayButtonDown = [this](int c) { calls << QStringLiteral("down %1").arg(c); };
        link.PlayButtonUp = [this](int c) { calls << QStringLiteral("up %1").arg(c); };
        link.PlayGroupStart = [this](int c) { calls << QStringLiteral("group start %1").arg(c); };
        link.PlayGroupRelease = [this](int c, bool stop) {
            calls << QStringLiteral("group release %1 %2").arg(c).arg(stop ? "stop" : "free");
        };
        link.StopGroupFadeOut = [this](int c) { calls << QStringLiteral("fade out %1").arg(c); };
        // Reports the user-stop flag and then clears it, so each stop shows only the request made
        // for it and a later stop cannot inherit it.
        link.SoundStop = [this](int c) {
            bool &byUser = transportFlags().UserStopRequested;
            calls << QStringLiteral("stop %1%2").arg(c).arg(byUser ? " by user" : "");
            byUser = false;
        };
        start();
        ASSERT_TRUE(drawn());
        // Drops the calls made while the port started.
        calls.clear();
    }
    void TearDown() override
    {
        // Puts the real link back before the base teardown runs.
        resetTransportLink();
        Lr2Panel::TearDown();
    }
    // The calls made by one batch of key bytes, complete once the program has read them all.
    QStringList after(const QByteArray &bytes)
    {
        calls.clear();
        sim->sendBytes(bytes);
        settle();
        return calls;
    }

    QStringList calls;
};

TEST_F(Lr2Panel, TheStartShowsTheSplashWholeThenTheEmptyPresetFrame)
{
    QTemporaryDir shows;
    globals().PlaylistFolder = shows.path();
    // An entry queued before the port starts; it must never reach the wire.
    AddToComQueue(QStringLiteral("stale"), 0);   // left from an earlier session
    start();
    ASSERT_TRUE(drawn());
    const lr2sim::Screen &s = sim->screen;
    EXPECT_FALSE(sim->wire.contains("stale"));
    EXPECT_EQ(s.commands, (QVector<QByteArray>{"C0", "M1"}));
    ASSERT_EQ(s.beforeClear.size(), 2);
    const lr2sim::Grid &splash = s.beforeClear[1];
    EXPECT_EQ(s.text(splash, 1), "\xC9" + QByteArray(38, '\xCD') + "\xBB");
    for (const int row : {2, 3, 5, 6, 7})
        EXPECT_EQ(s.text(splash, row), "\xBA" + blanks(38) + "\xBA") << row;
    EXPECT_EQ(s.text(splash, 4), "\xBA" + blanks(10) + "LUMORA REMOTE LR-2" + blanks(10) + "\xBA");
    EXPECT_EQ(s.text(splash, 8), "\xC8" + QByteArray(38, '\xCD') + "\xBC");

    // The empty preset frame occupies columns 27 to 40 of every row.
    EXPECT_EQ(s.text(1), blanks(26) + "\xDA Preset List\xBF");
    for (int row = 2; row <= 7; ++row)
        EXPECT_EQ(s.text(row), blanks(26) + "\xB3" + blanks(12) + "\xB3") << row;
    EXPECT_EQ(s.text(8), blanks(26) + "\xC0" + QByteArray(12, '\xC4') + "\xD9");
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);
    EXPECT_EQ(EA408Display().EA408BrowserPane, 2);
    EXPECT_EQ(remoteFileBrowser().pattern(), QStringLiteral("*.lum"));
    EXPECT_EQ(remoteFileBrowser().folder(), shows.path());
    // Once the remote is running, the serial timer ticks every 10 ms.
    EXPECT_EQ(comTimer()->interval(), 10);
    globals().PlaylistFolder.clear();
}

TEST_F(Lr2Panel, ChannelLinesFollowTheMainWindowAndARedrawWritesAllEight)
{
    start();
    ASSERT_TRUE(drawn());
    // 205 seconds is 3 × 60 + 25, shown as 03:25.
    loadSound(2, QStringLiteral("Intro"), 205);
    ASSERT_TRUE(drawn());
    // The row digit ends the position; the line's own digit follows at once.
    EXPECT_TRUE(sim->wire.contains(esc("O1,3") + "3:Intro"));
    // 7 + 14 + 5 = 26 columns: name, padding, then length.
    EXPECT_EQ(sim->screen.text(3, 1, 26), "3:Intro" + blanks(14) + "03:25");

    // Redraws everything; channels without a sound show the load-error line with dashes for the
    // time.
    lr2::EA408DrawPresetListFrame(false);
    lr2::EA408RedrawScreen();
    ASSERT_TRUE(drawn());
    const lr2sim::Screen &s = sim->screen;
    for (int row = 1; row <= 8; ++row) {
        const QByteArray line = row == 3 ? "3:Intro" + blanks(14) + "03:25"
                                         : QByteArray::number(row) + ":*FILE LOAD ERROR*  --:--";
        EXPECT_EQ(s.text(row, 1, 26), line) << row;
    }
}

TEST_F(Lr2Panel, AMasterClosedDuringTheSplashLeavesTheProgramRunningAndANewLineStartsWhole)
{
    // The master end closes 300 ms in, while the splash is still being sent, so the port does not
    // stay open.
    QTimer::singleShot(300, sim.get(), [this] { sim->closeMaster(); });
    SettingsStore &store = settingsStore();
    store.setText(SettingKey::ComMode, QStringLiteral("LR-2"));
    store.setText(SettingKey::ComPort, sim->slavePath());
    store.setFlag(SettingKey::EnableCom, true);
    EXPECT_FALSE(port()->isOpen());

    auto fresh = std::make_unique<lr2sim::Simulator>();
    ASSERT_TRUE(fresh->ok());
    sim = std::move(fresh);
    store.setText(SettingKey::ComPort, sim->slavePath());
    // Switching off and on again opens the new line, which gets the whole start sequence from its
    // first command.
    store.setFlag(SettingKey::EnableCom, false);
    store.setFlag(SettingKey::EnableCom, true);
    ASSERT_TRUE(port()->isOpen());
    ASSERT_TRUE(drawn());
    const lr2sim::Screen &s = sim->screen;
    EXPECT_EQ(s.commands, (QVector<QByteArray>{"C0", "M1"}));
    ASSERT_EQ(s.beforeClear.size(), 2);
    EXPECT_EQ(s.text(s.beforeClear[1], 4),
              "\xBA" + blanks(10) + "LUMORA REMOTE LR-2" + blanks(10) + "\xBA");
    EXPECT_EQ(s.text(8), blanks(26) + "\xC0" + QByteArray(12, '\xC4') + "\xD9");
}

TEST_F(Lr2Panel, AStopKeyIsTheOperatorsStopSoAJumpingChannelDoesNotStartItsNextSound)
{
    QStringList paths;
    for (const char *name : {"first", "second"})
        paths << writeWav(file(QString::fromLatin1(name) + ".wav"), 2, 4 * kRate, 4000);
    setRows(0, paths);
    pick(0, 0);
    setPlayMode(0, PlayMode::Jump, true);
    setPlayMode(0, PlayMode::Autostart, true);
    start();
    ASSERT_TRUE(drawn());
    // The letter a and matrix code 0x3A are both channel 0's stop key.
    for (const QByteArray &stop : {QByteArray("a"), QByteArray("\x3A")}) {
        sim->sendBytes("A");
        settle();
        ASSERT_TRUE(LMA__Channel_IsPlaying(0));
        // The sound now playing; the jump moves on to the other one of the two.
        const int playing = channelModel().lstSoundlist[0].ListIndex;
        sim->sendBytes(stop);
        settle();
        EXPECT_FALSE(LMA__Channel_IsPlaying(0)) << stop.toStdString();
        // It jumped on to the next sound, which waits for its play key.
        EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 1 - playing);
    }
}

TEST_F(Lr2Keys, BothCodeSetsGiveEachOfThe32KeysTheSameAction)
{
    struct Outcome
    {
        QStringList calls;
        int screen;
        int soundListChannel, quick;
        QByteArray wire;
    };
    // Starts each press from a reset display and an empty wire, so the matrix press and the letter
    // press can be compared as a whole.
    const auto press = [this](const QByteArray &bytes) {
        resetEA408Display();
        lr2::EA408Display().EA408Screen = kMainScreen;
        sim->wire.clear();
        const QStringList made = after(bytes);
        drawn();
        const EA408DisplayState &s = EA408Display();
        return Outcome{made, lr2::EA408Display().EA408Screen, s.EA408SoundListChannel,
                       s.EA408QuickSoundSelect, sim->wire};
    };
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 4; ++column) {
            // Matrix codes count across rows of 8: row 1 column 1 is 1, row 8 column 1 is 57
            // (0x39), and row 8 column 4 is 60.
            const int matrix = 8 * (row - 1) + column;
            const char base[] = {'A', 'a', 'i', 'q'};
            // Letters count down the rows from each column's base: row 8 column 1 is A and row 1
            // column 1 is H; row 1 column 4 is 'q' + 7 = x.
            const char letter = char(base[column - 1] + (8 - row));
            const Outcome m = press(QByteArray(1, char(matrix)));
            const Outcome l = press(QByteArray(1, letter));
            const std::string key = std::to_string(matrix) + " / " + letter;
            EXPECT_EQ(m.calls, l.calls) << key;
            EXPECT_EQ(m.screen, l.screen) << key;
            EXPECT_EQ(m.soundListChannel, l.soundListChannel) << key;
            EXPECT_EQ(m.wire, l.wire) << key;
            // Row 8 drives channel 0 and row 1 drives channel 7.
            const int channel = 8 - row;
            if (column == 1) {
                EXPECT_EQ(m.calls, (QStringList{QStringLiteral("down %1").arg(channel),
                                                QStringLiteral("group start %1").arg(channel),
                                                QStringLiteral("fade out %1").arg(channel)}))
                    << key;
            } else if (column == 2) {
                // A stop by the operator: no jump on, no autostart.
                EXPECT_EQ(m.calls,
                          (QStringList{QStringLiteral("stop %1 by user").arg(channel),
                                       QStringLiteral("group release %1 stop").arg(channel)}))
                    << key;
            }
        }
    }
}

TEST_F(Lr2Keys, TheMatrixReleaseLetsGoOfTheLastPlayKeyUntilAStopClearsIt)
{
    // A matrix release with no play key pressed since the start makes no calls.
    EXPECT_TRUE(after(QByteArray(1, char(255))).isEmpty());   // nothing pressed since the start
    // 0x39 plays channel 0, and each of the two releases then lets go of it again, because the
    // pressed key is remembered.
    EXPECT_EQ(after("\x39\xFF\xFF"),
              (QStringList{"down 0", "group start 0", "fade out 0", "up 0", "group release 0 free",
                           "up 0", "group release 0 free"}));
    // The stop clears the memory, so the release after it makes no call.
    EXPECT_EQ(after("\x3A\xFF"), (QStringList{"stop 0 by user", "group release 0 stop"}));
    // Next preset and stop-all clear the remembered key in the same way.
    for (const char cleared : {'\x3C', '\x24'}) {   // next preset, stop channels 1-8
        after("\x39");
        after(QByteArray(1, cleared));
        EXPECT_TRUE(after("\xFF").isEmpty()) << int(cleared);
    }
}

TEST_F(Lr2Keys, ALetterReleaseStopsItsChannelOnlyInPlayWhileHeldMode)
{
    EXPECT_EQ(after("A"), (QStringList{"down 0", "group start 0", "fade out 0"}));
    // Outside play-while-held mode, a letter release after A makes no call.
    EXPECT_TRUE(after("\xF0" "A").isEmpty());
    setPlayMode(0, PlayMode::Hold, true);
    after("A");
    // In hold mode the release stops the channel, and not as the operator's stop.
    EXPECT_EQ(after("\xF0" "A"), (QStringList{"stop 0", "group release 0 stop"}));
    // Only the play keys' letters release anything.
    setPlayMode(0, PlayMode::Hold, false);
    for (const char other : {'a', 'I', 'x', '\x39'})
        EXPECT_TRUE(after(QByteArray("\xF0") + other).isEmpty()) << other;
    // Letter presses never set the remembered channel that matrix releases use.
    EXPECT_EQ(lr2::EA408Display().EA408PressedChannel, 0);   // letters keep no memory
}

TEST_F(Lr2Keys, StopChannelsOneToEightStopsEachInTurnAsTheOperatorsStop)
{
    QStringList expected;
    for (int c = 0; c < 8; ++c)
        expected << QStringLiteral("stop %1 by user").arg(c);
    // The letter t and matrix code 0x24 are the same key, and each stops channels 0 to 7 in order.
    EXPECT_EQ(after("t"), expected);
    EXPECT_EQ(after("\x24"), expected);
}

TEST_F(Lr2Keys, OnlyTheCodesOfItsKeysActAndNothingElseReachesTheShow)
{
    const auto mapped = [](int b) {
        // The matrix covers columns 1 to 4 of each row of 8, up to 60, and the letters are A to H
        // and a to x.
        const bool matrix = b >= 1 && b <= 60 && (b - 1) % 8 < 4;
        return matrix || (b >= 'A' && b <= 'H') || (b >= 'a' && b <= 'x');
    };
    for (int b = 0; b < 256; ++b) {
        if (mapped(b))
            continue;
        resetEA408Display();
        lr2::EA408Display().EA408Screen = kMainScreen;
        sim->wire.clear();
        // 240 waits for its key: the settling byte then is one no key has.
        EXPECT_TRUE(after(QByteArray(1, char(b))).isEmpty()) << b;
        // Even an ignored byte must send nothing and leave the screen and the remembered channel
        // unchanged.
        ASSERT_TRUE(drawn());
        EXPECT_TRUE(sim->wire.isEmpty()) << b;
        EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen) << b;
        EXPECT_EQ(lr2::EA408Display().EA408PressedChannel, 0) << b;
    }
}

TEST_F(Lr2Keys, QuickSelectRunsTheMarkRoundTheChannelsAndItsOldRowGetsItsColonBack)
{
    settingsStore().setFlag(SettingKey::LR2QuickSelect, true);
    QList<int> marks;
    for (int i = 0; i < 10; ++i) {
        after("x");
        marks << EA408Display().EA408QuickSoundSelect;
    }
    // Down steps the mark 1 to 8, then to 0 (no mark), then back to 1.
    EXPECT_EQ(marks, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
    after("\x04");   // the matrix down
    EXPECT_EQ(EA408Display().EA408QuickSoundSelect, 2);
    EA408Display().EA408QuickSoundSelect = 0;
    after("w");
    // Up from no mark wraps to 8.
    EXPECT_EQ(EA408Display().EA408QuickSoundSelect, 8);
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);

    // The row the mark leaves blinks again while its channel plays.
    resetTransportLink();
    loadSound(0, QStringLiteral("one"));
    playButtonMouseDown(0, 1);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    EA408Display().EA408QuickSoundSelect = 0;
    // The mark goes to row 1 and then to row 2; row 1 gets its colon back, blinking because
    // channel 0 plays, and row 2 shows the steady mark.
    after("x");
    after("x");
    ASSERT_TRUE(drawn());
    const lr2sim::Screen &s = sim->screen;
    EXPECT_EQ(s.text(1, 2, 2), ":");
    EXPECT_TRUE(s.cell(2, 1).blink);
    EXPECT_EQ(s.text(2, 2, 2), "\x10");
    EXPECT_FALSE(s.cell(2, 2).blink);
}

TEST_F(Lr2Keys, WithoutQuickSelectDownOpensTheSoundListAndStepsThroughTheChannels)
{
    after("x");
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kSoundListScreen);
    EXPECT_EQ(EA408Display().EA408SoundListChannel, 1);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(sim->screen.text(1, 1, 3), "1\xC2\xC4");
    // Down from channel 8 wraps to 1 and up from 1 wraps to 8, and the marked channel follows
    // every step.
    const QList<QPair<QByteArray, int>> steps{{"x", 2}, {"\x04", 3}, {"w", 2}, {"\x0C", 1},
                                              {"w", 8}, {"x", 1}};
    for (const auto &[key, channel] : steps) {
        after(key);
        EXPECT_EQ(EA408Display().EA408SoundListChannel, channel) << key.toStdString();
        EXPECT_EQ(EA408Display().EA408SoundListMarkedChannel, channel);
    }
    ASSERT_TRUE(drawn());
    EXPECT_EQ(sim->screen.text(1, 1, 2), "1\xC2");
    EXPECT_EQ(sim->screen.text(8, 1, 2), " \xC0");
    // Enter goes back to the main screen.
    after("u");
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(sim->screen.text(1, 1, 2), "1:");
}

TEST_F(Lr2Keys, PlusAndMinusStepTheSoundOfTheListShown)
{
    resetTransportLink();
    QStringList paths;
    for (const char *name : {"first", "second", "third"})
        paths << writeWav(file(QString::fromLatin1(name) + ".wav"), 2, kRate, 4000);
    setRows(0, paths);
    pick(0, 0);
    after("x");
    ASSERT_EQ(lr2::EA408Display().EA408Screen, kSoundListScreen);
    const SoundList &list = channelModel().lstSoundlist[0];
    // Plus and minus stop at the list's ends without wrapping: plus on the last sound and minus on
    // the first leave the selection as it was.
    const QList<QPair<QByteArray, int>> steps{{"n", 1}, {"\x13", 2}, {"n", 2}, {"v", 1},
                                              {"\x14", 0}, {"v", 0}};
    for (const auto &[key, selected] : steps) {
        after(key);
        EXPECT_EQ(list.ListIndex, selected) << key.toStdString();
    }
    after("n");
    ASSERT_TRUE(drawn());
    // The selected name is padded to 23 columns and drawn inverse.
    EXPECT_EQ(sim->screen.text(4, 3, 25), "second" + blanks(17));
    EXPECT_TRUE(sim->screen.cell(3, 4).inverse);
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kSoundListScreen);
    EXPECT_EQ(GetSoundListColumn(0, list.ListIndex, 1), QStringLiteral("second"));

    // On the main screen they step the quick-select channel's sounds, the line follows.
    after("u");
    settingsStore().setFlag(SettingKey::LR2QuickSelect, true);
    // With quick select on but no mark set, plus leaves the selection alone.
    after("n");
    EXPECT_EQ(list.ListIndex, 1);   // no mark yet: nothing
    after("x");
    // The mark is now on channel 0, so plus selects its third sound, and row 1 shows the mark
    // followed by the new name.
    after("n");
    EXPECT_EQ(list.ListIndex, 2);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(sim->screen.text(1, 1, 21), "1\x10third" + blanks(14));
}

} // namespace
