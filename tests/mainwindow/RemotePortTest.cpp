/*
 * Drives the main window's remote serial port from the far end of a pseudo-terminal pair and
 * checks what each remote mode does with the bytes it gets. The user mode runs transport and
 * preset commands and answers each byte with a line, while the LR-1 and LR-2 panel modes hand key
 * codes to a recording RemotePanelInput. The RemotePort fixture replaces the transport link's
 * callbacks with recorders, so a test reads back the calls a command made through takeCalls.
 * Settings changed in the settings store, or through the Options page in RemotePortPage, open,
 * close and reconfigure the port. RemotePortLines swaps the port factory for a fake line that logs
 * every handshake, modem-line and open call in order.
 */
#include "support/MainRoadFixture.h"

#include "core/Diagnostics.h"
#include "core/Options.h"
#include "panels/ComQueue.h"
#include "panels/RemotePanelInput.h"
#include "panels/RemotePort.h"
#include "panels/RemotePortPage.h"
#include "platform/serial/SerialPort.h"
#include "presets/InitPlaylist.h"
#include "presets/SceneMemory.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using K = SettingKey;

// What the panels received from the remote port, in order.
class PanelKeys final : public RemotePanelInput
{
public:
    // Each override appends one text entry to log, so a test compares everything the panels
    // received, in arrival order, as one vector of strings.
    void remotePanelChosen(bool portOpen) override { log.push_back(portOpen ? "open" : "closed"); }
    void EA9710_Messages(int code) override { log.push_back("lr1 " + std::to_string(code)); }
    void EA9710KeyRepeat(int code) override { log.push_back("repeat " + std::to_string(code)); }
    // A fixed answer, so the LR-1 test can see KeyRepeatTimer_Timer send exactly this code, logged
    // as "lr1 17".
    int EA9710RepeatKey() const override { return 17; }
    void EA408_LetterMessages(const QString &s) override { log.push_back("letter " + code(s)); }
    void EA408_Messages(const QString &s) override { log.push_back("message " + code(s)); }
    void EA408KeyRelease(const QString &s) override { log.push_back("release " + code(s)); }
    void EA9710RestartConsole() override { log.push_back("restart"); }
    // Only the first character's code unit is logged, as a decimal number: "A" gives "65".
    static std::string code(const QString &s) { return std::to_string(s.at(0).unicode()); }
    std::vector<std::string> log;
};

// The main window on the offline engine and the program's remote port on one end of a
// pseudo-terminal pair; the test is the remote on the other end. The transport's commands are recorded.
class RemotePort : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        // Preset saving on change is switched off before any test adds presets.
        settingsStore().setFlag(K::SavePresetsOnChange, false);
        TransportLink &link = transportLink();
        // The recorders are installed before the port is made, so every transport call a command
        // makes lands in calls as "<what> <channel>".
        link.PlayButtonDown = [this](int c) { record("down", c); };
        link.PlayGroupStart = [this](int c) { record("group", c); };
        link.StopGroupFadeOut = [this](int c) { record("fade", c); };
        link.SoundStop = [this](int c) { record("stop", c); };
        // One callback covers two outcomes: a release that stops is logged as "release", one that
        // does not as "up".
        link.PlayGroupRelease = [this](int c, bool stop) { record(stop ? "release" : "up", c); };
        link.SoundStopImmediate = [this](int c) { record("now", c); };
        // Without the pseudo-terminal pair the port has nothing to talk to, so the test stops
        // here.
        ASSERT_TRUE(pty.ok());
        port = std::make_unique<::RemotePort>();
        port->setPanels(panels);
        com1 = port->Com1();
        // The port is pointed at the slave end; the test reads and writes the master side through
        // pty. Enabling is left to each test.
        settingsStore().setText(K::ComPort, pty.slavePath());
        // The mirror of the default remote, as the settings load leaves it.
        globals().ComMode = QStringLiteral("User");
    }
    void TearDown() override
    {
        // The options and the init playlist are unloaded and the port is released, all before the
        // base fixture tears down the main window.
        unloadOptions();
        unloadInitPlaylist();
        port.reset();
        MainRoad::TearDown();
    }
    // Appended part by part: GCC 12 at -O3 takes a literal + std::string for a copy that may
    // overlap (-Wrestrict).
    void record(const char *what, int c)
    {
        std::string call(what);
        call += ' ';
        call += std::to_string(c);
        calls.push_back(std::move(call));
    }

    void enable(const char *mode)
    {
        // The mode is set before enabling, so the port opens straight into it.
        settingsStore().setText(K::ComMode, QString::fromLatin1(mode));
        settingsStore().setFlag(K::EnableCom, true);
        ASSERT_TRUE(com1->isOpen());
        // In user mode with SendACK set, the port greets on opening; reading the greeting here
        // means later answer calls see only their own replies.
        if (port->SendACK && comModeIs("User")) {
            EXPECT_EQ(answer(), "Lumora User Mode Ready \r\n");
        }
    }
    // Waits until the far end has received text ending in `lines` more line ends than before.
    QByteArray answer(int lines = 1)
    {
        // Text is gathered across reads because one reply may arrive in pieces; the line ends are
        // counted over everything gathered.
        QByteArray got;
        // qWaitFor turns the event loop, which lets the port read and answer; on a three-second
        // timeout the check fails showing what did arrive, and that partial text is still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                got += pty.read(0);
                return got.count("\r\n") >= lines;
            },
            3000))
            << got.toStdString();
        return got;
    }
    // The user-mode remote sends bytes and waits for one answer line each.
    QByteArray send(const QByteArray &bytes, int lines)
    {
        // The caller passes how many answer lines the bytes produce: "12\r" gives three, one per
        // byte.
        pty.write(bytes);
        return answer(lines);
    }
    // Presets named "P1" ... "Pn", none current.
    void presets(int n)
    {
        for (int i = 1; i <= n; ++i) {
            // The new preset becomes the selected list entry, so it is renamed through ListIndex.
            Add_Scene();
            PresetList &l = sceneMemory().lbx_SceneMemory;
            l.items[l.ListIndex] = QStringLiteral("P%1").arg(i);
        }
        // The window is told after all names are set, then no preset is marked current so a recall
        // shows as a change of CurrentScene.
        form->presetListChanged();
        globals().CurrentScene = -1;
    }
    // Hands back the recorded calls and empties the list, so each check sees only what happened
    // since the last one.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    PtyPair pty;
    std::unique_ptr<::RemotePort> port;
    serial::Port *com1 = nullptr;
    PanelKeys panels;
    std::vector<std::string> calls;
};

TEST_F(RemotePort, EachCommandActsThenEchoesThenAnswersByteForByte)
{
    // With both mirrors on, "A" comes back first as itself and then as a Received line, two lines
    // in all; channel 1 is index 0.
    enable("User");
    // Both mirrors on, as an older settings file may leave them.
    port->EchoCMD = true;
    port->SendACK = true;
    EXPECT_EQ(send("A", 2), "A\r\nReceived: A (start/stop channel 1)\r\n");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"down 0", "group 0", "fade 0"}));

    // With the echo off, every byte answers with one line, so each case waits for one.
    port->EchoCMD = false;
    const struct
    {
        const char *sent;
        const char *answer;
        std::vector<std::string> calls;
    } cases[] = {
        {"H", "Received: H (start/stop channel 8)\r\n", {"down 7", "group 7", "fade 7"}},
        {"a", "Received: a (stopping channel 1)\r\n", {"release 0"}},
        {"h", "Received: h (stopping channel 8)\r\n", {"release 7"}},
        {"z", "Received: z (not used!)\r\n", {}},
        {"I", "Received: I (not used!)\r\n", {}},
        {"5", "Received: 5 (number for Preset select)\r\n", {}},
        {"\r", "Received: Return (select/start Preset)\r\n", {}},
        {"+", "Received: + (select/start next Preset)\r\n", {}},
        {"-", "Received: - (select/start previous Preset)\r\n", {}},
        {"\x01", "Received: \x01 (not used!)\r\n", {}},
        {"\xf0", "Received: \xf0 (not used!)\r\n", {}},
    };
    // Letters past H, digits, Return, plus, minus and control or high bytes must make no transport
    // call; no presets exist here.
    for (const auto &c : cases) {
        EXPECT_EQ(send(c.sent, 1), QByteArray(c.answer)) << c.sent;
        EXPECT_EQ(takeCalls(), c.calls) << c.sent;
    }

    // "x" stops all 32 channels even while the log page is shown.
    form->channelTabs()->setCurrentIndex(4);
    ASSERT_EQ(form->channelPage(), 4);
    EXPECT_EQ(send("x", 1), "Received: x (stopping all sounds)\r\n");
    std::vector<std::string> all;
    for (int c = 0; c < kChannelCount; ++c)
        all.push_back("now " + std::to_string(c));
    EXPECT_EQ(takeCalls(), all);
}

TEST_F(RemotePort, ReturnRecallsThePresetOfTheDigitsOnlyWhenThereIsOne)
{
    presets(15);
    settingsStore().setFlag(K::SendACK, true);
    enable("User");
    // Three bytes, three answer lines; preset 12 is list index 11.
    send("12\r", 3);
    EXPECT_EQ(globals().CurrentScene, 11);
    EXPECT_EQ(sceneMemory().lbx_SceneMemory.ListIndex, 11);

    // Each of these recalls nothing and leaves the buffer empty: "3" then recalls preset 3.
    for (const char *digits : {"0", "20", "123456789012", "000000000003"}) {
        globals().CurrentScene = -1;
        const QByteArray run(digits);
        send(run + "\r", int(run.size()) + 1);
        EXPECT_EQ(globals().CurrentScene, -1) << digits;
        send("3\r", 2);
        EXPECT_EQ(globals().CurrentScene, 2) << digits;
    }
}

// Every byte value is sent alone with preset 2 current, and a byte counts as acting if it made a
// transport call or moved the current preset. Return (13) arrives before any digit (48 to 57) has
// been sent, so it recalls nothing, and the digits never meet a Return.
TEST_F(RemotePort, OfAllByteValuesOnlyTheCommandsOfTheTableChangeAnything)
{
    presets(3);
    globals().CurrentScene = 1;
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    settingsStore().setFlag(K::SendACK, true);
    enable("User");
    std::set<int> acting;
    for (int b = 0; b < 256; ++b) {
        const int scene = globals().CurrentScene;
        const QByteArray got = send(QByteArray(1, char(b)), 1);
        // Every byte, used or not, is answered with a Received line.
        EXPECT_TRUE(got.startsWith("Received: ")) << b;
        if (!takeCalls().empty() || globals().CurrentScene != scene)
            acting.insert(b);
    }
    std::set<int> expected{'x', '+', '-'};
    for (int c = 0; c < 8; ++c) {
        expected.insert('A' + c);
        expected.insert('a' + c);
    }
    EXPECT_EQ(acting, expected);
}

TEST_F(RemotePort, ABurstIsHandledWholeAndAnLr2ReleaseWaitsForItsKeyAcrossReads)
{
    presets(2);
    settingsStore().setFlag(K::SendACK, true);
    enable("User");
    // The digit stays buffered across the A and B commands between it and Return, which then
    // recalls preset 2, list index 1.
    send("2AB\r", 4);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"down 0", "group 0", "fade 0", "down 1",
                                                     "group 1", "fade 1"}));
    EXPECT_EQ(globals().CurrentScene, 1);

    // Switching to LR-2 while the port is open; from here the bytes go to the panels.
    settingsStore().setText(K::ComMode, QStringLiteral("LR-2"));
    panels.log.clear();
    // The first write ends on "\xf0": the release it starts is logged only when its key byte 7
    // comes in the next write.
    pty.write("A\x05\xf0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels.log.size() == 2; }, 3000));
    pty.write("\x07\xff\x3d\x79");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels.log.size() == 4; }, 3000));
    EXPECT_EQ(panels.log,
              (std::vector<std::string>{"letter 65", "message 5", "release 7", "message 255"}));

    settingsStore().setText(K::ComMode, QStringLiteral("LR-1"));
    panels.log.clear();
    // In LR-1 each byte gives a message and a repeat with its value, here 0 and 240.
    pty.write(QByteArray("\x00\xf0", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels.log.size() == 4; }, 3000));
    EXPECT_EQ(panels.log, (std::vector<std::string>{"lr1 0", "repeat 0", "lr1 240", "repeat 240"}));
    panels.log.clear();
    // A timer tick sends the panels' repeat key, 17, as a message.
    port->KeyRepeatTimer_Timer();
    EXPECT_EQ(panels.log, (std::vector<std::string>{"lr1 17"}));
}

// The Options page drives the port as the operator does.
class RemotePortPage : public RemotePort
{
protected:
    void SetUp() override
    {
        RemotePort::SetUp();
        // All option frames are hidden and only the remote frame shown, so the clicked boxes are
        // visible.
        addRemotePortPage();
        options = optionsDialog();
        options->show();
        options->HideAllOptionFrames();
        options->frmOptionsRS232Remote->setVisible(true);
    }
    void click(const char *name)
    {
        auto *box = options->findChild<QCheckBox *>(name);
        ASSERT_NE(box, nullptr) << name;
        // The click lands six pixels in and halfway down, inside the box, and toggles it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void choosePort(const QString &path)
    {
        // The path is typed over the editable combo's text and committed with Return.
        auto *chooser = options->findChild<QComboBox *>("cmbComPort");
        chooser->setFocus();
        chooser->lineEdit()->selectAll();
        QTest::keyClicks(chooser->lineEdit(), path);
        QTest::keyClick(chooser->lineEdit(), Qt::Key_Return);
    }
    bool checked(const char *name) { return options->findChild<QCheckBox *>(name)->isChecked(); }

    Options *options = nullptr;
};

TEST_F(RemotePortPage, EnablingWithSendAckSaysReadyAndDisablingSaysClosedBeforeClosing)
{
    // SendACK is checked first, so enabling greets and disabling says Closed while the line is
    // still open.
    click("chkSendACK");
    click("chkEnableCom");
    ASSERT_TRUE(com1->isOpen());
    EXPECT_EQ(answer(), "Lumora User Mode Ready \r\n");
    // The user mode runs without the queue timer.
    EXPECT_FALSE(port->ComTimer()->isActive());
    click("chkEnableCom");
    EXPECT_EQ(answer(), "Lumora User Mode Closed\r\n");
    EXPECT_FALSE(com1->isOpen());

    // Without the answers the port opens and closes silently.
    click("chkSendACK");
    click("chkEnableCom");
    ASSERT_TRUE(com1->isOpen());
    click("chkEnableCom");
    EXPECT_EQ(pty.read(50), "");
}

TEST_F(RemotePortPage, PortErrorsTellWhichAndLeaveThePortClosed)
{
    // Enabling on a missing device: the error box, and the box cleared again.
    choosePort(QStringLiteral("/dev/lumora-no-such-port"));
    click("chkEnableCom");
    EXPECT_FALSE(com1->isOpen());
    EXPECT_FALSE(checked("chkEnableCom"));
    EXPECT_FALSE(settingsStore().flag(K::EnableCom));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains("chkEnableCom")) << ui.messages[0].text.toStdString();

    // Choosing another port while open: close, reopen, and the two errors by name.
    PtyPair other;
    ASSERT_TRUE(other.ok());
    // A second port holds the other pseudo-terminal open, so choosing it afterwards fails as
    // already in use.
    auto holder = serial::makePort();
    ASSERT_EQ(holder->open(other.slavePath(), "9600,N,8,1"), "");
    choosePort(pty.slavePath());
    click("chkEnableCom");
    ASSERT_TRUE(com1->isOpen());
    const struct
    {
        QString port;
        const char *text;
    } cases[] = {{QStringLiteral("/dev/lumora-no-such-port"), "This port is not existing"},
                 {other.slavePath(), "This port is already in use"}};
    for (const auto &c : cases) {
        ui.messages.clear();
        choosePort(pty.slavePath());
        // A failed case leaves the port closed; two clicks turn enabling off and on to reopen it
        // on the good path.
        if (!com1->isOpen())
            click("chkEnableCom"), click("chkEnableCom");
        ASSERT_TRUE(com1->isOpen());
        // Choosing a bad port while open closes the port and reports which error by its own text
        // under "ComPort-Error".
        choosePort(c.port);
        EXPECT_FALSE(com1->isOpen()) << c.text;
        ASSERT_EQ(ui.messages.size(), 1u) << c.text;
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].title, "ComPort-Error");
    }
    // A good port again: it opens once more on enabling.
    choosePort(pty.slavePath());
    click("chkEnableCom");
    click("chkEnableCom");
    EXPECT_TRUE(com1->isOpen());
}

// Output the LR-1 had queued and the line had not taken is dropped when the LR-2 is chosen: the
// LR-2 would take it for commands. Only what had reached the far end already arrives.
TEST_F(RemotePortPage, ChoosingTheLr2DropsOutputTheLineHasNotTaken)
{
    auto *mode = options->findChild<QComboBox *>("cmbComMode");
    ASSERT_NE(mode, nullptr);
    mode->setFocus();
    // Home then Down selects the second mode, which the assert shows is LR-1; one more Down gives
    // LR-2.
    QTest::keyClick(mode, Qt::Key_Home);
    QTest::keyClick(mode, Qt::Key_Down);
    ASSERT_EQ(globals().ComMode, "LR-1");
    click("chkEnableCom");
    ASSERT_TRUE(com1->isOpen());
    // Whatever the open left at the far end is drained, so only later bytes are counted.
    QTest::qWait(50);
    pty.read(20);

    // Far more than the pseudo-terminal holds while nobody reads the far end.
    ASSERT_TRUE(com1->write(QByteArray(1 << 20, 'z')));
    ASSERT_GT(com1->unsentBytes(), 0);
    QTest::keyClick(mode, Qt::Key_Down);
    ASSERT_EQ(globals().ComMode, "LR-2");
    // What the far end holds at the switch is all that may arrive; nothing is left unsent.
    const int arrived = pty.waiting();
    EXPECT_EQ(com1->unsentBytes(), 0);

    // An escape byte marks the end: everything before it must be exactly the arrived run of "z",
    // so the held output was dropped, not sent late.
    ASSERT_TRUE(com1->write("\x1b"));
    QByteArray got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            got += pty.read(0);
            return got.endsWith('\x1b');
        },
        5000))
        << got.size();
    EXPECT_EQ(got.size() - 1, arrived);
    EXPECT_EQ(got.chopped(1), QByteArray(arrived, 'z'));
}

TEST_F(RemotePort, APulledAdapterClosesThePortOnceWithOneLineAndKeepsTheSetting)
{
    enable("User");
    const int before = systemWindow()->lstDebug->count();
    // Closing the master end makes the device vanish under the open port.
    pty.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !com1->isOpen(); }, 3000));
    QTest::qWait(50); // anything that would follow the loss has its chance
    // Exactly one debug line names the remote port, one message is shown, the enable setting is
    // kept and the queue timer is stopped.
    EXPECT_EQ(systemWindow()->lstDebug->count(), before + 1);
    EXPECT_TRUE(systemWindow()->lstDebug->item(before)->text().contains("Remote port"));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(settingsStore().flag(K::EnableCom));
    EXPECT_FALSE(port->ComTimer()->isActive());
}

TEST_F(RemotePort, PanelModesRunComTimerAndTheUserModeStopsIt)
{
    // Choosing LR-1 while disabled tells the panels "closed"; enabling then tells them "open" and
    // starts the 10 ms timer.
    settingsStore().setText(K::ComMode, QStringLiteral("LR-1"));
    EXPECT_EQ(panels.log, (std::vector<std::string>{"closed"}));
    QTimer *comTimer = port->ComTimer();
    EXPECT_FALSE(comTimer->isActive());
    settingsStore().setFlag(K::EnableCom, true);
    EXPECT_EQ(panels.log, (std::vector<std::string>{"closed", "open"}));
    EXPECT_TRUE(comTimer->isActive());
    EXPECT_EQ(comTimer->interval(), 10);

    // Queue pacing, tick by tick: delay 0 sends on the next tick; after 25 ms the fourth.
    comTimer->stop();
    AddToComQueue("1", 0);
    AddToComQueue("2", 0);
    AddToComQueue("3", 25);
    AddToComQueue("4", 0);
    std::vector<std::pair<int, QByteArray>> sent;
    for (int tick = 1; tick <= 8; ++tick) {
        port->ComTimer_Timer();
        if (const QByteArray got = pty.read(20); !got.isEmpty())
            sent.emplace_back(tick, got);
    }
    EXPECT_EQ(sent,
              (std::vector<std::pair<int, QByteArray>>{{1, "1"}, {2, "2"}, {3, "3"}, {7, "4"}}));

    // The user mode stops the timer; LR-2 starts it again.
    settingsStore().setText(K::ComMode, QStringLiteral("User"));
    EXPECT_FALSE(comTimer->isActive());
    settingsStore().setText(K::ComMode, QStringLiteral("LR-2"));
    EXPECT_TRUE(comTimer->isActive());
}

// A port whose clear-to-send line the test holds.
class LinePort final : public serial::Port
{
public:
    // A line that is always open and keeps everything written; the test sets cts.
    QString open(const QString &, const QString &) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString device() const override { return QStringLiteral("line"); }
    bool write(const QByteArray &bytes) override
    {
        written += bytes;
        return true;
    }
    QByteArray readAll() override { return {}; }
    bool clearToSend() const override { return cts; }
    bool cts = true;
    QByteArray written;
};

TEST_F(RemotePort, AnLr1PanelAwayThreeSecondsGetsOneLineNoSendAndNoRestart)
{
    globals().ComMode = QStringLiteral("LR-1");
    LinePort line;
    ComQueueSender sender;
    sender.setPanels(panels);
    AddToComQueue("Q", 0);
    const int before = systemWindow()->lstDebug->count();
    line.cts = false;
    // 300 ticks of 10 ms is three seconds with clear-to-send low: one debug line, nothing written.
    for (int tick = 0; tick < 300; ++tick)
        sender.tick(line, 10);
    EXPECT_EQ(systemWindow()->lstDebug->count(), before + 1);
    EXPECT_EQ(line.written, "");
    line.cts = true;
    // Once the line is clear, the queued "Q" goes out on the next tick, and the panels got no
    // restart.
    sender.tick(line, 10);
    EXPECT_EQ(line.written, "Q");
    EXPECT_TRUE(panels.log.empty());
}

// A port that records every setting it is given, in order, and holds them as a line would:
// a pseudo-terminal has no modem lines to look at.
class LineSettingsPort final : public serial::Port
{
public:
    using serial::Port::Port;
    // Each call is logged in the order the port receives it; the starting state (handshake none,
    // request-to-send off, data-terminal-ready on) matches the first case of the line test.
    QString open(const QString &, const QString &settings) override
    {
        log.push_back("open " + settings.toStdString());
        m_open = true;
        return {};
    }
    serial::OpenFailure lastOpenFailure() const override { return serial::OpenFailure::None; }
    QString setSettings(const QString &settings) override
    {
        log.push_back("settings " + settings.toStdString());
        return {};
    }
    void close() override
    {
        log.push_back("close");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    QString device() const override { return QStringLiteral("line"); }
    bool write(const QByteArray &) override { return m_open; }
    QByteArray readAll() override
    {
        // Reading is logged as discarding input; it shows up when LR-2 is chosen on an open port.
        log.push_back("discard input");
        return {};
    }
    bool clearToSend() const override { return true; }
    bool setHandshake(serial::Handshake h) override
    {
        m_handshake = h;
        log.push_back(h == serial::Handshake::RtsCts ? "handshake rts/cts" : "handshake none");
        return true;
    }
    serial::Handshake handshake() const override { return m_handshake; }
    bool setRequestToSend(bool on) override
    {
        m_rts = on;
        log.push_back(on ? "rts on" : "rts off");
        return true;
    }
    bool requestToSend() const override { return m_rts; }
    bool setDataTerminalReady(bool on) override
    {
        m_dtr = on;
        log.push_back(on ? "dtr on" : "dtr off");
        return true;
    }
    bool dataTerminalReady() const override { return m_dtr; }

    std::vector<std::string> log;

private:
    bool m_open = false;
    serial::Handshake m_handshake = serial::Handshake::None;
    bool m_rts = false;
    bool m_dtr = true;
};

class RemotePortLines : public RemotePort
{
protected:
    RemotePortLines()
    {
        // Set in the constructor, before SetUp makes the port, so com1 is a LineSettingsPort; the
        // destructor clears the factory after TearDown.
        serial::setPortFactory([](QObject *parent) -> std::unique_ptr<serial::Port> {
            return std::make_unique<LineSettingsPort>(parent);
        });
    }
    ~RemotePortLines() override { serial::setPortFactory({}); }
    // The cast is checked by the test before line is used.
    LineSettingsPort &line() { return *dynamic_cast<LineSettingsPort *>(com1); }
};

// The cases run in sequence, each from the state the previous one left. Opening in LR-1 sets the
// handshake and request-to-send before the open, then applies settings and repeats both after it;
// LR-2 on an open port sets 9600, discards input and drops both lines.
TEST_F(RemotePortLines, EachRemoteGivesThePortItsHandshakeAndLinesInOrderBeforeAndAfterTheOpen)
{
    ASSERT_NE(dynamic_cast<LineSettingsPort *>(com1), nullptr);
    line().log.clear();
    using Log = std::vector<std::string>;
    const auto mode = [](const char *m) {
        return [m] { settingsStore().setText(K::ComMode, QString::fromLatin1(m)); };
    };
    const auto enabled = [](bool on) { return [on] { settingsStore().setFlag(K::EnableCom, on); }; };
    const struct
    {
        const char *step;
        std::function<void()> act;
        Log log;
        serial::Handshake handshake;
        bool rts, dtr;
    } cases[] = {
        // A closed port takes the LR-1's lines only when it opens.
        {"LR-1, closed", mode("LR-1"), {}, serial::Handshake::None, false, true},
        {"LR-1, enabled", enabled(true),
         {"handshake rts/cts", "rts on", "open 19200,N,8,1", "settings 19200,N,8,1",
          "handshake rts/cts", "rts on"},
         serial::Handshake::RtsCts, true, true},
        {"LR-2, open", mode("LR-2"),
         {"settings 9600,N,8,1", "discard input", "handshake none", "rts off", "dtr off"},
         serial::Handshake::None, false, false},
        // The user mode raises request-to-send and leaves data-terminal-ready as it was.
        {"User, open", mode("User"),
         {"settings 19200,N,8,1", "handshake none", "rts on"}, serial::Handshake::None, true,
         false},
        {"User, disabled", enabled(false), {"close"}, serial::Handshake::None, true, false},
        {"LR-2, closed", mode("LR-2"), {"handshake none", "rts off", "dtr off"},
         serial::Handshake::None, false, false},
        {"LR-1 from LR-2, enabled", [] {
             settingsStore().setText(K::ComMode, QStringLiteral("LR-1"));
             settingsStore().setFlag(K::EnableCom, true);
         },
         {"handshake rts/cts", "rts on", "open 19200,N,8,1", "settings 19200,N,8,1",
          "handshake rts/cts", "rts on"},
         serial::Handshake::RtsCts, true, false},
        {"User, closed", [] {
             settingsStore().setFlag(K::EnableCom, false);
             settingsStore().setText(K::ComMode, QStringLiteral("User"));
         },
         {"close", "handshake none", "rts on"}, serial::Handshake::None, true, false},
        {"User, enabled", enabled(true), {"handshake none", "rts on", "open 19200,N,8,1"},
         serial::Handshake::None, true, false},
    };
    // Each step's log is taken and emptied, so the next step is compared on its own calls.
    for (const auto &c : cases) {
        c.act();
        EXPECT_EQ(std::exchange(line().log, {}), c.log) << c.step;
        EXPECT_EQ(line().handshake(), c.handshake) << c.step;
        EXPECT_EQ(line().requestToSend(), c.rts) << c.step;
        EXPECT_EQ(line().dataTerminalReady(), c.dtr) << c.step;
    }
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
