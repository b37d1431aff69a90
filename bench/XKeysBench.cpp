// From a keypad's channel key to the channel playing, on the offline engine:
//   bench_xkeys
// 200 "128" reports of channel key 1 go into the scripted keypad at random moments of the
// 10 ms reader's cycle; each is timed from going in to PlayButtonDown. Prints
// `xkeys_key_to_play_us` (median) and `xkeys_key_to_play_us_max` (goal: at most 11,000), then
// `xkeys_report_dispatch_us`: one report decoded and its key's actions run (goal: median at
// most 50).
#include "BenchStage.h"
#include "BenchTone.h"
#include "KeyToPlay.h"

#include "audio/LMAEngine.h"
#include "audio/Playback.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ProgramState.h"
#include "keypads/KeypadDevice.h"
#include "ldpanel/DisplayPanel.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/hid/Hid.h"

#include <QApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = BenchClock;

// A "128" report with channel key 0 held or not (the bytes after the report id).
std::vector<std::uint8_t> report(bool held)
{
    std::vector<std::uint8_t> r(31, 0);
    r[2] = 0x7A;
    r[3] = held ? 1 : 0;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!startOfflineStage(dir, "bench_xkeys"))
        return 1;
    if (!LMA__Channel_Load_Sound(0, writeTone(dir.filePath(QStringLiteral("tone.wav")), 5))) {
        std::fprintf(stderr, "bench_xkeys: the sound did not load\n");
        return 1;
    }
    channelModel().ChannelLoaded[0] = true;

    auto scripted = std::make_unique<hid::ScriptedDevice>();
    hid::ScriptedDevice &device = *scripted;
    const int handle = device.add(774);
    DisplayPanel *panel = installDisplayPanel(std::move(scripted));
    panel->XKeysFindDevice();
    if (panel->XKeysOpenDevice() != hid::kOk) {
        std::fprintf(stderr, "bench_xkeys: the keypad did not open\n");
        return 1;
    }

    // The keypad reader's cadence: one report every 10 ms.
    KeypadDevice *keypad = keypadDevice();
    QTimer reader;
    reader.setTimerType(Qt::PreciseTimer);
    QObject::connect(&reader, &QTimer::timeout, [&] { keypad->XKeysReadReport(); });
    reader.start(10);

    const std::vector<double> latencies = keyToPlayMicros(
        "bench_xkeys", 200, 40, [&] { device.queueReport(handle, report(true)); },
        [&] {
            device.queueReport(handle, report(false));
            while (device.pending(handle) > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            SoundStopImmediate(0);
        });
    if (latencies.empty())
        return 1;
    reader.stop();
    std::printf("xkeys_key_to_play_us: %.1f\n", latencies[latencies.size() / 2]);
    std::printf("xkeys_key_to_play_us_max: %.1f\n", latencies.back());

    // One report decoded and dispatched, the transport's work left out.
    transportLink() = TransportLink{};
    std::vector<double> dispatch;
    for (int i = 0; i < 20000; ++i) {
        device.queueReport(handle, report(i % 2 == 0));
        const Clock::time_point start = Clock::now();
        keypad->XKeysReadReport();
        dispatch.push_back(micros(Clock::now() - start));
    }
    std::sort(dispatch.begin(), dispatch.end());
    std::printf("xkeys_report_dispatch_us: %.2f\n", dispatch[dispatch.size() / 2]);
    std::printf("xkeys_report_dispatch_us_max: %.2f\n", dispatch.back());
    installDisplayPanel(nullptr);
    LMA__Shutdown();
    return 0;
}
