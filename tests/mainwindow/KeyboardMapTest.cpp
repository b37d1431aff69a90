/*
 * Tests the main window's keyboard map: how key presses become channel starts, stops and
 * selections, playlist steps and log toggles, and which keys still reach the focused control.
 * SetUp replaces the transport link's callbacks with recorders that append lines such as "down 3"
 * to calls. It shows the window with channel 0's sound list focused and gives the map a clock that
 * reads now, so two-digit entry deadlines can be hit exactly. KeysSeen records the presses that
 * got past the map to a control. The KeyCodes tests check the conversion from Qt key events to the
 * map's numeric codes and modifier mask.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/ChannelControls.h"
#include "audio/Offsets.h"
#include "core/InputCodes.h"
#include "core/Options.h"
#include "mainwindow/KeyboardMap.h"
#include "platform/audiolib/AudioLib.h"
#include "presets/InitPlaylist.h"
#include "presets/PlaylistWriter.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// The keys a control received after the program's key filter let them through (the modifier
// keys that QTest presses around a key left out).
class KeysSeen final : public QObject
{
public:
    explicit KeysSeen(QWidget *control) { control->installEventFilter(this); }
    std::vector<int> pressed;
    // Records each key press that reaches the control, apart from Shift, Control and Alt. It
    // returns false so the control still handles every event.
    bool eventFilter(QObject *, QEvent *event) override
    {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (event->type() == QEvent::KeyPress && key != Qt::Key_Shift
            && key != Qt::Key_Control && key != Qt::Key_Alt)
            pressed.push_back(key);
        return false;
    }
};

class KeyboardMapTest : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        clearRecentPlaylists();
        TransportLink &link = transportLink();
        // The recorders turn each transport call into a line of text, so tests compare call order
        // instead of sound. resetTransportLink brings back the real calls where a test needs
        // audio.
        link.PlayButtonDown = [this](int c) { calls.push_back("down " + std::to_string(c)); };
        link.PlayButtonUp = [this](int c) { calls.push_back("up " + std::to_string(c)); };
        link.PlayGroupStart = [this](int c) { calls.push_back("group " + std::to_string(c)); };
        link.StopGroupFadeOut = [this](int c) { calls.push_back("fade " + std::to_string(c)); };
        link.PlayGroupRelease = [this](int c, bool stop) {
            calls.push_back((stop ? "stop group " : "release ") + std::to_string(c));
        };
        link.SoundStopImmediate = [this](int c) { calls.push_back("now " + std::to_string(c)); };
        form->show();
        list(0)->setFocus();
        // The map reads the time only through this clock, so a test sets now before each timed
        // key.
        form->keyMap().setClock([this] { return now; });
    }
    void TearDown() override
    {
        unloadInitPlaylist();
        MainRoad::TearDown();
    }

    template<typename W = QWidget>
    W *control(const QString &name) const
    {
        return form->findChild<W *>(name);
    }
    QListWidget *list(int c) const { return form->panel(c).lstSoundlist; }
    // A press and its release, as the keyboard sends them to a control.
    static void key(QWidget *to, Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::keyClick(to, k, m);
    }
    // X11's repeat of a held key: a release and a press marked as repeated.
    static void repeat(QWidget *to, Qt::Key k)
    {
        // The true argument marks both events as auto-repeated.
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(to, &up);
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(to, &down);
    }
    void rows(int c, const QStringList &names)
    {
        QStringList paths;
        // Each sound is a tenth of a second long.
        for (const QString &n : names)
            paths << sound(n + ".wav", kRate / 10);
        setRows(c, paths);
    }

    std::vector<std::string> calls;
    qint64 now = 100000;
};

using Calls = std::vector<std::string>;

Calls channelKey(int c)
{
    // One tap of a channel key: the press gives down, group and fade, and the release gives up and
    // release, all for the same channel.
    const std::string n = std::to_string(c);
    return {"down " + n, "group " + n, "fade " + n, "up " + n, "release " + n};
}

TEST_F(KeyboardMapTest, FunctionKeysStartTheChannelOfTheirBank)
{
    // F1 to F8 give channels 0 to 7. Shift adds 8, Ctrl 16 and Shift+Ctrl 24, so Ctrl+F3 is 2 + 16
    // = 18 and Shift+Ctrl+F8 is 7 + 24 = 31. Combinations with Alt, other than Ctrl+Alt, fall back
    // to bank 0.
    const auto S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Calls expected;
    } cases[] = {
        {Qt::Key_F1, {}, channelKey(0)},
        {Qt::Key_F8, {}, channelKey(7)},
        {Qt::Key_F1, S, channelKey(8)},
        {Qt::Key_F3, C, channelKey(18)},
        {Qt::Key_F8, S | C, channelKey(31)},
        {Qt::Key_F2, A, channelKey(1)},
        {Qt::Key_F2, S | A, channelKey(1)},
        {Qt::Key_F2, S | C | A, channelKey(1)},
        // Ctrl+Alt: the press starts nothing, the release lets go of bank 0's channel.
        {Qt::Key_F1, C | A, {"up 0", "release 0"}},
    };
    for (const Case &k : cases) {
        calls.clear();
        key(list(0), k.key, k.modifiers);
        EXPECT_EQ(calls, k.expected) << k.key << " " << k.modifiers;
        // After each release no channel may still be marked as held.
        EXPECT_EQ(channelModel().ChannelKeyDown, decltype(channelModel().ChannelKeyDown){});
    }
    // The last case that selected a channel was Alt+F2, channel 1, which the 1-based selector
    // shows as 2.
    EXPECT_EQ(globals().CurrentChannel, 1);
    EXPECT_EQ(control<QSpinBox>("updChannelSelect")->value(), 2)
        << "the channel selector does not show the channel the key selected";
    // The keys reach no control.
    KeysSeen seen(list(0));
    key(list(0), Qt::Key_F4);
    EXPECT_TRUE(seen.pressed.empty());
}

TEST_F(KeyboardMapTest, AReleaseLetsGoOfTheChannelItsPressStarted)
{
    QTest::keyPress(list(0), Qt::Key_F1, Qt::ShiftModifier);
    // Between press and release, ChannelKeyDown marks channel 8 as held.
    EXPECT_TRUE(channelModel().ChannelKeyDown[8]);
    // Shift goes up before F1.
    QTest::keyRelease(list(0), Qt::Key_F1, Qt::NoModifier);
    // The release came without Shift yet must let go of channel 8, the one its press started, and
    // not channel 0, which F1 alone means.
    EXPECT_EQ(calls, channelKey(8));
    EXPECT_FALSE(channelModel().ChannelKeyDown[8]);
    EXPECT_FALSE(channelModel().ChannelKeyDown[0]);

    // The next press of F1 alone starts channel 1 again.
    calls.clear();
    key(list(0), Qt::Key_F1);
    EXPECT_EQ(calls, channelKey(0));
}

TEST_F(KeyboardMapTest, AHeldKeyIsOnePressAndOneRelease)
{
    // Five repeats between press and release add no calls; the sequence equals one tap of F3.
    QTest::keyPress(list(0), Qt::Key_F3);
    for (int i = 0; i < 5; ++i)
        repeat(list(0), Qt::Key_F3);
    QTest::keyRelease(list(0), Qt::Key_F3);
    EXPECT_EQ(calls, channelKey(2));
}

TEST_F(KeyboardMapTest, APlayWhileHeldChannelSoundsUntilTheRealRelease)
{
    // With the real transport, the channel plays for real. Each repeat's release-and-press pair
    // must leave it sounding; only the final release stops it.
    resetTransportLink();
    setRows(2, {sound("held.wav")});
    pick(2, 0);
    setPlayMode(2, PlayMode::Hold, true);

    QTest::keyPress(list(0), Qt::Key_F3);
    EXPECT_GT(loudness(256), 0.1f);
    for (int i = 0; i < 3; ++i) {
        repeat(list(0), Qt::Key_F3);
        EXPECT_GT(loudness(512), 0.1f);
    }
    EXPECT_TRUE(LMA__Channel_IsPlaying(2));
    QTest::keyRelease(list(0), Qt::Key_F3);
    EXPECT_FALSE(LMA__Channel_IsPlaying(2));
    // Silent from the end of the stop's click-free ramp on.
    loudness(audiolib::kDezipFrames);
    EXPECT_EQ(loudness(256), 0.0f);
}

TEST_F(KeyboardMapTest, TwoKeypadDigitsWithinTwoSecondsSelectAChannel)
{
    // Each keypad digit is typed with Ctrl and stamped with the given time.
    const auto pad = [this](Qt::Key k, qint64 at) {
        now = at;
        key(list(0), k, Qt::ControlModifier | Qt::KeypadModifier);
    };
    const auto selected = [this] { return form->strip().updChannelSelect->value(); };
    ASSERT_EQ(selected(), 1);

    // The first digit changes nothing. The second comes 2000 ms later, still in time, and selects
    // channel 12: index 11, with its list focused.
    pad(Qt::Key_1, 1000);
    EXPECT_EQ(selected(), 1);
    pad(Qt::Key_2, 3000);   // exactly at the deadline
    EXPECT_EQ(selected(), 12);
    EXPECT_EQ(globals().CurrentChannel, 11);
    EXPECT_EQ(form->focusWidget(), list(11));

    // 33 is no channel: nothing, and the entry starts afresh.
    pad(Qt::Key_3, 10000);
    pad(Qt::Key_3, 10500);
    EXPECT_EQ(selected(), 12);
    // 00 is rejected as 33 was. 25 then selects at once, so neither rejected entry left a digit
    // pending.
    pad(Qt::Key_0, 11000);
    pad(Qt::Key_0, 11100);
    EXPECT_EQ(selected(), 12);
    pad(Qt::Key_2, 12000);
    pad(Qt::Key_5, 12100);
    EXPECT_EQ(selected(), 25);

    // Too late: the second digit begins a new entry.
    pad(Qt::Key_1, 20000);
    // 22001 is 2001 ms after the first digit, one past the deadline. So 2 starts a new entry, and
    // the following 7 makes 27.
    pad(Qt::Key_2, 22001);
    EXPECT_EQ(selected(), 25);
    pad(Qt::Key_7, 23000);
    EXPECT_EQ(selected(), 27);
}

// Two keypad digits reach the first and the last channel; a number outside 1 to 32 selects
// nothing.
TEST_F(KeyboardMapTest, TwoKeypadDigitsOutsideTheChannelsSelectNothing)
{
    // 32 and 01 reach the last and first channel; 00, 33, 99 and 40 leave the selector at its
    // previous value.
    const struct
    {
        Qt::Key tens, ones;
        int selected;   // the channel selector's value afterwards
    } cases[] = {
        {Qt::Key_3, Qt::Key_2, 32}, {Qt::Key_0, Qt::Key_0, 32}, {Qt::Key_3, Qt::Key_3, 32},
        {Qt::Key_0, Qt::Key_1, 1},  {Qt::Key_9, Qt::Key_9, 1},  {Qt::Key_4, Qt::Key_0, 1},
    };
    // Each key comes 100 ms after the previous one, inside the deadline, so each case's two digits
    // form one entry.
    qint64 at = 1000;
    for (const auto &c : cases) {
        for (Qt::Key k : {c.tens, c.ones}) {
            now = at += 100;
            key(list(0), k, Qt::ControlModifier | Qt::KeypadModifier);
        }
        EXPECT_EQ(form->strip().updChannelSelect->value(), c.selected) << c.tens << c.ones;
        // The selector counts from 1 and CurrentChannel from 0.
        EXPECT_EQ(globals().CurrentChannel, c.selected - 1);
    }
}

TEST_F(KeyboardMapTest, TheLogPageLeavesItsKeysToTheGrid)
{
    // Tab 4 holds the Logging grid.
    form->channelTabs()->setCurrentIndex(4);
    auto *grid = control<QTableWidget>("Logging");
    grid->setFocus();
    KeysSeen seen(grid);
    // Letters, digits, Return, Escape and arrows must all reach the grid in order and start
    // nothing.
    for (Qt::Key k : {Qt::Key_A, Qt::Key_5, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down})
        key(grid, k);
    EXPECT_EQ(seen.pressed, (std::vector<int>{Qt::Key_A, Qt::Key_5, Qt::Key_Return,
                                              Qt::Key_Escape, Qt::Key_Down}));
    EXPECT_TRUE(calls.empty());

    // F1 still starts channel 0 and Ctrl+L toggles the Logging setting. Neither reaches the grid,
    // which still holds only its five keys.
    key(grid, Qt::Key_F1);
    EXPECT_EQ(calls, channelKey(0));
    const bool logging = settingsStore().flag(SettingKey::Logging);
    key(grid, Qt::Key_L, Qt::ControlModifier);
    EXPECT_NE(settingsStore().flag(SettingKey::Logging), logging);
    EXPECT_EQ(seen.pressed.size(), 5u);
}

TEST_F(KeyboardMapTest, ALetterFindsTheFirstSoundOfThatLetter)
{
    rows(4, {"alpha", "bravo", "beta"});
    channelControls().selectChannel(4);
    KeysSeen seen(list(4));
    // B selects bravo, the first sound starting with B (index 1, not beta at 2), and loads it. The
    // focus stays on the list and the key passes through to it.
    key(list(4), Qt::Key_B);
    EXPECT_EQ(channelModel().lstSoundlist[4].ListIndex, 1);
    EXPECT_TRUE(channelModel().ChannelLoaded[4]);
    EXPECT_EQ(form->focusWidget(), list(4));
    EXPECT_EQ(seen.pressed, std::vector<int>{Qt::Key_B});

    // No sound begins with Z: the key is swallowed and the selection stays.
    key(list(4), Qt::Key_Z);
    EXPECT_EQ(channelModel().lstSoundlist[4].ListIndex, 1);
    EXPECT_EQ(seen.pressed, std::vector<int>{Qt::Key_B});
}

TEST_F(KeyboardMapTest, StopKeysStopTheirChannelsInOrder)
{
    const auto CA = Qt::ControlModifier | Qt::AltModifier;
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int first, count;
    } cases[] = {
        {Qt::Key_Escape, {}, 0, 32},  {Qt::Key_Escape, Qt::ShiftModifier, 0, 32},
        {Qt::Key_I, CA, 0, 8},        {Qt::Key_J, CA, 8, 8},
        {Qt::Key_K, CA, 16, 8},       {Qt::Key_L, CA, 24, 8},
        {Qt::Key_M, CA, 0, 32},
    };
    for (const Case &k : cases) {
        calls.clear();
        key(list(0), k.key, k.modifiers);
        Calls expected;
        for (int c = k.first; c < k.first + k.count; ++c)
            expected.push_back("now " + std::to_string(c));
        EXPECT_EQ(calls, expected) << k.key;
    }
}

TEST_F(KeyboardMapTest, DigitsSelectChannelsAndUnlistedKeysAreSwallowed)
{
    // The top-row 7 and the keypad 3 select channels 6 and 2, their digit minus one, and focus
    // that channel's list.
    key(list(0), Qt::Key_7);
    EXPECT_EQ(globals().CurrentChannel, 6);
    EXPECT_EQ(form->focusWidget(), list(6));
    key(list(6), Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(globals().CurrentChannel, 2);

    // An arrow, Tab or Delete on a channel page moves nothing.
    QSlider *volume = form->strip().sldVolume;
    const int level = volume->value();
    KeysSeen seen(volume);
    // None of these keys may reach the volume slider or change its level.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Delete, Qt::Key_F10})
        key(volume, k);
    EXPECT_EQ(volume->value(), level);
    EXPECT_TRUE(seen.pressed.empty());
    // 0 moves the focus to the scene memory list instead of selecting a channel.
    key(list(2), Qt::Key_0);
    EXPECT_EQ(form->focusWidget(), control("lbx_SceneMemory"));
}

TEST_F(KeyboardMapTest, PageKeysWalkTheRecentPlaylists)
{
    // Saves a playlist with one scene to show.lum and adds it and other.lum to the recent list.
    // The selection ends on the second entry, index 1.
    Add_Scene();
    const QString show = file("show.lum");
    ASSERT_TRUE(Save_Playlist_To_Disk(show, true));
    AddToPlaylistList(show, "show.lum");
    AddToPlaylistList(file("other.lum"), "other.lum");
    auto *combo = control<QComboBox>("cmbPlaylistList");
    ASSERT_EQ(recentPlaylists().ListIndex, 1);

    // At the last entry Page Down does nothing.
    key(list(0), Qt::Key_PageDown);
    // At the last entry no message appears and no playlist is opened.
    EXPECT_EQ(recentPlaylists().ListIndex, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(globals().PlaylistPath.isEmpty());

    // With none selected it opens the first.
    recentPlaylists().ListIndex = -1;
    combo->setCurrentIndex(-1);
    key(list(0), Qt::Key_PageDown);
    EXPECT_EQ(recentPlaylists().ListIndex, 0);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(globals().PlaylistPath, show);
    // Page Up at the first entry stays.
    key(list(0), Qt::Key_PageUp);
    EXPECT_EQ(recentPlaylists().ListIndex, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KeyboardMapTest, OtherWindowsPassTheirKeysByTheirPolicy)
{
    Options *options = optionsDialog();
    options->show();
    // In the options dialog F5 starts channel 4, while F9 and Escape start nothing. Of these keys
    // only F9 reaches the tree.
    KeysSeen tree(options->treOptions);
    key(options->treOptions, Qt::Key_F5);
    EXPECT_EQ(calls, channelKey(4));
    calls.clear();
    key(options->treOptions, Qt::Key_F9);
    key(options->txtFTPName, Qt::Key_Escape);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tree.pressed, std::vector<int>{Qt::Key_F9});
    unloadOptions();

    // In the offsets window the description field keeps F2 and letters: nothing starts and the A
    // is typed as "a". The window's channel spinner passes F2 on, starting channel 1.
    form->cmdOffset_Click();
    QWidget *window = &offsetsForm();
    auto *description = window->findChild<QLineEdit *>("txtStartOffsetInfo");
    ASSERT_NE(description, nullptr);
    description->setFocus();
    key(description, Qt::Key_F2);
    key(description, Qt::Key_A);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(description->text(), "a");

    auto *channel = window->findChild<QSpinBox *>("updChannel");
    ASSERT_NE(channel, nullptr);
    channel->setFocus();
    key(channel, Qt::Key_F2);
    EXPECT_EQ(calls, channelKey(1));
}

// A field the operator types into keeps its editing keys in every window that passes keys to
// the map; the show's keys still reach the map from it.
TEST_F(KeyboardMapTest, FocusedFieldsKeepTheKeysTheyEditWith)
{
    setRows(4, {sound("a.wav", 10 * kRate)});
    pick(4, 0);
    channelControls().selectChannel(4);
    form->cmdOffset_Click();
    Offsets &w = offsetsForm();
    // Once activated, the offsets window is expected to show the current channel 4, 1-based as 5.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activation);
    ASSERT_EQ(w.updChannel()->value(), 5);
    auto *samples = w.findChild<QLineEdit *>("txtStartSamples");
    ASSERT_NE(samples, nullptr);
    samples->setFocus();
    samples->selectAll();
    // Typing 1009 and pressing Backspace leaves 100. Left then Delete removes the last 0, and
    // typing 0 restores 100. None of these keys reaches the map or changes the channel.
    QTest::keyClicks(samples, "1009");
    key(samples, Qt::Key_Backspace);
    key(samples, Qt::Key_Left);
    key(samples, Qt::Key_Delete);
    QTest::keyClicks(samples, "0");
    key(samples, Qt::Key_Return);
    EXPECT_EQ(samples->text(), "100");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(globals().CurrentChannel, 4);
    // Typing 100 and one click up on the samples spinner gives 101.
    auto *spinner = w.findChild<QAbstractSpinBox *>("updStartSamples");
    ASSERT_NE(spinner, nullptr);
    // A press and release near the spinner's top right step it up once, to 101, and set channel
    // 4's start offset.
    QTest::mousePress(spinner, Qt::LeftButton, {}, QPoint(spinner->width() - 5, 4));
    QTest::mouseRelease(spinner, Qt::LeftButton, {}, QPoint(spinner->width() - 5, 4));
    EXPECT_EQ(samples->text(), "101");
    EXPECT_EQ(channelModel().ChannelStartOffset[4], 101);
    // The show's keys are not the field's.
    key(samples, Qt::Key_F3);
    EXPECT_EQ(calls, channelKey(2));
    calls.clear();

    // The channel box takes a typed number; the window's channel and the main window follow.
    w.updChannel()->setFocus();
    w.updChannel()->selectAll();
    // Typing 7 makes the window's channel 7, which the main window takes as index 6. The map does
    // not treat the digit as a channel key, so calls stay empty.
    QTest::keyClicks(w.updChannel(), "7");
    EXPECT_EQ(w.updChannel()->value(), 7);
    EXPECT_EQ(globals().CurrentChannel, 6);
    EXPECT_TRUE(calls.empty());
    w.hide();

    // The settings dialog passes only the channel keys, and its fields keep theirs.
    Options *options = optionsDialog();
    options->show();
    options->txtFTPName->setFocus();
    // The typed text contains the digit 2, which on a channel page selects a channel. Here the
    // field keeps it and the current channel stays 6.
    QTest::keyClicks(options->txtFTPName, "Stage 2");
    EXPECT_EQ(options->txtFTPName->text(), "Stage 2");
    EXPECT_EQ(globals().CurrentChannel, 6);
    // Shift+F1 still starts channel 8 from inside the field.
    key(options->txtFTPName, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(calls, channelKey(8));
    unloadOptions();
}

// Key events as the X server sends them: the key, its modifiers and its scan code.
TEST(KeyCodes, QtKeysBecomeTheMapsCodes)
{
    // The expected shift value is a mask with Shift 1, Ctrl 2 and Alt 4, as the cases show:
    // Ctrl+Alt gives 6 and Shift+Ctrl gives 3. The keypad flag adds nothing.
    const auto S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier,
               P = Qt::KeypadModifier;
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scan;
        int code, shift;
    } cases[] = {
        {Qt::Key_F1, {}, 67, 112, 0},       {Qt::Key_F12, S, 96, 123, 1},
        {Qt::Key_A, {}, 38, 65, 0},         {Qt::Key_Z, C | A, 52, 90, 6},
        {Qt::Key_5, {}, 14, 53, 0},         {Qt::Key_Return, {}, 36, 13, 0},
        {Qt::Key_Enter, P, 104, 13, 0},     {Qt::Key_Escape, {}, 9, 27, 0},
        {Qt::Key_PageUp, {}, 112, 33, 0},   {Qt::Key_PageDown, S | C, 117, 34, 3},
        {Qt::Key_0, P, 90, 96, 0},          {Qt::Key_9, P | C, 81, 105, 2},
        {Qt::Key_Plus, P, 86, 107, 0},      {Qt::Key_Minus, P, 82, 109, 0},
        // The + and - keys whatever Shift makes of them (US and German layouts).
        {Qt::Key_Equal, {}, 21, 187, 0},    {Qt::Key_Plus, S, 21, 187, 1},
        {Qt::Key_Plus, {}, 35, 187, 0},     {Qt::Key_Asterisk, S, 35, 187, 1},
        {Qt::Key_Minus, {}, 20, 189, 0},    {Qt::Key_Underscore, S, 61, 189, 1},
        // The extra key beside the left Shift, whatever the layout puts on it.
        {Qt::Key_Less, {}, 94, 226, 0},     {Qt::Key_Greater, S, 94, 226, 1},
        {Qt::Key_Backslash, {}, 94, 226, 0},
        // Top-row digits typed with Shift keep their digit.
        {Qt::Key_Exclam, S, 10, 49, 1},     {Qt::Key_QuoteDbl, S, 11, 50, 1},
        {Qt::Key_ParenRight, S, 19, 48, 1}, {Qt::Key_Percent, S | C, 14, 53, 3},
    };
    // Each event carries a scan code, which decides the code for layout-dependent keys. Scan 21
    // gives 187 for both = and Shift's +, and scan 10 gives 49 for Shift+1's !.
    for (const Case &k : cases) {
        const QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, k.scan, 0, 0);
        const WindowsKey w = windowsKey(event);
        EXPECT_EQ(w.code, k.code) << "key " << k.key << " scan " << k.scan;
        EXPECT_EQ(w.shift, k.shift) << "key " << k.key;
    }
}

TEST(KeyCodes, KeyConvertTakesOnlyKeypadDigits)
{
    // Keypad codes 96 to 105 become the digits 0 to 9. The top-row 9 (57) and code 106 give 0, the
    // same value as keypad 0.
    EXPECT_EQ(KeyboardMap::KeyConvert(96), 0);
    EXPECT_EQ(KeyboardMap::KeyConvert(101), 5);
    EXPECT_EQ(KeyboardMap::KeyConvert(105), 9);
    EXPECT_EQ(KeyboardMap::KeyConvert(57), 0);
    EXPECT_EQ(KeyboardMap::KeyConvert(106), 0);
}

} // namespace
