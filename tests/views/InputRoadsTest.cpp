#include "OverviewRoadFixture.h"

#include "core/ChannelModel.h"
#include "ldpanel/DisplayPanel.h"
#include "keypads/KeypadReader.h"
#include "panels/RemotePort.h"
#include "panels/RemotePanels.h"
#include "views/BlackScreen.h"
#include "views/TextReader.h"
#include "views/TouchScreen1.h"

#include "audio/SoundPreparation.h"
#include "core/Options.h"
#include "core/seams/PresetListsChanged.h"
#include "core/seams/TriggersSeam.h"
#include "platform/gpio/SimulatedModule.h"
#include "platform/hid/Hid.h"
#include "platform/midi/Loopback.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/PresetListCommands.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"
#include "support/TestEnv.h"
#include "triggers/GpioLines.h"
#include "triggers/GpioService.h"
#include "triggers/Midi.h"
#include "triggers/MidiDispatch.h"
#include "triggers/TimeCode.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Every input that presses or stops a channel, each driven through its own road (a click, a
// key, a MIDI note over the loopback ports, a GPI line on the simulated module, bytes over a
// pseudo-terminal, a keypad report, a recall), seen by one recorder in the transport link.

namespace {

constexpr int kC = 2;   // the channel every input acts on (third button, F3, row 3, ...)

using Calls = std::vector<std::string>;

std::string call(const char *what, int c)
{
    return std::string(what) + ' ' + std::to_string(c);
}

// The press with its groups, and the operator's stop of the channel and its play group.
const Calls kPress = {call("down", kC), call("group", kC), call("fade", kC)};
const Calls kTriggerOnly = {call("down", kC)};
const Calls kStopGroup = {call("stop group", kC)};
const Calls kStopWithGroup = {call("stop", kC), call("stop group", kC)};
const Calls kStopChannel = {call("stop", kC)};
const Calls kImmediate = {call("now", kC)};

} // namespace

class InputRoads : public OverviewRoad
{
protected:
    void SetUp() override
    {
        OverviewRoad::SetUp();
        resetSceneMemory();
        seams().install(form.get());
        // The devices' services, as the program makes them with its main window.
        remotePort = std::make_unique<RemotePort>();
        gpio = std::make_unique<GpioService>();
        midi = std::make_unique<MidiDispatch>();
        keypads = std::make_unique<KeypadReader>();
        installPanels();
        installTriggers();
        auto scripted = std::make_unique<hid::ScriptedDevice>();
        keypad = scripted.get();
        installDisplayPanel(std::move(scripted));
        setRows(kC, {sound(QStringLiteral("three.wav"))});
        pick(kC, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[kC]);
        form->show();
        record();
    }
    void TearDown() override
    {
        settingsStore().setFlag(SettingKey::EnableCom, false);
        settingsStore().setFlag(SettingKey::PIOActivate, false);
        settingsStore().setFlag(SettingKey::UseMTC, false);
        unloadOptions();
        midiDevices().MIDI_In_Stop();
        installDisplayPanel(nullptr);
        installPanels(false);
        resetGpioLines();
        gpio::simulator().reset();
        seams().install(static_cast<TriggersSeam *>(nullptr));
        keypads.reset();
        midi.reset();
        gpio.reset();
        remotePort.reset();
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        OverviewRoad::TearDown();
    }

    // The recorder in place of the transport: every input's call lands here.
    void record()
    {
        TransportLink &link = transportLink();
        const auto one = [this](const char *what) {
            return [this, what](int c) { calls.push_back(call(what, c)); };
        };
        link.PlayButtonDown = one("down");
        link.PlayButtonUp = one("up");
        link.PlayGroupStart = one("group");
        link.StopGroupFadeOut = one("fade");
        link.SoundStop = one("stop");
        link.SoundStopImmediate = one("now");
        link.PlayGroupRelease = [this](int c, bool stop) {
            calls.push_back(call(stop ? "stop group" : "release", c));
        };
    }
    // Whether the calls hold that run, in that order and together, within a while.
    bool seen(const Calls &run, int timeoutMs = 3000)
    {
        const auto holds = [&] {
            return std::search(calls.begin(), calls.end(), run.begin(), run.end()) != calls.end();
        };
        return QTest::qWaitFor(holds, timeoutMs) || holds();
    }

    // ---- The roads

    QPushButton *button(QWidget *in, const char *name) const
    {
        auto *b = in->findChild<QPushButton *>(QStringLiteral("%1_%2").arg(name).arg(kC));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void mainPlay(Qt::MouseButton b) { QTest::mouseClick(button(form.get(), "cmdPlay"), b); }
    void mainKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QListWidget *list = form->panel(0).lstSoundlist;
        list->setFocus();
        QTest::keyClick(list, key, modifiers);
    }
    void overviewPlayCell()
    {
        views->showOverview();
        QTableView *grid = views->overviewWindow().grid();
        const QModelIndex at = grid->model()->index(kC, OverviewColPlayButton);
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    }
    void touchPlay(Qt::MouseButton b)
    {
        TouchScreen1 &touch = views->touchScreen();
        touch.show();
        QPushButton *play = button(&touch, "btnPlay");
        QTest::mousePress(play, b);
        QTest::mouseRelease(play, b);
    }
    void fullScreenKey(Qt::KeyboardModifiers modifiers)
    {
        globals().BlackScreenPage = 1;
        BlackScreen &view = views->blackScreen();
        view.show();
        QTest::keyClick(&view, Qt::Key_F3, modifiers);
    }
    void readerPlay(Qt::MouseButton b)
    {
        TextReader &reader = views->textReader();
        reader.showReader();
        QPushButton *play = button(&reader, "cmdPlay");
        QTest::mousePress(play, b);
        QTest::mouseRelease(play, b);
    }
    void midiIn()
    {
        if (midiDevices().MidiIN().state() == midi::Started)
            return;
        midiPorts.ports().inputs = {QStringLiteral("Desk")};
        midiDevices().setDrivers(midiPorts.inputDriver(), midiPorts.outputDriver());
        resetMidiDevices();
        optionsDialog();
        midiDevices().cmbMidiIn_Click(1, true);
        settingsStore().setFlag(SettingKey::UseMIDIIn, true);
        ASSERT_EQ(midiDevices().MidiIN().state(), midi::Started);
    }
    void midiNote()
    {
        midiIn();
        TriggerTables &t = globals().triggers;
        t.MidiInEnabled[kC] = true;
        t.MidiInChannel[kC] = 1;
        t.MidiInNote[kC] = 60;
        midiPorts.receive({0x90, 60, 100});
    }
    // Time code at 25 frames a second, two seconds past the channel's cue at one second.
    void timeCode()
    {
        midiIn();
        settingsStore().setFlag(SettingKey::UseMTC, true);
        resetTimeCode();
        globals().triggers.MTCStartCue[kC] = 25;
        std::vector<std::uint8_t> bytes;
        for (long label = 50; label < 70; label += 2) {
            const long f = label % 25, s = label / 25 % 60;
            for (const long piece : {0x00 | (f & 0xF), 0x10 | (f >> 4), 0x20 | (s & 0xF),
                                     0x30 | (s >> 4), 0x40L, 0x50L, 0x60L, 0x72L}) {
                bytes.push_back(0xF1);
                bytes.push_back(std::uint8_t(piece));
            }
        }
        midiPorts.receive(bytes);
    }
    // A GPI line carrying the function goes active on the simulated module, which is polled.
    void gpiLine(int line, int function)
    {
        SettingsStore &s = settingsStore();
        if (!s.flag(SettingKey::PIOActivate)) {
            resetGpioLines();
            gpio::simulator().reset();
            s.setText(SettingKey::GPIOChip, gpio::simulatedChipName());
            s.setText(SettingKey::Port1Direction, "IN");
            for (int l = 1; l <= 24; ++l)
                globals().triggers.PIOLineLogic[l] = 1;
            s.setFlag(SettingKey::PIOActivate, true);
        }
        globals().triggers.LineFunctionNo[line] = function;
        gpio::simulator().setInput(line, true);
    }
    // The remote port on a pseudo-terminal, the remote of that mode on its far end.
    void remote(const char *mode, const QByteArray &bytes)
    {
        ASSERT_TRUE(pty.ok());
        SettingsStore &s = settingsStore();
        if (s.text(SettingKey::ComMode) != QLatin1String(mode) ||
            !s.flag(SettingKey::EnableCom)) {
            s.setFlag(SettingKey::EnableCom, false);
            s.setText(SettingKey::ComMode, QString::fromLatin1(mode));
            if (mode == QLatin1String("User")) {
                // The store's default: its mirror as the settings load leaves it.
                globals().ComMode = QStringLiteral("User");
            }
            s.setText(SettingKey::ComPort, pty.slavePath());
            s.setFlag(SettingKey::EnableCom, true);
        }
        ASSERT_TRUE(remotePort->Com1()->isOpen());
        pty.write(bytes);
    }
    // One report of the "128" keypad: channel key kC, or Shift alone or with its Play key.
    enum class Keys { Channel, Shift, ShiftPlay };
    void keypadReport(Keys keys)
    {
        if (handle == 0) {
            handle = keypad->add(774);
            seams().displayPanel().XKeysFindDevice();
            ASSERT_EQ(seams().displayPanel().XKeysOpenDevice(), hid::kOk);
            globals().XKeysActive = true;
            settingsStore().setFlag(SettingKey::XKeysDevice, true);
        }
        std::vector<std::uint8_t> r(31, 0);   // the bytes after the report id
        r[2] = 0x7A;
        if (keys == Keys::Channel)
            r[std::size_t(3 + 2 * (kC % 4))] = std::uint8_t(1 << (kC / 4));
        else
            r[18] = 0x80;   // function key 64, Shift
        if (keys == Keys::ShiftPlay)
            r[15] = 0x80;   // function key 61, Play
        keypad->queueReport(handle, r);
    }
    // The LD-1 on its main screen, where the keypad's Shift+Play presses the selected channel.
    void ld1ShiftPlay()
    {
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        globals().DM500Screen = 1;
        globals().CurrentChannel = kC;
        keypadReport(Keys::Shift);   // Shift is read with each report, for the next keys
        keypadReport(Keys::ShiftPlay);
    }
    void recallWithAutostart()
    {
        Add_Scene();
        SceneChannel &ch = sceneMemory().SceneMemory[0].Channel[kC];
        ch.Autostart = 1;
        ch.SoundListIndex = 0;
        recallSelectedPreset(0);
    }

    Calls calls;
    std::unique_ptr<RemotePort> remotePort;
    std::unique_ptr<GpioService> gpio;
    std::unique_ptr<MidiDispatch> midi;
    std::unique_ptr<KeypadReader> keypads;
    ui::ScriptedUi answers;
    midi::Loopback midiPorts;
    PtyPair pty;
    hid::ScriptedDevice *keypad = nullptr;
    int handle = 0;
};

TEST_F(InputRoads, EveryInputPressesAndStopsThroughTheOneTransportLink)
{
    struct Road
    {
        const char *input;
        std::function<void()> press;
        Calls pressed;
        std::function<void()> stop;   // empty: the input has no stop of its own
        Calls stopped;
    };
    const Road roads[] = {
        {"mouse", [this] { mainPlay(Qt::LeftButton); }, kPress,
         [this] { mainPlay(Qt::RightButton); }, kStopGroup},
        {"keys", [this] { mainKey(Qt::Key_F3); }, kPress,
         [this] { mainKey(Qt::Key_Escape); }, kImmediate},
        {"overview", [this] { overviewPlayCell(); }, kPress, {}, {}},
        {"touch panel", [this] { touchPlay(Qt::LeftButton); }, kPress,
         [this] { touchPlay(Qt::RightButton); }, kStopGroup},
        {"full-screen view", [this] { fullScreenKey({}); }, kPress,
         [this] { fullScreenKey(Qt::ShiftModifier); }, kStopGroup},
        {"script reader", [this] { readerPlay(Qt::LeftButton); }, kPress,
         [this] { readerPlay(Qt::RightButton); }, kStopWithGroup},
        {"MIDI", [this] { midiNote(); }, kPress, {}, {}},
        {"time code", [this] { timeCode(); }, kTriggerOnly, {}, {}},
        {"GPI", [this] { gpiLine(1, kC + 1); }, kPress,
         [this] { gpiLine(2, 33); }, kStopChannel},
        {"remote port, user mode", [this] { remote("User", "C"); }, kPress,
         [this] { remote("User", "c"); }, kStopGroup},
        // Play key 3 and the report's end; then every key up, the end, and stop key 3.
        {"LR-1", [this] { remote("LR-1", QByteArray("\x03\x00", 2)); }, kPress,
         [this] { remote("LR-1", QByteArray("\x6D\x00\x0B\x00", 4)); },
         kStopWithGroup},
        // The matrix row of channel 3 (rows count from the bottom): play in its first column,
        // stop in its second.
        {"LR-2", [this] { remote("LR-2", "\x29"); }, kPress,
         [this] { remote("LR-2", "\x2A"); }, kStopWithGroup},
        {"keypad", [this] { keypadReport(Keys::Channel); }, kPress, {}, {}},
        {"LD-1", [this] { ld1ShiftPlay(); }, kTriggerOnly, {}, {}},
        {"recall's autostart", [this] { recallWithAutostart(); }, kPress, {}, {}},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.input);
        calls.clear();
        road.press();
        EXPECT_TRUE(seen(road.pressed)) << testing::PrintToString(calls);
        if (!road.stop)
            continue;
        calls.clear();
        road.stop();
        EXPECT_TRUE(seen(road.stopped)) << testing::PrintToString(calls);
    }
}

// Every input that picks or steps presets, each driven through its own road halfway through a
// recall that a slow sound load holds: a pick by number waits for the recall's end and then
// recalls its preset; a step, a recall of the selected preset or a press of the panels' keys
// is refused. Either way the list, CurrentScene and the channels agree at the end, and the
// next step stores every preset's channels as they were.
TEST_F(InputRoads, APresetPickedDuringARecallLeavesEveryPresetAsItWas)
{
    struct Road
    {
        const char *input;
        std::function<void()> fire;
        int endsOn; // the preset the list, CurrentScene and the channels end on
    };
    constexpr int kRecalled = 3;
    const Road roads[] = {
        {"remote port, user mode, a number", [this] { remote("User", "6\r"); }, 5},
        {"remote port, user mode, next", [this] { remote("User", "+"); }, kRecalled},
        {"MIDI program change",
         [this] {
             midiPorts.receive({0xC0, 6});
         },
         6},
        {"GPI next", [this] { gpiLine(3, 34); }, kRecalled},
        {"GPI recall", [this] { gpiLine(4, 36); }, kRecalled},
        {"keys, next", [this] { mainKey(Qt::Key_Plus); }, kRecalled},
        {"overview menu, next",
         [this] {
             views->overviewWindow()
                 .findChild<QAction *>(QStringLiteral("mnuNextPreset"))
                 ->trigger();
         },
         kRecalled},
        {"script reader's preset list",
         [this] {
             auto *list =
                 views->textReader().findChild<QListWidget *>(QStringLiteral("lbx_SceneMemory"));
             ASSERT_NE(list, nullptr);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->item(1)).center());
         },
         1},
    };

    settingsStore().setFlag(SettingKey::SavePresetsOnChange, true);
    settingsStore().setFlag(SettingKey::ReceivePRGChange, true);
    settingsStore().setNumber(SettingKey::ProgramChangeChannel, 1);
    PresetList &list = sceneMemory().lbx_SceneMemory;
    QStringList names;
    for (int p = 0; p < 8; ++p)
        names << QStringLiteral("P%1").arg(p + 1);
    list.items = names;
    for (int p = 0; p < 8; ++p) {
        SceneRecord &r = sceneMemory().SceneMemory[p];
        r.SceneName = names[p];
        for (int c = 0; c < kChannelCount; ++c) {
            r.Channel[c].ChannelInfo = names[p];
            r.Channel[c].Volume = 10 * p + c % 10;
            r.Channel[c].SoundListIndex = c == kC ? 0 : -1;
            r.Channel[c].DeviceName = lmaEngine().DeviceNames[1];
        }
    }
    const auto stored = [](int p) {
        QStringList out;
        for (const SceneChannel &ch : sceneMemory().SceneMemory[p].Channel)
            out << QStringLiteral("%1/%2").arg(ch.ChannelInfo.trimmed()).arg(ch.Volume);
        return out;
    };
    std::vector<QStringList> before;
    for (int p = 0; p < 8; ++p)
        before.push_back(stored(p));
    // Every recall loads channel kC's sound anew; its worker takes its time.
    setSoundPreparationHook([](const QString &) { QThread::msleep(150); });
    // The roads open before the recalls, as a show has them open.
    remote("User", "");
    midiIn();
    gpiLine(24, 0); // a line with no function: the module is polled from now on
    views->textReader().showReader();
    views->showOverview();
    const auto settled = [] {
        return QTest::qWaitFor([] { return !globals().SceneRecalling && !presetPickWaiting(); },
                               5000);
    };

    for (const Road &road : roads) {
        SCOPED_TRACE(road.input);
        list.ListIndex = kRecalled - 1;
        presetListsChanged();
        Recall_Scene();
        ASSERT_EQ(globals().CurrentScene, kRecalled - 1);
        // The input comes as soon as the recall runs.
        bool fired = false;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!globals().SceneRecalling || fired)
                return;
            fired = true;
            road.fire();
        });
        watch.start();
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdNextScene")),
                          Qt::LeftButton);
        watch.stop();
        ASSERT_TRUE(fired);
        ASSERT_TRUE(settled());
        QTest::qWait(100); // a late byte or message has its say
        ASSERT_TRUE(settled());

        EXPECT_EQ(list.ListIndex, road.endsOn);
        EXPECT_EQ(globals().CurrentScene, road.endsOn);
        EXPECT_EQ(channelModel().info[kC].text, names[road.endsOn]);
        EXPECT_EQ(lmaEngine().ChannelAudio[9].Volume, 10 * road.endsOn + 9);
        // The next step stores the channels under the current preset: each keeps its own.
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdNextScene")),
                          Qt::LeftButton);
        ASSERT_TRUE(settled());
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(stored(p), before[p]) << "preset " << p + 1;
    }
    setSoundPreparationHook({});
}
