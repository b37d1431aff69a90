#pragma once

#include "TriggersFixture.h"

#include "audio/EngineEvents.h"
#include "core/ChannelModel.h"
#include "triggers/MTCCues.h"
#include "triggers/TimeCode.h"
#include "core/ShowEvents.h"
#include "support/SelectedChannel.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The main window's side of time code: the display's captions and the start-cue labels as
// written, and the engine's messages answered as the main window does, so a sound that ends
// by itself runs the after-stop handling.
class TimeCodeWindow final : public MainWindowSeam
{
public:
    TimeCodeWindow()
    {
        QObject::connect(&showEvents(), &ShowEvents::playLookChanged, &m_following,
                         [this](int channel, PlayLook look) {
                             if (look == PlayLook::Stopped)
                                 ++stops[channel];
                         });
        followSelection(m_following, [this](int oneBased) { selected << oneBased; });
    }
    void setMTCTimeCaption(const QString &text) override { display << text; }
    void setMTCStartCaption(int channel, const QString &text) override
    {
        labels[channel] = text;
    }

    QStringList display;
    QMap<int, int> stops;
    QMap<int, QString> labels;
    QList<int> selected;

private:
    QObject m_following;   // the connections to the show's changes, as long as the recorder
};

// Rate codes of the last quarter frame: 24, 25, 29.97 drop-frame, 30.
enum RateCode { k24 = 0, k25 = 1, kDrop = 2, k30 = 3 };

// The eight quarter frames of one sequence showing a label, given as a frame count at the
// code's own rate (30 for drop-frame).
inline std::vector<std::uint8_t> quarterFrames(long label, RateCode code)
{
    const int rate = code == k24 ? 24 : code == k25 ? 25 : 30;
    const long h = label / (3600L * rate);
    const long m = label / (60L * rate) % 60;
    const long s = label / rate % 60;
    const long f = label % rate;
    return {std::uint8_t(0x00 | (f & 0xF)), std::uint8_t(0x10 | (f >> 4)),
            std::uint8_t(0x20 | (s & 0xF)), std::uint8_t(0x30 | (s >> 4)),
            std::uint8_t(0x40 | (m & 0xF)), std::uint8_t(0x50 | (m >> 4)),
            std::uint8_t(0x60 | (h & 0xF)), std::uint8_t(0x70 | (code << 1) | ((h >> 4) & 1))};
}

// The label of real frame n of drop-frame code: labels 00 and 01 are skipped at the start of
// every minute not divisible by ten.
inline long dropFrameLabel(long n)
{
    const long tens = n / 17982;
    const long rest = n % 17982;
    return n + 18 * tens + (rest < 2 ? 0 : 2 * ((rest - 2) / 1798));
}

// Time code as a sender sends it: one sequence every two frames from frame `first` on.
inline std::vector<std::uint8_t> timeCodeStream(long first, long frames, RateCode code)
{
    std::vector<std::uint8_t> bytes;
    for (long n = first; n < first + frames; n += 2) {
        const long label = code == kDrop ? dropFrameLabel(n) : n;
        const std::vector<std::uint8_t> q = quarterFrames(label, code);
        bytes.insert(bytes.end(), q.begin(), q.end());
    }
    return bytes;
}

// The time code code on top of the MIDI fixture: the decoder fed byte by byte, the chase on
// the offline engine, 10 s sounds at 44.1 kHz written by the test.
class TimeCodeTest : public TriggersTest
{
protected:
    void SetUp() override
    {
        TriggersTest::SetUp();
        seams().install(&window);
        engineEvents = std::make_unique<EngineEvents>();
        resetTimeCode();
    }
    void TearDown() override
    {
        unloadMTCCues();
        engineEvents.reset();
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        TriggersTest::TearDown();
    }

    static void feed(const std::vector<std::uint8_t> &bytes)
    {
        for (std::uint8_t b : bytes)
            MidiIn_QuarterFrame(b);
    }
    // A 10 s sound on channel c, cued from `startCue` (frames at 25 fps) on.
    void cued(int c, long startCue, long stopCue = 0, bool loop = false, std::int32_t offset = 0)
    {
        const QString path = writeWav(file(QStringLiteral("t%1.wav").arg(c)), 2, 10 * kRate, 6000);
        ASSERT_TRUE(LMA__Channel_Load_Sound(c, path));
        ProgramState &g = globals();
        channelModel().ChannelLoaded[c] = true;
        channelModel().ChannelSoundLength[c] = std::int32_t(LMA__Channel_GetLengthInSamples(c));
        channelModel().ChannelStartOffset[c] = offset;
        if (offset > 0)
            LMA__Channel_SetPositionInSamples(c, offset);
        channelModel().lstSoundlist[c].rows.push_back({path, QStringLiteral("Rain"), false});
        channelModel().lstSoundlist[c].ListIndex = 0;
        channelModel().modes[c].loop = loop;
        g.triggers.MTCStartCue[c] = startCue;
        g.triggers.MTCStopCue[c] = stopCue;
    }
    // Plays the channel's device on by `frames` frames.
    void play(int c, int frames)
    {
        std::vector<float> out(std::size_t(frames) * 2);
        ASSERT_TRUE(audioLib()->render(lmaEngine().ChannelAudio[c].Device, out.data(), frames).ok());
        audioLib()->deliverEvents();
    }
    static bool playing(int c) { return LMA__Channel_IsPlaying(c); }
    static bool started(int c) { return globals().triggers.MTCStarted[c]; }
    static std::int64_t position(int c) { return LMA__Channel_GetPositionInSamples(c); }
    int debugCount(const QString &line) const { return int(debugLines().count(line)); }

    TimeCodeWindow window;
    std::unique_ptr<EngineEvents> engineEvents;
};

inline const QString kPlaceLine =
    QStringLiteral("Long value overflow on mp variable in Module: Process_MTC_Cues");
