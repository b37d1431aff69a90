#include "support/RenderFixture.h"

#include "audio/ChannelClock.h"
#include "audio/GlobalTransport.h"
#include "core/ChannelModel.h"
#include "core/ShowEvents.h"

#include <QObject>

// The channel clock over the engine on the offline device, with no window of the program:
// the positions it reads are the engine's, and the global roll starts from them.
namespace {

constexpr int kPlaying = 3;
constexpr int kIdle = 5;

class ChannelClockRoad : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        for (int c : {kPlaying, kIdle}) {
            ASSERT_TRUE(LMA__Channel_Load_Sound(
                c, writeWav(file(QString("s%1.wav").arg(c)), 2, 10 * kRate, 8000)));
            channelModel().ChannelLoaded[c] = true;
        }
        QObject::connect(&showEvents(), &ShowEvents::positionChanged, &m_following,
                         [this](int c, const ChannelPosition &at) {
                             read.push_back({c, at.cause, at.seconds, at.length});
                         });
        QObject::connect(&showEvents(), &ShowEvents::flashed, &m_following, [this](int phase) {
            flashes.push_back({-1, phase});
        });
        QObject::connect(&showEvents(), &ShowEvents::playFlashed, &m_following,
                         [this](int c, bool lit) {
                             flashes.push_back({c, lit ? 1 : 0});
                         });
    }
    // Plays on for whole seconds, a device period at a time.
    void playSeconds(int seconds)
    {
        for (int done = 0; done < seconds * kRate; done += 441)
            render(1, 441);
    }

    struct Reading
    {
        int channel, cause, seconds, length;
        bool operator==(const Reading &) const = default;
    };
    std::vector<Reading> read;
    std::vector<std::pair<int, int>> flashes; // {-1, phase} or {channel, lit}
    ChannelClock clock;

private:
    QObject m_following;
};

TEST_F(ChannelClockRoad, ATickReadsThePlayingChannelsForTheViewsAndTheGlobalRoll)
{
    EXPECT_EQ(channelClock(), &clock);
    LMA__Channel_Play(kPlaying, true, false);
    playSeconds(2);
    clock.tick();
    // Only the playing channel is read: two seconds into its ten.
    EXPECT_EQ(read, (std::vector<Reading>{{kPlaying, ChannelPosition::Playing, 2, 10}}));
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kPlaying], 2);
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kIdle], 0);

    playSeconds(3);
    clock.tick();
    EXPECT_EQ(read.back(), (Reading{kPlaying, ChannelPosition::Playing, 5, 10}));
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kPlaying], 5);

    // The roll goes back from the clock's reading, and the engine goes with it.
    channelModel().modes[kPlaying].rollback = true;
    settingsStore().setNumber(SettingKey::SceneRollbackTime, 2);
    GlobalRoll(false);
    EXPECT_EQ(read.back(), (Reading{kPlaying, ChannelPosition::Rolled, 3, 10}));
    EXPECT_EQ(globalPositions().ChannelPlayPosition[kPlaying], 3);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(kPlaying), 3);
    playSeconds(1);
    clock.tick();
    EXPECT_EQ(read.back(), (Reading{kPlaying, ChannelPosition::Playing, 4, 10}));
}

TEST_F(ChannelClockRoad, TheFlashGoesRoundFourPhasesAndFlashesOnlyPlayingChannels)
{
    LMA__Channel_Play(kPlaying, true, false);
    clock.setPhase(1);
    for (int i = 0; i < 5; ++i)
        clock.flash();
    const std::vector<std::pair<int, int>> expected = {
        {-1, 1}, {kPlaying, 1}, {-1, 2}, {-1, 3}, {kPlaying, 0}, {-1, 4}, {-1, 1}, {kPlaying, 1}};
    EXPECT_EQ(flashes, expected);
    EXPECT_EQ(clock.phase(), 2);
}

TEST_F(ChannelClockRoad, TheTimersTickOnlyBetweenStartAndStop)
{
    EXPECT_FALSE(clock.running());
    clock.start();
    EXPECT_TRUE(clock.running());
    clock.stop();
    EXPECT_FALSE(clock.running());
}

} // namespace
