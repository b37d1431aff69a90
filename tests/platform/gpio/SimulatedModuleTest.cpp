#include "platform/gpio/SimulatedModule.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gpio;

namespace {

struct SimulatedModuleTest : ::testing::Test
{
    SimulatedModuleTest() { simulator().reset(); }
    ~SimulatedModuleTest() override { simulator().reset(); }
    SimulatedModule &sim = simulator();
};

} // namespace

TEST_F(SimulatedModuleTest, TheChipSettingSelectsTheOneSimulatedModule)
{
    // A chip setting of " simulated ", spaces included, selects the shared module, so the returned
    // pointer points at it and does not own it.
    std::shared_ptr<Module> m = createModule(" simulated ", "");
    EXPECT_EQ(m.get(), static_cast<Module *>(&sim));
    m.reset();   // not owned by the pointer: the module lives on
    EXPECT_TRUE(sim.open().ok());
}

TEST_F(SimulatedModuleTest, InputsReadAsSetAndOutputsAsWritten)
{
    ASSERT_TRUE(sim.open().ok());
    ASSERT_TRUE(sim.setDirection(1, Direction::Input, Direction::Input, 0).ok());
    ASSERT_TRUE(sim.setDirection(3, Direction::Input, Direction::Output, 0x20).ok());
    sim.setInput(1, true);
    sim.setInput(3, true);
    sim.setInput(21, true);   // an output line: the outside level does not count
    std::uint8_t byte = 0;
    ASSERT_TRUE(sim.readPort(1, byte).ok());
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(sim.outputByte(3), 0x20);
    ASSERT_TRUE(sim.setLine(3, 8, true).ok());
    ASSERT_TRUE(sim.writePort(3, std::uint8_t(sim.outputByte(3) | 0x0F)).ok());
    EXPECT_EQ(sim.outputByte(3), 0xA0);   // input lines 17-20 are left alone
    EXPECT_TRUE(sim.output(24));
    EXPECT_TRUE(sim.isInput(17));
    EXPECT_TRUE(sim.isOutput(21));
    // Port 1 is all input, so driving one of its lines is refused.
    EXPECT_FALSE(sim.setLine(1, 1, true).ok());
}

TEST_F(SimulatedModuleTest, PulledOutItFailsAsDetachedAndKeepsItsOutputs)
{
    QSignalSpy detached(&sim, &Module::detached);
    QSignalSpy attached(&sim, &Module::attached);
    ASSERT_TRUE(sim.open().ok());
    ASSERT_TRUE(sim.setDirection(2, Direction::Output, Direction::Output, 0x81).ok());
    // The second pullOut, made while already out, emits no second detached signal.
    sim.pullOut();
    sim.pullOut();
    EXPECT_EQ(detached.size(), 1);
    EXPECT_EQ(sim.writePort(2, 0).failure, Failure::Detached);
    EXPECT_EQ(sim.outputByte(2), 0x81);
    EXPECT_EQ(sim.open().failure, Failure::NotFound);
    sim.plugIn();
    EXPECT_EQ(attached.size(), 1);
    EXPECT_TRUE(sim.open().ok());
}

TEST_F(SimulatedModuleTest, RefusalsFailTheWayAsked)
{
    sim.refuseOpen(Failure::NoAccess);
    EXPECT_EQ(sim.open().failure, Failure::NoAccess);
    sim.refuseOpen(Failure::None);
    ASSERT_TRUE(sim.open().ok());
    sim.refuseAccess(Failure::NoAccess);
    const Status s = sim.setDirection(1, Direction::Output, Direction::Output, 0);
    EXPECT_EQ(s.failure, Failure::NoAccess);
    EXPECT_TRUE(s.text.contains("simulated"));
}
