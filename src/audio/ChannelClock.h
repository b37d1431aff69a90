#pragma once

#include <QObject>

class QTimer;

// The show's clock, below the windows: once a second it reads where every playing channel
// stands (the positions the global roll and Repeat start from come from here) and tells it as
// `positionChanged`; four times a second it steps the play buttons' flash and tells the phase
// as `flashed`, with the keypad's play lights and the panels' flash of each playing channel.
// Both signals go out through showEvents(), so the windows, views and panels draw them in
// their own folders and the show keeps its clock with no window open. app/ makes the one
// clock; UI thread only.
class ChannelClock final : public QObject
{
    Q_OBJECT
public:
    // Becomes the running program's clock (channelClock()) until it ends; stopped.
    explicit ChannelClock(QObject *parent = nullptr);
    ~ChannelClock() override;
    ChannelClock(const ChannelClock &) = delete;
    ChannelClock &operator=(const ChannelClock &) = delete;

    // The timers: "PlayTimer" 1000 ms for the positions, "ButtonColorTimer" 250 ms for the
    // flash.
    void start();
    void stop();
    bool running() const;

    // One reading of the playing channels' positions.
    void tick();
    // One step of the flash: tells the phase reached, then moves on (1, 2, 3, 4, 1, ...).
    void flash();
    long phase() const { return m_phase; }
    void setPhase(long phase) { m_phase = phase; }

private:
    QTimer *m_positions;
    QTimer *m_flash;
    long m_phase = 0;
};

// The running program's clock; null while none runs.
ChannelClock *channelClock();

struct ChannelTimes;
// Where the channel stands now, as the clock reads it: the position, the time left and the per
// cent, for a display that draws the channel between the clock's readings.
ChannelTimes channelTimesNow(int channel);

struct ChannelPosition;
// Tells the show where the channel now stands (positionChanged), and keeps its per cent as the
// position sliders show it; a clock reading does not move a slider the operator holds.
void tellPosition(int channel, const ChannelPosition &at);
// The channel stands at `percent` of its sound (-1: its very start) with nothing more to tell:
// the operator let a position slider go there, or a sound was loaded in it or taken away.
void standAt(int channel, int percent);
// Where the channel stands as the position sliders show it, 0 to 100 (0 at its start): the
// transport tells a resume from a play by it, the start-offset window puts its slider there.
int standingPercent(int channel);
