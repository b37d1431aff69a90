/*
 * Tests ChipModule, which maps three numbered ports of eight lines each onto 24 configured line
 * offsets of one GPIO chip. It goes through FakeAccess, which records each request, get and set
 * call in a FakeChip and returns that chip's scripted errno values. Claims are kept per slot: port
 * 1 uses slot 0 and port 2 uses slot 1, and port 3 uses slot 2, or slots 2 and 3 when its halves
 * differ. System errors become Failure kinds whose text holds the chip name and the system
 * message. The detached and attached signals report a chip lost and back. The last test uses the
 * real backend.
 */
#include "platform/gpio/GpiodModule.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

using namespace gpio;

namespace {

// A chip in memory that records every call and fails where the test says.
struct FakeChip
{
    // Line count the chip reports; offsets at or above it cannot be claimed.
    unsigned lines = 64;
    int openError = 0;
    // The errno returned by a request on that slot.
    std::map<int, int> requestError;   // slot -> errno
    int getError = 0;
    int setError = 0;
    // The answer given to presence checks; clearing it makes the chip look gone.
    bool present = true;
    struct Claim
    {
        std::vector<unsigned> offsets;
        bool output = false;
        std::vector<int> values;
    };
    // Claimed lines per slot, with direction and current values; a release erases the slot.
    std::map<int, Claim> claims;
    QStringList calls;
};

class FakeAccess final : public ChipAccess
{
public:
    explicit FakeAccess(FakeChip &chip) : m_chip(chip) {}
    int open(const QString &) override { return m_chip.openError; }
    void close() override { m_chip.calls << "close"; }
    QString name() const override { return QStringLiteral("gpiochip9"); }
    unsigned lineCount() const override { return m_chip.lines; }
    int request(int slot, const std::vector<unsigned> &offsets, bool output,
                const std::vector<int> &values) override
    {
        m_chip.calls << QStringLiteral("request %1").arg(slot);
        // A failing request returns before recording anything, so a refused claim leaves no entry
        // in claims.
        if (auto e = m_chip.requestError.find(slot); e != m_chip.requestError.end())
            return e->second;
        m_chip.claims[slot] = {offsets, output, values};
        return 0;
    }
    void release(int slot) override { m_chip.claims.erase(slot); }
    int get(int slot, std::vector<int> &values) override
    {
        m_chip.calls << QStringLiteral("get %1").arg(slot);
        if (m_chip.getError)
            return m_chip.getError;
        // get on a slot that was never claimed throws from map::at, which fails the test.
        values = m_chip.claims.at(slot).values;
        return 0;
    }
    int set(int slot, const std::vector<int> &values) override
    {
        m_chip.calls << QStringLiteral("set %1").arg(slot);
        if (m_chip.setError)
            return m_chip.setError;
        m_chip.claims.at(slot).values = values;
        return 0;
    }
    bool present(const QString &) override { return m_chip.present; }

private:
    FakeChip &m_chip;
};

std::unique_ptr<ChipModule> module(FakeChip &chip, const QString &offsets = "0-23")
{
    // The module's chip name matches FakeAccess::name, so error texts can be checked for
    // "gpiochip9".
    return std::make_unique<ChipModule>("gpiochip9", offsets, std::make_unique<FakeAccess>(chip));
}

} // namespace

TEST(GpioLineOffsets, TextsGiveTwentyFourDistinctOffsets)
{
    struct Case
    {
        const char *text;
        bool valid;
        unsigned first;
        unsigned last;
    };
    // Bounds are inclusive: "0-22" gives 23 offsets and "0-24" gives 25, so both fail.
    // Overlapping, reversed or non-numeric ranges also fail. Ranges keep the order they are
    // written in, so "8-15,0-7,16-23" starts at 8 and ends at 23.
    const Case cases[] = {
        {"0-23", true, 0, 23},           {" 100 - 123 ", true, 100, 123},
        {"8-15,0-7,16-23", true, 8, 23}, {"0-22", false, 0, 0},
        {"0-24", false, 0, 0},           {"0-11,11-22", false, 0, 0},
        {"a-b", false, 0, 0},            {"", false, 0, 0},
        {"23-0", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto offsets = parseLineOffsets(QString::fromLatin1(c.text));
        ASSERT_EQ(offsets.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(offsets->front(), c.first);
            EXPECT_EQ(offsets->back(), c.last);
        }
    }
}

TEST(GpioChipModule, PortsClaimTheirConfiguredOffsetsTogether)
{
    FakeChip chip;
    chip.lines = 200;
    auto m = module(chip, "100-123");
    ASSERT_TRUE(m->open().ok());

    // Port 2 is offsets 108 to 115. Bit 0 of the byte is the first offset, so 0b1000'0001 sets
    // values 1 at offsets 108 and 115.
    ASSERT_TRUE(m->setDirection(2, Direction::Output, Direction::Output, 0b1000'0001).ok());
    ASSERT_EQ(chip.claims.size(), 1u);
    const FakeChip::Claim &port2 = chip.claims.at(1);
    EXPECT_EQ(port2.offsets, (std::vector<unsigned>{108, 109, 110, 111, 112, 113, 114, 115}));
    EXPECT_TRUE(port2.output);
    // Outputs start at the image: no line flashes to another level while it is claimed.
    EXPECT_EQ(port2.values, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));

    // Port 3 alike in both halves is one claim; halves that differ are two.
    ASSERT_TRUE(m->setDirection(3, Direction::Input, Direction::Input, 0).ok());
    EXPECT_EQ(chip.claims.at(2).offsets.size(), 8u);
    EXPECT_EQ(chip.claims.count(3), 0u);
    // The low half is an input at offsets 116 to 119 in slot 2. The high half is an output at
    // offsets 120 to 123 in slot 3, and takes bits 4 to 7 of 0xF0, so all four start at 1.
    ASSERT_TRUE(m->setDirection(3, Direction::Input, Direction::Output, 0xF0).ok());
    EXPECT_EQ(chip.claims.at(2).offsets, (std::vector<unsigned>{116, 117, 118, 119}));
    EXPECT_FALSE(chip.claims.at(2).output);
    EXPECT_EQ(chip.claims.at(3).offsets, (std::vector<unsigned>{120, 121, 122, 123}));
    EXPECT_EQ(chip.claims.at(3).values, (std::vector<int>{1, 1, 1, 1}));
}

TEST(GpioChipModule, OneCallPerPortAndSingleLinesKeepTheOthers)
{
    FakeChip chip;
    auto m = module(chip);
    ASSERT_TRUE(m->open().ok());
    ASSERT_TRUE(m->setDirection(1, Direction::Input, Direction::Input, 0).ok());
    ASSERT_TRUE(m->setDirection(2, Direction::Output, Direction::Output, 0).ok());
    // Slot 0 is port 1. Values 1 at bits 0 and 2 read back as the byte 5.
    chip.claims.at(0).values = {1, 0, 1, 0, 0, 0, 0, 0};
    chip.calls.clear();

    std::uint8_t byte = 0;
    ASSERT_TRUE(m->readPort(1, byte).ok());
    EXPECT_EQ(byte, 5);
    ASSERT_TRUE(m->writePort(2, 0b0000'0110).ok());
    ASSERT_TRUE(m->setLine(2, 8, true).ok());
    ASSERT_TRUE(m->setLine(2, 2, false).ok());
    EXPECT_EQ(chip.calls, (QStringList{"get 0", "set 1", "set 1", "set 1"}));
    EXPECT_EQ(chip.claims.at(1).values, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 1}));
    // A line of an input port cannot be set.
    EXPECT_FALSE(m->setLine(1, 1, true).ok());
}

TEST(GpioChipModule, SystemErrorsBecomeNotFoundNoAccessOrDetached)
{
    struct Case
    {
        const char *name;
        int openError;
        int requestError;
        int getError;
        unsigned lines;
        Failure expected;
        const char *inText;
    };
    // Open errors ENOENT and ENODEV mean NotFound, and EACCES and EPERM mean NoAccess. A busy
    // request names port 2's first offset, 8. On a 20-line chip the text names offset 20, the
    // first configured offset past the end. ENODEV on a read is Detached, and EIO is Other.
    const Case cases[] = {
        {"no chip node", ENOENT, 0, 0, 64, Failure::NotFound, "No such file"},
        {"chip gone at open", ENODEV, 0, 0, 64, Failure::NotFound, "No such device"},
        {"no permission", EACCES, 0, 0, 64, Failure::NoAccess, "Permission denied"},
        {"not permitted", EPERM, 0, 0, 64, Failure::NoAccess, "not permitted"},
        {"lines busy", 0, EBUSY, 0, 64, Failure::NoAccess, "offset 8"},
        {"lines refused", 0, EACCES, 0, 64, Failure::NoAccess, "Permission denied"},
        {"offset beyond the chip", 0, 0, 0, 20, Failure::NoAccess, "offset 20"},
        {"chip lost while reading", 0, 0, ENODEV, 64, Failure::Detached, "No such device"},
        {"a read that fails", 0, 0, EIO, 64, Failure::Other, "Input/output"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeChip chip;
        chip.lines = c.lines;
        chip.openError = c.openError;
        chip.getError = c.getError;
        if (c.requestError)
            chip.requestError[1] = c.requestError;
        auto m = module(chip);
        QSignalSpy detached(m.get(), &Module::detached);
        Status s = m->open();
        if (s.ok())
            s = m->setDirection(2, Direction::Input, Direction::Input, 0);
        std::uint8_t byte = 0;
        if (s.ok())
            s = m->readPort(2, byte);
        EXPECT_EQ(s.failure, c.expected);
        EXPECT_TRUE(s.text.contains("gpiochip9")) << s.text.toStdString();
        EXPECT_TRUE(s.text.contains(c.inText)) << s.text.toStdString();
        // The detached signal fires only for the Detached case.
        EXPECT_EQ(detached.size(), c.expected == Failure::Detached ? 1 : 0);
    }
}

TEST(GpioChipModule, ALostChipIsReportedOnceAndItsReturnAsAttach)
{
    FakeChip chip;
    auto m = module(chip);
    QSignalSpy detached(m.get(), &Module::detached);
    QSignalSpy attached(m.get(), &Module::attached);
    ASSERT_TRUE(m->open().ok());
    ASSERT_TRUE(m->setDirection(1, Direction::Output, Direction::Output, 0).ok());

    chip.setError = ENODEV;
    EXPECT_EQ(m->writePort(1, 1).failure, Failure::Detached);
    chip.present = false;
    // The lost chip was already reported by the failed write, so the presence check adds no second
    // detached signal.
    m->checkPresence();
    EXPECT_FALSE(m->writePort(1, 1).ok());
    EXPECT_EQ(detached.size(), 1);
    EXPECT_FALSE(m->isOpen());

    chip.present = true;
    chip.setError = 0;
    // Presence coming back emits attached; the test then reopens the module itself.
    m->checkPresence();
    EXPECT_EQ(attached.size(), 1);
    // The node vanishing while the chip is open is the same detach.
    ASSERT_TRUE(m->open().ok());
    chip.present = false;
    // A node that vanishes while the module is open gives a second detached signal.
    m->checkPresence();
    EXPECT_EQ(detached.size(), 2);
}

TEST(GpioChipModule, NoChipConfiguredOrPresentIsNotFound)
{
    for (const char *chip : {"", "lumora-no-such-chip", "/dev/lumora-no-such-gpiochip"}) {
        SCOPED_TRACE(chip);
        // The real libgpiod backend, looking for a chip this machine does not have.
        std::shared_ptr<Module> m = createModule(QString::fromLatin1(chip), "0-23");
        const Status s = m->open();
        EXPECT_EQ(s.failure, Failure::NotFound);
        EXPECT_FALSE(s.text.isEmpty());
        EXPECT_FALSE(m->isOpen());
    }
}
