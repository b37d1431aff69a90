#include "platform/hid/Hid.h"

#include <gtest/gtest.h>

namespace {

// A keypad's three nodes as hidapi 0.13 lists them: the data interface (top-level page 12),
// the keyboard interface (top-level page 1, with a nested collection on page 12 listed after
// it) and the mouse interface.
std::vector<hid::Listing> recordedKeypad(int vendorId)
{
    EXPECT_EQ(vendorId, hid::kXKeysVendor);
    return {
        {"/dev/hidraw3", 774, hid::kKeypadUsagePage},
        {"/dev/hidraw4", 774, 1},
        {"/dev/hidraw4", 774, hid::kKeypadUsagePage},
        {"/dev/hidraw5", 774, 1},
    };
}

// The node a keypad takes: the last interface listed with the keypad's usage page.
QString chosenNode(hid::Device &dev)
{
    std::vector<hid::Entry> list;
    EXPECT_EQ(dev.enumerate(hid::kXKeysVendor, list), hid::kOk);
    int handle = 0;
    for (const hid::Entry &e : list) {
        if (e.usagePage == hid::kKeypadUsagePage)
            handle = e.handle;
    }
    if (handle == 0)
        return {};
    dev.setupInterface(handle);   // the recorded nodes do not exist; the path is what counts
    return dev.lastPath();
}

TEST(SystemHidEnumeration, EachNodeIsListedOnceWithItsTopLevelUsagePage)
{
    auto dev = hid::makeSystemDevice(recordedKeypad);
    // The keyboard interface's nested collection must not make it the keypad's interface.
    EXPECT_EQ(chosenNode(*dev), QStringLiteral("/dev/hidraw3"));

    std::vector<hid::Entry> list;
    ASSERT_EQ(dev->enumerate(hid::kXKeysVendor, list), hid::kOk);
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].usagePage, hid::kKeypadUsagePage);
    EXPECT_EQ(list[1].usagePage, 1);
    EXPECT_EQ(list[2].usagePage, 1);
    EXPECT_NE(list[0].handle, list[1].handle);
    EXPECT_NE(list[1].handle, list[2].handle);

    // A second enumeration keeps every node's handle.
    std::vector<hid::Entry> again;
    ASSERT_EQ(dev->enumerate(hid::kXKeysVendor, again), hid::kOk);
    ASSERT_EQ(again.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(again[i].handle, list[i].handle);
}

}   // namespace
