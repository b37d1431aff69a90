/*
 * Drives the keypad frame of the Options dialog with real mouse clicks over a scripted HID device,
 * and checks what the operator sees and what the program state holds. Each fixture test resets
 * globals and settings to defaults. It then installs a fresh scripted device inside the display
 * panel, loads settings, builds the dialog and shows only the USB remote frame. Message boxes are
 * captured by the scripted UI, and the reports written to the device are read back for each
 * handle. A separate start-up test checks that a refused device node is reported in the
 * diagnostics window rather than in a box.
 */
#include "keypads/KeypadReader.h"
#include "ldpanel/DisplayPanel.h"

#include "core/Diagnostics.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/DisplayPanelSeam.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The keypad's frame on the Options dialog, over the scripted device.
class XKeysPage : public ::testing::Test
{
protected:
    // The scripted device is kept as a raw pointer before ownership moves into the display panel,
    // so tests can still add keypads and read written reports through it.
    void SetUp() override
    {
        resetGlobals();
        // Defaults are restored before the settings load, so values left by an earlier test in the
        // same process do not carry over.
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        auto scripted = std::make_unique<hid::ScriptedDevice>();
        device = scripted.get();
        panel = installDisplayPanel(std::move(scripted));
        settingsStore().LoadRegistrySettings();
        options = optionsDialog();
        options->show();
        // Every other options frame is hidden and only the USB remote one made visible, so the
        // page under test is the one shown.
        options->HideAllOptionFrames();
        options->frmOptionsUSBRemote->setVisible(true);
    }
    void TearDown() override
    {
        // The dialog is unloaded before the panel is cleared, the reverse of set-up; installing
        // nullptr releases the scripted device, after which the device pointer must not be used.
        unloadOptions();
        installDisplayPanel(nullptr);
    }
    template <typename T>
    T *control(const char *name) { return options->findChild<T *>(name); }
    // A click on the box's caption, where the operator clicks.
    void click(const char *name)
    {
        auto *box = control<QCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        // The point is fixed near the left end whatever the box's width: for a box 20 pixels high
        // the click lands at (6, 10).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Precondition: the name must match a checkbox on the dialog, since the found pointer is used
    // without a check here.
    bool checked(const char *name) { return control<QCheckBox>(name)->isChecked(); }

    // Members are destroyed in reverse order, so config outlives answers and reader.
    TempConfig config;
    ui::ScriptedUi answers;
    KeypadReader reader;   // as the program runs it
    hid::ScriptedDevice *device = nullptr;
    DisplayPanel *panel = nullptr;
    Options *options = nullptr;
};

// The info line still names the model after the refusal, showing that discovery worked and only
// opening failed.
TEST_F(XKeysPage, EnablingWithoutAKeypadOrWithARefusedNodeTellsWhyAndStaysOff)
{
    click("chkXKeysEnableDevice");
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, "No X-Keys USB Device found!");
    EXPECT_EQ(answers.messages[0].title, "X-Keys USB Device Error");
    EXPECT_EQ(answers.messages[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(checked("chkXKeysEnableDevice"));
    // The stored flag stays off as well as the box.
    EXPECT_FALSE(settingsStore().flag(SettingKey::XKeysDevice));

    const int handle = device->add(774);
    device->refusePermission(handle, QStringLiteral("/dev/hidraw3"));
    click("chkXKeysEnableDevice");
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(answers.messages[1].text,
              "Error while activating X-Keys USB device!\nNo permission for /dev/hidraw3: install "
              "packaging/udev/70-lumora-keypads.rules (see README) and plug the keypad in again.");
    EXPECT_EQ(control<QLineEdit>("txtXKeysDeviceInfo")->text(), "X-Keys 128 Device (96 Keys)");
    EXPECT_FALSE(checked("chkXKeysEnableDevice"));
    EXPECT_FALSE(globals().XKeysActive);
    EXPECT_FALSE(reader.xkeysReaderEnabled());
}

// The layout combo and its label are enabled only while reading; the stick-light box stays
// disabled for product 679.
TEST_F(XKeysPage, AProfessionalSwitchedOnAndOffWithItsKeyLayout)
{
    const int handle = device->add(679);
    auto *layout = control<QComboBox>("cmbXKeysLayout");
    EXPECT_FALSE(layout->isEnabled());
    click("chkXKeysEnableDevice");
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_TRUE(globals().XKeysActive);
    EXPECT_TRUE(reader.xkeysReaderEnabled());
    EXPECT_TRUE(device->isOpen(handle));
    EXPECT_TRUE(layout->isEnabled());
    EXPECT_TRUE(control<QLabel>("lblXKeysLayout")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chkXKeysStickLedsOn")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("txtXKeysDeviceInfo")->text(),
              "X-Keys Professional Device (58 Keys)");

    // Chosen by its text: "Vertical Groups" is expected as layout number 1 on the panel and stored
    // as text.
    layout->setCurrentIndex(layout->findText("Vertical Groups"));
    EXPECT_EQ(panel->keypad().XKeysLayoutNo, 1);
    EXPECT_EQ(settingsStore().text(SettingKey::XKeysLayout), "Vertical Groups");
    // The loader's change acts too.
    settingsStore().setText(SettingKey::XKeysLayout, "Standard");
    // Writing the setting directly reaches the panel too: "Standard" maps to 0.
    EXPECT_EQ(panel->keypad().XKeysLayoutNo, 0);

    // A second click stops the reader and closes the device handle.
    click("chkXKeysEnableDevice");
    EXPECT_FALSE(reader.xkeysReaderEnabled());
    EXPECT_FALSE(device->isOpen(handle));
    EXPECT_FALSE(globals().XKeysActive);
    // Set by code, the box does nothing; cleared while not reading, nothing happens either.
    settingsStore().setFlag(SettingKey::XKeysDevice, true);
    EXPECT_FALSE(reader.xkeysReaderEnabled());
    settingsStore().setFlag(SettingKey::XKeysDevice, false);
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(XKeysPage, StickLightBoxesExcludeEachOtherAndSendTheirReports)
{
    const int handle = device->add(693);
    click("chkXKeysEnableDevice");
    ASSERT_TRUE(control<QCheckBox>("chkXKeysStickLedsOn")->isEnabled());
    ASSERT_TRUE(checked("chkXKeysStickLedsOn"));   // both are on by default
    // The reports written while opening are taken as a baseline, so only the two reports sent by
    // the clicks are compared.
    const std::size_t opened = device->written(handle).size();

    click("chkXKeysStickLedsOn");   // off: every light off
    click("chkXKeysStickLedsOn");   // on: every light on, the play indicators off
    EXPECT_FALSE(checked("chkXKeysStickPlayLeds"));
    const auto &sent = device->written(handle);
    ASSERT_EQ(sent.size(), opened + 2);
    EXPECT_EQ(sent[opened], (std::vector<std::uint8_t>{2, 187, 0, 0, 0, 96, 192, 0}));
    EXPECT_EQ(sent[opened + 1], (std::vector<std::uint8_t>{2, 187, 0, 0, 0, 96, 255, 255}));
    // Both stick masks are expected at zero after the box is switched back on.
    EXPECT_EQ(panel->keypad().XKeysStickLedMask1, 0);
    EXPECT_EQ(panel->keypad().XKeysStickLedMask2, 0);

    click("chkXKeysStickPlayLeds");   // the play indicators take over; nothing is sent
    EXPECT_FALSE(checked("chkXKeysStickLedsOn"));
    // The count is still opened + 2, so the play box sent no report.
    EXPECT_EQ(device->written(handle).size(), opened + 2);
}

} // namespace

// Outside the fixture, so it builds its own config, UI capture and device, and calls find and open
// through the display panel seam the way start-up does.
TEST(XKeysStartUp, ARefusedNodeLeavesOneDiagnosticsLineAndNoBox)
{
    TempConfig config;
    ui::ScriptedUi answers;
    resetGlobals();
    // The diagnostics window lives as long as the program: in one process with other tests it
    // holds their lines (up to its cap), so the count starts from a window not yet made.
    unloadSystemWindow();
    auto scripted = std::make_unique<hid::ScriptedDevice>();
    const int handle = scripted->add(625);
    scripted->refusePermission(handle, QStringLiteral("/dev/hidraw5"));
    installDisplayPanel(std::move(scripted));
    // The found product id lands in the globals, which the next check reads.
    seams().displayPanel().XKeysFindDevice();
    EXPECT_EQ(globals().XKeysProductID, 625);
    // The diagnostics window exists afterwards although it was unloaded above, so the failed open
    // is what made it.
    EXPECT_EQ(seams().displayPanel().XKeysOpenDevice(), hid::kNoPermission);
    SystemWindow *system = loadedSystemWindow();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isVisible());
    ASSERT_EQ(system->lstDebug->count(), 1);
    EXPECT_TRUE(system->lstDebug->item(0)->text().contains(
        "No permission for /dev/hidraw5: install packaging/udev/70-lumora-keypads.rules"));
    EXPECT_TRUE(answers.messages.empty());
    // Torn down by hand, since no fixture does it here.
    unloadSystemWindow();
    installDisplayPanel(nullptr);
}
