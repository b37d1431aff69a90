/*
 * Ties the engine's four audio mirrors to the settings store and reads the device-list switches
 * and the default volume from it. followEngineSettings may run at each start: every run copies the
 * current values at once and reconnects the change handlers under a new context.
 */
#include "audio/EngineSettings.h"

#include "audio/ChannelControls.h"
#include "audio/LMAEngine.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "core/seams/ViewsSeam.h"

#include <QObject>

#include <memory>

namespace {

using K = SettingKey;

void follow(QObject *context, K key, int LMAEngine::*mirror)
{
    // The value is copied now as well as on each change, so the mirror is right even if the
    // setting never changes.
    lmaEngine().*mirror = settingsStore().number(key);
    settingsStore().onChanged(key, context,
                              [key, mirror] { lmaEngine().*mirror = settingsStore().number(key); });
}

} // namespace

void followEngineSettings()
{
    // A fresh context drops the connections of an earlier start.
    static std::unique_ptr<QObject> context;
    context = std::make_unique<QObject>();
    follow(context.get(), K::SampleRate, &LMAEngine::SampleRate);
    follow(context.get(), K::BitResolution, &LMAEngine::BitResolution);
    follow(context.get(), K::BufferSize, &LMAEngine::BufferSize);
    follow(context.get(), K::PreBufferSize, &LMAEngine::PreBufferSize);
}

bool dontListEmulatedDevices()
{
    return settingsStore().flag(K::NoEmulatedDevices);
}

void setDontListEmulatedDevices(bool on)
{
    settingsStore().setFlag(K::NoEmulatedDevices, on);
}

bool firstPairOnly()
{
    return settingsStore().flag(K::FirstPairOnly);
}

void SetDefaultVolumes()
{
    // The setting is in dB from -20 to 0, and one volume step is one dB.
    const int decibels = settingsStore().number(K::DefaultVolume);
    // Example: -6 dB gives volume 94; only channels 0 to kChannelCount - 1 are set, not the
    // preview channel.
    const int volume = decibels + 100;
    for (int c = 0; c < kChannelCount; ++c) {
        channelControls().setVolume(c, volume);
    }
    seams().mainWindow().DisplaySoundSettings();
}
