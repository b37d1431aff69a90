/*
 * Tests the LR-1 main menu by pressing keys on the simulator, plus message boxes and their timing.
 * bandShown finds the inverted band that marks a menu line, and bandsShown counts them so a test
 * can require exactly one. The tests press Menu, arrows and Enter, then check the screen number,
 * the menu line and the drawn text. Lr1MenuTicks stops the send timer and runs its ticks by hand.
 * That shows how many ticks a message line holds before the next queued line goes out.
 */
#include "Lr1KeysFixture.h"

#include "core/ChannelModel.h"
#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "core/SettingsStore.h"
#include "presets/SceneMemory.h"

#include <QFile>
#include <QFileInfo>

using namespace lr1;

namespace {

// The band of a menu line, inverted.
bool bandShown(const lr1sim::Screen &s, int line)
{
    const int x = 284 - 30 * (line - 1);
    return s.has('I', x - 20, 11, x, 229);
}

int bandsShown(const lr1sim::Screen &s)
{
    int n = 0;
    for (int line = 1; line <= 7; ++line)
        n += bandShown(s, line) ? 1 : 0;
    return n;
}

TEST_F(Lr1Keys, TheMenuOpensOnTheLineUsedLastAndItsMarkGoesRound)
{
    start();
    ASSERT_TRUE(drawn());
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 6;
    press(Menu);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 3);
    EXPECT_EQ(textAt(297, 85), "Main Menu");
    EXPECT_EQ(textAt(270, 15), "Load Playlist");
    EXPECT_EQ(textAt(90, 15), "HOTKEY Mode ON");   // the change ENTER makes
    EXPECT_TRUE(shown().has('N', 105, 10, 83, 230));
    EXPECT_TRUE(bandShown(shown(), 6));
    struct Move
    {
        int key, line;
    };
    // Up and Down move the line one at a time and wrap between 7 and 1. Left and Plus leave it
    // where it is.
    for (const Move m : {Move{Up, 5}, Move{Down, 6}, Move{Down, 7}, Move{Down, 1},
                         Move{Up, 7}, Move{Left, 7}, Move{Plus, 7}}) {
        press(m.key);
        EXPECT_EQ(EA9710Display().EA9710MenuLine, m.line);
        EXPECT_TRUE(bandShown(shown(), m.line)) << m.line;
        EXPECT_EQ(bandsShown(shown()), 1);
        EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 3);
    }
    press(Menu);   // closed: home, and the line is kept for the next visit
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    press(Menu);
    EXPECT_TRUE(bandShown(shown(), 7));
}

TEST_F(Lr1Keys, TheTextReaderLineNamesItsText)
{
    start();
    ASSERT_TRUE(drawn());
    // An empty text name shows as "(empty)" after the reader's label.
    for (const QString &name : {QString(), QStringLiteral("Act One")}) {
        EA9710Display().EA9710TextName = name;
        press(Menu);
        EXPECT_EQ(textAt(150, 15), name.isEmpty() ? QByteArray("Text Reader (empty)")
                                                  : QByteArray("Text Reader (Act One)"));
        press(Menu);
    }
    // ENTER on it without a script text: a two-line message, then the main screen.
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 5;
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    press(Menu);
    const qsizetype mark = sim->lines.size();
    press(Enter);
    const QVector<QByteArray> lines = since(mark);
    // The message is two lines, at x 175 and then at x 160. Finding the second line and checking
    // the line just before it confirms both were sent in order.
    const qsizetype at = lines.indexOf("Z160,20,Lumora's Text Reader!");
    ASSERT_GE(at, 1);
    EXPECT_EQ(lines[at - 1], QByteArray("Z175,20,No text found in"));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
}

TEST_F(Lr1Keys, TheHotkeyLineSwitchesTheModeAndGoesHomeToIt)
{
    // The channel has a sound listed that cannot load, so the fixture leaves its key a panel key
    // in hotkey mode.
    missingSound(4);
    start();
    ASSERT_TRUE(drawn());
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 7;
    press(Menu);
    qsizetype mark = sim->lines.size();
    press(Enter);
    // Turning hotkey mode on shows a loading message and ends on screen 7. Turning it off returns
    // to screen 1 without that message.
    EXPECT_TRUE(since(mark).contains("Z168,20,Loading Hotkeys..."));
    EXPECT_TRUE(settingsStore().flag(SettingKey::HotkeyMode));
    EXPECT_TRUE(settingsStore().flag(SettingKey::HotkeyMode));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 7);
    press(Menu);
    EXPECT_EQ(textAt(90, 15), "HOTKEY Mode OFF");
    mark = sim->lines.size();
    press(Enter);
    EXPECT_FALSE(settingsStore().flag(SettingKey::HotkeyMode));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_FALSE(since(mark).contains("Z168,20,Loading Hotkeys..."));
}

// The panel's sending driven tick by tick: how many ticks pass between the line and the next.
class Lr1MenuTicks : public Lr1Keys
{
protected:
    // The send queue's ticks, one by one: how many pass after the line went out before the
    // next entry follows it (-1 when the line never goes out).
    int ticksAfter(const QByteArray &line)
    {
        // With the timer stopped, only the manual ComTimer_Timer calls below move the queue.
        comTimer()->stop();
        const ComQueueState &q = comQueue();
        int waited = -1;
        // The loop runs at most 5000 ticks and stops once the slot at ComQueueOut is empty,
        // meaning the queue has drained.
        for (int tick = 0; tick < 5000 && !q.ComQueueText[q.ComQueueOut].isEmpty(); ++tick) {
            const QByteArray next = q.ComQueueText[q.ComQueueOut].toLatin1();
            const int out = q.ComQueueOut;
            remote->ComTimer_Timer();
            // A tick sent a line only if it advanced ComQueueOut.
            const bool sent = q.ComQueueOut != out;
            if (waited >= 0) {
                if (sent)
                    break;
                ++waited;
            } else if (sent && next == line + '\r') {
                waited = 0;
            }
        }
        // The timer restarts at 10 ms per tick. At that rate the 50, 200 and 100 ticks below equal
        // 500 ms, 2 s and 1 s.
        comTimer()->start(10);
        return waited;
    }
};

TEST_F(Lr1MenuTicks, SavingWritesThePlaylistOnceItHasANameAndHoldsItsMessage)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 2;
    // A new playlist without a name: nothing saved, no message, home.
    press(Menu);
    qsizetype mark = sim->lines.size();
    press(Enter);
    EXPECT_FALSE(since(mark).contains("Z168,20,Saving Playlist..."));
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_TRUE(ui.messages.empty());

    // With a path, name and folder set, the save writes the file and shows its message.
    const QString path = file(QStringLiteral("show.lum"));
    ProgramState &g = globals();
    g.PlaylistPath = path;
    g.PlaylistName = QStringLiteral("show.lum");
    g.PlaylistFolder = dir.path() + QLatin1Char('/');
    press(Menu);
    ASSERT_TRUE(drawn());
    // The timer stops before Enter, so the message is still queued when ticksAfter starts
    // counting.
    comTimer()->stop();
    press(Enter);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(ui.messages.empty());
    // The message stays 500 ms before the home screen is drawn over it.
    EXPECT_EQ(ticksAfter("Z168,20,Saving Playlist..."), 50);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_EQ(sim->lines.count("Z168,20,Saving Playlist..."), 1);
    EXPECT_TRUE(sim->screen.textAt(296, 25)->bytes.startsWith("one"));
}

TEST_F(Lr1MenuTicks, ASaveThatFailsSaysSoAtThePanel)
{
    start();
    ASSERT_TRUE(drawn());
    ProgramState &g = globals();
    // The folder does not exist, so the write fails. The computer reports it through ui.messages,
    // and the panel message holds for 200 ticks.
    g.PlaylistPath = file(QStringLiteral("no such folder/show.lum"));
    g.PlaylistName = QStringLiteral("show.lum");
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 2;
    press(Menu);
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    press(Enter);
    EXPECT_FALSE(ui.messages.empty());   // the computer reports the write
    EXPECT_EQ(ticksAfter("Z168,20,Playlist not saved!"), 200);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
}

TEST_F(Lr1MenuTicks, SaveAsIsNotThereYetAndSaysSoForASecond)
{
    start();
    ASSERT_TRUE(drawn());
    const QString path = file(QStringLiteral("show.lum"));
    globals().PlaylistPath = path;
    globals().PlaylistName = QStringLiteral("show.lum");
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 3;
    press(Menu);
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    press(Enter);
    EXPECT_EQ(ticksAfter("Z168,20,( Under Construction... )"), 100);
    // The message appears, but no file is written.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(Lr1Keys, AMessagesDelayFollowsItsLastLineAndAnOfflinePanelGetsNone)
{
    start();
    ASSERT_TRUE(drawn());
    comTimer()->stop();
    struct Case
    {
        QString line1, line2;
        bool framed;
        QVector<QByteArray> lines;
        QVector<int> delays;
    };
    // A framed box clears the display, draws the frame, and puts one line at x 168. An unframed
    // box puts two lines at x 175 and x 160. In both cases only the last line carries the 700 ms
    // delay.
    const Case cases[] = {
        {QStringLiteral("One"), QString(), true,
         {"DL", "N200,10,140,230,2", esc2("F11,3"), "Z168,20,One"}, {0, 0, 0, 700}},
        {QStringLiteral("First"), QStringLiteral("Second"), false,
         {esc2("F11,3"), "Z175,20,First", "Z160,20,Second"}, {0, 0, 700}},
    };
    for (const Case &c : cases) {
        lr1::EA9710Display().EA9710Screen = 1;
        EA9710ShowMessageBox(c.line1, c.line2, 700, c.framed);
        EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 9);
        ComQueueState &q = comQueue();
        for (int i = 0; i < c.lines.size(); ++i) {
            // The queue is a ring of kRing slots, so positions wrap from ComQueueOut.
            const int slot = (q.ComQueueOut + i) % ComQueueState::kRing;
            EXPECT_EQ(q.ComQueueText[slot].toLatin1(), c.lines[i] + '\r') << i;
            EXPECT_EQ(q.ComQueueDelay[slot], c.delays[i]) << i;
        }
        // The slot after the last expected line is empty, so nothing else was queued.
        EXPECT_TRUE(q.ComQueueText[(q.ComQueueOut + c.lines.size()) % ComQueueState::kRing]
                        .isEmpty());
        // Clearing between cases lets the second box start at a known queue position.
        ClearComQueue();
    }
    EA9710Display().EA9710Online = false;
    lr1::EA9710Display().EA9710Screen = 1;
    // An offline panel neither changes the screen to 9 nor queues anything.
    EA9710ShowMessageBox(QStringLiteral("One"), QStringLiteral("Two"), 700, true);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    const ComQueueState &q = comQueue();
    EXPECT_TRUE(q.ComQueueText[q.ComQueueOut].isEmpty());
}

TEST_F(Lr1Keys, RecallPresetRecallsTheOneSelectedInTheMainWindow)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    // Add_Scene stores the current channel state as preset 0. Loop is turned on only afterwards,
    // so a recall must turn it off again.
    Add_Scene();
    ASSERT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 0);
    setPlayMode(0, PlayMode::Loop, true);   // differs from what the preset keeps
    EA9710Display().EA9710MenuLine = EA9710Display().EA9710MenuMarkedLine = 4;
    press(Menu);
    press(Enter);
    // Recall runs asynchronously, and the test waits until SceneRecalling clears before checking
    // the loop flag.
    ASSERT_TRUE(QTest::qWaitFor([] { return !globals().SceneRecalling; }, 5000));
    EXPECT_FALSE(channelModel().modes[0].loop);
}

} // namespace
