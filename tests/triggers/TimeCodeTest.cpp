#include "TimeCodeFixture.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"

#include <QElapsedTimer>
#include <QTimer>

// ---- Decoder ------------------------------------------------------------------------------------

TEST_F(TimeCodeTest, AStreamGivesItsPositionAfterTheFirstWholeSequenceThenOneUpdateAFrame)
{
    struct Case { RateCode code; int rate; long first; };
    for (const Case &t : {Case{k24, 24, 24 * 3600 + 5}, Case{k25, 25, 25 * 75},
                          Case{k30, 30, 30 * 61 + 7}}) {
        SCOPED_TRACE(t.rate);
        resetTimeCode();
        window.display.clear();
        // Joined in the middle of a sequence: its pieces before piece 0 are no use.
        const std::vector<std::uint8_t> head = quarterFrames(t.first - 2, t.code);
        feed({head.begin() + 5, head.end()});
        feed(timeCodeStream(t.first, 40, t.code));
        QStringList expected;
        for (long f = t.first + 2; f < t.first + 40; ++f)
            expected << QStringLiteral("MTC ") + timeCodeText(f, t.rate);
        // The last sequence's position comes with the piece 0 that never followed.
        EXPECT_EQ(window.display, expected);
        EXPECT_EQ(globals().triggers.MTCFrameRate, t.rate);
    }
}

TEST_F(TimeCodeTest, DropFrameCountsLabelsAtThirtyAndItsMinuteStepIsNoJump)
{
    // From 00:00:58:00 over the first minute's skipped labels 00 and 01, after earlier code
    // at this rate.
    globals().triggers.MTCFrameRate = 30;
    feed(timeCodeStream(30 * 58, 150, kDrop));
    EXPECT_EQ(globals().triggers.MTCFrameRate, 30);
    EXPECT_EQ(window.display.size(), 148);
    EXPECT_EQ(window.display.first(), "MTC 00:00:58:02");

    // A looping channel cued from the start: every jump stops it once (the chase starts it
    // again at once).
    cued(0, 1, 0, true);
    const auto labels = [](std::initializer_list<long> list, RateCode code) {
        std::vector<std::uint8_t> bytes;
        for (long label : list) {
            const std::vector<std::uint8_t> q = quarterFrames(label, code);
            bytes.insert(bytes.end(), q.begin(), q.end());
        }
        return bytes;
    };
    const auto concat = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case { const char *what; std::vector<std::uint8_t> stream; int stops; };
    const Case cases[] = {
        {"over minute 1", timeCodeStream(1780, 40, kDrop), 0},
        {"over minute 11", timeCodeStream(19782 - 20, 40, kDrop), 0},
        {"over minute 10, nothing skipped", timeCodeStream(17982 - 20, 40, kDrop), 0},
        {"the skip on odd frames", labels({1795, 1797, 1799, 1803, 1805, 1807}, kDrop), 0},
        {"a jump onto a minute's first label",
         concat(timeCodeStream(1700, 8, kDrop), labels({1802, 1804, 1806}, kDrop)), 1},
        {"the same step in 30 fps code", labels({1794, 1796, 1798, 1802, 1804, 1806}, k30), 1},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        resetTimeCode();
        globals().triggers.MTCFrameRate = 30;
        SoundStopImmediate(0);
        window.stops.clear();
        feed(t.stream);
        EXPECT_TRUE(started(0));
        EXPECT_EQ(window.stops.value(0), t.stops);
    }
}

TEST_F(TimeCodeTest, ARateChangeSumsItsFirstSequenceWithTheOldRate)
{
    feed(timeCodeStream(25 * 8, 6, k25));
    ASSERT_EQ(globals().triggers.MTCFrameRate, 25);
    // 00:00:10:00 at 30: its seconds still count 25 frames each.
    feed(quarterFrames(300, k30));
    EXPECT_EQ(globals().triggers.MTCFrames, 10 * 25 + 2);
    EXPECT_EQ(globals().triggers.MTCFrameRate, 30);
    feed(quarterFrames(302, k30));
    EXPECT_EQ(globals().triggers.MTCFrames, 304);
    EXPECT_EQ(window.display.last(), "MTC 00:00:08:13");   // 253 frames at 30

    // Rate bits 6 read 30 as well; bytes of 0x80 and above are no quarter frames. The setup
    // page shows the rate.
    auto *rate = control<QLineEdit>(QStringLiteral("txtFrameRate"));
    EXPECT_EQ(rate->text(), "30");
    MidiIn_QuarterFrame(0x80);
    feed(quarterFrames(25 * 30, k24));
    EXPECT_EQ(globals().triggers.MTCFrameRate, 24);
    EXPECT_EQ(rate->text(), "24");
    feed(quarterFrames(100, k30));
    EXPECT_EQ(globals().triggers.MTCFrameRate, 30);
}

TEST_F(TimeCodeTest, ALocatesFullFrameIsDroppedAndTheChaseFollowsTheNextWholeSequence)
{
    openInput();
    settingsStore().setFlag(SettingKey::UseMTC, true);
    cued(0, 250);
    const auto received = [this](const std::vector<std::uint8_t> &data) {
        std::vector<std::uint8_t> bytes;
        for (std::uint8_t d : data)
            bytes.insert(bytes.end(), {0xF1, d});
        loop.receive(bytes);
        dispatch();
    };
    received(timeCodeStream(25 * 300, 6, k25));
    EXPECT_EQ(window.display.last(), "MTC 00:05:00:05");
    // The sender locates to 00:00:12:00: a full-frame message, then quarter frames again.
    loop.receive({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x0C, 0x00, 0xF7});
    dispatch();
    EXPECT_FALSE(playing(0));
    received(timeCodeStream(300, 4, k25));
    EXPECT_TRUE(playing(0));
    EXPECT_EQ(position(0), 88200 + 2 * 1764);
    EXPECT_EQ(window.display.last(), "MTC 00:00:12:03");
}

// ---- Chase -------------------------------------------------------------------------------------

TEST_F(TimeCodeTest, TheChaseStartsEachChannelAtThePointOfItsSoundForTheTime)
{
    struct Case { const char *what; bool loop; std::int32_t offset; long stop; long frames;
                  std::int64_t position; };   // -1: does not start
    const Case cases[] = {
        {"before the cue", false, 0, 0, 249, -1},
        {"at the cue", false, 0, 0, 250, 0},
        {"00:00:12:00", false, 0, 0, 300, 88200},
        {"loop, 00:00:35:00 in the third pass", true, 0, 0, 875, 220500},
        {"offset, 00:00:12:00", false, 44100, 0, 300, 132300},
        {"offset, the last frame of the window", false, 44100, 0, 474, 439236},
        {"offset, window ended at 00:00:19:00", false, 44100, 0, 475, -1},
        {"stop cue below the start cue", false, 0, 200, 260, -1},
        {"loop, past the stop cue", true, 0, 500, 500, -1},
        {"loop, before the stop cue", true, 0, 1000, 999, 439236},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        cued(4, 250, t.stop, t.loop, t.offset);
        Process_MTC_Cues(t.frames);
        EXPECT_EQ(playing(4), t.position >= 0);
        EXPECT_EQ(started(4), t.position >= 0);
        if (t.position >= 0) {
            EXPECT_EQ(position(4), t.position);
            // The channel plays on from there.
            play(4, 441);
            EXPECT_EQ(position(4), t.position + 441);
        }
        SoundStopImmediate(4);
        globals().triggers.MTCStarted[4] = false;
        LMA__Stream_Free(4);
    }
}

TEST_F(TimeCodeTest, OnlyChannelsTheChaseStartedStopAtTheirStopCue)
{
    cued(0, 250, 300);
    cued(1, 250, 300);
    Process_MTC_Cues(260);
    ASSERT_TRUE(started(0));
    SoundStop(1);
    // Channel 1 by hand inside its window.
    SoundStopImmediate(1);
    PlayButtonDown(1);
    globals().triggers.MTCStarted[1] = false;
    ASSERT_TRUE(playing(1));
    Process_MTC_Cues(299);
    EXPECT_TRUE(playing(0));
    Process_MTC_Cues(300);
    EXPECT_FALSE(playing(0));
    EXPECT_FALSE(started(0));
    EXPECT_TRUE(playing(1));
}

TEST_F(TimeCodeTest, AChannelEndsByItselfAndIsNotStartedAgainPastItsSound)
{
    // The stop cue lies past the sound's end (10 s from 00:00:10:00).
    cued(2, 250, 1000);
    Process_MTC_Cues(495);
    ASSERT_TRUE(started(2));
    for (int i = 0; i < 40; ++i)
        play(2, 4410);
    EXPECT_FALSE(playing(2));
    EXPECT_FALSE(started(2));   // the after-stop handling cleared it
    for (long f = 500; f < 520; ++f) {
        Process_MTC_Cues(f);
        EXPECT_FALSE(playing(2)) << f;
    }
}

TEST_F(TimeCodeTest, AChannelTheChaseCannotPlaceIsReportedOnceAndTheInputStaysOpen)
{
    openInput();
    globals().triggers.MTCStartCue[5] = 250;         // cued, without a sound
    channelModel().modes[5].loop = true;
    cued(6, 250, 0, true);
    // Not longer than its offset, in the samples of whatever rate the device runs at.
    channelModel().ChannelStartOffset[6] = channelModel().ChannelSoundLength[6];
    LMA__Channel_SetPositionInSamples(6, channelModel().ChannelSoundLength[6]);
    for (long f = 260; f < 270; ++f)
        Process_MTC_Cues(f);
    EXPECT_FALSE(playing(5));
    EXPECT_FALSE(playing(6));
    EXPECT_EQ(debugCount(kPlaceLine), 2);
    EXPECT_EQ(midiDevices().MidiIN().state(), midi::Started);
    // Once more when the time code runs again after a stop.
    MTCStopTimer_Timer();
    MTCStopTimer_Timer();
    Process_MTC_Cues(280);
    EXPECT_EQ(debugCount(kPlaceLine), 4);
}

TEST_F(TimeCodeTest, AJumpStopsTheStartedChannelsThenChasesTheNewPosition)
{
    cued(0, 250);          // 00:00:10:00
    cued(1, 25 * 300);     // 00:05:00:00
    feed(timeCodeStream(25 * 300, 10, k25));
    ASSERT_TRUE(started(1));
    ASSERT_FALSE(started(0));
    // Back to 00:00:12:00.
    feed(timeCodeStream(300, 4, k25));
    EXPECT_FALSE(playing(1));
    EXPECT_TRUE(started(0));
    EXPECT_EQ(position(0), 88200 + 2 * 1764);   // 00:00:12:02, the first update after it
}

TEST_F(TimeCodeTest, ReceptionSwitchedOffStopsWhatTimeCodeStartedAndFiltersQuarterFrames)
{
    openInput();
    settingsStore().setFlag(SettingKey::UseMTC, true);
    EXPECT_FALSE(midiDevices().MidiIN().filter(0xF1));
    ASSERT_TRUE(mtcCuesLoaded());
    EXPECT_TRUE(mtcCuesForm().MTCStopTimer()->isActive());
    EXPECT_EQ(mtcCuesForm().MTCStopTimer()->interval(), 250);
    EXPECT_FALSE(mtcCuesForm().isVisible());

    cued(0, 250);
    cued(1, 250);
    Process_MTC_Cues(300);
    SoundStopImmediate(1);
    PlayButtonDown(1);
    globals().triggers.MTCStarted[1] = false;
    settingsStore().setFlag(SettingKey::UseMTC, false);
    EXPECT_FALSE(playing(0));
    EXPECT_TRUE(playing(1));
    EXPECT_TRUE(midiDevices().MidiIN().filter(0xF1));
    EXPECT_FALSE(mtcCuesForm().MTCStopTimer()->isActive());
    EXPECT_EQ(mtcCuesForm().MTCStopTimer()->interval(), 0);
}

TEST_F(TimeCodeTest, TheWatchdogStopsWhatTimeCodeStartedWhenItStandsStill)
{
    cued(0, 250);
    cued(1, 250);
    cued(2, 250);
    feed(timeCodeStream(300, 6, k25));
    ASSERT_TRUE(started(0) && started(1));
    SoundStopImmediate(2);
    PlayButtonDown(2);
    globals().triggers.MTCStarted[2] = false;

    MTCStopTimer_Timer();   // the time code moved since the last tick
    EXPECT_TRUE(playing(0));
    MTCStopTimer_Timer();   // it stands still
    EXPECT_FALSE(playing(0));
    EXPECT_FALSE(playing(1));
    EXPECT_TRUE(playing(2));

    // Time code again: nothing before a whole new sequence.
    const std::vector<std::uint8_t> next = timeCodeStream(310, 4, k25);
    feed({next.begin(), next.begin() + 8});
    EXPECT_FALSE(playing(0));
    feed({next.begin() + 8, next.begin() + 9});
    EXPECT_TRUE(playing(0));
}

// ---- Over a JACK server ------------------------------------------------------------------------

TEST_F(TimeCodeTest, ARealStreamStartsACuedChannelAndItsEndStopsIt)
{
    LUMORA_REQUIRE_JACK();
    JackPeer peer;
    ASSERT_NO_FATAL_FAILURE(openOnJack(peer, true));
    settingsStore().setFlag(SettingKey::UseMTC, true);
    cued(0, 125);   // 00:00:05:00

    // The main window's handler hands every message on; the time code at the moment the
    // channel started and where it started are kept. A loaded server may drop a cycle's
    // events, so the stream need not pass the cue's own frame.
    long startedAt = -1;
    std::int64_t startedFrom = -1;
    const QMetaObject::Connection handler =
        QObject::connect(&midiDevices(), &MidiDevices::MidiIN_Message, [&] {
            midi::MidiInput &in = midiDevices().MidiIN();
            while (in.messageCount() > 0) {
                const midi::ShortMessage m = in.message();
                in.removeMessage();
                if (m.status == 0xF1)
                    MidiIn_QuarterFrame(m.data1);
                if (startedAt < 0 && playing(0)) {
                    startedAt = globals().triggers.MTCFrames;
                    startedFrom = position(0);
                }
            }
        });
    // 25 fps from 00:00:03:00: a quarter frame every 10 ms of the server's clock, for 3 s.
    std::vector<std::vector<std::uint8_t>> events;
    for (std::uint8_t data : timeCodeStream(75, 76, k25))
        events.push_back({0xF1, data});
    peer.stream(events, 10.0);
    const auto waitFor = [](const std::function<bool()> &done, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };
    EXPECT_TRUE(waitFor([this] { return playing(0); }, 10000));
    // A dropped cycle costs at most a quarter frame or two: the count is set again by the next
    // whole sequence, two frames on, so the start lies within two sequences of the cue.
    ASSERT_GE(startedAt, 125);
    ASSERT_LE(startedAt, 125 + 4);
    EXPECT_EQ(startedFrom, (startedAt - 125) * 1764);
    EXPECT_TRUE(window.display.contains(QStringLiteral("MTC ") + timeCodeText(startedAt, 25)))
        << window.display.join(", ").toStdString();
    EXPECT_TRUE(peer.waitStreamed(10000));

    // The stream ended (its last sequence shows 00:00:05:24): the watchdog stops the channel by
    // its second tick after the time code stood still, within 500 ms.
    int ticks = 0;
    QObject::connect(mtcCuesForm().MTCStopTimer(), &QTimer::timeout, [&ticks] {
        if (globals().triggers.MTCFrames == 151)
            ++ticks;
    });
    EXPECT_TRUE(waitFor([this] { return !playing(0); }, 2000));
    EXPECT_LE(ticks, 2);
    QObject::disconnect(handler);
}
