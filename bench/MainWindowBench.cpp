// The main window under a running show, offscreen and shown, with the overview, the touch
// panel, the script reader and the keyboard view created and hidden, as at a show; prints
// `name: value` lines:
//   main_window_second_cpu_ms  UI-thread CPU of one second of the main window's timers with
//                              32 channels playing: one play-timer tick, four colour-timer
//                              ticks, fifty meter ticks and four load ticks, painted
// The engine renders each second of the show between the measured spans, on the offline device.
#include "BenchStage.h"
#include "BenchTone.h"

#include "audio/ChannelClock.h"
#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"
#include "views/Views.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "platform/audiolib/AudioLib.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 20;
constexpr int kPeriod = 256;

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_mainwindow"))
        return 1;
    const int device = lmaEngine().DeviceNumbers[1];

    Views views;
    views.textReader();
    MainForm form;
    ChannelClock clock;
    EngineEvents engineEvents;   // the engine's events to the transport
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();

    const QString path = writeTone(dir.filePath(QStringLiteral("cue.wav")), 120);
    for (int c = 0; c < kChannelCount; ++c) {
        channelModel().lstSoundlist[c].rows = {
            {path, QStringLiteral("Cue %1 of the second act").arg(c + 1), false}};
        form.soundListChanged(c);
        form.panel(c).lstSoundlist->setCurrentRow(0);
        if (!channelModel().ChannelLoaded[c]) {
            std::fprintf(stderr, "bench_mainwindow: channel %d did not load\n", c + 1);
            return 1;
        }
        form.cmdPlay_MouseDown(c, 1);
    }
    std::vector<float> out(std::size_t(kPeriod) * 2);
    const auto renderSecond = [&] {
        for (int done = 0; done < 48000; done += kPeriod)
            audioLib()->render(device, out.data(), kPeriod);
        audioLib()->deliverEvents();
    };
    renderSecond();
    QCoreApplication::processEvents();
    for (int c = 0; c < kChannelCount; ++c) {
        if (!LMA__Channel_IsPlaying(c)) {
            std::fprintf(stderr, "bench_mainwindow: channel %d does not play\n", c + 1);
            return 1;
        }
    }

    double secondMs = 0;
    for (int run = 0; run < kRuns; ++run) {
        renderSecond();
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        clock.tick();
        QCoreApplication::processEvents();
        for (int tick = 0; tick < 50; ++tick) {
            if (tick % 13 == 0) { // four times in the second
                clock.flash();
                form.tmrCPULoad_Timer();
            }
            form.LEDTimer_Timer();
            QCoreApplication::processEvents();
        }
        secondMs += cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    }
    std::printf("main_window_second_cpu_ms: %.2f\n", secondMs / kRuns);
    form.hide();
    LMA__Shutdown();
    return 0;
}
