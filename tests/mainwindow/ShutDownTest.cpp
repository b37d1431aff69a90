/*
 * Drives the program's exit through AppShutdown and checks what it does and in what order.
 * StepRecorder implements the seam interfaces and writes every device or window step into one
 * shared log. The counting audio library's hook writes "LMA__Shutdown" into the same log when
 * freeDevice is called, so a single vector shows the engine's end in its place among the seam
 * steps. The fixture builds the window, the remote port and the GPIO, MIDI and keypad services,
 * and installs the recorder. Its helpers find controls and timers by name, click Exit and start a
 * sound. Tests script message-box answers in ui.answers and read each question back from
 * ui.messages.
 */
#include "AppShutdown.h"
#include "support/CountingAudioLib.h"
#include "support/FullDisk.h"
#include "support/MainRoadFixture.h"

#include "audio/DSPEffects.h"
#include "core/ConfigPaths.h"
#include "core/Options.h"
#include "core/SmallWindows.h"
#include "core/seams/DisplayPanelSeam.h"
#include "core/seams/MediaToolsSeam.h"
#include "core/seams/TriggersSeam.h"
#include "core/seams/ViewsSeam.h"
#include "keypads/KeypadReader.h"
#include "language/LanguageLayer.h"
#include "panels/RemotePanelInput.h"
#include "panels/RemotePort.h"
#include "platform/serial/SerialPort.h"
#include "triggers/GpioService.h"
#include "triggers/MidiDispatch.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

// The road out of the program: the question, the final steps, the engine's end, the goodbye
// on the panels and the end of every device and window.
namespace {

using Log = std::vector<std::string>;

// Every part the shut-down reaches through a seam writes its step into one log.
class StepRecorder final : public TriggersSeam,
                           public RemotePanelInput,
                           public DisplayPanelSeam,
                           public MediaToolsSeam,
                           public ViewsSeam
{
public:
    // Holds only a reference, so the log must outlive the recorder. In the fixture, log is
    // declared before steps and so is built first.
    explicit StepRecorder(Log &log) : m_log(log) {}

    void GPIOAllOutputsIdle() override { step("GPIOAllOutputsIdle"); }
    void stopMTCWatchdog() override { step("stopMTCWatchdog"); }
    void unloadMTCCues() override { step("unloadMTCCues"); }
    void showMTCCues() override { step("showMTCCues"); }
    void EA9710ClearScreen() override { step("EA9710ClearScreen"); }
    // Writes nothing, so this call never shows up in an expected step list.
    void remotePanelChosen(bool) override {}
    void XKeysLightsOff() override { step("XKeysLightsOff"); }
    void DM500ShowStartBanner() override { step("DM500ShowStartBanner"); }
    void DM500ClosePort() override { step("DM500ClosePort"); }
    void XKeysCloseDevice() override { step("XKeysCloseDevice"); }
    void releaseCdDrive() override { step("releaseCdDrive"); }
    void showTools() override { step("showTools"); }
    void unloadFileRename() override { step("unloadFileRename"); }
    void unloadFtp() override { step("unloadFtp"); }
    void unloadTools() override { step("unloadTools"); }
    void showTouchScreen() override { step("showTouchScreen"); }
    void unloadTouchScreen() override { step("unloadTouchScreen"); }
    void unloadBlackScreen() override { step("unloadBlackScreen"); }
    void unloadTextReader() override { step("unloadTextReader"); }
    void unloadOverview() override { step("unloadOverview"); }

private:
    void step(const char *name) { m_log.push_back(name); }
    Log &m_log;
};

class ShutDown : public MainRoad
{
protected:
    // The base setup runs first, then the window and services are built, and only then are the
    // seams pointed at the recorder.
    void SetUp() override
    {
        MainRoad::SetUp();
        restartEngine();
        installSeams(&steps);
    }
    // A running program: a fresh window and devices' services, as the program creates them,
    // over an engine whose library tells of its calls.
    void restartEngine()
    {
        // The old window and services are dropped before new ones are made, so two windows or two
        // device services never exist at once.
        form.reset();
        remote.reset();
        gpio.reset();
        midi.reset();
        keypads.reset();
        form = std::make_unique<MainForm>();
        remote = std::make_unique<RemotePort>();
        // The recorder reaches the remote port through setPanels rather than through the seam
        // registry.
        remote->setPanels(steps);
        gpio = std::make_unique<GpioService>();
        midi = std::make_unique<MidiDispatch>();
        keypads = std::make_unique<KeypadReader>();
        // Made again on each restart, so it always acts on the current window.
        shutdown = new AppShutdown(*form);
        form->show();
        lib = restartEngineCounting();
        // Maps the engine's freeDevice call to a log step, so the tests can see where the engine
        // ends relative to the device steps.
        lib->onCall = [this](const std::string &name) {
            if (name == "freeDevice")
                log.push_back("LMA__Shutdown");
        };
    }
    void TearDown() override
    {
        // The seams are cleared before anything is destroyed, so calls made while objects are torn
        // down never reach the recorder or the log.
        installSeams(nullptr);
        form.reset();
        remote.reset();
        gpio.reset();
        midi.reset();
        keypads.reset();
        unloadOptions();
        unloadDSPEffects();
        unloadWelcome();
        resetLMAEngine();
    }
    // Each cast picks the install overload for one seam interface. Passing nullptr clears all
    // four.
    void installSeams(StepRecorder *r)
    {
        seams().install(static_cast<TriggersSeam *>(r));
        seams().install(static_cast<DisplayPanelSeam *>(r));
        seams().install(static_cast<MediaToolsSeam *>(r));
        seams().install(static_cast<ViewsSeam *>(r));
    }

    template<typename W>
    W *control(const char *name) const
    {
        W *w = form->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A timer of the window or of a device's service.
    QTimer *timer(const char *name) const
    {
        // Owners are searched in this order and the first match wins. A name that none of them
        // owns records a failure and returns nullptr.
        for (const QObject *owner :
             {static_cast<const QObject *>(form.get()), static_cast<const QObject *>(clock.get()),
              static_cast<const QObject *>(remote.get()), static_cast<const QObject *>(gpio.get()),
              static_cast<const QObject *>(keypads.get())}) {
            if (auto *t = owner->findChild<QTimer *>(QLatin1String(name)))
                return t;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    // A real mouse click goes through the button's own event handling, just as the operator's
    // click would.
    void clickExit() { QTest::mouseClick(control<QPushButton>("cmdExit"), Qt::LeftButton); }

    // A sound playing on channel 0 with the display timers running.
    void playOnFirstChannel()
    {
        setRows(0, {sound("a.wav", 10 * kRate)});
        pick(0, 0);
        form->cmdPlay_MouseDown(0, 1);
        // An ASSERT inside a helper only returns from the helper, so the test still goes on after
        // a failure here.
        ASSERT_TRUE(LMA__Channel_IsPlaying(0));
        clock->start();
        form->startTimers();
        form->setCpuTimerEnabled(true);
    }

    AppShutdown *shutdown = nullptr;   // a child of the window
    std::unique_ptr<RemotePort> remote;
    std::unique_ptr<GpioService> gpio;
    std::unique_ptr<MidiDispatch> midi;
    std::unique_ptr<KeypadReader> keypads;
    Log log;
    StepRecorder steps{log};
    CountingAudioLib *lib = nullptr;
};

TEST_F(ShutDown, NoKeepsTheShowRunningAndWritesNothing)
{
    playOnFirstChannel();
    // Writing a key first makes sure the settings file exists, so its bytes can be compared after
    // each No.
    settingsStore().writeKey(SettingKey::LastPlayList);
    const QByteArray before = fileBytes(settingsFilePath());

    // Going back to English after German checks that the question follows the current language
    // every time.
    const std::pair<const char *, const char *> questions[] = {
        {"english", "Quit Lumora and exit ?"}, {"deutsch", "Möchten Sie Lumora beenden ?"},
        {"english", "Quit Lumora and exit ?"}};
    for (const auto &[language, text] : questions) {
        globals().Language = QString::fromUtf8(language);
        languageLayer().loadTranslation(globals().Language);
        // Clearing on each round makes index 0 this round's question.
        ui.messages.clear();
        ui.answers = {ui::Answer::No};
        clickExit();
        ASSERT_EQ(ui.messages.size(), 1u) << language;
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(ui.messages[0].title, "Lumora");
        EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Question);
    }
    // A close from the window manager asks the same.
    ui.answers = {ui::Answer::No};
    form->close();
    // One box is left from the last loop round and one comes from the close, making 2.
    EXPECT_EQ(ui.messages.size(), 2u);

    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_NE(audioLib(), nullptr);
    for (const char *name : {"PlayTimer", "ButtonColorTimer", "LEDTimer", "tmrCPULoad"})
        EXPECT_TRUE(timer(name)->isActive()) << name;
    EXPECT_EQ(fileBytes(settingsFilePath()), before);
    // An empty log means no seam step and no engine end ran.
    EXPECT_TRUE(log.empty());
}

TEST_F(ShutDown, YesRunsTheFinalStepsInOrderAndEndsEveryDevice)
{
    playOnFirstChannel();
    timer("XKeysReader")->start();
    settingsStore().setText(SettingKey::ComMode, QStringLiteral("LR-1"));
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    // Options open and changed, but not closed by the operator: nothing of it is saved.
    QTest::mouseClick(control<QPushButton>("cmdOptions"), Qt::LeftButton);
    ASSERT_NE(loadedOptions(), nullptr);
    EXPECT_TRUE(loadedOptions()->isVisible());
    EXPECT_FALSE(loadedOptions()->isModal());
    settingsStore().setFlag(SettingKey::CountDown, true);

    clickExit();

    // stopMTCWatchdog appears twice, once before and once after the engine's end. The engine ends
    // after the CD drive is released and before the GPIO outputs go idle.
    const Log expected = {"XKeysLightsOff", "stopMTCWatchdog", "releaseCdDrive", "LMA__Shutdown",
                          "GPIOAllOutputsIdle", "stopMTCWatchdog", "EA9710ClearScreen",
                          "DM500ShowStartBanner", "DM500ClosePort", "XKeysCloseDevice",
                          "unloadTouchScreen", "unloadFileRename", "unloadFtp",
                          "unloadBlackScreen", "unloadMTCCues", "unloadTextReader",
                          "unloadTools", "unloadOverview"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(audioLib(), nullptr);
    for (const char *name : {"PlayTimer", "ButtonColorTimer", "LEDTimer", "tmrCPULoad",
                             "GPITimer", "XKeysReader", "ComTimer"})
        EXPECT_FALSE(timer(name)->isActive()) << name;
    EXPECT_EQ(loadedOptions(), nullptr);
    EXPECT_EQ(loadedWelcome(), nullptr);
    EXPECT_FALSE(dspEffectsLoaded());
    // CountDown was changed while Options were open, yet the stored key stays absent.
    EXPECT_EQ(readStoredSetting("User", "CountDown", "absent"), "absent");
    // The log-print layout is stored as the spin buttons show it.
    EXPECT_EQ(readStoredSetting("User", "LogColWidth", ""), "100");
    // These values are stored even though the test never touched the spin boxes.
    EXPECT_EQ(readStoredSetting("User", "LogTBMargin", ""), "10");
}

// Exit on a disk with no room: the settings file keeps every byte it had (the devices, the
// remote port, MIDI and GPI/O the next start needs) and one box, not one per key, says why.
TEST_F(ShutDown, ExitOnAFullDiskKeepsTheSettingsFileAndSaysWhy)
{
    // The disk is built over the configuration folder, so only settings writes feel the fault.
    FullDisk disk(configFolder());
    // Room for a lock file, not for the settings: the disk of the fault.
    const QByteArray older = "[User]\nComPort=3\nEnableCom=1\nNote=" + QByteArray(6000, 'n') +
                             "\n\n[Midi]\nMidiInDevice=Desk\n";
    writeFileBytes(settingsFilePath(), older);
    ui.messages.clear();
    ui.answers = {ui::Answer::Yes};
    disk.fill(4096);
    clickExit();
    // The disk is released before the checks, so reading files and tearing down are not hit by the
    // lack of room.
    disk.release();

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fileBytes(settingsFilePath()), older);
    // Only the settings file remains in the folder, which shows that no temporary or lock file was
    // left behind.
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("Lumora.ini")});
    // The expected text is built from the path and the disk's own reason, and exactly one message
    // may contain it.
    const QString said = QStringLiteral("Error 61 = \"") + settingsFilePath() +
                         QStringLiteral(": ") + disk.reason() + QLatin1Char('"');
    int boxes = 0;
    for (const ui::Message &m : ui.messages)
        boxes += m.text.contains(said) ? 1 : 0;
    EXPECT_EQ(boxes, 1) << qPrintable(said);
}

TEST_F(ShutDown, LogQuestionAndLastPlaylistFollowTheirOptions)
{
    struct Case
    {
        bool warning, entries, saveLog, loadLast;
        bool asked;
        const char *lastPlaylist;
    };
    // In row one the warning is on and there are entries, so a second question comes and Yes opens
    // the log tab. In row two there is nothing to save, so nothing is asked, and LoadLastPlaylist
    // off stores an empty path rather than leaving the key absent. In row three the warning is
    // off, so nothing is asked despite the entries.
    const Case cases[] = {{true, true, true, true, true, "/shows/act1.lum"},
                          {true, false, false, false, false, ""},
                          {false, true, false, true, false, "/shows/act1.lum"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.warning << k.entries << k.loadLast);
        // Each case needs a running window and engine, since the previous case's Yes shut them
        // down.
        restartEngine();
        globals().PlaylistPath = QStringLiteral("/shows/act1.lum");
        settingsStore().setFlag(SettingKey::LogNotEmptyWarning, k.warning);
        settingsStore().setFlag(SettingKey::LoadLastPlaylist, k.loadLast);
        if (k.entries) {
            auto *grid = control<QTableWidget>("Logging");
            grid->setRowCount(1);
            grid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Thunder")));
        }
        ui.messages.clear();
        // The second answer is used only when the log question is asked.
        ui.answers = {ui::Answer::Yes, k.saveLog ? ui::Answer::Yes : ui::Answer::No};

        clickExit();

        ASSERT_EQ(ui.messages.size(), k.asked ? 2u : 1u);
        if (k.asked) {
            EXPECT_EQ(ui.messages[1].title, "Log List Info");
            EXPECT_TRUE(ui.messages[1].text.startsWith(
                "The log list still contains log entries! Would you like to save them?\r\n\r\n"));
        }
        // Index 4 is the tab that saving the log brings up. Without a save, the tabs stay on their
        // first page.
        EXPECT_EQ(control<QTabWidget>("ChannelTabs")->currentIndex(), k.saveLog ? 4 : 0);
        EXPECT_EQ(readStoredSetting("User", "LastPlayList", "absent"),
                  QString::fromUtf8(k.lastPlaylist));
    }
}

TEST_F(ShutDown, PanelGoodbyeReachesThePortBeforeItClosesAndNothingCallsTheEngine)
{
    const QByteArray esc(1, 27);
    const std::pair<const char *, QByteArray> modes[] = {
        {"LR-1", esc + esc + "T\r" + esc + "e\r" + esc + "2\r" + esc + "H\r"},
        {"LR-2", "\x0c" + esc + "C1"}};
    for (const auto &[mode, bytes] : modes) {
        SCOPED_TRACE(mode);
        // A pseudo-terminal pair lets bytes written to the port be read back from the other side.
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        serial::Port *com1 = remote->Com1();
        // An empty string from open means the port opened.
        ASSERT_EQ(com1->open(pty.slavePath(), QStringLiteral("19200,N,8,1")), QString());
        settingsStore().setText(SettingKey::ComMode, QString::fromUtf8(mode));
        EXPECT_TRUE(timer("ComTimer")->isActive());
        playOnFirstChannel();
        // The counter stays at -1 until freeDevice is seen and then counts every later library
        // call, so 0 means freeDevice was the last call into the library.
        int callsAfterShutdown = -1;
        lib->onCall = [&](const std::string &name) {
            if (callsAfterShutdown >= 0)
                ++callsAfterShutdown;
            else if (name == "freeDevice")
                callsAfterShutdown = 0;
        };

        clickExit();

        // Getting back exactly the expected bytes shows the goodbye was written before the port
        // closed.
        EXPECT_EQ(pty.readUntil(bytes), bytes);
        EXPECT_FALSE(com1->isOpen());
        EXPECT_EQ(callsAfterShutdown, 0);

        resetChannelModel();
        // Restarting also replaces lib->onCall, whose lambda refers to this round's counter. That
        // happens before the counter goes out of scope.
        restartEngine();
    }
}

TEST_F(ShutDown, DesktopLogoutAsksWhenItMayAndNoCancelsIt)
{
    ui.answers = {ui::Answer::No};
    // false means the logout is refused, so the window and the audio library stay.
    EXPECT_FALSE(shutdown->sessionEnding(true));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(audioLib(), nullptr);

    // A desktop that lets nobody ask ends the program in order all the same.
    EXPECT_TRUE(shutdown->sessionEnding(false));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(audioLib(), nullptr);
    EXPECT_EQ(log.back(), "unloadOverview");
}

} // namespace
