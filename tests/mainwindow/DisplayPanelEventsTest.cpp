#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "ldpanel/DisplayPanel.h"
#include "ldpanel/DisplayPanelPort.h"
#include "platform/hid/Hid.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/PlaylistCommands.h"
#include "support/panels/Ld1Simulator.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

// The main window with the LD-1 panel on its second port, a pseudo-terminal with the
// simulator at the far end: what the operator does in the window shows on the panel.
class DisplayPanelEvents : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        form.reset();   // the next window follows the show's changes after the panel, as at start
        panel = installDisplayPanel(std::make_unique<hid::ScriptedDevice>());
        form = std::make_unique<MainForm>();
        seams().install(form.get());
        // The panel's port, as the program makes it with its main window.
        port = std::make_unique<DisplayPanelPort>();
        auto *com2 = port->findChild<serial::Port *>(QStringLiteral("Com2"));
        ASSERT_TRUE(com2);
        ASSERT_EQ(com2->open(pty.slavePath(), QStringLiteral("19200,N,8,1")), QString());
        settingsStore().setFlag(SettingKey::DM500Enabled, true);
        globals().DM500Screen = 1;
        panel->DM500InitDisplayMode();
        panel->DM500DrawMainScreen();
        sent();
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        form.reset();
        port.reset();
        installDisplayPanel(nullptr);
        MainRoad::TearDown();
    }
    QByteArray sent(int waitMs = 200) { return sim.pump(pty, waitMs); }
    template<typename W>
    W *control(const char *name, int c)
    {
        return form->findChild<W *>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(c));
    }

    PtyPair pty;
    Ld1Simulator sim;
    DisplayPanel *panel = nullptr;
    std::unique_ptr<DisplayPanelPort> port;
    ui::ScriptedUi answers;
};

TEST_F(DisplayPanelEvents, SelectingAChannelMovesTheBankAndTheMark)
{
    // The stored layout: four channels with their mode lines.
    ASSERT_EQ(panel->ld1().layout(), 1);
    EXPECT_EQ(sim.text(1, 1, 4), QStringLiteral(" 1>?"));
    EXPECT_EQ(sim.text(4, 2, 36), QString("--- ").repeated(9));

    QTest::mouseClick(control<QGroupBox>("frmChannel", 10), Qt::LeftButton);
    sent();
    EXPECT_EQ(globals().CurrentChannel, 10);
    EXPECT_EQ(panel->ld1().DM500FirstChannel, 8);
    EXPECT_EQ(sim.text(1, 1, 2), QStringLiteral(" 9"));
    EXPECT_EQ(sim.text(1, 7, 2), QStringLiteral("12"));
    EXPECT_EQ(sim.text(3, 5, 1), QStringLiteral(">"));

    // Channel 12 is on show: only the mark moves.
    QTest::mouseClick(control<QGroupBox>("frmChannel", 11), Qt::LeftButton);
    const QByteArray bytes = sent();
    EXPECT_FALSE(bytes.contains('\x0c'));
    EXPECT_EQ(sim.text(3, 5, 1), QStringLiteral(" "));
    EXPECT_EQ(sim.text(3, 7, 1), QStringLiteral(">"));

    // A new playlist shows the first bank again.
    New_Playlist(true, true, true);
    sent();
    EXPECT_EQ(panel->ld1().DM500FirstChannel, 0);
    EXPECT_EQ(sim.text(1, 1, 2), QStringLiteral(" 1"));
    EXPECT_EQ(sim.text(1, 7, 2), QStringLiteral(" 4"));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(DisplayPanelEvents, APickedSoundShowsItsNameAndLength)
{
    // A sound picked in channel 3: its name and length.
    setRows(2, {sound(QStringLiteral("Rain.wav"), 3 * kRate)});
    clickRow(2, 0);
    sent();
    ASSERT_TRUE(channelModel().ChannelLoaded[2]);
    EXPECT_EQ(sim.text(4, 5, 6), QStringLiteral("Rain  "));
    EXPECT_EQ(sim.text(38, 5, 5), QStringLiteral("00:03"));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(DisplayPanelEvents, TheSoundSelectionFollowsPicksAndRemovals)
{
    setRows(2, {sound(QStringLiteral("Rain.wav")), sound(QStringLiteral("Wind.wav")),
                sound(QStringLiteral("Door.wav"))});
    panel->ld1().DM500ShowSoundSelection(2, true);
    sent();
    clickRow(2, 1);
    sent();
    EXPECT_EQ(globals().DM500Screen, 3);
    EXPECT_EQ(sim.text(2, 4, 4), QStringLiteral("Rain"));
    EXPECT_EQ(sim.text(1, 5, 6), QStringLiteral(" Wind "));
    EXPECT_EQ(sim.reverseMap(1, 5, 7), QStringLiteral("######."));
    EXPECT_EQ(sim.text(2, 6, 4), QStringLiteral("Door"));

    soundListMenu(2, "mnuSoundListRemove");
    sent();
    EXPECT_EQ(globals().DM500Screen, 3);
    for (int row = 3; row <= 8; ++row)
        EXPECT_FALSE(sim.rowText(row).contains(QStringLiteral("Wind"))) << row;
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}

TEST_F(DisplayPanelEvents, TheOptionPagesFollowTheSelectionAndTheStrip)
{
    // Page 1 shown: another channel chosen rewrites the number and the values.
    panel->ld1().DM500DrawChannelOptionsPage1(1, true);
    sent();
    channelModel().modes[10].loop = true;
    QTest::mouseClick(control<QGroupBox>("frmChannel", 10), Qt::LeftButton);
    sent();
    EXPECT_EQ(globals().DM500Screen, 21);
    EXPECT_EQ(panel->DM500OptionsChannel(), 11);
    EXPECT_EQ(sim.text(21, 1, 3), QStringLiteral("11 "));
    EXPECT_EQ(sim.text(1, 4, 20), QStringLiteral("Loop            : ON"));

    // Page 2 shown: the strip's volume of that channel rewrites the volume line.
    panel->ld1().DM500DrawChannelOptionsPage2(11, true);
    sent();
    QSlider *volume = form->strip().sldVolume;
    QTest::keyClick(volume, Qt::Key_Down);
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(5, 5));
    sent();
    EXPECT_EQ(sim.text(16, 5, 5),
              ConvertVolToString(lmaEngine().ChannelAudio[10].Volume).leftJustified(5));
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join('\n').toStdString();
}
