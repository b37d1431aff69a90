// The LR-1 panel on the simulator's pseudo-terminal, the main window over the offline engine:
//   bench_panels
// Prints `name: value` lines:
//   lr1_key_to_play_us    key bytes (1, 0) written into the pseudo-terminal until the channel's
//                         PlayButtonDown runs, the median of 200 keys sent at random moments of
//                         the send queue's 10 ms cycle (goal: under 5,000); `_max` the worst
//   lr1_redraw_entries    queue entries of a whole main screen (layout 3, eight sounds,
//                         presets and playlists), lr1_redraw_bytes their bytes
//   lr1_redraw_wire_ms    those bytes on the wire at 19200 baud, 10 bits a byte
//   lr1_redraw_panel_ms   from the redraw's call until the simulator holds all of it
//   lr1_redraw_queue_us   UI-thread time of queueing the redraw, the median of 200
//   com_tick_max_us       the longest tick of the send queue while it drained the redraws
// Then the LR-2 panel on a line of its own:
//   lr2_key_to_play_us    matrix code 57 into the pseudo-terminal until PlayButtonDown, the
//                         median of 200 (goal: under 5,000); `_letter` the same for "A"
//   lr2_redraw_entries    queue entries of the preset frame and the whole main screen after it
//                         (eight sounds, three presets, two channels playing), with their
//                         lr2_redraw_bytes and lr2_redraw_wire_ms at 9600 baud, 10 bits a byte;
//                         `_frame` the same for the preset frame alone
#include "BenchStage.h"
#include "BenchTone.h"
#include "KeyToPlay.h"

#include "support/panels/Lr1Simulator.h"
#include "support/panels/Lr2Simulator.h"

#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePort.h"
#include "panels/RemotePanels.h"
#include "panels/lr1/EA9710Display.h"
#include "panels/lr1/Lr1MainScreen.h"
#include "panels/lr2/Lr2MainScreen.h"

#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "panels/ComQueue.h"
#include "platform/serial/SerialPort.h"
#include "presets/RecentPlaylists.h"
#include "presets/SceneMemory.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = BenchClock;

bool queueEmpty()
{
    const ComQueueState &q = comQueue();
    return q.ComQueueText[q.ComQueueOut].isEmpty();
}

// Runs the event loop until done() or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_panels"))
        return 1;
    lr1sim::Simulator sim;
    if (!sim.ok()) {
        std::fprintf(stderr, "bench_panels: no pseudo-terminal\n");
        return 1;
    }
    installPanels();
    MainForm form;
    EngineEvents engineEvents;   // the engine's events to the transport
    RemotePort remote;
    // Switched on as the remote page does it: the remote, the port, then enabled.
    SettingsStore &store = settingsStore();
    store.setNumber(SettingKey::LR1_ScreenLayout, 3);
    store.setText(SettingKey::ComMode, QStringLiteral("LR-1"));
    store.setText(SettingKey::ComPort, sim.slavePath());
    store.setFlag(SettingKey::EnableCom, true);
    serial::Port *com1 = remote.Com1();
    if (!com1 || !com1->isOpen()) {
        std::fprintf(stderr, "bench_panels: the remote port did not open\n");
        return 1;
    }
    if (!waitFor(queueEmpty, 10000) || !lr1::EA9710Display().EA9710Online) {
        std::fprintf(stderr, "bench_panels: the panel did not start\n");
        return 1;
    }
    const QString tone = writeTone(dir.filePath(QStringLiteral("tone.wav")), 5);
    for (int c = 0; c < 8; ++c) {
        channelModel().lstSoundlist[c].rows = {
            {tone, QStringLiteral("A sound name of some length %1").arg(c + 1), false}};
        form.soundListChanged(c);
        form.panel(c).lstSoundlist->setCurrentRow(0);
    }
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("Opening"), QStringLiteral("Storm"),
                                           QStringLiteral("Finale")};
    sceneMemory().lbx_SceneMemory.ListIndex = 1;
    AddToPlaylistList(QStringLiteral("/shows/hamlet.lum"), QStringLiteral("hamlet.lum"));
    waitFor(queueEmpty, 10000);

    // A key to the play.
    const std::vector<double> latencies = keyToPlayMicros(
        "bench_panels", 200, 35, [&] { sim.pressKey(1); },
        [&] {
            sim.releaseAll();
            waitFor([] { return !lr1::EA9710Display().EA9710KeyActive[1]; }, 1000);
            SoundStopImmediate(0);
            waitFor(queueEmpty, 2000);
        });
    if (latencies.empty())
        return 1;
    std::printf("lr1_key_to_play_us: %.0f\n", latencies[latencies.size() / 2]);
    std::printf("lr1_key_to_play_us_max: %.0f\n", latencies.back());

    // Whole screens: queued on the UI thread, then paced out by our own timed ticks.
    QTimer *comTimer = remote.ComTimer();
    comTimer->stop();
    sim.readAvailable();
    std::vector<double> queueUs;
    double tickMaxUs = 0;
    double panelMs = 0;
    int entries = 0;
    qint64 bytes = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point start = Clock::now();
        remote.ComTimer_Timer();
        tickMaxUs = std::max(tickMaxUs, micros(Clock::now() - start));
    });
    for (int run = 0; run < 200; ++run) {
        const qsizetype linesBefore = sim.lines.size();
        const qint64 bytesBefore = sim.bytesReceived;
        const Clock::time_point start = Clock::now();
        lr1::EA9710RedrawScreen();
        queueUs.push_back(micros(Clock::now() - start));
        if (run == 0) {
            const ComQueueState &q = comQueue();
            entries = (q.ComQueueIn - q.ComQueueOut + ComQueueState::kRing) % ComQueueState::kRing;
        }
        // Only the first few are sent out: the wire is the slow part, the queueing is measured.
        if (run < 3) {
            ticker.start(10);
            if (!waitFor([&] { return sim.lines.size() >= linesBefore + entries; }, 10000)) {
                std::fprintf(stderr, "bench_panels: the redraw did not reach the panel\n");
                return 1;
            }
            ticker.stop();
            panelMs = std::max(panelMs, micros(Clock::now() - start) / 1000.0);
            bytes = sim.bytesReceived - bytesBefore;
        } else {
            ClearComQueue();
        }
    }
    std::sort(queueUs.begin(), queueUs.end());
    std::printf("lr1_redraw_entries: %d\n", entries);
    std::printf("lr1_redraw_bytes: %lld\n", static_cast<long long>(bytes));
    std::printf("lr1_redraw_wire_ms: %.0f\n", double(bytes) * 10.0 / 19200.0 * 1000.0);
    std::printf("lr1_redraw_panel_ms: %.0f\n", panelMs);
    std::printf("lr1_redraw_queue_us: %.0f\n", queueUs[queueUs.size() / 2]);
    std::printf("com_tick_max_us: %.0f\n", tickMaxUs);
    if (!sim.errors.isEmpty())
        std::fprintf(stderr, "bench_panels: %s\n", qPrintable(sim.errors.first()));

    // The LR-2, switched on as the remote page does it.
    lr2sim::Simulator sim2;
    store.setFlag(SettingKey::EnableCom, false);
    store.setText(SettingKey::ComMode, QStringLiteral("LR-2"));
    store.setText(SettingKey::ComPort, sim2.slavePath());
    store.setFlag(SettingKey::EnableCom, true);
    if (!sim2.ok() || !com1->isOpen() || !waitFor(queueEmpty, 10000)) {
        std::fprintf(stderr, "bench_panels: the LR-2 panel did not start\n");
        return 1;
    }
    const struct
    {
        const char *name;
        char key;
    } lr2Keys[] = {{"lr2_key_to_play_us", char(57)}, {"lr2_key_to_play_us_letter", 'A'}};
    for (const auto &k : lr2Keys) {
        const std::vector<double> times = keyToPlayMicros(
            "bench_panels", 200, 38, [&] { sim2.sendBytes(QByteArray(1, k.key)); },
            [&] {
                SoundStopImmediate(0);
                waitFor(queueEmpty, 2000);
            });
        if (times.empty())
            return 1;
        std::printf("%s: %.0f\n", k.name, times[times.size() / 2]);
    }
    const auto sent = [&](const std::function<void()> &draw) {
        waitFor(queueEmpty, 10000);
        com1->waitForWritten(1000);
        sim2.readAvailable();
        sim2.wire.clear();
        comTimer->stop();
        draw();
        const ComQueueState &q = comQueue();
        const int queued =
            (q.ComQueueIn - q.ComQueueOut + ComQueueState::kRing) % ComQueueState::kRing;
        comTimer->start(10);
        waitFor(queueEmpty, 10000);
        com1->waitForWritten(1000);
        waitFor([&] { sim2.readAvailable(); return !sim2.wire.isEmpty(); }, 1000);
        sim2.readAvailable();
        return std::pair{queued, sim2.wire.size()};
    };
    PlayButtonDown(1);
    PlayButtonDown(4);
    const auto [frameEntries, frameBytes] = sent([] { lr2::EA408DrawPresetListFrame(true); });
    const auto [fullEntries, fullBytes] = sent([] {
        lr2::EA408DrawPresetListFrame(true);
        lr2::EA408RedrawScreen();
    });
    const auto wireMs = [](qsizetype n) { return double(n) * 10.0 / 9600.0 * 1000.0; };
    std::printf("lr2_redraw_entries_frame: %d\n", frameEntries);
    std::printf("lr2_redraw_bytes_frame: %lld\n", static_cast<long long>(frameBytes));
    std::printf("lr2_redraw_wire_ms_frame: %.0f\n", wireMs(frameBytes));
    std::printf("lr2_redraw_entries: %d\n", fullEntries);
    std::printf("lr2_redraw_bytes: %lld\n", static_cast<long long>(fullBytes));
    std::printf("lr2_redraw_wire_ms: %.0f\n", wireMs(fullBytes));
    if (!sim2.errors().isEmpty())
        std::fprintf(stderr, "bench_panels: %s\n", qPrintable(sim2.errors().first()));
    com1->close();
    installPanels(false);
    return 0;
}
