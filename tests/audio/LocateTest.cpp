/*
 * Drives the Locate dialog, which moves the current channel to a typed hours:minutes:seconds time,
 * and checks what reaches the position, the time panels, the slider and the overview's cells.
 * TimeViews records each display update through followMovedPosition and followRowPosition.
 * LocateTest loads three minutes of sound on channel index 2 and installs the recorder as both the
 * main-window and views seam. enter() clears the mask, types digits and clicks OK, so each case
 * starts from an empty form; seconds() turns the stream position back into whole seconds.
 */
#include "EngineFixture.h"
#include "OverviewCells.h"

#include "audio/Locate.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ShowEvents.h"
#include "core/seams/ViewsSeam.h"
#include "language/LanguageLayer.h"
#include "support/MovedPosition.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

// What the dialog shows: the channel's time panels and slider, the overview's cells.
class TimeViews final : public MainWindowSeam, public ViewsSeam
{
public:
    QMap<int, QString> position;
    QMap<int, QString> duration;
    QMap<int, int> slider;
    QMap<QPair<int, int>, QString> cells;
    QMap<int, int> progress;

    TimeViews()
    {
        followMovedPosition(
            m_following,
            [this](int c, const QString &pos, const QString &dur) {
                position[c] = pos;
                // A null duration means the update left the length display alone, so only non-null
                // values are kept, and a missing key tells the test that nothing was sent.
                if (!dur.isNull())
                    duration[c] = dur;
            },
            [this](int c, int percent) { slider[c] = percent; });
        followRowPosition(m_following, {cells, &progress});
    }
    // Forgets what it was told.
    void clear()
    {
        position.clear();
        duration.clear();
        slider.clear();
        cells.clear();
        progress.clear();
    }

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

class LocateTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        startWithOneDevice();
        // Three minutes of sound on channel 3.
        const QString path = QString::fromStdString(addFile("/Shows/Storm.wav", 2, 180 * 44100));
        ASSERT_TRUE(LMA__Channel_Load_Sound(2, path));
        // Loading already went through the library; ChannelLoaded is set by hand so the dialog
        // treats the channel as filled.
        channelModel().ChannelLoaded[2] = true;
        globals().CurrentChannel = 2;
        seams().install(static_cast<MainWindowSeam *>(&views));
        seams().install(static_cast<ViewsSeam *>(&views));
    }
    void TearDown() override
    {
        unloadLocate();
        // Clears the views seam pointer because the recorder dies with the fixture.
        seams().install(static_cast<ViewsSeam *>(nullptr));
        EngineTest::TearDown();
    }
    // Types into the empty form and presses OK with the mouse.
    Locate *enter(const QString &typed)
    {
        Locate *dialog = locateDialog();
        dialog->openForCurrentChannel();
        // Clear comes first because the dialog keeps the last typed time, and typing without
        // clearing would add to the old digits.
        QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
        QTest::keyClicks(dialog->TimeInput, typed);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        return dialog;
    }
    // Positions count 44100 * 4 units per second, so a position of 44100 * 4 * 7 reads as 7
    // seconds.
    std::int64_t seconds(int c) { return fakeStream(c).position / (44100 * 4); }

    TimeViews views;
};

TEST_F(LocateTest, TypedTimeMovesTheChannelAndItsDisplays)
{
    struct Case
    {
        const char *typed;
        bool countdown;
        std::optional<int> reached;       // seconds; nothing: the position stays
        const char *shown;                // pnlPos and the overview's Position cell
        std::optional<int> slider;        // nothing: untouched
        const char *remaining;            // nullptr: the length display untouched
    };
    // For the 180-second sound the slider is the truncated percentage of the length: 90 s gives
    // 50, 179 s gives 99 (from 99.4), and 60 s gives 33. With CountDown set, the length display
    // shows the remaining time, 180 − 90 = 90 s. A move to 0 reports neither slider nor remaining
    // time.
    const Case cases[] = {
        {"", false, std::nullopt, nullptr, std::nullopt, nullptr},
        {"000130", false, 90, "00:01:30", 50, nullptr},
        {"000130", true, 90, "00:01:30", 50, "00:01:30"},
        {"000000", true, 0, "00:00:00", std::nullopt, nullptr},
        {"000259", false, 179, "00:02:59", 99, nullptr},
        {"0003", false, 180, "00:03:00", 100, nullptr},
        {"001", false, 60, "00:01:00", 33, nullptr},   // "00:1_:__"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case starts seven seconds in, which an empty input must leave as it is.
        fakeStream(2).position = 44100 * 4 * 7;
        views.clear();
        settingsStore().setFlag(SettingKey::CountDown, c.countdown);

        Locate *dialog = enter(QString::fromLatin1(c.typed));

        // OK closes the dialog even for an empty input, which moves nothing.
        EXPECT_TRUE(dialog->isHidden());
        EXPECT_EQ(seconds(2), c.reached.value_or(7));
        EXPECT_EQ(views.position.value(2), c.shown ? QString::fromLatin1(c.shown) : QString());
        EXPECT_EQ(views.cells.value({2, OverviewColPosition}),
                  c.shown ? QString::fromLatin1(c.shown) : QString());
        EXPECT_EQ(views.slider.contains(2), c.slider.has_value());
        EXPECT_EQ(views.progress.contains(2), c.slider.has_value());
        if (c.slider) {
            EXPECT_EQ(views.slider.value(2), *c.slider);
            EXPECT_EQ(views.progress.value(2), *c.slider);
        }
        EXPECT_EQ(views.duration.value(2), c.remaining ? QString::fromLatin1(c.remaining) : QString());
        EXPECT_EQ(views.cells.value({2, OverviewColDuration}),
                  c.remaining ? QString::fromLatin1(c.remaining) : QString());
    }
}

TEST_F(LocateTest, HalfFilledPairsCountTheirDigits)
{
    struct Case
    {
        const char *shown;
        std::optional<int> seconds;
    };
    // A pair with one typed digit counts that digit alone, so '1_' and '_1' both mean one hour. An
    // empty mask, or a text without three pairs, gives no time.
    const Case cases[] = {
        {"__:__:__", std::nullopt}, {"1_:__:__", 3600}, {"_1:__:__", 3600},
        {"00:01:30", 90},           {"99:59:59", 99 * 3600 + 59 * 60 + 59},
        {"12:34", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(locateSeconds(QString::fromLatin1(c.shown)), c.seconds) << c.shown;
}

TEST_F(LocateTest, RefusedTimeShowsNothingAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char *name;
        int channel;
        const char *typed;
    };
    // Channel 5 holds no sound, 00:03:01 lies one second past the 180-second end, and typing '1'
    // fills '1_:__:__', which is one hour.
    const Case cases[] = {
        {"empty channel", 5, "000010"},
        {"past the end", 2, "000301"},
        {"an hour into three minutes", 2, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        globals().CurrentChannel = c.channel;
        fakeStream(2).position = 44100 * 4 * 7;
        views.clear();

        Locate *dialog = enter(QString::fromLatin1(c.typed));

        // A refused time leaves the dialog open and sends nothing to any display.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(seconds(2), 7);
        EXPECT_TRUE(views.position.isEmpty());
        EXPECT_TRUE(views.slider.isEmpty());
        EXPECT_TRUE(views.cells.isEmpty());
    }
}

TEST_F(LocateTest, OpensCaptionedForTheChannelAndKeepsTheLastTime)
{
    globals().Language = QStringLiteral("deutsch");
    languageLayer().loadTranslation(globals().Language);
    Locate *dialog = locateDialog();
    dialog->openForCurrentChannel();
    // The caption numbers channels from 1, so CurrentChannel 2 appears as channel 3.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kanal 3"));
    EXPECT_EQ(dialog->frmGoTo->title(), QStringLiteral("Gehe zu Zeitposition (Std./Min./Sek.)"));
    EXPECT_EQ(dialog->TimeInput->displayText(), QStringLiteral("__:__:__"));
    EXPECT_EQ(dialog->TimeInput->cursorPosition(), 0);

    QTest::keyClicks(dialog->TimeInput, QStringLiteral("0001"));
    // Cancel keeps the typed digits: the next opening, now in English, shows them again.
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    globals().Language = QStringLiteral("english");
    languageLayer().loadTranslation(globals().Language);
    dialog->openForCurrentChannel();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Channel 3"));
    EXPECT_EQ(dialog->TimeInput->displayText(), QStringLiteral("00:01:__"));
    QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
    EXPECT_EQ(dialog->TimeInput->displayText(), QStringLiteral("__:__:__"));
}

TEST_F(LocateTest, EscapeCancelsAndTheDialogStaysAboveTheWindowItWasOpenedFrom)
{
    QWidget opener;
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    Locate *dialog = locateDialog();
    dialog->openForCurrentChannel();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_NE(dialog->windowHandle(), nullptr);
    // The dialog's window is made transient for the window that was active when it opened.
    EXPECT_EQ(dialog->windowHandle()->transientParent(), opener.windowHandle());

    const std::int64_t before = seconds(2);
    QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
    QTest::keyClicks(dialog->TimeInput, QStringLiteral("000130"));
    // Escape acts as Cancel: the dialog closes, and the position and displays stay unchanged.
    QTest::keyClick(dialog->TimeInput, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(seconds(2), before); // Cancel, not OK
    EXPECT_TRUE(views.position.isEmpty());
}

} // namespace
