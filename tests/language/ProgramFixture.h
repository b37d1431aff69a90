/*
 * Runs the real start-up, Main(), on the audio library's offline devices inside a Google Test
 * fixture. start() resets the program's global state, writes the wanted language to the settings
 * file, then starts the program and requires it to report Running. TearDown() hides every window,
 * drops the program and the instance, restores English and clears the language seam, so that two
 * starts within one case stay apart.
 */
#pragma once

#include "AppStartup.h"

#include "audio/LMAEngine.h"
#include "audio/StartOffsets.h"
#include "audio/TransportLink.h"
#include "core/ChannelModel.h"
#include "core/ConfigPaths.h"
#include "core/Diagnostics.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "core/Startup.h"
#include "core/seams/LanguageSeam.h"
#include "language/LanguageLayer.h"
#include "platform/audiolib/AudioLib.h"
#include "platform/ui/ScriptedUi.h"
#include "presets/SceneMemory.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The program as main() starts it, on the audio library's offline device (no sound card).
class OfflineProgram final : public AppStartup
{
public:
    explicit OfflineProgram(std::vector<audiolib::OfflineDevice> devices)
        : m_devices(std::move(devices))
    {}
    int outputDeviceCount() override { return int(m_devices.size()); }
    void LMA__Start() override
    {
        // The offline library is installed before the real start routine runs, so that routine
        // opens the fixture's devices and never a sound card.
        setAudioLib(audiolib::createOfflineLib(m_devices));
        ::LMA__Start();
    }

private:
    std::vector<audiolib::OfflineDevice> m_devices;
};

// A real start-up in the stored language, every question answered, the settings in a folder of
// the test's own.
class ProgramTest : public ::testing::Test
{
protected:
    void start(const QString &language)
    {
        resetGlobals();
        resetChannelModel();
        resetLMAEngine();
        resetTransportLink();
        resetSceneMemory();
        resetOffsetsWindow();
        settingsStore().resetToDefaults();
        {
            // The inner scope destroys the QSettings before Main() runs, which writes the language
            // to the file the start-up reads.
            QSettings stored(settingsFilePath(), QSettings::IniFormat);
            stored.setValue(QStringLiteral("User/Language"), language);
        }
        instance = std::make_unique<SingleInstance>(config.path());
        program = std::make_unique<OfflineProgram>(devices);
        ASSERT_EQ(Main(*program, {}, instance), StartResult::Running);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        program.reset();
        unloadSystemWindow();
        instance.reset();
        resetLMAEngine();
        // Leaves the translation in English for the next case, whichever language this one used.
        languageLayer().loadTranslation(QStringLiteral("english"));
        seams().install(static_cast<LanguageSeam *>(nullptr));
    }
    // A shown top-level window by its object name.
    static QWidget *window(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name)
                return w;
        }
        return nullptr;
    }

    TempConfig config;
    ui::ScriptedUi ui;
    // The sound devices the start-up finds.
    std::vector<audiolib::OfflineDevice> devices{audiolib::OfflineDevice{}};
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<OfflineProgram> program;
};
