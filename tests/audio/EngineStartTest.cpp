/*
 * Drives the audio engine's start-up, channel-record reset, error reporting, device-loss handling
 * and shut-down against the fixture's scripted audio library (lib). Results are read from engine
 * state, the log lines(), recorded UI messages, the main window's recordings and the exits
 * counter. Each test scripts devices or failures on lib, then calls LMA__Start or
 * startWithOneDevice, then inspects what followed. A device is known by two numbers: its position
 * in the engine's list, counted from 1, and the number the library gave it. The expected log text
 * uses both.
 */
#include "EngineFixture.h"

#include "core/seams/PleaseWaitSeam.h"
#include "language/LanguageLayer.h"
#include "platform/audiolib/AudioLib.h"

namespace {

// Builds the ten log lines the start writes for one opened device. `position` is its place in the
// engine's list, and `number` is the library's number, from which the expected minimum buffer (10
// + number) and latency (20 + number) derive. For USB Out at position 2 with number 4 that gives
// 14ms and 24ms. The buffer line is fixed at 300ms, so it matches only starts whose BufferSize is
// 300.
QStringList deviceLines(int position, const QString &name, int number)
{
    const QString p = "LMA: Sound device " + QString::number(position);
    return {"LMA: Initializing Audio Device " + QString::number(position) + " - " + name + "...",
            "LMA: Initializing successful!",
            p + " minimum buffer size: " + QString::number(10 + number) + "ms",
            p + " latency/delay: " + QString::number(20 + number) + "ms",
            p + " minimum samplerate: 8000Hz",
            p + " maximum samplerate: 192000Hz",
            p + " max. no. of channels: 2",
            "LMA: Setting buffer size to 300ms...",
            "LMA: Device accepts buffer size 300ms!",
            QString(74, '-')};
}

// Records what the please-wait window shows each time it is asked to.
class PleaseWaitRecorder final : public PleaseWaitSeam
{
public:
    // One entry per show() call, holding globals().UserMessageText at that moment, so the test
    // sees the text the start set before each show.
    QStringList shown;
    std::vector<int> progress;
    void show(bool) override { shown << globals().UserMessageText; }
    // A maximum of 1000 makes the reported progress thousandths: with two devices the steps are
    // 500 and then 1000.
    int progressMaximum() const override { return 1000; }
    void setProgress(int value) override { progress.push_back(value); }
};

TEST_F(EngineTest, StartListsDevicesByListPositionAndOpensEach)
{
    PleaseWaitRecorder pleaseWait;
    seams().install(&pleaseWait);
    settingsStore().setFlag(SettingKey::FirstPairOnly, true);
    settingsStore().setNumber(SettingKey::BufferSize, 300);
    // With FirstPairOnly set, the expectations below leave out 'Studio Card 3/4' and the emulated
    // driver, so only library numbers 1 and 4 are listed, at positions 1 and 2.
    lib->addDevice(1, "Studio Card");
    lib->addDevice(2, "Studio Card 3/4");
    lib->addDevice(3, "Primary Sound Driver (emulated)");
    lib->addDevice(4, "USB Out");

    EXPECT_TRUE(LMA__Start());

    const LMAEngine &e = lmaEngine();
    // DeviceNames and DeviceNumbers are indexed by list position from 1: index 2 is the second
    // listed device, and it still carries library number 4.
    ASSERT_EQ(e.DeviceCount, 2);
    EXPECT_EQ(e.DeviceNames[2], "USB Out");
    EXPECT_EQ(e.DeviceNumbers[2], 4);
    EXPECT_EQ(lib->opened, (std::vector<int>{1, 4}));
    EXPECT_EQ(mainWindow.outputDevices, (QStringList{"Studio Card", "USB Out"}));
    // The CPU timer gets exactly one call, which switches it on.
    EXPECT_EQ(mainWindow.cpuTimer, std::vector<bool>{true});
    EXPECT_TRUE(lib->logCurves);
    EXPECT_EQ(e.ChannelAudio[0].DeviceName, "Studio Card");
    // Records 0 and 31 both point at the first listed device.
    EXPECT_EQ(e.ChannelAudio[31].Device, 1);

    // Log lines come in list order, then the DirectSound version check and the FX parameter
    // initialisation close the start.
    QStringList expected = deviceLines(1, "Studio Card", 1) + deviceLines(2, "USB Out", 4);
    expected << "LMA: Checking DirectSound version..."
             << "LMA: DirectSound version is: 8 (should be: 8 or higher)" << QString(74, '-')
             << "LMA: Initializing FX Parameters ...";
    EXPECT_EQ(lines(), expected);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(pleaseWait.shown,
              (QStringList{"Initializing: Studio Card...", "Initializing: USB Out..."}));
    EXPECT_EQ(pleaseWait.progress, (std::vector<int>{500, 1000}));
    // Uninstalls the recorder before it leaves scope, so no later test calls into a destroyed
    // object through the seam.
    seams().install(static_cast<PleaseWaitSeam *>(nullptr));
}

TEST_F(EngineTest, DeviceThatFailsToOpenEndsTheOpeningButNotTheStart)
{
    lib->addDevice(1, "One");
    lib->addDevice(2, "Two");
    lib->addDevice(3, "Three");
    // Opening device 2 fails, which ends the opening loop. Device 3 is never opened and the
    // version check is skipped, yet the start still reports success and does not exit.
    lib->failingDevices = {2};

    EXPECT_TRUE(LMA__Start());
    EXPECT_EQ(lib->opened, std::vector<int>{1});
    EXPECT_TRUE(lines().contains("LMA: Can't initialize Audio Device 2..."));
    EXPECT_FALSE(lines().contains("LMA: Checking DirectSound version..."));
    EXPECT_EQ(lmaEngine().DeviceCount, 3); // it stays listed
    EXPECT_EQ(exits, 0);
}

TEST_F(EngineTest, OnlyEmulatedDevicesAreAdmittedAfterAWarning)
{
    // Both names count as emulated drivers, the second by its French label. With nothing else
    // installed they are admitted after one critical warning, and NoEmulatedDevices stays unset.
    lib->addDevice(1, "Primary Sound Driver (emulated)");
    lib->addDevice(2, "Carte son (émulé)");

    LMA__Start();

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(settingsStore().flag(SettingKey::NoEmulatedDevices));
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages[0].text, "There are no DirectSound/WDM compatible\r\n"
                                   "sound devices installed on this PC!\r\n"
                                   "Lumora will now try to detect 'emulated' devices!");
    EXPECT_EQ(lmaEngine().DeviceCount, 2);
    EXPECT_EQ(exits, 0);
}

TEST_F(EngineTest, NoDeviceAtAllShowsBothMessagesAndEndsTheProgram)
{
    // The same refusal in two languages: the first message is matched by its opening line only,
    // the second in full.
    const struct
    {
        const char *language;
        const char *first;
        const char *second;
    } cases[] = {
        {"english", "There are no DirectSound/WDM compatible",
         "No sound device found on this PC,\r\nLumora can not run!"},
        {"deutsch", "Es wurden keine DirectSound/WDM kompatiblen",
         "Kein Soundausgabegerät auf diesem PC\r\ngefunden, Lumora kann nicht gestartet werden!"},
    };
    for (const auto &c : cases) {
        // Each case rebuilds and then tears down the fixture, so exits is expected at 1 per
        // language instead of accumulating.
        SetUp();
        globals().Language = c.language;
        languageLayer().loadTranslation(QString::fromLatin1(c.language));
        ui.messages.clear();

        // The start still returns true; ending the program shows only in the exits counter, and
        // the empty cpuTimer record shows that nothing ran past the device check.
        EXPECT_TRUE(LMA__Start());

        ASSERT_EQ(ui.messages.size(), 2u) << c.language;
        EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8(c.first))) << c.language;
        EXPECT_EQ(ui.messages[1].text, QString::fromUtf8(c.second));
        EXPECT_EQ(ui.messages[1].title, "Error");
        EXPECT_EQ(exits, 1) << c.language;
        EXPECT_EQ(mainWindow.cpuTimer.size(), 0u); // the start went no further
        TearDown();
    }
    // Restores English so tests that run later compare against English texts.
    languageLayer().loadTranslation(QStringLiteral("english"));
}

TEST_F(EngineTest, MissingLibraryEndsTheProgramWithTheVersionMessage)
{
    // Without an audio library the start shows the version message and requests exit once.
    setAudioLib(nullptr);
    LMA__Start();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Audio Device Error");
    EXPECT_EQ(ui.messages[0].text,
              "Couldn't load BASS version 2.3!\r\nNo audio playback possible!");
    EXPECT_EQ(exits, 1);
}

TEST_F(EngineTest, ChannelRecordsResetPlaybackChannelsOnly)
{
    lib->addDevice(1, "Desk");
    // Speaker count 6 on device 1 is expected to reach the playback channel's ChannelSpeakers
    // entry.
    lib->speakers[1] = 6;
    LMA__Start();
    LMAEngine &e = lmaEngine();
    // Dirties every record, the preview channel included, so the reset shows which fields it
    // rewrites and which it leaves.
    for (ChannelAudioRecord &r : e.ChannelAudio) {
        r.Volume = 12;
        r.OrigFrequency = 48000;
        r.ReverbActive = true;
        r.ReverbHandle = 9;
        r.FXChain[0] = "REVERB";
    }

    LMA__InitChannelRecords();

    // Channel 5 stands for the playback channels. Device, name, volume 94, fade-in 1000 and
    // fade-out curve 2 are reset, while OrigFrequency and ReverbActive keep the dirty values. The
    // preview channel keeps its volume 12.
    const ChannelAudioRecord &r = e.ChannelAudio[5];
    EXPECT_EQ(r.Device, 1);
    EXPECT_EQ(r.DeviceName, "Desk");
    EXPECT_EQ(r.Volume, 94);
    EXPECT_EQ(r.FadeInTime, 1000);
    EXPECT_EQ(r.FadeOutCurve, 2);
    EXPECT_EQ(r.OrigFrequency, 48000);
    EXPECT_TRUE(r.ReverbActive);
    EXPECT_EQ(e.ChannelSpeakers[5], 6);
    EXPECT_EQ(e.ChannelAudio[kPreviewChannel].Volume, 12);

    // Unlike the channel reset, the FX reset covers every record including the preview channel,
    // and it sets the effect chain to five '---' slots.
    LMA__InitFXParameters();
    for (const ChannelAudioRecord &x : e.ChannelAudio) {
        EXPECT_FALSE(x.ReverbActive);
        EXPECT_EQ(x.ReverbHandle, 0);
        EXPECT_EQ(x.ReverbTime, 1000.0f);
        EXPECT_EQ(x.FlangerFeedback, -30.0f);
        EXPECT_EQ(x.EQCenter2, 3500.0f);
        EXPECT_EQ(x.FXChain, (std::array<QString, 5>{"---", "---", "---", "---", "---"}));
    }
}

TEST_F(EngineTest, ErrorReportLinesFollowTheAudioBox)
{
    startWithOneDevice();
    // Playing an empty channel makes the library refuse with error 5. While the audio debug box is
    // checked, that refusal is reported as three lines.
    LMA__Channel_Play(0, true, false); // nothing loaded: the library refuses
    EXPECT_EQ(lines(),
              (QStringList{"LMA: Error in audio channel 0",
                           "LMA: Error Message: Error while playing stream", "LMA: Error No.: 5"}));

    clearLines();
    // With the box unchecked, the report of error 3 writes nothing.
    systemWindow()->chkShowAudioDebug->setChecked(false);
    LMA__ReportError(3, "anything");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(EngineTest, LostDeviceIsNamedInTheSystemWindow)
{
    lib->addDevice(1, "Stage");
    lib->addDevice(2, "Foyer");
    LMA__Start();
    clearLines();
    // Hidden first, so finding it visible afterwards shows that the loss event showed it.
    systemWindow()->hide();
    // The loss is only queued; deliverEvents runs the handler, which logs the device by its name,
    // not its number.
    lib->simulateDeviceLoss(2);
    lib->deliverEvents();
    EXPECT_EQ(lines(), QStringList{"LMA: Audio device lost: Foyer"});
    EXPECT_TRUE(systemWindow()->isVisible());
    EXPECT_TRUE(mainWindow.messages.empty());
}

TEST_F(EngineTest, ShutdownClosesDevicesAndStopsEvents)
{
    startWithOneDevice();
    LMA__Channel_Load_Sound(0, QString::fromStdString(addFile("/s/a.wav")));
    LMA__Channel_Play(0, true, false);
    const StreamHandle s = stream(0);
    // Queues an end-of-stream event before shut-down; delivering it after shut-down must put
    // nothing in front of the main window.
    lib->reachEnd(s);

    EXPECT_TRUE(LMA__Shutdown());
    lib->deliverEvents();

    EXPECT_TRUE(lib->openDevices.empty());
    EXPECT_EQ(mainWindow.cpuTimer.back(), false);
    EXPECT_TRUE(mainWindow.messages.empty());

    // A late call (a timer, a key during the panels' goodbye) reaches no freed stream and
    // reports nothing; a second shut-down finds nothing to do.
    lib->streams.at(s).state = audiolib::PlayState::Stopped;
    clearLines();
    EXPECT_FALSE(LMA__Channel_Play(0, true, false));
    EXPECT_FALSE(LMA__Channel_Load_Sound(1, QString::fromStdString(addFile("/s/b.wav"))));
    EXPECT_TRUE(LMA__Shutdown());
    EXPECT_EQ(lib->streams.at(s).state, audiolib::PlayState::Stopped);
    // Channel 0 holding handle 0 and a stream count of 1 show that the late load created nothing;
    // filtering on 'rror' catches both 'Error' and 'error'.
    EXPECT_EQ(lib->streams.size(), 1u);
    EXPECT_EQ(stream(0), 0u);
    EXPECT_TRUE(lines().filter(QStringLiteral("rror")).isEmpty()) << lines().join('\n').toStdString();
}

} // namespace
