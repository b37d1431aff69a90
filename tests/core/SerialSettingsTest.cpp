/*
 * Checks that serial::parseSettings reads a baud,parity,data,stop text into fields and refuses
 * non-numbers, an unknown parity and nine data bits.
 */
#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialSettings, ParsesTheSettingsText)
{
    const auto s = serial::parseSettings("19200,N,8,1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->baud, 19200);
    EXPECT_EQ(s->parity, 'N');
    EXPECT_FALSE(serial::parseSettings("fast"));
    EXPECT_FALSE(serial::parseSettings("9600,X,8,1"));
    EXPECT_FALSE(serial::parseSettings("9600,N,9,1"));
}

} // namespace
