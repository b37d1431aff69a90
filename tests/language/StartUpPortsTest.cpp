#include "ProgramFixture.h"

#include "support/panels/Ld1Simulator.h"

// The devices' ports as the program makes them at start: the settings load opens each on the
// port stored, and the panel on it shows the program's screens from the first byte.
TEST_F(ProgramTest, StartUpOpensTheDisplayPanelOnItsPortAndDrawsItsMainScreen)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    {
        QSettings stored(settingsFilePath(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("User/DM500Enabled"), QStringLiteral("1"));
        stored.setValue(QStringLiteral("User/DM500ComPort"), pty.slavePath());
    }
    start(QStringLiteral("english"));
    Ld1Simulator sim;
    ASSERT_FALSE(sim.pump(pty, 2000).isEmpty());
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
    // The banner first, then the main screen of the stored layout (no playlist loaded).
    EXPECT_TRUE(sim.received().contains("Lumora Display LD-1"));
    EXPECT_EQ(sim.text(1, 1, 4), QStringLiteral(" 1>?"));
    EXPECT_TRUE(settingsStore().flag(SettingKey::DM500Enabled));
}
