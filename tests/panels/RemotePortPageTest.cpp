/*
 * Drives the remote serial port page of the Options dialog through its real widgets and checks
 * what the page writes to the settings store, along with the port helpers it relies on. The
 * fixture resets globals and settings, registers the page, loads stored settings, then shows the
 * dialog with only this page's frame visible. Tests then type, click and pick as an operator
 * would. restart() saves through the dialog and reloads the store from defaults, so any value
 * checked afterwards must have been written to the private settings file.
 */
#include "panels/RemotePortPage.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/serial/PortChooser.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using K = SettingKey;

// The table fixes how a stored text maps to a port when two ports are listed. 1 and 2 pick them in
// list order, and 3 and 4 give an empty port. A padded name is trimmed, while a path, 5 or an
// empty text comes back as stored.
TEST(PortChooser, AStoredNumberPicksTheNthListedPortAndANameOrPathStaysAsStored)
{
    const QList<serial::PortInfo> listed{{"ttyS0", "16550A"}, {"ttyUSB0", "FT232R"}};
    const struct
    {
        const char *stored;
        const char *port;
    } cases[] = {
        {"1", "ttyS0"},
        {"2", "ttyUSB0"},
        {"3", ""},
        {"4", ""},
        {" ttyACM1 ", "ttyACM1"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"5", "5"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serial::portFromSetting(c.stored, listed), c.port) << c.stored;
}

// Family ranks ttyS, ttyUSB and ttyACM as 0, 1 and 2, and any other name ranks -1. Since -1 is
// below the starting 0, a foreign name fails the ordering check just as an out-of-order family
// does.
TEST(PortChooser, ListsOnlyTheSerialFamiliesBuiltInFirstEachWithItsDescription)
{
    const QList<serial::PortInfo> ports = serial::listedPorts();
    int lastFamily = 0;
    for (const serial::PortInfo &p : ports) {
        const int family = p.name.startsWith("ttyS")     ? 0
                           : p.name.startsWith("ttyUSB") ? 1
                           : p.name.startsWith("ttyACM") ? 2
                                                         : -1;
        EXPECT_GE(family, lastFamily) << p.name.toStdString();
        lastFamily = family;
    }
    // The chooser must hold the listed ports in the same order, each with its description as the
    // item's tooltip.
    serial::PortChooser chooser;
    ASSERT_EQ(chooser.count(), ports.size());
    for (int i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(chooser.itemText(i), ports[i].name);
        EXPECT_EQ(chooser.itemData(i, Qt::ToolTipRole).toString(), ports[i].description);
    }
}

// The page on the Options dialog, with a private settings file.
class RemotePortPage : public ::testing::Test
{
protected:
    // Order matters here. The page is added before settings load, so its values come from the
    // store. Every other option frame is hidden, so only this page is shown while keys and clicks
    // reach it.
    void SetUp() override
    {
        resetGlobals();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        addRemotePortPage();
        settingsStore().LoadRegistrySettings();
        options = optionsDialog();
        options->show();
        options->HideAllOptionFrames();
        options->frmOptionsRS232Remote->setVisible(true);
    }
    void TearDown() override { unloadOptions(); }

    template <typename T>
    T *control(const char *name)
    {
        // A missing control is recorded as a test failure, but null is still returned to the
        // caller.
        T *c = options->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *name)
    {
        auto *box = control<QCheckBox>(name);
        // Clicks six pixels from the left edge at mid-height, instead of at the box's centre.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Picks an item of a list as the operator does: open it, walk to the item, Enter.
    void pick(const char *name, int index)
    {
        auto *list = control<QComboBox>(name);
        // With focus on the list, Home selects item 0 and each Down moves one item on, so
        // pick(name, 3) ends on index 3.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    // The settings written by the dialog's close, read back as the next start reads them.
    void restart()
    {
        // The save must succeed. Wiping the store to defaults before reloading proves that the
        // values read next come from the saved file, not from memory.
        ASSERT_TRUE(options->cmdSave_Click());
        settingsStore().resetToDefaults();
        settingsStore().LoadRegistrySettings();
    }

    // Gives each test its own settings file, removed with the fixture.
    TempConfig config;
    ui::ScriptedUi answers;
    Options *options = nullptr;
};

TEST_F(RemotePortPage, ATypedDevicePathIsTheStoredPortAndSurvivesARestart)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto *chooser = control<serial::PortChooser>("cmbComPort");
    chooser->setFocus();
    // Selecting the existing text first makes the typed path replace it rather than append to it.
    chooser->lineEdit()->selectAll();
    QTest::keyClicks(chooser->lineEdit(), pty.slavePath());
    EXPECT_NE(settingsStore().text(K::ComPort), pty.slavePath()) << "only Enter takes it";
    QTest::keyClick(chooser->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(settingsStore().text(K::ComPort), pty.slavePath());

    restart();
    EXPECT_EQ(settingsStore().text(K::ComPort), pty.slavePath());
    EXPECT_EQ(chooser->port(), pty.slavePath());
    EXPECT_EQ(chooser->currentText(), pty.slavePath());
}

TEST_F(RemotePortPage, RemoteBaudRateAndAnswersArePickedOnThePageAndSurviveARestart)
{
    // Index 1 is the LR-1 mode, whose number is one more than its index, and it disables the user
    // mode group. Index 0 gives number 1 and enables the group again.
    pick("cmbComMode", 1);
    EXPECT_EQ(globals().ComMode, "LR-1");
    EXPECT_EQ(comModeNumber(), 2);
    EXPECT_FALSE(control<QGroupBox>("frmUserMode")->isEnabled());
    pick("cmbComMode", 0);
    EXPECT_EQ(comModeNumber(), 1);
    EXPECT_TRUE(control<QGroupBox>("frmUserMode")->isEnabled());

    // The fourth baud rate entry is stored as the text 57600.
    pick("cmbBaudRate", 3);
    EXPECT_EQ(settingsStore().text(K::BaudRate), "57600");

    // Acknowledge and echo exclude each other; both may be off.
    click("chkEchoCMD");
    // Echo was turned on first, so turning on acknowledge must turn echo off. The next two echo
    // clicks turn echo on (with acknowledge off) and then off, leaving both off.
    click("chkSendACK");
    EXPECT_TRUE(settingsStore().flag(K::SendACK));
    EXPECT_FALSE(settingsStore().flag(K::EchoCMD));
    EXPECT_FALSE(control<QCheckBox>("chkEchoCMD")->isChecked());
    click("chkEchoCMD");
    EXPECT_FALSE(control<QCheckBox>("chkSendACK")->isChecked());
    click("chkEchoCMD");
    EXPECT_FALSE(settingsStore().flag(K::SendACK) || settingsStore().flag(K::EchoCMD));
    // Acknowledge on and mode index 2 are the values the restart must bring back, along with the
    // baud rate.
    click("chkSendACK");
    pick("cmbComMode", 2);

    restart();
    EXPECT_EQ(control<QComboBox>("cmbComMode")->currentIndex(), 2);
    EXPECT_EQ(comModeNumber(), 3);
    EXPECT_EQ(control<QComboBox>("cmbBaudRate")->currentText(), "57600");
    EXPECT_TRUE(control<QCheckBox>("chkSendACK")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkEchoCMD")->isChecked());
    EXPECT_FALSE(control<QGroupBox>("frmUserMode")->isEnabled());
}

} // namespace
