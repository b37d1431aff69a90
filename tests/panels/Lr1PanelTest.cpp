/*
 * End-to-end tests of the LR-1 panel through the simulator on a pseudo-terminal. They cover the
 * boot drawing, an offline start, a lost clear-to-send line, play and stop keys with their release
 * code 109, hotkey mode, preset keys, key locking, codes that no key sends, and a panel unplugged
 * during a redraw. keys() sends raw report bytes, where 0 ends a report. settle() waits until the
 * program has read a trailing 255, and drawn() waits until the send queue is empty and the
 * simulator has parsed it. Sim->lines holds every received command line and sim->screen the
 * resulting display.
 */
#include "Lr1PanelFixture.h"

#include "panels/ComQueue.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "core/Options.h"
#include "core/RemoteFileBrowser.h"
#include "presets/SceneMemory.h"

using namespace lr1;

namespace {

// Lines that begin with two ESC bytes are controller commands. They are returned without that
// prefix so they can be counted by letter.
QVector<QByteArray> controllersOf(const QVector<QByteArray> &lines)
{
    QVector<QByteArray> out;
    for (const QByteArray &l : lines) {
        if (l.startsWith("\x1b\x1b"))
            out << l.mid(2);
    }
    return out;
}

TEST_F(Lr1Panel, TheStartShowsTheBootScreenThenTheNumberedColumns)
{
    settingsStore().setNumber(SettingKey::LR1_DisplayContrast, 10);
    start();
    // start() returns with the panel not busy, before the boot drawing has been sent.
    EXPECT_TRUE(EA9710Display().EA9710Busy == false);
    ASSERT_TRUE(drawn());
    const QVector<QByteArray> &lines = sim->lines;
    ASSERT_GE(lines.size(), 30);
    EXPECT_EQ(lines[0], QByteArray("\x1b\x1bG"));
    // After the controller's G come the setup commands in this fixed order.
    EXPECT_EQ(lines.mid(1, 4), (QVector<QByteArray>{"M4", "DL", "DL", "F65535"}));
    EXPECT_TRUE(lines.contains("Z210,30,L U M O R A"));
    EXPECT_EQ(lines.last(), QByteArray("\x1b\x1b" "E"));
    const lr1sim::Screen &s = sim->screen;
    EXPECT_EQ(s.contrast, 10);
    for (int c = 1; c <= 8; ++c) {
        // Column c's box runs 37 units left from x = 319 - 40(c - 1), and its number sits 37
        // further left. Column 2, for example, has a box from 279 to 242 and its number at 242.
        const int x = 319 - 40 * (c - 1);
        EXPECT_TRUE(s.has('B', x, 0, x - 37, 239)) << c;
        EXPECT_TRUE(s.has('G', x, 21, x - 37, 21)) << c;
        const auto number = s.textAt(282 - 40 * (c - 1), 3);
        ASSERT_TRUE(number) << c;
        EXPECT_EQ(number->bytes, QByteArray::number(c));
        EXPECT_EQ(number->font, 14);
    }
    EXPECT_EQ(s.font, 12);
    EXPECT_EQ(s.textMode, 4);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    EXPECT_EQ(remoteFileBrowser().pattern(), QStringLiteral("*.lum"));
}

TEST_F(Lr1Panel, APanelOfflineAtTheChoiceGetsNothingAndIsReportedOnlyWithOptionsShown)
{
    // With clear-to-send low at the choice, the panel counts as offline.
    sim->clearToSend = false;
    AddToComQueue(QStringLiteral("DL\r"), 0);   // left from an earlier session
    start();
    // Options is not shown yet, so the offline panel is not reported.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(EA9710Display().EA9710Online);
    const ComQueueState &q = comQueue();
    // The queue left from the earlier session is emptied rather than kept for later.
    EXPECT_TRUE(q.ComQueueText[q.ComQueueOut].isEmpty());

    optionsDialog()->show();
    EA9710Start(*port());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No Remote connected !?"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Remote Control"));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
    unloadOptions();
    // A short wait only, since nothing should arrive at all.
    drawn(200);
    EXPECT_TRUE(sim->lines.isEmpty());
}

TEST_F(Lr1Panel, ClearToSendLowForSixSecondsRestartsThePanelOnce)
{
    start();
    ASSERT_TRUE(drawn());
    // The timer is stopped so the test drives each tick itself, 300 ticks standing for three
    // seconds here.
    comTimer()->stop();
    const qsizetype before = sim->lines.size();
    // Three seconds low: nothing is sent and nothing is lost.
    sim->clearToSend = false;
    EA9710DrawSoundTime(QStringLiteral("00:01"), 1);
    for (int i = 0; i < 300; ++i)
        remote->ComTimer_Timer();
    sim->clearToSend = true;
    remote->ComTimer_Timer();
    ASSERT_TRUE(drawn(2000));
    // After three seconds low only the pending time line goes out once the line is high again.
    EXPECT_EQ(sim->lines.mid(before), QVector<QByteArray>{"Z296,196,\x10\x10:\x10\x11"});

    // Six seconds low: the queue is dropped and the panel rebuilt when it answers.
    comTimer()->stop();
    sim->clearToSend = false;
    EA9710DrawSoundTime(QStringLiteral("00:02"), 1);
    // Six hundred ticks, six seconds, is long enough to drop the queue, so this second time is
    // never sent.
    for (int i = 0; i < 600; ++i)
        remote->ComTimer_Timer();
    sim->clearToSend = true;
    const qsizetype restart = sim->lines.size();
    remote->ComTimer_Timer();   // waits a second, then queues the restart
    comTimer()->start(10);
    ASSERT_TRUE(drawn());
    const QVector<QByteArray> lines = sim->lines.mid(restart);
    ASSERT_GE(lines.size(), 6);
    // The restart opens with the controller's E, then the full boot sequence.
    EXPECT_EQ(lines.mid(0, 6), (QVector<QByteArray>{"\x1b\x1b" "E", "\x1b\x1bG", "M4", "DL",
                                                     "DL", "F65535"}));
    EXPECT_FALSE(lines.contains("Z296,196,\x10\x10:\x10\x12"));
    // Exactly one E among the controller commands means the panel was restarted once.
    EXPECT_EQ(controllersOf(lines).count("E"), 1);
    EXPECT_FALSE(EA9710Display().EA9710Busy);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
}

TEST_F(Lr1Panel, APlayWhileHeldChannelPlaysWhileItsKeyIsHeld)
{
    loadSound(2, QStringLiteral("held"));
    setPlayMode(2, PlayMode::Hold, true);
    start();
    ASSERT_TRUE(drawn());
    // Key 3 is channel index 2, and it acts only when the report's end byte 0 arrives.
    keys({3});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(LMA__Channel_IsPlaying(2));   // a key acts at the report's end
    keys({0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(2); }, 5000));
    keys({109});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(LMA__Channel_IsPlaying(2));
    keys({0});
    ASSERT_TRUE(QTest::qWaitFor([] { return !LMA__Channel_IsPlaying(2); }, 5000));
    // The number was inverted while it played and is plain again.
    ASSERT_TRUE(drawn());
    // The inversion was sent while it played, but the final screen holds no inverted area there.
    EXPECT_FALSE(sim->screen.has('E', 204, 2, 237, 19));
    EXPECT_TRUE(sim->lines.contains("E204,2,237,19"));
}

TEST_F(Lr1Panel, AStopKeyWaitsWhileItsPlayKeyIsHeld)
{
    loadSound(1, QStringLiteral("two"));
    start();
    ASSERT_TRUE(drawn());
    keys({2, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(1); }, 5000));
    // Key 10 is channel 2's stop key, 8 above its play key. Sent while key 2 is still held, it
    // leaves the channel playing.
    keys({10, 0});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(LMA__Channel_IsPlaying(1));
    keys({109, 0, 10, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return !LMA__Channel_IsPlaying(1); }, 5000));
}

TEST_F(Lr1Panel, InPauseModeTheSecondStopRewinds)
{
    loadSound(4, QStringLiteral("five"));
    setPlayMode(4, PlayMode::Pause, true);
    start();
    ASSERT_TRUE(drawn());
    // Key 5 plays index 4 and key 13 is its stop key. In pause mode the first stop leaves the
    // position where it was.
    keys({5, 0, 109, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(4); }, 5000));
    loudness(kRate);
    keys({13, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return !LMA__Channel_IsPlaying(4); }, 5000));
    ASSERT_TRUE(settle());
    EXPECT_GT(LMA__Channel_GetPosition(4), 0);
    // The paused flag is indexed by the 1-based channel number.
    EXPECT_TRUE(EA9710Display().EA9710StopPaused[5]);
    keys({13, 0});
    ASSERT_TRUE(settle());
    ASSERT_TRUE(drawn());
    EXPECT_EQ(LMA__Channel_GetPosition(4), 0);
    // The fifth column's time, at x 296 - 4 * 40, is reset, and the position line is drawn again.
    EXPECT_EQ(sim->screen.textAt(296 - 160, 196)->bytes, QByteArray("\x10\x10:\x10\x10"));
    EXPECT_TRUE(sim->lines.contains("L131,25,126,235"));
    EXPECT_FALSE(EA9710Display().EA9710StopPaused[5]);
}

TEST_F(Lr1Panel, HotkeysPlayChannelsWithSoundsAndAreFunctionKeysWithout)
{
    loadSound(19, QStringLiteral("twenty"));
    loadSound(3, QStringLiteral("four"));
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    start();
    ASSERT_TRUE(drawn());
    keys({20, 0, 109, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(19); }, 5000));
    // Channel 12 has no sound: key 12 is the stop key of channel 4.
    keys({4, 0, 109, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(3); }, 5000));
    keys({12, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return !LMA__Channel_IsPlaying(3); }, 5000));
    // With a sound it plays channel 12.
    loadSound(11, QStringLiteral("twelve"));
    keys({12, 0, 109, 0});
    ASSERT_TRUE(QTest::qWaitFor([] { return LMA__Channel_IsPlaying(11); }, 5000));
}

// The edges of the hotkey mode's keys: key 1 and key 9, the first past the play keys, and
// key 32, the last, each play the channel of their number; key 33 is no key and plays none.
TEST_F(Lr1Panel, HotkeysReachTheChannelOfTheirNumberUpToTheLast)
{
    for (int c : {0, 8, 31}) {
        loadSound(c, QStringLiteral("s%1").arg(c));
        setPlayMode(c, PlayMode::Hold, true);
    }
    settingsStore().setFlag(SettingKey::HotkeyMode, true);
    start();
    ASSERT_TRUE(drawn());
    const struct
    {
        int key;
        int channel;   // -1 none
    } cases[] = {{1, 0}, {9, 8}, {32, 31}, {33, -1}};
    for (const auto &k : cases) {
        keys({k.key, 0});
        ASSERT_TRUE(settle());
        for (int c : {0, 8, 31})
            EXPECT_EQ(LMA__Channel_IsPlaying(c), c == k.channel) << k.key << " " << c;
        // Each case releases its key, so a held channel never plays into the next case.
        keys({109, 0});   // released: a held channel stops
        ASSERT_TRUE(settle());
        for (int c : {0, 8, 31})
            EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << k.key << " " << c;
    }
}

TEST_F(Lr1Panel, PresetKeysActOnlyOnTheMainAndHotkeyScreens)
{
    start();
    ASSERT_TRUE(drawn());
    PresetList &list = sceneMemory().lbx_SceneMemory;
    list.items = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    list.ListIndex = 1;
    struct Case
    {
        int screen, key, index;
    };
    // Key 25 steps the preset forward and key 17 back, but only on screens 1 and 7. On screens 3,
    // 9 and 4 the index stays at 1, moves to 2 on screen 1, and returns to 1 on screen 7.
    const Case cases[] = {{3, 25, 1}, {9, 17, 1}, {4, 25, 1}, {1, 25, 2}, {7, 17, 1}};
    for (const Case &c : cases) {
        lr1::EA9710Display().EA9710Screen = c.screen;
        keys({c.key, 0});
        ASSERT_TRUE(settle());
        // A recall runs on after the key, so the index is read only once it has finished.
        ASSERT_TRUE(QTest::qWaitFor([] { return !globals().SceneRecalling; }, 5000));
        EXPECT_EQ(list.ListIndex, c.index) << c.screen << " " << c.key;
    }
}

TEST_F(Lr1Panel, KeysWhileBusyOrLockedAreLost)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    comTimer()->stop();   // the lock is counted down by the send queue's tick
    // While busy, the key byte itself is lost, so no later report end can play it.
    EA9710Display().EA9710Busy = true;
    keys({1});
    ASSERT_TRUE(settle());
    EA9710Display().EA9710Busy = false;
    // While locked, the report's end is lost as well.
    comQueue().EA9710KeyLockTime = 250;
    keys({0});
    ASSERT_TRUE(settle());
    comQueue().EA9710KeyLockTime = 0;
    keys({0});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(LMA__Channel_IsPlaying(0));
    // The tick counts the lock down.
    comQueue().EA9710KeyLockTime = 25;
    for (int i = 0; i < 3; ++i)
        remote->ComTimer_Timer();
    EXPECT_EQ(comQueue().EA9710KeyLockTime, 0.0f);
}

TEST_F(Lr1Panel, OnlyTheCodesOfItsKeysAct)
{
    for (int c = 0; c < 8; ++c) {
        loadSound(c, QStringLiteral("s%1").arg(c));
        setPlayMode(c, PlayMode::Hold, true);
    }
    start();
    ASSERT_TRUE(drawn());
    const qsizetype before = sim->lines.size();
    // Codes no key sends, each as a report of its own.
    for (int code = 33; code < 256; ++code) {
        // 109 is the release code, and 255 is excluded because settle() relies on it. Codes 209 to
        // 232 are not among the ones checked here.
        if (code == 109 || (code >= 209 && code <= 232) || code == 255)
            continue;
        keys({code, 0, 109, 0});
    }
    ASSERT_TRUE(settle());
    ASSERT_TRUE(drawn(2000));
    // None of these codes drew anything.
    EXPECT_EQ(sim->lines.size(), before);
    EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    // Every value, each followed by a report's end and a release.
    for (int code = 0; code < 256; ++code)
        keys({code, 0, 109, 0});
    ASSERT_TRUE(settle());
    // The loop already pressed 21 once, so this second press returns to the main screen.
    keys({21, 0});   // the menu key twice: back on the main screen
    ASSERT_TRUE(settle());
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(LMA__Channel_IsPlaying(c)) << c;
    for (int n = 1; n <= 32; ++n)
        EXPECT_FALSE(EA9710Display().EA9710KeyActive[n]) << n;
    ASSERT_TRUE(drawn());
}

TEST_F(Lr1Panel, APanelUnpluggedMidRedrawComesBackWholeOnANewLine)
{
    loadSound(0, QStringLiteral("one"));
    start();
    ASSERT_TRUE(drawn());
    EA9710RedrawScreen();
    const qsizetype before = sim->lines.size();
    // Waiting for more than ten lines makes sure the redraw is under way when the line is closed.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sim->readAvailable();
        return sim->lines.size() > before + 10;
    }, 5000));
    sim->closeMaster();
    // The show goes on: the queue drains into a dead line or the port gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const ComQueueState &q = comQueue();
        return q.ComQueueText[q.ComQueueOut].isEmpty() || !port()->isOpen();
    }, 20000));
    EXPECT_EQ(sim->errors, QStringList{});

    // A fresh simulator is attached to the same port object, which is closed so that start() opens
    // it on the new line.
    sim = std::make_unique<lr1sim::Simulator>();
    port()->setSimulator(sim.get());
    port()->close();
    start();
    EA9710RedrawScreen();
    ASSERT_TRUE(drawn());
    const lr1sim::Screen &s = sim->screen;
    // The new panel gets the whole boot sequence from its first line, not the remains of the
    // interrupted redraw.
    EXPECT_EQ(sim->lines.first(), QByteArray("\x1b\x1bG"));
    for (int c = 1; c <= 8; ++c)
        EXPECT_TRUE(s.textAt(282 - 40 * (c - 1), 3).has_value()) << c;
    EXPECT_TRUE(s.textAt(296, 25)->bytes.startsWith("one "));
}

} // namespace
