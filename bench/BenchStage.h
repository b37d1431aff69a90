#pragma once

// The benchmarks' stage: the window system offscreen unless one is chosen, the program's
// settings in a throw-away folder, and the engine on one offline stereo device, so a figure
// measures the program's own path and never a sound card or the user's settings.

#include "audio/LMAEngine.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "platform/audiolib/AudioLib.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

// CPU milliseconds so far of the process, or of the calling thread alone.
inline double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Before the application is made.
inline void chooseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application is made. False, with a line naming the benchmark, when the offline
// device did not start.
inline bool startOfflineStage(const QTemporaryDir &config, const char *bench)
{
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    settingsStore().resetToDefaults();
    globals().Language = QStringLiteral("english");
    setAudioLib(audiolib::createOfflineLib({{"Stage", 2, false}}));
    LMA__Start();
    if (lmaEngine().DeviceCount < 1) {
        std::fprintf(stderr, "%s: the offline device did not start\n", bench);
        return false;
    }
    return true;
}
