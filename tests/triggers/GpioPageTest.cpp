/*
 * Tests the GPIO options page by driving its line grid, option buttons and chip field with mouse
 * and key input, as an operator would. Results are checked in the trigger tables, the settings
 * store, the overview cells and the simulated chip. Each test starts from GpioTest's fixture with
 * the store loaded as on a first start, the chip set to the simulated one, and the options dialog
 * shown with only its GPIO frame visible. Cell edits go through the grid's own editor: a double
 * click opens a pick list, Return takes the item, and Space flips the invert box.
 */
#include "GpioFixture.h"

#include "core/Options.h"
#include "language/LanguageLayer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <QTest>

namespace {

enum { Direction = 2, Function = 3, Invert = 4, Interval = 5, Duration = 6, Status = 7 };

} // namespace

class GpioPageTest : public GpioTest
{
protected:
    // The store and the chip name are in place before the dialog is fetched and shown, so the page
    // opens on those values.
    void SetUp() override
    {
        GpioTest::SetUp();
        // The store as a first start leaves it: every key at its default and announced.
        settingsStore().LoadRegistrySettings();
        settingsStore().setText(SettingKey::GPIOChip, gpio::simulatedChipName());
        options = optionsDialog();
        options->show();
        // Only the GPIO frame stays visible, so the grid has real geometry for the helpers that
        // aim clicks at cell centres.
        options->HideAllOptionFrames();
        options->frmOptionsGPIO->setVisible(true);
    }
    void TearDown() override
    {
        // This is the reverse of SetUp: the dialog is unloaded before the base fixture tears down.
        unloadOptions();
        GpioTest::TearDown();
    }

    QTableWidget *grid() { return options->findChild<QTableWidget *>("GPIOGrid"); }
    // This assumes an item exists at the cell; every row and column the tests read has one.
    QString text(int row, int col) { return grid()->item(row, col)->text(); }
    template<typename T>
    T *control(const char *name) { return options->findChild<T *>(name); }

    // A double click on the cell: its pick list, or nullptr when the cell takes no edit.
    QComboBox *openPick(int row, int col)
    {
        QTableWidget *g = grid();
        // The cell is scrolled into view first, because its visual rectangle is only meaningful
        // inside the viewport, and the click goes to the rectangle's centre.
        g->scrollToItem(g->item(row, col));
        const QPoint at = g->visualItemRect(g->item(row, col)).center();
        // The view edits on a double click that follows a press on the same cell.
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        // The pick list is found by name among the grid's children. It is nullptr when the cell
        // opened no editor, which is how CellsTakeOnlyTheEditsTheirRowAllows tells editable cells
        // apart.
        return g->findChild<QComboBox *>("GPIOGridPick");
    }
    // Picks the item of that text from the cell's list and takes it with Return.
    void pick(int row, int col, const QString &item)
    {
        QComboBox *list = openPick(row, col);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on and
        // reports the failure.
        ASSERT_NE(list, nullptr) << "no pick list in row " << row << " column " << col;
        const int index = list->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        list->setCurrentIndex(index);
        QTest::keyClick(list, Qt::Key_Return);
        // The events let the commit finish, and flushing DeferredDelete removes the closed editor,
        // so the next openPick cannot find an old list waiting for deletion.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void tickInvert(int row)
    {
        grid()->setCurrentCell(row, Invert);
        QTest::keyClick(grid(), Qt::Key_Space);
    }
    // A click on an option's caption, where the operator clicks.
    void clickOption(const char *name)
    {
        auto *option = control<QRadioButton>(name);
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // Option _0 switches the GPIO on; option _1, checked by default, is off.
    void clickOn() { clickOption("optActivatePIO_0"); }

    Options *options = nullptr;
};

TEST_F(GpioPageTest, WithoutStoredKeysEveryLineIsOffAndTheGpioIsOff)
{
    EXPECT_TRUE(control<QRadioButton>("optActivatePIO_1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optPIOConfiguration_0")->isChecked());
    EXPECT_EQ(text(0, Direction), "Direction");
    for (int row = 1; row <= 24; ++row) {
        SCOPED_TRACE(row);
        // Eight rows per port. For example, row 9 gives 8 / 8 + 1 = 2, and row 24 gives 3.
        EXPECT_EQ(text(row, 0), QString::number((row - 1) / 8 + 1));
        EXPECT_EQ(text(row, Direction), "OFF");
        EXPECT_EQ(text(row, Function), "OFF (no function assigned)");
        EXPECT_EQ(grid()->item(row, Invert)->checkState(), Qt::Unchecked);
        // Logic 1 is the plain, not inverted, line, which matches the unchecked invert box.
        EXPECT_EQ(trig().PIOLineLogic[row], 1);
        EXPECT_EQ(text(row, Interval), "");
    }
    // The port cell spans the eight rows of its port, starting at that port's first row.
    EXPECT_EQ(grid()->rowSpan(9, 0), 8);
    EXPECT_FALSE(table().PIOActive);
}

// A word wider than its cell is elided as the view draws it ("Directi…"): every word of every
// header caption lies within its column at the widths the view lays text out at, in both
// languages.
TEST_F(GpioPageTest, HeaderCaptionsAreDrawnWhole)
{
    for (const char *language : {"english", "deutsch"}) {
        SCOPED_TRACE(language);
        globals().Language = QString::fromLatin1(language);
        languageLayer().SetLanguageCaptions();
        QTableWidget *g = grid();
        // The margin allows for the focus frame on both sides plus one pixel each way. For
        // example, a frame margin of 2 gives 2 × 3 + 1 = 7.
        const int margin =
            2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
        for (int col = 0; col < g->columnCount(); ++col) {
            const QString caption = text(0, col);
            QTextLayout layout(caption, g->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            const qreal width = g->columnWidth(col) - margin;
            layout.beginLayout();
            // With word wrap, a laid-out line is wider than the column only when a single word
            // cannot be broken, which is the word the view would elide.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                EXPECT_LE(line.naturalTextWidth(), width) << caption.toStdString();
            }
            layout.endLayout();
        }
    }
    // English is restored so later tests see English captions.
    globals().Language = QStringLiteral("english");
    languageLayer().SetLanguageCaptions();
}

TEST_F(GpioPageTest, APickedDirectionSetsTheWholePortAndTheDeviceAtOnce)
{
    clickOn();
    ASSERT_TRUE(table().PIOActive);
    // Row 12 is in port 2, so rows 9 to 16 all change, and the chip's lines switch at once.
    pick(12, Direction, "OUT");
    for (int row = 9; row <= 16; ++row)
        EXPECT_EQ(text(row, Direction), "OUT") << row;
    EXPECT_EQ(text(8, Direction), "OFF");
    EXPECT_TRUE(sim().isOutput(9));
    EXPECT_TRUE(sim().isOutput(16));
    // After the pick, the current cell moves to the Invert column of the same row.
    EXPECT_EQ(grid()->currentRow(), 12);
    EXPECT_EQ(grid()->currentColumn(), Invert);
    // Port 3 keeps its direction in two keys, a low and a high half; a pick in row 20 sets both.
    pick(20, Direction, "IN");
    EXPECT_EQ(settingsStore().text(SettingKey::Port3LDirection), "IN");
    EXPECT_EQ(settingsStore().text(SettingKey::Port3HDirection), "IN");
    EXPECT_TRUE(sim().isInput(24));
}

TEST_F(GpioPageTest, CellsTakeOnlyTheEditsTheirRowAllows)
{
    struct Case
    {
        const char *direction;
        int col;
        bool editable;
    };
    // OFF rows take only a direction, IN rows also a function, and OUT rows also interval and
    // duration. The status column never takes an edit.
    const Case cases[] = {
        {"OFF", Function, false}, {"IN", Function, true},  {"IN", Interval, false},
        {"IN", Duration, false},  {"OUT", Interval, true}, {"OUT", Duration, true},
        {"OUT", Status, false},   {"OFF", Direction, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " column " + std::to_string(c.col));
        // Row 3 belongs to port 1. The direction is set straight in the store, and the grid is
        // expected to follow it.
        settingsStore().setText(SettingKey::Port1Direction, c.direction);
        QComboBox *list = openPick(3, c.col);
        EXPECT_EQ(list != nullptr, c.editable);
        if (list) {
            // Escape closes the list without taking an item, then the same flush as in pick
            // removes it.
            QTest::keyClick(list, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(GpioPageTest, PicksSetTheLineTableAndKeepTheRest)
{
    settingsStore().setText(SettingKey::Port2Direction, "OUT");
    pick(10, Function, "PLAY/STOP Channel 7");
    EXPECT_EQ(trig().LineFunctionNo[10], 7);
    // Channel 7 is overview row 6, zero-based, and the line number is shown right-aligned as "
    // 10".
    EXPECT_EQ(views.cells.value({6, OverviewColGPOLine}), " 10");
    // Durations are picked in seconds and kept in milliseconds: " 3" becomes 3000.
    pick(10, Duration, " 3");
    EXPECT_EQ(trig().GPODuration[10], 3000);
    EXPECT_EQ(text(10, Duration), " 3");
    pick(10, Interval, "500");
    EXPECT_EQ(trig().GPOInterval[10], 500);
    // "Hold" is stored as interval 0, which means no blinking.
    pick(11, Interval, "Hold");
    EXPECT_EQ(trig().GPOInterval[11], 0);
    EXPECT_EQ(grid()->currentColumn(), Invert);

    // Turned into an input: the number and the timing stay, so does the output text.
    pick(10, Direction, "IN");
    // Turning the line into an input keeps its function number and timing.
    EXPECT_EQ(trig().LineFunctionNo[10], 7);
    EXPECT_EQ(trig().GPODuration[10], 3000);
    EXPECT_EQ(text(10, Function), "PLAY/STOP Channel 7");
    EXPECT_EQ(views.cells.value({6, OverviewColGPILine}), "");
    // Picking a function also stores its text under the line's own key.
    pick(10, Function, "Select next sound");
    EXPECT_EQ(trig().LineFunctionNo[10], 44);
    EXPECT_EQ(settingsStore().text(gpioLineKey(GpioStem::LineFunctionText, 10)),
              "Select next sound");
}

TEST_F(GpioPageTest, InvertShowsAtOnceAndStatusCellsOnlyWhileShown)
{
    settingsStore().setText(SettingKey::Port1Direction, "OUT");
    settingsStore().setText(SettingKey::Port2Direction, "IN");
    clickOn();
    // Ticking the box sets logic 0 (inverted), and the chip shows the change at once.
    tickInvert(2);
    EXPECT_EQ(trig().PIOLineLogic[2], 0);
    // An inverted line at rest sits at a set bit, which the status column shows as "Closed".
    EXPECT_TRUE(sim().output(2));              // the off level of an inverted line
    EXPECT_EQ(text(2, Status), "Closed");
    tickInvert(2);
    EXPECT_FALSE(sim().output(2));
    EXPECT_EQ(text(2, Status), "Open");

    press(9);
    tick();
    EXPECT_EQ(text(9, Status), "Closed");
    // While the page is hidden, polling leaves the status cells untouched.
    options->hide();
    press(9, false);
    tick();
    EXPECT_EQ(text(9, Status), "Closed");      // left as last written
}

TEST_F(GpioPageTest, APortTurnedToOutputOnThePageStartsFromItsLinesStates)
{
    settingsStore().setText(SettingKey::Port2Direction, "IN");
    trig().LineFunctionNo[9] = 5;
    trig().PIOLineLogic[12] = 0;
    clickOn();
    for (int line = 9; line <= 16; ++line)
        press(line);
    tick();
    // With every port 2 line pressed, the last byte read is all ones.
    ASSERT_EQ(table().PortImage[2], 0xFF);
    table().GPOActive[9] = true;
    pick(9, Direction, "OUT");
    tick();
    // Line 9 on, line 12 inverted and off; not the byte last read.
    EXPECT_EQ(sim().outputByte(2), 0b0000'1001);
}

TEST_F(GpioPageTest, OnWithoutAModuleFallsBackToOff)
{
    // An empty chip name leaves no module to open.
    settingsStore().setText(SettingKey::GPIOChip, "");
    clickOn();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, "No USB GPI/O device detected!");
    // The refusal puts the option back to off.
    EXPECT_TRUE(control<QRadioButton>("optActivatePIO_1")->isChecked());
    EXPECT_FALSE(table().PIOActive);
}

TEST_F(GpioPageTest, WhatThePageSetsIsSavedAndLoadedAgain)
{
    settingsStore().setText(SettingKey::Port1Direction, "OUT");
    pick(7, Function, "X-Keys F2");
    pick(7, Duration, " 15");
    pick(7, Interval, "250");
    tickInvert(7);
    // The second configuration option is chosen, and the chip name is typed into its field.
    clickOption("optPIOConfiguration_1");
    QLineEdit *chip = control<QLineEdit>("txtGPIOChip");
    chip->setFocus();
    chip->selectAll();
    QTest::keyClicks(chip, "gpiochip3");
    QTest::keyClick(chip, Qt::Key_Return);
    // cmdSave_Click reports whether saving succeeded; the reload below is only meaningful after a
    // save.
    ASSERT_TRUE(options->cmdSave_Click());

    // Globals and the store are reset to defaults, then everything is read back from the saved
    // settings.
    resetGlobals();
    settingsStore().resetToDefaults();
    settingsStore().LoadRegistrySettings();
    // "X-Keys F2" is stored as function 34, and " 15" seconds as 15000 ms.
    EXPECT_EQ(trig().LineFunctionNo[7], 34);
    EXPECT_EQ(trig().GPODuration[7], 15000);
    EXPECT_EQ(trig().GPOInterval[7], 250);
    EXPECT_EQ(trig().PIOLineLogic[7], 0);
    EXPECT_EQ(text(7, Function), "X-Keys F2");
    EXPECT_EQ(text(7, Duration), " 15");
    EXPECT_EQ(grid()->item(7, Invert)->checkState(), Qt::Checked);
    EXPECT_TRUE(control<QRadioButton>("optPIOConfiguration_1")->isChecked());
    EXPECT_EQ(settingsStore().text(SettingKey::GPIOChip), "gpiochip3");
    EXPECT_EQ(chip->text(), "gpiochip3");
}
