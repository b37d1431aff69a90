#include "AudioWindowFixture.h"
#include "core/ChannelModel.h"

#include <QPushButton>
#include <QSpinBox>

// The auto cue on sounds rendered by the offline device, one timer tick per device period.
namespace {

class AutoCue : public AudioWindowTest
{
protected:
    // A stereo sound: `silence` seconds of nothing, then a 440 Hz tone of `peak` to `seconds`.
    QString cueSound(double silence, double seconds, double peak)
    {
        const int start = int(silence * kRate);
        return writeWav(dir.filePath(QStringLiteral("cue%1.wav").arg(++m_files)), 2,
                        int(seconds * kRate), [start, peak](int f) {
                            return f < start ? qint16(0)
                                             : qint16(std::lround(
                                                   peak * std::sin((f - start) * 2 * M_PI * 440 / kRate)));
                        });
    }
    Offsets &window(const QString &path, int level)
    {
        load(kC, path);
        globals().CurrentChannel = kC;
        Offsets &w = offsetsForm();
        activate(w);
        control<QSpinBox>(w, "updCueLevel")->setValue(level);
        return w;
    }
    void cue(Offsets &w, Qt::MouseButton button)
    {
        auto *b = control<QPushButton>(w, "btnCue");
        QTest::mousePress(b, button);
        QTest::mouseRelease(b, button);
    }
    // Device periods with a tick after each, until the cue hits or `periods` have passed.
    void run(Offsets &w, int periods)
    {
        for (int i = 0; i < periods && offsetsWindow().CueArmed; ++i) {
            render(kC, kPeriod);
            w.SyncTimer_Timer();
        }
    }

    static constexpr int kC = 2;
    int m_files = 0;
};

TEST_F(AutoCue, HitTakesThePositionAsOffsetAndStopsTheChannel)
{
    // A tone near -12 dBFS after one second of silence.
    Offsets &w = window(cueSound(1, 10, 8200), -20);
    cue(w, Qt::LeftButton);
    EXPECT_TRUE(offsetsWindow().CueArmed);
    run(w, 200);
    EXPECT_FALSE(offsetsWindow().CueArmed);
    EXPECT_NEAR(channelModel().ChannelStartOffset[kC], kRate, kPeriod);
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(offsetsWindow().WorkingOffset, channelModel().ChannelStartOffset[kC]);
}

TEST_F(AutoCue, LevelBoundariesOfTheMeanOfBothPeaks)
{
    struct Case { qint16 level; int cueLevel; bool hit; };
    // 30935 gives -0.49999 dB, taken to 0; 30934 gives -0.5002 dB, taken to -1. Silence reads
    // -99 dB, a hit at -99 only.
    for (const Case &t : {Case{30935, 0, true}, Case{30934, 0, false}, Case{0, -99, true},
                          Case{0, -98, false}}) {
        SCOPED_TRACE(testing::Message() << t.level << " at " << t.cueLevel);
        Offsets &w = window(sound(QStringLiteral("l%1.wav").arg(t.level), 10, t.level), t.cueLevel);
        cue(w, Qt::LeftButton);
        run(w, 5);
        EXPECT_EQ(offsetsWindow().CueArmed, !t.hit);
        EXPECT_EQ(LMA__Channel_IsPlaying(kC), !t.hit);
        SoundStop(kC);
        offsetsWindow().CueArmed = false;
    }
}

TEST_F(AutoCue, HitNearTheEndIsHeldToTheLimit)
{
    // 7 s: the offset may lie at 2 s at most.
    Offsets &w = window(cueSound(6.5, 7, 8200), -20);
    cue(w, Qt::LeftButton);
    run(w, 700);
    EXPECT_FALSE(offsetsWindow().CueArmed);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 2 * kRate);
}

TEST_F(AutoCue, StaysArmedAcrossStopsAndTheRightButtonSearchesOnWithoutReset)
{
    Offsets &w = window(cueSound(3, 12, 8200), -20);
    channelModel().ChannelStartOffset[kC] = kRate / 2;
    cue(w, Qt::LeftButton);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 0);   // the left button starts from 0
    run(w, 100);
    QTest::mousePress(control<QPushButton>(w, "btnStop"), Qt::LeftButton);
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_TRUE(offsetsWindow().CueArmed);

    // The right button keeps the offset and plays from it.
    SetStartOffset(kC, 2 * kRate);
    cue(w, Qt::RightButton);
    EXPECT_EQ(channelModel().ChannelStartOffset[kC], 2 * kRate);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    run(w, 300);
    EXPECT_FALSE(offsetsWindow().CueArmed);
    EXPECT_NEAR(channelModel().ChannelStartOffset[kC], 3 * kRate, kPeriod);
}

} // namespace
