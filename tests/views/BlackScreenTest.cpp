/*
 * Tests for the full-screen keyboard view, driven two ways. KeyboardView runs the view alone: a
 * MainRecorder stands in for the main window, and the transport link's functions are replaced by
 * lambdas that record each call as a name followed by a channel. Each test then compares the keys
 * it sends with the transport steps and main-window requests they produce. KeyboardRoad instead
 * puts the view over the real main window with the engine on the offline device, so the keys
 * really start and stop channels.
 */
#include "ViewsFixture.h"

#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"
#include "support/SelectedChannel.h"
#include "support/ShowHelpers.h"

#include "core/ShowEvents.h"
#include "presets/SceneMemory.h"
#include "views/BlackScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <vector>

namespace {

// The background the selected tile's name label takes; the other tiles stay black.
const QColor kGrey(0x80, 0x80, 0x80);

// What the view asks of the main window, and the sounds it had loaded.
class MainRecorder final : public MainWindowSeam
{
public:
    // Records, through connections owned by m_following, every channel whose sound changes and
    // every selection as a one-based channel number, so they stop when the recorder goes.
    MainRecorder()
    {
        QObject::connect(&showEvents(), &ShowEvents::soundChanged, &m_following,
                         [this](int channel, const SoundChange &) { loads.push_back(channel); });
        followSelection(m_following, [this](int oneBased) { selected.push_back(oneBased); });
    }
    // Keys the view does not handle itself are passed here as (code, shift) pairs, in arrival
    // order.
    void Form_KeyDown(int keyCode, int shift) override { keys.emplace_back(keyCode, shift); }
    void Form_KeyUp(int keyCode, int shift) override { keyUps.emplace_back(keyCode, shift); }
    void setMainWindowShown(bool shown) override { mainShown.push_back(shown); }
    std::vector<std::pair<int, int>> keys;
    std::vector<std::pair<int, int>> keyUps;
    std::vector<int> selected;
    std::vector<int> loads;
    std::vector<bool> mainShown;

private:
    QObject m_following; // the connection to the show's changes, as long as the recorder
};

} // namespace

// The view on a fresh program state, the main window and the transport recorded.
class KeyboardView : public ViewsTest
{
protected:
    KeyboardView()
    {
        // Scene memory and the transport link are reset before the recorders are installed, so no
        // earlier test's callbacks or presets leak in.
        resetSceneMemory();
        resetTransportLink();
        seams().install(&main);
        TransportLink &t = transportLink();
        // Makes one recorder per transport function; for example record("down") called for channel
        // 2 pushes "down2".
        const auto record = [this](const char *what) {
            return
                [this, what](int c) { calls.push_back(QLatin1String(what) + QString::number(c)); };
        };
        t.PlayButtonDown = record("down");
        t.PlayGroupStart = record("groupStart");
        t.StopGroupFadeOut = record("stopGroup");
        t.PlayButtonUp = record("up");
        t.SoundStop = record("stop");
        // The release records its stop flag in the name, "releaseStop2" or "release2", so tests
        // can tell the two apart.
        t.PlayGroupRelease = [this](int c, bool stop) {
            calls.push_back((stop ? QStringLiteral("releaseStop") : QStringLiteral("release")) +
                            QString::number(c));
        };
        // The view is shown so that QTest key clicks reach it.
        view().show();
    }
    ~KeyboardView() override
    {
        resetTransportLink();
        // Removes the recorder from the seams before the member main is destroyed, so no later
        // call reaches it.
        seams().install(static_cast<MainWindowSeam *>(nullptr));
    }
    BlackScreen &view() { return views->blackScreen(); }
    template <typename W = QLabel>
    W *control(const char *name, int index = -1)
    {
        // With an index the name gets a suffix, for example "lblSoundname_3"; without one the bare
        // name is looked up.
        const QString n = index < 0
                              ? QLatin1String(name)
                              : QLatin1String(name) + QLatin1Char('_') + QString::number(index);
        W *w = view().findChild<W *>(n);
        EXPECT_NE(w, nullptr) << qPrintable(n);
        return w;
    }
    QColor nameBack(int tile)
    {
        return control("lblSoundname", tile)->palette().color(QPalette::Window);
    }
    QColor nameText(int tile)
    {
        return control("lblSoundname", tile)->palette().color(QPalette::WindowText);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(&view(), k, m);
    }
    void giveSounds(int c, int rows)
    {
        SoundList &list = channelModel().lstSoundlist[c];
        // Each row gets path /show/r.wav and name "Cue r"; the first row is selected.
        for (int r = 0; r < rows; ++r)
            list.rows.push_back(
                {QStringLiteral("/show/%1.wav").arg(r), QStringLiteral("Cue %1").arg(r), false});
        list.ListIndex = 0;
    }

    MainRecorder main;
    std::vector<QString> calls;
};

TEST_F(KeyboardView, HeldF3PressesOnceAndReleasesItsChannelAfterAPageChange)
{
    // Three auto-repeat release and press pairs (last argument true) follow the real press; the
    // expected list shows they trigger nothing more.
    QTest::keyPress(&view(), Qt::Key_F3);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&view(), &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&view(), &down);
    }
    // The page changes while F3 is still held, yet the release still goes to channel 2, the
    // channel the press started, not to page 2's F3.
    key(Qt::Key_Right);
    EXPECT_EQ(globals().BlackScreenPage, 2);
    QTest::keyRelease(&view(), Qt::Key_F3);
    const std::vector<QString> expected = {"down2", "groupStart2", "stopGroup2", "up2", "release2"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(channelModel().ChannelKeyDown[2]);
    // BlackScreenChannel is one-based, so channel index 2 reads as 3.
    EXPECT_EQ(globals().BlackScreenChannel, 3);

    // The next press of the key starts the channel of the page now shown.
    calls.clear();
    key(Qt::Key_F3);
    // Page 2 covers channels 8 to 15, so F3 there is channel index 10.
    EXPECT_EQ(calls.front(), "down10");
    EXPECT_EQ(calls.back(), "release10");
}

TEST_F(KeyboardView, ModifiersOfTheFunctionKeys)
{
    // Shift on a stopped channel: nothing stops, the play group is released with a stop.
    key(Qt::Key_F1, Qt::ShiftModifier);
    // Shift on a stopped channel gives only the group release with stop, then the usual up and
    // release.
    EXPECT_EQ(calls, (std::vector<QString>{"releaseStop0", "up0", "release0"}));
    // Ctrl selects the tile without playing.
    calls.clear();
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<QString>{"up1", "release1"}));
    EXPECT_EQ(globals().BlackScreenChannel, 2);
    EXPECT_EQ(nameBack(1), kGrey);
    // Only the tile selected with Ctrl turns grey.
    for (int tile : {0, 2, 7})
        EXPECT_EQ(nameBack(tile), QColor(Qt::black)) << tile;
}

TEST_F(KeyboardView, PagesClampAtOneAndFour)
{
    // Left on page 1 stays at 1; five Rights from 1 stop at 4 instead of going on to 6.
    key(Qt::Key_Left);
    EXPECT_EQ(globals().BlackScreenPage, 1);
    EXPECT_EQ(control("lblChannel", 0)->text(), " 1 (F1) ");
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right);
    EXPECT_EQ(globals().BlackScreenPage, 4);
    // Page 4 shows one-based channels 25 to 32; two Lefts from page 4 reach page 2, which starts
    // at 9.
    EXPECT_EQ(control("lblChannel", 0)->text(), " 25 (F1) ");
    EXPECT_EQ(control("lblChannel", 7)->text(), " 32 (F8) ");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(control("lblChannel", 0)->text(), " 9 (F1) ");
}

TEST_F(KeyboardView, PresetLinesStandAroundTheCurrentPreset)
{
    struct Case
    {
        QStringList items;
        int current;
        QStringList lines;
    };
    // Five lines with the current preset in the middle line: current 0 leaves the two lines above
    // it empty, current 4 leaves the two lines below it empty; names are shown trimmed.
    const Case cases[] = {
        {{"A", "B", "C", "D", "E"}, 0, {"", "", "A", "B", "C"}},
        {{"A", "B", "C", "D", "E"}, 2, {"A", "B", "C", "D", "E"}},
        {{"A", "B", "C", "D", "E"}, 4, {"C", "D", "E", "", ""}},
        {{"  Solo  "}, 0, {"", "", "Solo", "", ""}},
        {{}, -1, {"", "", "", "", ""}},
        // No preset selected: the names shown before go too.
        {{"A", "B", "C"}, -1, {"", "", "", "", ""}},
    };
    for (const Case &k : cases) {
        PresetList &list = sceneMemory().lbx_SceneMemory;
        // Old names are drawn before each case so that empty expected lines prove they are
        // cleared.
        list.items = {"Old 1", "Old 2", "Old 3", "Old 4", "Old 5"};
        list.ListIndex = 2;
        view().DrawSceneList();
        list.items = k.items;
        list.ListIndex = k.current;
        view().DrawSceneList();
        for (int j = 0; j < BlackScreen::kPresetLines; ++j)
            EXPECT_EQ(control("lblSceneList", j)->text(), k.lines[j]) << k.current << " line " << j;
    }
    // Only the middle line, the current preset, is underlined.
    EXPECT_TRUE(control("lblSceneList", 2)->font().underline());
    EXPECT_FALSE(control("lblSceneList", 1)->font().underline());
}

TEST_F(KeyboardView, NamesCarryTheirGroup)
{
    struct Case
    {
        int play;
        int stop;
        const char *shown;
    };
    // A stop group wins over a play group: play 2 and stop 5 show "S5:".
    const Case cases[] = {{0, 0, "Rain"}, {3, 0, "P3:Rain"}, {0, 2, "S2:Rain"}, {2, 5, "S5:Rain"}};
    for (const Case &k : cases) {
        channelModel().ChannelPlayGroup[4] = k.play;
        channelModel().ChannelStopGroup[4] = k.stop;
        EXPECT_EQ(blackScreenName(4, QStringLiteral("Rain")), QLatin1String(k.shown));
    }
    // The last case left play 2 and stop 5 on channel 4, so the tile reads "S5:Cue 0".
    giveSounds(4, 1);
    view().DrawChannels();
    EXPECT_EQ(control("lblSoundname", 4)->text(), "S5:Cue 0");
    // The engine has no sound on the channel: no length, at 0.
    EXPECT_EQ(control("lblSoundLen", 4)->text(), "--:--:--");
    EXPECT_EQ(control("lblSoundPos", 4)->text(), "00:00:00");
    EXPECT_TRUE(control("lblSoundLen", 4)->isVisible());
    // A channel without sounds shows its number and nothing else.
    EXPECT_EQ(control("lblSoundname", 5)->text(), "");
    EXPECT_FALSE(control("lblSoundLen", 5)->isVisible());
    EXPECT_FALSE(control("lblLength", 5)->isVisible());
}

TEST_F(KeyboardView, DigitsSelectKeypadZeroForgetsAndArrowsStepTheSound)
{
    giveSounds(2, 3);
    // The key 3 selects one-based channel 3, which is index 2, the channel given sounds.
    key(Qt::Key_3);
    EXPECT_EQ(main.selected, std::vector<int>{3});
    EXPECT_EQ(globals().BlackScreenChannel, 3);
    EXPECT_EQ(nameBack(2), kGrey);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Two Downs reach row 2 of three; the third changes nothing and loads nothing, so only two
    // loads are recorded.
    key(Qt::Key_Down); // already the last row
    EXPECT_EQ(channelModel().lstSoundlist[2].ListIndex, 2);
    EXPECT_EQ(main.loads, (std::vector<int>{2, 2}));
    key(Qt::Key_Up);
    EXPECT_EQ(channelModel().lstSoundlist[2].ListIndex, 1);

    // Keypad 0 forgets the selection and leaves the grey tile; the arrows then do nothing.
    main.loads.clear();
    // With keypad 0 the selection drops to 0, but the tile keeps its grey.
    key(Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(globals().BlackScreenChannel, 0);
    EXPECT_EQ(nameBack(2), kGrey);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_TRUE(main.loads.empty());
    EXPECT_EQ(channelModel().lstSoundlist[2].ListIndex, 1);

    // A digit of a channel without sounds selects nothing; keypad digits select as well.
    main.selected.clear();
    key(Qt::Key_5);
    EXPECT_TRUE(main.selected.empty());
    key(Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(main.selected, std::vector<int>{3});
    // The selected channel on another page is not stepped.
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_TRUE(main.loads.empty());
    EXPECT_TRUE(main.keys.empty());
}

TEST_F(KeyboardView, OtherKeysGoToTheMainMap)
{
    key(Qt::Key_9);
    key(Qt::Key_0);
    key(Qt::Key_Escape);
    key(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    key(Qt::Key_9, Qt::KeypadModifier);
    // Ctrl and Alt pass on as keys of their own before the P.
    EXPECT_EQ(main.keys, (std::vector<std::pair<int, int>>{
                             {57, 0}, {48, 0}, {27, 0}, {17, 2}, {18, 6}, {80, 6}, {105, 0}}));
    EXPECT_EQ(main.keyUps.size(), main.keys.size());
}

TEST_F(KeyboardView, StateColoursOnlyOnTheShownPage)
{
    SettingsStore &s = settingsStore();
    // Page 2 shows channels 8 to 15: a state for channel 3 leaves tile 3 white, while channel 10
    // colours tile 2.
    key(Qt::Key_Right); // page 2: channels 8 to 15
    view().DisplayState(3, 1);
    EXPECT_EQ(nameText(3), QColor(Qt::white));
    const struct
    {
        int state;
        QColor colour;
    } cases[] = {{1, s.colour(SettingKey::ButtonColorPlayNew)},
                 {3, s.colour(SettingKey::ButtonColorPause)},
                 {4, s.colour(SettingKey::ButtonColorEnd)},
                 {2, QColor(Qt::white)}};
    for (const auto &k : cases) {
        emit showEvents().playColourChanged(10, PlayLook(k.state), Qt::magenta);
        EXPECT_EQ(nameText(2), k.colour) << k.state;
    }
}

// The play timer's times of a playing channel, while the view is active.
void drawSoundTimes(BlackScreen &view, int c, int seconds)
{
    FlagGuard active(view.BlackScreenActive);
    // Position at the given second of a 60-second sound.
    emit showEvents().positionChanged(c, {ChannelPosition::Playing, seconds, 60});
}

TEST_F(KeyboardView, TimesWriteTheLengthOnlyWithTheCountdownOn)
{
    // Channel 1 plays a minute-long sound.
    drawSoundTimes(view(), 1, 5);
    EXPECT_EQ(control("lblSoundPos", 1)->text(), "00:00:05");
    EXPECT_EQ(control("lblSoundLen", 1)->text(), "00:00:00");
    settingsStore().setFlag(SettingKey::CountDown, true);
    drawSoundTimes(view(), 1, 6);
    // With the countdown on, the length label shows the time left: 60 minus 6 is 54 seconds.
    EXPECT_EQ(control("lblSoundLen", 1)->text(), "00:00:54");
    // Another page's channel is left alone.
    drawSoundTimes(view(), 9, 7);
    // Channel 9 is on page 2, so tile 1 keeps its 6 seconds.
    EXPECT_EQ(control("lblSoundPos", 1)->text(), "00:00:06");
}

TEST_F(KeyboardView, SoundNamesOnlyWhileActive)
{
    view().BlackScreenActive = false;
    tellSound(0, QStringLiteral("Wind"));
    // Sound names are not drawn while the view is inactive; channel 8 is on page 2, so it leaves
    // tile 0 alone.
    EXPECT_EQ(control("lblSoundname", 0)->text(), "");
    view().Form_Activate();
    EXPECT_TRUE(view().BlackScreenActive);
    tellSound(0, QStringLiteral("Wind"));
    EXPECT_EQ(control("lblSoundname", 0)->text(), "Wind");
    tellSound(8, QStringLiteral("Rain"));
    EXPECT_EQ(control("lblSoundname", 0)->text(), "Wind");
    view().Form_Deactivate();
    EXPECT_FALSE(view().BlackScreenActive);
}

TEST_F(KeyboardView, TheExtraKeyReturnsAndSelectsTheChannel)
{
    view().hide();
    globals().BlackScreenChannel = 12;
    globals().BlackScreenPage = 2;
    seams().views().showBlackScreen();
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(main.mainShown, std::vector<bool>{false});
    // A key press whose native scan code is 94; the view treats it as the key back to the main
    // window.
    QKeyEvent extra(QEvent::KeyPress, Qt::Key_Less, Qt::NoModifier, 94, 0, 0);
    QApplication::sendEvent(&view(), &extra);
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(view().BlackScreenActive);
    EXPECT_EQ(main.mainShown, (std::vector<bool>{false, true}));
    // The return selects the one-based BlackScreenChannel in the main window and passes no key on.
    EXPECT_EQ(main.selected, std::vector<int>{12});
    EXPECT_TRUE(main.keys.empty());

    // Closing the view brings the main window back too.
    seams().views().showBlackScreen();
    view().close();
    EXPECT_FALSE(view().isVisible());
    EXPECT_EQ(main.mainShown.back(), true);
}

// The view over the main window and the engine on the offline device.
class KeyboardRoad : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        views = std::make_unique<Views>();
        wav = sound(QStringLiteral("Rain.wav"));
        form->show();
    }
    void TearDown() override
    {
        // The views go first, while the main window they draw over still exists.
        views.reset();
        MainRoad::TearDown();
    }
    void load(int c)
    {
        // One row with the test sound, picked so the channel loads; the load is asserted.
        setRows(c, {wav});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]) << c;
    }
    BlackScreen &view() { return views->blackScreen(); }

    std::unique_ptr<Views> views;
    QString wav;
};

TEST_F(KeyboardRoad, FunctionKeysPlayThePageAndTheExtraKeyReturns)
{
    load(0);
    load(9);
    globals().BlackScreenChannel = 1;
    globals().BlackScreenPage = 1;
    seams().views().showBlackScreen();
    view().Form_Activate();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(view().findChild<QLabel *>(QStringLiteral("lblSoundname_0"))->text(), "Rain");

    QTest::keyClick(&view(), Qt::Key_F1);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    QTest::keyClick(&view(), Qt::Key_Right);
    // After Right the page shows channels 8 to 15, so F2 plays channel index 9.
    QTest::keyClick(&view(), Qt::Key_F2);
    EXPECT_TRUE(LMA__Channel_IsPlaying(9));
    // Shift stops a playing channel and paints it stopped.
    QTest::keyClick(&view(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(LMA__Channel_IsPlaying(9));
    EXPECT_EQ(form->playButtonColour(9), settingsStore().colour(SettingKey::ButtonColorStopNew));

    QKeyEvent extra(QEvent::KeyPress, Qt::Key_Less, Qt::NoModifier, 94, 0, 0);
    QApplication::sendEvent(&view(), &extra);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(view().isVisible());
    // The current channel follows the last function key pressed, channel 9, not the
    // BlackScreenChannel set before; channel 0 keeps playing.
    EXPECT_EQ(globals().CurrentChannel, 9);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
}
