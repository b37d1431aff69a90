#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/Seams.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/audiolib/dsp/EffectChain.h"
#include "platform/audiolib/dsp/ParamEq.h"
#include "platform/audiolib/dsp/Reverb.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QDataStream>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;

// A 16-bit PCM WAV file holding a constant level on every channel.
QString writeWav(const QString &path, int channels, int frames, qint16 value)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames * channels * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(kRate)
        << quint32(kRate * channels * 2) << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < frames * channels; ++i)
        out << value;
    return path;
}

class Recorder final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> messages;
    void engineMessage(int message, int channel) override { messages.emplace_back(message, channel); }
};

// The engine started on the library's offline devices.
class EngineRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetLMAEngine();
        resetChannelModel();
        settingsStore().resetToDefaults();
        globals().Language = "english";
        setAudioLib(audiolib::createOfflineLib({{"Stage", 2, false}, {"Foyer", 2, false}}));
        systemWindow()->chkShowAudioDebug->setChecked(true);
        seams().install(&recorder);
        LMA__Start();
        ASSERT_EQ(lmaEngine().DeviceCount, 2);
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        resetLMAEngine();
    }

    // Renders `frames` frames of a listed device and delivers what happened meanwhile.
    std::vector<float> render(int position, int frames)
    {
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_TRUE(audioLib()->render(lmaEngine().DeviceNumbers[position], out.data(), frames).ok());
        audioLib()->deliverEvents();
        return out;
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    TempConfig config;
    QTemporaryDir dir;
    ui::ScriptedUi ui;
    Recorder recorder;
};

TEST_F(EngineRender, LoopingStreamPostsTheEndOnEveryPass)
{
    ASSERT_TRUE(LMA__Channel_Load_Sound(4, writeWav(file("loop.wav"), 2, 1000, 8000)));
    ASSERT_TRUE(LMA__Channel_Play(4, true, true));
    for (int i = 0; i < 7; ++i)
        render(1, 500);                      // 3500 frames: three passes and a half
    EXPECT_EQ(recorder.messages, (std::vector<std::pair<int, int>>(3, {kMessageSoundEnd, 4})));
    EXPECT_TRUE(LMA__Channel_IsPlaying(4));
}

TEST_F(EngineRender, FloatStreamCountsFramesNotBytes)
{
    lmaEngine().BitResolution = 32;
    ASSERT_TRUE(LMA__Channel_Load_Sound(0, writeWav(file("f.wav"), 2, kRate, 8000)));
    EXPECT_EQ(LMA__Channel_GetLength(0), std::int64_t(kRate) * 8);
    EXPECT_EQ(LMA__Channel_GetLengthInSamples(0), kRate);
    EXPECT_EQ(lmaEngine().ChannelAudio[0].OrigFrequency, kRate);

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
    r.Pan = -100;
    LMA__Channel_ApplySettings(2);
    LMA__Channel_Play(2, true, false);
    render(1, 1000);
    const std::int64_t before = LMA__Channel_GetPosition(2);

    ASSERT_TRUE(LMA__Channel_ChangeDevice(2, "Foyer", false));
    EXPECT_EQ(LMA__Channel_GetPosition(2), before);
    EXPECT_TRUE(LMA__Channel_IsPlaying(2));

    const std::vector<float> foyer = render(2, 256);
    const std::vector<float> stage = render(1, 256);
    EXPECT_GT(std::fabs(foyer[200]), 0.01f);          // left
    EXPECT_LT(std::fabs(foyer[201]), 1e-4f);          // right: panned hard left
    EXPECT_LT(std::fabs(stage[200]), 1e-6f);          // nothing left on the old device
}

TEST_F(EngineRender, FadeOutStepPostsItsMessageWhenTheSlideEnds)
{
    ASSERT_TRUE(LMA__Channel_Load_Sound(1, writeWav(file("s.wav"), 2, kRate, 8000)));
    LMA__Channel_Play(1, true, false);
    LMA__Channel_SetSyncFadeOut(1);
    lmaEngine().FadeOutStep[1] = 1;
    LMA__Channel_SlideVolume(1, LMA__FadeOutStepVolume(1), 10);   // 441 frames
    render(1, 400);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(LMA__Channel_IsSliding(1));
    render(1, 100);
    EXPECT_EQ(recorder.messages, (std::vector<std::pair<int, int>>{{kMessageFadeOutStep, 1}}));
}

TEST_F(EngineRender, SettingsAttachTheActiveEffectsInChainOrder)
{
    using audiolib::FxType;
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[3];
    r.FXChain = {"DELAY", "---", "EQ", "REVERB", "CHORUS"};
    r.DelayActive = r.EQActive = r.ReverbActive = true;    // the chorus stays off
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
    EXPECT_EQ(band2->params().center, 3500.0f);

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
    r.DelayFeedback = 400;                   // out of range
    systemWindow()->lstDebug->clear();
    EXPECT_FALSE(LMA__Channel_SetDelayParams(3));
    QStringList lines;
    for (int i = 0; i < systemWindow()->lstDebug->count(); ++i)
        lines << systemWindow()->lstDebug->item(i)->text().mid(9);
    EXPECT_EQ(lines, (QStringList{"LMA: Error in audio channel 3",
                                  "LMA: Error Message: Error while changing Delay parameters",
                                  "LMA: Error No.: 20"}));
}

} // namespace
