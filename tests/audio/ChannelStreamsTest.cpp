/*
 * Checks loading, lengths, positions, levels, device and surround changes, speaker flags and
 * end-of-sound messages of engine channels against the in-memory audio library. Each test runs on
 * a fresh engine from EngineTest with two devices added and the engine started. Tests call the
 * LMA__Channel_* functions and then compare the channel's record in lmaEngine(), the fake stream
 * behind its handle, the library's marks and the lines written to the System window. End events
 * stay queued in the fake library until deliverEvents(), so a test can change the channel between
 * an end and its delivery.
 */
#include "EngineFixture.h"

#include "core/ChannelModel.h"
#include "platform/audiolib/AudioLib.h"

namespace {

class ChannelStreams : public EngineTest
{
protected:
    // Devices are added before LMA__Start. The channel model is reset and the lines are cleared
    // after the start, so no test sees the start's own output. A fresh load attaches to Main Out,
    // as the first test's log shows.
    void SetUp() override
    {
        EngineTest::SetUp();
        lib->addDevice(1, "Main Out");
        lib->addDevice(2, "Booth Out");
        LMA__Start();
        resetChannelModel();
        clearLines();
    }
};

TEST_F(ChannelStreams, LoadReadsTheFileAndSetsTheEndMark)
{
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[4];
    // VariSpeed is set before the load so that the load applies it: 44100 * 1.10 = 48510, which is
    // the Frequency expected below and the frequency the stream is given.
    r.VariSpeed = 10;
    const QString path = QString::fromStdString(addFile("/Shows/Act 1/Thunder.WAV"));

    ASSERT_TRUE(LMA__Channel_Load_Sound(4, path));

    EXPECT_EQ(fakeStream(4).path, "/Shows/Act 1/Thunder.WAV"); // letter case kept
    EXPECT_EQ(r.FileName, path);
    EXPECT_EQ(r.Chans, 2);
    EXPECT_EQ(r.OrigFrequency, 44100);
    EXPECT_EQ(r.Frequency, 48510);
    EXPECT_EQ(fakeStream(4).attributes.frequency, 48510.0f);
    // Each load sets exactly one mark on the library, and that mark carries kMessageSoundEnd.
    ASSERT_EQ(lib->marks.size(), 1u);
    EXPECT_EQ(lib->marks.begin()->second.message, kMessageSoundEnd);
    EXPECT_EQ(lines(), (QStringList{"LMA Module: LMA__Channel_Load_Sound",
                                    "Attaching: " + path + " to device: Main Out with Handle: " +
                                        QString::number(stream(4)),
                                    "Attaching successful!"}));
}

TEST_F(ChannelStreams, FailedLoadLeavesNoSoundAndEmptyLoadKeepsTheOld)
{
    const QString path = QString::fromStdString(addFile("/s/a.wav"));
    ASSERT_TRUE(LMA__Channel_Load_Sound(0, path));
    const StreamHandle first = stream(0);

    // An empty path fails without touching the loaded sound: the handle stays the one from the
    // first load.
    EXPECT_FALSE(LMA__Channel_Load_Sound(0, ""));
    EXPECT_EQ(stream(0), first);

    EXPECT_FALSE(LMA__Channel_Load_Sound(0, "/s/A.wav")); // another file: it does not exist
    // A failed load of a different file frees the earlier stream, zeroes the handle and clears
    // FileName, so the channel holds no sound at all.
    EXPECT_EQ(stream(0), 0u);
    EXPECT_TRUE(lmaEngine().ChannelAudio[0].FileName.isEmpty());
    EXPECT_FALSE(lib->streams.count(first));
    EXPECT_TRUE(lines().contains("Attaching has failed, Handle is zero!"));
}

TEST_F(ChannelStreams, PositionsAndLengthsInFramesFollowTheStreamFormat)
{
    // Bytes are frames * channels * bytes per sample. For example, stereo 16-bit is 88200 * 2 * 2
    // = 352800. Six channels still report a byte length but give 0 frames, while the length in
    // seconds and the H:M:S string stay at 2 s for every case.
    const struct
    {
        const char *what;
        int channels;
        int bitResolution;
        std::int64_t lengthBytes;
        std::int64_t lengthFrames;
    } cases[] = {
        {"mono 16-bit", 1, 16, 176400, 88200}, {"stereo 16-bit", 2, 16, 352800, 88200},
        {"mono float", 1, 32, 352800, 88200},  {"stereo float", 2, 32, 705600, 88200},
        {"six channels", 6, 16, 1058400, 0},
    };
    for (const auto &c : cases) {
        lmaEngine().BitResolution = c.bitResolution;
        const QString path = QString::fromStdString(addFile("/s/f.wav", c.channels, 88200));
        ASSERT_TRUE(LMA__Channel_Load_Sound(1, path)) << c.what;
        EXPECT_EQ(LMA__Channel_GetLength(1), c.lengthBytes) << c.what;
        EXPECT_EQ(LMA__Channel_GetLengthInSamples(1), c.lengthFrames) << c.what;
        EXPECT_EQ(LMA__Channel_GetLengthInSec(1), 2) << c.what;
        EXPECT_EQ(LMA__Channel_GetLengthStringHMS(1), "00:00:02") << c.what;

        clearLines();
        // Position 44100 frames is half of the 88200-frame file, so the byte position must be half
        // the byte length.
        LMA__Channel_SetPositionInSamples(1, 44100);
        if (c.lengthFrames) {
            EXPECT_EQ(LMA__Channel_GetPosition(1), c.lengthBytes / 2) << c.what;
            EXPECT_EQ(LMA__Channel_GetPositionInSamples(1), 44100) << c.what;
            EXPECT_EQ(LMA__Channel_GetPositionInSec(1), 1) << c.what;
            // A successful frame position writes no lines at all.
            EXPECT_TRUE(lines().isEmpty()) << c.what;
        } else {
            // With six channels the frame position cannot be set. The position stays 0, and the
            // third line carries the error message.
            EXPECT_EQ(LMA__Channel_GetPosition(1), 0) << c.what;
            EXPECT_EQ(LMA__Channel_GetPositionInSamples(1), 0) << c.what;
            EXPECT_EQ(lines().value(0), "LMA Module: LMA__Channel_SetPositionInSamples");
            EXPECT_EQ(lines().value(2),
                      "LMA: Error Message: Error while setting Position in Samples");
        }
    }
}

// Channel 2 holds no sound. The position and byte length answer -1, the seconds and the level
// answer 0, the length string is all dashes and SetVolume fails. The seven calls give four module
// lines and five error lines, so not every call writes both.
TEST_F(ChannelStreams, WithoutASoundPositionsReportAndAnswerTheirErrorValues)
{
    EXPECT_EQ(LMA__Channel_GetPosition(2), -1);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(2), -1);
    EXPECT_EQ(LMA__Channel_GetPositionInSec(2), 0);
    EXPECT_EQ(LMA__Channel_GetLength(2), -1);
    EXPECT_EQ(LMA__Channel_GetLengthStringHMS(2), "--:--:--");
    EXPECT_EQ(LMA__Channel_GetLevel(2), 0);
    EXPECT_FALSE(LMA__Channel_SetVolume(2));
    EXPECT_EQ(lines().filter("LMA Module: ").size(), 4); // the length in bytes writes none
    EXPECT_EQ(lines().filter("LMA: Error in audio channel 2").size(), 5);
}

// The two sides sit in the low and high 16 bits of one int32. The fake gives 16384 in the low half
// and 32768 in the high half.
TEST_F(ChannelStreams, LevelPacksBothSides)
{
    LMA__Channel_Load_Sound(0, QString::fromStdString(addFile("/s/a.wav")));
    const std::int32_t level = LMA__Channel_GetLevel(0);
    EXPECT_EQ(level & 0xFFFF, 16384);
    EXPECT_EQ((level >> 16) & 0xFFFF, 32768);
}

TEST_F(ChannelStreams, ChangeToTheSameDeviceKeepsPlaying)
{
    LMA__Channel_Load_Sound(3, QString::fromStdString(addFile("/s/a.wav")));
    LMA__Channel_Play(3, true, false);
    const StreamHandle before = stream(3);
    clearLines();

    // Asking for the device the channel already uses returns false, keeps the same handle and
    // leaves the channel playing. The log counts the channel from 1, so channel 3 appears as 4.
    EXPECT_FALSE(LMA__Channel_ChangeDevice(3, "Main Out", false));
    EXPECT_EQ(stream(3), before);
    EXPECT_TRUE(LMA__Channel_IsPlaying(3));
    EXPECT_EQ(lines().value(1), "Channel: 4 wants new Output/Device: Main Out");
}

TEST_F(ChannelStreams, ChangeOfAPlayingChannelResumesWithItsSettings)
{
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[3];
    LMA__Channel_Load_Sound(3, QString::fromStdString(addFile("/s/a.wav")));
    r.Volume = 61;
    r.Pan = -40;
    // Volume and pan are set on the record before play and position, so the move must carry them
    // over from the record rather than from the old stream.
    LMA__Channel_Play(3, true, false);
    LMA__Channel_SetPosition(3, 4000);

    // The move to device 2 builds a new stream. That stream must resume at byte 4000, play with
    // the loop flag set and have the record's volume 61 and pan -40 applied.
    ASSERT_TRUE(LMA__Channel_ChangeDevice(3, "Booth Out", true));

    EXPECT_EQ(r.Device, 2);
    FakeAudioLib::Stream &s = fakeStream(3);
    EXPECT_EQ(s.device, 2);
    EXPECT_EQ(s.position, 4000);
    EXPECT_EQ(s.state, audiolib::PlayState::Playing);
    EXPECT_TRUE(s.flags & audiolib::Flag::kLoop);
    EXPECT_EQ(s.attributes.volume, 61.0f);
    EXPECT_EQ(s.attributes.pan, -40.0f);
}

TEST_F(ChannelStreams, ReloadOfAStoppedChannelAppliesItsSettingsToo)
{
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[6];
    LMA__Channel_Load_Sound(6, QString::fromStdString(addFile("/s/a.wav", 1)));
    r.Pan = 70;
    r.Volume = 40;

    // A stopped channel that is moved gets its settings applied but stays stopped.
    ASSERT_TRUE(LMA__Channel_ChangeDevice(6, "Booth Out", false));
    EXPECT_EQ(fakeStream(6).attributes.pan, 70.0f);
    EXPECT_EQ(fakeStream(6).state, audiolib::PlayState::Stopped);

    r.Pan = -70;
    // A surround change also reloads the channel. It picks up the pan changed since the device
    // move and the volume, and the channel stays stopped.
    ASSERT_TRUE(LMA__Channel_ChangeSurround(6, "Booth Out"));
    EXPECT_EQ(fakeStream(6).attributes.pan, -70.0f);
    EXPECT_EQ(fakeStream(6).attributes.volume, 40.0f);
    EXPECT_EQ(fakeStream(6).state, audiolib::PlayState::Stopped);
}

TEST_F(ChannelStreams, SurroundChangeResumesWithTheChannelsLoopMode)
{
    LMA__Channel_Load_Sound(7, QString::fromStdString(addFile("/s/a.wav")));
    LMA__Channel_Play(7, true, false);
    // The loop mode is set in the channel model only after the play call. The loop flag on the
    // reloaded stream must therefore follow the model.
    channelModel().modes[7].loop = true;

    ASSERT_TRUE(LMA__Channel_ChangeSurround(7, "Main Out"));
    EXPECT_EQ(fakeStream(7).state, audiolib::PlayState::Playing);
    EXPECT_TRUE(fakeStream(7).flags & audiolib::Flag::kLoop);
}

TEST_F(ChannelStreams, SpeakerAssignmentsAreCheckedAgainstTheFile)
{
    LMAEngine &e = lmaEngine();
    // The top byte of SpeakerFlags is the speaker assignment. The load keeps it, or clears it to
    // 0, depending on the surround outputs and the file's channel count.
    const struct
    {
        int speakers;
        int fileChannels;
        std::uint32_t flags;
        std::uint32_t kept;
    } cases[] = {
        {2, 1, 0x11000000, 0},          // no surround outputs: nothing kept
        {8, 1, 0x11000000, 0x11000000}, // mono keeps any assignment
        {8, 2, 0x2000000, 0x2000000},   // stereo keeps a pair
        {8, 2, 0x21000000, 0},          // but not one speaker
        {8, 6, 0x1000000, 0},           // more than two channels: none
    };
    for (const auto &c : cases) {
        e.ChannelSpeakers[9] = c.speakers;
        e.ChannelAudio[9].SpeakerFlags = c.flags;
        const QString path = QString::fromStdString(addFile("/s/sp.wav", c.fileChannels));
        ASSERT_TRUE(LMA__Channel_Load_Sound(9, path));
        EXPECT_EQ(e.ChannelAudio[9].SpeakerFlags, c.kept) << c.fileChannels << " " << c.flags;
        // Whatever assignment survives is also the top byte of the new stream's flags.
        EXPECT_EQ(fakeStream(9).flags & 0xFF000000u, c.kept);
    }
}

TEST_F(ChannelStreams, EndMarkPostsOnEveryPassOfALoopingStream)
{
    LMA__Channel_Load_Sound(5, QString::fromStdString(addFile("/s/a.wav")));
    // The stream loops, so it reaches its end twice without stopping. Each pass posts its own
    // message once the events are delivered.
    LMA__Channel_Play(5, true, true);
    lib->reachEnd(stream(5));
    lib->reachEnd(stream(5));
    lib->deliverEvents();
    EXPECT_EQ(mainWindow.messages, (std::vector<std::pair<int, int>>{{1025, 5}, {1025, 5}}));
}

TEST_F(ChannelStreams, EndQueuedBeforeTheStreamWasFreedIsDropped)
{
    LMA__Channel_Load_Sound(5, QString::fromStdString(addFile("/s/a.wav")));
    LMA__Channel_Play(5, true, false);
    // The end is queued but not yet delivered when a new load replaces the stream. The delivered
    // event names the freed handle, so no message reaches the main window.
    lib->reachEnd(stream(5));
    // The operator picks another sound before the queued end arrives.
    LMA__Channel_Load_Sound(5, QString::fromStdString(addFile("/s/b.wav")));
    lib->deliverEvents();
    EXPECT_TRUE(mainWindow.messages.empty());
}

} // namespace
