#pragma once

#include "support/FakeAudioLib.h"
#include "support/ShowHelpers.h"

#include "audio/EngineEvents.h"
#include "audio/LMAEngine.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/seams/MainWindowSeam.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Records what the engine hands the main window.
class MainWindowRecorder final : public MainWindowSeam
{
public:
    std::vector<std::pair<int, int>> messages; // message, channel
    QStringList outputDevices;
    std::vector<bool> cpuTimer;

    void engineMessage(int message, int channel)
    {
        messages.emplace_back(message, channel);
    }
    void setOutputDevices(const QStringList &descriptions) override
    {
        outputDevices = descriptions;
    }
    void setCpuTimerEnabled(bool enabled) override { cpuTimer.push_back(enabled); }
};

// A fresh engine over the in-memory library, with the System window emptied, message boxes
// answered and the main window's side recorded.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        resetLMAEngine();
        settingsStore().resetToDefaults();
        globals().Language = "english";
        auto owned = std::make_unique<FakeAudioLib>();
        lib = owned.get();
        setAudioLib(std::move(owned));
        exits = 0;
        setEngineExitHook([this] { ++exits; });
        seams().install(&mainWindow);
        setEngineEventReceiver(
            [this](int message, int channel) { mainWindow.engineMessage(message, channel); });
        systemWindow()->lstDebug->clear();
        systemWindow()->chkShowAudioDebug->setChecked(true);
    }
    void TearDown() override
    {
        seams().install(static_cast<MainWindowSeam *>(nullptr));
        setEngineEventReceiver({});
        setEngineExitHook({});
        resetLMAEngine();
    }

    // The System window's lines without their time of day.
    QStringList lines() const { return debugLines(); }
    void clearLines() { systemWindow()->lstDebug->clear(); }

    // One device, started, with a 2-second stereo file known to the library.
    void startWithOneDevice()
    {
        lib->addDevice(1, "Speakers");
        LMA__Start();
        clearLines();
    }
    std::string addFile(const std::string &path, int channels = 2, std::int64_t frames = 88200)
    {
        lib->files[path] = FakeAudioLib::File{channels, 44100, frames, 16};
        return path;
    }
    StreamHandle stream(int c) const { return lmaEngine().ChannelStream[c]; }
    FakeAudioLib::Stream &fakeStream(int c) { return lib->streams.at(stream(c)); }

    TempConfig config;
    ui::ScriptedUi ui;
    MainWindowRecorder mainWindow;
    FakeAudioLib *lib = nullptr;
    int exits = 0;
};
