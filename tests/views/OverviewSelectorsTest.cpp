/*
 * Drives the overview's pop-up selectors with real clicks and checks that each pick reaches the
 * channel model, the engine, the main window's panel and the overview model together. Each test
 * opens a selector by clicking a cell, finds it by object name among the overview's children, then
 * picks a row or steps a slider. A pick hides the selector. The last test checks that a press
 * elsewhere, a scroll, a header press, a resize or a close also hides an open one. Group picks and
 * slider steps run as tables of cases on one channel, so each case sets its own starting values
 * first.
 */
#include "OverviewClickFixture.h"

#include "audio/ChannelControls.h"
#include "audio/DSPEffects.h"
#include "core/ChannelModel.h"

#include <QDial>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>

namespace {

// The pick lists, the info box and the slider panels the value cells open.
class OverviewSelectors : public OverviewClick
{
protected:
    void TearDown() override
    {
        // Unloads what the VariSpeed case reached through dspEffects() before the base fixture
        // tears down the rest.
        unloadDSPEffects();
        OverviewClick::TearDown();
    }
    template <typename W>
    W *selector(const char *name)
    {
        // Selectors are looked up among the overview's children by object name. A missing one
        // fails the check with that name in the message.
        W *w = overview().findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A click on a channel's cell: press and release, as the operator makes it.
    void click(int channel, int column)
    {
        press(channel, column);
        release(channel, column);
    }
    // The cell in the window's coordinates.
    QRect cellInWindow(int channel, int column)
    {
        QTableView *grid = overview().grid();
        const QRect cell = grid->visualRect(grid->model()->index(channel, column));
        // The cell's rectangle is mapped from the grid's viewport into the overview, so it
        // compares directly with the geometry() of selectors placed in the overview window.
        return {grid->viewport()->mapTo(&overview(), cell.topLeft()), cell.size()};
    }
    void pickRow(QListWidget *list, int row)
    {
        // Clicks the centre of the row's rectangle in the list's viewport, which is where list
        // items take mouse input.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    QString mainText(const char *name, int c)
    {
        // Main-window controls are named "<name>_<channel>", so "lblPlayGroup" for channel 3
        // becomes "lblPlayGroup_3".
        return control<QLineEdit>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(c))
            ->text();
    }
};

TEST_F(OverviewSelectors, TheSoundListOverTheCellLoadsThePickedSound)
{
    // With one sound on the channel, the list has two rows. The sound is row 1, shown without its
    // ".wav" extension, and row 0 is current before the pick.
    setRows(kChannel, {sound(QStringLiteral("Thunder.wav"))});
    click(kChannel, OverviewColSound);
    auto *list = selector<QListWidget>("ovwSoundlist");
    ASSERT_TRUE(list->isVisible());
    // The list opens over the clicked cell: its geometry holds the cell's centre.
    EXPECT_TRUE(list->geometry().contains(cellInWindow(kChannel, OverviewColSound).center()));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Thunder");
    EXPECT_EQ(list->currentRow(), 0);

    pickRow(list, 1);
    EXPECT_FALSE(list->isVisible());
    // The single pick reaches the model's index, the file the engine loaded, the main window's
    // list and the overview's cell.
    EXPECT_EQ(channelModel().lstSoundlist[kChannel].ListIndex, 1);
    EXPECT_TRUE(lmaEngine().ChannelAudio[kChannel].FileName.endsWith("Thunder.wav"));
    EXPECT_EQ(form->panel(kChannel).lstSoundlist->currentRow(), 1);
    EXPECT_EQ(views->overviewModel().text(kChannel, OverviewColSound), "Thunder");
}

TEST_F(OverviewSelectors, TheOutputListMovesTheChannelAndAnEmptyOneShowsNothing)
{
    // The main window came after the engine listed its devices.
    form->setOutputDevices({lmaEngine().DeviceNames[1], lmaEngine().DeviceNames[2]});
    // Two devices are offered, so the list has two rows and the current one is the channel's own
    // device.
    click(kChannel, OverviewColOutput);
    auto *list = selector<QListWidget>("ovwOutputDevice");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentItem()->text(), lmaEngine().ChannelAudio[kChannel].DeviceName);
    // Picks whichever row is not current, so the pick is a real move whatever device the channel
    // started on.
    const int other = list->currentRow() == 0 ? 1 : 0;
    const QString device = list->item(other)->text();
    pickRow(list, other);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(lmaEngine().ChannelAudio[kChannel].DeviceName, device);
    EXPECT_EQ(views->overviewModel().text(kChannel, OverviewColOutput), device);
    // The channel stays loaded after moving to the other device.
    EXPECT_TRUE(channelModel().ChannelLoaded[kChannel]);

    // A machine with no listed device.
    lmaEngine().DeviceNames.assign(1, QString());
    // With one empty name, a count of zero and no devices offered to the main window, the click
    // opens no list.
    lmaEngine().DeviceCount = 0;
    form->setOutputDevices({});
    click(kChannel, OverviewColOutput);
    EXPECT_FALSE(list->isVisible());
}

// A channel is in a play group or a stop group, never in both: any pick clears the other.
TEST_F(OverviewSelectors, AGroupPickClearsTheOtherGroup)
{
    // Each case gives the column clicked, the groups before, the row picked and the groups
    // expected. A list's row number is the group number, and row 0 is "---".
    struct Case
    {
        const char *name;
        int column;
        int playBefore, stopBefore;
        int picked;
        int playAfter, stopAfter;
    };
    // The first case starts at play 0, stop 3 and picks row 5 of the play list, which leaves play
    // 5 and stop 0.
    const Case cases[] = {
        {"a play group clears a stop group", OverviewColPlayGroup, 0, 3, 5, 5, 0},
        {"the same play group still clears it", OverviewColPlayGroup, 2, 3, 2, 2, 0},
        {"--- leaves no group at all", OverviewColPlayGroup, 0, 3, 0, 0, 0},
        {"a stop group clears a play group", OverviewColStopGroup, 4, 0, 6, 0, 6},
        {"--- in the stop list clears a play group", OverviewColStopGroup, 4, 1, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        setPlayGroup(kChannel, k.playBefore);
        setStopGroup(kChannel, k.stopBefore);
        click(kChannel, k.column);
        auto *list = selector<QListWidget>(k.column == OverviewColPlayGroup ? "ovwPlayGroup"
                                                                            : "ovwStopGroup");
        ASSERT_TRUE(list->isVisible());
        // The list opens on the channel's current group of its own kind.
        EXPECT_EQ(list->currentRow(),
                  k.column == OverviewColPlayGroup ? k.playBefore : k.stopBefore);
        pickRow(list, k.picked);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(channelModel().ChannelPlayGroup[kChannel], k.playAfter);
        EXPECT_EQ(channelModel().ChannelStopGroup[kChannel], k.stopAfter);
        // The main window's group labels follow the model, and groupText gives the text expected
        // for each group number.
        EXPECT_EQ(mainText("lblPlayGroup", kChannel), groupText(k.playAfter));
        EXPECT_EQ(mainText("lblStopGroup", kChannel), groupText(k.stopAfter));
    }
}

// Each step of a slider reaches the channel through the control it drives; letting go of the
// slider, or a click on its panel beside it, closes the panel.
TEST_F(OverviewSelectors, ASliderStepReachesTheChannel)
{
    // Each case names the cell, its panel and slider, a start value and the engine field the
    // slider drives. The field is reached through a pointer to member, so one loop covers volume,
    // pan and VariSpeed.
    struct Case
    {
        int column;
        const char *panel;
        const char *slider;
        int start;
        int ChannelAudioRecord::*field;
    };
    const Case cases[] = {
        {OverviewColVolume, "ovwVolumePanel", "ovwVolumeSlider", 70,
         &ChannelAudioRecord::Volume},
        {OverviewColPan, "ovwPanPanel", "ovwPanSlider", -40, &ChannelAudioRecord::Pan},
        {OverviewColVariSpeed, "ovwVariPanel", "ovwVariSlider", 5,
         &ChannelAudioRecord::VariSpeed},
    };
    // Another channel is selected first: the press selects the pressed one.
    channelControls().selectChannel(kOther);
    // The other channel's value is read before each case, so a step landing on the wrong channel
    // would show.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.panel);
        // The start is written to the engine directly, and the slider must open on it.
        lmaEngine().ChannelAudio[kChannel].*k.field = k.start;
        const int otherBefore = lmaEngine().ChannelAudio[kOther].*k.field;
        click(kChannel, k.column);
        auto *panel = selector<QFrame>(k.panel);
        auto *slider = selector<QSlider>(k.slider);
        ASSERT_TRUE(panel->isVisible());
        const QRect cell = cellInWindow(kChannel, k.column);
        // The panel opens below the cell, centred on it to within a pixel.
        EXPECT_GT(panel->geometry().top(), cell.bottom());
        EXPECT_NEAR(panel->geometry().center().x(), cell.center().x(), 1);
        EXPECT_EQ(slider->value(), k.start);

        for (int step = 1; step <= 2; ++step) {
            // Each Up key raises the value by one, so two steps from 70 give 71, then 72.
            QTest::keyClick(slider, Qt::Key_Up);
            EXPECT_EQ(lmaEngine().ChannelAudio[kChannel].*k.field, k.start + step);
        }
        EXPECT_TRUE(panel->isVisible());
        if (k.column == OverviewColVariSpeed) {
            EXPECT_EQ(dspEffects().knVariSpeed()->value(), k.start + 2);
            // VariSpeed 5 stepped twice is 7, which the effects knob shows and the cell shows as
            // "7%".
            EXPECT_EQ(views->overviewModel().text(kChannel, OverviewColVariSpeed), "7%");
        }
        EXPECT_EQ(lmaEngine().ChannelAudio[kOther].*k.field, otherBefore);

        // A click on the slider ends with a release on it, and that release closes the panel.
        QTest::mouseClick(slider, Qt::LeftButton, {}, slider->rect().center());
        EXPECT_FALSE(panel->isVisible());
        click(kChannel, k.column);
        ASSERT_TRUE(panel->isVisible());
        // Beside the slider, on the caption strip.
        QTest::mouseClick(panel, Qt::LeftButton, {},
                          QPoint(panel->width() / 2, panel->height() - 3));
        EXPECT_FALSE(panel->isVisible());
    }
    // After all cases, the main window's volume slider shows the volume the engine holds for the
    // channel.
    EXPECT_EQ(control<QSlider>(QStringLiteral("sldVolume"))->value(),
              lmaEngine().ChannelAudio[kChannel].Volume);
}

TEST_F(OverviewSelectors, TheInfoBoxOpensWithTheCellsTextAndTheCaretAtItsEnd)
{
    setChannelInfoText(kChannel, QStringLiteral("Act 2 thunder"));
    click(kChannel, OverviewColInfo);
    auto *box = selector<QLineEdit>("ovwInfoInput");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Act 2 thunder");
    EXPECT_EQ(box->cursorPosition(), box->text().length());
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_TRUE(box->geometry().intersects(cellInWindow(kChannel, OverviewColInfo)));
}

// Whatever moves the cells, hides them or starts something else first closes an open selector.
TEST_F(OverviewSelectors, APressScrollHeaderGripResizeOrCloseHidesAnOpenSelector)
{
    // Each way is tried after opening the play group list of the same channel.
    enum class Way { PressElsewhere, Scroll, HeaderGrip, Resize, Close };
    auto *list = selector<QListWidget>("ovwPlayGroup");
    auto *panel = selector<QFrame>("ovwVolumePanel");
    for (const Way way :
         {Way::PressElsewhere, Way::Scroll, Way::HeaderGrip, Way::Resize, Way::Close}) {
        SCOPED_TRACE(int(way));
        click(kChannel, OverviewColPlayGroup);
        ASSERT_TRUE(list->isVisible());
        QTableView *grid = overview().grid();
        switch (way) {
        case Way::PressElsewhere:
            // A press on another cell closes the list and opens that cell's own selector, the
            // volume panel.
            click(kOther, OverviewColVolume);
            EXPECT_TRUE(panel->isVisible());
            break;
        case Way::Scroll:
        {
            QScrollBar *bar = grid->horizontalScrollBar();
            // Moves the bar one step in whichever direction it still can, so a bar already at its
            // maximum moves too.
            bar->setValue(bar->value() == bar->maximum() ? bar->value() - 1 : bar->value() + 1);
        }
            break;
        case Way::HeaderGrip:
            // A press and release near the header's top-left corner lands on the header rather
            // than on a cell.
            QTest::mousePress(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(5, 5));
            QTest::mouseRelease(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                                QPoint(5, 5));
            break;
        case Way::Resize:
            overview().resize(overview().size() + QSize(40, 30));
            // Lets the resize events be delivered before the check.
            QCoreApplication::processEvents();
            break;
        case Way::Close:
            overview().close();
            // Shows the overview again, so the list's visibility is judged in an open window.
            views->showOverview();
            break;
        }
        EXPECT_FALSE(list->isVisible());
        // No row was picked, so the play group stays at 0.
        EXPECT_EQ(channelModel().ChannelPlayGroup[kChannel], 0);
        // Clears the volume panel that the first way left open before the next round.
        overview().HideAllSelectors();
    }
}

} // namespace
