/*
 * Drives the LR-2 option table and function menu by passing key letters and matrix codes straight
 * to the message handlers while the port is closed, so every drawing waits in the send queue. Each
 * test takes the queued entries through `queued`, which also feeds them to the simulator's screen
 * model. The checks cover both the exact order of escape sequences and the cells that result, with
 * their inverse and blink flags. The shared state is the global display state, the channel model
 * and scene memory. Tests set the cursor fields directly where a movement key would add nothing.
 */
#include "Lr2PanelFixture.h"

#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2Keys.h"
#include "panels/lr2/Lr2Menus.h"

#include "core/ChannelModel.h"
#include "presets/SceneMemory.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>

using namespace lr2;

namespace {

using Lr2Menus = Lr2Screen;

// A run of n spaces, which is how an empty span of the 40-column screen model reads back as text.
QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// Hands one letter to the letter-code handler without the port, so the display state can be read
// as soon as it returns.
void key(const char *letter)
{
    EA408_LetterMessages(QString::fromLatin1(letter));
}

TEST_F(Lr2Menus, TheOptionTableShowsLoadedChannelsWithTheFewestSwitches)
{
    sounds(1, {QStringLiteral("two")});
    sounds(4, {QStringLiteral("five")});
    setPlayMode(1, PlayMode::Restart, true);
    setPlayMode(1, PlayMode::Loop, true);
    setPlayMode(1, PlayMode::Autostart, true);
    setStopGroup(4, 3);
    queued.take();
    // A leftover entry queued before the key; the check on the first taken entry below shows that
    // opening the table empties the queue before drawing.
    AddToComQueue(QStringLiteral("stale"), 0);
    key("o");   // left on the main screen
    // The table has finished its drawing waits by the time the key returns.
    EXPECT_FALSE(EA408Display().EA408OptionsBusy);
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kOptionTable);
    const QVector<QByteArray> entries = queued.take();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_NE(entries.first(), "stale");
    // Row 2: inverse on for RSTRT and LP, off for PSE to RLB, on for AUTO and off after it.
    const qsizetype first = entries.indexOf(esc("O4,2"));
    // Something must come before the first label, because the expected run starts with the inverse
    // switch sent ahead of it.
    ASSERT_GT(first, 0);
    // Each label starts one column after the previous one ends: RSTRT 4, LP 4+5+1=10, PSE 13, PWH
    // 17, JTN 21, RLB 25, AUTO 29, PG- 34. LP keeps RSTRT's inverse, so no switch is sent between
    // them.
    EXPECT_EQ(entries.mid(first - 1, 20),
              (QVector<QByteArray>{esc("I"), esc("O4,2"), "RSTRT", esc("O10,2"), "LP", esc("N"),
                                   esc("O13,2"), "PSE", esc("O17,2"), "PWH", esc("O21,2"), "JTN",
                                   esc("O25,2"), "RLB", esc("I"), esc("O29,2"), "AUTO", esc("N"),
                                   esc("O34,2"), "PG-"}));
    // Channel 5 starts from normal: no switch before its first label.
    const qsizetype fifth = entries.indexOf(esc("O4,5"));
    // Rows 3 and 4 have no sound and stay blank, so the entry before row 5 is row 2's last label,
    // and row 2 had already switched back to normal after AUTO.
    EXPECT_EQ(entries[fifth - 1], "SG-");
    const lr2sim::Screen &s = queued.screen;
    // Row r shows channel r-1: channel 4's stop group 3 reads SG3, and a missing group reads with
    // a dash.
    EXPECT_EQ(s.text(2), "2: RSTRT LP PSE PWH JTN RLB AUTO PG- SG-");
    EXPECT_EQ(s.text(5), "5: RSTRT LP PSE PWH JTN RLB AUTO PG- SG3");
    for (const int row : {3, 4, 6, 7, 8})
        EXPECT_EQ(s.text(row), blanks(40)) << row;
    // Row 1's channel has no sound, so only the cursor column before column 4 holds anything.
    EXPECT_EQ(s.text(1, 4, 40), blanks(37));
    // Columns 4, 11 and 32 fall inside RSTRT, LP and AUTO; columns 13, 27 and 34 fall inside PSE,
    // RLB and PG-.
    EXPECT_TRUE(s.cell(4, 2).inverse && s.cell(11, 2).inverse && s.cell(32, 2).inverse);
    EXPECT_FALSE(s.cell(13, 2).inverse || s.cell(27, 2).inverse || s.cell(34, 2).inverse);
    EXPECT_FALSE(s.cell(4, 5).inverse);
    // The cursor where it was left: option 1 of row 1.
    EXPECT_EQ(s.text(1, 3, 3), "\x10");
    EXPECT_TRUE(s.cell(3, 1).blink);
}

TEST_F(Lr2Menus, KeysDuringTheTablesWaitsAreLostAndActAgainAfterwards)
{
    sounds(0, {QStringLiteral("one")});
    sounds(1, {QStringLiteral("two")});
    // Counts the timer ticks that found the table still busy, which proves that keys really
    // arrived during the waits.
    int seenBusy = 0;
    QTimer poke;
    // The timer fires inside key("o") while the table's waits run the event loop, so these keys
    // reach the handler mid-drawing and must be dropped.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!EA408Display().EA408OptionsBusy)
            return;
        ++seenBusy;
        key("x");   // down: would move the cursor
        key("p");   // right
    });
    poke.start(20);
    key("o");
    poke.stop();
    EXPECT_GT(seenBusy, 0);
    // The cursor is still at its start, so neither the down key nor the right key pressed during
    // the waits had any effect.
    EXPECT_EQ(EA408Display().EA408OptionRow, 1);
    EXPECT_EQ(EA408Display().EA408OptionColumn, 1);
    // Once the table is idle, the same down key moves the cursor.
    key("x");
    EXPECT_EQ(EA408Display().EA408OptionRow, 2);
}

TEST_F(Lr2Menus, TheOptionCursorRunsRoundTheNineColumnsErasingWhereItStood)
{
    sounds(0, {QStringLiteral("one")});
    key("o");
    // Discards the table's drawing so that only the cursor move is taken next.
    queued.take();
    key("o");   // left from option 1: option 9
    EXPECT_EQ(EA408Display().EA408OptionColumn, 9);
    // Two entries: a space in normal mode erases the old cursor at column 3, and the blinking
    // cursor is drawn at column 37, one column before option 9's SG- at 38.
    EXPECT_EQ(queued.take(), (QVector<QByteArray>{esc("O3,1") + esc("N") + ' ',
                                                  esc("O37,1") + esc("B") + '\x10'}));
    const lr2sim::Screen &s = queued.screen;
    EXPECT_EQ(s.text(1, 3, 3), " ");
    EXPECT_FALSE(s.cell(3, 1).blink);
    EXPECT_TRUE(s.cell(37, 1).blink);
    QList<int> columns;
    for (int i = 0; i < 9; ++i) {
        // From option 9, nine presses of the matrix right key wrap through 1 to 9.
        EA408_Messages(QString(QChar(3)));   // the matrix right
        columns << EA408Display().EA408OptionColumn;
    }
    EXPECT_EQ(columns, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    key("w");   // up from row 1: row 8
    EXPECT_EQ(EA408Display().EA408OptionRow, 8);
}

TEST_F(Lr2Menus, PlusAndMinusChangeTheChannelsModesAndGroupsAndRedrawItsRow)
{
    sounds(0, {QStringLiteral("one")});
    key("o");
    queued.take();
    // Places the cursor directly on row 1 at the given option, without sending movement keys.
    const auto option = [](int column) {
        EA408Display().EA408OptionRow = 1;
        EA408Display().EA408OptionColumn = column;
    };
    const ChannelModel &channels = channelModel();

    option(2);   // LP
    // Plus on LP switches loop on, both in the model and in the main window's checkbox for channel
    // 0.
    key("n");
    EXPECT_TRUE(channelModel().modes[0].loop);
    EXPECT_TRUE(form->panel(0).modeBox[int(PlayMode::Loop)]->isChecked());
    queued.take();
    // Only LP turns inverse; RSTRT at column 4 stays normal.
    EXPECT_EQ(queued.screen.text(1, 10, 11), "LP");
    EXPECT_TRUE(queued.screen.cell(10, 1).inverse);
    EXPECT_FALSE(queued.screen.cell(4, 1).inverse);

    option(1);   // RSTRT twice: the second press only redraws
    key("n");
    const PlayModes before = channelModel().modes[0];
    key("n");
    EXPECT_EQ(channelModel().modes[0].restart, before.restart);
    const QVector<QByteArray> redraw = queued.take();
    // Both RSTRT presses are taken together, 44 entries in all, and the last one switches back to
    // normal.
    EXPECT_EQ(redraw.size(), 2 * (7 * 3 + 1));
    EXPECT_EQ(redraw.last(), esc("N"));

    const struct
    {
        int column;
        bool up;
        int play, stop;       // before
        int playAfter, stopAfter;
        QByteArray shown;     // columns 34 to 40
    } groups[] = {
        {8, true, 8, 0, 0, 0, "PG- SG-"},
        {8, false, 0, 0, 8, 0, "PG8 SG-"},
        {8, true, 0, 3, 1, 0, "PG1 SG-"},
        {9, false, 2, 0, 0, 8, "PG- SG8"},
    };
    // Each case sets the groups, presses plus or minus on PG (column 8) or SG (column 9), and
    // checks both groups. Play 8 plus wraps to none, and none minus wraps to 8. Setting one kind
    // of group clears the other: play 0 and stop 3 with plus on PG gives play 1 and stop 0.
    for (const auto &c : groups) {
        // Clears the stop group left by the previous case before the groups are set.
        setStopGroup(0, 0);
        setPlayGroup(0, c.play);
        setStopGroup(0, c.stop);
        // The play group is set again after the stop group, so a case with a play group starts
        // with it in place whatever setting the stop group did.
        if (c.play)
            setPlayGroup(0, c.play);
        queued.take();
        option(c.column);
        key(c.up ? "n" : "v");
        EXPECT_EQ(channels.ChannelPlayGroup[0], c.playAfter)
            << c.column << c.up << c.play << c.stop;
        EXPECT_EQ(channels.ChannelStopGroup[0], c.stopAfter)
            << c.column << c.up << c.play << c.stop;
        queued.take();
        EXPECT_EQ(queued.screen.text(1, 34, 40), c.shown);
    }

    // A row without a sound: nothing changes, nothing is sent.
    EA408Display().EA408OptionRow = 2;
    EA408Display().EA408OptionColumn = 2;
    key("n");
    EXPECT_FALSE(channelModel().modes[1].loop);
    EXPECT_TRUE(queued.take().isEmpty());
}

TEST_F(Lr2Menus, TheFunctionMenuShowsItsFourLinesAndACursorThatRemembersItsLine)
{
    key("m");
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kFunctionMenu);
    queued.take();
    const lr2sim::Screen &s = queued.screen;
    // The title is centred: 12 + 15 + 13 = 40 columns.
    EXPECT_EQ(s.text(1), blanks(12) + "Function Menu 1" + blanks(13));
    EXPECT_EQ(s.text(2), "\xDA" + QByteArray(38, '\xC4') + "\xBF");
    EXPECT_EQ(s.text(3), "\xB3 \x10Keep Preset and Save Playlist" + blanks(7) + "\xB3");
    EXPECT_EQ(s.text(6), "\xB3  Load Playlist" + blanks(23) + "\xB3");
    EXPECT_EQ(s.text(8), "(Select=up/down|Enter=execute|Menu=exit)");
    key("w");   // up from line 1: line 4
    key("w");
    EXPECT_EQ(EA408Display().EA408MenuLine, 3);
    queued.take();
    EXPECT_EQ(s.text(3, 3, 3), " ");
    EXPECT_EQ(s.text(6, 3, 3), " ");
    EXPECT_EQ(s.text(5, 3, 3), "\x10");
    EXPECT_TRUE(s.cell(3, 5).blink);
    key("m");   // back to the main screen
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);
    key("m");
    queued.take();
    EXPECT_EQ(s.text(5, 3, 3), "\x10");
}

TEST_F(Lr2Menus, MenuLinesKeepAndSaveOnlyWithAPlaylistAndSayWhenTheSaveFailed)
{
    sounds(0, {QStringLiteral("one")});
    presets({QStringLiteral("Act 1")}, 0);
    // Keeping is switched off at first, so the first keep below must store nothing.
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, false);
    ProgramState &g = globals();
    g.PlaylistName.clear();
    g.PlaylistPath.clear();
    // With no playlist set, each of the first three lines returns to the main screen without
    // showing any message ending in dots.
    for (const int line : {1, 2, 3}) {
        EA408ExecuteFunctionMenu(line);
        EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen) << line;
        EXPECT_FALSE(queued.takeBytes().contains("...")) << line;
    }

    // The send queue drained meanwhile, as the serial timer does: the messages go out during
    // their second.
    QByteArray sent;
    // Takes the queue every 10 ms while a line runs, because the message and the main screen drawn
    // after it both go out during the line's run; run() adds whatever is still waiting.
    QTimer drain;
    QObject::connect(&drain, &QTimer::timeout, [&] { sent += queued.takeBytes(); });
    drain.start(10);
    const auto run = [&](int line) {
        sent.clear();
        EA408ExecuteFunctionMenu(line);
        return sent + queued.takeBytes();
    };

    const QString path = file(QStringLiteral("show.lum"));
    g.PlaylistPath = path;
    g.PlaylistName = QStringLiteral("show");
    // Keep, with keeping switched off: the message, no store; switched on, it stores.
    const auto looping = [] {
        int n = 0;
        for (const SceneRecord &r : sceneMemory().SceneMemory)
            n += r.Channel[0].LoopMode;
        return n;
    };
    setPlayMode(0, PlayMode::Loop, true);
    const QByteArray keep = run(2);
    EXPECT_TRUE(keep.contains(esc("O12,4") + "Keeping Preset..."));
    EXPECT_EQ(looping(), 0);
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
    run(2);
    EXPECT_EQ(looping(), 1);
    settingsStore().setFlag(SettingKey::SavePresetsOnChange, false);
    // Keep never writes the playlist file.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);

    EXPECT_TRUE(run(3).contains(esc("O12,4") + "Saving Playlist..."));   // written once
    ASSERT_TRUE(QFileInfo::exists(path));
    // The save time, checked later against the failed save.
    const QDateTime written = QFileInfo(path).lastModified();
    EXPECT_GT(QFileInfo(path).size(), 0);

    // A path inside a folder that does not exist, so the save cannot write.
    g.PlaylistPath = file(QStringLiteral("gone/show.lum"));
    const QByteArray failed = run(3);
    EXPECT_TRUE(failed.contains(esc("O1,4") + "   Playlist not saved !"));
    // The message is followed by the main screen, not dropped for it.
    EXPECT_LT(failed.indexOf("Playlist not saved"), failed.lastIndexOf("Preset List"));
    EXPECT_EQ(lr2::EA408Display().EA408Screen, kMainScreen);
    // The failed save left the earlier file untouched.
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
    ui.messages.clear();
    // Clears the playlist globals so later tests start without a playlist.
    g.PlaylistName.clear();
    g.PlaylistPath.clear();
}

} // namespace
