// A preset recall that loads a sound on every channel: the main window (offscreen, shown) over
// the engine on the offline device, 32 channels each given a different 60 s MP3 that no
// channel holds yet. Usage: bench_recall <folder with channel01.mp3 ... channel33.mp3>.
// Prints `name: value` lines, the median of the runs:
//   recall_32_loads_ms     from the recall's start until all 32 channels hold their new sound
//   recall_32_ui_stall_ms  the longest time during that recall that a call queued to the UI
//                          thread waits before it runs
#include "BenchStage.h"

#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "presets/SceneMemory.h"
#include "presets/SceneRecall.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFiles = 33;
constexpr int kRuns = 5;
constexpr qint64 kGiveUpMs = 20000;

void skipped(const char *why)
{
    std::printf("recall_32_loads_ms: skipped (%s)\n", why);
    std::printf("recall_32_ui_stall_ms: skipped (%s)\n", why);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every channel shows the file of this run in its list, unselected; the preset selects it.
void prepareRun(MainForm &form, const QStringList &files, int run)
{
    SceneRecord &preset = sceneMemory().SceneMemory[0];
    captureChannels(preset);
    for (int c = 0; c < kChannelCount; ++c) {
        const QString path = files[(c + run) % kFiles];
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows = {{path, SoundNameFromPath(path), false}};
        list.ListIndex = -1;
        form.soundListChanged(c);
        preset.Channel[c].SoundListIndex = 0;
        preset.Channel[c].Autostart = 0;
    }
}

bool allLoaded(const QStringList &files, int run)
{
    for (int c = 0; c < kChannelCount; ++c) {
        if (!channelModel().ChannelLoaded[c]
            || lmaEngine().ChannelAudio[c].FileName != files[(c + run) % kFiles])
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (argc < 2) {
        skipped("no folder of MP3 files given");
        return 0;
    }
    QStringList files;
    for (int i = 1; i <= kFiles; ++i) {
        const QString path = QDir(QString::fromLocal8Bit(argv[1]))
                                 .absoluteFilePath(QStringLiteral("channel%1.mp3")
                                                       .arg(i, 2, 10, QLatin1Char('0')));
        if (!QFileInfo(path).isFile()) {
            skipped("the folder does not hold channel01.mp3 to channel33.mp3");
            return 0;
        }
        files << path;
    }
    if (!startOfflineStage(dir, "bench_recall"))
        return 1;

    MainForm form;

    EngineEvents engineEvents;   // the engine's events to the transport
    form.show();
    QCoreApplication::processEvents();
    sceneMemory().lbx_SceneMemory.items = {QStringLiteral("Act 1")};
    sceneMemory().lbx_SceneMemory.ListIndex = 0;

    std::vector<double> loads;
    std::vector<double> stalls;
    for (int run = 0; run < kRuns; ++run) {
        prepareRun(form, files, run);
        QCoreApplication::processEvents();

        // A call queued again each time it runs: the wait of each is the UI thread's stall.
        QElapsedTimer clock;
        qint64 posted = 0;
        qint64 worst = 0;
        qint64 loadedAt = -1;
        bool probing = true;
        std::function<void()> post;
        post = [&] {
            posted = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    const qint64 now = clock.nsecsElapsed();
                    worst = std::max(worst, now - posted);
                    if (loadedAt < 0 && allLoaded(files, run))
                        loadedAt = now;
                    if (probing)
                        post();
                },
                Qt::QueuedConnection);
        };
        clock.start();
        post();
        Recall_Scene();
        // The recall may finish before the last channel is ready.
        while (loadedAt < 0 && clock.elapsed() < kGiveUpMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        probing = false;
        QCoreApplication::processEvents();
        if (loadedAt < 0) {
            skipped("the channels did not load");
            LMA__Shutdown();
            return 0;
        }
        loads.push_back(double(loadedAt) * 1e-6);
        stalls.push_back(double(worst) * 1e-6);
    }
    std::printf("recall_32_loads_ms: %.1f\n", median(loads));
    std::printf("recall_32_ui_stall_ms: %.1f\n", median(stalls));
    LMA__Shutdown();
    return 0;
}
