/*
 * Runs the engine on the offline audio library and checks the sound it actually renders, through
 * the EngineRender fixture's writeWav, render and recorder. render(device, frames) returns the
 * interleaved samples of the device at that position in the device list, and advancing it moves
 * every stream on that device. The tests cover end messages on loops, and frame counts at 32-bit
 * resolution. They also cover resuming after device and surround changes, effects attached in
 * chain order with their parameters, and reports of refused parameters and damaged files. The rest
 * covers channel numbering in decoder lines, how the preview device is restored and the rate each
 * device runs at.
 */
#include "core/ChannelModel.h"
#include "support/RenderFixture.h"
#include "support/ShowHelpers.h"

#include "audio/Playback.h"

#include "platform/audiolib/dsp/EffectChain.h"
#include "platform/audiolib/dsp/ParamEq.h"
#include "platform/audiolib/dsp/Reverb.h"

#include <QListWidget>
#include <QRegularExpression>

#include <cmath>

namespace {

TEST_F(EngineRender, LoopingStreamPostsTheEndOnEveryPass)
{
    ASSERT_TRUE(LMA__Channel_Load_Sound(4, writeWav(file("loop.wav"), 2, 1000, 8000)));
    ASSERT_TRUE(LMA__Channel_Play(4, true, true));
    // Seven renders of 500 frames make 3500 frames of a 1000-frame loop. That is three complete
    // passes, so three end messages arrive and the stream keeps playing.
    for (int i = 0; i < 7; ++i)
        render(1, 500); // 3500 frames: three passes and a half
    EXPECT_EQ(recorder.messages, (std::vector<std::pair<int, int>>(3, {kMessageSoundEnd, 4})));
    EXPECT_TRUE(LMA__Channel_IsPlaying(4));
}

TEST_F(EngineRender, FloatStreamCountsFramesNotBytes)
{
    lmaEngine().BitResolution = 32;
    ASSERT_TRUE(LMA__Channel_Load_Sound(0, writeWav(file("f.wav"), 2, kRate, 8000)));
    // At 32-bit resolution the byte length is kRate frames * 2 channels * 4 bytes.
    EXPECT_EQ(LMA__Channel_GetLength(0), std::int64_t(kRate) * 8);
    EXPECT_EQ(LMA__Channel_GetLengthInSamples(0), kRate);
    EXPECT_EQ(lmaEngine().ChannelAudio[0].OrigFrequency, kRate);

    // Frame 1000 is byte 8000 (1000 * 8). Rendering 441 frames afterwards moves the position by
    // 441 frames, not by 441 bytes.
    LMA__Channel_SetPositionInSamples(0, 1000);
    EXPECT_EQ(LMA__Channel_GetPosition(0), 8000);
    LMA__Channel_Play(0, false, false);
    render(1, 441);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(0), 1441);
}

TEST_F(EngineRender, DeviceChangeResumesWhereItWasWithThePanApplied)
{
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[2];
    ASSERT_TRUE(LMA__Channel_Load_Sound(2, writeWav(file("m.wav"), 1, kRate, 16000)));
    // Pan -100 is applied before playing, so the mono file sounds only on the left.
    r.Pan = -100;
    LMA__Channel_ApplySettings(2);
    LMA__Channel_Play(2, true, false);
    render(1, 1000);
    const std::int64_t before = LMA__Channel_GetPosition(2);

    ASSERT_TRUE(LMA__Channel_ChangeDevice(2, "Foyer", false));
    EXPECT_EQ(LMA__Channel_GetPosition(2), before);
    EXPECT_TRUE(LMA__Channel_IsPlaying(2));

    // Render output is interleaved stereo, so the even index 200 is left and the odd index 201 is
    // right.
    const std::vector<float> foyer = render(2, 256);
    const std::vector<float> stage = render(1, 256);
    EXPECT_GT(std::fabs(foyer[200]), 0.01f); // left
    EXPECT_LT(std::fabs(foyer[201]), 1e-4f); // right: panned hard left
    // After the move the old device renders silence, so the old stream no longer plays there.
    EXPECT_LT(std::fabs(stage[200]), 1e-6f); // nothing left on the old device
}

// The reload after a device or speaker change takes the sample size in force now; the
// channel goes on at the same frame whatever it was before.
TEST_F(EngineRender, ReloadKeepsTheFrameAcrossAChangeOfBitResolution)
{
    const struct
    {
        int before, after; // BitResolution
        bool surround;     // else another device
    } cases[] = {{16, 32, false}, {32, 16, false}, {16, 32, true}, {32, 16, true}};
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[2];
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.after << " bit, "
                                        << (c.surround ? "surround" : "device"));
        lmaEngine().BitResolution = c.before;
        // The channel starts on the device at list position 1, "Stage", so the surround change
        // reloads it on that same device.
        r.Device = lmaEngine().DeviceNumbers[1];
        r.DeviceName = "Stage";
        ASSERT_TRUE(LMA__Channel_Load_Sound(2, writeWav(file("long.wav"), 2, 3 * kRate, 8000)));
        LMA__Channel_SetPositionInSamples(2, 88200);
        LMA__Channel_Play(2, false, false);
        render(1, 256);
        lmaEngine().BitResolution = c.after;
        ASSERT_TRUE(c.surround ? LMA__Channel_ChangeSurround(2, "Stage")
                               : LMA__Channel_ChangeDevice(2, "Foyer", false));
        // Frame 88200 plus the 256 frames rendered before the change; the reload must not rescale
        // the position by the new sample size.
        EXPECT_EQ(LMA__Channel_GetPositionInSamples(2), 88200 + 256);
        EXPECT_TRUE(LMA__Channel_IsPlaying(2));
        // Freeing the stream lets the next case load into an empty channel.
        LMA__Stream_Free(2);
    }
}

TEST_F(EngineRender, SettingsAttachTheActiveEffectsInChainOrder)
{
    using audiolib::FxType;
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[3];
    // The gap and the inactive chorus produce no effect. The echo comes first, then EQ as three
    // ParamEq bands, then the reverb.
    r.FXChain = {"DELAY", "---", "EQ", "REVERB", "CHORUS"};
    r.DelayActive = r.EQActive = r.ReverbActive = true; // the chorus stays off
    r.ReverbMix = -20;
    r.ReverbTime = 1500;
    r.EQGain2 = 6;
    ASSERT_TRUE(LMA__Channel_Load_Sound(3, writeWav(file("fx.wav"), 2, kRate, 8000)));
    LMA__Channel_ApplySettings(3);

    auto *chain = dynamic_cast<audiolib::dsp::EffectChain *>(
        audioLib()->insert(lmaEngine().ChannelStream[3]));
    ASSERT_TRUE(chain);
    const auto kinds = [&] {
        std::vector<FxType> k;
        for (audiolib::FxHandle h : chain->handles())
            k.push_back(chain->find(h)->type());
        return k;
    };
    EXPECT_EQ(kinds(), (std::vector<FxType>{FxType::Echo, FxType::ParamEq, FxType::ParamEq,
                                            FxType::ParamEq, FxType::Reverb}));
    const auto *reverb = dynamic_cast<audiolib::dsp::Reverb *>(chain->find(r.ReverbHandle));
    ASSERT_TRUE(reverb);
    EXPECT_EQ(reverb->params().reverbMix, -20.0f);
    EXPECT_EQ(reverb->params().reverbTime, 1500.0f);
    const auto *band2 = dynamic_cast<audiolib::dsp::ParamEq *>(chain->find(r.EQHandle2));
    ASSERT_TRUE(band2);
    EXPECT_EQ(band2->params().gain, 6.0f);
    // The second band's centre of 3500 is not set by this test, so it is the band's own default.
    EXPECT_EQ(band2->params().center, 3500.0f);

    // Removing the reverb detaches it from the chain, clears its active flag and zeroes its
    // handle.
    LMA__Channel_RemoveReverb(3);
    EXPECT_EQ(kinds().size(), 4u);
    EXPECT_FALSE(r.ReverbActive);
    EXPECT_EQ(r.ReverbHandle, 0);
}

TEST_F(EngineRender, RefusedEffectParametersAreReportedWithTheLibrarysCode)
{
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[3];
    ASSERT_TRUE(LMA__Channel_Load_Sound(3, writeWav(file("fx.wav"), 2, kRate, 8000)));
    LMA__Channel_AddDelay(3);
    // The library refuses a feedback of 400. The call returns false and the report ends with the
    // library's own error number.
    r.DelayFeedback = 400; // out of range
    systemWindow()->lstDebug->clear();
    EXPECT_FALSE(LMA__Channel_SetDelayParams(3));
    const QStringList lines = debugLines();
    EXPECT_EQ(lines, (QStringList{"LMA: Error in audio channel 3",
                                  "LMA: Error Message: Error while changing Delay parameters",
                                  "LMA: Error No.: 20"}));
}

// A damaged file plays on to its end; the diagnostics say once which file is damaged and where,
// and the channel's error report says the file is damaged.
TEST_F(EngineRender, ADamagedFileIsReportedOnceAndPlaysToItsEnd)
{
    const QString path = writeDamagedCopy("audio/tone.mp3", file("damaged.mp3"));
    ASSERT_TRUE(LMA__Channel_Load_Sound(5, path));
    systemWindow()->lstDebug->clear();
    ASSERT_TRUE(LMA__Channel_Play(5, true, false));
    for (int i = 0; i < 4; ++i)
        render(1, kRate / 4);
    EXPECT_EQ(recorder.messages, (std::vector<std::pair<int, int>>{{kMessageSoundEnd, 5}}));
    QStringList lines;
    for (const QString &line : debugLines()) {
        if (!line.startsWith("LMA Module:"))
            lines << line;
    }
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    // Garbage put in at two fifths of a 0.55 s sound.
    const QRegularExpression line(
        "^LMA: Damaged sound file in audio channel 6 at 0:00\\.(1[5-9]|2\\d)\\d, skipped: " +
        QRegularExpression::escape(path) + "$");
    EXPECT_TRUE(line.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1),
              (QStringList{"LMA: Error in audio channel 5",
                           "LMA: Error Message: The sound file is damaged", "LMA: Error No.: 44"}));
}

// The lines in the system's own words count channels as the operator does, from 1; the preview
// channel is named.
TEST_F(EngineRender, DecoderAndDamageLinesCountChannelsFromOne)
{
    // The preview channel needs a restored device before it can load a sound.
    RestorePreviewDevice();
    const struct
    {
        int channel;
        const char *called;
    } cases[] = {
        {0, "audio channel 1"}, {31, "audio channel 32"}, {kPreviewChannel, "the preview channel"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.called);
        const QString path =
            writeWav(file(QStringLiteral("n%1.wav").arg(c.channel)), 2, kRate, 8000);
        ASSERT_TRUE(LMA__Channel_Load_Sound(c.channel, path));
        systemWindow()->lstDebug->clear();
        // The events are handed straight to LMA__HandleEvent, so the two lines appear in that
        // order.
        audiolib::Event event;
        event.stream = lmaEngine().ChannelStream[c.channel];
        event.type = audiolib::EventType::Underrun;
        LMA__HandleEvent(event);
        event.type = audiolib::EventType::Damaged;
        LMA__HandleEvent(event);
        const QString in = QString::fromLatin1(c.called);
        EXPECT_EQ(debugLines().mid(0, 2), (QStringList{"LMA: Decoding fell behind in " + in,
                                                       "LMA: Damaged sound file in " + in +
                                                           " at 0:00.000, skipped: " + path}));
    }
}

// The preview channel has no device until start-up restores one; without it every preview
// would fail to load.
TEST_F(EngineRender, PreviewTakesTheStoredDeviceOrTheFirstOneAndPlaysOnIt)
{
    const struct
    {
        const char *stored;
        int position; // in the device list
        const char *line;
    } cases[] = {
        {"Foyer", 2, "Sounddevice for preview channel found!"},
        {"foyer", 1, "Non-existing sounddevice for preview channel has been replaced!"},
        {"", 1, "Non-existing sounddevice for preview channel has been replaced!"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ChannelAudioRecord &preview = lmaEngine().ChannelAudio[kPreviewChannel];
        preview.Device = 0;
        preview.DeviceName.clear();
        settingsStore().setText(SettingKey::PreviewDevice, c.stored);
        settingsStore().setNumber(SettingKey::PreviewVolume, 100);
        systemWindow()->lstDebug->clear();

        RestorePreviewDevice();
        // Positions count from 1. An exact "Foyer" is found at 2, while "foyer" and an empty name
        // fall back to position 1. The setting is rewritten with the name actually used.
        const QString name = lmaEngine().DeviceNames[c.position];
        EXPECT_EQ(preview.Device, lmaEngine().DeviceNumbers[c.position]);
        EXPECT_EQ(preview.DeviceName, name);
        EXPECT_EQ(preview.Volume, 100);
        EXPECT_EQ(settingsStore().text(SettingKey::PreviewDevice), name);
        ASSERT_EQ(systemWindow()->lstDebug->count(), 1);
        // Exactly one line is written. Its first nine characters are skipped before comparing the
        // text.
        EXPECT_EQ(systemWindow()->lstDebug->item(0)->text().mid(9), c.line);

        PreviewPlayFile(writeWav(file(QString("p%1.wav").arg(++n)), 2, kRate, 16000));
        ASSERT_TRUE(channelModel().ChannelLoaded[kPreviewChannel]);
        const std::vector<float> on = render(c.position, 256);
        // 3 - position is the other of the two devices. The constant 16000 should come out as
        // about 16000/32768 on the chosen device and as silence on the other.
        const std::vector<float> other = render(3 - c.position, 256);
        EXPECT_NEAR(on[200], 16000.0 / 32768, 1e-3);
        EXPECT_EQ(other[200], 0.0f);
        PreviewStop();
    }
}

// No rate chosen (a store of earlier versions): each device runs at its own, so its sounds are
// not converted; a chosen rate holds for every device.
TEST_F(EngineRender, DevicesRunAtTheirOwnRateUnlessOneIsChosen)
{
    // Each pass resets the engine and installs a new offline library whose devices have their own
    // rates of 48000 and 44100.
    for (const int chosen : {0, 96000}) {
        SCOPED_TRACE(chosen);
        resetLMAEngine();
        setAudioLib(audiolib::createOfflineLib(
            {{"Stage", 2, false, 0, false, 48000}, {"Foyer", 2, false, 0, false, 44100}}));
        settingsStore().setNumber(SettingKey::SampleRate, chosen);
        ASSERT_TRUE(LMA__Start());
        // Index 0 is unused because device positions start at 1.
        const int own[] = {0, 48000, 44100};
        for (int position = 1; position <= 2; ++position) {
            const auto caps = audioLib()->deviceCaps(lmaEngine().DeviceNumbers[position]);
            ASSERT_TRUE(caps.ok());
            EXPECT_EQ(caps.value().sampleRate, chosen ? chosen : own[position]);
        }
    }
}

} // namespace
