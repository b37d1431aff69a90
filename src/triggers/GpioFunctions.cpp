// What a line means: the function an input runs on its active edge, the channel or keypad key
// an output follows, and the overview's list of each channel's lines.

#include "triggers/GpioLines.h"
#include "triggers/GpioPage.h"

#include "audio/ChannelCommands.h"
#include "audio/ChannelControls.h"
#include "audio/ChannelSound.h"
#include "audio/GlobalTransport.h"
#include "core/ChannelIndex.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/ShowEvents.h"
#include "core/seams/MainWindowSeam.h"
#include "presets/PresetListCommands.h"

namespace {

// A sound list step of functions 44 and 45: the new row is selected and loaded as a pick
// in the list would.
void selectSound(int step)
{
    const int c = globals().CurrentChannel;
    // With no channel selected there is no list to step in.
    if (c < 0 || c >= kChannelCount)
        return;
    SoundList &list = channelModel().lstSoundlist[c];
    const int row = list.ListIndex + step;
    if (step > 0 ? list.ListIndex >= list.ListCount() - 1 : list.ListIndex <= 0)
        return;
    selectSoundRow(c, row);
}

void selectChannel(int step)
{
    const int current = globals().CurrentChannel;
    // Stepping back from no channel has no channel to start from.
    if (step < 0 && (current < 0 || current >= kChannelCount))
        return;
    const int next = ((current + step) % kChannelCount + kChannelCount) % kChannelCount;
    channelControls().selectChannel(next);
}

} // namespace

void GPIInputChanged(int Line)
{
    CHECK_OR(Line >= 1 && Line <= kGpioLines, return);
    GpioLineTable &t = gpioLines();
    const int function = globals().triggers.LineFunctionNo[Line];
    const bool active = t.GPIState[Line] == globals().triggers.PIOLineLogic[Line];
    if (active && !t.GPILatched[Line]) {
        // Latched before the function runs: a function that lets events run (a recall) sees
        // further polls find the line latched, so one activation fires once.
        t.GPILatched[Line] = true;
        GPIExecuteFunction(function);
        GPIOShowStatus(Line, t.GPIState[Line] == 1);
    } else if (!active && t.GPILatched[Line]) {
        GPIReleaseChannel(function);
        t.GPILatched[Line] = false;
        GPIOShowStatus(Line, t.GPIState[Line] == 1);
    }
}

void GPIExecuteFunction(int FunctionNo)
{
    if (const auto c = ChannelIndex::fromNumber(FunctionNo)) {
        pressChannel(*c);
        return;
    }
    switch (FunctionNo) {
    case 33:
        for (int c = 0; c < kChannelCount; ++c)
            stopChannelByOperator(c, StopFlavour::ChannelOnly);
        break;
    case 34: nextPreset(0); break;
    case 35: previousPreset(0); break;
    case 36: recallSelectedPreset(0); break;
    case 37: GlobalPause(); break;
    case 38: GlobalRoll(false); break;
    case 39: GlobalRoll(true); break;
    case 40: GlobalResume(); break;
    case 41: GlobalRepeat(); break;
    case 42: selectChannel(1); break;
    case 43: selectChannel(-1); break;
    case 44: selectSound(1); break;
    case 45: selectSound(-1); break;
    default: break;
    }
}

void GPIReleaseChannel(int FunctionNo)
{
    if (const auto c = ChannelIndex::fromNumber(FunctionNo))
        releaseChannel(*c, Groups::Stay);
}

void SetGPOByFunction(int FunctionNo, int State)
{
    GpioLineTable &t = gpioLines();
    if (!t.PIOActive)
        return;
    for (int line = 1; line <= kGpioLines; ++line) {
        if (globals().triggers.LineFunctionNo[line] != FunctionNo)
            continue;
        SetSinglePIOBit(line, State, true);
        if (State == t.GPOOn) {
            t.GPOActive[line] = true;
            t.GPOElapsed[line] = 0;
            t.GPOIntervalElapsed[line] = 0;
            t.GPOPulseHigh[line] = true;
        } else if (State == t.GPOOff) {
            t.GPOActive[line] = false;
        }
    }
}

void GPIOShowLinesInOverview()
{
    for (int c = 0; c < kChannelCount; ++c)
        emit showEvents().triggerChanged(c, ChannelTrigger::GpioLines);
}
