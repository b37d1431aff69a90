#include "core/ChannelModel.h"
#include "support/RenderFixture.h"
#include "support/ShowHelpers.h"

#include "core/ShowEvents.h"
#include "platform/audiolib/Gain.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QMap>

#include <cmath>

// A preset recalled with no window at all, as a test or a program without the main window
// runs it: the preset's rows load into the engine below the windows, each channel's load told
// once, and an autostart channel plays its sound, heard on the offline device.
namespace {

class HeadlessRecall : public EngineRender
{
protected:
    void SetUp() override
    {
        EngineRender::SetUp();
        // Nothing stands in for the main window: every seam keeps its do-nothing default.
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        QObject::connect(&showEvents(), &ShowEvents::soundChanged, &following,
                         [this](int c, const SoundChange &change) {
                             ++loads[c];
                             results[c] = change.result;
                         });
    }
    // One period of the channel's device, left side.
    std::vector<float> period(int c, int frames)
    {
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_TRUE(
            audioLib()->render(lmaEngine().ChannelAudio[c].Device, out.data(), frames).ok());
        audioLib()->deliverEvents();
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            left[std::size_t(i)] = out[std::size_t(2 * i)];
        return left;
    }

    QObject following;
    QMap<int, int> loads;
    QMap<int, SoundChange::Result> results;
};

TEST_F(HeadlessRecall, APresetLoadsItsSoundsAndItsAutostartChannelPlaysWithoutWindows)
{
    const QString quiet = writeWav(file("quiet.wav"), 2, kRate, 4000);
    const QString loud = writeWav(file("loud.wav"), 2, kRate, 16000);
    channelModel().lstSoundlist[0].rows = {{quiet, "quiet", false}, {loud, "loud", false}};
    channelModel().lstSoundlist[2].rows = {{quiet, "quiet", false},
                                           {file("gone.wav"), "gone", false}};
    makePresets({"Scene"});
    SceneRecord &r = sceneMemory().SceneMemory[0];
    r.Channel[0].SoundListIndex = 1;
    r.Channel[0].Autostart = 1;
    r.Channel[0].Volume = 100;
    r.Channel[2].SoundListIndex = 1; // its file is not there

    Recall_Scene();

    EXPECT_EQ(channelModel().lstSoundlist[0].ListIndex, 1);
    EXPECT_TRUE(channelModel().ChannelLoaded[0]);
    EXPECT_EQ(lmaEngine().ChannelAudio[0].FileName, loud);
    EXPECT_EQ(channelModel().ChannelSoundLength[0], kRate);
    EXPECT_TRUE(LMA__Channel_IsPlaying(0));
    // The missing file leaves its channel without a sound, its row marked.
    EXPECT_FALSE(channelModel().ChannelLoaded[2]);
    EXPECT_TRUE(channelModel().lstSoundlist[2].rows[1].missing);
    EXPECT_EQ(loads, (QMap<int, int>{{0, 1}, {2, 1}}));
    EXPECT_EQ(results[0], SoundChange::Loaded);
    EXPECT_EQ(results[2], SoundChange::Missing);

    // The loud sound, not the quiet one of the row before, at the preset's volume, from the
    // first frame of the device's first period on.
    const double level = 16000.0 / 32768.0 * audiolib::gain::volume(100, true);
    const std::vector<float> heard = period(0, 441);
    for (std::size_t f = 0; f < heard.size(); ++f)
        ASSERT_NEAR(heard[f], level, 1e-4) << "frame " << f;
}

} // namespace

// A recall sets each channel's volume and pan as every surface does, through the channel's
// controls: a stored value outside its range comes back to the nearest end, reaches the
// engine's stream, and each is told once, with no window installed.
using HeadlessControls = HeadlessRecall;
TEST_F(HeadlessControls, ARecallSetsVolumeAndPanClampedAndTellsEachOnce)
{
    const QString sound = writeWav(file("tone.wav"), 2, kRate, 8000);
    channelModel().lstSoundlist[0].rows = {{sound, "tone", false}};
    makePresets({"Scene"});
    QList<SoundSetting> told;
    QObject::connect(&showEvents(), &ShowEvents::soundSettingChanged, &following,
                     [&told](int c, SoundSetting what) {
                         if (c == 0)
                             told << what;
                     });
    struct Case
    {
        int volume, pan, heardVolume, heardPan;
    };
    for (const Case &k : {Case{500, -300, 100, -100}, Case{-5, 250, 0, 100}, Case{60, 20, 60, 20}}) {
        SCOPED_TRACE(testing::Message() << k.volume << " " << k.pan);
        SceneRecord &r = sceneMemory().SceneMemory[0];
        r.Channel[0].SoundListIndex = 0;
        r.Channel[0].Volume = k.volume;
        r.Channel[0].Pan = k.pan;
        told.clear();

        Recall_Scene();

        ASSERT_TRUE(channelModel().ChannelLoaded[0]);
        const ChannelAudioRecord &a = lmaEngine().ChannelAudio[0];
        EXPECT_EQ(a.Volume, k.heardVolume);
        EXPECT_EQ(a.Pan, k.heardPan);
        const audiolib::Attributes heard =
            audioLib()->attributes(lmaEngine().ChannelStream[0]).value();
        EXPECT_EQ(std::lround(heard.volume), k.heardVolume);
        EXPECT_EQ(std::lround(heard.pan), k.heardPan);
        EXPECT_EQ(told, (QList<SoundSetting>{SoundSetting::Volume, SoundSetting::Pan}));
    }
}
