/*
 * Drives the LD-1 page of the Options dialog through its widgets and checks what reaches a
 * simulated panel. The fixture opens a pseudo-terminal pair, attaches a serial port object to the
 * installed display panel and points the COM port setting at the pty's slave side, so ticking the
 * enable box opens that terminal. The simulator reads the far end through sent() and silent().
 * Controls are found by object name and clicked near their indicator, and the settings store is
 * then checked alongside the simulator's screen, mode and brightness. ScriptedUi records message
 * boxes so tests can assert on their text and title without a dialog blocking.
 */
#include "Ld1Fixture.h"

#include "ldpanel/DisplayPanel.h"
#include "ldpanel/ld1/Ld1Layout.h"

#include "core/Options.h"
#include "language/LanguageLayer.h"
#include "platform/hid/Hid.h"
#include "platform/ui/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

// The LD-1 page of the Options dialog, driven through its controls, with the panel on a
// pseudo-terminal and the simulator at the far end.
class Ld1Page : public ::testing::Test
{
protected:
    // Globals, channel model and settings are reset before the language is set, so each test
    // starts from defaults with English captions and messages.
    void SetUp() override
    {
        resetGlobals();
        resetChannelModel();
        settingsStore().resetToDefaults();
        globals().Language = QStringLiteral("english");
        languageLayer().loadTranslation(QStringLiteral("english"));
        ASSERT_TRUE(pty.ok());
        port = serial::makePort();
        display = installDisplayPanel(std::make_unique<hid::ScriptedDevice>());
        display->DM500AttachPort(port.get());
        // Pointing the COM port setting at the pty's slave is what makes the enable box open this
        // terminal.
        settingsStore().setText(SettingKey::DM500ComPort, pty.slavePath());
        options = optionsDialog();
        options->show();
        // All option frames are hidden and only the LD-1 frame is made visible, so this page is
        // the one on screen.
        options->HideAllOptionFrames();
        options->frmOptionsDisplayLD1->setVisible(true);
    }
    void TearDown() override
    {
        // The dialog is unloaded first, then the port is detached before the panel is uninstalled
        // and the port object freed, so the panel no longer refers to the port when port.reset()
        // destroys it.
        unloadOptions();
        display->DM500AttachPort(nullptr);
        installDisplayPanel(nullptr);
        port.reset();
    }
    template <typename T>
    T *control(const QString &name)
    {
        // EXPECT rather than ASSERT: a missing widget records a failure naming it and returns
        // null, which click() checks for before use.
        T *widget = options->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // A click where the operator clicks: on the box or button in front of the caption.
    void click(const QString &name)
    {
        auto *button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        // x = 6 lands on the check box or radio indicator left of the caption and y is the
        // vertical middle, e.g. (6, 10) for a 20-pixel-high button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    bool checked(const QString &name) { return control<QAbstractButton>(name)->isChecked(); }
    // Pumps what the panel wrote to the pty into the simulator, waiting waitMs, and returns those
    // bytes; tests also call it just to drain earlier output before the next check.
    QByteArray sent(int waitMs = 200) { return sim.pump(pty, waitMs); }
    // A 50 ms pump that yields no bytes counts as the panel having been sent nothing.
    bool silent() { return sim.pump(pty, 50).isEmpty(); }
    // Cells that hold the selection mark.
    int marks() const
    {
        int count = 0;
        // Scans the eight panel rows and counts every '>' so a test can assert exactly one
        // selection mark.
        for (int row = 1; row <= 8; ++row)
            count += int(sim.rowText(row).count(QLatin1Char('>')));
        return count;
    }
    void switchOn()
    {
        // The click opens the port named by the setting; sent() collects the start screen before
        // the open state is checked.
        click(QStringLiteral("chkDM500Enabled"));
        sent();
        ASSERT_TRUE(port->isOpen());
    }

    TempConfig config;
    // Records message boxes in place of showing them; tests read answers.messages for text and
    // title.
    ui::ScriptedUi answers;
    PtyPair pty;
    std::unique_ptr<serial::Port> port;
    // Reads the bytes from the pty's far end into rows, mode, brightness and errors.
    Ld1Simulator sim;
    DisplayPanel *display = nullptr;
    Options *options = nullptr;
};

TEST_F(Ld1Page, EnableShowsTheMainScreenAndClearingLeavesTheBanner)
{
    settingsStore().setNumber(SettingKey::DM500Size, 3);   // 8 channels
    // Brightness is stored as the combo index, so index 1 reaches the panel as level 2, checked
    // below.
    settingsStore().setNumber(SettingKey::DM500Brightness, 1);
    switchOn();
    EXPECT_TRUE(checked(QStringLiteral("chkDM500Enabled")));
    // Opening moves to screen 1, with channel 1's number in the first cells and a single mark.
    EXPECT_EQ(globals().DM500Screen, 1);
    EXPECT_EQ(sim.mode(), Ld1Simulator::Mode::Standard);
    EXPECT_EQ(sim.brightness(), 2);
    EXPECT_EQ(sim.text(1, 1, 2), QStringLiteral(" 1"));
    EXPECT_EQ(marks(), 1);
    EXPECT_TRUE(answers.messages.empty());

    // A second click switches off: the port closes, the stored flag clears and the start banner is
    // left on row 4.
    click(QStringLiteral("chkDM500Enabled"));
    sent();
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(settingsStore().flag(SettingKey::DM500Enabled));
    EXPECT_TRUE(sim.rowText(4).contains(QStringLiteral("Lumora Display LD-1")));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Page, EnablingAPortThatCannotBeUsedTellsWhyAndClearsTheBox)
{
    // The recording port is attached for this test so opening can be made to fail on demand.
    RecordingPort recording;
    display->DM500AttachPort(&recording);
    settingsStore().setText(SettingKey::DM500ComPort, QStringLiteral("ttyUSB7"));
    struct Case
    {
        serial::OpenFailure failure;
        bool cts;
        const char *text;
    };
    const Case cases[] = {
        {serial::OpenFailure::NotFound, true, "COM Port ttyUSB7 does not exist"},
        {serial::OpenFailure::Busy, true, "COM Port ttyUSB7 is already in use"},
        {serial::OpenFailure::None, false, "No Display connected at COM port ttyUSB7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        answers.messages.clear();
        recording.failure = c.failure;
        // Only the None case has an empty error; it fails instead on clear-to-send being low.
        recording.openError = c.failure == serial::OpenFailure::None ? QString()
                                                                      : QStringLiteral("no");
        recording.cts = c.cts;
        // Each click must end with exactly one message, the box unticked again and no byte
        // written.
        click(QStringLiteral("chkDM500Enabled"));
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].text, QLatin1String(c.text));
        EXPECT_EQ(answers.messages[0].title, QStringLiteral("LD-1 Display COM Port Error"));
        EXPECT_FALSE(checked(QStringLiteral("chkDM500Enabled")));
        EXPECT_FALSE(recording.isOpen());
        EXPECT_TRUE(recording.writes.isEmpty());
    }
    // The fixture's port is attached again before the local recording port goes out of scope, so
    // TearDown detaches the port it attached.
    display->DM500AttachPort(port.get());
}

TEST_F(Ld1Page, EveryLayoutButtonRedrawsThePanelInItsLayout)
{
    switchOn();
    for (int layout = 0; layout < ld1::kLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        // The first channel is set off zero before each click to show that a layout change returns
        // to the first bank.
        display->ld1().DM500FirstChannel = 4;
        click(QStringLiteral("optDM500Size_%1").arg(layout));
        sent();
        // Buttons are numbered from 0 but the stored size from 1, e.g. optDM500Size_2 stores 3.
        EXPECT_EQ(settingsStore().number(SettingKey::DM500Size), layout + 1);
        EXPECT_EQ(display->ld1().DM500FirstChannel, 0);
        // Only the plain four-channel layout has the panel's large display mode.
        EXPECT_EQ(sim.mode(), layout == 0 ? Ld1Simulator::Mode::FourChannel
                                          : Ld1Simulator::Mode::Standard);
        EXPECT_EQ(marks(), 1);
    }
    // Set by the store (the loader, another window), a layout redraws nothing.
    settingsStore().setNumber(SettingKey::DM500Size, 3);
    EXPECT_TRUE(silent());
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(Ld1Page, TheTimeFormatRedrawsOnlyTheMainScreen)
{
    settingsStore().setNumber(SettingKey::DM500Size, 3);   // 8 channels with times
    switchOn();
    // Button 1 is the hours format: the hours width becomes 3 and the eight-character time field
    // the simulator reads at (35, 1) shows --:--:--.
    click(QStringLiteral("optDM500TimeFormat_1"));
    EXPECT_FALSE(sent().isEmpty());
    EXPECT_EQ(display->DM500HoursWidth(), 3);
    EXPECT_EQ(sim.text(35, 1, 8), QStringLiteral("--:--:--"));

    // On screen 6 a format click still changes the width and the store (button 0 stores 1) but
    // sends nothing, since only the main screen is redrawn.
    globals().DM500Screen = 6;
    click(QStringLiteral("optDM500TimeFormat_0"));
    EXPECT_TRUE(silent());
    EXPECT_EQ(display->DM500HoursWidth(), 0);
    EXPECT_EQ(settingsStore().number(SettingKey::DM500TimeFormat), 1);
}

TEST_F(Ld1Page, BrightnessActsOnEveryChangeButSendsOnlyToAPanelThatIsOn)
{
    auto *brightness = control<QComboBox>(QStringLiteral("cmbDM500Brightness"));
    ASSERT_NE(brightness, nullptr);
    // Off: the level is only kept for the next open.
    brightness->setCurrentIndex(2);
    EXPECT_TRUE(silent());
    // The combo index is stored as is, unlike the layout buttons' one-based value.
    EXPECT_EQ(settingsStore().number(SettingKey::DM500Brightness), 2);

    switchOn();
    // The kept index 2 is sent at open as level 3.
    EXPECT_EQ(sim.brightness(), 3);
    brightness->setCurrentIndex(0);
    // Index 0 goes out at once as level 1 while the panel is on.
    EXPECT_EQ(sent(), QByteArray("\x1F\x58\x01", 3));

    // The settings load: the brightness acts, the layout, time format and enable box do not.
    SettingsStore &store = settingsStore();
    // The values to be loaded are written to persistent storage first, then other values are put
    // in memory so the load has something to change.
    store.setNumber(SettingKey::DM500Brightness, 3);
    store.setNumber(SettingKey::DM500Size, 6);
    store.setNumber(SettingKey::DM500TimeFormat, 2);
    for (const SettingKey key : {SettingKey::DM500Enabled, SettingKey::DM500ComPort,
                                 SettingKey::DM500Brightness, SettingKey::DM500Size,
                                 SettingKey::DM500TimeFormat})
        ASSERT_TRUE(store.writeKey(key));
    store.setNumber(SettingKey::DM500Brightness, 1);
    store.setNumber(SettingKey::DM500Size, 3);
    store.setNumber(SettingKey::DM500TimeFormat, 1);
    // Drains the level sent by setting brightness 1 on an open panel, so the next sent() holds
    // only what the load sends.
    sent();
    store.LoadRegistrySettings();
    // The load sends just the brightness of stored index 3; size 6 checks button 5 and format 2
    // checks button 1, with no redraw.
    EXPECT_EQ(sent(), QByteArray("\x1F\x58\x04", 3));
    EXPECT_EQ(brightness->currentIndex(), 3);
    EXPECT_TRUE(checked(QStringLiteral("optDM500Size_5")));
    EXPECT_TRUE(checked(QStringLiteral("optDM500TimeFormat_1")));
}

TEST_F(Ld1Page, CaptionsFollowTheLanguage)
{
    struct Row
    {
        const char *name;
        const char *english;
        const char *german;
    };
    const Row rows[] = {
        {"chkDM500Enabled", "Enable Display", "Display aktivieren"},
        {"chkDM500Progressbar", "Show Progressbar", "Fortschrittsbalken anzeigen"},
        {"chkDM500ShowCountdown", "Show Countdown", "Countdown anzeigen"},
        {"chkDM500SafetyMode", "Safety Mode", "Sicherheitsmodus"},
        {"optDM500Size_0", "4 Channel Display", "4 Kanal Anzeige"},
        {"optDM500Size_1", "4 Channel Display (with Options)", "4 Kanal Anzeige (mit Options)"},
        {"optDM500Size_2", "8 Channel Display", "8 Kanal Anzeige"},
        {"optDM500Size_3", "8 Channel Display (with Preset List)",
         "8 Kanal Anzeige (mit Preset Liste)"},
        {"optDM500Size_4", "16 Channel Display", "16 Kanal Anzeige"},
        {"optDM500Size_5", "32 Channel Display", "32 Kanal Anzeige"},
        {"optDM500TimeFormat_0", "Minutes : Seconds", "Minuten : Sekunden"},
        {"optDM500TimeFormat_1", "Hours : Minutes : Seconds", "Stunden : Minuten : Sekunden"},
    };
    const Row frames[] = {
        {"frmDM500DisplayStyle", "Display Style", "Display Darstellung"},
        {"frmDM500TimeFormat", "Time Format", "Zeit Format"},
    };
    // German is checked first and English last, so the page ends in English.
    for (const char *language : {"deutsch", "english"}) {
        globals().Language = QLatin1String(language);
        languageLayer().SetLanguageCaptions();
        const bool german = QLatin1String(language) == QLatin1String("deutsch");
        for (const Row &r : rows) {
            EXPECT_EQ(control<QAbstractButton>(QLatin1String(r.name))->text(),
                      QString::fromUtf8(german ? r.german : r.english));
        }
        for (const Row &r : frames) {
            EXPECT_EQ(control<QGroupBox>(QLatin1String(r.name))->title(),
                      QString::fromUtf8(german ? r.german : r.english));
        }
        // The COM port label is the same in both languages.
        EXPECT_EQ(control<QLabel>(QStringLiteral("lblDM500Comport"))->text(),
                  QStringLiteral("Com Port:"));
        EXPECT_EQ(control<QLabel>(QStringLiteral("lblDM500Brightness"))->text(),
                  german ? QStringLiteral("Display Helligkeit:")
                         : QStringLiteral("Display Brightness:"));
    }
}
