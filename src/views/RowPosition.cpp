#include "views/RowPosition.h"

#include "core/Helpers.h"
#include "core/ShowEvents.h"

#include <algorithm>

RowPosition rowPosition(const ChannelPosition &at, bool countDown, bool showProgress)
{
    using P = ChannelPosition;
    RowPosition row;
    const bool percentTold = at.percent != P::kPercentKept;
    const int bar = std::max(0, at.percent);
    const auto cells = [&] {
        const PositionTexts texts = positionTexts(at, countDown);
        row.position = texts.position;
        row.duration = texts.duration;
    };
    switch (at.cause) {
    case P::Stopped:
        cells();
        row.progress = bar;
        row.tile = row.position + QStringLiteral(" / ") + row.duration;
        row.tilePercent = bar;
        break;
    case P::Located:
    case P::Dragged:
        cells();
        if (percentTold)
            row.progress = at.percent;
        break;
    case P::Wound:
        cells();
        if (showProgress && percentTold)
            row.progress = bar;
        break;
    case P::OffsetShown:
        // The tile: where the stream stands, and the length or the time left from the offset.
        row.tile = PositionToTimeString(at.frames, at.rate) + QStringLiteral(" / ") +
                   PositionToTimeString(at.lengthFrames - (countDown ? at.offset : 0), at.rate);
        row.tilePercent = bar;
        break;
    case P::LengthShown:
        row.duration = positionTexts(at, countDown).duration;
        break;
    case P::Playing: // drawn by Views::showPosition
    case P::Rolled:  // the row waits for the clock's next reading
    case P::Cued:    // the display panel's cue shows in the main window only
    case P::Emptied: // the row follows the sound's removal (soundChanged)
        break;
    }
    return row;
}
