// A virtual keypad made through the kernel's uhid device, found by the real hidapi backend and
// read through the keypad's own reader. Runs where /dev/uhid can be opened (root, or a user the
// node admits); elsewhere every case skips, saying why.

#include "keypads/XKeys.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The data interface of a "128" keypad: a top-level collection on the consumer page (12), 31
// data bytes in, 8 light bytes out, no report ids.
constexpr std::uint8_t kDescriptor[] = {
    0x05, 0x0C,         // usage page 12
    0x09, 0x01,         // usage 1
    0xA1, 0x01,         // collection (application)
    0x15, 0x00,         //   logical minimum 0
    0x26, 0xFF, 0x00,   //   logical maximum 255
    0x75, 0x08,         //   report size 8
    0x09, 0x01,         //   usage 1
    0x95, 0x1F,         //   report count 31
    0x81, 0x02,         //   input (data, variable, absolute)
    0x09, 0x01,         //   usage 1
    0x95, 0x08,         //   report count 8
    0x91, 0x02,         //   output (data, variable, absolute)
    0xC0,               // end collection
};

class VirtualKeypad
{
public:
    // Empty on success, else why no virtual keypad can be made here.
    std::string create(int productId)
    {
        m_fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return std::string("/dev/uhid cannot be opened: ") + std::strerror(errno);
        uhid_event ev{};
        ev.type = UHID_CREATE2;
        std::strncpy(reinterpret_cast<char *>(ev.u.create2.name), "Lumora test keypad",
                     sizeof ev.u.create2.name - 1);
        std::memcpy(ev.u.create2.rd_data, kDescriptor, sizeof kDescriptor);
        ev.u.create2.rd_size = sizeof kDescriptor;
        // hidapi passes over USB-bus nodes without a USB device above them, which a uhid node
        // never has; a Bluetooth one it lists as it is.
        ev.u.create2.bus = BUS_BLUETOOTH;
        ev.u.create2.vendor = hid::kXKeysVendor;
        ev.u.create2.product = std::uint32_t(productId);
        if (::write(m_fd, &ev, sizeof ev) != ssize_t(sizeof ev))
            return std::string("the virtual keypad was refused: ") + std::strerror(errno);
        m_created = true;
        return {};
    }

    ~VirtualKeypad()
    {
        if (m_created) {
            uhid_event ev{};
            ev.type = UHID_DESTROY;
            (void)!::write(m_fd, &ev, sizeof ev);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // One input report of the device (its data, no report id).
    bool press(const std::vector<std::uint8_t> &data)
    {
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        ev.u.input2.size = std::uint16_t(data.size());
        std::memcpy(ev.u.input2.data, data.data(), data.size());
        return ::write(m_fd, &ev, sizeof ev) == ssize_t(sizeof ev);
    }

    // The next output report the host wrote, waiting up to timeoutMs; empty when none came.
    std::vector<std::uint8_t> nextOutput(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
                break;
            uhid_event ev{};
            if (::read(m_fd, &ev, sizeof ev) <= 0)
                break;
            if (ev.type == UHID_OUTPUT)
                return {ev.u.output.data, ev.u.output.data + ev.u.output.size};
        }
        return {};
    }

private:
    int m_fd = -1;
    bool m_created = false;
};

struct Recorded : xkeys::KeyActions
{
    std::vector<std::pair<int, bool>> channelKeys;
    void channelKey(int key, bool down) override { channelKeys.emplace_back(key, down); }
};

// The kernel makes the hidraw node a moment after the device: wait for the backend to list it.
bool listedWithin(hid::Device &dev, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<hid::Entry> list;
    while (clock.elapsed() < timeoutMs) {
        if (dev.enumerate(hid::kXKeysVendor, list) == hid::kOk && !list.empty())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The reader tick's result once a report or the device's end has reached the node.
int readWithin(xkeys::Keypad &keypad, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int result = keypad.readOnce();
    while (result == hid::kNoReport && clock.elapsed() < timeoutMs) {
        QThread::msleep(5);
        result = keypad.readOnce();
    }
    return result;
}

class XKeysUhid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<hid::Entry> before;
        ASSERT_EQ(dev->enumerate(hid::kXKeysVendor, before), hid::kOk);
        if (!before.empty())
            GTEST_SKIP() << "a keypad of the vendor is attached; the virtual one would not be told apart";
    }

    // Makes the virtual keypad, finds and opens it through the keypad; empty on success.
    std::string attach(VirtualKeypad &pad, int productId)
    {
        if (std::string why = pad.create(productId); !why.empty())
            return why;
        EXPECT_TRUE(listedWithin(*dev, 5000)) << "the virtual keypad never showed in hidapi's list";
        keypad.XKeysFindDevice();
        EXPECT_EQ(keypad.XKeysProductID, productId);
        EXPECT_EQ(keypad.XKeysOpenDevice(), hid::kOk) << dev->lastError().toStdString();
        return {};
    }

    std::unique_ptr<hid::Device> dev = hid::makeSystemDevice();
    Recorded actions;
    xkeys::Keypad keypad{*dev, actions};
};

TEST_F(XKeysUhid, AVirtualKeypadIsFoundOpenedLitAndItsKeysRead)
{
    VirtualKeypad pad;
    if (const std::string why = attach(pad, 774); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());

    // The initial lights reach the device as written, report id first.
    const std::vector<std::uint8_t> lights{0, 137, 137, 0, 0, 0, 0, 0, 18};
    EXPECT_EQ(pad.nextOutput(2000), lights);

    // Channel key 0 pressed, then released: byte 3 of the report (report id = byte 0) marks a
    // valid report, bit 0 of byte 4 is the key.
    std::vector<std::uint8_t> down(31, 0);
    down[2] = 0x7A;
    down[3] = 0x01;
    std::vector<std::uint8_t> up(31, 0);
    up[2] = 0x7A;
    for (const auto &report : {down, up}) {
        ASSERT_TRUE(pad.press(report));
        ASSERT_EQ(readWithin(keypad, 2000), hid::kOk);
    }
    const std::vector<std::pair<int, bool>> expected{{0, true}, {0, false}};
    EXPECT_EQ(actions.channelKeys, expected);
}

TEST_F(XKeysUhid, AVirtualKeypadRemovedReadsAsGone)
{
    {
        VirtualKeypad pad;
        if (const std::string why = attach(pad, 693); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_FALSE(HasFailure());
    }   // the device is destroyed here, as an unplugged keypad
    EXPECT_EQ(readWithin(keypad, 2000), hid::kGone);
}

}   // namespace
