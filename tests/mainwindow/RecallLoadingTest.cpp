#include "core/ChannelModel.h"
#include "support/MainRoadFixture.h"

#include "audio/SoundPreparation.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <semaphore>
#include <set>

// A recall has the sounds of its channels opened on workers and each channel's load takes its
// stream up in the channel's turn: the channels end as a load on the UI thread left them, a
// channel whose sound is still opening is not played, and a file gone meanwhile is missing.

namespace {

// A sound whose every sample tells its frame, so a rendered frame shows where it was read.
qint16 ramp(int frame)
{
    return qint16(frame / 8);
}

// Holds the worker that opens one file until the test lets it go (always by the end of the
// test), and notes every file the workers open.
class WorkerGate
{
public:
    explicit WorkerGate(QString held = {})
        : m_held(std::move(held))
    {
        setSoundPreparationHook([this](const QString &path) {
            {
                std::lock_guard lock(m_mutex);
                m_opened.insert(path);
            }
            if (path == m_held) {
                m_reached.store(true);
                m_gate.acquire();
                if (onRelease)
                    onRelease(path);
            }
        });
    }
    ~WorkerGate()
    {
        release();
        // The held worker ends before the hook it runs goes.
        dropPreparedSounds();
        setSoundPreparationHook({});
    }
    void release()
    {
        if (!m_released.exchange(true))
            m_gate.release();
    }
    bool reached() const { return m_reached.load(); }
    std::set<QString> opened()
    {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }
    // Runs on the worker just before it opens the held file.
    std::function<void(const QString &)> onRelease;

private:
    QString m_held;
    std::binary_semaphore m_gate{0};
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_released{false};
    std::mutex m_mutex;
    std::set<QString> m_opened;
};

struct ChannelPlan
{
    int channel;
    int device; // list position
    int startOffset;
    int volume;
    bool autostart;
};

class RecallLoading : public MainRoad
{
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        resetSceneMemory();
        sceneMemory().SceneMemory.resize(1);
        sceneMemory().lbx_SceneMemory.items = {QStringLiteral("Act 1")};
        sceneMemory().lbx_SceneMemory.ListIndex = 0;
        globals().DisplayLoadFailed = 1;
    }

    // Every planned channel holds an old sound in row 0 and its new one in row 1, which the
    // preset selects with its device, offset, volume and autostart box.
    void planPreset(const std::vector<ChannelPlan> &plans)
    {
        SceneRecord &preset = sceneMemory().SceneMemory[0];
        captureChannels(preset);
        for (const ChannelPlan &p : plans) {
            const QString old = sound(QStringLiteral("old%1.wav").arg(p.channel));
            const QString fresh = writeWav(file(QStringLiteral("new%1.wav").arg(p.channel)), 2,
                                           2 * kRate, ramp);
            setRows(p.channel, {old, fresh});
            pick(p.channel, 0);
            SceneChannel &ch = preset.Channel[p.channel];
            ch.SoundListIndex = 1;
            ch.DeviceName = lmaEngine().DeviceNames[p.device];
            ch.StartOffset = p.startOffset;
            ch.Volume = p.volume;
            ch.Autostart = p.autostart ? 1 : 0;
        }
        ASSERT_TRUE(channelModel().ChannelLoaded[plans.front().channel]);
    }
    QString newSound(int c) const { return file(QStringLiteral("new%1.wav").arg(c)); }
    int streamDevice(int c) const { return lmaEngine().ChannelAudio[c].Device; }

    // The recall selects the channel's new row, and the worker that opens its file is held.
    static bool loadWaits(const WorkerGate &gate, int c)
    {
        return gate.reached() && globals().RecallSelectingSound
               && channelModel().lstSoundlist[c].ListIndex == 1;
    }
    // Runs `act` once, at the first turn of the event loop inside the recall where `when`
    // holds.
    void duringRecall(std::function<bool()> when, std::function<void()> act)
    {
        auto *timer = new QTimer(form.get());
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, when, act] {
            if (!when())
                return;
            timer->stop();
            act();
        });
        timer->start();
    }
};

} // namespace

TEST_F(RecallLoading, EveryChannelEndsAsItsPresetSaysWithItsSoundOpenedOnAWorker)
{
    const std::vector<ChannelPlan> plans = {
        {0, 1, 0, 100, false},     {3, 2, 4000, 100, true},  {7, 1, 12345, 60, false},
        {12, 2, 800, 100, false},  {20, 1, 30000, 100, false}, {31, 2, 0, 25, false},
    };
    planPreset(plans);
    WorkerGate gate;

    Recall_Scene();

    std::set<QString> expectedOpened;
    for (const ChannelPlan &p : plans) {
        SCOPED_TRACE(p.channel);
        const int c = p.channel;
        expectedOpened.insert(newSound(c));
        EXPECT_TRUE(channelModel().ChannelLoaded[c]);
        EXPECT_EQ(lmaEngine().ChannelAudio[c].FileName, newSound(c));
        EXPECT_EQ(channelModel().lstSoundlist[c].ListIndex, 1);
        EXPECT_EQ(streamDevice(c), lmaEngine().DeviceNumbers[p.device]);
        EXPECT_EQ(lmaEngine().ChannelAudio[c].Volume, p.volume);
        EXPECT_EQ(channelModel().ChannelStartOffset[c], p.startOffset);
        EXPECT_EQ(channelModel().ChannelSoundLength[c], 2 * kRate);
        EXPECT_EQ(form->panel(c).pnlDuration->text(), "00:00:02");
        EXPECT_EQ(LMA__Channel_IsPlaying(c), p.autostart);
        if (!p.autostart) {
            EXPECT_EQ(LMA__Channel_GetPositionInSamples(c), p.startOffset);
        }
    }
    EXPECT_EQ(gate.opened(), expectedOpened);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(globals().SceneRecalling);
    EXPECT_EQ(globals().CurrentScene, 0);
    EXPECT_TRUE(form->centralWidget()->updatesEnabled());

    // The autostart channel sounds from its start offset on its device, frame for frame; the
    // other device stays silent.
    const auto foyer = render(2, 512);
    for (int k = 0; k < 512; ++k) {
        const float expected = float(ramp(4000 + k)) / 32768.0f;
        ASSERT_NEAR(foyer[std::size_t(2 * k)], expected, 1e-4) << "frame " << k;
        ASSERT_NEAR(foyer[std::size_t(2 * k + 1)], expected, 1e-4) << "frame " << k;
    }
    EXPECT_EQ(loudness(512), 0.0f);
}

TEST_F(RecallLoading, APlayOfTheChannelWhoseSoundIsStillOpeningIsRefused)
{
    constexpr int kC = 2;
    planPreset({{0, 1, 0, 100, false}, {kC, 1, 0, 100, false}, {5, 1, 0, 100, false}});
    WorkerGate gate(newSound(kC));
    bool loadedAtPress = true;
    bool playingAfterPress = true;
    float soundAfterPress = -1;
    // The recall has reached the channel's load and waits for its file.
    duringRecall(
        [&] { return loadWaits(gate, kC); },
        [&] {
            loadedAtPress = channelModel().ChannelLoaded[kC];
            QTest::mousePress(form->panel(kC).cmdPlay, Qt::LeftButton);
            QTest::mouseRelease(form->panel(kC).cmdPlay, Qt::LeftButton);
            playingAfterPress = LMA__Channel_IsPlaying(kC);
            soundAfterPress = loudness(1024);
            gate.release();
        });

    Recall_Scene();

    EXPECT_FALSE(loadedAtPress);
    EXPECT_FALSE(playingAfterPress);
    EXPECT_EQ(soundAfterPress, 0.0f); // not even the old sound
    // The new sound is there, ready, and was not started late by the refused press.
    EXPECT_TRUE(channelModel().ChannelLoaded[kC]);
    EXPECT_EQ(lmaEngine().ChannelAudio[kC].FileName, newSound(kC));
    EXPECT_FALSE(LMA__Channel_IsPlaying(kC));
    EXPECT_EQ(loudness(1024), 0.0f);
    EXPECT_TRUE(ui.messages.empty());

    QTest::mousePress(form->panel(kC).cmdPlay, Qt::LeftButton);
    QTest::mouseRelease(form->panel(kC).cmdPlay, Qt::LeftButton);
    EXPECT_TRUE(LMA__Channel_IsPlaying(kC));
    EXPECT_GT(loudness(1024), 0.0f);
}

TEST_F(RecallLoading, AFileGoneWhileItOpensIsReportedMissingAndTheOtherChannelsLoad)
{
    constexpr int kGone = 4;
    planPreset({{1, 1, 0, 100, false}, {kGone, 2, 0, 100, false}, {9, 1, 0, 100, true}});
    WorkerGate gate(newSound(kGone));
    gate.onRelease = [](const QString &path) { QFile::remove(path); };
    // The file goes while the channel's load waits for it.
    duringRecall([&] { return loadWaits(gate, kGone); }, [&] { gate.release(); });

    Recall_Scene();

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error while loading soundfile");
    EXPECT_EQ(ui.messages[0].text,
              "The specified file: \r\n" + newSound(kGone) + "\r\ndoes not exist!");
    EXPECT_FALSE(channelModel().ChannelLoaded[kGone]);
    EXPECT_TRUE(lmaEngine().ChannelAudio[kGone].FileName.isEmpty());
    EXPECT_TRUE(channelModel().lstSoundlist[kGone].rows[1].missing);
    // The show goes on: the other channels have their sounds and the autostart one plays.
    EXPECT_TRUE(channelModel().ChannelLoaded[1]);
    EXPECT_EQ(lmaEngine().ChannelAudio[1].FileName, newSound(1));
    EXPECT_TRUE(LMA__Channel_IsPlaying(9));
    EXPECT_GT(loudness(1024), 0.0f);
    EXPECT_FALSE(globals().SceneRecalling);
    EXPECT_EQ(globals().CurrentScene, 0);
}
