/*
 * Tests the LR-1 main-screen drawing functions by calling them directly, with no key simulator.
 * SetUp resets the display, scene memory, recent playlists and com queue, then puts an online LR-1
 * panel on screen 1. Each test calls EA9710 functions and reads both the lines QueuedPanel takes
 * and the screen it builds from them. TearDown fails the test if QueuedPanel recorded any error.
 * The cases cover character conversion, field widths, time text, progress bars, the four layouts,
 * play-mode letters, boot contrast and an offline panel.
 */
#include "Lr1Queue.h"

#include "support/RenderFixture.h"

#include "panels/PanelShowEvents.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1Commands.h"
#include "panels/lr1/Lr1MainScreen.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "panels/ComQueue.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

using namespace lr1;

namespace {

// The main screen's operations on an online panel, their commands decoded as the panel would.
class Lr1Screen : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        // These resets give every test the same display state and an empty queue, so take() sees
        // only that test's lines.
        resetEA9710Display();
        resetSceneMemory();
        clearRecentPlaylists();
        ClearComQueue();
        // The panel must be online, in LR-1 mode and on screen 1. The offline and other-screen
        // cases below show that the drawing calls queue nothing otherwise.
        globals().ComMode = QStringLiteral("LR-1");
        EA9710Display().EA9710Online = true;
        lr1::EA9710Display().EA9710Screen = 1;
    }
    void TearDown() override
    {
        // The check runs before the queue is cleared, so errors from this test are reported
        // against this test.
        EXPECT_EQ(panel.errors, QStringList{});
        ClearComQueue();
        EngineRender::TearDown();
    }

    // A sound of the given length in the channel's list, selected and loaded.
    void loadSound(int c, const QString &name, int frames = 4 * kRate)
    {
        // The default of 4 * kRate frames gives the four-second sound that the bar and time checks
        // count on.
        const QString path = writeWav(file(name + QStringLiteral(".wav")), 2, frames, 1000);
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows = {{path, name, false}};
        list.ListIndex = 0;
        // The load result is stored as the channel's loaded flag, and a failed load stops the test
        // here.
        channelModel().ChannelLoaded[c] = LMA__Channel_Load_Sound(c, path);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    }
    QByteArray textAt(int x, int y) const
    {
        const auto t = panel.screen.textAt(x, y);
        return t ? t->bytes : QByteArray("<none>");
    }

    QueuedPanel panel;
};

TEST_F(Lr1Screen, TextsReachThePanelInItsCharacterSet)
{
    const QString letters = QStringLiteral("ÄÖÜäöü§´ßéâàçêèôòûùáóú");
    // Each listed letter becomes exactly one byte, which is compared with the table in order.
    const QByteArray bytes = EA9710ConvertToDisplayCharset(letters);
    const unsigned char expected[] = {142, 153, 154, 132, 148, 129, 36,  39,  225, 130, 131,
                                      133, 135, 136, 138, 147, 149, 150, 151, 160, 162, 163};
    // The sizes must match first, so the loop below never reads past the converted bytes.
    ASSERT_EQ(bytes.size(), qsizetype(sizeof expected));
    for (std::size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[qsizetype(i)]), expected[i]) << i;
    // Everything else: its Windows-1252 byte, or "?" beyond that code page.
    EXPECT_EQ(EA9710ConvertToDisplayCharset(QStringLiteral("Ab 1~€Ωñ")),
              QByteArray("Ab 1~\x80?\xf1"));
}

// Column 1's name field is 21 characters at (296, 25). A name keeps at most 20 characters, and the
// 21st is a space or "~" when it was cut. Group prefixes use up name room. With "P3:", only 17
// characters remain, so a 19-character name becomes "P3:" plus 17 n's plus "~", filling all 21
// characters.
TEST_F(Lr1Screen, EveryNameFieldIsSentAtItsFullWidth)
{
    struct Case
    {
        int length;
        int playGroup, stopGroup;
        QByteArray field;
    };
    const QByteArray n25 = QByteArray(25, 'n');
    const Case cases[] = {
        {0, 0, 0, QByteArray(21, ' ')},
        {19, 0, 0, n25.left(19) + "  "},
        // A name that fills the field leaves no "~" of a longer one behind.
        {20, 0, 0, n25.left(20) + " "},
        {25, 0, 0, n25.left(20) + "~"},
        {5, 3, 2, "S2:P3:nnnnn" + QByteArray(10, ' ')},
        {19, 3, 0, "P3:" + n25.left(17) + "~"},
    };
    for (const Case &c : cases) {
        channelModel().ChannelPlayGroup[0] = c.playGroup;
        channelModel().ChannelStopGroup[0] = c.stopGroup;
        EA9710DrawSoundName(QString(c.length, QLatin1Char('n')), 1);
        // take() drains the queue and updates the decoded screen, which textAt then reads.
        panel.take();
        EXPECT_EQ(textAt(296, 25), c.field) << c.length << " " << c.playGroup;
    }
}

TEST_F(Lr1Screen, TimesArriveAsTheDigitGlyphs)
{
    EA9710DrawSoundTime(QStringLiteral("01:01:07"), 1);
    panel.take();
    EXPECT_EQ(textAt(296, 196), QByteArray("\x10\x11:\x10\x17"));
    EA9710DrawSoundTime(QStringLiteral("--:--"), 1);
    panel.take();
    EXPECT_EQ(textAt(296, 196), QByteArray("??:??"));
    // Not on another screen.
    lr1::EA9710Display().EA9710Screen = 3;
    EA9710DrawSoundTime(QStringLiteral("00:00"), 1);
    EXPECT_TRUE(panel.take().isEmpty());
}

// Column 1's strip runs from row 25 to row 235. Its end row is 25 + 210 * position / length, so
// position 2 of 4 s gives 130. The bar is sent as a clear plus a fill, and only when the end row
// changes. Positions below one second draw nothing. A sound shorter than one second has a
// whole-second length of 0, so it never gets a bar.
TEST_F(Lr1Screen, BarsGrowOverTheSoundAndAreSentOnlyWhenTheyMove)
{
    loadSound(0, QStringLiteral("four"));             // 4 s
    loadSound(1, QStringLiteral("short"), kRate / 2);  // 0 s in whole seconds
    struct Case
    {
        int column, position;
        QVector<QByteArray> lines;
    };
    const Case cases[] = {
        {1, 2, {"L291,25,286,235", "E291,25,286,130"}},
        {1, 2, {}},                                       // the same end row again
        {1, 0, {}},                                       // below one second
        {1, 9, {"L291,25,286,235", "E291,25,286,235"}},   // past the end: the whole strip
        {2, 1, {}},                                       // no length: no bar
    };
    for (const Case &c : cases) {
        EA9710DrawProgressBar(c.column, 3, c.position);
        EXPECT_EQ(panel.take(), c.lines) << c.column << " at " << c.position;
    }
    // The reset sends only the clear line, leaving no E area in the strip.
    EA9710DrawProgressBar(1, 1, 0);
    EXPECT_EQ(panel.take(), QVector<QByteArray>{"L291,25,286,235"});
    EXPECT_TRUE(panel.screen.within('E', 286, 291).isEmpty());
}

// Layouts 1 and 2 share narrow column boxes, while layouts 3 and 4 widen columns 1 and 8. Each row
// lists the boxes, text x positions and the column 8 frame for one layout.
TEST_F(Lr1Screen, ColumnsOneAndEightStandWhereEachLayoutPutsThem)
{
    struct Case
    {
        int layout;
        const char *box1, *box8;
        int number1, number8, name1, name8, time1, time8;
        const char *frame8;
    };
    const Case cases[] = {
        {1, "B319,0,282,239", "B39,0,2,239", 282, 2, 296, 16, 296, 16, "K38,22,3,238"},
        {2, "B319,0,282,239", "B39,0,2,239", 282, 2, 300, 20, 300, 20, "K38,22,3,238"},
        {3, "B319,0,289,239", "B74,0,44,239", 285, 40, 300, 55, 299, 54, "K73,22,45,238"},
        {4, "B319,0,289,239", "B74,0,44,239", 285, 40, 302, 57, 301, 56, "K73,22,45,238"},
    };
    loadSound(0, QStringLiteral("first"));
    loadSound(7, QStringLiteral("eighth"));
    // Channel 8 is selected, so each redraw frames column 8 with a K area.
    EA9710Display().EA9710SelectedChannel = 8;
    for (const Case &c : cases) {
        // A fresh QueuedPanel keeps the previous layout's decoded screen from answering textAt.
        panel = QueuedPanel();
        EA9710Display().EA9710Layout = c.layout;
        EA9710RedrawScreen();
        const QVector<QByteArray> lines = panel.take();
        EXPECT_TRUE(lines.contains(c.box1) && lines.contains(c.box8)) << c.layout;
        EXPECT_EQ(textAt(c.number1, 3), "1") << c.layout;
        EXPECT_EQ(textAt(c.number8, 3), "8") << c.layout;
        EXPECT_TRUE(textAt(c.name1, 25).startsWith("first ")) << c.layout;
        EXPECT_TRUE(textAt(c.name8, 25).startsWith("eighth ")) << c.layout;
        EXPECT_EQ(textAt(c.time1, 196), QByteArray("\x10\x10:\x10\x14")) << c.layout;
        EXPECT_EQ(textAt(c.time8, 196), QByteArray("\x10\x10:\x10\x14")) << c.layout;
        // Columns without a sound are blank.
        EXPECT_EQ(textAt(c.name1 - 2 * (c.name1 - c.name8) / 7, 25), QByteArray(21, ' '));
        EXPECT_TRUE(lines.contains(c.frame8)) << c.layout;
        EXPECT_EQ(lr1::EA9710Display().EA9710Screen, 1);
    }
}

// Layouts 1 and 3 draw progress bars, while 2 and 4 draw play-mode letters instead. Layouts 3 and
// 4 add the preset strip and the playlist frame. Scene-only mode stretches the strip to full
// height and drops the playlist frame.
TEST_F(Lr1Screen, EachLayoutSendsOnlyItsOwnItems)
{
    loadSound(0, QStringLiteral("one"));
    setPlayMode(0, PlayMode::Loop, true);
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("Act 1"), QStringLiteral("Act 2")};
    sceneMemory().lbx_SceneMemory.ListIndex = 0;
    AddToPlaylistList(QStringLiteral("/shows/hamlet.lum"), QStringLiteral("hamlet.lum"));
    struct Case
    {
        int layout;
        bool sceneOnly;
        bool bars, letters, strip, playlistFrame;
    };
    const Case cases[] = {
        {1, false, true, false, false, false},
        {2, false, false, true, false, false},
        {3, false, true, false, true, true},
        {4, false, false, true, true, true},
        {4, true, false, true, true, false},
    };
    for (const Case &c : cases) {
        panel = QueuedPanel();
        EA9710Display().EA9710Layout = c.layout;
        EA9710Display().EA9710SceneOnlyMode = c.sceneOnly;
        EA9710RedrawScreen();
        // A bar is requested after every redraw, so an E area at the right of the screen shows
        // whether the layout has bars at all.
        EA9710DrawProgressBar(1, 3, 2);
        panel.take();
        const lr1sim::Screen &s = panel.screen;
        EXPECT_EQ(!s.within('E', 200, 319).isEmpty(), c.bars) << c.layout;
        const auto letters = s.textAt(c.layout == 2 ? 285 : 292, 24);
        EXPECT_EQ(letters.has_value(), c.letters) << c.layout;
        if (letters) {
            EXPECT_TRUE(letters->bytes.startsWith("LOOP ")) << c.layout;
            EXPECT_EQ(letters->font, 11);
        }
        EXPECT_EQ(s.textAt(12, 1).has_value(), c.strip) << c.layout;
        // The strip box ends at row 240 in scene-only mode and at row 118 otherwise.
        EXPECT_EQ(s.has('B', 37, 0, 0, c.sceneOnly ? 240 : 118), c.strip) << c.layout;
        EXPECT_EQ(s.has('B', 37, 121, 0, 239), c.playlistFrame) << c.layout;
        if (c.strip) {
            // ">" marks the selected preset, fitted to 28 characters in scene-only mode and 13
            // otherwise.
            EXPECT_EQ(s.textAt(12, 1)->bytes, ">" + fitField("Act 1", c.sceneOnly ? 28 : 13));
            // The first preset has no line before it.
            EXPECT_EQ(s.textAt(22, 9)->bytes.trimmed(), QByteArray());
            EXPECT_EQ(s.textAt(2, 9)->bytes.trimmed(), QByteArray("Act 2"));
        }
        if (c.strip && !c.sceneOnly) {
            EXPECT_EQ(s.textAt(12, 122)->bytes, ">" + fitField("hamlet", 13));
        }
        if (c.sceneOnly) {
            // In scene-only mode the recent playlist is named, without its extension, after the
            // "Preset Memory: " label.
            EXPECT_EQ(s.textAt(34, 11)->bytes, "Preset Memory: " + fitField("hamlet", 13));
        }
    }
}

TEST_F(Lr1Screen, AModeSwitchedOffLeavesNoLettersOfItsOwn)
{
    loadSound(0, QStringLiteral("one"));
    EA9710Display().EA9710Layout = 2;
    setPlayMode(0, PlayMode::Loop, true);
    setPlayMode(0, PlayMode::Autostart, true);
    EA9710RedrawScreen();
    panel.take();
    EXPECT_EQ(textAt(285, 24).trimmed(), QByteArray("LOOP AUTO"));
    setPlayMode(0, PlayMode::Loop, false);
    showChannelChanged(0);
    panel.take();
    // The letters field is rewritten at full width, "AUTO" plus 33 spaces, so no part of "LOOP
    // AUTO" remains.
    EXPECT_EQ(textAt(285, 24), "AUTO" + QByteArray(33, ' '));
    EXPECT_EQ(panel.screen.textAt(285, 24)->font, 11);
    // The letters use font 11, but the screen's current font is back to 12 afterwards, so later
    // text is not drawn in the small font.
    EXPECT_EQ(panel.screen.font, 12);
}

// The boot screen steps the contrast from a middle value of 5, one command per step. A setting of
// 0 gives five M steps, 10 gives five P steps, 7 gives two P steps, and 5 gives none. In every
// other case a Z line comes first.
TEST_F(Lr1Screen, TheBootScreenSetsTheContrastFromTheMiddle)
{
    struct Case
    {
        int contrast;
        QVector<QByteArray> commands;
    };
    const Case cases[] = {
        {5, {}},
        {0, {"Z", "M", "M", "M", "M", "M"}},
        {10, {"Z", "P", "P", "P", "P", "P"}},
        {7, {"Z", "P", "P"}},
    };
    for (const Case &c : cases) {
        panel = QueuedPanel();
        EA9710Display().EA9710Contrast = c.contrast;
        EA9710InitDisplay();
        const QVector<QByteArray> lines = panel.take();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.mid(0, 3), (QVector<QByteArray>{"DL", "F65535", "N310,10,10,230,3"}));
        QVector<QByteArray> contrast;
        // The lines after the Y12 escape are the contrast commands. Dropping their first two bytes
        // leaves only the command letters for comparison.
        for (const QByteArray &l : lines.mid(lines.indexOf(esc2("Y12")) + 1))
            contrast << l.mid(2);
        EXPECT_EQ(contrast, c.commands) << c.contrast;
        EXPECT_EQ(panel.screen.contrast, c.contrast);
        EXPECT_EQ(EA9710Display().EA9710Contrast, c.contrast);
        EXPECT_EQ(panel.screen.textAt(210, 30)->bytes, QByteArray("L U M O R A"));
    }
}

// Offline, every one of these calls, from clearing and boot through name and number drawing,
// queues nothing.
TEST_F(Lr1Screen, AnOfflinePanelGetsNothing)
{
    loadSound(0, QStringLiteral("one"));
    EA9710Display().EA9710Online = false;
    EA9710ClearScreen();
    EA9710InitDisplay();
    EA9710RedrawScreen();
    EA9710DrawSoundName(QStringLiteral("x"), 1);
    EA9710InvertSoundNumber(1, true);
    EXPECT_TRUE(panel.take().isEmpty());
}

} // namespace
