/*
 * Checks the scripted HID device, which issues a handle for each add(), plays each handle's queued
 * reports in order and records every report written, and then checks the system backend against
 * handles it never gave out.
 */
#include "platform/hid/Hid.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(ScriptedHid, ReadPutsTheReportIdFirstAndZeroesWhatAShortReportLeaves)
{
    hid::ScriptedDevice dev;
    const int h = dev.add(774);
    ASSERT_EQ(dev.setupInterface(h), hid::kOk);
    // A 31-byte report fills the 32-byte buffer exactly, once report id 0 is put in front of it.
    dev.queueReport(h, std::vector<std::uint8_t>(31, 0xFF));
    dev.queueReport(h, {0x01, 0x02});

    std::array<std::uint8_t, 32> buf{};
    int received = 0;
    ASSERT_EQ(dev.readData(h, buf, &received), hid::kOk);
    EXPECT_EQ(received, 32);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0xFF);
    EXPECT_EQ(buf[31], 0xFF);

    // The second, short report must not leave the first one's bytes behind.
    ASSERT_EQ(dev.readData(h, buf, &received), hid::kOk);
    // Report id plus two data bytes makes 3, and every byte after them is zeroed.
    EXPECT_EQ(received, 3);
    const std::array<std::uint8_t, 4> head{0, 1, 2, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), buf.begin()));
    for (std::size_t i = 3; i < buf.size(); ++i)
        EXPECT_EQ(buf[i], 0) << "byte " << i;

    // Both queued reports are used up, so a third read finds none.
    EXPECT_EQ(dev.readData(h, buf, &received), hid::kNoReport);
}

TEST(ScriptedHid, UnplugReadsAsGoneAndPermissionIsToldApart)
{
    hid::ScriptedDevice dev;
    const int a = dev.add(774);
    const int b = dev.add(777);
    // Only b is refused, and lastPath afterwards gives the path set here.
    dev.refusePermission(b, QStringLiteral("/dev/hidraw5"));

    EXPECT_EQ(dev.setupInterface(a), hid::kOk);
    EXPECT_EQ(dev.setupInterface(b), hid::kNoPermission);
    EXPECT_EQ(dev.lastPath(), QStringLiteral("/dev/hidraw5"));
    EXPECT_FALSE(dev.lastError().isEmpty());
    // A handle that add() never returned.
    EXPECT_EQ(dev.setupInterface(99), hid::kNotFound);

    const std::array<std::uint8_t, 9> report{0, 137, 137, 0, 0, 0, 0, 5, 18};
    ASSERT_EQ(dev.writeData(a, report), hid::kOk);
    ASSERT_EQ(dev.written(a).size(), 1U);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), dev.written(a)[0].begin()));

    // An unplugged handle reads as gone and drops out of the listing, which leaves only product
    // 777.
    dev.unplug(a);
    std::array<std::uint8_t, 32> buf{};
    EXPECT_EQ(dev.readData(a, buf), hid::kGone);
    std::vector<hid::Entry> list;
    EXPECT_EQ(dev.enumerate(hid::kXKeysVendor, list), hid::kOk);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].productId, 777);
}

// The real backend on a machine that may have no keypad: listing works, and handles it never
// gave out are refused rather than crashing.
TEST(SystemHid, ListsTheVendorsInterfacesAndRefusesUnknownHandles)
{
    auto dev = hid::makeSystemDevice();
    std::vector<hid::Entry> list;
    EXPECT_EQ(dev->enumerate(hid::kXKeysVendor, list), hid::kOk);
    for (const hid::Entry &e : list)
        EXPECT_GT(e.handle, 0);
    EXPECT_EQ(dev->setupInterface(100000), hid::kNotFound);
    std::array<std::uint8_t, 32> buf{};
    buf.fill(0xAA);
    // A failed read still zeroes the buffer, every byte of which was 0xAA before.
    EXPECT_EQ(dev->readData(100000, buf), hid::kFailed);
    EXPECT_EQ(buf[5], 0);
    const std::array<std::uint8_t, 2> report{0, 1};
    EXPECT_EQ(dev->writeData(100000, report), hid::kFailed);
}

}   // namespace
