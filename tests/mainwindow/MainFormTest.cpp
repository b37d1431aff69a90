/*
 * Drives the main window through real mouse, wheel and key events and through direct handler
 * calls, then checks both the widgets and the shared channel model, globals, engine records and
 * recorded overview cells. MainFormTest builds on ChannelStateTest, which resets program state and
 * installs a RecordingViews as the views seam before each test. The constructor then creates,
 * sizes and shows a MainForm so that its children can be found by object name and can take events.
 * Per-channel widgets carry a zero-based channel suffix built by indexed, and control looks them
 * up, recording a soft failure when one is missing.
 */
#include "MainWindowFixture.h"

#include "audio/ChannelClock.h"
#include "audio/ChannelControls.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/KeyRouting.h"
#include "keypads/KeypadReader.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePort.h"
#include "platform/ui/ScriptedUi.h"
#include "triggers/GpioService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Builds the object name of a per-channel widget: indexed("cmdPlay", 3) gives "cmdPlay_3".
// Suffixes are zero-based, so the channel shown as 12 has suffix 11.
QString indexed(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

class MainFormTest : public ChannelStateTest
{
protected:
    // The window is shown at a fixed size so that clicks at points inside widgets, and at tab
    // rectangles, refer to laid-out geometry.
    MainFormTest()
    {
        form = std::make_unique<MainForm>();
        form->resize(1280, 860);
        form->show();
    }

    // Finds a descendant of the form by type and object name. A missing control records a
    // non-fatal failure naming it and returns null, so the caller's next dereference ends the
    // test. findChild also gives null when the name exists on a widget of another type.
    template<typename W>
    W *control(const QString &name) const
    {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template<typename W>
    W *control(const char *name, int index) const
    {
        return control<W>(indexed(name, index));
    }

    // A press and release on the up arrow of a spin button, as the operator steps it.
    void stepUp(QSpinBox *spin)
    {
        // Mid-width and three pixels from the top is the point the test relies on to land on the
        // up arrow.
        const QPoint up(spin->width() / 2, 3);
        QTest::mousePress(spin, Qt::LeftButton, {}, up);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
    }

    // Owned by the fixture. Derived members are destroyed before the base destructor runs, so the
    // form is gone before ChannelStateTest uninstalls the views seam.
    std::unique_ptr<MainForm> form;
};

} // namespace

// Pins down the widget tree the rest of the suite depends on: every per-channel name on every
// channel, the page tabs, the single controls, the menus, two list sizes, and the timers'
// intervals and type.
TEST_F(MainFormTest, EveryChannelPanelControlIsFoundByItsName)
{
    const char *perChannel[] = {
        "frmChannel", "lstSoundlist", "cmdAdd", "cmdPlay", "sldPosition", "pnlPos", "pnlDuration",
        "lblCaptionPos", "lblCaptionDuration", "chkRestartMode", "chkLoopMode", "chkPauseMode",
        "chkHoldMode", "chkJumpMode", "chkRollback", "chkAutostart", "lblPlayGroup",
        "lblStopGroup", "updPlayGroup", "updStopGroup", "lblGroups", "lblPlay", "lblStop",
        "lblChannelInfo", "lblMTCstart", "shpStartOffset", "lnChannelWhite", "lnChannelBlack"};
    for (int c = 0; c < kChannelCount; ++c) {
        for (const char *name : perChannel)
            ASSERT_NE(form->findChild<QWidget *>(indexed(name, c)), nullptr) << name << c;
    }
    // No panel has suffix 32, so the suffixes stop at 31, the last channel of the four
    // eight-channel pages.
    EXPECT_EQ(form->findChild<QWidget *>(indexed("cmdPlay", 32)), nullptr);

    QTabWidget *tabs = control<QTabWidget>(QStringLiteral("ChannelTabs"));
    const char *pages[] = {"1 - 8", "9 - 16", "17 - 24", "25 - 32", "Log"};
    // The tab widget has four channel pages of eight, then the log page at index 4, which later
    // tests use.
    ASSERT_EQ(tabs->count(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(tabs->tabText(p), QLatin1String(pages[p]));
    // Page 2 holds channels 17 to 24.
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(control<QGroupBox>("frmChannel", 16)));
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(control<QGroupBox>("frmChannel", 23)));

    const char *single[] = {
        "SceneTabs", "updChannelSelect", "frmSoundOptions", "cmbOutputChannels",
        "cmbSurroundDestination", "sldVolume", "lblVolume", "knPan", "MeterL", "MeterR",
        "chkEQActive", "knEQMidGain", "updEQHiWidth", "lblEQLoFreq", "cmbFadeInTime",
        "updFadeOutCurves", "picFadeInCurves", "lblInfoDeviceChannels", "lbx_SceneMemory",
        "cmdRecallScene", "cmbPlaylistList", "frmPlaybackControl", "cmd_Play", "cmdRollfwd",
        "pnlMTCTime", "frmLogo", "cmdOverview", "pnlOptions", "cmdExit", "Logging",
        "chkLogEnable", "updLogColWidth", "lblCPULoad"};
    for (const char *name : single)
        EXPECT_NE(form->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    for (const char *menu : {"mnuSoundList", "mnuPlayList", "mnuMainTab", "mnuChannelInfo",
                             "mnuTimeDisplayColors"})
        EXPECT_NE(form->findChild<QMenu *>(QLatin1String(menu)), nullptr) << menu;
    // The entry counts are fixed here, so adding or removing a fade-in or surround entry shows up
    // as a failure.
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbFadeInTime"))->count(), 34);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbSurroundDestination"))->count(), 17);

    // The window's timers, and the devices' services' as the program creates them.
    const ChannelClock clock;
    // These default-constructed services are built only to look up the timers they own as
    // children.
    const RemotePort remote;
    const GpioService gpio;
    const KeypadReader keypads;
    const std::tuple<const QObject *, const char *, int> timers[] = {
        {&clock, "PlayTimer", 1000},   {&clock, "ButtonColorTimer", 250},
        {form.get(), "LEDTimer", 20},  {form.get(), "tmrCPULoad", 250},
        {&remote, "ComTimer", 10},     {&gpio, "GPITimer", 50},
        {&keypads, "XKeysReader", 10}, {&remote, "KeyRepeatTimer", 0},
        {&keypads, "XKeysTimer", 0}};
    // Each timer must be a named child of its owner, with the listed interval in milliseconds and
    // Qt::PreciseTimer. An interval of 0 fires each time the event loop has no pending events once
    // the timer is started.
    for (const auto &[owner, name, interval] : timers) {
        const QTimer *t = owner->findChild<QTimer *>(QLatin1String(name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->interval(), interval) << name;
        EXPECT_EQ(t->timerType(), Qt::PreciseTimer) << name;
    }
}

// Ticking restart on the panel with suffix 4 unticks the pause, hold and jump boxes and clears
// pause in the channel model. A mode set through the model, without the panel, also ticks its box.
TEST_F(MainFormTest, TickingRestartClearsPauseHoldAndJumpBoxes)
{
    for (const char *name : {"chkPauseMode", "chkHoldMode", "chkJumpMode"})
        QTest::mouseClick(control<QCheckBox>(name, 4), Qt::LeftButton);
    // The three clicks set the modes first, so the later unticking is a real change and not a
    // no-op.
    EXPECT_TRUE(channelModel().modes[4].hold);

    QTest::mouseClick(control<QCheckBox>("chkRestartMode", 4), Qt::LeftButton);
    EXPECT_TRUE(control<QCheckBox>("chkRestartMode", 4)->isChecked());
    for (const char *name : {"chkPauseMode", "chkHoldMode", "chkJumpMode"})
        EXPECT_FALSE(control<QCheckBox>(name, 4)->isChecked()) << name;
    EXPECT_TRUE(channelModel().modes[4].restart);
    EXPECT_FALSE(channelModel().modes[4].pause);

    // A change made elsewhere (the overview, a recall) shows in the boxes too.
    setPlayMode(4, PlayMode::Autostart, true);
    EXPECT_TRUE(control<QCheckBox>("chkAutostart", 4)->isChecked());
}

// A right click on one channel's box sets that mode on every channel to the opposite of the
// clicked box's state. Restart set this way still clears pause, as a left click does.
TEST_F(MainFormTest, RightClickSetsTheModeOnAllChannelsToTheOppositeOfTheBox)
{
    // Pause is set on even channels only, so the checks cover channels where pause was set and
    // channels where it was not.
    for (int c = 0; c < kChannelCount; c += 2)
        setPlayMode(c, PlayMode::Pause, true);
    QCheckBox *restart3 = control<QCheckBox>("chkRestartMode", 3);
    // Box 3 starts unticked, so this right click sets restart on all channels.
    QTest::mouseClick(restart3, Qt::RightButton);
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_TRUE(channelModel().modes[c].restart) << c;
        EXPECT_FALSE(channelModel().modes[c].pause) << c;
        EXPECT_TRUE(control<QCheckBox>("chkRestartMode", c)->isChecked()) << c;
    }

    // Box 3 is now ticked, so the same right click clears restart everywhere.
    QTest::mouseClick(restart3, Qt::RightButton);
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_FALSE(channelModel().modes[c].restart) << c;
}

// The test expects a channel to be in at most one of its play and stop groups: stepping one clears
// the other in the model, the spin box, the text field and the overview cell.
TEST_F(MainFormTest, SteppingThePlayGroupClearsTheStopGroupFirst)
{
    QSpinBox *play = control<QSpinBox>("updPlayGroup", 4);
    QSpinBox *stop = control<QSpinBox>("updStopGroup", 4);
    // Three steps up from 0 give stop group 3, and the text field shows the number while a group
    // is set.
    stepUp(stop);
    stepUp(stop);
    stepUp(stop);
    EXPECT_EQ(control<QLineEdit>("lblStopGroup", 4)->text(), QStringLiteral("3"));
    EXPECT_EQ(channelModel().ChannelStopGroup[4], 3);

    // One step takes the play group from 0 to 1 and clears stop group 3 to 0; the stop field then
    // reads "---".
    stepUp(play);
    EXPECT_EQ(control<QLineEdit>("lblStopGroup", 4)->text(), QStringLiteral("---"));
    EXPECT_EQ(stop->value(), 0);
    EXPECT_EQ(channelModel().ChannelStopGroup[4], 0);
    EXPECT_EQ(control<QLineEdit>("lblPlayGroup", 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(channelModel().ChannelPlayGroup[4], 1);
    EXPECT_EQ(views.cell(4, OverviewColPlayGroup), QStringLiteral("1"));

    // At its limit the spin button does not step, but the other group is still cleared.
    setPlayGroup(4, 8);
    setStopGroup(4, 2);
    stepUp(play);
    EXPECT_EQ(channelModel().ChannelPlayGroup[4], 8);
    EXPECT_EQ(channelModel().ChannelStopGroup[4], 0);
}

// A wheel turn or an arrow key steps a group as a press does: the other group is cleared.
TEST_F(MainFormTest, AWheelOrKeyOnAGroupClearsTheOtherGroup)
{
    // The spin buttons' own keys, as on the log page: the keyboard map is left out.
    setKeyPolicy(form.get(), {});
    QSpinBox *play = control<QSpinBox>("updPlayGroup", 6);
    QSpinBox *stop = control<QSpinBox>("updStopGroup", 6);
    // These are three ways to step. The first is one wheel notch of 120 units upward, sent
    // straight to the spin box with its local and global positions at the box's centre. The others
    // are the up arrow key and page up.
    const std::function<void(QSpinBox *)> ways[] = {
        [](QSpinBox *spin) {
            QWheelEvent wheel(QPointF(spin->width() / 2, spin->height() / 2),
                              spin->mapToGlobal(QPointF(spin->width() / 2, spin->height() / 2)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(spin, &wheel);
        },
        [](QSpinBox *spin) { QTest::keyClick(spin, Qt::Key_Up); },
        [](QSpinBox *spin) { QTest::keyClick(spin, Qt::Key_PageUp); },
    };
    // Each pass starts from play 0 and stop 4, so both directions are checked: stepping play
    // clears stop, then stepping stop clears the play group just raised. Play is checked only as
    // at least 1 because page up may step by more than one.
    for (const auto &step : ways) {
        setPlayGroup(6, 0);
        setStopGroup(6, 4);
        step(play);
        EXPECT_EQ(channelModel().ChannelStopGroup[6], 0);
        EXPECT_EQ(stop->value(), 0);
        EXPECT_EQ(control<QLineEdit>("lblStopGroup", 6)->text(), QStringLiteral("---"));
        EXPECT_GE(channelModel().ChannelPlayGroup[6], 1);

        step(stop);
        EXPECT_EQ(channelModel().ChannelPlayGroup[6], 0);
        EXPECT_EQ(control<QLineEdit>("lblPlayGroup", 6)->text(), QStringLiteral("---"));
        EXPECT_GE(channelModel().ChannelStopGroup[6], 1);
    }
}

// Setting the one-based channel spin box to 12 makes CurrentChannel 11. It loads that channel's
// engine record into the sound options controls, turns the tabs to page 1 (channels 9 to 16) and
// highlights the panel.
TEST_F(MainFormTest, SelectingChannel12ShowsItsValuesAndTurnsToItsPage)
{
    form->setOutputDevices({QStringLiteral("Speakers"), QStringLiteral("Monitors")});
    // The record is filled in directly before the selection, so the controls can show these values
    // only through the selection.
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[11];
    r.DeviceName = QStringLiteral("Monitors");
    r.Volume = 70;
    r.Pan = -37;
    r.Chans = 2;
    r.OrigRes = 24;
    r.OrigFrequency = 48000;
    r.FadeInTime = 2000;
    r.FadeInActive = true;
    r.FadeInCurve = 3;
    // The mid EQ label is expected to show 1250, without the fraction.
    r.EQCenter2 = 1250.4f;
    // Six device channels are expected both in the info label and with the surround destination
    // list enabled.
    lmaEngine().ChannelSpeakers[11] = 6;

    control<QSpinBox>(QStringLiteral("updChannelSelect"))->setValue(12);

    EXPECT_EQ(globals().CurrentChannel, 11);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("frmSoundOptions"))->text(),
              QStringLiteral("Channel 12"));
    EXPECT_EQ(form->channelTabs()->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbOutputChannels"))->currentIndex(), 1);
    EXPECT_EQ(control<QSlider>(QStringLiteral("sldVolume"))->value(), 70);
    // Volume 70 is expected to read "-30dB", so the label is not the raw slider value.
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblVolume"))->text(), QStringLiteral("-30dB"));
    EXPECT_EQ(control<QDial>(QStringLiteral("knPan"))->value(), -37);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblEQMidFreq"))->text(), QStringLiteral("1250"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbFadeInTime"))->currentData().toInt(), 2000);
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkFadeInActive"))->isChecked());
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("updFadeInCurves"))->value(), 3);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblInfoFileChannels"))->text(),
              QStringLiteral("File Channels: 2 (Stereo)"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblInfoDeviceChannels"))->text(),
              QStringLiteral("Output Device Channels: 6"));
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("cmbSurroundDestination"))->isEnabled());

    // Only the selected panel fills its background, in light grey; the panel with suffix 0 stays
    // unfilled.
    const QColor highlight(192, 192, 192);
    EXPECT_EQ(control<QGroupBox>("frmChannel", 11)->palette().color(QPalette::Window), highlight);
    EXPECT_TRUE(control<QGroupBox>("frmChannel", 11)->autoFillBackground());
    EXPECT_FALSE(control<QGroupBox>("frmChannel", 0)->autoFillBackground());
    EXPECT_EQ(form->HighlightedChannel, 11);
}

TEST_F(MainFormTest, OverviewButtonShowsTheOverviewWhoseCurrentRowFollowsTheChannel)
{
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOverview")), Qt::LeftButton);
    EXPECT_EQ(views.overviewShown, 1);
    control<QSpinBox>(QStringLiteral("updChannelSelect"))->setValue(12);
    EXPECT_EQ(views.overviewRow, 11);
}

// Values with no matching entry leave the combo boxes at index -1 instead of keeping the last
// choice. Channel 0 is selected first so that the device list starts on a valid entry.
TEST_F(MainFormTest, ValuesWithoutAMatchingEntryShowNoSelection)
{
    form->setOutputDevices({QStringLiteral("Speakers")});
    lmaEngine().ChannelAudio[0].DeviceName = QStringLiteral("Speakers");
    lmaEngine().ChannelAudio[0].FadeOutTime = 500;
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[1];
    r.DeviceName = QStringLiteral("Unplugged");
    r.FadeOutTime = 1234;
    r.FadeOutCurve = 4;
    channelControls().selectChannel(0);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbOutputChannels"))->currentIndex(), 0);

    channelControls().selectChannel(1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbOutputChannels"))->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbFadeOutTime"))->currentIndex(), -1);
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("updFadeOutCurves"))->value(), 0);
    EXPECT_TRUE(control<QLabel>(QStringLiteral("picFadeOutCurves"))->pixmap().isNull());
    // A channel without a sound.
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblInfoFileBits"))->text(),
              QStringLiteral("File Bits: -"));
}

// Selecting a channel turns to its page unless the log page is in front. Suffix 20 is channel 21,
// which is on page 2 (channels 17 to 24).
TEST_F(MainFormTest, TheLogPageStaysInFrontWhenAChannelIsSelected)
{
    form->channelTabs()->setCurrentIndex(4);
    channelControls().selectChannel(20);
    EXPECT_EQ(form->channelTabs()->currentIndex(), 4);
    form->channelTabs()->setCurrentIndex(0);
    channelControls().selectChannel(20);
    EXPECT_EQ(form->channelTabs()->currentIndex(), 2);
}

// The click lands near the frame's top-left corner, away from its child controls, so the group box
// itself takes it. The spin box then shows the one-based number 6.
TEST_F(MainFormTest, ClickingAPanelOrItsLabelsSelectsTheChannel)
{
    QTest::mouseClick(control<QGroupBox>("frmChannel", 5), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(globals().CurrentChannel, 5);
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("updChannelSelect"))->value(), 6);
    QTest::mouseClick(control<QLabel>("lblGroups", 2), Qt::LeftButton);
    EXPECT_EQ(globals().CurrentChannel, 2);
    QTest::mouseClick(control<QLabel>("lblMTCstart", 7), Qt::LeftButton);
    EXPECT_EQ(globals().CurrentChannel, 7);
}

TEST_F(MainFormTest, PlayButtonStartsThroughTheTransportAndTheRightButtonStops)
{
    // The transport callbacks are replaced with recorders so that the order of calls from one
    // click can be compared. Each recorder appends its own name followed by the channel.
    std::vector<QString> calls;
    TransportLink &t = transportLink();
    auto record = [&calls](const char *what) {
        return [&calls, what](int c) { calls.push_back(QLatin1String(what) + QString::number(c)); };
    };
    t.PlayButtonDown = record("down");
    t.PlayGroupStart = record("groupStart");
    t.StopGroupFadeOut = record("stopGroup");
    t.PlayButtonUp = record("up");
    t.PlayGroupRelease = [&calls](int c, bool stop) {
        calls.push_back((stop ? QStringLiteral("releaseStop") : QStringLiteral("release"))
                        + QString::number(c));
    };

    // A left click gives a press and then a release. The press runs button down, starts the
    // channel's play group and fades out its stop group; the release runs button up and then an
    // ordinary group release.
    QTest::mouseClick(control<QPushButton>("cmdPlay", 3), Qt::LeftButton);
    const std::vector<QString> start = {QStringLiteral("down3"), QStringLiteral("groupStart3"),
                                        QStringLiteral("stopGroup3"), QStringLiteral("up3"),
                                        QStringLiteral("release3")};
    EXPECT_EQ(calls, start);
    EXPECT_EQ(globals().CurrentChannel, 3);

    calls.clear();
    // With 2 as the second argument, the right-button case, the press sets UserStopRequested and
    // makes only a release with stop set. It starts nothing and leaves the current channel
    // unchanged.
    form->cmdPlay_MouseDown(9, 2);
    EXPECT_TRUE(transportFlags().UserStopRequested);
    EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("releaseStop9")});
    EXPECT_EQ(globals().CurrentChannel, 3);
}

TEST_F(MainFormTest, InfoTextIsEditedAsPlainTextAndCancelKeepsIt)
{
    ui::ScriptedUi answers;
    // ScriptedUi answers the input prompts from this list in order: a text with markup, a cancel,
    // an empty text, and a text with spaces and line breaks.
    answers.inputs = {QStringLiteral("<b>Door</b> bell"), std::nullopt, QString(),
                      QStringLiteral(" Door\r\nbell\n")};
    QLabel *info = control<QLabel>("lblChannelInfo", 2);

    // A double click arrives as a click followed by the double click.
    QTest::mouseClick(info, Qt::LeftButton);
    QTest::mouseDClick(info, Qt::LeftButton);
    EXPECT_EQ(globals().CurrentChannel, 2);
    // Only the double click prompts; the single click before it just selects channel 2.
    ASSERT_EQ(answers.prompts.size(), 1u);
    EXPECT_EQ(answers.prompts[0], QStringLiteral("Input channel info..."));
    EXPECT_EQ(info->text(), QStringLiteral("<b>Door</b> bell"));
    // The label is set to plain text, so the tags show literally and are not rendered as bold.
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_EQ(views.cell(2, OverviewColInfo), QStringLiteral("<b>Door</b> bell"));

    form->lblChannelInfo_DblClick(2);   // cancelled
    EXPECT_EQ(info->text(), QStringLiteral("<b>Door</b> bell"));
    form->lblChannelInfo_DblClick(2);   // OK with nothing typed
    EXPECT_EQ(info->text(), QString());
    // The playlist file keeps a text on one line: a line break becomes a blank.
    QTest::mouseDClick(info, Qt::LeftButton);
    // " Door\r\nbell\n" becomes "Door  bell": the \r and the \n in the middle each turn into a
    // blank, and the ends are trimmed.
    EXPECT_EQ(info->text(), QStringLiteral("Door  bell"));
}

// MenuChannel keeps the channel whose label opened the info menu, so the colour actions go to
// channel 9 even after the selection moves to 0.
TEST_F(MainFormTest, InfoMenuActsOnTheChannelWhoseLabelOpenedIt)
{
    ui::ScriptedUi answers;
    answers.colours = {QColor(Qt::red), std::nullopt};
    // Button 2 on the label opens the menu and selects channel 9. The menu is hidden again right
    // away so it does not stay open over the window.
    form->lblChannelInfo_MouseDown(9, 2);
    EXPECT_EQ(form->MenuChannel, 9);
    EXPECT_EQ(globals().CurrentChannel, 9);
    form->findChild<QMenu *>(QStringLiteral("mnuChannelInfo"))->hide();

    channelControls().selectChannel(0);
    form->mnuChannelInfoColor_Click();
    EXPECT_EQ(control<QLabel>("lblChannelInfo", 9)->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    form->mnuChannelInfoColor_Click();   // cancelled: the colour stays
    // The second colour answer is nullopt, a cancel, so the red set before stays. Removing the
    // colour then sets it to black.
    EXPECT_EQ(channelModel().info[9].colour, QColor(Qt::red));
    form->mnuChannelInfoColorRemove_Click();
    EXPECT_EQ(channelModel().info[9].colour, QColor(Qt::black));

    // Reset clears the info text of every channel, not only the menu's channel, in both the labels
    // and the overview cells.
    form->mnuChannelInfoReset_Click();
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_EQ(control<QLabel>("lblChannelInfo", c)->text(), QString()) << c;
        EXPECT_EQ(views.cell(c, OverviewColInfo), QString()) << c;
    }
}

// A "|" in the path or in the name must not split the row. The stored fields come back whole
// through the list, the column lookup, and a store and recall of the channel state, and markup in
// a name shows literally.
TEST_F(MainFormTest, SoundRowWithABarInItsNameKeepsPathAndName)
{
    SoundList &list = channelModel().lstSoundlist[6];
    list.rows = {{QStringLiteral("/show/act 1|2/rain.wav"), QStringLiteral("rain | wind")},
                 {QStringLiteral("/show/<i>bell</i>.wav"), QStringLiteral("<i>bell</i>")}};
    list.ListIndex = 0;
    // soundListChanged rebuilds the list widget from the model rows; by default each item shows
    // the name column.
    form->soundListChanged(6);

    QListWidget *widget = control<QListWidget>("lstSoundlist", 6);
    ASSERT_EQ(widget->count(), 2);
    EXPECT_EQ(widget->item(0)->text(), QStringLiteral("rain | wind"));
    EXPECT_EQ(widget->item(1)->text(), QStringLiteral("<i>bell</i>"));
    EXPECT_EQ(widget->currentRow(), 0);
    EXPECT_EQ(GetSoundListColumn(6, 0, 0), QStringLiteral("/show/act 1|2/rain.wav"));
    EXPECT_EQ(GetSoundListColumn(6, 0, 1), QStringLiteral("rain | wind"));

    const ChannelState stored = storeChannelState(6);
    recallChannelState(6, stored);
    EXPECT_EQ(widget->item(0)->text(), QStringLiteral("rain | wind"));
    EXPECT_EQ(GetSoundListColumn(6, 0, 0), QStringLiteral("/show/act 1|2/rain.wav"));

    // With the show-paths flag set, the rebuilt list shows the path column instead.
    settingsStore().setFlag(SettingKey::ShowPaths, true);
    form->soundListChanged(6);
    EXPECT_EQ(widget->item(0)->text(), QStringLiteral("/show/act 1|2/rain.wav"));
}

TEST_F(MainFormTest, RecalledStateShowsInThePanel)
{
    // A recalled state sets the mode boxes, the play group's text and spin box, and the info
    // label. Modes left out of the state stay unticked.
    ChannelState s;
    s.modes.loop = true;
    s.modes.autostart = true;
    s.playGroup = QStringLiteral("4");
    s.info = QStringLiteral("Thunder");
    s.infoColour = Qt::darkGreen;
    recallChannelState(13, s);
    EXPECT_TRUE(control<QCheckBox>("chkLoopMode", 13)->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkAutostart", 13)->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkRestartMode", 13)->isChecked());
    EXPECT_EQ(control<QLineEdit>("lblPlayGroup", 13)->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QSpinBox>("updPlayGroup", 13)->value(), 4);
    EXPECT_EQ(control<QLabel>("lblChannelInfo", 13)->text(), QStringLiteral("Thunder"));

    // The MTC caption is set through the main window seam, not on the form directly.
    seams().mainWindow().setMTCStartCaption(13, QStringLiteral("Cue: 00:01:02:03"));
    EXPECT_EQ(control<QLabel>("lblMTCstart", 13)->text(), QStringLiteral("Cue: 00:01:02:03"));
}

TEST_F(MainFormTest, RightClickOnAChannelPageTabOpensThePageMenuButNotOnTheLogTab)
{
    // A right click opens the page menu only on a channel page tab, not on the log tab at index 4.
    // Each click is aimed at the centre of its tab's rectangle.
    QTabBar *bar = form->channelTabs()->tabBar();
    QMenu *menu = form->findChild<QMenu *>(QStringLiteral("mnuMainTab"));
    form->channelTabs()->setCurrentIndex(4);
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(4).center());
    EXPECT_FALSE(menu->isVisible());
    form->channelTabs()->setCurrentIndex(1);
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(menu->isVisible());
    // Hidden so that the open popup does not carry past the test.
    menu->hide();
}
