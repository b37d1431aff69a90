#include "support/PanelQueue.h"
#include "support/RenderFixture.h"

#include "panels/RemotePanels.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1HotkeyScreen.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr1/Lr1SoundBox.h"
#include "panels/lr2/EA408Display.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "panels/ComQueue.h"

#include <functional>

namespace {

constexpr int kC = 2;   // column and row 3

// The panels as installed at start-up, each following the show's changes, with the LR-1
// online; what they queue is compared with what the panels' own drawing calls queue.
class PanelShowEvents : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        lr1::resetEA9710Display();
        lr2::resetEA408Display();
        ClearComQueue();
        installPanels();
        lr1::EA9710Display().EA9710Online = true;
        lr1::EA9710Display().EA9710Screen = 1;
        settingsStore().setFlag(SettingKey::HotkeyMode, false);
        const QString path = writeWav(file(QStringLiteral("one.wav")), 2, 4 * kRate, 1000);
        for (const int c : {kC, 9}) {
            channelModel().lstSoundlist[c].rows = {{path, QStringLiteral("One"), false},
                                                   {path, QStringLiteral("Two"), false}};
            channelModel().lstSoundlist[c].ListIndex = 0;
            channelModel().ChannelLoaded[c] = LMA__Channel_Load_Sound(c, path);
        }
    }
    void TearDown() override
    {
        installPanels(false);
        ClearComQueue();
        globals().ComMode = QStringLiteral("User");
        lr1::EA9710Display().EA9710Screen = 0;
        settingsStore().setFlag(SettingKey::HotkeyMode, false);
        for (const int c : {kC, 9})
            channelModel().lstSoundlist[c] = SoundList{};
        EngineRender::TearDown();
    }

    // What f queues for the panels, their state restored.
    static QByteArray queuedBy(const std::function<void()> &f) { return queuedForPanels(f); }
    static QString length(int c) { return LMA__Channel_GetLengthStringHMS(c); }
    // With the remote of mode in use on the given hot-key mode and screen, told queues what
    // the panels' own calls in drawn queue (nothing when drawn is empty).
    static void expectDrawnAs(const char *mode, int hotkey, int screen,
                              const std::function<void()> &told,
                              const std::function<void()> &drawn)
    {
        globals().ComMode = QLatin1String(mode);
        settingsStore().setFlag(SettingKey::HotkeyMode, hotkey != 0);
        lr1::EA9710Display().EA9710Screen = screen;
        const QByteArray bytes = queuedBy(told);
        if (!drawn) {
            EXPECT_TRUE(bytes.isEmpty()) << bytes.toStdString();
            return;
        }
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, queuedBy(drawn));
    }
};

// The LR-1 marks its column or hot key and, after a stop, shows the length and an empty bar;
// the LR-2 its row of the first eight; a remote not in use and a channel without a row get
// nothing.
TEST_F(PanelShowEvents, RunStatesDrawWhatThePanelInUseShows)
{
    using namespace lr1;
    using namespace lr2;
    struct Case
    {
        const char *mode;
        int hotkey, screen, channel;
        RunState state;
        std::function<void()> drawn;   // nullptr: nothing is written
    };
    const Case cases[] = {
        {"LR-1", 0, 1, kC, RunState::Started, [] { EA9710InvertSoundNumber(3, true); }},
        {"LR-1", 0, 1, kC, RunState::Resumed, [] { EA9710InvertSoundNumber(3, true); }},
        {"LR-1", 0, 1, kC, RunState::Paused, [] { EA9710InvertSoundNumber(3, false); }},
        {"LR-1", 0, 1, kC, RunState::Silenced, [] { EA9710InvertSoundNumber(3, false); }},
        {"LR-1", 0, 1, kC, RunState::Stopped,
         [] {
             EA9710InvertSoundNumber(3, false);
             EA9710DrawSoundTime(length(kC), 3);
             EA9710DrawProgressBar(3, 1, 0);
         }},
        {"LR-1", -1, 7, kC, RunState::Started, [] { EA9710InvertHotkeyNumber(3, true); }},
        {"LR-1", -1, 7, kC, RunState::Stopped,
         [] {
             EA9710InvertHotkeyNumber(3, false);
             EA9710DrawHotkeyProgressBar(3, 1, 0);
         }},
        {"LR-2", 0, 0, kC, RunState::Started,
         [] { EA408DrawSoundLine(QStringLiteral("One"), 3, true); }},
        {"LR-2", 0, 0, kC, RunState::Stopped,
         [] {
             EA408DrawSoundLine(QStringLiteral("One"), 3, false);
             EA408DrawSoundTime(length(kC), 3);
         }},
        {"LR-2", 0, 0, 9, RunState::Started, nullptr},
        {"User", 0, 1, kC, RunState::Started, nullptr},
        {"User", 0, 1, kC, RunState::Stopped, nullptr},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(std::string(t.mode) + " state " + std::to_string(int(t.state)) + " hotkey "
                     + std::to_string(t.hotkey) + " channel " + std::to_string(t.channel));
        expectDrawnAs(t.mode, t.hotkey, t.screen,
                      [&] { emit showEvents().runStateChanged(t.channel, t.state); }, t.drawn);
    }
}

// The play timer's reading moves the bar with the play position, the roll puts it at the
// roll's second; the LR-2 writes the time of its rows only.
TEST_F(PanelShowEvents, TimesDrawTheBarByTheirCause)
{
    using namespace lr1;
    using namespace lr2;
    // Two seconds into a sound of four; the roll to its first second.
    const ChannelPosition playing{ChannelPosition::Playing, 2, 4};
    const ChannelPosition rolled{ChannelPosition::Rolled, 1, 4};
    struct Case
    {
        const char *mode;
        int hotkey, screen, channel;
        ChannelPosition time;
        std::function<void()> drawn;
    };
    const Case cases[] = {
        {"LR-1", 0, 1, kC, playing,
         [] {
             EA9710DrawSoundTime(QStringLiteral("00:00:02"), 3);
             EA9710DrawProgressBar(3, 2, 0);
         }},
        {"LR-1", 0, 1, kC, rolled,
         [] {
             EA9710DrawSoundTime(QStringLiteral("00:00:01"), 3);
             EA9710DrawProgressBar(3, 3, 1);
         }},
        {"LR-1", -1, 7, kC, rolled, [] { EA9710DrawHotkeyProgressBar(3, 3, 1); }},
        {"LR-2", 0, 0, kC, playing, [] { EA408DrawSoundTime(QStringLiteral("00:00:02"), 3); }},
        {"LR-2", 0, 0, 9, playing, nullptr},
        {"User", 0, 1, kC, playing, nullptr},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(std::string(t.mode) + " cause " + std::to_string(t.time.cause) + " hotkey "
                     + std::to_string(t.hotkey) + " channel " + std::to_string(t.channel));
        expectDrawnAs(
            t.mode, t.hotkey, t.screen,
            [&] { emit showEvents().positionChanged(t.channel, t.time); }, t.drawn);
    }
}

// The sound setting screen follows a jump of its channel and the varispeed knob of its
// channel, while it shows that channel.
TEST_F(PanelShowEvents, TheSoundSettingScreenRedrawsOnlyTheChannelItShows)
{
    globals().ComMode = QStringLiteral("LR-1");
    struct Case { const char *mode; int screen, selected; bool redrawn; };
    for (const Case &t : {Case{"LR-1", 2, kC + 1, true}, Case{"LR-1", 2, kC + 2, false},
                          Case{"LR-1", 1, kC + 1, false}, Case{"LR-2", 2, kC + 1, false}}) {
        SCOPED_TRACE(std::string(t.mode) + " screen " + std::to_string(t.screen) + " selected "
                     + std::to_string(t.selected));
        globals().ComMode = QLatin1String(t.mode);
        lr1::EA9710Display().EA9710Screen = t.screen;
        lr1::EA9710Display().EA9710SelectedChannel = t.selected;
        const QByteArray jumped = queuedBy([] { emit showEvents().soundJumped(kC); });
        const QByteArray varied = queuedBy([] {
            emit showEvents().channelSettingsChanged(kC, ChannelSetting::VariSpeed);
        });
        if (!t.redrawn) {
            EXPECT_TRUE(jumped.isEmpty());
            EXPECT_TRUE(varied.isEmpty());
            continue;
        }
        EXPECT_FALSE(jumped.isEmpty());
        EXPECT_EQ(jumped, queuedBy([] { lr1::EA9710DrawSoundSettingSoundList(kC); }));
        EXPECT_EQ(varied, queuedBy([] { lr1::EA9710DrawSoundSettingOptions(13, kC); }));
    }
}

// The LR-1 ignores its keys from a recall's start to its end, however it ends; a recall that
// began with another remote leaves it alone.
TEST_F(PanelShowEvents, ARecallHoldsTheLr1KeysUntilItsEnd)
{
    for (const char *mode : {"LR-1", "LR-2"}) {
        SCOPED_TRACE(mode);
        globals().ComMode = QLatin1String(mode);
        const bool lr1 = globals().ComMode == QLatin1String("LR-1");
        emit showEvents().recallStepped(RecallStep::Starting, -1, -1);
        EXPECT_EQ(lr1::EA9710Display().EA9710Busy, lr1);
        emit showEvents().recallStepped(RecallStep::Ended, -1, -1);
        EXPECT_FALSE(lr1::EA9710Display().EA9710Busy);
        ClearComQueue();
    }
}

// Through the transport: a press, a pause, the global Play and a stop with a jump each reach
// the LR-1 once, in the order they happen, the stop with the sound the jump selected.
TEST_F(PanelShowEvents, TheTransportsChangesReachTheLr1InTheirOrder)
{
    using namespace lr1;
    globals().ComMode = QStringLiteral("LR-1");
    lr1::EA9710Display().EA9710Screen = 2;
    EA9710Display().EA9710SelectedChannel = kC + 1;
    channelModel().modes[kC].jump = true;
    channelModel().modes[kC].rollback = true;
    const QByteArray told = queuedBy([] {
        PlayButtonDown(kC);
        SoundPause(kC);
        GlobalResume();
        SoundStop(kC);
    });
    EXPECT_EQ(channelModel().lstSoundlist[kC].ListIndex, 1);
    // Screen 2 shows the sound setting box: the marks and times of the main screen stay off
    // it, the box redraws the list once, after the jump.
    channelModel().lstSoundlist[kC].ListIndex = 1;
    EXPECT_EQ(told, queuedBy([] { EA9710DrawSoundSettingSoundList(kC); }));

    lr1::EA9710Display().EA9710Screen = 1;
    channelModel().lstSoundlist[kC].ListIndex = 0;
    ASSERT_TRUE(LMA__Channel_Load_Sound(kC, GetSoundListColumn(kC, 0, 0)));
    const QByteArray onMain = queuedBy([] {
        PlayButtonDown(kC);
        SoundPause(kC);
        GlobalResume();
        SoundStop(kC);
    });
    EXPECT_EQ(onMain, queuedBy([] {
                  EA9710InvertSoundNumber(3, true);
                  EA9710InvertSoundNumber(3, false);
                  EA9710InvertSoundNumber(3, true);
                  EA9710InvertSoundNumber(3, false);
                  EA9710DrawSoundTime(length(kC), 3);
                  EA9710DrawProgressBar(3, 1, 0);
              }));
}

} // namespace
