/*
 * Checks ChannelIndex's two ways of turning an outside number into a channel: fromIndex takes a
 * 0-based value and fromNumber a 1-based one, each with or without the preview channel allowed. A
 * table gives the expected channel or a refusal for each value and mode. For each accepted value
 * the loop also checks number() as index plus one and isPreview().
 */
#include "core/ChannelIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using Preview = ChannelIndex::Preview;

// A fromIndex or fromNumber left empty means that conversion must refuse the value.
struct Case
{
    int value;
    Preview preview;
    std::optional<int> fromIndex;    // the 0-based channel, none where refused
    std::optional<int> fromNumber;
};

} // namespace

// Every outside number either names a channel (0 to 31, 32 the preview channel where allowed)
// or is refused; the numbers panels and operators count run one higher.
TEST(ChannelIndex, OutsideNumbersNameAChannelOrAreRefused)
{
    // 32 is accepted as an index only when preview is allowed, and 33 as a number likewise.
    // Negative values and those at the int limits are refused both ways.
    const Case cases[] = {
        {0, Preview::Refused, 0, std::nullopt},
        {1, Preview::Refused, 1, 0},
        {31, Preview::Refused, 31, 30},
        {32, Preview::Refused, std::nullopt, 31},
        {33, Preview::Refused, std::nullopt, std::nullopt},
        {32, Preview::Allowed, kPreviewChannel, 31},
        {33, Preview::Allowed, std::nullopt, kPreviewChannel},
        {34, Preview::Allowed, std::nullopt, std::nullopt},
        {-1, Preview::Refused, std::nullopt, std::nullopt},
        {-1, Preview::Allowed, std::nullopt, std::nullopt},
        {INT_MAX, Preview::Allowed, std::nullopt, std::nullopt},
        {INT_MIN, Preview::Allowed, std::nullopt, std::nullopt},
        {INT_MIN + 1, Preview::Refused, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto index = ChannelIndex::fromIndex(c.value, c.preview);
        const auto number = ChannelIndex::fromNumber(c.value, c.preview);
        const bool allowed = c.preview == Preview::Allowed;
        // ASSERT stops the case on a mismatch, so the optionals below are never dereferenced when
        // empty.
        ASSERT_EQ(index.has_value(), c.fromIndex.has_value()) << c.value << " " << allowed;
        ASSERT_EQ(number.has_value(), c.fromNumber.has_value()) << c.value << " " << allowed;
        if (index) {
            EXPECT_EQ(int(*index), *c.fromIndex);
            EXPECT_EQ(index->number(), *c.fromIndex + 1);
            EXPECT_EQ(index->isPreview(), *c.fromIndex == kPreviewChannel);
        }
        if (number) {
            EXPECT_EQ(number->index(), *c.fromNumber) << c.value;
        }
    }
}

