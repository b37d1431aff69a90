/*
 * Runs the global Play, Pause, Repeat and roll commands over the channels whose roll-back mode is
 * set in the channel model, and leaves the others alone. The positions these commands use live in
 * one GlobalPositions record. A roll moves both the play position and the repeat position, so a
 * later Repeat returns to the rolled spot.
 */
#include "audio/GlobalTransport.h"

#include "audio/ChannelClock.h"
#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"
#include "core/seams/TriggersSeam.h"

#include <cmath>

namespace {

constexpr int kGpoOn = 1;   // the on state of a channel's GPO line

bool rolls(int c)
{
    return channelModel().modes[c].rollback;
}

// Only a channel that really plays is announced as playing.
void announceResumed(int c)
{
    const bool started = LMA__Channel_IsPlaying(c);
    if (started)
        seams().triggers().SetGPOByFunction(c + 1, kGpoOn);
    emit showEvents().runStateChanged(c, started ? RunState::Resumed : RunState::Silenced);
}

} // namespace

GlobalPositions &globalPositions()
{
    static GlobalPositions positions;
    return positions;
}

void GlobalResume()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        SoundResume(c);
        announceResumed(c);
    }
}

void GlobalPause()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        // Pause reports every such channel as silenced, whether or not it was playing.
        SoundPause(c);
        emit showEvents().runStateChanged(c, RunState::Silenced);
    }
}

void GlobalRepeat()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!rolls(c))
            continue;
        if (channelModel().ChannelLoaded[c])
            LMA__Channel_SetPositionInSec(c, globalPositions().RepeatPosition[c]);
        SoundResume(c);
        announceResumed(c);
    }
}

void GlobalRoll(bool forward)
{
    GlobalPositions &at = globalPositions();
    const int step = settingsStore().number(SettingKey::SceneRollbackTime);
    for (int c = 0; c < kChannelCount; ++c) {
        if (!channelModel().ChannelLoaded[c] || !rolls(c))
            continue;
        const int p = at.ChannelPlayPosition[c];
        const int length = LMA__Channel_GetLengthInSec(c);
        // With a step of 10, a roll back needs p above 10, so p = 10 stays put and a backward roll
        // never reaches 0; a roll forward must land strictly before the end.
        if (forward ? !(length > p + step) : !(p > step))
            continue;
        const int n = forward ? p + step : p - step;
        ChannelPosition rolled{ChannelPosition::Rolled, n, length};
        if (n > 0)
            rolled.percent = int(std::nearbyint(100.0f / (float(length) / float(n))));
        tellPosition(c, rolled);
        at.ChannelPlayPosition[c] = n;
        LMA__Channel_SetPositionInSec(c, n);
        at.RepeatPosition[c] = n;
    }
}
