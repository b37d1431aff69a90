// The log list under a long show: a grid of 5,000 rows, 32 channels playing, offscreen with
// the log page shown; prints `name: value` lines:
//   log_tick_us        one play-timer tick's log updates (32 channels counting their rows),
//                      painted; the goal is under 2,000 µs
//   log_new_rows_us    32 channels beginning entries at once, each searching the full grid
//                      for the free rows at its end
#include "BenchStage.h"

#include "mainwindow/Logging.h"
#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"

#include "audio/LMAEngine.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kRows = 5000;
constexpr int kRuns = 50;

double cpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_log"))
        return 1;

    MainForm form;

    EngineEvents engineEvents;   // the engine's events to the transport
    form.channelTabs()->setCurrentIndex(4);
    form.resize(1600, 900);
    form.show();
    Logging &log = form.logging();
    for (int c = 0; c < kChannelCount; ++c) {
        SoundList &list = channelModel().lstSoundlist[c];
        list.rows = {{QStringLiteral("/show/cue.wav"),
                      QStringLiteral("Orchestra - Cue %1 of the second act").arg(c + 1), false}};
        list.ListIndex = 0;
    }
    // A full grid but for its last 32 rows.
    LogTable table = log.table();
    table.rows.resize(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        const bool used = r <= kRows - kChannelCount;
        table.rows[r] = QStringList{QString::number(r), QStringLiteral("Band"),
                                    used ? QStringLiteral("Song %1").arg(r) : QString(),
                                    QStringLiteral("12-14-2026"), QStringLiteral("20:15"),
                                    QStringLiteral("00:03:10"), QString()};
    }

    std::vector<double> newRows;
    std::vector<double> ticks;
    for (int run = 0; run < kRuns; ++run) {
        log.setTable(table);
        for (int c = 0; c < kChannelCount; ++c)
            log.resetLogChannelRow(c);
        QCoreApplication::processEvents();
        double start = cpuUs();
        for (int c = 0; c < kChannelCount; ++c)
            form.LogSoundEvent(c);
        QCoreApplication::processEvents();
        newRows.push_back(cpuUs() - start);

        start = cpuUs();
        for (int c = 0; c < kChannelCount; ++c)
            form.LogSoundEvent(c);
        QCoreApplication::processEvents();
        ticks.push_back(cpuUs() - start);
    }
    std::printf("log_tick_us: %.0f\n", median(ticks));
    std::printf("log_new_rows_us: %.0f\n", median(newRows));
    return 0;
}
