#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "core/seams/TriggersSeam.h"
#include "platform/gpio/SimulatedModule.h"
#include "platform/ui/ScriptedUi.h"
#include "triggers/GpioLines.h"
#include "triggers/GpioService.h"
#include "triggers/Midi.h"

#include <QTimer>

// The GPI/O service over the simulated module, beside the main window: its timer polls, the module's
// plugging and pulling reach the operator.
class GpioEvents : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetGpioLines();
        gpio::simulator().reset();
        installTriggers();
        SettingsStore &s = settingsStore();
        s.setText(SettingKey::GPIOChip, gpio::simulatedChipName());
        s.setText(SettingKey::Port1Direction, "IN");
        s.setText(SettingKey::Port2Direction, "OUT");
        for (int line = 1; line <= 24; ++line)
            globals().triggers.PIOLineLogic[line] = 1;
        globals().triggers.LineFunctionNo[1] = 1;   // "PLAY/STOP Channel 1"
        globals().triggers.LineFunctionNo[9] = 1;
        globals().triggers.GPOInterval[9] = 500;
        gpio = std::make_unique<GpioService>();
        timer = gpio->GPITimer();
    }
    void TearDown() override
    {
        resetGpioLines();
        gpio::simulator().reset();
        seams().install(static_cast<TriggersSeam *>(nullptr));
        gpio.reset();
        MainRoad::TearDown();
    }
    void switchOn() { settingsStore().setFlag(SettingKey::PIOActivate, true); }

    ui::ScriptedUi answers;
    std::unique_ptr<GpioService> gpio;
    QTimer *timer = nullptr;
};

TEST_F(GpioEvents, AnInputPlaysItsChannelAndTheOutputBlinksUntilTheStop)
{
    setRows(0, {sound("one.wav")});
    pick(0, 0);
    ASSERT_TRUE(channelModel().ChannelLoaded[0]);
    switchOn();
    // Switching PIOActivate on starts polling every 50 ms.
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);

    gpio::simulator().setInput(1, true);
    gpio->GPITimer_Timer();
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    QString lamp;
    for (int t = 1; t <= 20; ++t) {
        gpio->GPITimer_Timer();
        lamp += gpio::simulator().output(9) ? '1' : '0';
    }
    EXPECT_EQ(lamp, "11111111000000000011");
    SoundStop(0);
    gpio->GPITimer_Timer();
    EXPECT_FALSE(gpio::simulator().output(9));
}

TEST_F(GpioEvents, PullingTheModuleOutSwitchesOffAndPluggingInOnlyTellsTheOperator)
{
    switchOn();
    SetGPOByFunction(1, 1);
    ASSERT_TRUE(gpio::simulator().output(9));

    // Pulling the module must turn the service off in both the setting and the line state, stop
    // polling and show one critical message. The outputs keep what was last written.
    gpio::simulator().pullOut();
    EXPECT_FALSE(settingsStore().flag(SettingKey::PIOActivate));
    EXPECT_FALSE(gpioLines().PIOActive);
    EXPECT_FALSE(timer->isActive());
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].title, "USB-PIO Hardware");
    EXPECT_EQ(answers.messages[0].text, "USB-PIO has been removed!");
    EXPECT_EQ(answers.messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(gpio::simulator().output(9));   // the outputs as last written

    // Plugging the module back in only adds an exclamation message; it neither reactivates the
    // lines nor restarts polling.
    gpio::simulator().plugIn();
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(answers.messages[1].text, "USB-PIO has been connected!");
    EXPECT_EQ(answers.messages[1].icon, ui::Icon::Exclamation);
    EXPECT_FALSE(gpioLines().PIOActive);
    EXPECT_FALSE(timer->isActive());
}
