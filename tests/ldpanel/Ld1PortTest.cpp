/*
 * Exercises DM500OpenPort and DM500ClosePort of an ld1::Panel wired to a RecordingPort, whose
 * failure kind, error text and clear-to-send line each test sets before opening. A good open must
 * send only the brightness and reset the screen, bank and cursor state. A missing, busy or silent
 * port must show one critical message naming the port and clear the enabled setting, while other
 * failures report the system's reason and leave it set. The last test repeats the open over a real
 * port on a pseudo-terminal, and messages are checked in English and German.
 */
#include "Ld1Fixture.h"

#include "language/LanguageLayer.h"
#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

// Opening the panel's port over a port double: the start state on success, the messages and
// the switched-off panel when it cannot be used.
class Ld1Port : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The enabled flag starts set so each failure test can see whether opening clears it.
        resetGlobals();
        settingsStore().resetToDefaults();
        globals().Language = "english";
        languageLayer().loadTranslation(QStringLiteral("english"));
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        panel.setPort(&port);
    }

    // Tests switch to German, so English is loaded again afterwards.
    void TearDown() override { languageLayer().loadTranslation(QStringLiteral("english")); }

    ui::ScriptedUi ui;
    RecordingPort port;
    ld1::Panel panel;
};

TEST_F(Ld1Port, AnsweringPanelGetsItsBrightnessAndTheStartStateOfTheLayout)
{
    struct Case
    {
        int layout, brightnessIndex;
        int lastVisible, markCol;
        const char *sent;
    };
    // Each case is layout index, brightness index, last visible channel, mark column and the
    // single write expected; the byte sent is the brightness index plus one, e.g. index 3 gives
    // 1f5804.
    for (const Case c : {Case{5, 0, 32, 2, "1f5801"}, {0, 3, 4, 3, "1f5804"},
                         {3, 1, 8, 3, "1f5802"}, {4, 2, 16, 3, "1f5803"}}) {
        // Closed and emptied so each open starts on a closed port with no earlier writes.
        port.close();
        port.writes.clear();
        settingsStore().setNumber(SettingKey::DM500Size, c.layout + 1);
        settingsStore().setNumber(SettingKey::DM500Brightness, c.brightnessIndex);
        // Stale screen, bank and cursor values that a good open must replace.
        globals().DM500Screen = 6;
        panel.DM500FirstChannel = 8;
        panel.DM500OldCursorRow = panel.DM500OldCursorCol = 4;
        panel.DM500OpenPort();
        ASSERT_TRUE(port.isOpen());
        EXPECT_EQ(port.writes, QByteArrayList{QByteArray::fromHex(c.sent)});
        EXPECT_EQ(globals().DM500Screen, 1);
        EXPECT_EQ(panel.DM500FirstChannel, 0);
        EXPECT_EQ(panel.DM500FirstVisibleChannel, 1);
        EXPECT_EQ(panel.DM500LastVisibleChannel, c.lastVisible);
        // The mark sits in row 1, at column 2 in the 32-channel layout and column 3 in the others.
        EXPECT_EQ(std::pair(panel.DM500CursorCol, panel.DM500CursorRow), std::pair(c.markCol, 1));
        EXPECT_EQ(std::pair(panel.DM500OldCursorCol, panel.DM500OldCursorRow), std::pair(0, 0));
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(settingsStore().flag(SettingKey::DM500Enabled));

    // Closing twice shows nothing and does nothing more.
    panel.DM500ClosePort();
    panel.DM500ClosePort();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Ld1Port, ASilentPanelIsToldWithThePortsNameAndSwitchedOffKeepingTheState)
{
    for (const char *language : {"english", "deutsch"}) {
        globals().Language = language;
        languageLayer().loadTranslation(QLatin1String(language));
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        ui.messages.clear();
        // With clear-to-send low the panel counts as absent: the port does not stay open and
        // nothing is written.
        port.cts = false;
        globals().DM500Screen = 6;
        panel.DM500FirstChannel = 8;
        panel.DM500OpenPort();
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(port.writes.isEmpty());
        ASSERT_EQ(ui.messages.size(), 1u);
        const bool english = QLatin1String(language) == QLatin1String("english");
        EXPECT_EQ(ui.messages[0].text,
                  (english ? QStringLiteral("No Display connected at COM port ")
                           : QStringLiteral("Kein Display angeschlossen an COM Port "))
                      + port.opened);
        EXPECT_EQ(ui.messages[0].title, english ? QStringLiteral("LD-1 Display COM Port Error")
                                                : QStringLiteral("LD-1 Display COM Port Fehler"));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_FALSE(settingsStore().flag(SettingKey::DM500Enabled));
        // Unlike a good open, a failed one keeps the screen and first channel as they were.
        EXPECT_EQ(globals().DM500Screen, 6);
        EXPECT_EQ(panel.DM500FirstChannel, 8);
    }

    // With the port closed the banner and the display mode send nothing.
    panel.DM500InitDisplayMode();
    panel.DM500ShowStartBanner();
    EXPECT_TRUE(port.writes.isEmpty());
}

TEST_F(Ld1Port, AnyOtherFailureGoesToTheErrorReportWithTheSystemsReasonAndKeepsTheBox)
{
    for (const auto failure : {serial::OpenFailure::NoPermission, serial::OpenFailure::Other}) {
        ui.messages.clear();
        // The system's reason is the port's error text; the message must also carry the name
        // DM500OpenPort and not the busy-port wording.
        port.openError = QStringLiteral("Permission denied");
        port.failure = failure;
        panel.DM500OpenPort();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("Permission denied")));
        EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("DM500OpenPort")));
        EXPECT_FALSE(ui.messages[0].text.contains(QStringLiteral("in use")));
        // These failures leave the enabled setting on, unlike a missing, busy or silent port.
        EXPECT_TRUE(settingsStore().flag(SettingKey::DM500Enabled));
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(Ld1Port, AMissingOrBusyPortIsToldByNameAndThePanelSwitchedOff)
{
    // The setting's plain name is what the port is opened with and what the messages quote.
    settingsStore().setText(SettingKey::DM500ComPort, QStringLiteral("ttyUSB3"));
    struct Case
    {
        serial::OpenFailure failure;
        const char *language;
        QString text;
    };
    const Case cases[] = {
        {serial::OpenFailure::NotFound, "english", "COM Port ttyUSB3 does not exist"},
        {serial::OpenFailure::NotFound, "deutsch", "COM Port ttyUSB3 ist nicht vorhanden"},
        {serial::OpenFailure::Busy, "english", "COM Port ttyUSB3 is already in use"},
        {serial::OpenFailure::Busy, "deutsch", "COM Port ttyUSB3 ist bereits belegt"},
    };
    for (const Case &c : cases) {
        globals().Language = c.language;
        languageLayer().loadTranslation(QLatin1String(c.language));
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        ui.messages.clear();
        port.openError = QStringLiteral("refused");
        port.failure = c.failure;
        // Screen 3 is checked after the failure to show it is left alone.
        globals().DM500Screen = 3;
        panel.DM500OpenPort();
        EXPECT_EQ(port.opened, QStringLiteral("ttyUSB3"));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_FALSE(settingsStore().flag(SettingKey::DM500Enabled));
        EXPECT_EQ(globals().DM500Screen, 3);
    }
}

TEST_F(Ld1Port, TheSettingsPortOpensAsTheRealPortAndANodeThatIsNotThereIsMissing)
{
    // The chooser's setting names a pseudo-terminal: the panel opens it and sets its brightness.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::unique_ptr<serial::Port> real = serial::makePort();
    // The real port replaces the fixture's recording port for this test.
    panel.setPort(real.get());
    settingsStore().setText(SettingKey::DM500ComPort, pty.slavePath());
    settingsStore().setNumber(SettingKey::DM500Brightness, 3);
    panel.DM500OpenPort();
    ASSERT_TRUE(real->isOpen());
    // The panel paces us with clear-to-send; request-to-send is raised for it.
    EXPECT_EQ(real->handshake(), serial::Handshake::RtsCts);
    EXPECT_TRUE(real->requestToSend());
    // Brightness index 3 arrives at the far end of the pty as 1f5804.
    EXPECT_EQ(pty.read(), QByteArray::fromHex("1f5804"));
    panel.DM500ClosePort();
    EXPECT_FALSE(real->isOpen());

    // A path that does not exist makes the real port fail as not found, and the message quotes the
    // path itself.
    settingsStore().setText(SettingKey::DM500ComPort, QStringLiteral("/dev/ld1-not-there"));
    panel.DM500OpenPort();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("COM Port /dev/ld1-not-there does not exist"));
    EXPECT_FALSE(settingsStore().flag(SettingKey::DM500Enabled));
    // Detached because real is destroyed when the test body ends, before the fixture's panel.
    panel.setPort(nullptr);
}
