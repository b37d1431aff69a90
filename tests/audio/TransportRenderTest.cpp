#include "TransportFixture.h"

#include "audio/EngineMath.h"
#include "core/ChannelModel.h"
#include "platform/audiolib/Gain.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

// The transport over the real engine on the library's offline device: what a press sounds like,
// frame by frame, with the engine's messages delivered between device periods as the UI thread
// would.
namespace {

using audiolib::PlayState;

constexpr int kRate = 44100;
constexpr int kPeriod = 441;   // 10 ms

// A 16-bit stereo WAV file; `sides` gives the left and right sample of each frame.
QString writeStereoWav(const QTemporaryDir &dir, const QString &name, int frames,
                       const std::function<std::pair<qint16, qint16>(int)> &sides)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames) * 4;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(kRate) << quint32(kRate * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int f = 0; f < frames; ++f) {
        const auto [left, right] = sides(f);
        out << left << right;
    }
    return path;
}

// Both sides the same value per frame.
QString writeWav(const QTemporaryDir &dir, const QString &name, int frames,
                 const std::function<double(int)> &value)
{
    return writeStereoWav(dir, name, frames, [&](int f) {
        const auto sample = qint16(std::lround(value(f) * 32768));
        return std::pair{sample, sample};
    });
}

// Frames that tell their own number: the left side holds it modulo 32768, the right side how
// many times 32768 fit, each a step of the 16-bit scale.
QString writeCountingWav(const QTemporaryDir &dir, const QString &name, int frames)
{
    return writeStereoWav(dir, name, frames,
                          [](int f) { return std::pair{qint16(f % 32768), qint16(f / 32768)}; });
}

class TransportRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetLMAEngine();
        resetChannelModel();
        resetOffsetsWindow();
        settingsStore().resetToDefaults();
        globals().Language = "english";
        setAudioLib(audiolib::createOfflineLib());
        ASSERT_TRUE(LMA__Start());
        installRecorder(&views);
    }
    void TearDown() override
    {
        installRecorder(nullptr);
        resetLMAEngine();
        resetChannelModel();
    }

    void load(const QString &path)
    {
        ASSERT_TRUE(LMA__Channel_Load_Sound(kC, path));
        channelModel().ChannelLoaded[kC] = true;
    }
    // One device period of the channel's left output, then the engine's messages.
    std::vector<float> period()
    {
        std::vector<float> out(kPeriod * 2);
        EXPECT_TRUE(audioLib()->render(lmaEngine().ChannelAudio[kC].Device, out.data(), kPeriod).ok());
        audioLib()->deliverEvents();
        std::vector<float> left(kPeriod);
        for (int i = 0; i < kPeriod; ++i)
            left[i] = out[2 * i];
        return left;
    }
    // The level at the end of each of `count` periods.
    std::vector<double> periodEnds(int count)
    {
        std::vector<double> ends;
        for (int i = 0; i < count; ++i)
            ends.push_back(period().back());
        return ends;
    }
    static double level(int volume) { return 0.5 * audiolib::gain::volume(volume, true); }

    static constexpr int kC = 0;
    TempConfig config;
    ui::ScriptedUi ui;
    TransportRecorder views;
    EngineEvents engineEvents;   // the engine's events reach the transport as in the program
    QTemporaryDir dir;
};

// Each fade step lasts 100 ms, ten periods, and holds its level until the next one starts.
void expectSteps(const std::vector<double> &ends, const std::vector<int> &volumes)
{
    for (std::size_t step = 0; step < volumes.size(); ++step) {
        SCOPED_TRACE(step + 1);
        EXPECT_NEAR(ends[10 * step + 9], 0.5 * audiolib::gain::volume(volumes[step], true), 1e-3);
    }
}

TEST_F(TransportRender, PressFadesInAndTheSecondPressFadesOutToTheAfterStop)
{
    load(writeWav(dir, "dc.wav", 3 * kRate, [](int) { return 0.5; }));
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[kC];
    r.FadeInActive = r.FadeOutActive = true;
    r.FadeInTime = r.FadeOutTime = 400;

    PlayButtonDown(kC);
    const std::vector<float> first = period();
    EXPECT_LT(std::abs(first.front()), 0.01);            // from silence
    std::vector<double> in{first.back()};
    for (double v : periodEnds(49))
        in.push_back(v);
    expectSteps(in, {fadeInStepVolume(94, 2, 1), fadeInStepVolume(94, 2, 2),
                     fadeInStepVolume(94, 2, 3), 94});
    EXPECT_NEAR(in.back(), level(94), 1e-4);
    EXPECT_TRUE(std::is_sorted(in.begin(), in.end()));

    PlayButtonDown(kC);
    const std::vector<double> out = periodEnds(45);
    expectSteps(out, {fadeOutStepVolume(94, 2, 1), fadeOutStepVolume(94, 2, 2),
                      fadeOutStepVolume(94, 2, 3), 0});
    EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend()));
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    for (float v : period())
        EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(views.events.contains("OFF"));
    EXPECT_EQ(views.pos[kC], "00:00:00");
    EXPECT_EQ(views.slider[kC], -1);

    // The next press starts the sound again from its beginning, fading in from silence.
    PlayButtonDown(kC);
    EXPECT_LT(std::abs(period().front()), 0.01);
}

// A fade keeps time while its channel is stopped or paused: what was begun before the stop or
// pause is over by the next press, and that press fades in from silence.
TEST_F(TransportRender, FadesBegunBeforeAStopOrPauseEndWhileTheChannelRests)
{
    load(writeWav(dir, "dc.wav", 5 * kRate, [](int) { return 0.5; }));
    ChannelAudioRecord &r = lmaEngine().ChannelAudio[kC];
    r.FadeInActive = r.FadeOutActive = true;
    r.FadeInTime = r.FadeOutTime = 400;
    const std::vector<int> fadeIn{fadeInStepVolume(94, 2, 1), fadeInStepVolume(94, 2, 2),
                                  fadeInStepVolume(94, 2, 3), 94};
    const auto pressAndFadeIn = [&] {
        PlayButtonDown(kC);
        const std::vector<float> first = period();
        EXPECT_LT(std::abs(first.front()), 0.01); // from silence, not at full level
        std::vector<double> in{first.back()};
        for (double v : periodEnds(49))
            in.push_back(v);
        expectSteps(in, fadeIn);
        EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    };

    const struct
    {
        const char *sequence;
        bool pauseMidFadeOut; // else a second press during the fade-in stops
    } cases[] = {{"press during the fade-in, then press", false},
                 {"pause during the fade-out, then press", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sequence);
        pressAndFadeIn();
        if (c.pauseMidFadeOut) {
            PlayButtonDown(kC); // the stepped fade-out begins
            periodEnds(15);
            SoundPause(kC);
            ASSERT_TRUE(LMA__Channel_IsPaused(kC));
        } else {
            SoundStopAndRewind(kC);
            PlayButtonDown(kC); // fades in
            periodEnds(5);
            PlayButtonDown(kC); // a second press during the fade: stops at once
            ASSERT_FALSE(LMA__Channel_IsPlaying(kC));
        }
        const std::vector<double> resting = periodEnds(50);
        EXPECT_FALSE(LMA__Channel_IsSliding(kC));
        EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
        EXPECT_EQ(resting.back(), 0.0);

        pressAndFadeIn();
        // It plays on at its level: nothing of the earlier fade comes back to end it.
        for (double v : periodEnds(50))
            EXPECT_NEAR(v, level(94), 1e-4);
        EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
        SoundStopAndRewind(kC);
    }
}

TEST_F(TransportRender, LoopModeReturnsToTheStartOffsetAtTheEnd)
{
    load(writeWav(dir, "ramp.wav", kRate, [](int f) { return 0.5 * f / kRate; }));
    lmaEngine().ChannelAudio[kC].Volume = 100;
    channelModel().modes[kC].loop = true;
    SetStartOffset(kC, kRate / 2);                         // jumping on: the stream moves there

    PlayButtonDown(kC);
    std::vector<std::vector<float>> periods;
    for (int i = 0; i < 52; ++i)
        periods.push_back(period());
    EXPECT_NEAR(periods[0].front(), 0.25, 1e-4);            // from the offset
    EXPECT_NEAR(periods[49].back(), 0.5 * (kRate - 1) / kRate, 1e-4);   // the last frame
    // The end reaches the transport as a message between periods: within one period the
    // sound goes round again from the offset.
    const auto back = std::find_if(periods.begin() + 50, periods.end(),
                                   [](const std::vector<float> &p) { return p.front() != 0; });
    ASSERT_LE(back - periods.begin(), 51);
    EXPECT_NEAR(back->front(), 0.25, 1e-4);
    EXPECT_NEAR(back->back(), 0.25 + 0.5 * (kPeriod - 1) / kRate, 1e-4);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
}

// The loop point of a channel with a start offset has no gap and no repeat: after the last
// frame of the sound comes the frame at the offset, pass after pass.
TEST_F(TransportRender, LoopFromAStartOffsetIsSampleExact)
{
    const int length = kRate, offset = kRate / 2;
    load(writeCountingWav(dir, "count.wav", length));
    lmaEngine().ChannelAudio[kC].Volume = 100; // the samples come out as they are
    channelModel().modes[kC].loop = true;
    SetStartOffset(kC, offset);

    PlayButtonDown(kC);
    std::vector<int> sounded;
    for (int i = 0; i < 6 * offset / kPeriod; ++i) {
        std::vector<float> out(kPeriod * 2);
        ASSERT_TRUE(audioLib()->render(lmaEngine().ChannelAudio[kC].Device, out.data(), kPeriod));
        audioLib()->deliverEvents();
        for (int f = 0; f < kPeriod; ++f)
            sounded.push_back(int(std::lround(out[2 * f] * 32768)) +
                              32768 * int(std::lround(out[2 * f + 1] * 32768)));
    }
    ASSERT_EQ(sounded.front(), offset);
    int passes = 0, faults = 0;
    for (std::size_t i = 1; i < sounded.size(); ++i) {
        const bool wrap = sounded[i - 1] == length - 1 && sounded[i] == offset;
        passes += wrap;
        faults += !wrap && sounded[i] != sounded[i - 1] + 1;
    }
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(passes, 5);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_FALSE(views.events.contains("OFF"));
}

// Loop mode switched off while the sound loops: each pass end leaves the channel playing, and
// the displays and outputs show the stop only when the sound really ends.
TEST_F(TransportRender, LoopSwitchedOffPlaysToTheRealEndAndStopsThere)
{
    load(writeWav(dir, "dc.wav", kRate / 2, [](int) { return 0.5; })); // 50 periods
    channelModel().modes[kC].loop = true;
    PlayButtonDown(kC);
    periodEnds(60);
    channelModel().modes[kC].loop = false;
    views.events.clear();

    int lastSounding = -1;
    for (int i = 60; i < 200; ++i) {
        const double level = period().back();
        if (level != 0)
            lastSounding = i;
        if (LMA__Channel_IsPlaying(kC)) {
            EXPECT_NEAR(level, TransportRender::level(94), 1e-4) << "period " << i;
            EXPECT_TRUE(views.events.isEmpty()) << "period " << i;
        }
    }
    // The pass playing when the message came was the last: it ended at a real end.
    EXPECT_EQ((lastSounding + 1) % 50, 0);
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(text(views.events), "OFF, GPO-, NOTE-, LD1row");
}

// A device that goes away and comes back: its channel shows stopped meanwhile and playing
// again afterwards, and sounds on from where it stalled; a channel on the other device never
// stops.
TEST_F(TransportRender, ALostDeviceComesBackAndItsChannelPlaysOn)
{
    installRecorder(nullptr);
    resetLMAEngine();
    setAudioLib(audiolib::createOfflineLib({{"Stage", 2, false}, {"Foyer", 2, false}}));
    ASSERT_TRUE(LMA__Start());
    installRecorder(&views);
    const int stage = lmaEngine().DeviceNumbers[1], foyer = lmaEngine().DeviceNumbers[2];
    const QString path = writeWav(dir, "dc.wav", 3 * kRate, [](int) { return 0.5; });
    load(path); // channel 0 on the first device
    lmaEngine().ChannelAudio[1].Device = foyer;
    lmaEngine().ChannelAudio[1].DeviceName = "Foyer";
    ASSERT_TRUE(LMA__Channel_Load_Sound(1, path));
    channelModel().ChannelLoaded[1] = true;
    PlayButtonDown(kC);
    PlayButtonDown(1);
    const auto foyerPeriod = [&] {
        std::vector<float> out(kPeriod * 2);
        EXPECT_TRUE(audioLib()->render(foyer, out.data(), kPeriod).ok());
        audioLib()->deliverEvents();
        return out.back();
    };
    for (int i = 0; i < 10; ++i) {
        period();
        foyerPeriod();
    }
    const std::int64_t stalledAt = LMA__Channel_GetPositionInSamples(kC);
    views.events.clear();

    ASSERT_TRUE(audioLib()->simulateDeviceLoss(stage).ok());
    audioLib()->deliverEvents();
    EXPECT_EQ(text(views.events), "OFF, GPO-, NOTE-");
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(foyerPeriod(), level(94), 1e-4);
    EXPECT_TRUE(LMA__Channel_IsPlaying(1));
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), stalledAt);

    views.events.clear();
    ASSERT_TRUE(audioLib()->simulateDeviceReturn(stage).ok());
    audioLib()->deliverEvents();
    EXPECT_EQ(text(views.events), "ON, GPO+, NOTE+");
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_NEAR(period().front(), level(94), 1e-4);
    EXPECT_EQ(LMA__Channel_GetPositionInSamples(kC), stalledAt + kPeriod);
    EXPECT_TRUE(LMA__Channel_IsPlaying(1));
}

// After a natural end the channel stands at its start offset, and the next press plays from it.
TEST_F(TransportRender, PressAfterANaturalEndPlaysFromTheStartOffset)
{
    load(writeWav(dir, "ramp.wav", kRate, [](int f) { return 0.5 * f / kRate; }));
    lmaEngine().ChannelAudio[kC].Volume = 100;
    SetStartOffset(kC, kRate / 2);
    PlayButtonDown(kC);
    for (int i = 0; i < 52; ++i)
        period();
    ASSERT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_TRUE(views.events.contains("OFF"));

    PlayButtonDown(kC);
    EXPECT_NEAR(period().front(), 0.25, 1e-4);
}

} // namespace
