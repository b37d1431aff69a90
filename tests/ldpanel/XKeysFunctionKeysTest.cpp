#include "Ld1Fixture.h"

#include "keypads/KeypadReader.h"
#include "keypads/XKeysActions.h"
#include "ldpanel/XKeysFunctionKeys.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"
#include "presets/SceneMemory.h"
#include "support/SelectedChannel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The main window as the keys reach it: selection, and the rows whose sound was loaded.
class Window final : public MainWindowSeam
{
public:
    Window()
    {
        QObject::connect(&showEvents(), &ShowEvents::soundChanged, &m_following,
                         [this](int channel, const SoundChange &change) {
                             // A sound that loaded selected its channel on the way: the
                             // load reads as one event.
                             const std::string selected = "select" + std::to_string(channel + 1);
                             if (change.result == SoundChange::Loaded && !events.empty() &&
                                 events.back() == selected)
                                 events.pop_back();
                             events.push_back("row" + std::to_string(channel) + "=" +
                                              std::to_string(change.row));
                         });
        followSelection(m_following, [this](int oneBased) {
            events.push_back("select" + std::to_string(oneBased));
        });
    }
    Events events;

private:
    QObject m_following; // the connection to the show's changes, as long as the window
};

// The full-screen view: its page and tiles as globals() and a record hold them.
class View final : public ViewsSeam
{
public:
    void showBlackScreen() override { shown = true; events.push_back("show"); }
    bool blackScreenShown() const override { return shown; }
    void drawBlackScreenChannels() override
    {
        events.push_back("draw" + std::to_string(globals().BlackScreenPage));
    }
    void selectBlackScreenTile(int tile) override
    {
        events.push_back("tile" + std::to_string(tile));
        channelControls().selectChannel(8 * (globals().BlackScreenPage - 1) + tile - 1);
    }
    void closeBlackScreen() override { shown = false; events.push_back("close"); }
    bool shown = false;
    Events events;
};

// The "128" keypad's function keys on the panel over the simulator, the engine offline.
class XKeysFunctionKeysTest : public Ld1Screen
{
protected:
    void SetUp() override
    {
        Ld1Screen::SetUp();
        seams().install(&window);
        seams().install(&view);
        // The panel follows the show's changes, as the program connects it.
        ld1::followShowEvents(&following, panel);
        pad.XKeysProductID = 774;
        actions.setPanelKeys(&keys);
        TransportLink &link = transportLink();
        link.PlayButtonDown = [this](int c) { downs.push_back(c); };
        link.SoundStop = [](int c) { LMA__Channel_Stop(c); };
        RestorePreviewDevice();
        setLayout(2);
        panel.DM500InitDisplayMode();
        sent();
    }
    void TearDown() override
    {
        resetTransportLink();
        seams().install(static_cast<ViewsSeam *>(nullptr));
        Ld1Screen::TearDown();
    }
    void press(int key, bool shift = false)
    {
        pad.XKeysShift = shift;
        actions.functionKeyDown(key);
    }
    void release(int key)
    {
        actions.functionKeyUp(key);
        pad.XKeysShift = false;
    }
    void tap(int key, bool shift = false)
    {
        press(key, shift);
        release(key);
    }
    // A sound list of several rows in channel c, row 0 selected and loaded; each row a file of
    // its own, so selecting it loads it.
    void loadRows(int c, int rows)
    {
        load(c, QStringLiteral("cue"));
        SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        for (int r = 1; r < rows; ++r) {
            const QString path = list.rows[0].path + QString::number(r) + QStringLiteral(".wav");
            QFile::copy(list.rows[0].path, path);
            list.rows.append({path, QStringLiteral("cue%1").arg(r), false});
        }
    }
    static QString selectedPath(int c)
    {
        return GetSoundListColumn(c, channelModel().lstSoundlist[std::size_t(c)].ListIndex, 0);
    }
    void playPreviewOf(int c)
    {
        globals().DM500Screen = 1;
        globals().CurrentChannel = c;
        tap(61);
        ASSERT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel));
    }

    Window window;
    View view;
    // The held key's repeat timer as the program runs it.
    KeypadReader reader;
    bool repeatRunning() const { return reader.XKeysTimer()->isActive(); }
    int repeatInterval() const { return reader.XKeysTimer()->interval(); }
    std::vector<int> downs;
    hid::ScriptedDevice device;
    xkeys::XKeysKeyActions actions{pad};
    xkeys::Keypad pad{device, actions};
    xkeys::FunctionKeys keys{panel, pad};
    QObject following;   // the panel's connections to the show's changes
};

TEST_F(XKeysFunctionKeysTest, TransportKeysActOnThePreviewAndWithShiftOnTheSelectedChannel)
{
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    load(3, QStringLiteral("Thunder"), 60);
    globals().CurrentChannel = 3;

    tap(61);   // the selected sound on the preview channel, whatever it does
    ASSERT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel));
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].FileName, selectedPath(3));
    tap(58);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(kPreviewChannel), 5);
    tap(57);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(kPreviewChannel), 0);
    tap(60);
    EXPECT_TRUE(LMA__Channel_IsPaused(kPreviewChannel));
    tap(59);
    EXPECT_TRUE(LMA__Channel_IsStopped(kPreviewChannel));
    EXPECT_TRUE(LMA__Channel_IsStopped(3));
    EXPECT_TRUE(downs.empty());

    tap(58, true);   // the selected channel winds, the preview stays
    EXPECT_EQ(LMA__Channel_GetPositionInSec(3), 5);
    tap(57, true);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(3), 0);
    tap(61, true);   // not playing: its play trigger
    tap(59, true);   // stopped, no restart mode: nothing
    EXPECT_EQ(downs, (std::vector<int>{3}));

    // Playing: pause pauses it and leaves all seven modes as they were; stop rewinds it.
    ASSERT_TRUE(LMA__Channel_Play(3, true, false));
    PlayModes &modes = channelModel().modes[3];
    modes = PlayModes{false, true, true, false, false, false, true};
    const PlayModes before = modes;
    tap(61, true);   // playing without restart mode: nothing
    tap(60, true);
    EXPECT_TRUE(LMA__Channel_IsPaused(3));
    for (PlayMode m : {PlayMode::Restart, PlayMode::Loop, PlayMode::Pause, PlayMode::Hold,
                       PlayMode::Jump, PlayMode::Rollback, PlayMode::Autostart})
        EXPECT_EQ(modeFlag(modes, m), modeFlag(before, m));
    tap(59, true);
    EXPECT_TRUE(LMA__Channel_IsStopped(3));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(3), 0);
    EXPECT_EQ(downs, (std::vector<int>{3}));
}

TEST_F(XKeysFunctionKeysTest, WindStopsShortOfTheEndAndBackStopsAtTheStart)
{
    load(2, QStringLiteral("Rain"), 20);
    globals().CurrentChannel = 2;
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    struct Case { int from; int key; int expected; };
    for (const Case &k : {Case{16, 58, 16}, Case{14, 58, 19}, Case{3, 57, 0}, Case{12, 57, 7}}) {
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(2, k.from));
        window.events.clear();
        tap(k.key, true);
        EXPECT_EQ(LMA__Channel_GetPositionInSec(2), k.expected) << k.from << " " << k.key;
    }
    // A channel without a sound: nothing moves, nothing is divided.
    globals().CurrentChannel = 5;
    tap(58, true);
    tap(57, true);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(5), 0);
}

TEST_F(XKeysFunctionKeysTest, PlayKeyPreviewsFromThePanelsScreensAndStopReturnsThere)
{
    loadRows(0, 3);
    globals().CurrentChannel = 0;
    for (int from : {1, 3}) {
        panel.DM500RedrawScreen(from);
        sent();
        tap(61);
        EXPECT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel)) << from;
        EXPECT_EQ(panel.DM500PreviewReturnScreen, from);
        EXPECT_EQ(panel.DM500PreviewFile, selectedPath(0));
        EXPECT_FALSE(panel.DM500PreviewFromDisk);
        EXPECT_EQ(globals().DM500Screen, 10);
        tap(59);
        EXPECT_TRUE(LMA__Channel_IsStopped(kPreviewChannel));
        EXPECT_EQ(globals().DM500Screen, from);
    }

    // Screen 4: the file the browser lists, with its letter case.
    const QString sounds = dir.filePath(QStringLiteral("Sounds"));
    ASSERT_TRUE(QDir().mkpath(sounds));
    ASSERT_TRUE(QFile::copy(selectedPath(0), QDir(sounds).filePath(QStringLiteral("Door.WAV"))));
    settingsStore().setText(SettingKey::DefaultSoundPath, sounds);
    tap(36);
    sent();
    ASSERT_EQ(globals().DM500Screen, 4);
    EXPECT_TRUE(sim.rowText(1).startsWith(QStringLiteral(" Load sound from disk for channel 1 ")))
        << sim.rowText(1).toStdString();
    tap(61);
    EXPECT_TRUE(panel.DM500PreviewFromDisk);
    EXPECT_EQ(panel.DM500PreviewFile, QDir(sounds).filePath(QStringLiteral("Door.WAV")));
    EXPECT_EQ(lmaEngine().ChannelAudio[kPreviewChannel].FileName, panel.DM500PreviewFile);
    // Enter on a disk file's preview cues no channel.
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 2));
    tap(55);
    EXPECT_FALSE(LMA__Channel_IsPaused(0));
    EXPECT_EQ(globals().DM500Screen, 10);

    // On the preview: playing starts again from the start, paused resumes.
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 2));
    tap(61);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(kPreviewChannel), 0);
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 2));
    tap(60);
    tap(61);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kPreviewChannel));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(kPreviewChannel), 2);
    tap(59);
    EXPECT_EQ(globals().DM500Screen, 4);

    // Screen 21, and the preview screen after the preview ended: nothing.
    for (int on : {21, 10}) {
        globals().DM500Screen = on;
        panel.DM500PreviewFile.clear();
        tap(61);
        EXPECT_TRUE(LMA__Channel_IsStopped(kPreviewChannel)) << on;
        EXPECT_TRUE(panel.DM500PreviewFile.isEmpty()) << on;
    }

    // The channel's own sound previewed: Enter cues the channel at the preview's place.
    playPreviewOf(0);
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(kPreviewChannel, 2));
    tap(55);
    EXPECT_TRUE(LMA__Channel_IsPaused(0));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 2);
}

TEST_F(XKeysFunctionKeysTest, GroupKeysStepToEightThenNoneAndClearTheOtherKind)
{
    load(6, QStringLiteral("Bell"));
    globals().CurrentChannel = 6;
    setStopGroup(6, 4);
    tap(31);
    EXPECT_EQ(channelModel().ChannelStopGroup[6], 0);
    EXPECT_EQ(channelModel().ChannelPlayGroup[6], 1);
    setPlayGroup(6, 8);
    tap(31);
    EXPECT_EQ(channelModel().ChannelPlayGroup[6], 0);
    tap(32);
    EXPECT_EQ(channelModel().ChannelStopGroup[6], 1);
    EXPECT_EQ(channelModel().ChannelPlayGroup[6], 0);
}

TEST_F(XKeysFunctionKeysTest, EachModeKeyRedrawsExactlyItsLinesOnTheOptionPageAndTheModeLine)
{
    load(1, QStringLiteral("Wind"));
    globals().CurrentChannel = 1;
    struct Case { int key; PlayMode mode; std::vector<int> items; };
    const Case cases[] = {
        {25, PlayMode::Restart, {1, 3, 4, 5}}, {26, PlayMode::Loop, {2}},
        {27, PlayMode::Pause, {3, 1}},         {28, PlayMode::Hold, {4, 1, 7}},
        {29, PlayMode::Jump, {5, 1}},          {17, PlayMode::Rollback, {6}},
        {30, PlayMode::Autostart, {7, 4}},
    };
    for (const Case &k : cases) {
        for (int layoutOrPage : {21, 1}) {
            if (layoutOrPage == 21) {
                panel.DM500DrawChannelOptionsPage1(2, true);
            } else {
                setLayout(1);
                panel.DM500RedrawScreen(1);
            }
            sent();
            const bool was = modeFlag(channelModel().modes[1], k.mode);
            tap(k.key);
            EXPECT_NE(modeFlag(channelModel().modes[1], k.mode), was) << k.key;
            const QByteArray byKey = sent();
            for (int item : k.items) {
                if (layoutOrPage == 21)
                    panel.DM500DrawChannelOptionValues(2, item);
                else
                    panel.DM500DrawChannelModes(2, item);
            }
            EXPECT_EQ(byKey, sent()) << k.key << " on " << layoutOrPage;
            EXPECT_FALSE(byKey.isEmpty()) << k.key;
        }
        setLayout(2);
    }
    // Another layout: the mode changes, the panel hears nothing.
    panel.DM500RedrawScreen(1);
    sent();
    tap(26);
    EXPECT_TRUE(silent());
}

TEST_F(XKeysFunctionKeysTest, BankKeysStepTheBanksAndShiftOpensTheViewOnTheSelectedPage)
{
    setLayout(2);   // eight channels
    panel.DM500RedrawScreen(1);
    sent();
    tap(15);
    EXPECT_EQ(panel.DM500FirstChannel, 24);
    EXPECT_EQ(globals().CurrentChannel, 24);
    tap(16);
    EXPECT_EQ(panel.DM500FirstChannel, 0);
    EXPECT_EQ(globals().CurrentChannel, 0);

    globals().CurrentChannel = 19;
    tap(16, true);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(globals().BlackScreenPage, 3);
    EXPECT_EQ(globals().BlackScreenChannel, 20);
    EXPECT_EQ(view.events, (Events{"show", "draw3"}));
    view.events.clear();
    tap(15);   // panel on: the bank moves and the view follows the new selection
    EXPECT_EQ(globals().CurrentChannel, 24);
    EXPECT_EQ(view.events, (Events{"draw4", "tile1"}));
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    view.events.clear();
    tap(15);
    tap(15);
    tap(16);
    EXPECT_EQ(view.events, (Events{"draw3", "draw2", "draw3"}));
    tap(15, true);
    EXPECT_FALSE(view.shown);
}

TEST_F(XKeysFunctionKeysTest, ArrowsWithoutThePanelStepChannelsAndTheViewKeepsItsPage)
{
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    struct Step { int from; int key; int expected; };
    for (const Step &s : {Step{31, 63, 0}, Step{29, 56, 5}, Step{3, 54, 27}, Step{0, 47, 31}}) {
        globals().CurrentChannel = s.from;
        tap(s.key);
        EXPECT_EQ(globals().CurrentChannel, s.expected) << s.from << " " << s.key;
    }

    view.shown = true;
    struct ViewStep { int page; int from; int key; int channel; int newPage; Events seen; };
    const ViewStep steps[] = {
        {2, 15, 63, 8, 2, {"tile1"}},
        {1, 0, 47, 7, 1, {"tile8"}},
        {1, 20, 54, 12, 2, {"draw2", "tile5"}},
    };
    for (const ViewStep &s : steps) {
        globals().BlackScreenPage = s.page;
        globals().CurrentChannel = s.from;
        view.events.clear();
        tap(s.key);
        EXPECT_EQ(globals().CurrentChannel, s.channel) << s.from;
        EXPECT_EQ(globals().BlackScreenPage, s.newPage) << s.from;
        EXPECT_EQ(view.events, s.seen) << s.from;
    }
}

TEST_F(XKeysFunctionKeysTest, RemovalsAskInSafetyModeActAtOnceWithoutAndNeedThePanel)
{
    // A show of two presets, the second current, and two sounds in channel 5's list.
    const auto show = [this] {
        resetSceneMemory();
        Add_Scene();
        Add_Scene();
        loadRows(4, 2);
        globals().CurrentChannel = 4;
        globals().DM500Screen = 1;
        panel.DM500RedrawScreen(1);
        sent();
    };
    const auto rows = [] { return channelModel().lstSoundlist[4].ListCount(); };
    const auto presets = [] { return sceneMemory().lbx_SceneMemory.ListCount(); };
    struct Case
    {
        int key;
        int question;
        std::function<int()> count;   // what the key takes away
        int after;
    };
    const Case cases[] = {{45, 7, rows, 0}, {42, 8, presets, 1}, {44, 9, rows, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.key);
        settingsStore().setFlag(SettingKey::DM500SafetyMode, true);
        show();
        tap(k.key);
        sent();
        EXPECT_EQ(globals().DM500Screen, k.question);
        EXPECT_EQ(sim.text(10, 5, 25), QStringLiteral("Enter = YES / Cancel = NO"));
        tap(k.key);   // asked already: nothing
        EXPECT_TRUE(silent());
        tap(62);
        EXPECT_EQ(globals().DM500Screen, 1);
        EXPECT_EQ(k.count(), 2);
        tap(k.key);
        tap(55);
        EXPECT_EQ(k.count(), k.after);
        EXPECT_EQ(globals().DM500Screen, 1);

        // Without safety mode at once, from the main screen; with the panel off, nothing.
        settingsStore().setFlag(SettingKey::DM500SafetyMode, false);
        show();
        tap(k.key);
        EXPECT_EQ(k.count(), k.after);
        EXPECT_EQ(globals().DM500Screen, 1);
        show();
        settingsStore().setFlag(SettingKey::DM500Enabled, false);
        tap(k.key);
        EXPECT_EQ(k.count(), 2);
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
    }

    // Nothing selected to remove: nothing happens.
    show();
    channelModel().lstSoundlist[4].ListIndex = -1;
    globals().CurrentScene = -1;
    window.events.clear();
    tap(44);
    tap(42);
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(presets(), 2);
}

TEST_F(XKeysFunctionKeysTest, LoggingKeysSetTheStoreAndReturnToTheScreenBefore)
{
    loadRows(0, 2);
    globals().CurrentChannel = 0;
    panel.DM500ShowSoundSelection(0, true);
    sent();
    settingsStore().setFlag(SettingKey::Logging, false);
    tap(39);   // already off: still the message, then the screen before
    EXPECT_FALSE(settingsStore().flag(SettingKey::Logging));
    EXPECT_EQ(globals().DM500Screen, 3);
    EXPECT_FALSE(sent().isEmpty());
    // The message stands while other events run; then the screen before comes back.
    QString standing;
    QTimer::singleShot(300, [&] {
        sent(50);
        standing = sim.text(16, 4, 12);
    });
    tap(40);
    EXPECT_TRUE(settingsStore().flag(SettingKey::Logging));
    EXPECT_EQ(standing, QStringLiteral("Logging = ON"));
    sent();
    EXPECT_EQ(globals().DM500Screen, 3);
    EXPECT_NE(sim.text(16, 4, 12), standing);
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    tap(39);
    EXPECT_FALSE(settingsStore().flag(SettingKey::Logging));
}

TEST_F(XKeysFunctionKeysTest, HeldKeysRepeatByScreenAndAnyReleaseStops)
{
    pad.XKeysProductID = 777;   // the "84": its key 38 is minus
    loadRows(0, 5);
    globals().CurrentChannel = 0;
    channelModel().lstSoundlist[0].ListIndex = 4;

    // The name editor: the press steps the character, 100 ms, the first tick only disarms.
    panel.DM500ShowSavePlaylistAs();
    ASSERT_EQ(globals().DM500Screen, 11);
    const auto edited = [this] { return panel.DM500EditBuffer.at(panel.DM500EditPos - 1).unicode(); };
    const char16_t before = edited();
    press(38);
    EXPECT_TRUE(repeatRunning());
    EXPECT_EQ(repeatInterval(), 100);
    const char16_t pressed = edited();
    EXPECT_NE(pressed, before);
    keys.XKeysTimer_Timer();
    EXPECT_EQ(edited(), pressed);
    keys.XKeysTimer_Timer();
    EXPECT_NE(edited(), pressed);
    release(38);
    EXPECT_FALSE(repeatRunning());

    // The sound selection: the press steps at once; 200 ms, a step on every tick after the
    // first, none past the top.
    globals().DM500Screen = 3;
    channelModel().lstSoundlist[0].ListIndex = 4;
    press(38);
    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 3);
    EXPECT_EQ(repeatInterval(), 200);
    window.events.clear();
    keys.XKeysTimer_Timer();
    EXPECT_TRUE(window.events.empty());
    for (int i = 0; i < 4; ++i)
        keys.XKeysTimer_Timer();
    EXPECT_EQ(window.events, (Events{"row0=2", "row0=1", "row0=0"}));
    // Another key's release stops it although minus is still down.
    actions.functionKeyUp(40);
    EXPECT_FALSE(repeatRunning());
    EXPECT_EQ(keys.XKeysRepeatKey, 0);

    // The main screen: the ticks do nothing.
    globals().DM500Screen = 1;
    channelModel().lstSoundlist[0].ListIndex = 3;
    window.events.clear();
    press(38);
    keys.XKeysTimer_Timer();
    keys.XKeysTimer_Timer();
    EXPECT_TRUE(window.events.empty());
    release(38);

    // Right off the editors after a release: no interval, the timer stays off.
    press(48);   // the "84"'s right
    EXPECT_FALSE(repeatRunning());
    release(48);

    // Wind forward held on the selected channel: one second a tick. (The right key above
    // stepped the panel's selection a group on.)
    EXPECT_EQ(globals().CurrentChannel, 8);
    globals().CurrentChannel = 0;
    settingsStore().setFlag(SettingKey::DM500Enabled, false);
    pad.XKeysProductID = 774;
    press(58, true);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 5);
    keys.XKeysTimer_Timer();
    keys.XKeysTimer_Timer();
    keys.XKeysTimer_Timer();
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 7);
    release(58);
}

TEST_F(XKeysFunctionKeysTest, OnThePreviewScreenOnlyThePreviewsKeysAct)
{
    loadRows(0, 3);
    playPreviewOf(0);
    ASSERT_EQ(globals().DM500Screen, 10);
    sent();
    std::vector<int> blocked;
    for (int k = 33; k <= 48; ++k)
        blocked.push_back(k);
    for (int k : {54, 56, 63})
        blocked.push_back(k);
    settingsStore().setFlag(SettingKey::Logging, false);
    for (int k : blocked)
        tap(k);
    EXPECT_EQ(globals().DM500Screen, 10);
    EXPECT_EQ(globals().CurrentChannel, 0);
    EXPECT_FALSE(settingsStore().flag(SettingKey::Logging));
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(silent());

    // Its volume keys write the new value; at the ends nothing changes or is written.
    settingsStore().setNumber(SettingKey::PreviewVolume, 100);
    tap(52);
    EXPECT_TRUE(silent());
    tap(51);
    EXPECT_EQ(settingsStore().number(SettingKey::PreviewVolume), 99);
    sent();
    const QString shown = ConvertVolToString(99);
    EXPECT_EQ(sim.text(14, 8, int(shown.size())), shown);
}

}   // namespace
