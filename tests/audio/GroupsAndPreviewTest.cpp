/*
 * Checks how play groups, stop groups and the preview channel act on loaded channels through the
 * TransportTest fixture. Results are read from the library's stream states and slide targets.
 * Group membership is written straight into the channelModel() arrays before the group calls run.
 * The Preview fixture adds files that really exist on disk, because the preview looks for the file
 * before it loads.
 */
#include "TransportFixture.h"

#include "audio/EngineMath.h"
#include "core/ChannelModel.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using audiolib::PlayState;
using Groups = TransportTest;

bool playing(int c)
{
    return LMA__Channel_IsPlaying(c);
}

TEST_F(Groups, PlayGroupPressesTheOtherMembersOnly)
{
    for (int c : {3, 4, 5, 7, 9})
        load(c, QString("/s/%1.wav").arg(c));
    // Starts every channel at group 0 before the memberships below are assigned.
    channelModel().ChannelPlayGroup = {};
    channelModel().ChannelPlayGroup[3] = channelModel().ChannelPlayGroup[5] = 2;
    channelModel().ChannelPlayGroup[9] = 2;
    channelModel().ChannelPlayGroup[4] = 1;     // 7 has none

    PlayGroupStart(3);
    EXPECT_FALSE(playing(3));               // the pressed channel is its caller's business
    EXPECT_TRUE(playing(5));
    EXPECT_TRUE(playing(9));
    EXPECT_FALSE(playing(4));
    EXPECT_FALSE(playing(7));

    PlayGroupStart(7);                      // group 0 has no members
    EXPECT_FALSE(playing(4));

    // A plain playing member toggles off; a paused one resumes.
    SoundPause(9);
    PlayGroupStart(3);
    EXPECT_FALSE(playing(5));
    EXPECT_TRUE(playing(9));
}

TEST_F(Groups, ReleaseReachesHoldMembersAndStopInsteadStopsAll)
{
    for (int c : {1, 2, 3})
        load(c, QString("/s/%1.wav").arg(c));
    channelModel().ChannelPlayGroup[1] = channelModel().ChannelPlayGroup[2] = 6;
    channelModel().ChannelPlayGroup[3] = 6;
    // Only channel 2 has hold mode, so only it answers a release without stop.
    modes(2).hold = true;
    PlayButtonDown(1);
    // Channel 1 is started by its own button, and the group start then plays 2 and 3; the release
    // with stop false ends only the hold member 2.
    PlayGroupStart(1);
    PlayGroupRelease(1, false);
    EXPECT_FALSE(playing(2));
    EXPECT_TRUE(playing(3));
    // Releasing with stop true ends the remaining members, but the pressed channel 1 keeps
    // playing.
    PlayGroupRelease(1, true);
    EXPECT_FALSE(playing(3));
    EXPECT_TRUE(playing(1));
}

TEST_F(Groups, StopGroupEndsPlayingMembersByTheirOwnFadeAndPauseSettings)
{
    const int pressed = 0, plain = 1, pausing = 2, fading = 3, alreadyFading = 4, paused = 5;
    const int stopped = 6;
    for (int c = 0; c <= 6; ++c) {
        load(c, QString("/s/%1.wav").arg(c));
        channelModel().ChannelStopGroup[c] = 3;
        if (c != stopped)
            PlayButtonDown(c);
    }
    modes(pausing).pause = true;
    rec(fading).FadeOutActive = rec(alreadyFading).FadeOutActive = true;
    // alreadyFading already has one slide in progress, to 20; the stop group must not add a second
    // one.
    LMA__Channel_SlideVolume(alreadyFading, 20, 1000);
    SoundPause(paused);
    modes(paused).pause = true;
    rec(paused).FadeOutActive = true;

    // Each playing member ends by its own settings: plain stops, pause mode pauses and fade-out
    // slides down once. A channel already sliding keeps its slide, an already-paused channel stays
    // paused without a slide, and the pressed channel plays on.
    StopGroupFadeOut(pressed);
    EXPECT_TRUE(playing(pressed));
    EXPECT_EQ(lib->state(stream(plain)), PlayState::Stopped);
    EXPECT_EQ(lib->state(stream(pausing)), PlayState::Paused);
    EXPECT_EQ(lib->streams.at(stream(fading)).slideTargets,
              std::vector<int>{fadeOutStepVolume(94, 2, 1)});
    EXPECT_EQ(lib->streams.at(stream(alreadyFading)).slideTargets, std::vector<int>{20});
    EXPECT_EQ(lib->state(stream(paused)), PlayState::Paused);
    EXPECT_TRUE(lib->streams.at(stream(paused)).slideTargets.empty());
    EXPECT_EQ(lib->state(stream(stopped)), PlayState::Stopped);
}

class Preview : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        // Gives the preview channel a device and sets the preview volume to 60, which the loads
        // below must apply.
        rec(kPreviewChannel).Device = 1;
        settingsStore().setNumber(SettingKey::PreviewVolume, 60);
    }
    // A file on disk that the library can open too.
    QString file(const QString &name)
    {
        // An empty file is created on disk so the preview's existence check passes, and the
        // library is told the file holds two channels and 10 * 44100 samples.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        addFile(path.toStdString(), 2, 10 * 44100);
        return path;
    }
    FakeAudioLib::Stream &preview() { return fakeStream(kPreviewChannel); }

    QTemporaryDir dir;
};

TEST_F(Preview, SameFileContinuesWhenPausedAndStartsAgainWhenPlaying)
{
    const QString path = file("Cue.wav");
    PreviewPlayFile(path);
    ASSERT_TRUE(channelModel().ChannelLoaded[kPreviewChannel]);
    EXPECT_EQ(preview().attributes.volume, 60);
    EXPECT_FALSE(preview().flags & audiolib::Flag::kLoop);

    // The stream position counts four units per sample here, hence the division by 4 below.
    LMA__Channel_SetPositionInSamples(kPreviewChannel, 44100);
    PreviewPause();
    PreviewPlayFile(path);
    EXPECT_EQ(preview().state, PlayState::Playing);
    EXPECT_EQ(preview().position / 4, 44100);

    settingsStore().setNumber(SettingKey::PreviewVolume, 30);   // only a new load takes it
    // The file is playing now, so asking for the same path restarts it from 0 instead of
    // continuing.
    PreviewPlayFile(path);
    EXPECT_EQ(preview().position, 0);
    EXPECT_EQ(preview().attributes.volume, 60);

    PreviewStop();
    EXPECT_EQ(preview().state, PlayState::Stopped);
    EXPECT_TRUE(views.events.isEmpty());        // no colours, panels or outputs
}

TEST_F(Preview, OtherLetterCaseIsAnotherFileAndAMissingFileChangesNothing)
{
    const QString lower = file("cue.wav");
    const QString upper = file("CUE.wav");
    PreviewPlayFile(lower);
    const StreamHandle first = stream(kPreviewChannel);
    // Paths that differ only in letter case count as different files, so a new stream is loaded.
    PreviewPlayFile(upper);
    EXPECT_NE(stream(kPreviewChannel), first);
    EXPECT_EQ(preview().path, upper.toStdString());
    EXPECT_EQ(preview().attributes.volume, 60);

    const StreamHandle loaded = stream(kPreviewChannel);
    // Neither a missing file nor an empty path replaces the playing preview; the missing file only
    // writes a log line.
    PreviewPlayFile(dir.filePath("missing.wav"));
    PreviewPlayFile(QString());
    EXPECT_EQ(stream(kPreviewChannel), loaded);
    EXPECT_EQ(preview().state, PlayState::Playing);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(lines().contains("Preview: file not found: " + dir.filePath("missing.wav")));
}

} // namespace
