/*
 * Keeps each channel's start offset and the state of the start-offset window, and turns frame
 * counts into the percentages, seek frames and clock text that the sliders and fields show. The
 * window's fields live in one shared OffsetsWindowState; each function that changes them then
 * tells the installed view which part changed, so the view rereads only that part. Offsets are
 * edited in WorkingOffset, limited by ValidateStartOffset, and only then stored in the channel
 * model. From there, showStartOffset sends the offset to listeners and, when allowed, shows the
 * channel standing at it.
 */
#include "audio/StartOffsets.h"

#include "audio/ChannelClock.h"
#include "audio/EngineMath.h"
#include "audio/LMAEngine.h"

#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands in for the view until one is installed, so every notification below can call through
// g_view without a null check.
OffsetsView g_noView;
OffsetsView *g_view = &g_noView;


// Whether the channel's stream tells its length: every operation on a channel starts here and
// leaves the views alone without one. An empty channel is asked nothing, so it writes no error;
// a stream that cannot tell its length does.
bool hasSound(int c)
{
    CHECK_OR(isChannel(c), return false);
    return LMA__Channel_HasStream(c) && LMA__Channel_GetLength(c) != -1;
}

int rateOf(int c)
{
    return lmaEngine().ChannelAudio[c].OrigFrequency;
}

QString number(double value)
{
    // The cast cuts the fraction toward zero; the values passed here have already been floored.
    return QString::number(static_cast<std::int64_t>(value));
}

} // namespace

OffsetsWindowState &offsetsWindow()
{
    static OffsetsWindowState state;
    return state;
}

void installOffsetsView(OffsetsView *view)
{
    g_view = view ? view : &g_noView;
}

void resetOffsetsWindow()
{
    offsetsWindow() = OffsetsWindowState{};
}

void setOffsetsWindowSlider(int percent)
{
    offsetsWindow().sldPosition = percent;
    g_view->sliderChanged();
}

int OffsetPercent(std::int64_t length, std::int64_t offset)
{
    // An offset of 0 and an empty sound both read 0 per cent.
    if (offset < 1 || length <= 0)
        return 0;
    // The quotient is kept in single precision, as the percentages stored with shows were.
    const float quotient = float(double(length) / double(offset));
    // Example: length 1000 and offset 250 give a quotient of 4, so 100 / 4 rounds to 25.
    return int(roundHalfEven(100.0 / double(quotient)));
}

std::int64_t seekFrame(std::int64_t lengthFrames, int sliderValue)
{
    if (lengthFrames <= 0)
        return 0;
    // Example: 48000 frames at slider 100 give 48000, which the next line caps at 47999, the last
    // frame, so a seek never lands past the end.
    const std::int64_t frame = lengthFrames * std::clamp(sliderValue, 0, 100) / 100;
    return std::min(frame, lengthFrames - 1);
}

void SeekToSliderPosition(int Channel, int percent)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return);
    // The slider shows it there, dragged, clicked, stepped by a key or turned by the wheel.
    standAt(c, percent);
    // The slider has already been moved by this point, so an unloaded channel still shows where it
    // was dragged.
    if (!channelModel().ChannelLoaded[c])
        return;
    const std::int64_t length = LMA__Channel_GetLengthInSamples(c);
    if (length > 0)
        LMA__Channel_SetPositionInSamples(c, seekFrame(length, percent));
}

bool ShowSliderPosition(int Channel, int percent)
{
    const int c = Channel;
    CHECK_OR(isChannel(c), return false);
    const int length = LMA__Channel_GetLengthInSec(c);
    if (length <= 0)
        return false;
    // Works in whole seconds. Example: a 200 s sound at 37 per cent shows 74 s.
    ChannelPosition at{ChannelPosition::Dragged, int(roundHalfEven(length / 100.0 * percent)),
                       length};
    at.percent = percent;
    tellPosition(c, at);
    return true;
}

QString SamplesToPlaybackTime(std::int64_t frames, int rate)
{
    if (rate <= 0 || frames < 0)
        return {};
    const double r = rate;
    double f = double(frames);
    // Each unit is taken off before the next one is counted. Example: 3690000 frames at 48000 Hz
    // are 76.875 s, which gives "00 : 01 : 16 : 875".
    const double h = std::floor(f / r / 3600);
    f -= 3600 * r * h;
    const double m = std::floor(f / r / 60);
    f -= 60 * r * m;
    const double s = std::floor(f / r);
    f -= r * s;
    const double ms = std::floor(f / r * 1000);
    const QString sep = QStringLiteral(" : ");
    return QStringLiteral("%1").arg(std::int64_t(h), 2, 10, QLatin1Char('0')) + sep
           + QStringLiteral("%1").arg(std::int64_t(m), 2, 10, QLatin1Char('0')) + sep
           + QStringLiteral("%1").arg(std::int64_t(s), 2, 10, QLatin1Char('0')) + sep
           + QStringLiteral("%1").arg(std::int64_t(ms), 3, 10, QLatin1Char('0'));
}

void ValidateStartOffset(int Channel)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    std::int32_t &offset = offsetsWindow().WorkingOffset;
    if (offset < 0)
        offset = 0;
    // A start offset may be no later than 5 s before the end. Example: 10 s at 48000 Hz gives a
    // limit of 240000, so an offset of 300000 becomes 240000. A sound of 5 whole seconds or less
    // has no room for an offset and falls back to 0.
    const std::int64_t limit = LMA__Channel_GetLengthInSamples(c) - 5LL * rateOf(c);
    if (offset > limit)
        offset = LMA__Channel_GetLengthInSec(c) > 5 ? std::int32_t(limit) : 0;
}

void Capture_StartOffset(int Channel)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    // Takes the frame where the stream stands now. It is limited before the model sees it, so the
    // stored offset always passes the check above.
    offsetsWindow().WorkingOffset = std::int32_t(LMA__Channel_GetPositionInSamples(c));
    ValidateStartOffset(c);
    channelModel().ChannelStartOffset[c] = offsetsWindow().WorkingOffset;
    UpdateStartOffsetFields(c);
    showStartOffset(c);
}

void ConvertSamplesToPlaybackTime(std::int64_t Frames, int Channel)
{
    if (!hasSound(Channel))
        return;
    const QString text = SamplesToPlaybackTime(Frames, rateOf(Channel));
    if (text.isEmpty())
        return;
    // The running time alone: the tick writes it every 10 ms, and the offset fields beside it
    // hold what the operator is typing.
    offsetsWindow().txtTime = text;
    g_view->timeChanged();
}

void DisableControls()
{
    OffsetsWindowState &w = offsetsWindow();
    const QString zero = QStringLiteral("0");
    w.txtStartHrs = w.txtStartMin = w.txtStartSec = w.txtStartMsec = w.txtStartSamples = zero;
    w.txtTime = QStringLiteral("00 : 00 : 00 : 000");
    g_view->timeChanged();
    g_view->fieldsChanged();
}

void EnableControls()
{
}

void Reset_StartOffset(int Channel)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    offsetsWindow().WorkingOffset = 0;
    UpdateStartOffsetFields(c);
    // The offset is always stored. It is shown at the channel only when jumping to offsets is
    // switched on.
    setStartOffset(c, 0, OffsetShown::AtJump);
}

void showAtOffset(int c)
{
    if (!hasSound(c))
        return;
    ChannelPosition at;
    at.cause = ChannelPosition::OffsetShown;
    at.offset = channelModel().ChannelStartOffset[c];
    at.frames = LMA__Channel_GetPositionInSamples(c);
    at.lengthFrames = LMA__Channel_GetLengthInSamples(c);
    at.rate = rateOf(c);
    // Without an offset, the slider is given -1 rather than 0.
    at.percent = at.offset > 0 ? OffsetPercent(at.lengthFrames, at.offset) : -1;
    setOffsetsWindowSlider(at.percent);
    tellPosition(c, at);
}

void SetStartOffset(int Channel, std::int32_t Offset)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    channelModel().ChannelStartOffset[c] = Offset;
    // When jumping is off, the running position stays where it is; the new offset counts only from
    // the next start or loop.
    if (settingsStore().flag(SettingKey::JumpToOffsets))
        LMA__Channel_SetPositionInSamples(c, Offset);
}

void setStartOffset(int c, std::int32_t offset, OffsetShown shown)
{
    if (!hasSound(c))
        return;
    SetStartOffset(c, offset);
    showStartOffset(c, shown);
}

void showStartOffset(int c, OffsetShown shown)
{
    if (!hasSound(c))
        return;
    // Listeners always learn the new offset, even when the display below is skipped.
    tellStartOffset(c);
    if (shown == OffsetShown::AtJump && !settingsStore().flag(SettingKey::JumpToOffsets))
        return;
    showAtOffset(c);
    // The display panel shows the channel at rest from its offset.
    emit showEvents().restPositionChanged(c);
}

void tellStartOffset(int c)
{
    if (!hasSound(c))
        return;
    emit showEvents().startOffsetChanged(c, channelModel().ChannelStartOffset[c]);
}

void UpdateStartOffsetFields(int Channel)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    const int rate = rateOf(c);
    // Stops here rather than divide by a zero rate.
    if (rate <= 0)
        return;
    OffsetsWindowState &w = offsetsWindow();
    const double f = w.WorkingOffset;
    const double r = rate;
    const double h = std::floor(f / r / 3600);
    // Every unit has the larger units subtracted from it; with 3690000 frames at 48000 Hz this
    // gives 0, 1, 16 and 875.
    const double m = std::floor(f / r / 60) - 60 * h;
    const double s = std::floor(f / r) - 3600 * h - 60 * m;
    const double ms = std::floor(f / r * 1000) - 3600000 * h - 60000 * m - 1000 * s;
    w.txtStartHrs = number(h);
    w.txtStartMin = number(m);
    w.txtStartSec = number(s);
    w.txtStartMsec = number(ms);
    w.txtStartSamples = QString::number(w.WorkingOffset);
    g_view->fieldsChanged();
}

void UpdatePlaybackTime(int Channel)
{
    const int c = Channel;
    if (!hasSound(c))
        return;
    const std::int64_t position = LMA__Channel_GetPositionInSamples(c);
    // A position of -1 means the stream could not tell it, so the time shown stays as it was.
    if (position == -1)
        return;
    ConvertSamplesToPlaybackTime(position, c);
}
