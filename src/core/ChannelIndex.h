#pragma once

#include "core/ProgramState.h"

#include <optional>

// A channel an outside number has been checked to name. Keys, panel bytes, MIDI rows, GPI/O
// functions and overview rows each turn their number into one of these where it comes in, once;
// a number that names no channel gives nothing there and goes no further. From then on it reads
// as the 0-based int the rest of the program indexes with.
class ChannelIndex
{
public:
    // Whether the preview channel counts as a channel for this input.
    enum class Preview : bool { Refused, Allowed };

    // From a 0-based index (0 to 31, 32 the preview channel).
    static constexpr std::optional<ChannelIndex> fromIndex(int index,
                                                           Preview preview = Preview::Refused)
    {
        if (!isChannel(index, preview == Preview::Allowed))
            return std::nullopt;
        return ChannelIndex(index);
    }

    // From a channel number as panels and operators count (1 to 32, 33 the preview channel).
    static constexpr std::optional<ChannelIndex> fromNumber(int number,
                                                            Preview preview = Preview::Refused)
    {
        // Checked before the step down, so that the lowest int cannot wrap.
        if (number < 1)
            return std::nullopt;
        return fromIndex(number - 1, preview);
    }

    constexpr int index() const { return m_index; }
    constexpr int number() const { return m_index + 1; }
    constexpr bool isPreview() const { return m_index == kPreviewChannel; }

    // The rest of the program takes a channel as its 0-based int.
    constexpr operator int() const { return m_index; }

private:
    explicit constexpr ChannelIndex(int index) : m_index(index) {}

    int m_index;
};
