/*
 * Maps each of the six LD-1 main-screen layouts to its bank size, field flags and the row and
 * columns of every slot. `slotOf` is the core lookup, and the channel, mark and bank helpers
 * reduce a channel number to a slot or bank start before calling it. Any layout number outside 0
 * to 5 is treated as the eight-channel layout, so every lookup has a row to return.
 */
#include "ldpanel/ld1/Ld1Layout.h"

#include "core/ChannelModel.h"

#include <array>

namespace ld1 {

namespace {

// Indexed by the Layout enumerators, so the row order must follow kFourChannels through
// kThirtyTwoChannels.
constexpr std::array<LayoutInfo, kLayoutCount> kLayouts{{
    // bank, own mode, W, hours cut, prefix, time, mode lines
    {4, true, 23, true, true, true, false},
    {4, false, 33, true, false, true, true},
    {8, false, 33, true, true, true, false},
    {8, false, 18, true, true, true, false},
    {16, false, 12, true, true, true, false},
    {32, false, 7, false, true, false, false},
}};

// A column of eight slots: number, mark, name and time columns.
struct Column
{
    int numberCol;
    int markCol;
    int nameCol;
    int timeCol;
};

// Each column's slots share these columns and differ only in row; a time column of 0 marks a
// layout that writes no time.
constexpr Column kOneColumn4{1, 3, 4, 28};
constexpr Column kOneColumn8{1, 3, 4, 38};
constexpr Column kPresetColumn{1, 3, 4, 23};
constexpr std::array<Column, 2> kHalves{{{1, 3, 4, 17}, {22, 24, 25, 38}}};
constexpr std::array<Column, 4> kQuarters{{{1, 2, 3, 0}, {11, 13, 14, 0}, {22, 24, 25, 0},
                                           {33, 35, 36, 0}}};

Slot slot(const Column &c, int row)
{
    return {row, c.numberCol, c.markCol, c.nameCol, c.timeCol};
}

int clampedLayout(int layout)
{
    // Out-of-range layouts fall back to the eight-channel layout rather than failing, so callers
    // never index past the table.
    return layout >= 0 && layout < kLayoutCount ? layout : kEightChannels;
}

} // namespace

const LayoutInfo &layoutInfo(int layout)
{
    return kLayouts[std::size_t(clampedLayout(layout))];
}

std::optional<Slot> slotOf(int layout, int s)
{
    layout = clampedLayout(layout);
    if (s < 1 || s > layoutInfo(layout).bankSize)
        return std::nullopt;
    switch (layout) {
    case kFourChannels:
        return slot(kOneColumn4, s);
    case kFourWithModeLines:
        // With mode lines each channel takes two rows: slot 3 lands on row 5, leaving row 6 for
        // its modes.
        return slot(kOneColumn8, 2 * s - 1);
    case kEightChannels:
        return slot(kOneColumn8, s);
    case kEightWithPresets:
        return slot(kPresetColumn, s);
    default:   // eight slots to a column
        // Slots are dealt eight to a column: in the 32-channel layout slot 20 gives quarter
        // (19/8)=2 and row 19%8+1=4.
        return slot(layout == kSixteenChannels ? kHalves[std::size_t((s - 1) / 8)]
                                               : kQuarters[std::size_t((s - 1) / 8)],
                    (s - 1) % 8 + 1);
    }
}

std::optional<Slot> channelSlot(int layout, int firstChannel, int channel)
{
    if (channel < 1 || channel > kChannels)
        return std::nullopt;
    // A bank that holds all 32 channels always starts at 0, whatever start the caller passes.
    if (layoutInfo(layout).bankSize == kChannels)
        firstChannel = 0;
    // The bank start is zero-based: with firstChannel 8, channel 10 is slot 2, and channel 5 gives
    // slot -3, which slotOf rejects.
    return slotOf(layout, channel - firstChannel);
}

std::optional<Slot> markSlot(int layout, int channel)
{
    if (channel < 1 || channel > kChannels)
        return std::nullopt;
    // The channel's place in any bank: with banks of 8, channel 13 gives (12 % 8) + 1 = slot 5.
    return slotOf(layout, (channel - 1) % layoutInfo(layout).bankSize + 1);
}

int bankStartOf(int layout, int channel)
{
    const int size = layoutInfo(layout).bankSize;
    // Rounds down to a multiple of the bank size: channel 13 with banks of 8 starts at 8.
    return size * ((channel - 1) / size);
}

int steppedBankStart(int layout, int firstChannel, bool up)
{
    const int size = layoutInfo(layout).bankSize;
    const int last = kChannels - size;
    if (size == kChannels)
        return firstChannel;
    // Wraps both ways: with banks of 8, up from 24 gives 32, past the last start of 24, so 0; down
    // from 0 gives -8, so 24.
    const int next = firstChannel + (up ? size : -size);
    if (next > last)
        return 0;
    if (next < 0)
        return last;
    return next;
}

QByteArray channelNumberText(int layout, int channel)
{
    QByteArray digits = QByteArray::number(channel);
    // The first quarter of the 32-channel layout has its mark one column after the number, so
    // channels 1 to 8 get a single digit; elsewhere 5 becomes " 5".
    if (clampedLayout(layout) == kThirtyTwoChannels && channel <= 8)
        return digits;
    return digits.rightJustified(2, ' ');
}

std::vector<int> displayModeFields(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Restart:
        return {1, 3, 4, 5};
    case PlayMode::Loop:
        return {2};
    case PlayMode::Pause:
        return {3, 1};
    case PlayMode::Hold:
        return {4, 1, 7};
    case PlayMode::Jump:
        return {5, 1};
    case PlayMode::Rollback:
        return {6};
    case PlayMode::Autostart:
        return {7, 4};
    }
    // Reached only by a value outside the listed modes, which redraws no field.
    return {};
}

} // namespace ld1
