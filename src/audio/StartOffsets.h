#pragma once

#include <QString>

#include <cstdint>

// Start offsets: the cue-in point of each channel's sound, in sample frames at the file's own
// rate, so varispeed never moves it. These operations hold an offset inside its sound and bring
// every view that shows it up to date. They belong to the start-offset window, but work whether
// that window was ever shown or not: its working state lives here and the window, once built,
// shows it. UI thread only.

// The start-offset window's own state and fields.
struct OffsetsWindowState
{
    int OffsetChannel = 0;               // the channel 0 to 31 the window shows
    std::int32_t WorkingOffset = 0;      // the offset its fields show and its buttons apply
    std::int32_t StartOffsetClipboard = 0;   // its Copy and Paste, 0 = nothing copied
    bool CueArmed = false;               // the auto cue waits for its level
    QString OffsetSoundName;
    QString txtTime = QStringLiteral("00 : 00 : 00 : 000");
    QString txtStartHrs = QStringLiteral("0");
    QString txtStartMin = QStringLiteral("0");
    QString txtStartSec = QStringLiteral("0");
    QString txtStartMsec = QStringLiteral("0");
    QString txtStartSamples = QStringLiteral("0");
    int sldPosition = -1;                // per cent; -1 = its minimum
};

// What the start-offset window implements to follow its state; do-nothing until installed.
class OffsetsView
{
public:
    virtual ~OffsetsView() = default;
    virtual void timeChanged() {}        // txtTime
    virtual void fieldsChanged() {}      // the five offset fields
    virtual void sliderChanged() {}      // sldPosition
};

OffsetsWindowState &offsetsWindow();
// Not owned; nullptr returns to the do-nothing view.
void installOffsetsView(OffsetsView *view);
// Back to a fresh start (tests).
void resetOffsetsWindow();
// The window's position slider, per cent of the sound; -1 = its minimum.
void setOffsetsWindowSlider(int percent);

// Whole per cent of a sound of `length` frames that `offset` frames make; 0 for an offset
// below 1 and for a sound without length.
int OffsetPercent(std::int64_t length, std::int64_t offset);

// The frame a position slider value (0 to 100) seeks to: a whole frame inside the sound.
std::int64_t seekFrame(std::int64_t lengthFrames, int sliderValue);
// A position slider of the channel was released at `percent`: the stream moves to the frame
// seekFrame() gives. Nothing without a sound.
void SeekToSliderPosition(int Channel, int percent);
// While a position slider of the channel is dragged, and where it is let go: the channel is told
// to stand at `percent` of its sound, in whole seconds of it. False (nothing told) when the
// sound has no whole second to show.
bool ShowSliderPosition(int Channel, int percent);

// "hh : mm : ss : mmm" of a frame count at `rate` frames a second; "" without a rate.
QString SamplesToPlaybackTime(std::int64_t frames, int rate);

// The start-offset window's public operations. Each one with a channel does nothing when the
// channel has no sound.
void Capture_StartOffset(int Channel);
void ConvertSamplesToPlaybackTime(std::int64_t Frames, int Channel);
void DisableControls();
void EnableControls();
void Reset_StartOffset(int Channel);
// Writes the offset; the stream moves to it when the settings jump to offsets.
void SetStartOffset(int Channel, std::int32_t Offset);
// The position displays (the slider, the time texts, the touch tile) show the channel at its
// start offset, the tile with where the stream stands.
void showAtOffset(int channel);

// Where a changed start offset is shown besides its mark and the overview's columns.
enum class OffsetShown {
    Everywhere, // the position displays and the display panel show the channel at its offset
    AtJump,     // they do only when the settings jump to offsets: without the jump the
                // channel stays where it is, and so do they
};
// Sets the channel's start offset as the operator asks for it (the Offsets window, a menu, a
// paste) and shows it: startOffsetChanged for its mark and the overview, then the position
// displays. Nothing without a sound.
void setStartOffset(int c, std::int32_t offset, OffsetShown shown = OffsetShown::Everywhere);
// Shows the channel's start offset as it stands (ChannelStartOffset), as setStartOffset does,
// for the one who wrote it itself (a capture, a recall). Nothing without a sound.
void showStartOffset(int c, OffsetShown shown = OffsetShown::Everywhere);
// Tells that the channel's start offset changed: its mark and the overview's columns follow.
void tellStartOffset(int c);
void UpdateStartOffsetFields(int Channel);
void UpdatePlaybackTime(int Channel);
void ValidateStartOffset(int Channel);
