/*
 * Tests winding a channel with the overview's REW and FWD buttons on a sixty-second WAV. The spool
 * timer's clock is replaced by the fixture's now, so the test decides when a hold has lasted long
 * enough. A press steps once straight away, the timer steps on each timeout while the button is
 * held, and the release stops it. Each step writes the position cell, the remaining or total time,
 * the main window's slider and the sound cell's shading.
 */
#include "OverviewClickFixture.h"

#include "core/ChannelModel.h"
#include "core/SettingsStore.h"
#include "support/CountingAudioLib.h"

#include <QSignalSpy>
#include <QTimer>

#include <vector>

namespace {

// Holding REW or FWD on a channel of a minute's sound, on a clock the test moves.
class OverviewWind : public OverviewClick
{
protected:
    void SetUp() override
    {
        OverviewClick::SetUp();
        timer = overview().findChild<QTimer *>(QStringLiteral("OverviewSpoolTimer"));
        ASSERT_NE(timer, nullptr);
        // Every read of the clock returns the fixture's value, which the cases move by hand.
        overview().setSpoolClock([this] { return now; });
        load(kWound);
    }
    void load(int c)
    {
        // Writes 60 * kRate frames, which the checks below read back as a length of 60 seconds.
        setRows(c, {writeWav(file(QStringLiteral("minute%1.wav").arg(c)), 1, 60 * kRate, 8000)});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
        ASSERT_EQ(LMA__Channel_GetLengthInSec(c), 60);
    }
    // One turn of the winding timer.
    void tick()
    {
        QSignalSpy spy(timer, &QTimer::timeout);
        // Waits up to five seconds for a real timeout, so the step comes from the timer itself.
        ASSERT_TRUE(spy.wait(5000));
    }
    int position() { return LMA__Channel_GetPositionInSec(kWound); }
    QString cell(int column) { return views->overviewModel().text(kWound, column); }
    int flood() { return views->overviewModel().flood(kWound, OverviewColSound); }

    static constexpr int kWound = 7;
    QTimer *timer = nullptr;
    qint64 now = 1000;
};

TEST_F(OverviewWind, HeldButtonsWindInSmallThenLargeStepsWithinTheSound)
{
    struct Case
    {
        const char *name;
        int column;
        int start;
        bool largeSteps;          // the clock passes three seconds after the press
        std::vector<int> after;   // positions after the press, then after each tick
    };
    // Small steps are one second and large ones ten. Forward refuses a step that would reach the
    // sixty-second end, so 57 goes to 58, 59, 59 and a large step from 55 stays at 55. Rewind
    // stops at 0, so 9 goes to 0.
    const Case cases[] = {
        {"a click on FWD winds one second", OverviewColForwardButton, 10, false, {11}},
        {"FWD stops short of the end", OverviewColForwardButton, 57, false, {58, 59, 59}},
        {"FWD in large steps stops short of the end", OverviewColForwardButton, 44, true,
         {45, 55, 55}},
        {"REW to the start", OverviewColRewindButton, 5, false, {4, 3, 2, 1, 0}},
        {"REW in large steps to the start", OverviewColRewindButton, 30, true, {29, 19, 9, 0}},
        {"REW from one second", OverviewColRewindButton, 1, false, {0}},
        {"REW at the start", OverviewColRewindButton, 0, false, {0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(kWound, k.start));
        now = 1000;
        press(kWound, k.column);
        EXPECT_TRUE(pressedLook(kWound, k.column));
        EXPECT_EQ(position(), k.after.front());
        if (k.largeSteps)
            now += 3001;
        for (std::size_t i = 1; i < k.after.size(); ++i) {
            ASSERT_TRUE(timer->isActive());
            EXPECT_EQ(timer->interval(), 100);
            tick();
            EXPECT_EQ(position(), k.after[i]) << "tick " << i;
        }
        const bool rewound = k.column == OverviewColRewindButton && k.after.back() == 0;
        // Back at the start the wind ends by itself, with the button still held.
        EXPECT_EQ(timer->isActive(), !rewound);
        release(kWound, k.column);
        EXPECT_FALSE(timer->isActive());
        EXPECT_FALSE(pressedLook(kWound, k.column));
        EXPECT_EQ(position(), k.after.back());
    }
    // The timer is precise, and its 100 ms interval was checked before every tick above.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
}

TEST_F(OverviewWind, EachStepWritesTheGridAndTheMainWindowAsTheOptionsSay)
{
    struct Case
    {
        bool countdown;
        bool progress;
    };
    for (const Case k : {Case{true, true}, Case{false, true}, Case{true, false},
                         Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "countdown " << k.countdown << " progress "
                                        << k.progress);
        settingsStore().setFlag(SettingKey::CountDown, k.countdown);
        settingsStore().setFlag(SettingKey::ShowProgress, k.progress);
        // Resets the cells, main-window times and shading to known values before each round.
        views->setOverviewCell(kWound, OverviewColDuration, QStringLiteral("00:01:00"));
        form->setTimeTexts(kWound, QString(), QStringLiteral("00:01:00"));
        views->setOverviewProgress(kWound, 20);

        ASSERT_TRUE(LMA__Channel_SetPositionInSec(kWound, 29));
        press(kWound, OverviewColForwardButton);
        release(kWound, OverviewColForwardButton);
        // From 29, one FWD step gives 30 of 60 seconds. With countdown the duration shows the 30
        // seconds left, otherwise the full minute, and the slider shows 50 percent.
        const QString left = k.countdown ? QStringLiteral("00:00:30") : QStringLiteral("00:01:00");
        EXPECT_EQ(cell(OverviewColPosition), "00:00:30");
        EXPECT_EQ(form->timeText(kWound, false), "00:00:30");
        EXPECT_EQ(cell(OverviewColDuration), left);
        EXPECT_EQ(form->timeText(kWound, true), left);
        EXPECT_EQ(form->positionSlider(kWound), 50);
        // The shading moves to 50 only when progress is shown; otherwise it stays at the 20 set
        // above.
        EXPECT_EQ(flood(), k.progress ? 50 : 20);

        // Back at the start the shading goes whether or not progress is shown.
        ASSERT_TRUE(LMA__Channel_SetPositionInSec(kWound, 1));
        press(kWound, OverviewColRewindButton);
        release(kWound, OverviewColRewindButton);
        EXPECT_EQ(cell(OverviewColPosition), "00:00:00");
        EXPECT_EQ(form->positionSlider(kWound), 0);
        EXPECT_EQ(flood(), 0);
    }
}

// A stream whose length the library cannot tell shows no share of it, and winding forward
// stays where it is.
TEST_F(OverviewWind, AnUnknownLengthShowsNoShare)
{
    // Restarts the engine on a counting library whose length answer the test can switch off.
    CountingAudioLib *lib = restartEngineCounting();
    constexpr int c = 11;
    load(c);
    ASSERT_TRUE(LMA__Channel_SetPositionInSec(c, 3));
    views->setOverviewProgress(c, 40);
    // Set after loading, so only the wind sees the unknown length.
    lib->lengthUnknown = true;

    press(c, OverviewColForwardButton);
    release(c, OverviewColForwardButton);
    // Forward stays at 3 seconds, while the slider and shading fall to 0.
    EXPECT_EQ(LMA__Channel_GetPositionInSec(c), 3);
    EXPECT_EQ(views->overviewModel().text(c, OverviewColPosition), "00:00:03");
    EXPECT_EQ(form->positionSlider(c), 0);
    EXPECT_EQ(views->overviewModel().flood(c, OverviewColSound), 0);
}

} // namespace
