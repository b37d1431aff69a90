#include "triggers/TimeCode.h"
#include "triggers/Midi.h"
#include "triggers/MidiPages.h"

#include "audio/ChannelCommands.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/Report.h"
#include "core/seams/MainWindowSeam.h"

#include <cmath>

namespace {

TimeCodeState g_state;

constexpr double kMaxRepetition = 2147483646.0;

int rate()
{
    const int r = globals().triggers.MTCFrameRate;
    return r > 0 ? r : 25;
}

// The step of two frames at the start of each minute not divisible by ten, where drop-frame
// code skips the labels 00 and 01: the time code ran on, it did not jump. Sequences start on
// every other frame, so the sequence that shows the step has label 02 or 03 of second 00.
bool dropFrameStep(const TimeCodeState &d, long frames)
{
    if (!d.dropFrame || frames != d.MTCNextFrame + 2)
        return false;
    const TimeCodeParts label = splitTimeCode(d.lastLabel, 30);
    return label.seconds == 0 && (label.frames == 2 || label.frames == 3)
           && label.minutes % 10 != 0;
}

// Once per frame of running time code.
void updatePoint()
{
    TimeCodeState &d = g_state;
    const long frames = globals().triggers.MTCFrames;
    if (frames != d.MTCNextFrame && !dropFrameStep(d, frames))
        StopMTCStartedChannels();
    Process_MTC_Cues(frames);
    DisplayMTCTime(frames);
    d.MTCNextFrame = frames + 1;
}

bool synced()
{
    return g_state.MTCSyncStarted && g_state.MTCSyncComplete;
}

// A channel in its cue window that the chase cannot place (no sound, a sound no longer than its
// start offset, more repetitions than 32 bits count) is left alone and reported once while this
// time code runs. The input stays open, so every other trigger of the show keeps working.
void cannotPlace(int c)
{
    if (g_state.placeReported[c])
        return;
    g_state.placeReported[c] = true;
    AddDebugMessage(QStringLiteral("Long value overflow on mp variable in Module: Process_MTC_Cues"),
                    false);
}

void startAt(int c, double position)
{
    pressChannel(c, Groups::Stay);
    LMA__Channel_SetPositionInSamples(c, std::int64_t(std::nearbyint(position)));
    globals().triggers.MTCStarted[c] = true;
}

void stopAtEnd(int c, double now, double end)
{
    TriggerTables &t = globals().triggers;
    if (LMA__Channel_IsPlaying(c) && now >= end && t.MTCStarted[c]) {
        SoundStop(c);
        t.MTCStarted[c] = false;
    }
}

bool loopBox(int c)
{
    return channelModel().modes[c].loop;
}

} // namespace

TimeCodeState &timeCode()
{
    return g_state;
}

void resetTimeCode()
{
    g_state = TimeCodeState{};
    TriggerTables &t = globals().triggers;
    t.MTCFrameRate = 25;
    t.MTCFrames = 0;
    t.MTCStarted.fill(false);
}

void loseTimeCodeSync()
{
    g_state.MTCSyncStarted = false;
    g_state.MTCSyncComplete = false;
    g_state.placeReported.fill(false);
}

void MidiIn_QuarterFrame(std::uint8_t data)
{
    TimeCodeState &d = g_state;
    TriggerTables &t = globals().triggers;
    const std::uint8_t value = data & 0x0F;
    // The rate before piece 7 of this sequence changes it.
    const long r = rate();
    switch (data >> 4) {
    case 0:
        d.MTCPieceValue[0] = data;
        if (synced())
            updatePoint();
        d.MTCSyncStarted = true;
        break;
    case 1:
        d.MTCPieceValue[1] = std::uint8_t(value * 16);
        d.MTCAssembledFrames = d.MTCPieceValue[1] + d.MTCPieceValue[0];
        break;
    case 2:
        d.MTCPieceValue[2] = value;
        break;
    case 3:
        d.MTCPieceValue[3] = std::uint8_t(value * 16);
        d.MTCAssembledFrames += (d.MTCPieceValue[3] + d.MTCPieceValue[2]) * r;
        break;
    case 4:
        d.MTCPieceValue[4] = value;
        if (synced()) {
            t.MTCFrames += 1;
            updatePoint();
        }
        break;
    case 5:
        d.MTCPieceValue[5] = std::uint8_t(value * 16);
        d.MTCAssembledFrames += (d.MTCPieceValue[5] + d.MTCPieceValue[4]) * 60 * r;
        break;
    case 6:
        d.MTCPieceValue[6] = value;
        break;
    case 7: {
        d.MTCPieceValue[7] = std::uint8_t((data & 1) * 16);
        d.MTCAssembledFrames += (d.MTCPieceValue[7] + d.MTCPieceValue[6]) * 3600 * r;
        // The sequence took two frames to arrive.
        t.MTCFrames = d.MTCAssembledFrames + 2;
        d.lastLabel = d.MTCAssembledFrames;
        if (d.MTCSyncStarted)
            d.MTCSyncComplete = true;
        // Counts are labels at the rate: 29.97 drop-frame counts as 30, without correction.
        const int bits = data & 6;
        t.MTCFrameRate = bits == 0 ? 24 : bits == 2 ? 25 : 30;
        d.dropFrame = bits == 4;
        frameRateShown();
        break;
    }
    default:
        break;
    }
}

void Process_MTC_Cues(long frames)
{
    const ProgramState &g = globals();
    const TriggerTables &t = g.triggers;
    const double r = rate();
    for (int c = 0; c < kChannelCount; ++c) {
        if (t.MTCStartCue[c] <= 0)
            continue;
        // A channel without a sound has no rate of its own: the engine's stands in, so its
        // cue window still reads in seconds. With none chosen (each device runs at its own)
        // any rate reads the window alike.
        const int soundRate = lmaEngine().ChannelAudio[c].OrigFrequency;
        const int standIn = lmaEngine().SampleRate > 0 ? lmaEngine().SampleRate : 48000;
        const double f0 = soundRate > 0 ? soundRate : standIn;
        const double now = double(frames) / r * f0;
        const double start = double(t.MTCStartCue[c]) / r * f0;
        const double so = channelModel().ChannelStartOffset[c];
        const double len = channelModel().ChannelSoundLength[c];
        const bool placeable = channelModel().ChannelLoaded[c] && len > so;
        const auto endOr = [&](double open) {
            return t.MTCStopCue[c] <= 0 ? open : double(t.MTCStopCue[c]) / r * f0;
        };

        if (!loopBox(c)) {
            const double end = endOr(start + len);
            if (!LMA__Channel_IsPlaying(c) && start <= now && now < end - so) {
                // Only while the position lies inside the sound: a stop cue past its end
                // would start it again on every frame after it ended by itself.
                if (!placeable)
                    cannotPlace(c);
                else if (now - start < len - so)
                    startAt(c, so + (now - start));
            }
            stopAtEnd(c, now, end);
        }
        if (loopBox(c)) {
            const double end = endOr(86400.0 * f0);
            if (!LMA__Channel_IsPlaying(c) && start <= now && now < end) {
                const double repetition = len - so;
                const double k = placeable ? std::floor((now - start) / repetition) : 0;
                if (!placeable || k > kMaxRepetition)
                    cannotPlace(c);
                else
                    startAt(c, so + (now - (start + k * repetition)));
            }
            stopAtEnd(c, now, end);
        }
    }
}

void DisplayMTCTime(long frames)
{
    seams().mainWindow().setMTCTimeCaption(QStringLiteral("MTC ") + timeCodeText(frames, rate()));
}

void StopMTCStartedChannels()
{
    TriggerTables &t = globals().triggers;
    for (int c = 0; c < kChannelCount; ++c) {
        if (!t.MTCStarted[c])
            continue;
        SoundStop(c);
        t.MTCStarted[c] = false;
    }
}

void ClearMTCCues()
{
    TriggerTables &t = globals().triggers;
    t.MTCStartCue.fill(0);
    t.MTCStopCue.fill(0);
}

void MTCStopTimer_Timer()
{
    TimeCodeState &d = g_state;
    const long frames = globals().triggers.MTCFrames;
    if (frames == d.MTCLastFrames) {
        StopMTCStartedChannels();
        loseTimeCodeSync();
    }
    d.MTCLastFrames = frames;
}

QString FramesToMTCString(long frames)
{
    return timeCodeText(frames, rate());
}
