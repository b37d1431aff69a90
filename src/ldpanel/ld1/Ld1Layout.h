#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// core/ChannelModel.h
enum class PlayMode;

// The geometry of the LD-1 main screen: one table of the six layouts serves the row drawers,
// the row, time and play-state writers, the selection mark and the mode lines.
namespace ld1 {

enum Layout : int {
    kFourChannels = 0,
    kFourWithModeLines = 1,
    kEightChannels = 2,
    kEightWithPresets = 3,
    kSixteenChannels = 4,
    kThirtyTwoChannels = 5,
};
inline constexpr int kLayoutCount = 6;
inline constexpr int kChannels = 32;

struct LayoutInfo
{
    int bankSize;
    bool fourChannelMode;   // the display mode of its own
    int nameWidth;          // W: the name field with hours hidden
    bool hoursCut;          // the field loses the hours' width when hours are shown
    bool groupPrefix;       // P3- / S2- before the name
    bool hasTime;
    bool modeLines;         // the row under each channel holds its modes
};

// Where one slot of a bank stands: slot 1 is the bank's first channel.
struct Slot
{
    int row;
    int numberCol;
    int markCol;
    int nameCol;
    int timeCol;            // the minutes:seconds column; 0 when the layout shows no time
};

const LayoutInfo &layoutInfo(int layout);
// Slot 1 to the bank size; nothing outside.
std::optional<Slot> slotOf(int layout, int slot);
// The slot of a channel (1 to 32) on the bank starting after firstChannel; nothing when the
// channel is not on it.
std::optional<Slot> channelSlot(int layout, int firstChannel, int channel);
// The slot a channel has in any bank: the selection mark's place.
std::optional<Slot> markSlot(int layout, int channel);
// The start of the bank that holds the channel.
int bankStartOf(int layout, int channel);
// The bank start one bank up or down, wrapping; the 32-channel layout never moves.
int steppedBankStart(int layout, int firstChannel, bool up);
// The channel number as the layout writes it: two characters, right-aligned; the first column
// of the 32-channel layout a single digit.
QByteArray channelNumberText(int layout, int channel);
// The mode fields (1 to 7) a mode's switch redraws: the mode itself and those it can switch
// off.
std::vector<int> displayModeFields(PlayMode mode);

} // namespace ld1
