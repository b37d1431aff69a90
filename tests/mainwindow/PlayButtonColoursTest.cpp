/*
 * Tests how the main window paints each channel's play button: the four painters and their colours
 * from the settings, flashing on clock ticks for playing, paused and ending channels, the colour
 * under the pointer, ticks that need no repaint, and the global play, pause, repeat and roll
 * buttons. The fixture installs a GpoRecorder as the triggers seam so a test can see which
 * function numbers were switched on, and clears it in TearDown before the base teardown.
 * loadSeconds writes a mono file and loads it by picking its row; fourTicks starts the fixture
 * clock at phase 1 and records the colour after each of four flashes.
 */
#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/GlobalTransport.h"
#include "core/SettingsStore.h"
#include "core/seams/TriggersSeam.h"
#include "support/PlayButtonShot.h"

#include <QPushButton>

namespace {

// Keeps, in call order and with repeats, the function numbers switched on; calls that switch off
// are dropped.
class GpoRecorder final : public TriggersSeam
{
public:
    QList<int> on;
    void SetGPOByFunction(int functionNo, int state) override
    {
        // Any nonzero state counts as on.
        if (state)
            on << functionNo;
    }
};

class PlayButtonColours : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        seams().install(&gpo);
    }
    void TearDown() override
    {
        // The cast picks the TriggersSeam install, so the seam stops pointing at the recorder the
        // fixture owns.
        seams().install(static_cast<TriggersSeam *>(nullptr));
        MainRoad::TearDown();
    }
    // A mono sound of the given length, loaded on channel c by picking its row.
    void loadSeconds(int c, int seconds)
    {
        // One channel with seconds × kRate samples, e.g. 20 × kRate for a 20 s sound.
        const QString path = writeWav(file(QString("s%1.wav").arg(c)), 1, seconds * kRate, 8000);
        setRows(c, {path});
        pick(c, 0);
        ASSERT_TRUE(channelModel().ChannelLoaded[c]);
    }
    QColor colour(SettingKey key) const { return settingsStore().colour(key); }
    QColor shown(int c) const { return form->playButtonColour(c); }
    // The colour after each of four ticks from phase 1.
    QList<QColor> fourTicks(int c)
    {
        QList<QColor> out;
        // Each sequence starts from phase 1, so sequences compare from test to test.
        clock->setPhase(1);
        for (int i = 0; i < 4; ++i) {
            clock->flash();
            out << shown(c);
        }
        return out;
    }

    GpoRecorder gpo;
};

TEST_F(PlayButtonColours, EachPainterUsesItsColourOfTheSettings)
{
    struct Case
    {
        void (MainForm::*painter)(int);
        SettingKey key;
    } const cases[] = {
        {&MainForm::PlayButtonColorON, SettingKey::ButtonColorPlayNew},
        {&MainForm::PlayButtonColorOFF, SettingKey::ButtonColorStopNew},
        {&MainForm::PlayButtonColorEND, SettingKey::ButtonColorEnd},
        {&MainForm::PlayButtonColorPAUSE, SettingKey::ButtonColorPause},
    };
    for (const Case &k : cases) {
        (form.get()->*k.painter)(9);
        EXPECT_EQ(shown(9), colour(k.key));
        QPushButton *button = form->panel(9).cmdPlay;
        // wears checks what the button shows, not only the colour the form keeps.
        EXPECT_TRUE(wears(button, colour(k.key))) << shownStateColour(button).name().toStdString();
    }
    // A colour changed in the settings shows at the next paint.
    settingsStore().setColour(SettingKey::ButtonColorPlayNew, QColor(1, 2, 3));
    form->PlayButtonColorON(9);
    EXPECT_EQ(shown(9), QColor(1, 2, 3));
}

TEST_F(PlayButtonColours, PlayingAndPausedChannelsFlashByTheirSettings)
{
    const QColor play = colour(SettingKey::ButtonColorPlayNew);
    const QColor stop = colour(SettingKey::ButtonColorStopNew);
    const QColor pause = colour(SettingKey::ButtonColorPause);
    loadSeconds(0, 20);
    form->cmdPlay_MouseDown(0, 1);
    // Flashing on, a playing button shows play for two ticks and stop for two.
    EXPECT_EQ(fourTicks(0), QList<QColor>({play, play, stop, stop}));
    settingsStore().setFlag(SettingKey::FlashStatePlay, false);
    // With FlashStatePlay off it holds the play colour on every tick.
    EXPECT_EQ(fourTicks(0), QList<QColor>({play, play, play, play}));

    LMA__Channel_Pause(0);
    // A paused channel flashes pause and stop in the same two-tick steps, and FlashStatePause off
    // holds it.
    EXPECT_EQ(fourTicks(0), QList<QColor>({pause, pause, stop, stop}));
    settingsStore().setFlag(SettingKey::FlashStatePause, false);
    EXPECT_EQ(fourTicks(0), QList<QColor>({pause, pause, pause, pause}));
    // After four ticks from phase 1 the clock is back at phase 1.
    EXPECT_EQ(clock->phase(), 1);
}

TEST_F(PlayButtonColours, EndWarningStartsWhenTheRoundedPositionPassesTheRange)
{
    const QColor play = colour(SettingKey::ButtonColorPlayNew);
    const QColor end = colour(SettingKey::ButtonColorEnd);
    const QColor stop = colour(SettingKey::ButtonColorStopNew);
    loadSeconds(0, 20);   // the range is 10 s: the warning from 11 s on
    form->cmdPlay_MouseDown(0, 1);
    // At 10.4 s the position rounds to 10, inside the range, so no warning shows.
    LMA__Channel_SetPositionInSamples(0, std::int64_t(10.4 * kRate));
    EXPECT_EQ(fourTicks(0).front(), play);
    LMA__Channel_SetPositionInSamples(0, std::int64_t(10.6 * kRate));
    // At 10.6 s it rounds to 11, and the end warning changes on every tick rather than every two.
    EXPECT_EQ(fourTicks(0), QList<QColor>({end, stop, end, stop}));
    settingsStore().setFlag(SettingKey::FlashStateEnd, false);
    EXPECT_EQ(fourTicks(0), QList<QColor>({end, end, end, end}));
    // With ShowEndSignal off the button goes back to the play colour.
    settingsStore().setFlag(SettingKey::ShowEndSignal, false);
    EXPECT_EQ(fourTicks(0).front(), play);
}

TEST_F(PlayButtonColours, APlayingButtonKeepsItsColoursUnderThePointer)
{
    const QColor play = colour(SettingKey::ButtonColorPlayNew);
    const QColor stop = colour(SettingKey::ButtonColorStopNew);
    // Flashing is off, so only the pointer could change the colour during the ticks.
    settingsStore().setFlag(SettingKey::FlashStatePlay, false);
    form->show();
    loadSeconds(0, 20);
    QPushButton *button = form->panel(0).cmdPlay;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(LMA__Channel_IsPlaying(0));
    // The pointer comes to rest on the playing button and stays there through the ticks (from
    // elsewhere: a move to where the pointer already is would be no move at all).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseMove(form.get(), QPoint(1, 1));
    QTest::mouseMove(button, button->rect().center());
    // Delivers the pending mouse events, so the button registers the pointer as over it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->underMouse());
    EXPECT_TRUE(wears(button, play)) << shownStateColour(button).name().toStdString();
    // Ticks under the pointer keep the play colour instead of a hover colour.
    fourTicks(0);
    EXPECT_TRUE(wears(button, play)) << shownStateColour(button).name().toStdString();
    // Stopped under the pointer it shows the stop colour, not the hover's.
    form->PlayButtonColorOFF(0);
    EXPECT_TRUE(wears(button, stop)) << shownStateColour(button).name().toStdString();
}

// Counts the paint events a widget receives.
class PaintCount final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds one for each paint event and nothing for other events.
        paints += event->type() == QEvent::Paint;
        // Returning false lets every event reach the widget.
        return false;
    }
};

TEST_F(PlayButtonColours, TicksThatKeepTheColourNeitherRestyleNorRepaint)
{
    settingsStore().setFlag(SettingKey::FlashStatePlay, false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    loadSeconds(0, 20);
    QPushButton *button = form->panel(0).cmdPlay;
    form->cmdPlay_MouseDown(0, 1);
    // Lets the paints caused by starting the sound happen before the count begins.
    QCoreApplication::processEvents();
    PaintCount count, neighbour;
    button->installEventFilter(&count);
    QPushButton *load = form->panel(0).cmdAdd;
    load->installEventFilter(&neighbour);
    // A repaint of the neighbour is the barrier: the window paints whatever waits at once.
    const auto paintsAfterTicks = [&] {
        count.paints = neighbour.paints = 0;
        fourTicks(0);
        load->update();
        // Waits up to 5000 ms for the neighbour's paint, after which any repaint of the button has
        // already been counted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return neighbour.paints > 0; }, 5000));
        return count.paints;
    };
    // A steady colour causes no paint, and the colour is not set through a style sheet.
    EXPECT_EQ(paintsAfterTicks(), 0);
    EXPECT_TRUE(button->styleSheet().isEmpty());
    // Flashing, each change of colour is a repaint.
    settingsStore().setFlag(SettingKey::FlashStatePlay, true);
    // With flashing on, the change to the stop colour at the third tick repaints at least once.
    EXPECT_GE(paintsAfterTicks(), 1);
    EXPECT_TRUE(button->styleSheet().isEmpty());
}

TEST_F(PlayButtonColours, AStoppedChannelIsNotPaintedByTheTimer)
{
    // Channel 4 is stopped, so the ticks leave the colour set by hand.
    form->PlayButtonColor(4, Qt::blue);
    fourTicks(4);
    EXPECT_EQ(shown(4), QColor(Qt::blue));
}

TEST_F(PlayButtonColours, GlobalPlayMarksOnlyTheRollChannelsThatStarted)
{
    loadSeconds(0, 12);
    loadSeconds(2, 12);
    // Both channels are started and then paused.
    for (int c : {0, 2}) {
        form->cmdPlay_MouseDown(c, 1);
        LMA__Channel_Pause(c);
    }
    channelModel().modes[0].rollback = true;
    // Only channel 0 is both loaded and marked, so global play resumes it alone; channel 2 stays
    // paused.
    channelModel().modes[1].rollback = true;   // nothing loaded
    gpo.on.clear();
    form->cmd_Play_MouseDown();
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_TRUE(LMA__Channel_IsPaused(2));
    // One switch-on is recorded, of function 1.
    EXPECT_EQ(gpo.on, QList<int>({1}));

    form->cmd_Pause_MouseDown();
    EXPECT_TRUE(LMA__Channel_IsPaused(0));

    gpo.on.clear();
    // Repeat restarts the marked channel at its repeat position of 5 s.
    globalPositions().RepeatPosition[0] = 5;
    form->cmd_Repeat_MouseDown();
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    EXPECT_EQ(LMA__Channel_GetPositionInSec(0), 5);
    EXPECT_EQ(gpo.on, QList<int>({1}));
}

TEST_F(PlayButtonColours, RollsMoveOnlyChannelsFarEnoughFromTheEnds)
{
    loadSeconds(0, 12);
    channelModel().modes[0].rollback = true;
    // The roll step is 5 s on a 12 s sound: a channel moves only when the target lies strictly
    // between 0 and 12.
    settingsStore().setNumber(SettingKey::SceneRollbackTime, 5);
    struct Case
    {
        bool forward;
        int from, to;
    } const cases[] = {{false, 5, 5}, {false, 6, 1}, {true, 6, 11}, {true, 7, 7}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.forward << " from " << k.from);
        globalPositions().ChannelPlayPosition[0] = k.from;
        k.forward ? form->cmdRollfwd_MouseDown() : form->cmdRollbwd_MouseDown();
        EXPECT_EQ(globalPositions().ChannelPlayPosition[0], k.to);
        if (k.from != k.to) {
            EXPECT_EQ(globalPositions().RepeatPosition[0], k.to);
            EXPECT_EQ(LMA__Channel_GetPositionInSec(0), k.to);
            EXPECT_EQ(form->panel(0).pnlPos->text(), SecondsToTimeString(k.to));
            // The duration field shows the time left, e.g. 12 − 11 = 1 s.
            EXPECT_EQ(form->panel(0).pnlDuration->text(), SecondsToTimeString(12 - k.to));
        }
    }
}

} // namespace
