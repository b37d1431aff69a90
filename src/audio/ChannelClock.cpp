/*
 * Keeps a single program-wide clock pointer that the constructor sets and that only the destructor
 * of that same object clears, so channelClock() returns null before a clock exists and after it is
 * destroyed. A one-second timer drives tick, which reads each playing channel and reports it
 * through tellPosition. A 250 ms timer drives flash, which steps the phase counter. tellPosition
 * also stores the per cent in the channel model, and standingPercent reads it back clamped.
 */
#include "audio/ChannelClock.h"

#include "audio/GlobalTransport.h"
#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/seams/DisplayPanelSeam.h"
#include "core/ServiceTimers.h"
#include "core/SettingsStore.h"
#include "core/ShowEvents.h"

#include <QTimer>

#include <algorithm>

namespace {

ChannelClock *g_clock = nullptr;

} // namespace

ChannelClock::ChannelClock(QObject *parent)
    : QObject(parent)
    , m_positions(namedTimer(this, "PlayTimer", 1000))
    , m_flash(namedTimer(this, "ButtonColorTimer", 250))
{
    connect(m_positions, &QTimer::timeout, this, &ChannelClock::tick);
    connect(m_flash, &QTimer::timeout, this, &ChannelClock::flash);
    g_clock = this;
}

ChannelClock *channelClock()
{
    return g_clock;
}

ChannelTimes channelTimesNow(int c)
{
    return channelTimes(LMA__Channel_GetPositionInSec(c), LMA__Channel_GetLengthInSec(c));
}

void tellPosition(int c, const ChannelPosition &at)
{
    // Only a clock reading with a per cent of 0 or more is held back while a slider is dragged;
    // the signal goes out either way.
    const bool held =
        at.cause == ChannelPosition::Playing && at.percent >= 0 && globals().PositionSliderDragging;
    if (at.percent != ChannelPosition::kPercentKept && !held)
        standAt(c, at.percent);
    emit showEvents().positionChanged(c, at);
}

void standAt(int c, int percent)
{
    // Channel numbers outside 0 to kChannelCount - 1 are ignored.
    if (c >= 0 && c < kChannelCount)
        channelModel().ChannelStandsAt[c] = percent;
}

int standingPercent(int c)
{
    if (c < 0 || c >= kChannelCount)
        return 0;
    // For example, a stored -1 (the very start) reads as 0.
    return std::clamp(channelModel().ChannelStandsAt[c], 0, 100);
}

ChannelClock::~ChannelClock()
{
    if (g_clock == this)
        g_clock = nullptr;
}

void ChannelClock::start()
{
    m_positions->start();
    m_flash->start();
}

void ChannelClock::stop()
{
    m_positions->stop();
    m_flash->stop();
}

bool ChannelClock::running() const
{
    // Reports only the flash timer; start and stop always switch both timers together.
    return m_flash->isActive();
}

void ChannelClock::tick()
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!LMA__Channel_IsPlaying(c))
            continue;
        const std::int32_t seconds = LMA__Channel_GetPositionInSec(c);
        globalPositions().ChannelPlayPosition[c] = seconds;
        ChannelPosition at{ChannelPosition::Playing, int(seconds),
                           int(LMA__Channel_GetLengthInSec(c))};
        at.percent = channelTimes(at.seconds, at.length).percent;
        tellPosition(c, at);
    }
}

void ChannelClock::flash()
{
    // m_phase starts at 0, so the first flash tells phase 0; after that the phase runs 1, 2, 3, 4
    // and wraps back to 1.
    const long f = m_phase;
    const SettingsStore &s = settingsStore();
    const ProgramState &g = globals();
    // A Stick's lights follow the playing channels, blinking with the buttons.
    const bool stickLights = s.flag(SettingKey::XKeysStickPlayLeds) && g.XKeysActive &&
                             (g.XKeysProductID == 625 || g.XKeysProductID == 693);
    emit showEvents().flashed(int(f));
    for (int c = 0; c < kChannelCount; ++c) {
        if (stickLights)
            seams().displayPanel().XKeysUpdatePlayLeds(c, f);
        // Phase 1 turns the panel flash on and phase 3 turns it off, so at 250 ms steps a playing
        // channel blinks once a second.
        if ((f == 1 || f == 3) && LMA__Channel_IsPlaying(c))
            emit showEvents().playFlashed(c, f == 1);
    }
    m_phase = f >= 4 ? 1 : f + 1;
}
