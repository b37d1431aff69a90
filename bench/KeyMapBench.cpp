// A key is a cue: F1 sent to the main window (offscreen, shown) over the engine on the offline
// device. Prints `name: value` lines:
//   key_to_first_frame  frames rendered from the key's delivery to the first one that sounds,
//                       the worst of the runs (goal: within the next device period, 256)
//   key_handler_us      UI-thread time of the press, from delivery to return, the median
#include "BenchCue.h"
#include "BenchStage.h"

#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kPeriod = 256;
constexpr int kRuns = 50;

// Frames until one sounds, rendering period by period; -1 when a second passes in silence.
int framesToSound(int device)
{
    std::vector<float> out(std::size_t(kPeriod) * 2);
    for (int done = 0; done < kRate; done += kPeriod) {
        if (!audioLib()->render(device, out.data(), kPeriod).ok())
            return -1;
        audioLib()->deliverEvents();
        for (int i = 0; i < kPeriod; ++i) {
            if (std::abs(out[std::size_t(i) * 2]) > 0)
                return done + i;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_keymap"))
        return 1;
    const int device = lmaEngine().DeviceNumbers[1];

    MainForm form;

    EngineEvents engineEvents;   // the engine's events to the transport
    form.show();
    QCoreApplication::processEvents();
    if (!loadCueOnChannelOne(form, dir, "bench_keymap"))
        return 1;
    QListWidget *list = form.panel(0).lstSoundlist;
    list->setFocus();

    int worstFrames = 0;
    std::vector<double> handlerUs;
    for (int run = 0; run < kRuns; ++run) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(list, &press);
        handlerUs.push_back(double(timer.nsecsElapsed()) / 1e3);
        const int frames = framesToSound(device);
        if (frames < 0) {
            std::fprintf(stderr, "bench_keymap: F1 started nothing\n");
            return 1;
        }
        worstFrames = std::max(worstFrames, frames);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(list, &release);
        SoundStopImmediate(0);
        QCoreApplication::processEvents();
        std::vector<float> quiet(std::size_t(kPeriod) * 2);
        audioLib()->render(device, quiet.data(), kPeriod);
        audioLib()->deliverEvents();
    }
    std::sort(handlerUs.begin(), handlerUs.end());
    std::printf("key_to_first_frame: %d\n", worstFrames);
    std::printf("key_handler_us: %.1f\n", handlerUs[handlerUs.size() / 2]);
    LMA__Shutdown();
    return 0;
}
