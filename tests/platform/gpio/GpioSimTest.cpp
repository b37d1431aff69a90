// The chip module over the real libgpiod calls, against a chip the kernel's gpio-sim driver
// makes through configfs. Runs where that can be done (root, configfs mounted, gpio-sim in the
// kernel); elsewhere every case skips, saying why.

#include "platform/gpio/GpiodModule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

const QString kConfig = QStringLiteral("/sys/kernel/config/gpio-sim");

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// A live simulated chip of 24 lines; gone again when the object ends.
class SimChip
{
public:
    // Empty on success, else why no chip can be made here.
    QString create()
    {
        if (!QDir(kConfig).exists())
            return QStringLiteral("no gpio-sim in configfs (%1 is missing)").arg(kConfig);
        m_dir = kConfig + QStringLiteral("/lumora-test-%1").arg(::getpid());
        if (!QDir().mkdir(m_dir))
            return QStringLiteral("%1 cannot be made (not root?)").arg(m_dir);
        if (!QDir().mkdir(m_dir + QStringLiteral("/bank0"))
            || !writeText(m_dir + QStringLiteral("/bank0/num_lines"), "24")
            || !writeText(m_dir + QStringLiteral("/live"), "1"))
            return QStringLiteral("the simulated chip could not be brought up");
        m_live = true;
        m_chip = QString::fromLatin1(readText(m_dir + QStringLiteral("/bank0/chip_name")));
        m_lines = QStringLiteral("/sys/devices/platform/%1/%2")
                      .arg(QString::fromLatin1(readText(m_dir + QStringLiteral("/dev_name"))), m_chip);
        if (m_chip.isEmpty() || !QDir(m_lines).exists())
            return QStringLiteral("the simulated chip shows no lines");
        return {};
    }

    ~SimChip()
    {
        if (m_live)
            writeText(m_dir + QStringLiteral("/live"), "0");
        if (!m_dir.isEmpty()) {
            QDir().rmdir(m_dir + QStringLiteral("/bank0"));
            QDir().rmdir(m_dir);
        }
    }

    QString chip() const { return m_chip; }
    // What the chip's consumer drives on an output line.
    int level(unsigned offset) const
    {
        return readText(m_lines + QStringLiteral("/sim_gpio%1/value").arg(offset)).toInt();
    }
    // What an input line reads: pulled up or down from outside.
    bool pull(unsigned offset, bool high) const
    {
        return writeText(m_lines + QStringLiteral("/sim_gpio%1/pull").arg(offset),
                         high ? "pull-up" : "pull-down");
    }

private:
    QString m_dir;
    QString m_chip;
    QString m_lines;
    bool m_live = false;
};

TEST(GpioSim, PortsAreDrivenAndReadThroughLibgpiod)
{
    SimChip sim;
    if (const QString why = sim.create(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    gpio::ChipModule module(sim.chip(), QStringLiteral("0-23"), gpio::libgpiodAccess());
    ASSERT_TRUE(module.open().ok());

    // Port 1 out, starting at its image; port 2 in; port 3 half in, half out.
    ASSERT_TRUE(module.setDirection(1, gpio::Direction::Output, gpio::Direction::Output, 0x81).ok());
    ASSERT_TRUE(module.setDirection(2, gpio::Direction::Input, gpio::Direction::Input, 0).ok());
    ASSERT_TRUE(module.setDirection(3, gpio::Direction::Input, gpio::Direction::Output, 0x50).ok());
    for (unsigned bit = 0; bit < 8; ++bit)
        EXPECT_EQ(sim.level(bit), (0x81 >> bit) & 1) << "line " << bit + 1;
    EXPECT_EQ(sim.level(16 + 4), 1);
    EXPECT_EQ(sim.level(16 + 6), 1);

    ASSERT_TRUE(module.writePort(1, 0x3C).ok());
    for (unsigned bit = 0; bit < 8; ++bit)
        EXPECT_EQ(sim.level(bit), (0x3C >> bit) & 1) << "line " << bit + 1;
    ASSERT_TRUE(module.setLine(1, 1, true).ok());
    ASSERT_TRUE(module.setLine(1, 3, false).ok());
    EXPECT_EQ(sim.level(0), 1);
    EXPECT_EQ(sim.level(2), 0);

    for (unsigned bit = 0; bit < 8; ++bit)
        ASSERT_TRUE(sim.pull(8 + bit, (0xA5 >> bit) & 1));
    std::uint8_t byte = 0;
    ASSERT_TRUE(module.readPort(2, byte).ok());
    EXPECT_EQ(byte, 0xA5);

    // Port 3's input half reads what is pulled; its output half reads back what it drives.
    for (unsigned bit = 0; bit < 4; ++bit)
        ASSERT_TRUE(sim.pull(16 + bit, bit == 1));
    ASSERT_TRUE(module.readPort(3, byte).ok());
    EXPECT_EQ(byte & 0x0F, 0x02);

    // Closed, every line is given back: another request may claim them.
    module.close();
    gpio::ChipModule again(sim.chip(), QStringLiteral("0-23"), gpio::libgpiodAccess());
    ASSERT_TRUE(again.open().ok());
    EXPECT_TRUE(again.setDirection(1, gpio::Direction::Input, gpio::Direction::Input, 0).ok());
}

TEST(GpioSim, LinesClaimedElsewhereAreRefusedWithTheirOffset)
{
    SimChip sim;
    if (const QString why = sim.create(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    gpio::ChipModule first(sim.chip(), QStringLiteral("0-23"), gpio::libgpiodAccess());
    ASSERT_TRUE(first.open().ok());
    ASSERT_TRUE(first.setDirection(1, gpio::Direction::Output, gpio::Direction::Output, 0).ok());

    gpio::ChipModule second(sim.chip(), QStringLiteral("0-23"), gpio::libgpiodAccess());
    ASSERT_TRUE(second.open().ok());
    const gpio::Status busy = second.setDirection(1, gpio::Direction::Input, gpio::Direction::Input, 0);
    EXPECT_EQ(busy.failure, gpio::Failure::NoAccess);
    EXPECT_TRUE(busy.text.contains(sim.chip())) << busy.text.toStdString();
}

}   // namespace
