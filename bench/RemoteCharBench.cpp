// A remote character is a cue: "A" written into one end of a pseudo-terminal pair whose other
// end is the main window's remote port in user mode, over the engine on the offline device.
// Prints `name: value` lines:
//   remote_char_to_play_us  from the write to PlayButtonDown returning, the median of the runs
//                           (goal: under 5,000)
//   remote_char_worst_us    the slowest run
#include "BenchCue.h"
#include "BenchStage.h"

#include "audio/EngineEvents.h"
#include "mainwindow/MainForm.h"
#include "panels/RemotePort.h"

#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/serial/SerialPort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 50;

// The far end of the pair, raw both ways; -1 when none could be made.
int openPair(QString &slave)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    slave = QString::fromLocal8Bit(ptsname(master));
    termios tio{};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    return master;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_remote"))
        return 1;
    QString slave;
    const int master = openPair(slave);
    if (master < 0) {
        std::fprintf(stderr, "bench_remote: no pseudo-terminal pair\n");
        return 1;
    }

    MainForm form;

    EngineEvents engineEvents;   // the engine's events to the transport
    RemotePort remote;
    form.show();
    QCoreApplication::processEvents();
    if (!loadCueOnChannelOne(form, dir, "bench_remote"))
        return 1;

    SettingsStore &store = settingsStore();
    store.setText(SettingKey::ComPort, slave);
    globals().ComMode = QStringLiteral("User");
    store.setFlag(SettingKey::EnableCom, true);
    if (!remote.Com1()->isOpen()) {
        std::fprintf(stderr, "bench_remote: the remote port did not open\n");
        return 1;
    }

    QElapsedTimer clock;
    qint64 played = -1;
    TransportLink &link = transportLink();
    const auto press = link.PlayButtonDown;
    link.PlayButtonDown = [&](int c) {
        press(c);
        played = clock.nsecsElapsed();
    };

    std::vector<double> us;
    for (int run = 0; run < kRuns; ++run) {
        played = -1;
        clock.start();
        if (::write(master, "A", 1) != 1)
            return 1;
        while (played < 0 && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (played < 0) {
            std::fprintf(stderr, "bench_remote: \"A\" played nothing\n");
            return 1;
        }
        us.push_back(double(played) / 1e3);
        SoundStopImmediate(0);
        QCoreApplication::processEvents();
    }
    std::sort(us.begin(), us.end());
    std::printf("remote_char_to_play_us: %.0f\n", us[us.size() / 2]);
    std::printf("remote_char_worst_us: %.0f\n", us.back());
    store.setFlag(SettingKey::EnableCom, false);
    ::close(master);
    LMA__Shutdown();
    return 0;
}
