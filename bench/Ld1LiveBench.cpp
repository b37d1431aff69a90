// The LD-1 panel's live load on a line at 19200 baud, on the offline engine:
//   bench_ld1
// 32 channels loop sounds of 2 s, 10 s and 5 min with bars and countdown on; for 60 s of show
// time in each layout the play timer (1 s) and the colour timer (250 ms) call the panel as the
// program does, and the line takes its bytes at the baud rate. Prints per layout the bytes per
// second the timers offered (every call, before coalescing) and the bytes per second written,
// then `ld1_live_bytes_per_s` (the most any layout wrote; goal: at most 1,440) and
// `ld1_backlog_max_bytes` (the most the port held unsent; goal: at most 192).
#include "BenchStage.h"
#include "BenchTone.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "ldpanel/ld1/Ld1Layout.h"
#include "ldpanel/ld1/Ld1LiveQueue.h"
#include "ldpanel/ld1/Ld1Output.h"
#include "ldpanel/ld1/Ld1Panel.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/serial/SerialPort.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStepMs = 10;
constexpr int kShowMs = 60000;
constexpr int kFrameRate = 44100;

// A port that takes bytes at the panel's line rate, on the benchmark's time: what is written
// waits until the line has carried it, and drained follows when the last byte has gone.
class PacedLine final : public serial::Port
{
public:
    QString open(const QString &, const QString &) override { return {}; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString device() const override { return QStringLiteral("paced"); }
    bool write(const QByteArray &bytes) override
    {
        m_unsent += bytes.size();
        written += bytes.size();
        maxUnsent = std::max(maxUnsent, m_unsent);
        return true;
    }
    QByteArray readAll() override { return {}; }
    bool clearToSend() const override { return true; }
    qint64 unsentBytes() const override { return m_unsent; }
    void carry(int ms)
    {
        m_credit += double(ms) * ld1::kLineBytesPerSecond / 1000.0;
        const qint64 n = std::min(qint64(m_credit), m_unsent);
        if (n == 0)
            return;
        m_credit -= double(n);
        m_unsent -= n;
        if (m_unsent == 0)
            emit drained();
    }

    qint64 written = 0;
    qint64 maxUnsent = 0;

private:
    qint64 m_unsent = 0;
    double m_credit = 0;
};

struct LayoutFigures
{
    double offeredPerSecond;
    double writtenPerSecond;
    qint64 backlogMax;
};

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_ld1"))
        return 1;
    settingsStore().setFlag(SettingKey::DM500Enabled, true);
    settingsStore().setFlag(SettingKey::DM500Progressbar, true);
    settingsStore().setFlag(SettingKey::DM500Countdown, true);

    const QString sounds[] = {writeTone(dir.filePath(QStringLiteral("short.wav")), 2),
                              writeTone(dir.filePath(QStringLiteral("middle.wav")), 10),
                              writeTone(dir.filePath(QStringLiteral("long.wav")), 300)};
    for (int c = 0; c < ld1::kChannels; ++c) {
        const QString &path = sounds[c % 3];
        SoundList &list = channelModel().lstSoundlist[std::size_t(c)];
        list.rows = {{path, QStringLiteral("Loop number %1 of the show").arg(c + 1), false}};
        list.ListIndex = 0;
        if (!LMA__Channel_Load_Sound(c, path) || !LMA__Channel_Play(c, true, true)) {
            std::fprintf(stderr, "bench_ld1: channel %d did not start\n", c + 1);
            return 1;
        }
        channelModel().ChannelLoaded[std::size_t(c)] = true;
    }

    PacedLine line;
    ld1::Panel panel;
    qint64 now = 0;
    panel.setPort(&line);
    panel.output().live().setClock([&now] { return now; });
    globals().DM500Screen = 1;

    const int device = lmaEngine().DeviceNumbers[1];
    std::vector<float> block(std::size_t(kFrameRate * kStepMs / 1000) * 2);
    auto step = [&] {
        now += kStepMs;
        audioLib()->render(device, block.data(), kFrameRate * kStepMs / 1000);
        audioLib()->deliverEvents();
        line.carry(kStepMs);
        // The queue's retry timer and the drained signal, on the benchmark's time.
        panel.output().live().flush();
    };

    std::vector<LayoutFigures> figures;
    for (int layout = 0; layout < ld1::kLayoutCount; ++layout) {
        settingsStore().setNumber(SettingKey::DM500Size, layout + 1);
        panel.DM500FirstChannel = 0;
        panel.DM500InitDisplayMode();
        panel.DM500DrawMainScreen();
        // The screen's draw goes out before the show is measured.
        while (line.unsentBytes() > 0)
            step();
        line.maxUnsent = 0;
        const qint64 written = line.written;
        const qint64 offered = panel.output().live().offeredBytes();
        long phase = 1;
        for (int t = kStepMs; t <= kShowMs; t += kStepMs) {
            step();
            if (t % 1000 == 0)
                panel.DM500PlayTimerTick();
            if (t % 250 == 0) {
                // The colour timer: numbers lit on phase 1, plain on phase 3.
                for (int c = 0; c < ld1::kChannels; ++c) {
                    if ((phase == 1 || phase == 3) && LMA__Channel_IsPlaying(c))
                        panel.DM500FlashPlayState(c + 1, phase == 1);
                }
                phase = phase >= 4 ? 1 : phase + 1;
            }
        }
        const double seconds = kShowMs / 1000.0;
        figures.push_back({double(panel.output().live().offeredBytes() - offered) / seconds,
                           double(line.written - written) / seconds, line.maxUnsent});
    }

    double writtenMax = 0;
    qint64 backlogMax = 0;
    for (int layout = 0; layout < ld1::kLayoutCount; ++layout) {
        const LayoutFigures &f = figures[std::size_t(layout)];
        std::printf("ld1_live_offered_bytes_per_s_layout%d: %.1f\n", layout, f.offeredPerSecond);
        std::printf("ld1_live_written_bytes_per_s_layout%d: %.1f\n", layout, f.writtenPerSecond);
        std::printf("ld1_backlog_max_bytes_layout%d: %lld\n", layout, static_cast<long long>(f.backlogMax));
        writtenMax = std::max(writtenMax, f.writtenPerSecond);
        backlogMax = std::max(backlogMax, f.backlogMax);
    }
    std::printf("ld1_live_bytes_per_s: %.1f\n", writtenMax);
    std::printf("ld1_backlog_max_bytes: %lld\n", static_cast<long long>(backlogMax));
    panel.setPort(nullptr);
    LMA__Shutdown();
    return 0;
}
