#include "GpioFixture.h"

namespace {

struct OutputCase
{
    const char *name;
    int logic;
    long duration;
    long interval;
    int ticks;
    // The ticks after which the line's level flips, counted from the switching on.
    std::vector<int> flips;
};

// The level a line should have after each tick, from the level at the switching on.
QString expectedLevels(bool start, const std::vector<int> &flips, int ticks)
{
    QString levels;
    bool level = start;
    for (int t = 1; t <= ticks; ++t) {
        if (std::find(flips.begin(), flips.end(), t) != flips.end())
            level = !level;
        levels += level ? '1' : '0';
    }
    return levels;
}

} // namespace

// Pulse and blink timing advances a fixed 50 ms a cycle; levels follow the line's logic.
TEST_F(GpioTest, OutputsArePulsedAndBlinkedInFiftyMillisecondSteps)
{
    const OutputCase cases[] = {
        {"held", 1, 0, 0, 30, {}},
        {"blink 500", 1, 0, 500, 40, {10, 20, 30, 40}},
        {"pulse 1000 blink 200 ends at tick 20", 1, 1000, 200, 30, {4, 8, 12, 16, 20}},
        {"pulse 120 off at tick 3", 1, 120, 0, 10, {3}},
        {"pulse under 50 off at tick 1", 1, 30, 0, 5, {1}},
        {"pulse 1000 off at tick 20", 1, 1000, 0, 25, {20}},
        {"inverted held", 0, 0, 0, 5, {}},
        {"inverted pulse 100", 0, 100, 0, 5, {2}},
        {"logic 2 is always clear", 2, 0, 500, 25, {}},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetGpioLines();
        sim().reset();
        directions("OUT", "OFF", "OFF");
        assign(3, 7, c.logic, c.duration, c.interval);
        switchOn();
        ASSERT_TRUE(table().PIOActive);
        // Off level at rest: inverted lines at a set bit from the start.
        EXPECT_EQ(sim().output(3), c.logic == 0);
        SetGPOByFunction(7, table().GPOOn);
        const bool on = c.logic == 1;
        EXPECT_EQ(sim().output(3), on);
        QString seen;
        for (int t = 1; t <= c.ticks; ++t) {
            tick();
            seen += sim().output(3) ? '1' : '0';
        }
        const bool start = c.logic == 1;
        const QString want = c.logic == 2 ? QString(c.ticks, '0')
                                          : c.logic == 0 ? expectedLevels(false, c.flips, c.ticks)
                                                         : expectedLevels(start, c.flips, c.ticks);
        EXPECT_EQ(seen.toStdString(), want.toStdString());
        switchOff();
    }
}

// Inputs are read a port byte at a time; bit 0 is the port's first line.
TEST_F(GpioTest, InputPortsAreReadWholeIntoTheLineStates)
{
    struct Case
    {
        const char *name;
        const char *port3Low;
        const char *port3High;
        std::vector<int> high;       // input lines set by the outside
        std::vector<int> state1;     // lines whose state reads 1 afterwards
    };
    const Case cases[] = {
        {"byte 5 on port 1", "OFF", "OFF", {1, 3}, {1, 3}},
        {"port 3 in from row 17 reads lines 21 to 24 too", "IN", "OUT", {18, 22, 24},
         {18, 22, 24}},
        {"port 3 off from row 17 is not read", "OFF", "IN", {17, 21}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGpioLines();
        sim().reset();
        directions("IN", "OFF", "OFF");
        settingsStore().setText(SettingKey::Port3LDirection, c.port3Low);
        settingsStore().setText(SettingKey::Port3HDirection, c.port3High);
        for (int line : c.high)
            press(line);
        switchOn();
        tick();
        for (int line = 1; line <= 24; ++line) {
            const bool high = std::find(c.state1.begin(), c.state1.end(), line) != c.state1.end();
            EXPECT_EQ(table().GPIState[line], high ? 1 : 0) << "line " << line;
        }
        for (int line : c.high)
            press(line, false);
        switchOff();
    }
}

// Edges: one firing per activation, however the input behaves between and during polls.
TEST_F(GpioTest, AnInputFiresOncePerActivation)
{
    directions("IN", "OFF", "OFF");
    assign(1, 42);           // select next channel
    assign(2, 42, 0);        // the same, inverted
    press(2);                // inverted line 2 rests at a set bit
    globals().CurrentChannel = 0;
    press(1);                // active before the switching on
    switchOn();
    tick();
    EXPECT_EQ(window.calls, QStringList{"select 2"});   // fired in the first cycle

    tick(5);                 // held: no repeat
    EXPECT_EQ(window.calls.size(), 1);
    press(1, false);
    tick();
    press(1);
    press(1, false);
    press(1);                // toggled between two polls: seen once
    tick(3);
    EXPECT_EQ(window.calls.size(), 2);

    // Logic 0: fires when the bit goes to 0, releases when it returns to 1.
    press(2, false);
    tick(2);
    EXPECT_EQ(window.calls.size(), 3);
    press(2);
    tick();
    EXPECT_FALSE(table().GPILatched[2]);

    // A function that lets events run: the polls inside it find the line latched.
    press(1, false);
    tick();
    int inner = 0;
    window.whileSelecting = [&] {
        for (int i = 0; i < 4; ++i, ++inner)
            tick();
    };
    press(1);
    tick();
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(window.calls.size(), 4);
}

// Switching on without a module, and device failures while switched on.
TEST_F(GpioTest, NoModuleLeavesTheGpioOffWithItsMessage)
{
    struct Case
    {
        const char *name;
        const char *chip;
        gpio::Failure refusal;
        const char *title;
        const char *text;
    };
    const Case cases[] = {
        {"no chip configured", "", gpio::Failure::None, "Hardware Error",
         "No USB GPI/O device detected!"},
        {"chip absent", "lumora-no-such-chip", gpio::Failure::None, "Hardware Error",
         "No USB GPI/O device detected!"},
        {"no access", "simulated", gpio::Failure::NoAccess, "USB Device Error",
         "No access to GPI/O USB device!\r\n(USB device/cable not connected?)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answers.messages.clear();
        systemWindow()->lstDebug->clear();
        settingsStore().setText(SettingKey::GPIOChip, c.chip);
        sim().refuseOpen(c.refusal);
        switchOn();
        EXPECT_FALSE(table().PIOActive);
        EXPECT_FALSE(settingsStore().flag(SettingKey::PIOActivate));
        EXPECT_FALSE(timerOn());
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].title, c.title);
        EXPECT_EQ(answers.messages[0].text, c.text);
        EXPECT_EQ(answers.messages[0].icon, ui::Icon::Critical);
        // The diagnostics name the chip and the system's reason.
        ASSERT_FALSE(lines().isEmpty());
        EXPECT_TRUE(lines().last().contains("GPI/O")) << lines().last().toStdString();
        sim().refuseOpen(gpio::Failure::None);
    }
}

TEST_F(GpioTest, AFailedAccessEndsTheCycleAndIsWrittenOnce)
{
    directions("IN", "OUT", "OFF");
    assign(9, 5, 1, 0, 100);
    switchOn();
    SetGPOByFunction(5, table().GPOOn);
    sim().refuseAccess(gpio::Failure::Other);
    const int writes = sim().writes();
    tick(3);
    EXPECT_EQ(sim().writes(), writes);          // the read failed first: nothing written
    EXPECT_EQ(lines().size(), 1);               // one line for a lasting fault
    EXPECT_TRUE(answers.messages.empty());      // and no box from the polling
    sim().refuseAccess(gpio::Failure::None);
    tick();
    EXPECT_EQ(sim().writes(), writes + 1);      // one write per output port per cycle
    EXPECT_TRUE(table().PIOActive);
}

TEST_F(GpioTest, SwitchingOffKeepsLevelsAndIdlingSetsOffLevels)
{
    directions("OFF", "OUT", "OUT");
    assign(9, 5);
    assign(17, 5, 0);
    assign(24, 6, 0);
    switchOn();
    SetGPOByFunction(5, table().GPOOn);
    tick();
    EXPECT_TRUE(sim().output(9));
    EXPECT_FALSE(sim().output(17));
    EXPECT_TRUE(sim().output(24));

    GPIOAllOutputsIdle();
    EXPECT_FALSE(timerOn());
    EXPECT_FALSE(sim().output(9));
    EXPECT_TRUE(sim().output(17));
    EXPECT_TRUE(table().GPOActive[9]);          // flags and images untouched

    SetGPOByFunction(5, table().GPOOn);
    switchOff();
    EXPECT_FALSE(timerOn());
    GPIOAllOutputsIdle();                        // works only while on
    EXPECT_TRUE(sim().output(9));

    // Switched on again: the outputs rest at their off levels until their function sets them.
    switchOn();
    EXPECT_FALSE(sim().output(9));
    EXPECT_TRUE(sim().output(17));
    SetGPOByFunction(5, table().GPOOn);
    EXPECT_TRUE(sim().output(9));
    EXPECT_FALSE(sim().output(17));
    // At start-up every output is put to the level its state asks for.
    table().GPOActive[9] = false;
    GPIOResetOutputs();
    EXPECT_FALSE(sim().output(9));
    EXPECT_TRUE(sim().output(24));
}
